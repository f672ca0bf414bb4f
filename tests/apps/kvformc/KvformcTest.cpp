// Runs the built kvformc on form files in a scratch folder as a build does, and checks what the
// programmer sees: the header it writes, its one-line errors with the form's file and line, its
// exit status, and what the compiler says of a program built on the header.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/classes/FormFiles.h"
#include "tests/apps/ToolTestSupport.h"

namespace fs = std::filesystem;

namespace {

using tooltest::Outcome;

const char* const kButtonForm =
    "object Form1: TForm1\n"
    "  Caption = 'One'\n"
    "  object Button1: TButton\n"
    "    Caption = 'Go'\n"
    "    OnClick = Button1Click\n"
    "  end\n"
    "  object Edit1: TEdit\n"
    "    OnChange = Edit1Change\n"
    "  end\n"
    "end\n";

class Kvformc : public tooltest::ScratchFolderTest {
 protected:
  Outcome kvformc(const std::string& Args) const { return shell("'" KVFORMC "' " + Args); }
  // Compiles Program (which includes the generated header) against the source tree, no further.
  Outcome compile(const std::string& Program) const {
    put("prog.cpp", Program);
    return shell("'" CXX "' -std=c++20 -fsyntax-only -I'" KV_SOURCE_DIR "' -I. prog.cpp");
  }
};

TEST_F(Kvformc, ArgumentsAreCheckedLikeTheOtherTools) {
  put("F.dfm", kButtonForm);
  struct Case {
    const char* Args;
    int Status;
    const char* Err;  // a part of standard error
  } cases[] = {
      {"", 2, "kvformc: no form file given"},
      {"F.dfm", 2, "no output header given (-o OUT.h)"},
      {"F.dfm G.dfm -o F.h", 2, "one form file at a time"},
      {"--frobnicate F.dfm -o F.h", 2, "--frobnicate"},
      {"missing.dfm -o F.h", 1, "kvformc: cannot read missing.dfm"},
      {"F.dfm -o nosuchdir/F.h", 1, "cannot write nosuchdir/F.h"},
  };
  for (const Case& c : cases) {
    Outcome r = kvformc(c.Args);
    EXPECT_EQ(r.Status, c.Status) << c.Args << "\n" << r.Err;
    EXPECT_NE(r.Err.find(c.Err), std::string::npos) << c.Args << "\n" << r.Err;
    EXPECT_FALSE(fs::exists(dir_ / "F.h")) << c.Args;
  }
  Outcome v = kvformc("--version");
  EXPECT_EQ(v.Status, 0);
  EXPECT_EQ(v.Out, "kvformc " KV_PROJECT_VERSION "\n");
  Outcome h = kvformc("--help");
  EXPECT_EQ(h.Status, 0);
  EXPECT_NE(h.Out.find("usage: kvformc FORM.dfm -o OUT.h"), std::string::npos);
}

// Forms a program could not read, or could not bind, are refused where the form says so.
TEST_F(Kvformc, BadFormsAreRefusedWithTheirFileAndLine) {
  struct Case {
    const char* Name;
    const char* Form;
    const char* Err;
  } cases[] = {
      {"not a form", "object Form1: TForm1\n  Caption = 'x\nend\n", "F.dfm:2: error: "},
      {"reference to a component of another class",
       "object Form1: TForm1\n  object Edit1: TEdit\n  end\n  object DBEdit1: TDBEdit\n    DataSource = Edit1\n  end\nend\n",
       "F.dfm:5: error: DBEdit1.DataSource takes a TDataSource, but Edit1 is a TEdit"},
      {"reference to nothing", "object Form1: TForm1\n  Menu = MainMenu9\nend\n",
       "F.dfm:2: error: Form1.Menu names MainMenu9, which the form does not hold"},
      {"one handler, two signatures",
       "object Form1: TForm1\n  object Edit1: TEdit\n    OnChange = Changed\n    OnKeyPress = Changed\n  end\nend\n",
       "F.dfm:4: error: Edit1.OnKeyPress takes void(vcl::TObject*, char&), but Changed is already "
       "void(vcl::TObject*) for Edit1.OnChange"},
      {"handlers told apart by case only",
       "object Form1: TForm1\n  object B1: TButton\n    OnClick = Go\n  end\n  object B2: TButton\n    OnClick = GO\n  end\nend\n",
       "F.dfm:6: error: B2.OnClick names GO, and B1.OnClick names Go"},
      {"a handler named like a component",
       "object Form1: TForm1\n  object Edit1: TEdit\n    OnChange = Button1\n  end\n  object Button1: TButton\n  end\nend\n",
       "F.dfm:3: error: Edit1.OnChange: Button1 is the name of a component"},
      {"two components of one name",
       "object Form1: TForm1\n  object A: TButton\n  end\n  object Panel1: TPanel\n    object a: TLabel\n    end\n  end\nend\n",
       "F.dfm:5: error: a second component named a"},
      {"an unnamed component's event, by its own class",
       "object Form1: TForm1\n  object Panel1: TPanel\n    OnClick = Changed\n    object TEdit\n      OnKeyPress = Changed\n"
       "    end\n  end\nend\n",
       "F.dfm:5: error: a TEdit.OnKeyPress takes void(vcl::TObject*, char&), but Changed is already void(vcl::TObject*)"},
      {"an inherited form", "inherited Form2: TForm2\n  Caption = 'Two'\nend\n",
       "F.dfm:1: error: an inherited form needs the form it inherits from"},
      {"an unknown class's own event",
       "object Form1: TForm1\n  object G: TGauge\n    Width = 10\n    OnGaugeFull = Full\n  end\nend\n",
       "F.dfm:4: error: event OnGaugeFull of G (TGauge) is not one of its base TControl"},
  };
  for (const Case& c : cases) {
    put("F.dfm", c.Form);
    fs::remove(dir_ / "F.h");
    Outcome r = kvformc("F.dfm -o F.h");
    EXPECT_EQ(r.Status, 1) << c.Name << "\n" << r.Err;
    EXPECT_NE(r.Err.find(c.Err), std::string::npos) << c.Name << "\n" << r.Err;
    EXPECT_FALSE(fs::exists(dir_ / "F.h")) << c.Name;
  }
}

// The binary form (as the designer saves it, resource header first) gives the class the text
// form gives, and the header embeds the file's own bytes.
TEST_F(Kvformc, BinaryAndTextFormsMakeTheSameClass) {
  put("T.dfm", kButtonForm);
  vcl::TStringStream text(kButtonForm), binary;
  vcl::ObjectTextToResource(text, binary);
  put("B.dfm", binary.DataString());
  ASSERT_EQ(kvformc("T.dfm -o T.h").Status, 0);
  ASSERT_EQ(kvformc("B.dfm -o B.h").Status, 0);
  auto body = [&](const std::string& Name) {
    std::string h = get(Name);
    return h.substr(h.find("class TForm1Base"), h.find("KvFormData[]") - h.find("class TForm1Base"));
  };
  std::string t = body("T.h");
  for (const char* want : {"vcl::TButton* Button1 = nullptr;", "vcl::TEdit* Edit1 = nullptr;",
                           "virtual void Button1Click(vcl::TObject* Sender) = 0;", "class TForm1Base : public vcl::TForm"})
    EXPECT_NE(t.find(want), std::string::npos) << want << "\n" << t;
  // Only the #line directives differ: the binary form has no lines to point at.
  auto strip = [](std::string s) {
    std::string out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);)
      if (l.rfind("#line", 0) != 0) out += l + "\n";
    return out;
  };
  std::string b = strip(body("B.h"));
  b.replace(b.find("\"B.dfm: component"), 6, "\"T.dfm");
  EXPECT_EQ(strip(t), b);
  // Errors in a binary form have no line to give; they name the component.
  vcl::TStringStream badText(
      "object Form1: TForm1\n  object Edit1: TEdit\n  end\n  object DBEdit1: TDBEdit\n    DataSource = Edit1\n  end\nend\n"),
      badBinary;
  vcl::ObjectTextToResource(badText, badBinary);
  put("Bad.dfm", badBinary.DataString());
  Outcome bad = kvformc("Bad.dfm -o Bad.h");
  EXPECT_EQ(bad.Status, 1);
  EXPECT_EQ(bad.Err, "Bad.dfm: error: DBEdit1.DataSource takes a TDataSource, but Edit1 is a TEdit\n");
  std::string bh = get("B.h");
  size_t data = bh.find("KvFormData[] = {");
  ASSERT_NE(data, std::string::npos);
  EXPECT_EQ(bh.find("255, 10, 0, 84, 70, 79, 82, 77, 49, 0,"), bh.find_first_of("0123456789", data)) << "the resource header, as bytes";
}

