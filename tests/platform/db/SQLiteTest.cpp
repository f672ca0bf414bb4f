/*
 * Tests the SQLite database, table and query classes on memory databases and on temporary files.
 * TCustomers supplies a connection with a customers table; tests about sharing build a second one
 * on the same path with a row count of 0, so that it works on the rows the first one made. Typical
 * tests edit through one dataset, provoke a refusal, then check both the dataset's state and what
 * another reader finds. A TTempFile must be declared before the objects that use its path: locals
 * are destroyed in reverse order, so the connections close before the file is removed.
 */
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "tests/platform/db/DbTestSupport.h"

using namespace vcl;
using namespace dbtest;

namespace {
// Removes the file on construction as well, so that leftovers of an interrupted run cannot leak
// into a test.
struct TTempFile {
  std::string Path;
  explicit TTempFile(const std::string& Leaf) : Path(TempPath(Leaf)) { std::remove(Path.c_str()); }
  ~TTempFile() {
    std::remove(Path.c_str());
    // SQLite may leave these companions beside the database, depending on its journal mode;
    // removing one that is absent does no harm.
    for (const char* s : {"-journal", "-wal", "-shm"}) std::remove((Path + s).c_str());
  }
};

// Joins the names in dataset order with commas and leaves the cursor at the end, so a caller that
// needs a certain row must move there again.
std::string names(TDataSet* D) {
  std::string s;
  for (D->First(); !D->Eof(); D->Next()) s += (s.empty() ? "" : ",") + D->FieldByName("name")->AsString();
  return s;
}
}  // namespace

TEST(SQLite, FileDatabaseKeepsWhatWasPosted) {
  TTempFile f("keep.db");
  {
    // The braces close this connection before the file is read back, so the values below can come
    // only from disk.
    TCustomers c(f.Path, 2);
    c.Table->Open();
    c.Table->Append();
    c.Table->FieldByName("name")->SetAsString("Third");
    c.Table->FieldByName("balance")->SetAsFloat(12.5);
    c.Table->Post();
    c.Table->First();
    c.Table->Edit();
    c.Table->FieldByName("name")->SetAsString("First, renamed");
    c.Table->Post();
    // The cursor goes from the renamed first row to Customer 2, which is deleted. Rows 1 and 3
    // remain, giving "First, renamed,Third"; the first comma belongs to the name.
    c.Table->Next();
    c.Table->Delete();
  }
  TComponent root(nullptr);
  auto* db = new TSQLiteDatabase(&root);
  db->SetFileName(f.Path);
  auto* q = new TSQLiteQuery(&root);
  q->SetDatabase(db);
  q->SQL()->SetText("SELECT name, balance FROM customers ORDER BY id");
  // Nothing here opens db, so opening the query has to connect it.
  q->Open();
  EXPECT_EQ(names(q), "First, renamed,Third");
  q->Last();
  EXPECT_DOUBLE_EQ(q->FieldByName("balance")->AsFloat(), 12.5);
  EXPECT_FALSE(q->CanModify());
  EXPECT_THROW(q->Edit(), EDatabaseError);
}

// Connected read from a form file connects once the form is loaded, and never in the designer.
TEST(SQLite, ConnectedFromAFormFileWaitsForLoaded) {
  TTempFile f("loaded.db");
  TComponent root(nullptr);
  for (bool designing : {false, true}) {
    auto* db = new TSQLiteDatabase(&root);
    db->SetFileName(f.Path);
    db->SetComponentStateFlag(csDesigning, designing);
    db->SetComponentStateFlag(csLoading, true);
    // While the component is loading, the request is only remembered, since properties that follow
    // in a form file may still matter to the connection. Loaded then acts on it, unless designing.
    db->SetConnected(true);
    EXPECT_FALSE(db->Connected());
    db->Loaded();
    EXPECT_EQ(db->Connected(), !designing) << "designing " << designing;
  }
}

