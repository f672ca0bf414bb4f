// File controls and the open and save dialogs: masks, the three controls following each other,
// the dialogs scripted through the dialog service and as real forms through the headless host.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/stdctrls/FileCtrl.h"

using namespace vcl;
namespace fs = std::filesystem;

namespace {

// Checks mask matching, the linked file controls and the open and save dialogs against a small
// folder tree that is built on disk for each test and removed afterwards. Because the tree is
// known exactly, the expected lists can be written out in full. The dialogs run either on queued
// answers, with message boxes answered from a separate call, or as real forms worked by a callback
// queued before Execute. Tests that install the form service keep the previous one and put it back
// at the end.
class FileCtrl : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessDialogs().Reset();
    // The process id in the name keeps test programs running at the same time out of each other's
    // folders.
    dir_ = fs::temp_directory_path() / ("kv_filectrl_" + std::to_string(::getpid()));
    // A run that was cut short may have left files behind, and they would turn up in the lists.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "sub" / "deeper");
    fs::create_directories(dir_ / "zeta");
    // The names are created out of order, with one upper-case extension and one name without any,
    // so that sorting, case and masks all have something to show.
    for (const char* f : {"b.txt", "a.TXT", "c.dfm", "noext"}) std::ofstream(dir_ / f) << "x";
  }
  void TearDown() override {
    HeadlessDialogs().Reset();
    fs::remove_all(dir_);
  }
  AnsiString dir() const { return dir_.string(); }
  // Copies the strings out, so a list taken inside a modal callback can still be compared after
  // its form has moved on or closed.
  static std::vector<std::string> items(TStrings* s) {
    std::vector<std::string> v;
    for (Integer i = 0; i < s->Count(); ++i) v.push_back(s->Strings(i));
    return v;
  }
  fs::path dir_;
};

// A semicolon separates alternatives, a question mark stands for exactly one character, and case
// is ignored. The mask *.* also takes a name without a dot, while an empty mask takes nothing. In
// rep*1.* the star covers "ort" of report1.kfm; report.kfm has no 1 and fails.
TEST_F(FileCtrl, Masks) {
  struct Row {
    const char* name;
    const char* mask;
    bool match;
  } rows[] = {{"a.txt", "*.txt", true},   {"A.TXT", "*.txt", true},     {"a.txt", "*.dfm;*.txt", true},
              {"a.txt", "*.dfm", false},  {"noext", "*.*", true},       {"ab", "a?", true},
              {"abc", "a?", false},       {"a.b.c", "*.c", true},       {"x", "", false},
              {"report1.kfm", "rep*1.*", true}, {"report.kfm", "rep*1.*", false}};
  for (const Row& r : rows) EXPECT_EQ(MatchesFileMask(r.name, r.mask), r.match) << r.name << " " << r.mask;
}

TEST_F(FileCtrl, LinkedControlsFollowEachOther) {
  InitControls();
  TForm* form = TForm::CreateNew(Application);
  auto* edit = new TEdit(form);
  auto* files = new TFileListBox(form);
  auto* dirs = new TDirectoryListBox(form);
  auto* drives = new TDriveComboBox(form);
  for (TControl* c : std::vector<TControl*>{edit, files, dirs, drives}) c->SetParent(form);
  files->SetMask("*.txt");
  // The links form a chain: the drive box moves the folder box, that one moves the file list, and
  // the file list writes to the edit.
  files->SetFileEdit(edit);
  dirs->SetFileList(files);
  drives->SetDirList(dirs);
  dirs->SetDirectory(dir());
  EXPECT_EQ(files->Directory(), dir());
  EXPECT_EQ(items(files->Items()), (std::vector<std::string>{"a.TXT", "b.txt"}));
  // With no file selected the edit shows the mask.
  EXPECT_EQ(edit->Text(), "*.txt");
  // The chain from the root, then the sub-folders.
  std::vector<std::string> d = items(dirs->Items());
  // The checks below count back from the end, so three entries must be there first.
  ASSERT_GE(d.size(), 3u);
  EXPECT_EQ(d.front(), "/");
  EXPECT_EQ(d[d.size() - 3], dir_.filename().string());
  EXPECT_EQ(d[d.size() - 2], "sub");
  EXPECT_EQ(d.back(), "zeta");
  EXPECT_EQ(dirs->Items()->Strings(dirs->ItemIndex()), dir_.filename().string());
  // Selecting a row does not yet change the folder; OpenCurrent does.
  dirs->SetItemIndex(dirs->Items()->IndexOf("sub"));
  dirs->OpenCurrent();
  EXPECT_EQ(dirs->Directory(), (dir_ / "sub").string());
  // The sub folder holds only another folder, so the file list is empty.
  EXPECT_EQ(files->Items()->Count(), 0);
  EXPECT_EQ(dirs->Items()->Strings(dirs->Items()->Count() - 1), "deeper");
  // Up again through the chain.
  dirs->SetItemIndex(dirs->Items()->IndexOf(dir_.filename().string()));
  dirs->OpenCurrent();
  EXPECT_EQ(files->Directory(), dir());
  files->SetMask("*.dfm;noext");
  EXPECT_EQ(items(files->Items()), (std::vector<std::string>{"c.dfm", "noext"}));
  files->SetItemIndex(0);
  EXPECT_EQ(files->FileName(), (dir_ / "c.dfm").string());
  // A folder that does not exist is refused with an exception, and the old one stays in force.
  EXPECT_THROW(dirs->SetDirectory(dir() + "/missing"), EInOutError);
  EXPECT_EQ(dirs->Directory(), dir());
  // The drive box starts at the root and moves the folder box.
  EXPECT_EQ(drives->Items()->Strings(0), "/");
  drives->SetDrive("/");
  EXPECT_EQ(dirs->Directory(), "/");
  delete edit;  // a linked control going away is forgotten
  // A new mask is written to the linked edit, so this call would reach the deleted control if the
  // link were still held.
  files->SetMask("*.*");
  delete form;
}

