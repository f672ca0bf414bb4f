// The data-aware formatted edit over a memory database, driven by headless keys and focus.
#include <gtest/gtest.h>

#include "controls/KveditDB.h"
#include "platform/db/DB.h"
// The edit is tested over SQLite databases; without the driver there is nothing to bind it to.
#ifdef KV_WITH_SQLITE
#include "platform/db/SQLite.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/system/DateUtils.h"
#include "platform/system/FormatSettings.h"

using namespace vcl;
using KveditDB::TkvDBSuperEdit;

namespace {

// Checks when a data-bound edit shows the field's own text, when it shows formatted text, and when
// it writes back to the record. SetUp puts the whole chain on one form: a two-row SQLite table in
// memory, a data source over it and the edit bound to that source. The tests then move the focus
// between the edit and a plain second edit, because leaving the bound edit is what triggers the
// write and the formatting. Table state and field values are read afterwards to tell a change of
// display from a change of data.
class KveditDBTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected texts such as "$1,234.50" depend on these global settings, and one test changes
    // the short date format, so they are set afresh before each test.
    FormatSettings = TFormatSettings::US();
    host = &InstallHeadlessHost();
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 300, 200);
    db = new TSQLiteDatabase(form);
    db->SetFileName(":memory:");
    db->ExecSQL("CREATE TABLE t (id INTEGER PRIMARY KEY, amount DOUBLE, code VARCHAR(10), qty INTEGER)");
    db->ExecSQL("INSERT INTO t (amount, code, qty) VALUES (1234.5, 'AB', 3), (7, 'CD', 4)");
    table = new TSQLiteTable(form);
    table->SetDatabase(db);
    table->SetTableName("t");
    source = new TDataSource(form);
    source->SetDataSet(table);
    // First in the tab order, so the form's first focus does not enter the edit.
    other = new TEdit(form);
    other->SetParent(form);
    other->SetBounds(10, 60, 120, other->Height());
    edit = new TkvDBSuperEdit(form);
    edit->SetName("Amount");
    edit->SetParent(form);
    edit->SetBounds(10, 10, 120, edit->Height());
    edit->SetFormat(kvEdit::foDollar);
    edit->SetDataSource(source);
    edit->SetDataField("amount");
    // Opened once the edit is bound, with the row holding 1234.5 and 'AB' current; the tests start
    // from those values.
    table->Open();
    form->Show();
  }
  // The form owns every component created in SetUp, so this one delete frees them all; a test must
  // not free one behind its owner's back.
  void TearDown() override { delete form; }
  THeadlessHost* host = nullptr;
  TForm* form = nullptr;
  TSQLiteDatabase* db = nullptr;
  TSQLiteTable* table = nullptr;
  TDataSource* source = nullptr;
  TkvDBSuperEdit* edit = nullptr;
  TEdit* other = nullptr;
};

}  // namespace

TEST_F(KveditDBTest, DisplayTextUntilTheFirstValidateThenFormattedWithoutModifying) {
  ASSERT_TRUE(other->Focused());
  EXPECT_EQ(edit->GetText(), "1234.5") << "the field's display text";
  edit->SetFocus();
  EXPECT_EQ(edit->GetText(), "1234.5") << "the field's editable text, though Value is still 0";
  // "1234.5" has six characters, so entering the edit selects all of it.
  EXPECT_EQ(edit->SelLength(), 6);
  EXPECT_EQ(table->State(), dsBrowse);
  other->SetFocus();
  EXPECT_EQ(edit->GetText(), "$1,234.50");
  EXPECT_EQ(table->State(), dsBrowse);
  EXPECT_FALSE(table->Modified());
}

// The first key already puts the table into dsEdit, but the field gets 99 only when Tab moves the
// focus away. Nothing is posted here; the value is read from the record being edited.
TEST_F(KveditDBTest, TypingAndTabWritesTheEditableTextThenShowsItFormatted) {
  edit->SetFocus();
  edit->SelectAll();
  host->TypeText("99");
  EXPECT_EQ(table->State(), dsEdit);
  host->PressKey(VK_TAB);
  EXPECT_TRUE(other->Focused());
  EXPECT_DOUBLE_EQ(table->FieldByName("amount")->AsFloat(), 99.0);
  EXPECT_EQ(edit->GetText(), "$99.00");
  EXPECT_DOUBLE_EQ(static_cast<double>(edit->Value()), 99.0);
}

TEST_F(KveditDBTest, EscapeShowsTheFieldAgainSelectedAndWritesNothing) {
  // Number formats drop Escape with the other control characters; text formats see it.
  edit->SetFormat(kvEdit::foText);
  edit->SetDataField("code");
  edit->SetFocus();
  // End drops the selection, so Z is appended and gives "ABZ" instead of replacing "AB".
  host->PressKey(VK_END);
  host->TypeText("Z");
  EXPECT_EQ(edit->GetText(), "ABZ");
  EXPECT_EQ(table->State(), dsEdit);
  host->PressKey(VK_ESCAPE);
  EXPECT_EQ(edit->GetText(), "AB");
  EXPECT_EQ(edit->SelLength(), 2) << "all text selected";
  other->SetFocus();
  EXPECT_EQ(table->FieldByName("code")->AsString(), "AB");
  EXPECT_FALSE(table->Modified());
}