TEST(SQLite, QueryParametersAreBoundNeverSpliced) {
  TCustomers c;
  const std::string evil = "'; DROP TABLE customers; --";
  TSQLiteQuery ins(c.Root.get());
  ins.SetDatabase(c.Db);
  ins.SQL()->SetText("INSERT INTO customers (name, city) VALUES (:name, :name || ':city')");
  ASSERT_EQ(ins.Params().Count(), 1) << "a repeated name is one parameter; text in quotes is no marker";
  ins.ParamByName("name").SetAsString(evil);
  EXPECT_EQ(ins.ExecSQL(), 1);

  TSQLiteQuery q(c.Root.get());
  q.SetDatabase(c.Db);
  // The marker in the SQL comment does not count, but the comment ends at the newline, so :low
  // does. That leaves two parameters, n and low.
  q.SQL()->SetText("SELECT name, city FROM customers WHERE name = :n -- :ignored\n AND id > :low");
  ASSERT_EQ(q.Params().Count(), 2);
  q.ParamByName("n").SetAsString(evil);
  // A parameter without a value is an error and is not quietly sent as null, which would match no
  // rows and hide the mistake.
  EXPECT_THROW(q.Open(), EDatabaseError) << "no value for :low";
  EXPECT_FALSE(q.Active());
  q.ParamByName("low").SetAsInteger(0);
  q.Open();
  EXPECT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("name")->AsString(), evil);
  EXPECT_EQ(q.FieldByName("city")->AsString(), evil + ":city");

  // Through the table's writes too.
  c.Table->Open();
  c.Table->Edit();
  c.Table->FieldByName("city")->SetAsString(evil);
  c.Table->Post();
  c.Table->Refresh();
  EXPECT_EQ(c.Table->FieldByName("city")->AsString(), evil);
  // Three rows to begin with plus the one inserted above.
  EXPECT_EQ(c.Table->RecordCount(), 4) << "the table survives";

  // Parameters keep their values when the text changes but keeps the name.
  q.SQL()->SetText("SELECT count(*) AS n FROM customers WHERE name = :N OR city = :n");
  EXPECT_TRUE(q.ParamByName("n").Bound());
  q.Open();
  EXPECT_EQ(q.FieldByName("n")->AsInteger(), 2);
  EXPECT_EQ(q.FieldByName("n")->DataType(), ftLargeint);
}

TEST(SQLite, RefusedPostKeepsTheEditAndNothingCommittedIsLost) {
  TTempFile f("refused.db");
  TCustomers c(f.Path, 2);
  // The index makes the later rename to "Customer 1" collide with the first row, a refusal that
  // comes from the database and not from the dataset.
  c.Db->ExecSQL("CREATE UNIQUE INDEX one_name ON customers(name)");
  c.Table->Open();
  c.Table->Edit();
  c.Table->FieldByName("city")->SetAsString("Committed");
  c.Table->Post();
  c.Table->Next();
  c.Table->Edit();
  c.Table->FieldByName("name")->SetAsString("Customer 1");
  c.Table->FieldByName("city")->SetAsString("Typed");
  try {
    c.Table->Post();
    FAIL() << "the unique index refuses";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("UNIQUE constraint failed: customers.name"), std::string::npos) << e.what();
  }
  EXPECT_EQ(c.Table->State(), dsEdit);
  EXPECT_TRUE(c.Table->Modified());
  EXPECT_EQ(c.Table->FieldByName("name")->AsString(), "Customer 1");
  EXPECT_EQ(c.Table->FieldByName("city")->AsString(), "Typed");
  // Cancel must bring back both fields of the row, including city, which was not the cause of the
  // refusal.
  c.Table->Cancel();
  EXPECT_EQ(c.Table->FieldByName("name")->AsString(), "Customer 2");
  EXPECT_EQ(c.Table->FieldByName("city")->AsString(), "Oslo");
  c.Table->First();
  EXPECT_EQ(c.Table->FieldByName("city")->AsString(), "Committed");

  // Another connection sees the committed change and not the refused one.
  TCustomers other(f.Path, 0);
  other.Table->Open();
  EXPECT_EQ(other.Table->FieldByName("city")->AsString(), "Committed");
  other.Table->Next();
  EXPECT_EQ(other.Table->FieldByName("city")->AsString(), "Oslo");
}