TEST_F(FileCtrl, ReachableRootsAreReadableFolders) {
  std::vector<AnsiString> roots = ReachableRoots();
  ASSERT_FALSE(roots.empty());
  EXPECT_EQ(roots[0], "/");
  for (const AnsiString& r : roots) {
    EXPECT_TRUE(fs::is_directory(r)) << r;
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the path begins with /proc.
    EXPECT_NE(r.rfind("/proc", 0), 0u) << r;
    EXPECT_EQ(std::count(roots.begin(), roots.end(), r), 1) << r;
  }
}

TEST_F(FileCtrl, ScriptedDialogs) {
  TOpenDialog open(nullptr);
  // The filter string alternates descriptions and masks, and the request carries them as two
  // parallel lists.
  open.Filter = "Form files|*.dfm|All files|*.*";
  open.FilterIndex = 2;
  open.InitialDir = dir();
  open.DefaultExt = "dfm";
  open.Options << ofFileMustExist;
  // Cancel leaves the name alone.
  open.FileName = "old.dfm";
  // The answer carries a name as well, to show that Cancel ignores it.
  HeadlessDialogs().QueueSettingsAnswer(mrCancel, {{"FileName", "c"}});
  EXPECT_FALSE(open.Execute());
  EXPECT_EQ(open.FileName, "old.dfm");
  const TSettingsDialogRequest& shown = HeadlessDialogs().SettingsShown().back();
  EXPECT_EQ(shown.Kind, "OpenFile");
  EXPECT_EQ(shown.Caption, "Open");
  EXPECT_EQ(shown.Get("Directory"), dir());
  EXPECT_EQ(shown.Get("FilterIndex"), "2");
  EXPECT_EQ(*shown.ChoicesOf("Filter"), (std::vector<AnsiString>{"Form files", "All files"}));
  EXPECT_EQ(*shown.ChoicesOf("Masks"), (std::vector<AnsiString>{"*.dfm", "*.*"}));
  // A missing file is refused and the dialog comes back; the default extension is added.
  HeadlessDialogs().QueueSettingsAnswer(mrOk, {{"FileName", "nothere"}});
  // Answers the message box. The full run is: nothere is not found, the message is confirmed, the
  // dialog comes back, and c becomes c.dfm through the default extension.
  HeadlessDialogs().QueueAnswer(mrOk);
  HeadlessDialogs().QueueSettingsAnswer(mrOk, {{"FileName", "c"}, {"FilterIndex", "1"}});
  EXPECT_TRUE(open.Execute());
  EXPECT_EQ(open.FileName, (dir_ / "c.dfm").string());
  EXPECT_EQ(open.FilterIndex, 1);
  ASSERT_FALSE(HeadlessDialogs().Shown().empty());
  EXPECT_NE(HeadlessDialogs().Shown().back().Text.find("File not found."), std::string::npos);

  TSaveDialog save(nullptr);
  save.InitialDir = dir();
  // The leading dot is deliberate: b must still become b.txt, with a single dot.
  save.DefaultExt = ".txt";
  save.Options << ofOverwritePrompt;
  // An existing name asks first; No goes back to the dialog, Yes takes it.
  HeadlessDialogs().QueueSettingsAnswer(mrOk, {{"FileName", "b"}});
  HeadlessDialogs().QueueAnswer(mrNo);
  HeadlessDialogs().QueueSettingsAnswer(mrOk, {{"FileName", "b.txt"}});
  HeadlessDialogs().QueueAnswer(mrYes);
  EXPECT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName, (dir_ / "b.txt").string());
  EXPECT_EQ(HeadlessDialogs().SettingsShown().back().Kind, "SaveFile");
  EXPECT_EQ(HeadlessDialogs().Shown().back().DlgType, mtWarning);
  EXPECT_EQ(HeadlessDialogs().Shown().back().Text, (dir_ / "b.txt").string() + " already exists.\nDo you want to replace it?");
  // A new name is not asked about.
  size_t asked = HeadlessDialogs().Shown().size();
  HeadlessDialogs().QueueSettingsAnswer(mrOk, {{"FileName", "new"}});
  EXPECT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName, (dir_ / "new.txt").string());
  EXPECT_EQ(HeadlessDialogs().Shown().size(), asked);
  // Nothing left in the queue means that the dialogs asked as often as the script expected.
  EXPECT_EQ(HeadlessDialogs().PendingAnswers(), 0u);
}

