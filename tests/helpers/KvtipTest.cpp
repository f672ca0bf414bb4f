// The tip of the day through the headless host: the tip list format, the welcome dialog as it is
// laid out, paging and the index rules of Execute, the settings file read back by a reader of our
// own (not the INI class), printing through the printer text device read back by poppler,
// OnWhatsNew, AutoExecute, and settings files of any content.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "helpers/Kvtip.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/printers/Printers.h"
#include "tests/platform/printers/PdfTestSupport.h"

using namespace vcl;
using Kvtip::TkvTip;

namespace {

// Copies the list into a vector so that a test can compare whole tips in one expectation and see
// both sides on failure.
std::vector<std::string> lines(const TStrings& S) {
  std::vector<std::string> out;
  for (Integer i = 0; i < S.Count(); ++i) out.push_back(S.Strings(i));
  return out;
}

// Replaces the list and never appends, so a test can change the tips several times within one
// body.
void setTips(TkvTip& T, const std::vector<std::string>& L) {
  T.Tips()->Clear();
  for (const auto& s : L) T.Tips()->Add(s);
}

// Each test starts with three tips: index 0 is A and B, index 1 is C, index 2 is D1 and D2. The
// index and wrap-around numbers in the tests follow from this list.
class TipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &InstallHeadlessHost();
    // The process id keeps test programs that run side by side apart, and the removal drops what
    // an earlier process with the same id may have left.
    config = std::filesystem::temp_directory_path() / ("kv_tip_" + std::to_string(::getpid()));
    std::filesystem::remove_all(config);
    // Set before the component is created, so that its settings land in the scratch directory and
    // not in the user's own configuration.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    tip = std::make_unique<TkvTip>(nullptr);
    setTips(*tip, {"A", "B", "~", "C", "~", "D1", "D2"});
  }
  void TearDown() override {
    // Steps that a failed test left queued hold references to locals of that test, so they must
    // not survive into the next one.
    host->ClearScript();
    tip.reset();
    std::filesystem::remove_all(config);
  }
  std::string iniPath() const { return (config / "kelvane" / "TIPWIZ.INI").string(); }
  // The [Tips] keys as a plain reader sees them.
  std::map<std::string, std::string> readIni() const {
    // A missing file gives an empty map, because the first getline fails. Looking up an absent key
    // in the result then gives an empty string.
    std::ifstream f(iniPath());
    std::map<std::string, std::string> keys;
    std::string line, section;
    // The lazy groups leave out the blanks around key and value: " Index = 2 " gives the key
    // "Index" and the value "2".
    std::regex kv("\\s*([^=]+?)\\s*=\\s*(.*?)\\s*\\r?");
    while (std::getline(f, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::smatch m;
      // For "[Tips]" the bracket is found at 5, so substr(1, 4) gives "Tips". A header without a
      // closing bracket takes the rest of the line.
      if (line.size() > 1 && line[0] == '[') section = line.substr(1, line.find(']') - 1);
      else if (section == "Tips" && std::regex_match(line, m, kv)) keys[m[1]] = m[2];
    }
    return keys;
  }
  // Binary mode writes the bytes exactly as given, NULs included. The directory is made here
  // because a test may write the file before the component has saved anything.
  void writeIni(const std::string& Text) const {
    std::filesystem::create_directories(config / "kelvane");
    std::ofstream(iniPath(), std::ios::binary) << Text;
  }
  // Runs Execute with a script step that notes the shown tip, acts, and notes again.
  static TButton* button(TCustomForm& F, const char* Name) { return dynamic_cast<TButton*>(F.FindComponent(Name)); }
  // Joins the captions of the six line labels with bars and skips empty ones, so the tip A, B
  // reads "A|B" and a tip without lines reads as an empty string.
  static std::string shown(TCustomForm& F) {
    std::string s;
    for (int i = 1; i <= 6; ++i) {
      auto* l = dynamic_cast<TLabel*>(F.FindComponent(("line" + std::to_string(i)).c_str()));
      if (!l->Caption().empty()) s += (s.empty() ? "" : "|") + l->Caption();
    }
    return s;
  }
  THeadlessHost* host = nullptr;
  std::filesystem::path config;
  std::unique_ptr<TkvTip> tip;
};

