// The SQLite driver against other programs on the same file: the sqlite3 shell and Python's
// sqlite3 module write rows the way they do and read back what the datasets wrote.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "tests/platform/db/DbTestSupport.h"

using namespace vcl;
using namespace dbtest;

namespace {

// Cleans up both when made and when destroyed, so leftovers of a run that crashed cannot reach the
// next one. Declare it before any TOpened: locals die in reverse order, so the database components
// are gone before their file is deleted.
struct TFile {
  std::string Path;
  explicit TFile(const std::string& Leaf) : Path(TempPath(Leaf)) { clean(); }
  ~TFile() { clean(); }
  void clean() const {
    // A stale journal or WAL beside a new database of the same name could be taken for its own.
    // Removing a file that is not there only returns an error, which is ignored.
    for (const char* s : {"", "-journal", "-wal", "-shm", ".in", ".csv"}) std::remove((Path + s).c_str());
  }
};

// Runs Program with Script on its standard input; answers what it printed, or fails the test.
std::string run(const std::string& Command, const std::string& Script, const std::string& InputFile) {
  {
    // The inner block closes the stream, so the whole script is on disk before the child process
    // opens it.
    std::ofstream in(InputFile, std::ios::binary);
    in << Script;
  }
  // Standard error joins the output, so a failure message shows what the program complained about.
  std::string cmd = Command + " < '" + InputFile + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) {
    ADD_FAILURE() << "cannot run " << Command;
    return {};
  }
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // pclose answers a wait status, not an exit code, hence the two macros; a program killed by a
  // signal fails the first. EXPECT is used because ASSERT cannot leave a function that returns a
  // value.
  int st = pclose(p);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << Command << " failed:\n" << out;
  return out;
}

std::string shell(const TFile& F, const std::string& Script) { return run("sqlite3 '" + F.Path + "'", Script, F.Path + ".in"); }
// The dash makes Python read its program from standard input and leaves the path as sys.argv[1]. A
// script that inserts must call db.commit() itself, or its rows are lost when the process ends.
std::string python(const TFile& F, const std::string& Script) {
  return run("python3 - '" + F.Path + "'", "import sys, sqlite3\ndb = sqlite3.connect(sys.argv[1])\n" + Script, F.Path + ".in");
}

// Root owns the database and the table, so they go when it goes. It must stay the first member,
// because the initialisers of the other two use it.
struct TOpened {
  std::unique_ptr<TComponent> Root = std::make_unique<TComponent>(nullptr);
  TSQLiteDatabase* Db = new TSQLiteDatabase(Root.get());
  TSQLiteTable* Table = new TSQLiteTable(Root.get());
  TOpened(const TFile& F, const char* Name) {
    Db->SetFileName(F.Path);
    Table->SetDatabase(Db);
    Table->SetTableName(Name);
    Table->Open();
  }
};

}  // namespace

TEST(SQLiteOutside, GeneratedColumnsAreReadAndNeverWritten) {
  TFile f("generated.db");
  // The generated note stands between ordinary columns, so a reader that skipped it but matched
  // values by position would put every later value under the wrong name.
  shell(f,
        "CREATE TABLE lines (id INTEGER PRIMARY KEY, price REAL, note TEXT GENERATED ALWAYS AS ('#' || id) VIRTUAL,"
        " qty INTEGER, total REAL GENERATED ALWAYS AS (price * qty) STORED, item TEXT);\n"
        "INSERT INTO lines (price, qty, item) VALUES (2.5, 4, 'pen'), (10, 1, 'ink');\n");
  {
    TOpened o(f, "lines");
    TSQLiteTable* t = o.Table;
    ASSERT_EQ(t->FieldCount(), 6);
    EXPECT_EQ(t->Fields().Fields(2)->FieldName(), "note");
    EXPECT_EQ(t->FieldByName("note")->AsString(), "#1");
    EXPECT_EQ(t->FieldByName("item")->AsString(), "pen") << "values sit under their own names";
    EXPECT_DOUBLE_EQ(t->FieldByName("total")->AsFloat(), 10.0);
    EXPECT_TRUE(t->FieldByName("total")->ReadOnly());
    EXPECT_FALSE(t->FieldByName("qty")->ReadOnly());
    // SQLite refuses an UPDATE that sets a generated column, so Post must leave out note and
    // total. The engine then stores 2.5 * 6 = 15 as the total.
    t->Edit();
    t->FieldByName("qty")->SetAsInteger(6);
    t->Post();
    EXPECT_DOUBLE_EQ(t->FieldByName("total")->AsFloat(), 15.0) << "the row as the engine stored it";
    // The id is left to SQLite, which gives 3, one above the highest. Reading "#3" after Post
    // shows that the new row was fetched again.
    t->Append();
    t->FieldByName("price")->SetAsFloat(1);
    t->FieldByName("qty")->SetAsInteger(3);
    t->FieldByName("item")->SetAsString("pad");
    t->Post();
    EXPECT_EQ(t->FieldByName("note")->AsString(), "#3");
    // First and Next reach the ink row with id 2, so rows 1 and 3 remain for the shell to list.
    t->First();
    t->Next();
    t->Delete();
  }
  EXPECT_EQ(shell(f, ".mode list\nSELECT id, note, qty, total, item FROM lines ORDER BY id;\n"),
            "1|#1|6|15.0|pen\n3|#3|3|3.0|pad\n");
}