TEST_F(FileCtrl, OpenDialogAsRealForm) {
  THeadlessHost& host = InstallHeadlessHost();
  TDialogService* previous = InstallFormDialogs();
  TOpenDialog open(nullptr);
  open.Filter = "Text|*.txt|Forms|*.dfm";
  open.InitialDir = dir();
  std::vector<std::string> listed, afterType;
  host.QueueModal([&](TCustomForm& f) {
    auto* files = dynamic_cast<TFileListBox*>(f.FindComponent("Files"));
    auto* types = dynamic_cast<TComboBox*>(f.FindComponent("Types"));
    auto* name = dynamic_cast<TEdit*>(f.FindComponent("FileName"));
    ASSERT_TRUE(files && types && name);
    listed = items(files->Items());
    types->SetItemIndex(1);
    // The index is set from code, so the test calls the handler itself to stand in for a user's
    // choice.
    if (types->OnChange) types->OnChange(types);
    afterType = items(files->Items());
    host.Click(files, 5, 3);  // the first row
    EXPECT_EQ(name->Text(), "c.dfm");
    host.PressKey(VK_RETURN);
  });
  EXPECT_TRUE(open.Execute());
  EXPECT_EQ(listed, (std::vector<std::string>{"a.TXT", "b.txt"}));
  EXPECT_EQ(afterType, (std::vector<std::string>{"c.dfm"}));
  EXPECT_EQ(open.FileName, (dir_ / "c.dfm").string());
  // FilterIndex counts from one and the combo box from zero, so item 1 is filter 2.
  EXPECT_EQ(open.FilterIndex, 2);
  // Shows that the queued callback was used; otherwise the checks inside it would never have run.
  EXPECT_EQ(host.PendingSteps(), 0u);
  SetDialogService(previous);
}

// A save dialog opened with no folder named lists the folders of the one it starts in; a type
// picked after the name keeps the name; a mask typed as the name filters instead of saving.
TEST_F(FileCtrl, SaveDialogListsFoldersKeepsTheNameAndTakesATypedMaskAsAFilter) {
  THeadlessHost& host = InstallHeadlessHost();
  TDialogService* previous = InstallFormDialogs();
  const fs::path was = fs::current_path();
  // No InitialDir is set below, so the dialog starts in the working folder, which must therefore
  // be the test tree.
  fs::current_path(dir_);
  TSaveDialog save(nullptr);
  save.Filter = "Text|*.txt|Forms|*.dfm";
  std::vector<std::string> folders, afterMask;
  std::string nameAfterType;
  bool again = false;
  host.QueueModal([&](TCustomForm& f) {
    auto* dirs = dynamic_cast<TDirectoryListBox*>(f.FindComponent("Folders"));
    auto* name = dynamic_cast<TEdit*>(f.FindComponent("FileName"));
    ASSERT_TRUE(dirs && name);
    folders = items(dirs->Items());
    name->SetText("*.dfm");
    // Return on a mask ends this showing without a result, and the second callback takes the next
    // one.
    host.PressKey(VK_RETURN);
  });
  // The mask did not close the dialog: it is there again with the list filtered.
  host.QueueModal([&](TCustomForm& f) {
    again = true;
    auto* files = dynamic_cast<TFileListBox*>(f.FindComponent("Files"));
    auto* types = dynamic_cast<TComboBox*>(f.FindComponent("Types"));
    auto* name = dynamic_cast<TEdit*>(f.FindComponent("FileName"));
    ASSERT_TRUE(files && types && name);
    // The selected type alone would list *.txt files, so c.dfm can come only from the typed mask.
    afterMask = items(files->Items());
    name->SetText("notes");
    types->SetItemIndex(1);
    if (types->OnChange) types->OnChange(types);
    nameAfterType = name->Text();
    host.PressKey(VK_RETURN);
  });
  EXPECT_TRUE(save.Execute());
  // Goes back before the first ASSERT, which could leave the test early, and before TearDown
  // removes the folder.
  fs::current_path(was);
  ASSERT_GE(folders.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(folders.end() - 2, folders.end()), (std::vector<std::string>{"sub", "zeta"}));
  EXPECT_TRUE(again);
  EXPECT_EQ(afterMask, (std::vector<std::string>{"c.dfm"}));
  EXPECT_EQ(nameAfterType, "notes");
  // DefaultExt is not set, so the name stays without an extension even though the Forms type was
  // picked.
  EXPECT_EQ(save.FileName, (dir_ / "notes").string());
  EXPECT_EQ(save.FilterIndex, 2);
  SetDialogService(previous);
}

}  // namespace
