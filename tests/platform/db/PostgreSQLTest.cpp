/*
 * Checks the PostgreSQL database, table and query classes against a real server. One TServer is
 * started for the whole run and reached through gServer; the PG fixture then recreates the
 * customers table for each of its tests, with Ann as row 1 and Bob as row 2, and opens Table on
 * it. Other users are played by further connections from Connect() or by the psql program, whose
 * work lies outside the transactions of Db. Since the server and its database outlive a single
 * test, tables are dropped before they are created. The marker test at PGMarkers parses text only
 * and needs no server.
 */
#include <glob.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/classes/TypInfo.h"
#include "platform/db/PostgreSQL.h"
#include "platform/system/DateUtils.h"
#include "platform/system/FormatSettings.h"
#include "tests/platform/db/DbTestSupport.h"
#include "tests/platform/db/PgTestServer.h"

using namespace vcl;

namespace {

using dbtest::TServer;

// Null before the environment's SetUp() and after its TearDown(). A server that failed to start is
// still non-null, with Running false and the reason in Error.
TServer* gServer = nullptr;

// GoogleTest calls SetUp() once before the first test and TearDown() once after the last, so the
// cost of initdb and of starting the server is paid once per run.
class TServerEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { gServer = new TServer(); }
  void TearDown() override {
    delete gServer;
    gServer = nullptr;
  }
};
// Registers during static initialization, before the tests are run. GoogleTest takes ownership of
// the environment, so nothing here deletes it.
const auto* kEnv = ::testing::AddGlobalTestEnvironment(new TServerEnvironment);

struct PG : ::testing::Test {
  // Owns the connections and tables made below; GoogleTest builds a new fixture for each test, so
  // they go away with it.
  std::unique_ptr<TComponent> Root = std::make_unique<TComponent>(nullptr);
  TPGDatabase* Db = nullptr;
  TPGTable* Table = nullptr;

  void SetUp() override {
    (void)kEnv;
    // A fatal failure in SetUp() makes GoogleTest skip the test body, so the bodies use Db and
    // Table without checking them.
    ASSERT_TRUE(gServer && gServer->Running) << "the PostgreSQL test server did not start: " << (gServer ? gServer->Error : "");
    Db = Connect();
    Db->ExecSQL("DROP TABLE IF EXISTS customers");
    // The serial column numbers Ann 1 and Bob 2, and UNIQUE on name creates the constraint
    // customers_name_key that a later test looks for in an error message.
    Db->ExecSQL(
        "CREATE TABLE customers (id serial PRIMARY KEY, name varchar(20) NOT NULL UNIQUE, city varchar(30),"
        " balance numeric(12,2), vip boolean, born date, seen timestamp, notes text, photo bytea)");
    Db->ExecSQL("INSERT INTO customers (name, city, balance) VALUES ('Ann', 'Lyon', 10.5), ('Bob', 'Oslo', 20)");
    Table = OpenTable(Db);
  }

  // Every call opens a separate session on the server, so a test can act as a second user. Root
  // frees the object.
  TPGDatabase* Connect() {
    auto* db = new TPGDatabase(Root.get());
    gServer->Configure(db);
    db->Open();
    return db;
  }
  TPGTable* OpenTable(TPGDatabase* D) {
    auto* t = new TPGTable(Root.get());
    t->SetDatabase(D);
    t->SetTableName("customers");
    t->Open();
    return t;
  }
};

}  // namespace

TEST_F(PG, ConnectsByPartsOrByConnectionString) {
  TPGDatabase byString(nullptr);
  byString.SetConnectionString("host=" + gServer->Dir + " port=5499 user=kv dbname=postgres");
  byString.Open();
  EXPECT_TRUE(byString.Connected());
  TPGDatabase wrong(nullptr);
  wrong.SetConnectionString("host=" + gServer->Dir + " port=5499 user=kv dbname=postgres");
  // A part set on its own wins over the same part in the connection string: the error has to name
  // no_such_db and not postgres.
  wrong.SetDatabaseName("no_such_db");
  wrong.SetPassword("s3cret-word");
  try {
    wrong.Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    std::string m = e.what();
    EXPECT_NE(m.find("no_such_db"), std::string::npos) << m;
    EXPECT_EQ(m.find("s3cret-word"), std::string::npos) << "no password in messages";
  }
  EXPECT_FALSE(wrong.Connected());
  // A null result means the property is not published, so code that walks published properties
  // does not meet it.
  EXPECT_EQ(GetPropInfo(&wrong, "Password"), nullptr) << "a password is never written to a form file";
}