// The count is one more than the number of separator lines, so a separator at either end or two in
// a row make empty tips. An empty list is the exception and has no tips at all.
TEST_F(TipTest, SeparatorLinesDivideTheTips) {
  struct Case {
    std::vector<std::string> tips;
    std::vector<std::vector<std::string>> want;
  };
  const std::vector<Case> cases{
      {{"A", "B", "~", "C", "~"}, {{"A", "B"}, {"C"}, {}}},
      {{"~", "A"}, {{}, {"A"}}},
      {{"A", "~", "~", "B"}, {{"A"}, {}, {"B"}}},
      {{"A", "~ ", " ~", "~~"}, {{"A", "~ ", " ~", "~~"}}},  // only the one character alone divides
      {{}, {}},
  };
  for (const Case& c : cases) {
    setTips(*tip, c.tips);
    ASSERT_EQ(tip->GetTipCount(), static_cast<Smallint>(c.want.size()));
    TStringList got;
    // Shows that GetTip empties the list it is given. In the case without tips the loop does not
    // run, so the call with -1 must clear this line itself.
    got.Add("left over");
    for (size_t i = 0; i < c.want.size(); ++i) {
      tip->GetTip(static_cast<Integer>(i), &got);
      EXPECT_EQ(lines(got), c.want[i]) << i;
    }
    tip->GetTip(-1, &got);
    EXPECT_EQ(got.Count(), 0);
    tip->GetTip(static_cast<Integer>(c.want.size()), &got);
    EXPECT_EQ(got.Count(), 0);
  }
  // With '#' as separator the "~" is an ordinary line, so the tips are A, ~ and B. If both
  // characters divided, the count would be 3.
  tip->SetSeparator('#');
  setTips(*tip, {"A", "~", "#", "B"});
  EXPECT_EQ(tip->GetTipCount(), 2);
}

