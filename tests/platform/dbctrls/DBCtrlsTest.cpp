// The data-aware controls over a memory database, driven by headless keys, clicks and focus.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "platform/classes/DialogService.h"
#include "platform/classes/Filer.h"
#include "platform/db/SQLite.h"
#include "platform/dbctrls/DBCtrls.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/system/FormatSettings.h"

using namespace vcl;

namespace {

// Gives each test a chain of memory database, table, data source and two linked edits on a shown
// form. The plain edit is a place to move the focus to, which is what makes a data-aware control
// write its text to the field. The form is the owner passed to all the components, so deleting it
// is the whole cleanup.
class DBCtrlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A global setting, fixed here so that the outcome does not depend on the machine's locale or
    // on an earlier test.
    FormatSettings = TFormatSettings::US();
    host = &InstallHeadlessHost();
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 400, 300);
    db = new TSQLiteDatabase(form);
    db->SetFileName(":memory:");
    db->ExecSQL("CREATE TABLE people (id INTEGER PRIMARY KEY, name VARCHAR(10) NOT NULL, qty INTEGER, vip BOOLEAN)");
    // Cy has nulls for qty and vip, which gives the tests their empty text and their grayed check
    // box.
    db->ExecSQL("INSERT INTO people (name, qty, vip) VALUES ('Ann', 5, 1), ('Bob', 7, 0), ('Cy', NULL, NULL)");
    table = new TSQLiteTable(form);
    table->SetDatabase(db);
    table->SetTableName("people");
    source = new TDataSource(form);
    source->SetDataSet(table);
    name = addEdit("name", 10);
    qty = addEdit("qty", 40);
    other = new TEdit(form);
    other->SetParent(form);
    other->SetBounds(10, 70, 100, other->Height());
    // The edits are linked before the table opens, so they have to fill themselves when the
    // dataset becomes active.
    table->Open();
    form->Show();
  }
  void TearDown() override {
    delete form;
    // A test may install a dialog service that lives on its own stack and is gone by now, so the
    // global pointer must not survive into the next test.
    SetDialogService(nullptr);
  }
  TDBEdit* addEdit(const char* field, Integer top) {
    auto* e = new TDBEdit(form);
    e->SetParent(form);
    e->SetBounds(10, top, 100, e->Height());
    e->SetDataSource(source);
    e->SetDataField(field);
    return e;
  }
  THeadlessHost* host = nullptr;
  TForm* form = nullptr;
  TSQLiteDatabase* db = nullptr;
  TSQLiteTable* table = nullptr;
  TDataSource* source = nullptr;
  TDBEdit *name = nullptr, *qty = nullptr;
  TEdit* other = nullptr;
};

}  // namespace

TEST_F(DBCtrlsTest, EditShowsTheFieldAndTypingEditsTheDataSet) {
  EXPECT_EQ(name->GetText(), "Ann");
  EXPECT_EQ(name->MaxLength(), 10) << "a string field's size";
  EXPECT_EQ(qty->MaxLength(), 0);
  // Moving the table alone must refresh the edit, with no key or focus involved.
  table->Next();
  EXPECT_EQ(name->GetText(), "Bob");
  name->SetFocus();
  EXPECT_EQ(table->State(), dsBrowse) << "entering alone does not edit";
  // End puts the caret behind "Bob", so that typing "by" appends and gives "Bobby" whatever was
  // selected on entering.
  host->PressKey(VK_END);
  host->TypeText("by");
  EXPECT_EQ(table->State(), dsEdit);
  EXPECT_EQ(name->GetText(), "Bobby");
  EXPECT_EQ(table->FieldByName("name")->AsString(), "Bob") << "written when leaving";
  host->PressKey(VK_TAB);
  EXPECT_TRUE(qty->Focused());
  EXPECT_EQ(table->FieldByName("name")->AsString(), "Bobby");
  // Letters are no part of an integer: a beep, and the key is dropped.
  Integer beeps = host->Beeps();
  host->PressKey(VK_END);
  // The "a" is refused with one beep and the 9 goes in behind the 7, giving 79.
  host->TypeText("a9");
  EXPECT_EQ(host->Beeps(), beeps + 1);
  EXPECT_EQ(qty->GetText(), "79");
  other->SetFocus();
  EXPECT_EQ(table->FieldByName("qty")->AsInteger(), 79);
  // Leaving a control changes only the field in the edit buffer. Post writes the row and Refresh
  // reads it back, so the check sees what the database holds.
  table->Post();
  table->Refresh();
  EXPECT_EQ(table->FieldByName("name")->AsString(), "Bobby");
}