TEST_F(PG, TableReadsTypesAndWritesBack) {
  // Dates are typed and shown as text further down, so the global settings are fixed to month/day
  // order: "12/31/1999" would not parse as day/month.
  FormatSettings = TFormatSettings::US();
  EXPECT_EQ(Table->FieldByName("id")->DataType(), ftInteger);
  EXPECT_EQ(Table->FieldByName("name")->DataType(), ftString);
  EXPECT_EQ(Table->FieldByName("name")->Size(), 20);
  EXPECT_TRUE(Table->FieldByName("name")->Required());
  EXPECT_FALSE(Table->FieldByName("id")->Required()) << "a serial has a default";
  EXPECT_EQ(Table->FieldByName("notes")->DataType(), ftMemo);
  EXPECT_EQ(Table->FieldByName("photo")->DataType(), ftBlob);
  // Nine is the number of columns in the CREATE TABLE of SetUp(), so anything the table reads
  // besides them to find its row again stays hidden.
  EXPECT_EQ(Table->FieldCount(), 9) << "the row's address and version are not fields";
  EXPECT_EQ(Table->RecordCount(), 2);
  EXPECT_DOUBLE_EQ(Table->FieldByName("balance")->AsFloat(), 10.5);

  Table->Edit();
  // The byte FC alone is not valid UTF-8, so the text has to be converted on its way to the UTF8
  // database and back to the same single byte.
  Table->FieldByName("city")->SetAsString("Z\xFCrich");
  Table->FieldByName("vip")->SetAsBoolean(true);
  Table->FieldByName("born")->SetAsString("12/31/1999");
  // The length is given because the data starts with a zero byte, at which a plain C string would
  // end. The query below gets 3 from length(photo).
  Table->FieldByName("photo")->SetAsString(std::string("\0\xFF\x01", 3));
  Table->Post();
  Table->Append();
  Table->FieldByName("name")->SetAsString("Cy");
  Table->FieldByName("seen")->SetAsDateTime(EncodeDate(2024, 2, 29) + EncodeTime(8, 5, 0, 0));
  Table->Post();
  EXPECT_EQ(Table->FieldByName("id")->AsInteger(), 3) << "the new row comes back with its number";
  EXPECT_EQ(Table->RecNo(), 3);

  // Another session sees committed rows only, so finding the values there proves that Post()
  // committed and did not merely fill local buffers.
  TPGDatabase* other = Connect();
  TPGQuery q(Root.get());
  q.SetDatabase(other);
  // The double colon in born::text is a cast, not a parameter; :id is the one marker here.
  q.SQL()->SetText("SELECT city, vip, born::text AS b, length(photo) AS n, seen FROM customers WHERE id = :id");
  q.ParamByName("id").SetAsInteger(1);
  q.Open();
  EXPECT_EQ(q.FieldByName("city")->AsString(), "Z\xFCrich");
  EXPECT_TRUE(q.FieldByName("vip")->AsBoolean());
  EXPECT_EQ(q.FieldByName("b")->AsString(), "1999-12-31");
  EXPECT_EQ(q.FieldByName("n")->AsInteger(), 3);
  q.Close();
  // The same statement is run again with another value; the query is closed first and picks up the
  // new value on Open().
  q.ParamByName("id").SetAsInteger(3);
  q.Open();
  EXPECT_EQ(q.FieldByName("seen")->DisplayText(), "2/29/24 8:05:00 AM");

  Table->Delete();
  EXPECT_EQ(Table->RecordCount(), 2);
}

TEST_F(PG, ParametersAreBoundNeverSpliced) {
  const std::string evil = "'; DROP TABLE customers; --";
  TPGQuery ins(Root.get());
  ins.SetDatabase(Db);
  // One value fills both uses of :c, while the ':x' in quotes stays text. Row y therefore holds
  // the value followed by ":x".
  ins.SQL()->SetText("INSERT INTO customers (name, city) VALUES ('x', :c), ('y', :c::text || ':x')");
  ins.ParamByName("c").SetAsString(evil);
  EXPECT_EQ(ins.ExecSQL(), 2);
  TPGQuery q(Root.get());
  q.SetDatabase(Db);
  q.SQL()->SetText("SELECT count(*) AS n FROM customers WHERE city = :c");
  q.ParamByName("c").SetAsString(evil);
  q.Open();
  // Only row x equals the value exactly, since row y has ":x" appended.
  EXPECT_EQ(q.FieldByName("n")->AsInteger(), 1);
  Table->Refresh();
  // Two initial rows plus two inserted make four; it also shows that the DROP inside the value was
  // stored as text and not run.
  EXPECT_EQ(Table->RecordCount(), 4);
}

