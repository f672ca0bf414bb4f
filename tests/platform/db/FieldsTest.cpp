/*
 * Checks how typed fields turn text, numbers and dates into values and back, which errors they
 * raise, and what reaches the database. The fixture keeps a one-row customers table open in edit
 * state, because field setters refuse to write in browse state. Most tests run tables of cases
 * over those fields, and the same field objects serve several cases in a row. The last test needs
 * no table and exercises the ISO date functions directly.
 */
#include <unistd.h>

#include "platform/system/DateUtils.h"
#include "platform/system/FormatSettings.h"
#include "tests/platform/db/DbTestSupport.h"

using namespace vcl;
using namespace dbtest;

namespace {
struct FieldsFixture : ::testing::Test {
  TCustomers c{":memory:", 1};
  void SetUp() override {
    // The expected texts use US dates, separators and currency, so the global settings are fixed
    // before any field formats a value.
    FormatSettings = TFormatSettings::US();
    c.Table->Open();
    c.Table->Edit();
  }
  // Looks the field up on every call, so it still works after the table has been closed and
  // reopened. An unknown name throws instead of giving null.
  TField* F(const char* n) { return c.Table->FieldByName(n); }
};
}  // namespace

// Type and field class come from the column types in CREATE TABLE. Of these columns only name, a
// VARCHAR(20), has a Size; the others report 0.
TEST_F(FieldsFixture, KindsFollowTheDeclaredTypes) {
  struct Row {
    const char* Name;
    TFieldType Type;
    Integer Size;
    const char* Class;
  } rows[] = {
      {"id", ftInteger, 0, "TIntegerField"},   {"name", ftString, 20, "TStringField"},
      {"balance", ftCurrency, 0, "TCurrencyField"}, {"rate", ftFloat, 0, "TFloatField"},
      {"vip", ftBoolean, 0, "TBooleanField"},  {"born", ftDate, 0, "TDateField"},
      {"seen", ftDateTime, 0, "TDateTimeField"}, {"alarm", ftTime, 0, "TTimeField"},
      {"notes", ftMemo, 0, "TMemoField"},      {"photo", ftBlob, 0, "TBlobField"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    EXPECT_EQ(F(r.Name)->DataType(), r.Type);
    EXPECT_EQ(F(r.Name)->Size(), r.Size);
    EXPECT_EQ(F(r.Name)->ClassName(), r.Class);
    EXPECT_EQ(F(r.Name)->DisplayLabel(), r.Name);
  }
}

TEST_F(FieldsFixture, TextsPerKindWithAndWithoutFormats) {
  auto* balance = static_cast<TFloatField*>(F("balance"));
  auto* rate = static_cast<TFloatField*>(F("rate"));
  auto* id = static_cast<TIntegerField*>(F("id"));
  auto* born = static_cast<TDateTimeField*>(F("born"));
  // Set is entered as a user would type it; the last three members are what should come back. An
  // empty format selects the default text of the kind. Formats change the texts and never the
  // value: 0.125 shown with two decimals reads 0.13, while AsString still gives 0.125.
  struct Case {
    TField* Field;
    const char* Set;
    const char* DisplayFormat;
    const char* EditFormat;
    const char* Display;
    const char* Edit;
    const char* AsString;
  } cases[] = {
      {balance, "1234.5", "", "", "$1,234.50", "1234.50", "1234.5"},
      {balance, "-2", "", "", "($2.00)", "-2.00", "-2"},
      {rate, "1234.5", "", "", "1234.5", "1234.5", "1234.5"},
      {rate, "0.125", "#,##0.00", "", "0.13", "0.125", "0.125"},
      {rate, "1234.5", "#,##0.00", "0.0000", "1,234.50", "1234.5000", "1234.5"},
      {id, "42", "", "", "42", "42", "42"},
      {id, "7", "000", "0", "007", "7", "7"},
      {F("vip"), "t", "", "", "True", "True", "True"},
      {F("vip"), "FALSE", "", "", "False", "False", "False"},
      {born, "3/5/2024", "", "", "3/5/24", "3/5/24", "3/5/24"},
      {born, "3/5/2024", "yyyy-mm-dd", "", "2024-03-05", "3/5/24", "3/5/24"},
      {F("alarm"), "13:45:30", "", "", "1:45:30 PM", "1:45:30 PM", "1:45:30 PM"},
      {F("seen"), "3/5/2024 13:45", "", "", "3/5/24 1:45:00 PM", "3/5/24 1:45:00 PM", "3/5/24 1:45:00 PM"},
      {F("name"), "Ann", "", "", "Ann", "Ann", "Ann"},
      {F("notes"), "line 1\nline 2", "", "", "line 1\nline 2", "line 1\nline 2", "line 1\nline 2"},
      {F("photo"), "\x89PNG", "", "", "(BLOB)", "(BLOB)", "\x89PNG"},
      {F("city"), "", "", "", "", "", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Field->FieldName() + " <- " + k.Set);
    // Formats are set for each case, empty ones included, because a format left on the field by an
    // earlier case would otherwise leak into this one.
    if (auto* n = dynamic_cast<TNumericField*>(k.Field)) {
      n->SetDisplayFormat(k.DisplayFormat);
      n->SetEditFormat(k.EditFormat);
    }
    // Only the display text follows this format; the edit text keeps the default form.
    if (auto* d = dynamic_cast<TDateTimeField*>(k.Field)) d->SetDisplayFormat(k.DisplayFormat);
    k.Field->SetEditText(k.Set);
    EXPECT_EQ(k.Field->DisplayText(), k.Display);
    EXPECT_EQ(k.Field->EditText(), k.Edit);
    EXPECT_EQ(k.Field->AsString(), k.AsString);
  }
  // Empty text clears the typed fields.
  for (const char* n : {"balance", "id", "vip", "born"}) {
    // Empty text is no number, date or boolean, yet it raises no conversion error: it sets the
    // field to null.
    F(n)->SetAsString("");
    EXPECT_TRUE(F(n)->IsNull()) << n;
    EXPECT_EQ(F(n)->DisplayText(), "") << n;
  }
}

TEST_F(FieldsFixture, ConversionsBetweenKinds) {
  // A half rounds up to 3; truncating or rounding half to even would give 2.
  F("id")->SetAsFloat(2.5);
  EXPECT_EQ(F("id")->AsInteger(), 3);
  EXPECT_DOUBLE_EQ(F("id")->AsFloat(), 3.0);
  F("rate")->SetAsInteger(7);
  EXPECT_DOUBLE_EQ(F("rate")->AsFloat(), 7.0);
  EXPECT_EQ(F("rate")->AsInteger(), 7);
  F("balance")->SetAsCurrency(19.99);
  EXPECT_DOUBLE_EQ(F("balance")->AsCurrency(), 19.99);
  F("name")->SetAsInteger(12);
  EXPECT_EQ(F("name")->AsInteger(), 12);
  F("name")->SetAsBoolean(true);
  EXPECT_TRUE(F("name")->AsBoolean());
  EXPECT_EQ(F("name")->AsString(), "True");
  F("name")->SetAsString("a text much longer than twenty");
  EXPECT_EQ(F("name")->AsString(), "a text much longer t") << "cut to Size";
  F("vip")->SetAsBoolean(true);
  EXPECT_EQ(F("vip")->AsInteger(), 1);
  // The whole part of a date-time counts days and the fraction is the time of day, so 0.75 is
  // 18:00. A date field drops the fraction, a time field drops the days, and a date-time field
  // keeps both.
  F("born")->SetAsDateTime(EncodeDate(2024, 3, 5) + 0.75);
  EXPECT_DOUBLE_EQ(F("born")->AsDateTime(), EncodeDate(2024, 3, 5)) << "a date keeps the day";
  F("alarm")->SetAsDateTime(EncodeDate(2024, 3, 5) + 0.75);
  EXPECT_DOUBLE_EQ(F("alarm")->AsDateTime(), 0.75) << "a time keeps the time of day";
  F("seen")->SetAsFloat(45000.5);
  EXPECT_DOUBLE_EQ(F("seen")->AsDateTime(), 45000.5);
}

TEST_F(FieldsFixture, ConversionErrorsNameTheField) {
  struct Bad {
    const char* Field;
    const char* Text;
    const char* Message;
  } bad[] = {
      {"id", "12x", "'12x' is not a valid integer value for field 'id'"},
      {"id", "3000000000", "'3000000000' is not a valid integer value for field 'id'"},
      {"rate", "1,5", "'1,5' is not a valid floating point value for field 'rate'"},
      {"balance", "$12", "'$12' is not a valid floating point value for field 'balance'"},
      {"vip", "maybe", "'maybe' is not a valid boolean value for field 'vip'"},
      {"born", "31/31/2024", "'31/31/2024' is not a valid date for field 'born'"},
      {"alarm", "25:99", "'25:99' is not a valid time for field 'alarm'"},
      {"seen", "soon", "'soon' is not a valid date and time for field 'seen'"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.Field);
    // Held apart from the field to prove that a failed conversion changes nothing. Here id starts
    // at 1 and balance at 100, while the other fields tried are null.
    TDbValue before = F(b.Field)->Value();
    try {
      F(b.Field)->SetAsString(b.Text);
      // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would end the test.
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), b.Message);
    }
    EXPECT_TRUE(F(b.Field)->Value() == before) << "the value is unchanged";
  }
  F("name")->SetAsString("abc");
  // Text may or may not hold a number, so the failure depends on the content and is an
  // EConvertError. Pairs of kinds with no conversion at all raise EDatabaseError whatever the
  // value; vip is even null here.
  EXPECT_THROW(F("name")->AsInteger(), EConvertError);
  EXPECT_THROW(F("name")->AsFloat(), EConvertError);
  try {
    F("vip")->AsDateTime();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Cannot access field 'vip' as type DateTime");
  }
  EXPECT_THROW(F("photo")->AsInteger(), EDatabaseError);
  EXPECT_THROW(F("born")->AsBoolean(), EDatabaseError);
}

