// The designer opening a form another program made: one message names what it does not know,
// placeholders are selected and moved like any control, the inspector shows handlers the
// program lacks, and a save writes everything back as it was but for the change.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "package/KelvReg.h"
#include "platform/classes/DialogService.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/designer/FormDesigner.h"
#include "platform/designer/StandardEditors.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/StandIn.h"

using namespace vcl;
namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& P) {
  std::ifstream in(P, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string crlf(const std::string& Text) {
  std::string out;
  for (char c : Text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

class DesignerForeignForms : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallHeadlessHost();
    HeadlessDialogs().Reset();
    ClearDesignRegistry();
    RegisterStandardPropertyEditors();
    KelvReg::Register();
    dir_ = fs::temp_directory_path() / ("kv_designer_foreign_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    original_ = crlf(readFile(fs::path(KV_TEST_DATA) / "forms" / "orders.dfm"));
    file_ = dir_ / "orders.dfm";
    std::ofstream(file_, std::ios::binary) << original_;
  }
  void TearDown() override {
    EXPECT_EQ(HeadlessDialogs().PendingAnswers(), 0u);
    HeadlessDialogs().Reset();
    ClearDesignRegistry();
    fs::remove_all(dir_);
  }
  std::string original_;
  fs::path dir_, file_;
};

TEST_F(DesignerForeignForms, OpensWithOneMessageAndSavesWhatItKept) {
  TFormDesigner d;
  HeadlessDialogs().QueueAnswer(mrOk);
  ASSERT_TRUE(d.Open(file_.string()));
  ASSERT_EQ(HeadlessDialogs().Shown().size(), 1u);
  const AnsiString message = HeadlessDialogs().Shown().back().Text;
  for (const char* part : {"TSalesChart (1)", "TReportBand (2)", "TLabel.GlowSize", "poNearPointer"})
    EXPECT_NE(message.find(part), std::string::npos) << part << " in " << message;
  // Handlers are a designer's daily bread, not news.
  EXPECT_EQ(message.find("OkButtonClick"), std::string::npos) << message;

  // Saved untouched, the file is as it was.
  fs::path same = dir_ / "same.dfm";
  ASSERT_TRUE(d.Save(same.string()));
  EXPECT_EQ(readFile(same), original_);

  // The inspector shows a handler the program does not have.
  TComponent* ok = d.Form()->FindComponent("OkButton");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(d.GetProperty(ok, "OnClick"), "OkButtonClick");
  d.Select(ok);
  bool shown = false;
  for (const TInspectorRow& r : d.InspectorRows()) shown |= r.Name == "OnClick" && r.Value == "OkButtonClick";
  EXPECT_TRUE(shown);

  // A placeholder is hit by a click in its box and moves on the grid like any control.
  TComponent* chart = d.ComponentAt(100, 100);
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->Name(), "SalesChart");
  EXPECT_NE(dynamic_cast<TStandInControl*>(chart), nullptr);
  d.Select(chart);
  d.MoveSelection(16, 8);
  fs::path moved = dir_ / "moved.dfm";
  ASSERT_TRUE(d.Save(moved.string()));
  std::string expected = original_;
  const std::string from = "TSalesChart\r\n    Left = 8\r\n    Top = 40\r\n";
  ASSERT_NE(expected.find(from), std::string::npos);
  expected.replace(expected.find(from), from.size(), "TSalesChart\r\n    Left = 24\r\n    Top = 48\r\n");
  EXPECT_EQ(readFile(moved), expected);

  // Undo reads the form back with what it kept.
  ASSERT_TRUE(d.Undo());
  fs::path back = dir_ / "back.dfm";
  ASSERT_TRUE(d.Save(back.string(), sfBinary));
  TFormDesigner again;
  HeadlessDialogs().QueueAnswer(mrOk);  // the same message again
  ASSERT_TRUE(again.Open(back.string()));
  EXPECT_EQ(again.FormText(), d.FormText());
  EXPECT_EQ(std::string(again.FormText()), original_);
}

}  // namespace

namespace {

// A data module and an inherited form whose ancestor is missing open in the designer too (each
// with its message) and save back as they were.
TEST_F(DesignerForeignForms, DataModulesAndInheritedFormsSaveAsTheyOpened) {
  struct Case {
    const char* Name;
    const char* Told;  // in the one message on opening; none for a file of nothing unknown
  } cases[] = {
      {"stock.dfm", "TStockQuery (1)"},
      {"child.dfm", "not at hand"},
      {"ledger.dfm", "TSQLQuery (1)"},
      {"invoice_child.dfm", "not at hand"},
      {"reports.dfm", "TListView (1)"},
      {"setup.lfm", "TSpinEdit (1)"},
      {"pictures.dfm", nullptr},
      {"oldstyle.dfm", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string text = crlf(readFile(fs::path(KV_TEST_DATA) / "forms" / c.Name));
    const fs::path in = dir_ / c.Name, out = dir_ / "out.dfm";
    std::ofstream(in, std::ios::binary) << text;
    TFormDesigner d;
    const size_t before = HeadlessDialogs().Shown().size();
    if (c.Told) HeadlessDialogs().QueueAnswer(mrOk);
    ASSERT_TRUE(d.Open(in.string()));
    const auto& shown = HeadlessDialogs().Shown();
    ASSERT_EQ(shown.size(), before + (c.Told ? 1 : 0));
    if (c.Told) {
      EXPECT_NE(shown.back().Text.find(c.Told), std::string::npos) << shown.back().Text;
    }
    ASSERT_TRUE(d.Save(out.string()));
    EXPECT_EQ(readFile(out), text);
  }
}

}  // namespace

namespace {

// A placeholder without bounds shows as an icon at its design position, is hit there and moves.
TEST_F(DesignerForeignForms, WindowlessPlaceholdersMoveByTheirIcons) {
  TFormDesigner d;
  HeadlessDialogs().QueueAnswer(mrOk);
  ASSERT_TRUE(d.Open(file_.string()));
  TComponent* link = d.ComponentAt(370, 60);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->Name(), "ReportLink");
  EXPECT_EQ(d.IconPos(link), (TPoint{360, 48}));
  // What nests in it has no icon of its own to be hit.
  TComponent* band = d.Form()->FindComponent("HeaderBand");
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->GetParentComponent(), link);
  d.Select(link);
  d.MoveSelection(-40, 16);
  fs::path moved = dir_ / "moved.dfm";
  ASSERT_TRUE(d.Save(moved.string()));
  std::string expected = original_;
  const std::string from = "    Copies = 2\r\n    Left = 360\r\n    Top = 48\r\n";
  ASSERT_NE(expected.find(from), std::string::npos);
  expected.replace(expected.find(from), from.size(), "    Copies = 2\r\n    Left = 320\r\n    Top = 64\r\n");
  EXPECT_EQ(readFile(moved), expected);
}

}  // namespace