TEST_F(PG, ARowChangedByAnotherConnectionIsAConflictNotOverwritten) {
  // Reads Ann's row on a second connection while Table already holds it, so both start from the
  // same version.
  TPGTable* theirs = OpenTable(Connect());
  theirs->Edit();
  theirs->FieldByName("city")->SetAsString("Theirs");
  theirs->Post();
  Table->Edit();
  Table->FieldByName("city")->SetAsString("Mine");
  try {
    Table->Post();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Couldn't perform the edit because another user changed the record");
  }
  // After the conflict the edit stays open with the user's value, so nothing typed is lost until
  // Cancel().
  EXPECT_EQ(Table->State(), dsEdit);
  EXPECT_EQ(Table->FieldByName("city")->AsString(), "Mine");
  Table->Cancel();
  Table->Refresh();
  EXPECT_EQ(Table->FieldByName("city")->AsString(), "Theirs");
  // Having read it again, the edit goes through.
  Table->Edit();
  Table->FieldByName("city")->SetAsString("Mine");
  Table->Post();
  theirs->Refresh();
  EXPECT_EQ(theirs->FieldByName("city")->AsString(), "Mine");
  theirs->Edit();
  theirs->FieldByName("city")->SetAsString("Again");
  theirs->Post();
  // Table last read the row before "Again" was posted, so the delete is checked against the stale
  // version just as an edit is.
  EXPECT_THROW(Table->Delete(), EDatabaseError);
}