TEST(SQLite, LockHeldByAnotherConnectionRefusesThePostAfterTheTimeout) {
  TTempFile f("locked.db");
  TCustomers c(f.Path, 2);
  // The wait is in milliseconds; a short one keeps the test quick while still passing through the
  // timeout.
  c.Db->SetBusyTimeout(50);
  TCustomers holder(f.Path, 0);
  c.Table->Open();
  // BEGIN IMMEDIATE takes the write lock at once, before anything is written. Reading stays
  // possible, so the edit can begin and only the Post is blocked.
  holder.Db->Exec("BEGIN IMMEDIATE");
  c.Table->Edit();
  c.Table->FieldByName("city")->SetAsString("Waiting");
  try {
    c.Table->Post();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("database is locked"), std::string::npos) << e.what();
  }
  EXPECT_EQ(c.Table->State(), dsEdit);
  EXPECT_EQ(c.Table->FieldByName("city")->AsString(), "Waiting");
  holder.Db->Exec("ROLLBACK");
  // The same edit is posted again without retyping, which works only because the refused Post left
  // state and values alone.
  c.Table->Post();
  EXPECT_EQ(c.Table->State(), dsBrowse);
  EXPECT_EQ(c.Table->FieldByName("city")->AsString(), "Waiting");
}

TEST(SQLite, ARowChangedByAnotherConnectionIsAConflict) {
  TTempFile f("conflict.db");
  TCustomers a(f.Path, 2);
  TCustomers b(f.Path, 0);
  a.Table->Open();
  b.Table->Open();
  b.Table->Edit();
  b.Table->FieldByName("city")->SetAsString("Theirs");
  b.Table->Post();
  a.Table->Edit();
  // The two sides change different columns, name here and city there, and it is still a conflict:
  // the row counts as changed whichever field was touched.
  a.Table->FieldByName("name")->SetAsString("Mine");
  try {
    a.Table->Post();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Couldn't perform the edit because another user changed the record");
  }
  EXPECT_EQ(a.Table->State(), dsEdit);
  // Cancel drops the typed name and Refresh fetches the other side's city, so the row afterwards
  // holds nothing of the refused edit.
  a.Table->Cancel();
  a.Table->Refresh();
  EXPECT_EQ(a.Table->FieldByName("city")->AsString(), "Theirs");
  EXPECT_EQ(a.Table->FieldByName("name")->AsString(), "Customer 1");
  // Deleting a row someone else changed is refused too.
  b.Table->Edit();
  b.Table->FieldByName("city")->SetAsString("Again");
  b.Table->Post();
  EXPECT_THROW(a.Table->Delete(), EDatabaseError);
  EXPECT_EQ(a.Table->RecordCount(), 2);
}

TEST(SQLite, BadFilesAndMissingTablesGiveOneClearError) {
  TTempFile f("garbage.db");
  {
    std::ofstream out(f.Path, std::ios::binary);
    // SQLite does not look at a file's contents when it opens it, so Open has to read from the
    // database for this error to appear here and not at the first query.
    out << std::string(4096, 'x');
  }
  TComponent root(nullptr);
  auto* db = new TSQLiteDatabase(&root);
  db->SetFileName(f.Path);
  try {
    db->Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open database '" + f.Path + "': file is not a database");
  }
  EXPECT_FALSE(db->Connected());

  TCustomers c;
  auto* t = new TSQLiteTable(c.Root.get());
  // The component's name becomes the prefix of the message expected below, which tells the user
  // which dataset failed.
  t->SetName("Orders");
  t->SetDatabase(c.Db);
  t->SetTableName("orders");
  try {
    t->Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Orders: Table 'orders' does not exist");
  }
  EXPECT_FALSE(t->Active());
  // A table name is an identifier, quoted whatever it holds.
  t->SetTableName("customers\"; DROP TABLE customers; --");
  EXPECT_THROW(t->Open(), EDatabaseError);
  auto* q = new TSQLiteQuery(c.Root.get());
  q->SetDatabase(c.Db);
  q->SQL()->SetText("SELECT * FROM nowhere");
  try {
    q->Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "SQL error: no such table: nowhere");
  }
  // The statement has to be refused before it takes effect: the table must still have its three
  // rows afterwards.
  q->SQL()->SetText("DELETE FROM customers");
  EXPECT_THROW(q->Open(), EDatabaseError) << "a query dataset gives rows";
  c.Table->Open();
  EXPECT_EQ(c.Table->RecordCount(), 3);
  auto* noDb = new TSQLiteTable(c.Root.get());
  noDb->SetTableName("customers");
  EXPECT_THROW(noDb->Open(), EDatabaseError);
}