TEST_F(KveditDBTest, FieldSizeAndUnboundText) {
  EXPECT_EQ(edit->MaxLength(), 0) << "a numeric field";
  edit->SetFormat(kvEdit::foText);
  edit->SetDataField("code");
  // The limit comes from the column's declaration, VARCHAR(10).
  EXPECT_EQ(edit->MaxLength(), 10);
  EXPECT_EQ(edit->GetText(), "AB");
  edit->SetDataField("");
  EXPECT_EQ(edit->GetText(), "") << "run time: empty";
  edit->SetDesigning(true);
  // Reset makes the link build the text again, now under the design-time rule. "Amount" is the
  // name given in SetUp, not the field name "amount".
  edit->DataLink()->Reset();
  EXPECT_EQ(edit->GetText(), "Amount") << "design time: the component's name";
}

TEST_F(KveditDBTest, ReadOnlyLinkRefusesEditingKeys) {
  edit->SetReadOnly(true);
  EXPECT_FALSE(edit->DataLink()->CanModify());
  edit->SetFocus();
  host->TypeText("9");
  host->PressKey(VK_BACK);
  EXPECT_EQ(table->State(), dsBrowse);
  other->SetFocus();
  EXPECT_DOUBLE_EQ(table->FieldByName("amount")->AsFloat(), 1234.5);
}

TEST_F(KveditDBTest, AFailedWriteOnLeavingKeepsTheFocusAndSelectsTheText) {
  // The limit lies between the two entries: 5000 throws and 12 passes.
  table->FieldByName("amount")->OnValidate = [](TField* f) {
    if (f->AsFloat() > 1000) throw EDatabaseError("Too much");
  };
  edit->SetFocus();
  edit->SelectAll();
  host->TypeText("5000");
  // The exception travels out through the other control's SetFocus, and the focus must still end
  // up in the edit so the user can correct the entry.
  EXPECT_THROW(other->SetFocus(), EDatabaseError);
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(edit->SelLength(), static_cast<Integer>(edit->GetText().size()));
  edit->SelectAll();
  host->TypeText("12");
  other->SetFocus();
  EXPECT_DOUBLE_EQ(table->FieldByName("amount")->AsFloat(), 12.0);
}

// The field writes four-digit years (short date format m/d/yyyy); the two-digit mask keeps the
// year's last digits, so the edit shows and reads back the field's own date.
TEST_F(KveditDBTest, AFourDigitYearOfTheFieldShowsAndReadsBackAsItsDate) {
  FormatSettings.ShortDateFormat = "m/d/yyyy";
  db->ExecSQL("CREATE TABLE d (id INTEGER PRIMARY KEY, born DATE)");
  auto* dates = new TSQLiteTable(form);
  dates->SetDatabase(db);
  dates->SetTableName("d");
  dates->Open();
  const struct {
    Word y, m, d;
    const char* shown;
  } cases[] = {{1998, 7, 24, " 7/24/98"}, {1919, 12, 3, "12/ 3/19"}, {1950, 1, 31, " 1/31/50"}};
  for (const auto& c : cases) {
    dates->Append();
    dates->FieldByName("born")->SetAsDateTime(EncodeDate(c.y, c.m, c.d));
    dates->Post();
  }
  auto* dateSource = new TDataSource(form);
  dateSource->SetDataSet(dates);
  edit->SetFormat(kvEdit::foDate);
  edit->SetDataSource(dateSource);
  edit->SetDataField("born");
  // Appending left the table on the last row. From the first row, Next keeps the records in step
  // with the cases.
  dates->First();
  for (const auto& c : cases) {
    ASSERT_EQ(dates->FieldByName("born")->DisplayText(), std::to_string(c.m) + "/" + std::to_string(c.d) + "/" + std::to_string(c.y));
    EXPECT_EQ(edit->EditText(), c.shown);
    EXPECT_DOUBLE_EQ(edit->AsDate(), EncodeDate(c.y, c.m, c.d)) << c.shown;
    // Entered and left without a change, the record stays as it was.
    edit->SetFocus();
    other->SetFocus();
    EXPECT_EQ(dates->State(), dsBrowse) << c.shown;
    EXPECT_DOUBLE_EQ(dates->FieldByName("born")->AsDateTime(), EncodeDate(c.y, c.m, c.d)) << c.shown;
    dates->Next();
  }
}

TEST_F(KveditDBTest, RemovingTheDataSourceClearsIt) {
  delete source;
  EXPECT_EQ(edit->DataSource(), nullptr);
  EXPECT_EQ(edit->Field(), nullptr);
}

TEST_F(KveditDBTest, CutAndPasteStartEditingAndAReadOnlyLinkRefusesThem) {
  edit->SetFormat(kvEdit::foText);
  edit->SetDataField("code");
  edit->SetFocus();
  edit->SelectAll();
  host->PressKey('X', {ssCtrl});
  EXPECT_EQ(table->State(), dsEdit);
  EXPECT_EQ(edit->GetText(), "");
  host->PressKey(VK_INSERT, {ssShift});
  EXPECT_EQ(edit->GetText(), "AB");
  other->SetFocus();
  // Ends the edit begun by the cut, so the final dsBrowse check speaks only for the read-only
  // link.
  table->Cancel();
  edit->SetReadOnly(true);
  edit->SetFocus();
  edit->SelectAll();
  host->PressKey('X', {ssCtrl});
  EXPECT_EQ(edit->GetText(), "AB");
  // Puts the caret behind "AB" with nothing selected. The clipboard still holds "AB", so a paste
  // that got through would show "ABAB"; over a selection it would go unnoticed.
  edit->SetSelStart(2);
  host->PressKey('V', {ssCtrl});
  EXPECT_EQ(edit->GetText(), "AB");
  EXPECT_EQ(table->State(), dsBrowse);
}

#endif  // KV_WITH_SQLITE