TEST_F(PG, RefusedPostsKeepTheEdit) {
  // Moves to Bob, so that renaming him to "Ann" breaks the unique constraint.
  Table->Next();
  Table->Edit();
  Table->FieldByName("name")->SetAsString("Ann");  // unique
  try {
    Table->Post();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("customers_name_key"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Table->State(), dsEdit);
  EXPECT_EQ(Table->FieldByName("name")->AsString(), "Ann");
  // A failed statement blocks a PostgreSQL transaction until it is rolled back; left open, it
  // would make the later posts fail.
  EXPECT_FALSE(Db->InTransaction()) << "the failed write was rolled back";
  Table->Cancel();
  EXPECT_EQ(Table->FieldByName("name")->AsString(), "Bob");

  // The connection is lost: the post says why and keeps the values; what was committed stays.
  Table->Edit();
  Table->FieldByName("city")->SetAsString("Committed");
  Table->Post();
  Table->Edit();
  Table->FieldByName("city")->SetAsString("Lost");
  TPGDatabase* admin = Connect();
  TPGQuery kill(Root.get());
  kill.SetDatabase(admin);
  // Ends every other client session on this database, Db's included. Its own is spared through
  // pg_backend_pid(), which is why it needs a separate connection; the sessions end as a side
  // effect of opening the SELECT.
  kill.SQL()->SetText("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid <> pg_backend_pid() AND datname = 'postgres' AND backend_type = 'client backend'");
  kill.Open();
  try {
    Table->Post();
    FAIL();
  } catch (const EDatabaseError& e) {
    std::string m = e.what();
    // Either the server's notice of termination or the broken connection may be reported, so both
    // wordings are accepted.
    EXPECT_TRUE(m.find("terminat") != std::string::npos || m.find("connection") != std::string::npos) << m;
  }
  EXPECT_EQ(Table->State(), dsEdit);
  EXPECT_EQ(Table->FieldByName("city")->AsString(), "Lost");
  Table->Cancel();
  // The session is gone by now, yet Cancel() still brings back the last posted value.
  EXPECT_EQ(Table->FieldByName("city")->AsString(), "Committed");
  TPGTable* check = OpenTable(Connect());
  check->Next();
  EXPECT_EQ(check->FieldByName("city")->AsString(), "Committed");
}

TEST_F(PG, MissingTableAndBadSqlGiveOneClearError) {
  auto* t = new TPGTable(Root.get());
  t->SetDatabase(Db);
  t->SetTableName("orders");
  try {
    t->Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    // The message is compared whole, so the server's own wording for a missing relation must not
    // show through or be appended.
    EXPECT_STREQ(e.what(), "Table 'orders' does not exist");
  }
  // The name has to be quoted as one identifier, embedded quote included. It then names a table
  // that does not exist, and the count at the end shows customers untouched.
  t->SetTableName("customers\"; DROP TABLE customers; --");
  EXPECT_THROW(t->Open(), EDatabaseError);
  TPGQuery q(Root.get());
  q.SetDatabase(Db);
  q.SQL()->SetText("SELECT * FROM nowhere");
  try {
    q.Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("relation \"nowhere\" does not exist"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(q.Active());
  // Works only if the failed opens left no aborted transaction on the connection.
  Table->Refresh();
  EXPECT_EQ(Table->RecordCount(), 2);
}

TEST_F(PG, TransactionsSpanSeveralPosts) {
  // A Post() inside an explicit transaction joins it instead of committing. Rollback() undoes the
  // row on the server, and Refresh() is what brings the old value back into the table.
  Db->StartTransaction();
  Table->Edit();
  Table->FieldByName("city")->SetAsString("Pending");
  Table->Post();
  EXPECT_TRUE(Db->InTransaction());
  Db->Rollback();
  Table->Refresh();
  EXPECT_EQ(Table->FieldByName("city")->AsString(), "Lyon");
}

namespace {

// psql, the server's own client, as the other program on the same database.
std::string psql(const std::string& Sql) {
  std::string file = gServer->Dir + "/psql-in.sql";
  {
    // The SQL goes through a file, so it needs no shell quoting. The inner block closes the
    // stream, which flushes it before psql reads the file.
    std::ofstream f(file);
    f << Sql;
  }
  // -X skips the user's startup file, and -A with -t prints bare rows with fields split by "|", as
  // in "Bob|Oslo". ON_ERROR_STOP turns a failing statement into a non-zero exit code, and errors
  // are merged into the output for the failure message.
  std::string cmd = "psql -X -q -A -t -v ON_ERROR_STOP=1 -h '" + gServer->Dir + "' -p 5499 -U kv -d postgres -f '" + file + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  size_t n;
  while (p && (n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // If popen() fails, -1 does not count as a normal exit, so the check below fails as it should.
  int st = p ? pclose(p) : -1;
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "psql failed:\n" << out;
  return out;
}

long residentKiB() {
  std::ifstream f("/proc/self/status");
  std::string line;
  // Skips the six characters of the label; atol() then passes the blanks and stops at the unit, so
  // "VmRSS:   5120 kB" gives 5120.
  while (std::getline(f, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  // Without such a file both readings are 0, and a growth computed from them is 0 too.
  return 0;
}

}  // namespace

// Rows inserted by one statement share a version, and a rewrite of the table moves every row:
// the row written must be the one read, whatever its address is now.
TEST_F(PG, WritesLandOnTheRowReadAfterTheTableIsRewritten) {
  struct Case {
    const char* Shape;
    const char* Create;
    // Whether a key can identify the row once its address has changed. A unique column that allows
    // NULL does not qualify, since PostgreSQL accepts several NULLs in it.
    bool Keyed;
  } cases[] = {
      {"primary key", "CREATE TABLE people (id int PRIMARY KEY, name text, city text)", true},
      {"unique key", "CREATE TABLE people (id int, name text NOT NULL UNIQUE, city text)", true},
      {"nullable unique only", "CREATE TABLE people (id int UNIQUE, name text, city text)", false},
      {"no key", "CREATE TABLE people (id int, name text, city text)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Shape);
    psql(std::string("DROP TABLE IF EXISTS people; ") + c.Create +
         "; INSERT INTO people VALUES (1, 'Ann', 'Lyon'), (2, 'Bob', 'Oslo'), (3, 'Cy', 'Rome');\n");
    auto* t = new TPGTable(Root.get());
    t->SetDatabase(Db);
    t->SetTableName("people");
    t->Open();
    // The dataset now holds Bob's row as it was read, with its old address; the rewrite that
    // follows happens behind its back.
    ASSERT_TRUE(t->Locate("name", TDbValue("Bob")));
    // Someone else removes Ann and rewrites the table: Bob's old address is now Cy's.
    psql("DELETE FROM people WHERE name = 'Ann'; VACUUM FULL people;\n");
    t->Edit();
    t->FieldByName("city")->SetAsString("Bergen");
    if (c.Keyed) {
      t->Post();
      // Comparing the whole table shows both that Bob was written and that Cy, now at Bob's old
      // address, was not.
      EXPECT_EQ(psql("SELECT name, city FROM people ORDER BY id;\n"), "Bob|Bergen\nCy|Rome\n");
      // Moving away and back makes the delete start from a row arrived at anew, not from the one
      // just posted.
      ASSERT_TRUE(t->Locate("name", TDbValue("Cy")));
      ASSERT_TRUE(t->Locate("name", TDbValue("Bob")));
      t->Delete();
      EXPECT_EQ(psql("SELECT name, city FROM people ORDER BY id;\n"), "Cy|Rome\n");
    } else {
      // Without a key the address is all there is: refused, and no other row touched.
      EXPECT_THROW(t->Post(), EDatabaseError);
      t->Cancel();
      EXPECT_THROW(t->Delete(), EDatabaseError);
      EXPECT_EQ(psql("SELECT name, city FROM people ORDER BY id;\n"), "Bob|Oslo\nCy|Rome\n");
      // Read again, the row is found at its new address.
      t->Refresh();
      ASSERT_TRUE(t->Locate("name", TDbValue("Bob")));
      t->Edit();
      t->FieldByName("city")->SetAsString("Bergen");
      t->Post();
      t->Delete();
      EXPECT_EQ(psql("SELECT name, city FROM people ORDER BY id;\n"), "Cy|Rome\n");
    }
    // A change by someone else since the read is still a conflict, key or not.
    psql("INSERT INTO people VALUES (4, 'Di', 'Nice');\n");
    t->Refresh();
    ASSERT_TRUE(t->Locate("name", TDbValue("Di")));
    // The change falls between the read and the edit, so in the keyed tables the key still matches
    // and the version alone gives the conflict away.
    psql("UPDATE people SET city = 'Theirs' WHERE name = 'Di';\n");
    t->Edit();
    t->FieldByName("city")->SetAsString("Mine");
    EXPECT_THROW(t->Post(), EDatabaseError);
    t->Cancel();
    EXPECT_EQ(psql("SELECT city FROM people WHERE name = 'Di';\n"), "Theirs\n");
    // Closes the dataset before the next shape drops and recreates the table.
    delete t;
  }
}

TEST(PGMarkers, LiteralsIdentifiersAndCommentsHoldNoMarkers) {
  struct Case {
    const char* Sql;
    const char* Names;  // the markers found, in order
  } cases[] = {
      {"SELECT $$don't :x$$, :a", "a"},
      {"SELECT $tag$ :x $$ :y $tag$, :a", "a"},
      {"SELECT E'it\\'s :x', :a", "a"},
      {"SELECT e'\\\\', :a", "a"},
      {"SELECT 'it''s :x', \"col:y\", :a", "a"},
      {"SELECT :a::int, x::text", "a"},
      {"SELECT /* :x /* :y */ :z */ :a -- :w\n, :b", "a,b"},
      {"SELECT ARRAY[:a, :b]", "a,b"},
      {"SELECT $1, :a, a$b", "a"},
      {"SELECT arr[1:2], :a", "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Sql);
    std::string names;
    for (const TSqlParamRef& r : FindSqlParams(c.Sql, sdPostgreSQL)) names += (names.empty() ? "" : ",") + r.Name;
    EXPECT_EQ(names, c.Names);
  }
  // The standard form keeps its own quoting: brackets and back quotes name things, a backslash is
  // just a character.
  std::string names;
  // Here [a:x] is a quoted name and is skipped, whereas the PostgreSQL form finds markers in
  // ARRAY[:a, :b]. The literal 'c\' ends at the quote after the backslash, which leaves :p outside
  // it.
  for (const TSqlParamRef& r : FindSqlParams("SELECT [a:x], `b:y`, 'c\\', :p", sdStandard)) names += r.Name;
  EXPECT_EQ(names, "p");
}

TEST_F(PG, MarkersInsideLiteralsReachTheServerAsText) {
  TPGQuery q(nullptr);
  q.SetDatabase(Db);
  q.SQL()->SetText("SELECT $$don't :x$$ AS a, E'it\\'s :y' AS b, :p::text AS c /* :z */");
  // The texts :x, :y and :z must not become parameters, or they would have to be given values;
  // only p counts.
  ASSERT_EQ(q.Params().Count(), 1);
  q.ParamByName("p").SetAsString("bound");
  q.Open();
  EXPECT_EQ(q.FieldByName("a")->AsString(), "don't :x");
  EXPECT_EQ(q.FieldByName("b")->AsString(), "it's :y");
  EXPECT_EQ(q.FieldByName("c")->AsString(), "bound");
}

// Results come through a cursor a window at a time: walking is flat in memory, and counting,
// moving back and finding rows still work over the whole result.
TEST_F(PG, BigResultsStreamAndStillCountMoveBackAndLocate) {
  psql("DROP TABLE IF EXISTS wide; CREATE TABLE wide (id int PRIMARY KEY, pad text);"
       "INSERT INTO wide SELECT g, repeat(chr(65 + g % 26), 1000) FROM generate_series(1, 100000) g;\n");
  TPGQuery q(nullptr);
  q.SetDatabase(Db);
  q.SQL()->SetText("SELECT id, pad FROM wide ORDER BY id");
  // Taken before Open(), so whatever opening the result buffers counts as growth too.
  long before = residentKiB();
  q.Open();
  long sum = 0;
  int rows = 0;
  for (; !q.Eof(); q.Next()) {
    sum += q.FieldByName("id")->AsInteger();
    ++rows;
  }
  long grown = residentKiB() - before;
  EXPECT_EQ(rows, 100000);
  // The sum of 1 to 100000 is 5,000,050,000, which does not fit in 32 bits. Together with the row
  // count it catches rows skipped or delivered twice.
  EXPECT_EQ(sum, 100000L * 100001L / 2);
  bool sanitized = false;  // AddressSanitizer holds freed memory back
#if defined(__SANITIZE_ADDRESS__)
  sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  sanitized = true;
#endif
#endif
  if (!sanitized) {
    // 100000 rows of 1000 characters are about 100 MB, so staying below 16 MB is possible only if
    // rows already passed are let go.
    EXPECT_LT(grown, 16 * 1024) << "KiB grown walking 100 MB of rows";
  }
  EXPECT_EQ(q.RecordCount(), 100000);
  // Back over a window's edge one row at a time, then long jumps both ways.
  q.Last();
  EXPECT_EQ(q.FieldByName("id")->AsInteger(), 100000);
  for (int i = 0; i < 1500; ++i) q.Prior();
  // Ids equal row numbers here: 100000 - 1500 = 98500, and the jump below leads to 48500.
  EXPECT_EQ(q.FieldByName("id")->AsInteger(), 98500);
  // 98500 % 26 is 12, so the row is filled with "M"; the wide column must belong to the same row
  // as the id.
  EXPECT_EQ(q.FieldByName("pad")->AsString(), std::string(1000, static_cast<char>('A' + 98500 % 26)));
  q.MoveBy(-50000);
  EXPECT_EQ(q.FieldByName("id")->AsInteger(), 48500);
  q.First();
  EXPECT_EQ(q.FieldByName("id")->AsInteger(), 1);
  ASSERT_TRUE(q.Locate("id", TDbValue(99999)));
  EXPECT_EQ(q.RecNo(), 99999);
  EXPECT_FALSE(q.Locate("id", TDbValue(0)));
  psql("DROP TABLE wide;\n");
}

TEST_F(PG, StatementsNoCursorHoldsAndCursorsOfARolledBackTransaction) {
  // A statement that writes gives its rows whole.
  TPGQuery ins(nullptr);
  ins.SetDatabase(Db);
  ins.SQL()->SetText("INSERT INTO customers (name, city) VALUES ('Cy', 'Rome') RETURNING name");
  ins.Open();
  EXPECT_EQ(ins.FieldByName("name")->AsString(), "Cy");
  // Counting must not run the statement again: a second 'Cy' would break the unique constraint on
  // name.
  EXPECT_EQ(ins.RecordCount(), 1);
  // A query opened inside a transaction keeps working after that transaction is rolled back,
  // and the refused cursor of a writing statement did not end the transaction.
  Db->StartTransaction();
  TPGQuery w(nullptr);
  w.SetDatabase(Db);
  w.SQL()->SetText("UPDATE customers SET city = 'X' WHERE name = 'Ann' RETURNING city");
  w.Open();
  EXPECT_TRUE(Db->InTransaction());
  TPGQuery q(nullptr);
  q.SetDatabase(Db);
  q.SQL()->SetText("SELECT name, city FROM customers ORDER BY name");
  q.Open();
  // The server closes cursors opened in a transaction when it is rolled back, so Last() has to
  // reach the remaining rows another way.
  Db->Rollback();
  q.Last();
  // Cy was inserted before StartTransaction() and so survives the rollback.
  EXPECT_EQ(q.FieldByName("name")->AsString(), "Cy");
  // The rows were read while the update to 'X' was pending, so they are fetched again before the
  // city is compared.
  q.Refresh();
  q.First();
  EXPECT_EQ(q.FieldByName("city")->AsString(), "Lyon") << "the rolled-back change is gone";
}