TEST_F(FieldsFixture, ValidCharsGetTextSetTextAndDisplayValues) {
  struct Chars {
    const char* Field;
    const char* Valid;
    const char* Invalid;
  } chars[] = {
      {"id", "0123456789+-", ".eEa $"},
      {"rate", "0123456789+-.eE", ",a $"},
      {"name", "aZ $.,-", ""},
  };
  // The check judges single characters, not whole texts: "+-" passes for an integer field although
  // it is no number. The empty Invalid list of name makes the second loop run zero times.
  for (const Chars& k : chars) {
    for (const char* p = k.Valid; *p; ++p) EXPECT_TRUE(F(k.Field)->IsValidChar(*p)) << k.Field << " " << *p;
    for (const char* p = k.Invalid; *p; ++p) EXPECT_FALSE(F(k.Field)->IsValidChar(*p)) << k.Field << " " << *p;
  }
  auto* vip = static_cast<TBooleanField*>(F("vip"));
  // The true text comes first, then the false one, separated by a semicolon. As "n" and "YE" show,
  // input may be a prefix in either case. A list with only one text is refused.
  vip->SetDisplayValues("Yes;No");
  vip->SetAsString("n");
  EXPECT_EQ(vip->DisplayText(), "No");
  vip->SetAsString("YE");
  EXPECT_TRUE(vip->AsBoolean());
  EXPECT_THROW(vip->SetDisplayValues("Yes"), EDatabaseError);

  TField* city = F("city");
  // Replaces both texts, with the flag telling which one is wanted. AsString does not pass through
  // this handler, so reading it here cannot recurse.
  city->OnGetText = [](TField* f, AnsiString& t, bool display) { t = (display ? "<" : "[") + f->AsString() + (display ? ">" : "]"); };
  // With this handler set, entered text is stored only if the handler does so. It uses SetAsString
  // because SetEditText would call the handler again.
  city->OnSetText = [](TField* f, const AnsiString& t) { f->SetAsString(UpperCase(t)); };
  city->SetEditText("paris");
  EXPECT_EQ(city->AsString(), "PARIS");
  EXPECT_EQ(city->DisplayText(), "<PARIS>");
  EXPECT_EQ(city->EditText(), "[PARIS]");
}

