/*
 * Drives the dataset's states, its cursor and the data links against a customers table in an
 * in-memory SQLite database. Each test builds its own TCustomers, where row i holds "Customer i"
 * with id i, in Lyon when i is odd and in Oslo when even, so expected values follow from the row
 * number. Events are gathered as words in a log; Take() joins them with spaces and empties it, so
 * a check covers what happened since the last Take(). Steps build on each other: cursor, state and
 * log carry over within a test.
 */
#include <unistd.h>

#include "tests/platform/db/DbTestSupport.h"

using namespace vcl;
using namespace dbtest;

TEST(DataSet, StatesAndEventsInOrder) {
  TCustomers c;
  TRecorder r;
  r.Hook(c.Table);
  auto* src = new TDataSource(c.Root.get());
  src->SetDataSet(c.Table);
  // Logs the state as a number, so the strings below read 0 for inactive, 1 for browse, 2 for edit
  // and 3 for insert; reordering that enumeration would change them.
  src->OnStateChange = [&](TObject*) { r.Log.push_back("State" + std::to_string(src->State())); };
  EXPECT_EQ(c.Table->State(), dsInactive);
  c.Table->Open();
  EXPECT_EQ(r.Take(), "BeforeOpen State1 AfterOpen");
  EXPECT_EQ(c.Table->State(), dsBrowse);

  c.Table->Next();
  EXPECT_EQ(r.Take(), "BeforeScroll AfterScroll");
  c.Table->Edit();
  EXPECT_EQ(r.Take(), "BeforeEdit State2 AfterEdit");
  // Entering edit state does not count as a change; the first assignment to a field does.
  EXPECT_FALSE(c.Table->Modified());
  c.Table->FieldByName("city")->SetAsString("Rome");
  EXPECT_TRUE(c.Table->Modified());
  c.Table->Post();
  EXPECT_EQ(r.Take(), "BeforePost State1 AfterPost");
  EXPECT_EQ(c.Table->RecNo(), 2);
  EXPECT_EQ(c.Table->FieldByName("city")->AsString(), "Rome");

  c.Table->Edit();
  c.Table->FieldByName("city")->SetAsString("Kyiv");
  // Cancel() goes back to the posted "Rome", not to the "Oslo" row 2 was created with.
  c.Table->Cancel();
  EXPECT_EQ(r.Take(), "BeforeEdit State2 AfterEdit BeforeCancel State1 AfterCancel");
  EXPECT_EQ(c.Table->FieldByName("city")->AsString(), "Rome");

  // Takes the place of the recorder's own handler, hence the entry pushed by hand. It runs once
  // the state is already dsInsert, which is what allows it to assign a field.
  c.Table->OnNewRecord = [&](TDataSet* d) {
    r.Log.push_back("OnNewRecord");
    d->FieldByName("city")->SetAsString("Bern");
  };
  c.Table->Append();
  EXPECT_EQ(r.Take(), "BeforeInsert State3 OnNewRecord AfterInsert");
  EXPECT_EQ(c.Table->State(), dsInsert);
  EXPECT_FALSE(c.Table->Modified()) << "defaults of OnNewRecord are not the user's changes";
  c.Table->FieldByName("name")->SetAsString("Newcomer");
  // Moving posts the pending record.
  c.Table->First();
  EXPECT_EQ(r.Take(), "BeforePost State1 AfterPost BeforeScroll AfterScroll");
  EXPECT_EQ(c.Table->RecordCount(), 4);
  EXPECT_TRUE(c.Table->Locate("name", TDbValue("Newcomer")));
  EXPECT_EQ(c.Table->FieldByName("city")->AsString(), "Bern");
  // The test sets no id; 1 to 3 are taken by the initial rows, so the number the engine gives lies
  // above 3.
  EXPECT_GT(c.Table->FieldByName("id")->AsInteger(), 3);
  // Drops what Locate() logged, so that the next check sees the events of Delete() alone.
  r.Take();

  c.Table->Delete();
  EXPECT_EQ(r.Take(), "BeforeDelete AfterDelete");
  EXPECT_EQ(c.Table->RecordCount(), 3);
  c.Table->Close();
  EXPECT_EQ(r.Take(), "BeforeClose State0 AfterClose");
  EXPECT_EQ(c.Table->FieldCount(), 0);
}