TEST(SQLite, TransactionsAndTablesWithoutAKey) {
  TCustomers c;
  // With no primary key, the table finds its rows by SQLite's hidden rowid. The CHECK gives the
  // test a way to have a post refused.
  c.Db->ExecSQL("CREATE TABLE notes (body TEXT, n INT CHECK (n IS NULL OR n > 0))");
  c.Db->ExecSQL("INSERT INTO notes VALUES ('a', 1); INSERT INTO notes VALUES ('b', 2)");
  auto* t = new TSQLiteTable(c.Root.get());
  t->SetDatabase(c.Db);
  t->SetTableName("notes");
  t->Open();
  EXPECT_EQ(t->FieldCount(), 2) << "the rowid that finds rows is not a field";
  c.Db->StartTransaction();
  EXPECT_TRUE(c.Db->InTransaction());
  t->Next();
  t->Edit();
  t->FieldByName("body")->SetAsString("changed");
  t->Post();
  EXPECT_EQ(t->RecNo(), 2);
  t->Append();
  t->FieldByName("body")->SetAsString("c");
  t->Post();
  EXPECT_EQ(t->RecordCount(), 3);
  // A refused post undoes only itself: the application's transaction stays open with its writes.
  t->Append();
  t->FieldByName("body")->SetAsString("refused");
  // The value -1 breaks the CHECK, so this insert fails while the earlier edit and append are
  // still uncommitted.
  t->FieldByName("n")->SetAsInteger(-1);
  EXPECT_THROW(t->Post(), EDatabaseError);
  t->Cancel();
  EXPECT_TRUE(c.Db->InTransaction());
  c.Db->Rollback();
  t->Refresh();
  // The rollback undoes the edit of "b" and the appended "c" together, leaving the two rows
  // inserted before the transaction began.
  EXPECT_EQ(t->RecordCount(), 2);
  t->Last();
  EXPECT_EQ(t->FieldByName("body")->AsString(), "b");
  EXPECT_THROW(c.Db->Commit(), EDatabaseError);
}

TEST(SQLite, ClosingTheDatabaseClosesItsDataSets) {
  TCustomers c;
  c.Table->Open();
  c.Db->Close();
  EXPECT_FALSE(c.Table->Active());
  // A memory database lives as long as its connection.
  EXPECT_THROW(c.Table->Open(), EDatabaseError);
  // The failed table open did reconnect the database, but to a new and empty memory database, so
  // the only thing missing was the table.
  EXPECT_TRUE(c.Db->Connected());
  c.Db->ExecSQL("CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT)");
  c.Table->Open();
  EXPECT_EQ(c.Table->RecordCount(), 0);
  // The table outlives its database here, so it has to close and drop its pointer or it would be
  // left dangling.
  delete c.Db;
  EXPECT_EQ(c.Table->Database(), nullptr);
  EXPECT_FALSE(c.Table->Active());
}

TEST(SQLite, ADamagedFileFailsTheOpenAndLeavesTheDataSetClosed) {
  // The schema reads, the rows do not: the first row already fails.
  TTempFile f("damaged.db");
  {
    // The test works on a copy, so the stored sample is opened only for reading.
    std::ifstream in(std::string(KV_TEST_DATA) + "/db/damaged_rows.db", std::ios::binary);
    std::ofstream out(f.Path, std::ios::binary);
    out << in.rdbuf();
  }
  TComponent root(nullptr);
  auto* db = new TSQLiteDatabase(&root);
  db->SetFileName(f.Path);
  db->SetJournalMode("");
  auto* t = new TSQLiteTable(&root);
  t->SetDatabase(db);
  t->SetTableName("customers");
  try {
    t->Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("malformed"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(t->Active());
  // The schema is readable, so fields can be built before the first row fails; a failed open must
  // take them away again.
  EXPECT_EQ(t->FieldCount(), 0);
  EXPECT_THROW(t->Open(), EDatabaseError) << "and again, the same way";
}
