// Runs the built formconv on form files in a scratch directory and checks what a user sees: the
// files it writes, its exit status and its one-line messages.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/classes/FormFiles.h"
#include "tests/apps/ToolTestSupport.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

using tooltest::Outcome;

class Formconv : public tooltest::ScratchFolderTest {
 protected:
  // Arguments are plain names of files in the scratch directory or options; none needs quoting.
  Outcome run(const std::vector<std::string>& Args) const {
    std::string cmd = "'" FORMCONV "'";
    for (const auto& a : Args) cmd += " " + a;
    return shell(cmd);
  }
};

std::string crlf(const std::string& Lf) {
  std::string out;
  for (char c : Lf) out += c == '\n' ? "\r\n"s : std::string(1, c);
  return out;
}

// A form in the classic text layout: a long string split with '+', control characters, sets,
// lists, binary data, nested objects and a class this program has never heard of.
const std::string kForm = crlf(
    "object OrderForm: TOrderForm\n"
    "  Left = 192\n"
    "  Caption = 'Order'#13#10'entry'\n"
    "  Hint = \n"
    "    'A long line that the designer splits into several pieces of quot' +\n"
    "    'ed text joined by plus signs'\n"
    "  Font.Style = [fsBold, fsItalic]\n"
    "  Items.Strings = (\n"
    "    'one'\n"
    "    'two')\n"
    "  Ratio = 0.25\n"
    "  object Panel1: TPanel\n"
    "    Align = alTop\n"
    "    Glyph.Data = {\n"
    "      0A0B0C0D0E0F}\n"
    "    object Gizmo1: TGizmoNobodyKnows\n"
    "      Enabled = False\n"
    "      Tag = -70000\n"
    "    end\n"
    "  end\n"
    "end\n");