TEST(DataSet, NavigationBofEofRecNoAndMoveBy) {
  // 150 rows are more than the cursor keeps behind it, so the long jumps back leave that window.
  TCustomers c(":memory:", 150);
  c.Table->Open();
  EXPECT_TRUE(c.Table->Bof());
  EXPECT_FALSE(c.Table->Eof());
  EXPECT_EQ(c.Table->RecNo(), 1);
  c.Table->Prior();
  EXPECT_TRUE(c.Table->Bof());
  EXPECT_EQ(c.Table->RecNo(), 1);
  // MoveBy() returns the rows really moved: from row 1, 120 steps lead to row 121.
  EXPECT_EQ(c.Table->MoveBy(120), 120);
  EXPECT_EQ(c.Table->RecNo(), 121);
  EXPECT_EQ(c.Table->FieldByName("name")->AsString(), "Customer 121");
  // Further back than the rows kept behind the cursor: the statement runs again.
  EXPECT_EQ(c.Table->MoveBy(-110), -110);
  EXPECT_EQ(c.Table->FieldByName("name")->AsString(), "Customer 11");
  // The cursor is on row 11 with ten rows before it, so a request for 50 stops at row 1 and
  // returns -10.
  EXPECT_EQ(c.Table->MoveBy(-50), -10);
  EXPECT_TRUE(c.Table->Bof());
  c.Table->Last();
  // Last() sets Eof at once although row 150 is still current and readable. In the counting loop
  // further down, Eof appears only when Next() finds no further row, so the last row is counted
  // too.
  EXPECT_TRUE(c.Table->Eof());
  EXPECT_EQ(c.Table->RecNo(), 150);
  c.Table->Next();
  EXPECT_TRUE(c.Table->Eof());
  EXPECT_EQ(c.Table->FieldByName("name")->AsString(), "Customer 150");
  c.Table->SetRecNo(42);
  EXPECT_EQ(c.Table->FieldByName("id")->AsInteger(), 42);
  EXPECT_EQ(c.Table->RecordCount(), 150);
  EXPECT_EQ(c.Table->RecNo(), 42) << "counting does not move the cursor";

  int n = 0;
  for (c.Table->First(); !c.Table->Eof(); c.Table->Next()) ++n;
  EXPECT_EQ(n, 150);

  // The field names are split at the semicolon and paired with the values in order. Row 8 is even
  // and so in Oslo; both values match despite their lower case.
  EXPECT_TRUE(c.Table->Locate("city;name", {TDbValue("oslo"), TDbValue("customer 8")}, {loCaseInsensitive}));
  EXPECT_EQ(c.Table->RecNo(), 8);
  // "Customer 14" also begins the names of rows 140 to 149; the first match in row order wins.
  EXPECT_TRUE(c.Table->Locate("name", TDbValue("Customer 14"), {loPartialKey}));
  EXPECT_EQ(c.Table->RecNo(), 14);
  EXPECT_TRUE(c.Table->Locate("id", TDbValue(Int64(99))));
  EXPECT_EQ(c.Table->RecNo(), 99);
  EXPECT_FALSE(c.Table->Locate("name", TDbValue("Nobody")));
  EXPECT_EQ(c.Table->RecNo(), 99) << "a failed search stays put";
}

// The rows behind the cursor are kept in a window of 64: a move back by exactly that many, and
// by one less or more, shows the row arrived at, whether it comes from the window or from the
// statement run again.
TEST(DataSet, MovingBackAcrossTheRowWindowShowsTheRowArrivedAt) {
  TCustomers c(":memory:", 200);
  // The pairs sit on both sides of the window's edge: 121 back 63, 64 and 65 lands on 58, 57 and
  // 56. 65 back 64 and 64 back 63 end on row 1, and 200 starts from the last row.
  const struct {
    Integer from, back;
  } cases[] = {{121, 63}, {121, 64}, {121, 65}, {65, 64}, {128, 64}, {200, 64}, {64, 63}};
  for (const auto& k : cases) {
    // Reopening puts the cursor on row 1 again, which the following MoveBy(from - 1) counts from.
    c.Table->Close();
    c.Table->Open();
    ASSERT_EQ(c.Table->MoveBy(k.from - 1), k.from - 1);
    ASSERT_EQ(c.Table->FieldByName("name")->AsString(), "Customer " + std::to_string(k.from));
    EXPECT_EQ(c.Table->MoveBy(-k.back), -k.back) << k.from << " back " << k.back;
    const Integer at = k.from - k.back;
    EXPECT_EQ(c.Table->RecNo(), at) << k.from << " back " << k.back;
    // RecNo alone could be right while the fields still show another row, so the contents are
    // compared as well.
    EXPECT_EQ(c.Table->FieldByName("name")->AsString(), "Customer " + std::to_string(at)) << k.from << " back " << k.back;
    EXPECT_EQ(c.Table->FieldByName("id")->AsInteger(), at) << k.from << " back " << k.back;
  }
}