TEST_F(TipTest, TheDialogIsLaidOutAsTheWelcomeScreen) {
  tip->SetCaption("Hello");
  tip->SetTitle("Welcome to Kelvane");
  TBitmap logo(40, 20);
  tip->SetLogo(&logo);
  // The checks run while Execute is inside its modal loop. This step does not close the form; the
  // Escape step queued after it does, and Execute returns only then.
  host->QueueModal([&](TCustomForm& F) {
    EXPECT_EQ(F.Caption(), "Hello");
    EXPECT_EQ(F.ClientWidth(), 484);
    EXPECT_EQ(F.ClientHeight(), 252);
    EXPECT_EQ(F.BorderStyle(), bsDialog);
    auto* title = dynamic_cast<TLabel*>(F.FindComponent("labTitle"));
    EXPECT_EQ(title->Caption(), "Welcome to Kelvane");
    EXPECT_EQ(title->Font()->Name(), "Times New Roman");
    EXPECT_EQ(title->Font()->Height(), -27);
    auto* panel = dynamic_cast<TPanel*>(F.FindComponent("Panel1"));
    EXPECT_EQ(panel->BoundsRect(), Bounds(16, 48, 329, 153));
    // The bytes of a TColor run blue, green, red from the top, so this is full red and green with
    // blue E8, a pale yellow.
    EXPECT_EQ(panel->Color(), TColor(0x00E8FFFF));
    auto* image = dynamic_cast<TImage*>(F.FindComponent("Image1"));
    EXPECT_EQ(image->Parent(), panel);
    EXPECT_EQ(image->Width(), 31);  // auto-sized to the built-in picture
    EXPECT_EQ(image->Height(), 39);
    EXPECT_EQ(dynamic_cast<TLabel*>(F.FindComponent("line4"))->Top(), 92);
    auto* check = dynamic_cast<TCheckBox*>(F.FindComponent("ckShowAgain"));
    EXPECT_TRUE(check->Checked());
    EXPECT_EQ(check->TabOrder(), 0);
    EXPECT_EQ(button(F, "btnPrint")->TabOrder(), 6);
    EXPECT_EQ(button(F, "btnNext")->BoundsRect(), Bounds(352, 128, 120, 25));
    EXPECT_EQ(button(F, "btnNew")->Caption(), "What's &New");
    EXPECT_EQ(F.ActiveControl(), button(F, "btnClose"));
    EXPECT_EQ(shown(F), "A|B");
    // Dialog is set only while the form is up; after Execute it is null again.
    EXPECT_NE(tip->Dialog(), nullptr);
    auto* shownLogo = dynamic_cast<TImage*>(F.FindComponent("logo"));
    EXPECT_EQ(shownLogo->BoundsRect(), Bounds(164, 0, 309, 48));
    EXPECT_EQ(shownLogo->Picture()->Width(), 40);
  });
  // Escape closes it, as the cancel button.
  host->QueueStep([&] { host->PressKey(VK_ESCAPE); });
  tip->Execute();
  EXPECT_EQ(host->PendingSteps(), 0u);
  EXPECT_EQ(tip->Dialog(), nullptr);
  // The built-in picture is a 742-byte bitmap file.
  std::unique_ptr<TMemoryStream> s(Kvtip::HexToStream(Kvtip::TipPicture, 741));
  // The second argument of HexToStream is the last byte index and not a count, so 741 gives 742
  // bytes. The stream comes back rewound, ready for LoadFromStream, and the caller owns it.
  EXPECT_EQ(s->Size(), 742);
  EXPECT_EQ(s->Position(), 0);
  TBitmap b;
  b.LoadFromStream(s.get());
  EXPECT_EQ(b.Width(), 31);
  EXPECT_EQ(b.Height(), 39);
}

// Execute stores the index it started with plus one, modulo the tip count. Starting at 2 of three
// tips gives 0, although two clicks on Next left the dialog at tip 1.
TEST_F(TipTest, NextStartShowsTheTipAfterTheFirstOneShown) {
  tip->SetIndex(2);
  std::vector<std::string> seen;
  host->QueueModal([&](TCustomForm& F) {
    seen.push_back(shown(F));
    button(F, "btnNext")->Click();
    seen.push_back(shown(F));
    button(F, "btnNext")->Click();
    seen.push_back(shown(F));
    button(F, "btnClose")->Click();
  });
  tip->Execute();
  EXPECT_EQ(seen, (std::vector<std::string>{"D1|D2", "A|B", "C"}));
  EXPECT_EQ(tip->Index(), 0);  // 2 + 1 wrapped, whatever was browsed
  auto ini = readIni();
  EXPECT_EQ(ini["Index"], "0");
  EXPECT_EQ(ini["ShowAgain"], "1");
  // The next start reads the file and shows tip 0, then writes 1.
  tip->SetIndex(2);
  host->QueueModal([&](TCustomForm& F) {
    seen.push_back(shown(F));
    button(F, "btnPrev")->Click();  // from tip 0 back to the last
    seen.push_back(shown(F));
    F.SetModalResult(mrOk);
  });
  tip->Execute();
  // The list now has five entries, and the last two come from the second run: first the stored tip
  // 0, then the last tip, reached by wrapping backwards.
  EXPECT_EQ(seen.back(), "D1|D2");
  EXPECT_EQ(seen[seen.size() - 2], "A|B");
  EXPECT_EQ(readIni()["Index"], "1");
}