TEST_F(Formconv, ConvertsBothWaysByContentAndAsForced) {
  put("form.txt", kForm);
  Outcome r = run({"form.txt", "form.kfm"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  // The binary file is the designer's: resource header, then the TPF0 stream the library writes.
  std::string bin = get("form.kfm");
  vcl::TStringStream in(kForm), expected;
  vcl::ObjectTextToResource(in, expected);
  EXPECT_EQ(bin, expected.DataString());
  EXPECT_EQ(bin.substr(0, 3), "\xFF\x0A\x00"s);
  EXPECT_NE(bin.find("TPF0"), std::string::npos);

  // Back to text gives the same layout, split long string and all.
  r = run({"form.kfm", "back.txt"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(get("back.txt"), kForm);

  // --to forces the target, also when it is the input's own form.
  struct Case {
    const char* In;
    const char* To;
    std::string Expected;
  } cases[] = {{"form.kfm", "binary", bin}, {"form.txt", "text", kForm}, {"form.kfm", "text", kForm}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.In) + " --to " + c.To);
    fs::remove(path("out"));
    r = run({"--to", c.To, c.In, "out"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(get("out"), c.Expected);
  }

  // A binary stream without the resource header is read as well.
  put("bare.bin", bin.substr(bin.find("TPF0")));
  r = run({"bare.bin", "bare.txt"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(get("bare.txt"), kForm);
}

TEST_F(Formconv, CheckReportsTheFormAndItsObjects) {
  put("form.txt", kForm);
  ASSERT_EQ(run({"form.txt", "form.kfm"}).Status, 0);
  for (const char* name : {"form.txt", "form.kfm"}) {
    Outcome r = run({"--check", name});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, std::string(name) + (name == "form.txt"s ? ": text" : ": binary") + " form, 3 objects\n");
  }
}

TEST_F(Formconv, BadInputFailsWithOneLineNamingTheFaultAndLeavesOutAlone) {
  const std::string head = "TPF0\x05TForm\x02" "F1"s;
  struct Case {
    const char* What;
    std::string Data;
    std::string Message;  // the part after "formconv: bad: "
  } cases[] = {
      {"unterminated object", crlf("object F1: TForm\n  Left = 1\n  object B: TButton\n  end\n"),
       "'end' expected but end of file found on line 5"},
      {"unterminated string", crlf("object F1: TForm\n  Caption = 'abc\nend\n"), "Unterminated string on line 2"},
      {"odd hex digits", crlf("object F1: TForm\n  Data = {\n    ABC}\nend\n"),
       "Invalid binary value: odd number of hex digits on line 3"},
      {"bad number", crlf("object F1: TForm\n  Left = 12x\nend\n"), "Invalid number '12x' on line 2"},
      {"not a form", "hello", "'object' expected but 'hello' found on line 1"},
      {"empty file", "", "'object' expected but end of file found on line 1"},
      {"unknown value tag", head + "\x04Left\x63\x00\x00"s, "Unknown value type 99 at offset 18"},
      {"string longer than the data", head + "\x07" "Caption\x06\x50" "abc"s,
       "String of 80 bytes longer than the data at offset 21"},
      {"truncated integer", head + "\x04Left\x04\x01\x02"s, "Unexpected end of form data at offset 19"},
      {"missing end of children", head + "\x00"s, "Unexpected end of form data at offset 14"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    put("bad", c.Data);
    put("out", "keep me");
    Outcome conv = run({"bad", "out"});
    EXPECT_EQ(conv.Status, 1);
    EXPECT_EQ(conv.Err, "formconv: bad: " + c.Message + "\n");
    EXPECT_EQ(get("out"), "keep me");
    Outcome check = run({"--check", "bad"});
    EXPECT_EQ(check.Status, 1);
    EXPECT_EQ(check.Err, conv.Err);
    EXPECT_EQ(check.Out, "");
  }

  Outcome missing = run({"--check", "nothing.txt"});
  EXPECT_EQ(missing.Status, 1);
  EXPECT_EQ(missing.Err.find("formconv: nothing.txt: "), 0u) << missing.Err;
  EXPECT_NE(missing.Err.find("\"nothing.txt\""), std::string::npos) << missing.Err;
}

// A wrong argument is named in one line, without the whole usage; nothing is written.
TEST_F(Formconv, WrongArgumentsAreNamedInOneLine) {
  put("form.txt", kForm);
  const struct {
    std::vector<std::string> Args;
    const char* Named;
  } cases[] = {
      {{}, "IN and OUT"},
      {{"form.txt"}, "IN and OUT"},
      {{"--to", "pdf", "form.txt", "out"}, "'pdf'"},
      {{"--check"}, "IN"},
      {{"--check", "form.txt", "out"}, "'out'"},
      {{"--check", "--to", "text", "form.txt"}, "--to"},
      {{"--bogus", "form.txt", "out"}, "'--bogus'"},
      {{"form.txt", "out", "--bogus=1"}, "'--bogus'"},
      {{"form.txt", "a", "b"}, "'b'"},
      {{"form.txt", "out", "--to"}, "'--to' needs a value"},
      {{"--check=yes", "form.txt"}, "'--check' takes no value"},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& a : c.Args) joined += a + " ";
    SCOPED_TRACE(joined);
    Outcome r = run(c.Args);
    EXPECT_EQ(r.Status, 2);
    EXPECT_EQ(r.Err.find("formconv: "), 0u) << r.Err;
    EXPECT_NE(r.Err.find(c.Named), std::string::npos) << r.Err;
    EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
    EXPECT_EQ(r.Err.find("usage"), std::string::npos) << r.Err;
    EXPECT_EQ(r.Out, "");
    EXPECT_FALSE(exists("out"));
    EXPECT_FALSE(exists("a"));
  }
}

TEST_F(Formconv, HelpAndVersionGoToStandardOutput) {
  for (const char* help : {"--help", "-h"}) {
    Outcome r = run({help});
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out.find("usage: formconv"), 0u) << r.Out;
    EXPECT_EQ(r.Err, "");
  }
  // --help wins over anything else on the line, even a wrong argument after it.
  Outcome both = run({"form.txt", "--help", "--bogus"});
  EXPECT_EQ(both.Status, 0);
  EXPECT_EQ(both.Out.find("usage: formconv"), 0u);
  Outcome v = run({"--version"});
  EXPECT_EQ(v.Status, 0);
  EXPECT_EQ(v.Out, "formconv " KV_PROJECT_VERSION "\n");
  EXPECT_EQ(v.Err, "");
}

// Options may follow the file names, and "--" lets a file name start with a dash.
TEST_F(Formconv, OptionsBeforeOrAfterTheFiles) {
  put("form.txt", kForm);
  Outcome after = run({"form.txt", "out.bin", "--to", "binary"});
  ASSERT_EQ(after.Status, 0) << after.Err;
  Outcome before = run({"--to=binary", "form.txt", "out2.bin"});
  ASSERT_EQ(before.Status, 0) << before.Err;
  EXPECT_EQ(get("out.bin"), get("out2.bin"));
  EXPECT_EQ(get("out.bin").substr(0, 1), "\xFF");  // the resource header of a binary form file
  Outcome check = run({"out.bin", "--check"});
  EXPECT_EQ(check.Status, 0) << check.Err;
  EXPECT_EQ(check.Out, "out.bin: binary form, 3 objects\n");
  put("-dash.txt", kForm);
  Outcome dashed = run({"--check", "--", "-dash.txt"});
  EXPECT_EQ(dashed.Status, 0) << dashed.Err;
}

}  // namespace

// --check reads into components: a misspelt property or an unknown class is named on its line
// and the check passes; only a damaged file fails it.
TEST_F(Formconv, CheckNamesWhatTheProgramWouldKeep) {
  const std::string head = "object F1: TForm\n  Caption = 'Check'\n";
  struct Case {
    const char* What;
    std::string Text;
    int Status;
    std::string Err;  // after "formconv: form.txt: "; empty for none
  } cases[] = {
      {"good", head + "  object B1: TButton\n    Left = 8\n    Top = 8\n    Width = 75\n    Height = 25\n"
                      "    Caption = 'OK'\n    TabOrder = 0\n  end\nend\n",
       0, ""},
      {"misspelt property", head + "  Captoin = 'x'\nend\n", 0, "line 3: unknown property F1.Captoin of TForm, kept"},
      {"unknown class", head + "  object R1: TRulerBar\n    Left = 1\n    Width = 9\n  end\nend\n", 0,
       "line 3: unknown class TRulerBar (F1.R1), kept"},
      {"handler", head + "  OnShow = FormShow\nend\n", 0, "line 3: handler kept by name: F1.OnShow = FormShow"},
      {"unknown value", head + "  WindowState = wsFloating\nend\n", 0,
       "line 3: value not taken: F1.WindowState = wsFloating, kept"},
      {"two objects of one name", head + "  object B1: TButton\n  end\n  object B1: TButton\n  end\nend\n", 1,
       "Error reading F1.B1: A component named B1 already exists on line 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    put("form.txt", crlf(c.Text));
    Outcome r = run({"--check", "form.txt"});
    EXPECT_EQ(r.Status, c.Status);
    EXPECT_EQ(r.Err, c.Err.empty() ? "" : "formconv: form.txt: " + c.Err + "\n");
    if (c.Status == 0) {
      EXPECT_EQ(r.Out.find("form.txt: text form, "), 0u) << r.Out;
    }
  }
}

// --resave gives back every object and property with its value: here, byte for byte, for the
// text and the binary form of a form full of what this program does not know.
TEST_F(Formconv, ResaveWritesTheFormBackWhole) {
  std::ifstream f(std::string(KV_TEST_DATA) + "/forms/orders.dfm", std::ios::binary);
  std::stringstream text;
  text << f.rdbuf();
  ASSERT_FALSE(text.str().empty());
  put("orders.txt", crlf(text.str()));
  ASSERT_EQ(run({"--to", "binary", "orders.txt", "orders.bin"}).Status, 0);
  for (const char* name : {"orders.txt", "orders.bin"}) {
    SCOPED_TRACE(name);
    Outcome r = run({"--resave", name, "out"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_NE(r.Err.find("unknown class TSalesChart"), std::string::npos) << r.Err;
    EXPECT_EQ(get("out"), get(name));
  }
  // --to still chooses the form written.
  ASSERT_EQ(run({"--resave", "--to", "binary", "orders.txt", "out.bin"}).Status, 0);
  EXPECT_EQ(get("out.bin"), get("orders.bin"));
  // A damaged file writes nothing.
  put("bad.txt", crlf("object F1: TForm\n  Left = \nend\n"));
  put("out", "keep me");
  EXPECT_EQ(run({"--resave", "bad.txt", "out"}).Status, 1);
  EXPECT_EQ(get("out"), "keep me");
  EXPECT_EQ(run({"--resave", "--check", "orders.txt"}).Status, 2);
}