TEST(DataSet, EmptyDataSet) {
  TCustomers c(":memory:", 0);
  c.Table->Open();
  EXPECT_TRUE(c.Table->Bof());
  EXPECT_TRUE(c.Table->Eof());
  EXPECT_TRUE(c.Table->IsEmpty());
  // Row numbers start at 1, so 0 stands for having no current row.
  EXPECT_EQ(c.Table->RecNo(), 0);
  EXPECT_EQ(c.Table->RecordCount(), 0);
  EXPECT_THROW(c.Table->Delete(), EDatabaseError);
  // Editing an empty dataset inserts.
  c.Table->Edit();
  EXPECT_EQ(c.Table->State(), dsInsert);
  c.Table->FieldByName("name")->SetAsString("First");
  c.Table->Post();
  EXPECT_EQ(c.Table->RecNo(), 1);
  EXPECT_FALSE(c.Table->Eof());
}

TEST(DataSet, WritesNeedEditStateAndRequiredValues) {
  TCustomers c;
  // The component's name becomes the prefix of the error messages compared below.
  c.Table->SetName("Customers");
  c.Table->Open();
  TField* name = c.Table->FieldByName("name");
  try {
    name->SetAsString("x");
    // FAIL() records the failure and returns from the test; it is reached only if nothing was
    // thrown.
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Customers: Dataset not in edit or insert mode");
  }
  EXPECT_TRUE(name->Required());
  EXPECT_FALSE(c.Table->FieldByName("id")->Required()) << "the engine numbers the rowid";
  EXPECT_FALSE(c.Table->FieldByName("city")->Required());
  c.Table->Insert();
  try {
    c.Table->Post();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Customers: Field 'name' must have a value");
  }
  // A refused Post() leaves the insert pending, so it can be completed or, as here, cancelled.
  EXPECT_EQ(c.Table->State(), dsInsert);
  c.Table->Cancel();
  EXPECT_THROW(c.Table->FieldByName("nope"), EDatabaseError);
  // Lookup ignores case and gives the same field object. FindField() and FieldByName() share the
  // names, but the latter throws on an unknown one.
  EXPECT_EQ(c.Table->FindField("NAME"), name);
  // A read-only field still lets the dataset enter edit state and refuses the assignment; a
  // read-only table, further down, already refuses Edit().
  name->SetReadOnly(true);
  c.Table->Edit();
  EXPECT_THROW(name->SetAsString("x"), EDatabaseError);
  c.Table->Cancel();
  c.Table->SetReadOnly(true);
  EXPECT_FALSE(name->CanModify());
  EXPECT_THROW(c.Table->Edit(), EDatabaseError);
}

TEST(DataSet, OnValidateRefusalKeepsTheOldValue) {
  TCustomers c;
  c.Table->Open();
  TField* city = c.Table->FieldByName("city");
  std::vector<std::string> seen;
  // The handler already sees the new value in the field. Throwing from it puts back the last
  // accepted value, here "Good" rather than the stored "Lyon", and OnChange does not run.
  city->OnValidate = [&](TField* f) {
    seen.push_back("validate " + f->AsString());
    if (f->AsString() == "Bad") throw EDatabaseError("no");
  };
  city->OnChange = [&](TField* f) { seen.push_back("change " + f->AsString()); };
  c.Table->Edit();
  city->SetAsString("Good");
  EXPECT_THROW(city->SetAsString("Bad"), EDatabaseError);
  EXPECT_EQ(city->AsString(), "Good");
  EXPECT_EQ(seen, (std::vector<std::string>{"validate Good", "change Good", "validate Bad"}));
}

namespace {
// A link that logs its notifications.
struct TLoggedLink {
  TFieldDataLink Link;
  std::vector<std::string> Log;
  std::string Text;  // what a control would show
  // The handlers capture this, so the object has to stay where it was built: handlers in a copy
  // would still write to the original.
  TLoggedLink() {
    Link.OnDataChange = [this](TObject*) {
      // Without a bound field the text is emptied, as happens when the dataset closes.
      Text = Link.Field() ? Link.Field()->DisplayText() : "";
      Log.push_back("data");
    };
    Link.OnUpdateData = [this](TObject*) {
      Link.Field()->SetEditText(Text);
      Log.push_back("update");
    };
    Link.OnEditingChange = [this](TObject*) { Log.push_back(Link.Editing() ? "editing" : "browsing"); };
    Link.OnActiveChange = [this](TObject*) { Log.push_back(Link.Active() ? "active" : "inactive"); };
  }
  std::string Take() {
    std::string s;
    for (auto& e : Log) s += (s.empty() ? "" : " ") + e;
    Log.clear();
    return s;
  }
};
}  // namespace