TEST_F(DBCtrlsTest, EscapeRestoresTheFieldAndNothingIsWritten) {
  name->SetFocus();
  host->PressKey(VK_END);
  host->TypeText("xx");
  EXPECT_EQ(name->GetText(), "Annxx");
  host->PressKey(VK_ESCAPE);
  EXPECT_EQ(name->GetText(), "Ann");
  EXPECT_EQ(name->SelLength(), 3) << "all text selected";
  // After Escape there is no pending text, so leaving the control must not write the field or mark
  // the row as modified.
  other->SetFocus();
  EXPECT_FALSE(table->Modified());
  EXPECT_EQ(table->FieldByName("name")->AsString(), "Ann");
}

TEST_F(DBCtrlsTest, ReadOnlyOrUnboundEditsRefuseTyping) {
  name->SetReadOnly(true);
  name->SetFocus();
  host->PressKey(VK_END);
  host->TypeText("z");
  // Backspace is pressed as well because deleting is a separate way to change the text and has to
  // be refused just like typing.
  host->PressKey(VK_BACK);
  EXPECT_EQ(name->GetText(), "Ann");
  EXPECT_EQ(table->State(), dsBrowse);
  name->SetReadOnly(false);
  // The edit itself is writable again, so the refusal now comes from the data source: with
  // AutoEdit off, a key may not put the table into edit state.
  source->SetAutoEdit(false);
  host->TypeText("z");
  EXPECT_EQ(name->GetText(), "Ann") << "a data source without AutoEdit does not start editing";
  source->SetAutoEdit(true);
  name->SetDataField("");
  EXPECT_EQ(name->GetText(), "") << "no field: empty at run time";
  host->TypeText("q");
  EXPECT_EQ(name->GetText(), "");
}

TEST_F(DBCtrlsTest, AWriteRefusedOnLeavingKeepsTheFocus) {
  name->SetFocus();
  // Select all and Delete empties the text, which starts the edit; the field is not written until
  // the focus leaves.
  host->PressKey('A', {ssCtrl});
  host->PressKey(VK_DELETE);
  EXPECT_EQ(table->State(), dsEdit);
  EXPECT_EQ(name->GetText(), "");
  // The handler runs when the control writes its text to the field, and its exception stops that
  // write.
  table->FieldByName("name")->OnValidate = [](TField* f) {
    if (f->IsNull() || f->AsString().empty()) throw EDatabaseError("A name is needed");
  };
  // The exception travels out through SetFocus before the focus moves, so the user stays in the
  // control whose value was refused.
  EXPECT_THROW(other->SetFocus(), EDatabaseError);
  EXPECT_TRUE(name->Focused());
  host->TypeText("Di");
  other->SetFocus();
  EXPECT_EQ(table->FieldByName("name")->AsString(), "Di");
}

TEST_F(DBCtrlsTest, TheFieldsEditMaskShapesTheEdit) {
  // The mask asks for three letters, turns them to upper case and shows an underscore for an empty
  // position.
  table->FieldByName("name")->SetEditMask(">LLL;0;_");
  // The control took its mask from the field when the table opened, so a mask set afterwards
  // reaches it only when the link is read again.
  name->DataLink()->Reset();
  EXPECT_EQ(name->EditMask(), ">LLL;0;_");
  name->SetFocus();
  name->SelectAll();
  host->PressKey(VK_DELETE);
  host->PressKey(VK_HOME);
  host->TypeText("bo");
  EXPECT_EQ(name->EditText(), "BO_");
  EXPECT_EQ(table->State(), dsEdit);
  // "BO_" lacks its third letter, so the text is refused before it gets to the field, and the
  // focus does not move.
  EXPECT_THROW(other->SetFocus(), EDBEditError) << "a required position is empty";
  EXPECT_TRUE(name->Focused());
  EXPECT_EQ(name->SelLength(), 3) << "the text is selected";
  // Home and two steps to the right reach the third position, where "b" completes "BO_" to "BOB".
  host->PressKey(VK_HOME);
  host->PressKey(VK_RIGHT);
  host->PressKey(VK_RIGHT);
  host->TypeText("b");
  other->SetFocus();
  EXPECT_EQ(table->FieldByName("name")->AsString(), "BOB");
}

