// Scrolling with Next through 1,000,000 rows of a five-column SQLite table, against a bare
// sqlite3_step loop reading the same columns; with the data-aware controls disabled and enabled.
// A data-aware edit and a data-aware formatted edit are attached; the resident memory the scroll
// adds is reported as the counter rss_growth_kb.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "bench/ratio_report.h"
#include "controls/KveditDB.h"
#include "platform/db/DB.h"
#include "platform/db/SQLite.h"
#include "platform/dbctrls/DBCtrls.h"
#include "platform/hosts/headless/HeadlessHost.h"

namespace {

// Times whole passes over one generated SQLite table, once through the raw C API and once through
// a dataset wired to a form. Both sides call makeDatabase before their timed loop, so the first
// benchmark to run pays for building the file and later ones reuse it. TScroll builds the form,
// database, query, source and edits; scroll then walks the query with its controls switched off or
// left on. main pairs the benchmark names for the ratios and deletes the file last.
constexpr int kRows = 1000000;
const char* kSelect = "SELECT id, name, city, amount, qty FROM customers";

// The process id keeps two runs at the same time from sharing a file; the static makes later calls
// return the same path.
std::string dbPath() {
  static const std::string p = "/tmp/kv_bench_datasets_" + std::to_string(::getpid()) + ".db";
  return p;
}

// The second number in statm is the resident size in pages, so 500 pages of 4096 bytes give 500 *
// 4 = 2000 KB. If the file can't be read, the result is 0.
long rssKb() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void makeDatabase() {
  static bool made = false;
  if (made) return;
  made = true;
  // A file left under the same process id would already hold the table and make CREATE TABLE fail.
  std::remove(dbPath().c_str());
  sqlite3* db = nullptr;
  sqlite3_open(dbPath().c_str(), &db);
  // BEGIN opens one transaction around the inserts, closed by the COMMIT below; without it SQLite
  // would commit row by row, which is far slower.
  sqlite3_exec(db,
               "CREATE TABLE customers (id INTEGER PRIMARY KEY, name VARCHAR(30), city VARCHAR(30), amount DOUBLE, qty INTEGER);"
               "BEGIN",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO customers (name, city, amount, qty) VALUES (?, ?, ?, ?)", -1, &ins, nullptr);
  const char* cities[] = {"Lyon", "Oslo", "Riga", "Porto", "Gent"};
  for (int i = 0; i < kRows; ++i) {
    // For i = 100 the row is "Customer 100", Lyon (100 % 5 = 0), 125.0 and 3 (100 % 97); SQLite
    // assigns the id itself.
    std::string name = "Customer " + std::to_string(i);
    // SQLITE_TRANSIENT makes SQLite copy the text, since name is destroyed at the end of this
    // pass; the city literals outlive the statement and need no copy.
    sqlite3_bind_text(ins, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, 2, cities[i % 5], -1, SQLITE_STATIC);
    sqlite3_bind_double(ins, 3, i * 1.25);
    sqlite3_bind_int(ins, 4, i % 97);
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

void BM_Sqlite3Step(benchmark::State& state) {
  makeDatabase();
  sqlite3* db = nullptr;
  // Opened as the datasets open theirs.
  sqlite3_open_v2(dbPath().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, kSelect, -1, &s, nullptr);
  for (auto _ : state) {
    int64_t sum = 0;
    size_t bytes = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      sum += sqlite3_column_int64(s, 0);
      // Length and text pointer both feed the total, so the results of both calls are used.
      bytes += static_cast<size_t>(sqlite3_column_bytes(s, 1)) + (sqlite3_column_text(s, 1) ? 1 : 0);
      bytes += static_cast<size_t>(sqlite3_column_bytes(s, 2)) + (sqlite3_column_text(s, 2) ? 1 : 0);
      sum += static_cast<int64_t>(sqlite3_column_double(s, 3));
      sum += sqlite3_column_int64(s, 4);
    }
    // Rewinds the finished statement so that the next iteration starts again at the first row.
    sqlite3_reset(s);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(bytes);
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
}

struct TScroll {
  vcl::TForm* Form;
  vcl::TSQLiteDatabase* Db;
  vcl::TSQLiteQuery* Query;
  vcl::TDataSource* Source;
  // A data-aware edit and a data-aware formatted edit on a shown form, as an application's would be.
  vcl::TDBEdit* Name;
  KveditDB::TkvDBSuperEdit* Amount;
  TScroll() {
    makeDatabase();
    vcl::InstallHeadlessHost();
    Form = new vcl::TForm(nullptr);
    Form->SetBounds(0, 0, 300, 120);
    Db = new vcl::TSQLiteDatabase(Form);
    Db->SetFileName(dbPath());
    Query = new vcl::TSQLiteQuery(Form);
    Query->SetDatabase(Db);
    Query->SQL()->SetText(kSelect);
    Source = new vcl::TDataSource(Form);
    Source->SetDataSet(Query);
    Name = edit("name", 10);
    Amount = new KveditDB::TkvDBSuperEdit(Form);
    Amount->SetParent(Form);
    Amount->SetBounds(10, 40, 200, Amount->Height());
    Amount->SetFormat(kvEdit::foDollar);
    Amount->SetDataSource(Source);
    Amount->SetDataField("amount");
    Query->Open();
    Form->Show();
  }
  // The components were created with Form as their owner, so deleting the form releases them too.
  ~TScroll() { delete Form; }
  vcl::TDBEdit* edit(const char* Field, vcl::Integer Top) {
    auto* e = new vcl::TDBEdit(Form);
    e->SetParent(Form);
    e->SetBounds(10, Top, 200, e->Height());
    e->SetDataSource(Source);
    e->SetDataField(Field);
    return e;
  }
};

void scroll(benchmark::State& state, bool Disabled) {
  TScroll t;
  // Taken after the form is shown and the query opened, so their memory is not counted as growth.
  long before = rssKb(), grown = 0;
  for (auto _ : state) {
    // Paired with EnableControls in the same iteration, so the disabled state does not carry over
    // into the next one.
    if (Disabled) t.Query->DisableControls();
    int64_t sum = 0;
    for (t.Query->First(); !t.Query->Eof(); t.Query->Next()) sum += t.Query->Fields()[0]->AsLargeInt();
    if (Disabled) t.Query->EnableControls();
    benchmark::DoNotOptimize(sum);
    // Overwritten after each pass: the counter reports growth from the baseline to the end of the
    // last pass.
    grown = rssKb() - before;
  }
  state.counters["rss_growth_kb"] = static_cast<double>(grown);
}

void BM_DataSetNextControlsDisabled(benchmark::State& state) { scroll(state, true); }
void BM_DataSetNextControlsEnabled(benchmark::State& state) { scroll(state, false); }

}  // namespace

BENCHMARK(BM_Sqlite3Step)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataSetNextControlsDisabled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataSetNextControlsEnabled)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // The names must match the functions registered above, so renaming a benchmark means changing it
  // here too.
  int rc = kvbench::RunWithRatios(argc, argv,
                                  {{"dataset_next_disabled", "BM_DataSetNextControlsDisabled", "BM_Sqlite3Step"},
                                   {"dataset_next_enabled", "BM_DataSetNextControlsEnabled", "BM_Sqlite3Step"}});
  std::remove(dbPath().c_str());
  return rc;
}
