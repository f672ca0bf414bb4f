// The help context assistant on real project files: the records built for a form byte for byte,
// building twice, removing one form's records beside another's, context numbers read back, the
// message boxes answered by script, and project files of any content.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "helpers/Kvhelp.h"
#include "platform/classes/DialogService.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/Notebook.h"
#include "platform/stdctrls/StdCtrls.h"

using namespace vcl;
using Kvhelp::TkvHelp;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A record as the tool reads it, built field by field.
Bytes record(const std::string& Topic, std::int32_t Context, const std::string& Title, const std::string& Parent,
             const std::string& Form) {
  // Bytes not filled below stay zero, including those after the form name, so a comparison of
  // whole records also covers the padding.
  Bytes r(605, 0);
  // Stores a length byte followed by the characters. It does not cut, so callers must pass strings
  // that fit their field.
  auto put = [&](size_t At, const std::string& S) {
    r[At] = static_cast<std::uint8_t>(S.size());
    std::memcpy(r.data() + At + 1, S.data(), S.size());
  };
  put(0, Topic);
  // The context number is little-endian at 101 to 104, directly after the topic's length byte and
  // 100 characters. The title then takes 256 bytes from 105, which puts the parent at 361, and 101
  // more bytes put the form at 462.
  for (int i = 0; i < 4; ++i) r[101 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(Context) >> (8 * i));
  put(105, Title);
  put(361, Parent);
  put(462, Form);
  return r;
}