TEST_F(DBCtrlsTest, RemovingTheDataSourceClearsTheReference) {
  // The edits outlive the source here. They have to drop their pointers and clear their text, or
  // the next access would use freed memory.
  delete source;
  EXPECT_EQ(name->DataSource(), nullptr);
  EXPECT_EQ(name->Field(), nullptr);
  EXPECT_EQ(name->GetText(), "");
}

TEST_F(DBCtrlsTest, TextAndCheckBoxFollowTheirFields) {
  auto* text = new TDBText(form);
  text->SetParent(form);
  text->SetDataSource(source);
  text->SetDataField("qty");
  auto* vip = new TDBCheckBox(form);
  vip->SetParent(form);
  vip->SetBounds(10, 100, 100, 17);
  vip->SetDataSource(source);
  vip->SetDataField("vip");
  EXPECT_EQ(text->Caption(), "5");
  EXPECT_EQ(vip->State(), cbChecked);
  table->Next();
  EXPECT_EQ(text->Caption(), "7");
  EXPECT_EQ(vip->State(), cbUnchecked);
  table->Next();
  EXPECT_EQ(text->Caption(), "");
  EXPECT_EQ(vip->State(), cbGrayed) << "null";
  // Back on Bob's row, where vip is 0, so that Space turns the box from unchecked to checked.
  table->Prior();
  vip->SetFocus();
  host->PressKey(VK_SPACE);
  EXPECT_EQ(vip->State(), cbChecked);
  EXPECT_EQ(table->State(), dsEdit);
  // As with the edits, the new state reaches the field when the focus leaves the check box.
  other->SetFocus();
  EXPECT_TRUE(table->FieldByName("vip")->AsBoolean());
  table->Post();
  vip->SetReadOnly(true);
  host->Click(vip);
  EXPECT_EQ(vip->State(), cbChecked) << "read-only: the click changes nothing";
  EXPECT_EQ(table->State(), dsBrowse);
}

TEST_F(DBCtrlsTest, NavigatorButtonsFollowTheStateAndAct) {
  auto* nav = new TDBNavigator(form);
  nav->SetParent(form);
  nav->SetBounds(10, 200, 250, 25);
  nav->SetDataSource(source);
  // Gives one digit per button from nbFirst to nbRefresh, 1 for enabled, in the order of the
  // letters above the first check. On the first row First and Prior are off, and Post and Cancel
  // are off because nothing is being edited.
  auto enabled = [&] {
    std::string s;
    for (int b = nbFirst; b <= nbRefresh; ++b) s += nav->ButtonEnabled(static_cast<TNavigateBtn>(b)) ? '1' : '0';
    return s;
  };
  //                  F P N L I D E P C R
  EXPECT_EQ(enabled(), "0011111001");
  // ButtonRect is in the navigator's own coordinates; five pixels in from the left edge and ten
  // down lands inside the button.
  host->Click(nav, nav->ButtonRect(nbNext).Left + 5, 10);
  EXPECT_EQ(table->RecNo(), 2);
  EXPECT_EQ(name->GetText(), "Bob");
  EXPECT_EQ(enabled(), "1111111001");
  host->Click(nav, nav->ButtonRect(nbLast).Left + 5, 10);
  EXPECT_EQ(table->RecNo(), 3);
  EXPECT_EQ(enabled(), "1100111001");
  host->Click(nav, nav->ButtonRect(nbEdit).Left + 5, 10);
  EXPECT_EQ(table->State(), dsEdit);
  // On the last row Next and Last are off. During an edit, Edit and Refresh go off while Post and
  // Cancel come on.
  EXPECT_EQ(enabled(), "1100110110");
  host->Click(nav, nav->ButtonRect(nbCancel).Left + 5, 10);
  EXPECT_EQ(table->State(), dsBrowse);
  // A disabled button does nothing.
  host->Click(nav, nav->ButtonRect(nbPost).Left + 5, 10);
  EXPECT_EQ(table->State(), dsBrowse);

  THeadlessDialogService dialogs;
  SetDialogService(&dialogs);
  // No user is there to respond, so the answer must be queued before the button opens its dialog.
  // Cancel leaves three rows, and the OK queued later leaves two.
  dialogs.QueueAnswer(mrCancel);
  nav->BtnClick(nbDelete);
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_EQ(dialogs.Shown()[0].Text, "Delete record?");
  EXPECT_EQ(table->RecordCount(), 3);
  dialogs.QueueAnswer(mrOk);
  nav->BtnClick(nbDelete);
  EXPECT_EQ(table->RecordCount(), 2);

  // A hidden button counts as disabled, and the remaining four stretch so that the last one ends
  // at the right edge.
  nav->SetVisibleButtons({nbFirst, nbPrior, nbNext, nbLast});
  EXPECT_FALSE(nav->ButtonEnabled(nbInsert));
  EXPECT_EQ(nav->ButtonRect(nbLast).Right, nav->ClientWidth());
  table->SetReadOnly(true);
  // With all ten buttons visible again, Insert and Edit can be off only because the table is
  // read-only.
  nav->SetVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh});
  EXPECT_FALSE(nav->ButtonEnabled(nbInsert));
  EXPECT_FALSE(nav->ButtonEnabled(nbEdit));
  table->Close();
  EXPECT_EQ(enabled(), "0000000000");
}