TEST(SQLiteOutside, TextIsUtf8ForOtherProgramsAndOldBytesStayReadable) {
  TFile f("text.db");
  shell(f,
        "CREATE TABLE people (code TEXT PRIMARY KEY, name TEXT, city TEXT);\n"
        // As files written before text became UTF-8 hold it: Windows-1252 bytes.
        "INSERT INTO people VALUES (CAST(X'4DFC6C' AS TEXT), CAST(X'4DFC6C6C6572' AS TEXT), 'Old');\n");
  // The doubled backslashes hand the escapes to Python, which keeps the script file plain ASCII.
  python(f, "db.execute(\"INSERT INTO people VALUES ('ors', '\\u00d8rsted \\u20ac', 'Py')\")\ndb.commit()\n");
  {
    TOpened o(f, "people");
    TSQLiteTable* t = o.Table;
    ASSERT_TRUE(t->Locate("city", TDbValue("Py")));
    EXPECT_EQ(t->FieldByName("name")->AsString(), "\xD8rsted \x80") << "UTF-8 from Python reads as Windows-1252";
    ASSERT_TRUE(t->Locate("city", TDbValue("Old")));
    EXPECT_EQ(t->FieldByName("name")->AsString(), "M\xFCller") << "old bytes read as they are";
    EXPECT_EQ(t->FieldByName("code")->AsString(), "M\xFCl");
    // The unchanged check must hold for text stored in the old encoding, key included.
    t->Edit();
    // The update has to find its row by the key's stored bytes. A key converted to UTF-8 would
    // hold C3 BC where the file has FC, and would match no row.
    t->FieldByName("city")->SetAsString("Z\xFCrich");
    t->Post();
    t->Append();
    t->FieldByName("code")->SetAsString("zoe");
    // Bytes 80 and 99 are where Windows-1252 differs from Latin-1: they must become U+20AC and
    // U+2122. The city is never set, so Python sees None.
    t->FieldByName("name")->SetAsString("Zo\xEB M\xFCller \x80\x99");
    t->Post();
  }
  // Every byte the application wrote has its code point, and Python reads it as text.
  EXPECT_EQ(python(f, "for r in db.execute(\"SELECT code, name, city FROM people WHERE city IS NOT 'Z\\u00fcrich' ORDER BY code\"):\n"
                      "    print(ascii(r))\n"
                      "print(ascii(db.execute(\"SELECT city FROM people WHERE city = 'Z\\u00fcrich'\").fetchone()))\n"),
            "('ors', '\\xd8rsted \\u20ac', 'Py')\n"
            "('zoe', 'Zo\\xeb M\\xfcller \\u20ac\\u2122', None)\n"
            "('Z\\xfcrich',)\n");
  // What the edit did not touch keeps its bytes.
  EXPECT_EQ(shell(f, "SELECT hex(code), hex(name) FROM people WHERE city <> 'Py' AND code <> 'zoe';\n"), "4DFC6C|4DFC6C6C6572\n");
  // And the application reads back exactly what it wrote.
  TOpened o(f, "people");
  // A newly opened dataset has to read the file, not a record buffer left from the writing.
  ASSERT_TRUE(o.Table->Locate("code", TDbValue("zoe")));
  EXPECT_EQ(o.Table->FieldByName("name")->AsString(), "Zo\xEB M\xFCller \x80\x99");
}

TEST(SQLiteOutside, ValuesOfAnotherTypeReadAsNullAndShowWhatIsStored) {
  TFile f("import.db");
  {
    std::ofstream csv(f.Path + ".csv");
    csv << "1,Ann,42,2024-01-05\n2,Bob,,\n3,Cy,abc,soon\n4,Di,7,2024-02-29\n";
  }
  // Column affinity turns '42' into an integer but leaves 'abc' as text. The import stores Bob's
  // missing fields as empty text, not as NULL.
  shell(f, "CREATE TABLE stock (id INTEGER PRIMARY KEY, name TEXT, qty INTEGER, due DATE);\n.mode csv\n.import '" +
               f.Path + ".csv' stock\n");
  TOpened o(f, "stock");
  TSQLiteTable* t = o.Table;
  // Due is compared only where DueNull is true, so its text in the good rows plays no part.
  struct Row {
    const char* Qty;
    bool QtyNull;
    const char* Due;
    bool DueNull;
  } rows[] = {{"42", false, "", false}, {"", true, "", true}, {"abc", true, "soon", true}, {"7", false, "", false}};
  int i = 0;
  for (t->First(); !t->Eof(); t->Next(), ++i) {
    SCOPED_TRACE(i);
    // Stops before a surplus record could index past the end of rows.
    ASSERT_LT(i, 4);
    TField* qty = t->FieldByName("qty");
    TField* due = t->FieldByName("due");
    EXPECT_EQ(qty->IsNull(), rows[i].QtyNull);
    EXPECT_EQ(due->IsNull(), rows[i].DueNull);
    EXPECT_EQ(qty->DisplayText(), rows[i].Qty);
    if (rows[i].DueNull) {
      EXPECT_EQ(due->DisplayText(), rows[i].Due);
    }
    if (rows[i].QtyNull) {
      EXPECT_EQ(qty->AsInteger(), 0) << "reads as null";
    }
  }
  EXPECT_EQ(i, 4);
  // Only writing a bad value is an error.
  t->Last();
  t->Edit();
  // The refusal comes at the assignment, before any Post, and Cancel then leaves edit mode.
  EXPECT_THROW(t->FieldByName("qty")->SetAsString("many"), EConvertError);
  t->Cancel();
  // A row with a bad value can still be changed in its other columns.
  t->First();
  t->Next();
  t->Next();
  t->Edit();
  t->FieldByName("name")->SetAsString("Cyd");
  t->Post();
  // The type is still text, so Post did not replace the unreadable quantity with the null it reads
  // as. The dataset is still open here, so the change must already be committed.
  EXPECT_EQ(shell(f, "SELECT name, qty, typeof(qty) FROM stock WHERE id = 3;\n"), "Cyd|abc|text\n");
}