TEST_F(FieldsFixture, ValuesRoundTripThroughTheDatabase) {
  F("balance")->SetAsFloat(1234.56);
  F("rate")->SetAsFloat(0.1);
  F("vip")->SetAsBoolean(true);
  F("born")->SetAsDateTime(EncodeDate(1999, 12, 31));
  F("seen")->SetAsDateTime(EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 58, 250));
  F("alarm")->SetAsDateTime(EncodeTime(6, 30, 0, 0));
  F("notes")->SetAsString(std::string("multi\nline \xE9t\xE9", 15));
  // The explicit length keeps the leading zero byte; as a plain C string this would be empty.
  F("photo")->SetAsString(std::string("\0\x01\xFFz", 4));
  c.Table->Post();
  // Reopening makes the checks read what the database stored, not the values still held in the
  // record.
  c.Table->Close();
  c.Table->Open();
  EXPECT_DOUBLE_EQ(F("balance")->AsFloat(), 1234.56);
  EXPECT_DOUBLE_EQ(F("rate")->AsFloat(), 0.1);
  EXPECT_TRUE(F("vip")->AsBoolean());
  EXPECT_DOUBLE_EQ(F("born")->AsDateTime(), EncodeDate(1999, 12, 31));
  // The tolerance is in days: 1e-9 is about 0.09 milliseconds, so a lost 250 milliseconds would be
  // noticed.
  EXPECT_NEAR(F("seen")->AsDateTime(), EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 58, 250), 1e-9);
  EXPECT_NEAR(F("alarm")->AsDateTime(), EncodeTime(6, 30, 0, 0), 1e-9);
  EXPECT_EQ(F("notes")->AsString(), std::string("multi\nline \xE9t\xE9", 15));
  EXPECT_EQ(F("photo")->AsString(), std::string("\0\x01\xFFz", 4));
  // Stored as the ISO text other tools read.
  TSQLiteQuery q(c.Root.get());
  q.SetDatabase(c.Db);
  q.SQL()->SetText("SELECT born, seen, alarm FROM customers");
  q.Open();
  // A plain column keeps its declared DATE type, so the stored text returns as a date in US form.
  EXPECT_EQ(q.Fields()[0]->AsString(), "12/31/99");
  TSQLiteQuery raw(c.Root.get());
  raw.SetDatabase(c.Db);
  // In SQLite an expression has no declared type, so joining each column to an empty string brings
  // the stored text back unconverted.
  raw.SQL()->SetText("SELECT born || '', seen || '', alarm || '' FROM customers");
  raw.Open();
  EXPECT_EQ(raw.Fields()[0]->AsString(), "1999-12-31");
  EXPECT_EQ(raw.Fields()[1]->AsString(), "2024-02-29 23:59:58.250");
  EXPECT_EQ(raw.Fields()[2]->AsString(), "06:30:00");
}