TEST(DBFormFiles, AFormOfDataAwareControlsOpensItsDataWhenRead) {
  FormatSettings = TFormatSettings::US();
  InstallHeadlessHost();
  // The reader creates components from the class names in the form file, so the classes must be
  // registered before it is read.
  RegisterStdControls();
  RegisterDBControls();
  // The process id keeps runs at the same time from using each other's files.
  const std::string base = "/tmp/kv_dbform_" + std::to_string(::getpid());
  const std::string dbFile = base + ".db", formFile = base + ".dfm";
  {
    // This connection closes at the end of its block, so the form later opens a finished file
    // through its own database component.
    TSQLiteDatabase db(nullptr);
    db.SetFileName(dbFile);
    db.ExecSQL("CREATE TABLE people (id INTEGER PRIMARY KEY, name VARCHAR(10), vip BOOLEAN);"
               "INSERT INTO people (name, vip) VALUES ('Ann', 1), ('Bob', 0)");
  }
  {
    std::ofstream out(formFile);
    // The order is deliberately awkward: the controls refer to Src, and Table asks to be active
    // and names Db, before either has been read. References must therefore be resolved by name
    // afterwards, and the table's opening has to wait until they are.
    out << "object People: TForm\n  Left = 0\n  Top = 0\n  Width = 300\n  Height = 200\n"
           "  object Nav: TDBNavigator\n    Left = 8\n    Top = 8\n    Width = 240\n    Height = 25\n    DataSource = Src\n"
           "    VisibleButtons = [nbFirst, nbPrior, nbNext, nbLast]\n  end\n"
           "  object NameEdit: TDBEdit\n    Left = 8\n    Top = 40\n    Width = 120\n    Height = 21\n"
           "    DataField = 'name'\n    DataSource = Src\n  end\n"
           "  object Vip: TDBCheckBox\n    Left = 8\n    Top = 70\n    Width = 120\n    Height = 17\n"
           "    DataField = 'vip'\n    DataSource = Src\n  end\n"
           "  object Table: TSQLiteTable\n    Active = True\n    Database = Db\n    TableName = 'people'\n  end\n"
           "  object Db: TSQLiteDatabase\n    FileName = '" << dbFile << "'\n  end\n"
           "  object Src: TDataSource\n    DataSet = Table\n  end\n"
           "end\n";
  }
  std::unique_ptr<TComponent> form(ReadComponentFile(formFile));
  auto* edit = dynamic_cast<TDBEdit*>(form->FindComponent("NameEdit"));
  auto* table = dynamic_cast<TSQLiteTable*>(form->FindComponent("Table"));
  auto* nav = dynamic_cast<TDBNavigator*>(form->FindComponent("Nav"));
  // A missing or wrongly typed component gives a null pointer, so the test stops here before using
  // one.
  ASSERT_TRUE(edit && table && nav);
  EXPECT_TRUE(table->Active()) << "opened once everything was read";
  EXPECT_EQ(edit->GetText(), "Ann");
  EXPECT_EQ(dynamic_cast<TDBCheckBox*>(form->FindComponent("Vip"))->State(), cbChecked);
  EXPECT_FALSE(nav->ButtonEnabled(nbInsert)) << "not among the visible buttons";
  nav->BtnClick(nbNext);
  EXPECT_EQ(edit->GetText(), "Bob");
  // Destroying the form closes the database, which must happen before its files are removed. The
  // empty suffix in the loop below stands for the database file itself.
  form.reset();
  std::remove(formFile.c_str());
  for (const char* s : {"", "-wal", "-shm"}) std::remove((dbFile + s).c_str());
}