struct CompileCase {
  const char* Name;
  const char* Form;
  const char* Program;  // after #include "F.h"
  const char* Err;      // a part of the compiler's output; empty: it compiles
};

// What the compiler says of a program on the generated header: a handler left out is named, a
// class the program lacks is reported on the form's line.
TEST_F(Kvformc, TheCompilerNamesWhatTheProgramLacks) {
  const CompileCase cases[] = {
      {"every handler written", kButtonForm,
       "struct TForm1 : TForm1Base {\n  using TForm1Base::TForm1Base;\n"
       "  void Button1Click(vcl::TObject*) override {}\n  void Edit1Change(vcl::TObject*) override {}\n};\n"
       "int main() { delete new TForm1(nullptr); }\n",
       ""},
      {"a handler left out", kButtonForm,
       "struct TForm1 : TForm1Base {\n  using TForm1Base::TForm1Base;\n"
       "  void Button1Click(vcl::TObject*) override {}\n};\n"
       "int main() { delete new TForm1(nullptr); }\n",
       "F.dfm:8:"},
      {"a class the program does not declare",
       "object Form1: TForm1\n  object Gauge1: TGauge\n    Width = 10\n  end\nend\n",
       "struct TForm1 : TForm1Base { using TForm1Base::TForm1Base; };\nint main() { delete new TForm1(nullptr); }\n",
       "F.dfm:2:"},
      {"a class of the program's that is not what the form makes of it",
       "object Form1: TForm1\n  object Gauge1: TGauge\n    Width = 10\n  end\nend\n",
       "struct TForm1 : TForm1Base { using TForm1Base::TForm1Base; };\nint main() { delete new TForm1(nullptr); }\n",
       "Gauge1 is a TGauge, which is no TControl"},
  };
  for (const CompileCase& c : cases) {
    put("F.dfm", c.Form);
    std::string includes = std::string(c.Name).find("not what") != std::string::npos ? " --include Gauge.h" : "";
    put("Gauge.h",
        "#pragma once\n#include \"platform/classes/Classes.h\"\n"
        "class TGauge : public vcl::TComponent {\n  VCL_CLASS(TGauge, vcl::TComponent)\n public:\n"
        "  using vcl::TComponent::TComponent;\n};\n");
    ASSERT_EQ(kvformc("F.dfm -o F.h" + includes).Status, 0) << c.Name;
    Outcome r = compile(std::string("#include \"F.h\"\n") + c.Program);
    if (!*c.Err) {
      EXPECT_EQ(r.Status, 0) << c.Name << "\n" << r.Err;
      continue;
    }
    EXPECT_NE(r.Status, 0) << c.Name;
    EXPECT_NE(r.Err.find(c.Err), std::string::npos) << c.Name << "\n" << r.Err;
    if (std::string(c.Name) == "a handler left out") {
      EXPECT_NE(r.Err.find("Edit1Change"), std::string::npos) << r.Err;
    }
    if (std::string(c.Name) == "a class the program does not declare") {
      EXPECT_NE(r.Err.find("TGauge"), std::string::npos) << r.Err;
    }
  }
}

// A form of one of each everyday control (as the designer's palette offers them) gives a header
// that compiles: every class it names is known, typed and included.
TEST_F(Kvformc, AFormOfEveryControlGivesAHeaderThatCompiles) {
  std::ifstream f(KV_TEST_DATA "/extra/one_of_each.dfm", std::ios::binary);
  std::stringstream form;
  form << f.rdbuf();
  put("F.dfm", form.str());
  Outcome g = kvformc("F.dfm -o F.h");
  ASSERT_EQ(g.Status, 0) << g.Err;
  EXPECT_EQ(get("F.h").find("application's own"), std::string::npos) << "a class the generator did not know";
  Outcome r = compile("#include \"F.h\"\n");
  EXPECT_EQ(r.Status, 0) << r.Err;
}

}  // namespace