TEST_F(TipTest, UncheckedTheDialogStaysAwayUntilReset) {
  host->QueueModal([&](TCustomForm& F) {
    dynamic_cast<TCheckBox*>(F.FindComponent("ckShowAgain"))->SetChecked(false);
    F.SetModalResult(mrOk);
  });
  tip->Execute();
  EXPECT_EQ(readIni()["ShowAgain"], "0");
  // ReadINI returns whether the dialog should show, which is what Execute goes by.
  EXPECT_FALSE(tip->ReadINI());
  tip->Execute();  // nothing shows: a modal form would find no step and stall
  // Moves the index away from 0 so that the zero found in the file below can only come from Reset.
  tip->SetIndex(2);
  tip->Reset();
  EXPECT_EQ(readIni()["ShowAgain"], "1");
  EXPECT_EQ(readIni()["Index"], "0");
  std::string first;
  host->QueueModal([&](TCustomForm& F) {
    first = shown(F);
    F.SetModalResult(mrOk);
  });
  tip->Execute();
  EXPECT_EQ(first, "A|B");
}

TEST_F(TipTest, StoredIndexBeyondTheTipsStartsAtTheFirst) {
  for (const char* text : {"[Tips]\nIndex=7\n", "[Tips]\nIndex=-5\n", "[Tips]\nIndex=99999\n"}) {
    writeIni(text);
    // Starts from a valid index other than 0, so the result shows that the stored value was read
    // and replaced by 0. None of these files has a ShowAgain key, and the dialog then counts as
    // wanted.
    tip->SetIndex(1);
    EXPECT_TRUE(tip->ReadINI());
    EXPECT_EQ(tip->Index(), 0) << text;
  }
  writeIni("[Tips]\nIndex=2\nShowAgain=0\n");
  EXPECT_FALSE(tip->ReadINI());
  // The index is taken from the file even when the dialog is switched off.
  EXPECT_EQ(tip->Index(), 2);
  // Without a file the index stays and the dialog shows.
  std::filesystem::remove(iniPath());
  tip->SetIndex(1);
  EXPECT_TRUE(tip->ReadINI());
  EXPECT_EQ(tip->Index(), 1);
}

TEST_F(TipTest, LongTipsShowSixLinesAndNoTipsShowNone) {
  setTips(*tip, {"1", "2", "3", "4", "5", "6", "7", "8"});
  std::string s;
  host->QueueModal([&](TCustomForm& F) {
    s = shown(F);
    F.SetModalResult(mrOk);
  });
  tip->Execute();
  EXPECT_EQ(s, "1|2|3|4|5|6");
  setTips(*tip, {});
  host->QueueModal([&](TCustomForm& F) {
    s = shown(F);
    button(F, "btnNext")->Click();
    // The slash parts the text before the click from the text after it. A bare "/" therefore means
    // that nothing was shown either time and that Next did no harm without tips.
    s += "/" + shown(F);
    F.SetModalResult(mrOk);
  });
  tip->Execute();
  EXPECT_EQ(s, "/");
  EXPECT_EQ(tip->Index(), 0);
}

TEST_F(TipTest, WhatsNewFiresWithTheComponentAndTheDialogStays) {
  std::vector<TObject*> senders;
  tip->OnWhatsNew = [&](TObject* S) { senders.push_back(S); };
  bool stillOpen = false;
  host->QueueModal([&](TCustomForm& F) {
    button(F, "btnNew")->Click();
    // Must be noted inside the step, because the next statement ends the dialog. The button has to
    // leave the modal result at mrNone.
    stillOpen = Application->ModalForm() == &F && F.ModalResult() == mrNone;
    F.SetModalResult(mrOk);
  });
  tip->Execute();
  EXPECT_EQ(senders, (std::vector<TObject*>{tip.get()}));
  EXPECT_TRUE(stillOpen);
}