// A zone offset is accepted but not applied: 13:45:30+02 stays 13:45:30. A lone time gives only
// the fraction of a day. Impossible dates, hour 24, trailing characters and empty text are refused
// as a whole.
TEST(IsoDates, ReadsTheFormsDatabasesWrite) {
  struct Case {
    const char* Text;
    bool Ok;
    double Value;
  } cases[] = {
      {"2024-03-05", true, EncodeDate(2024, 3, 5)},
      {"2024-03-05 13:45:30", true, EncodeDate(2024, 3, 5) + EncodeTime(13, 45, 30, 0)},
      {"2024-03-05T13:45:30.5", true, EncodeDate(2024, 3, 5) + EncodeTime(13, 45, 30, 500)},
      {"2024-03-05 13:45:30+02", true, EncodeDate(2024, 3, 5) + EncodeTime(13, 45, 30, 0)},
      {"13:45", true, EncodeTime(13, 45, 0, 0)},
      {"2024-02-30", false, 0},
      {"24:00:00", false, 0},
      {"2024-03-05x", false, 0},
      {"", false, 0},
  };
  for (const Case& k : cases) {
    TDateTime v = -1;
    EXPECT_EQ(IsoToDateTime(k.Text, v), k.Ok) << k.Text;
    // After a refusal only the result is checked, so nothing is promised about what v holds then.
    if (k.Ok) {
      EXPECT_NEAR(v, k.Value, 1e-9) << k.Text;
    }
  }
  // This date is day zero of TDateTime, so the value is 0. The time is written out even at
  // midnight.
  EXPECT_EQ(DateTimeToIso(EncodeDate(1899, 12, 30)), "1899-12-30 00:00:00");
}