TEST(DataLink, FieldLinkProtocol) {
  TCustomers c;
  auto* src = new TDataSource(c.Root.get());
  src->SetDataSet(c.Table);
  TLoggedLink l;
  // With no dataset attached yet the name is just kept; it is resolved to a field when the table
  // opens.
  l.Link.SetFieldName("city");
  l.Link.SetDataSource(src);
  EXPECT_FALSE(l.Link.Active());
  c.Table->Open();
  EXPECT_EQ(l.Take(), "data active");
  EXPECT_EQ(l.Link.Field(), c.Table->FieldByName("city"));
  EXPECT_EQ(l.Text, "Lyon");
  EXPECT_TRUE(l.Link.CanModify());

  c.Table->Next();
  EXPECT_EQ(l.Take(), "data");
  EXPECT_EQ(l.Text, "Oslo");

  // The control starts editing: the link puts the dataset into edit state.
  EXPECT_TRUE(l.Link.Edit());
  EXPECT_EQ(c.Table->State(), dsEdit);
  EXPECT_EQ(l.Take(), "editing data");
  l.Text = "Riga";
  // Tells the link that its text now differs from the field, as a control would after typing.
  l.Link.Modified();
  // A change of another field does not reach this link; the pending text stays.
  c.Table->FieldByName("name")->SetAsString("Other");
  EXPECT_EQ(l.Take(), "");
  c.Table->Post();  // asks the links for their pending text first
  // The order matters: "Riga" has to reach the field before the record is written and the state
  // returns to browse.
  EXPECT_EQ(l.Take(), "update browsing data");
  EXPECT_EQ(c.Table->FieldByName("city")->AsString(), "Riga");

  // Reset drops a pending change and shows the field again.
  l.Link.Edit();
  l.Text = "Typed";
  l.Link.Modified();
  l.Link.Reset();
  EXPECT_EQ(l.Text, "Riga");
  EXPECT_FALSE(l.Link.IsModified());
  // Ends the edit begun through the link, so that the AutoEdit checks start from browse state.
  c.Table->Cancel();
  l.Take();

  // Without AutoEdit the link cannot start editing; a read-only link never does.
  src->SetAutoEdit(false);
  EXPECT_FALSE(l.Link.Edit());
  EXPECT_EQ(c.Table->State(), dsBrowse);
  src->SetAutoEdit(true);
  l.Link.SetReadOnly(true);
  EXPECT_FALSE(l.Link.CanModify());
  EXPECT_FALSE(l.Link.Edit());
  EXPECT_EQ(c.Table->State(), dsBrowse);
  l.Link.SetReadOnly(false);

  // Controls disabled: nothing arrives until they are enabled again, then one change.
  l.Take();
  c.Table->DisableControls();
  c.Table->Next();
  c.Table->Prior();
  EXPECT_EQ(l.Take(), "");
  c.Table->EnableControls();
  EXPECT_EQ(l.Take(), "data");

  src->SetEnabled(false);
  // To the link, a disabled source looks like a closed dataset: the field is gone although the
  // table stays open.
  EXPECT_EQ(l.Take(), "data inactive");
  EXPECT_EQ(l.Link.Field(), nullptr);
  src->SetEnabled(true);
  l.Take();
  c.Table->Close();
  EXPECT_EQ(l.Take(), "data inactive");
  EXPECT_EQ(l.Link.Field(), nullptr);
}

TEST(DataLink, DataSourceEventsAndLifetimes) {
  TCustomers c;
  auto* src = new TDataSource(c.Root.get());
  std::vector<std::string> log;
  // A null field means the record as a whole changed; otherwise it names the one field that did.
  src->OnDataChange = [&](TObject*, TField* f) { log.push_back(f ? "change " + f->FieldName() : "change"); };
  src->OnUpdateData = [&](TObject*) { log.push_back("update"); };
  src->SetDataSet(c.Table);
  c.Table->Open();
  c.Table->Edit();
  c.Table->FieldByName("city")->SetAsString("Pisa");
  c.Table->Post();
  EXPECT_EQ(log, (std::vector<std::string>{"change", "change city", "update", "change"}));

  auto link = std::make_unique<TFieldDataLink>();
  link->SetDataSource(src);
  link->SetFieldName("city");
  EXPECT_NE(link->Field(), nullptr);
  // The dataset goes first: the source lets go of it; then the source goes: the link lets go.
  delete c.Table;
  // The object is gone, so the raw pointer to it is cleared as well.
  c.Table = nullptr;
  EXPECT_EQ(src->DataSet(), nullptr);
  EXPECT_EQ(link->Field(), nullptr);
  delete src;
  EXPECT_EQ(link->DataSource(), nullptr);
}

TEST(DataLink, UnknownFieldNameIsAnError) {
  TCustomers c;
  auto* src = new TDataSource(c.Root.get());
  src->SetDataSet(c.Table);
  c.Table->Open();
  TFieldDataLink link;
  link.SetDataSource(src);
  // On an open dataset the name is checked at once, unlike a name set before there is any dataset.
  EXPECT_THROW(link.SetFieldName("missing"), EDatabaseError);
}