TEST_F(TipTest, PrintingWritesTheTitleARuleAndEveryTipLine) {
  pdftest::Scratch dir;
  std::vector<std::unique_ptr<TPrintQueue>> q;
  q.push_back(CreatePdfFileQueue());
  // SetPrinter returns the printer it replaces and leaves it to the caller. The old one is kept
  // here and put back at the end, where the test's own printer is deleted.
  std::unique_ptr<TPrinter> old(SetPrinter(new TPrinter(std::move(q))));
  Printer()->SetFileName(dir.File("tips.pdf"));
  tip->SetTitle("Tips of Kelvane");
  host->QueueModal([&](TCustomForm& F) {
    button(F, "btnPrint")->Click();
    F.SetModalResult(mrOk);
  });
  tip->Execute();
  EXPECT_EQ(Printer()->Canvas()->Font()->Name(), "Arial");
  EXPECT_EQ(Printer()->Canvas()->Font()->Size(), 12);
  auto words = pdftest::Words(dir.File("tips.pdf"));
  std::vector<std::string> texts;
  // Keyed by the word itself, which works because no word occurs twice on the page. Heights grow
  // downwards, so a later line has the larger value.
  std::map<std::string, double> y;
  for (auto& w : words) {
    texts.push_back(w.Text);
    y[w.Text] = w.YMin;
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Tips", "of", "Kelvane", "---------------", "A", "B", "C", "D1", "D2"}));
  // Each separator is a blank line of its own.
  const double line = y["B"] - y["A"];
  // Rules out lines printed on top of each other; with a spacing of zero the two comparisons below
  // would hold trivially.
  EXPECT_GT(line, 5);
  // Between B and C stands one separator, so C lies two line heights below B.
  EXPECT_NEAR(y["C"] - y["B"], 2 * line, 0.5);
  EXPECT_NEAR(y["A"] - y["---------------"], line, 0.5);
  // Without a title there is no heading.
  tip->SetTitle("");
  Printer()->SetFileName(dir.File("plain.pdf"));
  host->QueueModal([&](TCustomForm& F) {
    button(F, "btnPrint")->Click();
    F.SetModalResult(mrOk);
  });
  tip->Execute();
  texts.clear();
  for (auto& w : pdftest::Words(dir.File("plain.pdf"))) texts.push_back(w.Text);
  EXPECT_EQ(texts, (std::vector<std::string>{"A", "B", "C", "D1", "D2"}));
  delete SetPrinter(old.release());
}

TEST_F(TipTest, AutoExecuteShowsTheDialogOnceLoaded) {
  // The reader creates the component from the class name in the text, so the class must be
  // registered before the form is read.
  RegisterClass<TkvTip>();
  const std::string text =
      "object Form1: TForm\n  object Tip1: TkvTip\n    AutoExecute = True\n    Tips.Strings = (\n      'Hi')\n  end\nend\n";
  std::string s;
  // Queued before the form is read, because the dialog opens during ReadComponent and needs its
  // answer waiting.
  host->QueueModal([&](TCustomForm& F) {
    s = shown(F);
    F.SetModalResult(mrOk);
  });
  TForm form(nullptr);
  TMemoryStream m;
  m.WriteBuffer(text.data(), static_cast<Longint>(text.size()));
  // Writing left the position at the end; the reader has to start from the first byte.
  m.SetPosition(0);
  ReadComponent(m, &form);
  EXPECT_EQ(s, "Hi");
  EXPECT_EQ(host->PendingSteps(), 0u);
}

TEST_F(TipTest, SettingsFilesOfAnyContentNeverCrash) {
  // The length is given because the text starts with a NUL, at which a plain C string would end.
  // It counts 11 bytes, both line feeds included.
  const std::vector<std::string> junk{std::string("\0\xff\x01[Tips\n=\n", 11), "[Tips]\nShowAgain=maybe\nIndex=x\n",
                                      "[Tips]\n\n\nIndex", std::string(5000, '[')};
  for (const std::string& j : junk) {
    writeIni(j);
    bool show = false;
    ASSERT_NO_THROW(show = tip->ReadINI());
    // Without a dialog the queued result would stay unused and answer the dialog of a later round.
    if (!show) continue;
    host->QueueModalResult(mrOk);
    ASSERT_NO_THROW(tip->Execute());
    // Whatever the file held before, Execute leaves one that the plain reader understands.
    EXPECT_EQ(readIni()["ShowAgain"], "1");
  }
}

}  // namespace