Bytes concat(const std::vector<Bytes>& Parts) {
  Bytes out;
  for (const Bytes& p : Parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Gives each test a form with a known control tree and a project path at which no file exists yet.
// Message boxes are answered from a queue filled beforehand, and the texts shown are compared
// afterwards.
class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallHeadlessHost();
    // The dialog script is shared by the whole process, so it is emptied before and after each
    // test to keep answers and messages from leaking into the next.
    HeadlessDialogs().Reset();
    // The process id keeps test runs that happen at the same time out of each other's directory.
    dir = std::filesystem::temp_directory_path() / ("kv_help_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    project = (dir / "topics.prj").string();
    form1 = makeForm("Form1");
    // The order and nesting of these controls decide the order and numbers in form1Records, so
    // change both together. The label has no window and must not get a record.
    auto* panel = place<TPanel>(form1.get(), form1.get(), "Panel1");
    place<TEdit>(form1.get(), panel, "Edit1");
    place<TButton>(form1.get(), panel, "Button1");
    place<TLabel>(form1.get(), form1.get(), "Label1");
    help = new TkvHelp(form1.get());
    help->SetName("Help1");
    help->SetProjectFile(project);
  }
  void TearDown() override {
    HeadlessDialogs().Reset();
    // The form owns its controls and the help component, so this frees them too and help must not
    // be used afterwards.
    form1.reset();
    std::filesystem::remove_all(dir);
  }
  static std::unique_ptr<TForm> makeForm(const char* Name) {
    auto f = std::make_unique<TForm>(nullptr);
    f->SetName(Name);
    return f;
  }
  // Creates a control whose owner and parent may differ: the owner frees it and finds it by name,
  // while the parent determines its place in the tree.
  template <typename T>
  static T* place(TForm* Owner, TWinControl* Parent, const char* Name) {
    T* c = new T(Owner);
    c->SetParent(Parent);
    c->SetName(Name);
    return c;
  }
  // A missing file reads as empty, so tests that care about the difference check for existence.
  Bytes file() const {
    std::ifstream f(project, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  // Replaces the whole content, so leftovers of a longer earlier file cannot remain.
  void writeFile(const Bytes& B) const {
    std::ofstream f(project, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(B.data()), static_cast<std::streamsize>(B.size()));
  }
  // Answers are used up in the order the boxes appear, so each test must queue one for every box
  // it expects.
  static void answer(std::initializer_list<TModalResult> Answers) {
    for (TModalResult a : Answers) HeadlessDialogs().QueueAnswer(a);
  }
  static std::vector<std::string> shown() {
    std::vector<std::string> out;
    for (const TDialogRequest& r : HeadlessDialogs().Shown()) out.push_back(r.Text);
    return out;
  }
  // The number counts from 0 within each parent: Panel1 is 0 in the form, then Edit1 is 0 and
  // Button1 is 1 in the panel. Children follow directly after their parent.
  Bytes form1Records() const {
    return concat({record("Panel1", 0, "Panel1", "Form1", "Form1"), record("Edit1", 0, "Edit1", "Panel1", "Form1"),
                   record("Button1", 1, "Button1", "Panel1", "Form1")});
  }
  std::filesystem::path dir;
  std::string project;
  std::unique_ptr<TForm> form1;
  // Owned by form1.
  TkvHelp* help = nullptr;
};

TEST_F(HelpTest, BuildingWritesOneRecordPerWindowedControl) {
  // No file yet: both the check and the build ask before starting one.
  answer({mrYes, mrYes, mrOk});
  EXPECT_TRUE(help->Execute());
  EXPECT_EQ(file(), form1Records());
  const std::string ask = "File does not exist : " + project + ", create?";
  EXPECT_EQ(shown(), (std::vector<std::string>{ask, ask, "File saved, proceed to Topicsmith Pro"}));
  EXPECT_EQ(HeadlessDialogs().Shown()[0].DlgType, mtWarning);
  EXPECT_EQ(HeadlessDialogs().Shown()[0].Buttons, (TMsgDlgButtons{mbYes, mbNo}));
  EXPECT_EQ(HeadlessDialogs().Shown()[2].DlgType, mtInformation);
  EXPECT_EQ(HeadlessDialogs().Shown()[2].Buttons, (TMsgDlgButtons{mbOK}));
  // Nothing left over means that exactly the expected boxes were shown.
  EXPECT_EQ(HeadlessDialogs().PendingAnswers(), 0u);
}

TEST_F(HelpTest, NoToCreatingWritesNothing) {
  answer({mrNo, mrNo});
  // Execute reports true even though both questions were answered with no, so its result does not
  // say that a file was written.
  EXPECT_TRUE(help->Execute());
  EXPECT_FALSE(std::filesystem::exists(project));
}

TEST_F(HelpTest, BuildingAgainAsksToRemoveTheFormsRecordsFirst) {
  answer({mrYes, mrYes, mrOk});
  help->Execute();
  // Forgets the messages of the first build, so the checks below see just those of the second.
  HeadlessDialogs().Reset();
  // No: the old records stay and the new ones come beside them.
  answer({mrNo, mrOk});
  help->Execute();
  EXPECT_EQ(file(), concat({form1Records(), form1Records()}));
  EXPECT_EQ(shown(), (std::vector<std::string>{
                         "There are declarations for this form already included in the project, remove?",
                         "File saved, proceed to Topicsmith Pro"}));
  EXPECT_EQ(HeadlessDialogs().Shown()[0].DlgType, mtConfirmation);
  HeadlessDialogs().Reset();
  // Yes: the counts before and after the removal, then the new records alone.
  answer({mrYes, mrOk, mrOk, mrOk});
  help->Execute();
  EXPECT_EQ(file(), form1Records());
  EXPECT_EQ(shown(), (std::vector<std::string>{
                         "There are declarations for this form already included in the project, remove?", "6", "0",
                         "File saved, proceed to Topicsmith Pro"}));
}

TEST_F(HelpTest, RemovingTakesOnlyTheEditedFormsRecords) {
  auto form2 = makeForm("Form2");
  auto* book = place<TNotebook>(form2.get(), form2.get(), "Book");
  // An edit on a notebook page: its record names the form as parent rather than the page, and its
  // number starts again at 0 for the page, while E1 and E2 continue the form's own count after
  // Book.
  auto* onPage = place<TEdit>(form2.get(), book->Page(0), "PageEdit");
  place<TEdit>(form2.get(), form2.get(), "E1");
  place<TEdit>(form2.get(), form2.get(), "E2");
  (void)onPage;
  auto* help2 = new TkvHelp(form2.get());
  help2->SetProjectFile(project);
  answer({mrYes, mrYes, mrOk});
  help2->Execute();
  const Bytes form2Records = concat({record("Book", 0, "Book", "Form2", "Form2"), record("PageEdit", 0, "PageEdit", "Form2", "Form2"),
                                     record("E1", 1, "E1", "Form2", "Form2"), record("E2", 2, "E2", "Form2", "Form2")});
  EXPECT_EQ(file(), form2Records);
  // Form1 is built into the same file (its name compared without regard to case).
  answer({mrOk});
  // Calling FillList directly appends without the check for existing records, and the file exists,
  // so the saved notice is the one box to answer.
  help->FillList();
  // Four records of Form2 and three of Form1.
  ASSERT_EQ(file().size(), 7u * 605u);
  HeadlessDialogs().Reset();
  // The records on disk still say Form1, so the removal below has to match them without regard to
  // case.
  form1->SetName("FORM1");
  auto editor = Kvhelp::TkvHelpEditor(help, nullptr);
  answer({mrOk, mrOk, mrOk});
  editor.ExecuteVerb(1);
  // The counts cover the whole file: 7 records before, and the 4 of Form2 after.
  EXPECT_EQ(shown(), (std::vector<std::string>{"7", "4", "File saved, proceed to Topicsmith Pro"}));
  EXPECT_EQ(file(), form2Records);
}

TEST_F(HelpTest, ContextNumbersComeBackIntoTheWindowedControls) {
  // Each record tries one rule. Case is ignored in both topic and form name, title and parent play
  // no part in the match, and a topic without a component is passed over.
  const Bytes recs = concat({record("Panel1", 101, "Panel1", "Form1", "Form1"), record("edit1", 102, "x", "", "form1"),
                             record("Gone", 103, "Gone", "", "Form1"), record("Label1", 104, "Label1", "", "Form1"),
                             record("Button1", 105, "Button1", "", "Form2")});
  writeFile(recs);
  help->Setcontextnumbers();
  // The -1 turns a missing panel into a failed comparison instead of a call through a null
  // pointer.
  EXPECT_EQ(form1->FindComponent("Panel1") ? dynamic_cast<TControl*>(form1->FindComponent("Panel1"))->HelpContext() : -1, 101);
  EXPECT_EQ(dynamic_cast<TControl*>(form1->FindComponent("Edit1"))->HelpContext(), 102);
  EXPECT_EQ(dynamic_cast<TControl*>(form1->FindComponent("Label1"))->HelpContext(), 0);   // no window
  EXPECT_EQ(dynamic_cast<TControl*>(form1->FindComponent("Button1"))->HelpContext(), 0);  // another form's
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(file(), recs);  // nothing written
}

TEST_F(HelpTest, TheEditorsVerbsAndDoubleClick) {
  // The registry is shared by the whole process, so it is emptied here and again at the end to
  // keep the registration from affecting other tests.
  ClearDesignRegistry();
  Kvhelp::Register();
  auto editor = GetComponentEditor(help, nullptr);
  ASSERT_EQ(editor->ClassName(), "TkvHelpEditor");
  ASSERT_EQ(editor->GetVerbCount(), 3);
  EXPECT_EQ(editor->GetVerb(0), "Build project topics for this form");
  EXPECT_EQ(editor->GetVerb(1), "Remove project topics for this form");
  EXPECT_EQ(editor->GetVerb(2), "Set component context numbers");
  // The double click needs the same three answers as Execute and produces the same file.
  answer({mrYes, mrYes, mrOk});
  editor->Edit();
  EXPECT_EQ(file(), form1Records());
  // Disabled: no verb does anything or shows anything.
  help->SetEnabled(false);
  HeadlessDialogs().Reset();
  for (Integer v = 0; v < 3; ++v) editor->ExecuteVerb(v);
  editor->Edit();
  // False here means disabled; an enabled component returns true even when the user declines to
  // create the file.
  EXPECT_FALSE(help->Execute());
  EXPECT_FALSE(help->Checkformtopics());
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(file(), form1Records());
  ClearDesignRegistry();
}

TEST_F(HelpTest, LongNamesAreCutToTheirFields) {
  std::string longName(120, 'N');
  auto* e = place<TEdit>(form1.get(), form1.get(), longName.c_str());
  (void)e;
  help->SetProjectFile(std::string(300, 'p'));
  // The path is cut at 255 characters. The real path has to be set again before anything is built.
  EXPECT_EQ(help->ProjectFile().size(), 255u);
  help->SetProjectFile(project);
  // FillList alone asks once about creating the file; the second question seen with Execute comes
  // from its check beforehand.
  answer({mrYes, mrOk});
  help->FillList();
  Bytes f = file();
  ASSERT_EQ(f.size(), 4u * 605u);
  // The new edit was placed last in the form, so its record follows those of Panel1, Edit1 and
  // Button1.
  const std::uint8_t* r = f.data() + 3 * 605;
  // The topic field holds 100 characters, so the 120-character name is cut there, while the title
  // field has room for all of it.
  EXPECT_EQ(r[0], 100);
  EXPECT_EQ(r[105], 120);
  EXPECT_EQ(Kvhelp::TopicField(r, 0, 101), std::string(100, 'N'));
  EXPECT_EQ(Kvhelp::TopicField(r, 105, 256), longName);
}

TEST_F(HelpTest, ProjectFilesOfAnyContentNeverCrash) {
  // Lengths beyond their fields read as the whole field; sizes that are no whole number of
  // records raise the array's error.
  Bytes odd(605, 0xFF);
  writeFile(odd);
  EXPECT_NO_THROW(help->Setcontextnumbers());
  // 1000 bytes are one record of 605 and 395 left over.
  writeFile(Bytes(1000, 0x41));
  EXPECT_THROW(help->Setcontextnumbers(), Exception);
  EXPECT_THROW(help->Removeformtopics(true), Exception);
  // An existing empty file is a valid project with no records, so the build does not ask about
  // creating it and one answer is enough.
  writeFile({});
  answer({mrOk});
  EXPECT_NO_THROW(help->FillList());
  EXPECT_EQ(file(), form1Records());
}

}  // namespace
