// Walking 1,000,000 rows of a PostgreSQL query with Next, against a bare libpq loop that reads the
// whole result and the same columns; the server is a throwaway one started for the run. The
// resident memory the walk adds is reported as the counter rss_growth_kb.
#include <libpq-fe.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "bench/ratio_report.h"
#include "platform/db/PostgreSQL.h"
#include "tests/platform/db/PgTestServer.h"

namespace {

constexpr int kRows = 1000000;
const char* kSelect = "SELECT id, name, amount, qty FROM customers ORDER BY id";
dbtest::TServer* gServer = nullptr;

long rssKb() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

PGconn* connect() {
  PGconn* c = PQconnectdb(gServer->ConnInfo().c_str());
  if (PQstatus(c) != CONNECTION_OK) {
    std::fprintf(stderr, "bench_pg: %s\n", PQerrorMessage(c));
    std::exit(1);
  }
  return c;
}

void makeTable() {
  PGconn* c = connect();
  PQclear(PQexec(c,
                 "CREATE TABLE customers (id int PRIMARY KEY, name text, amount float8, qty int);"
                 "INSERT INTO customers SELECT g, 'Customer ' || g, g * 1.25, g % 97 FROM generate_series(1, 1000000) g;"
                 "ANALYZE customers;"));
  PQfinish(c);
}

void BM_LibpqWalk(benchmark::State& state) {
  PGconn* c = connect();
  for (auto _ : state) {
    PGresult* r = PQexec(c, kSelect);
    int64_t sum = 0;
    size_t bytes = 0;
    const int n = PQntuples(r);
    for (int i = 0; i < n; ++i) {
      sum += std::strtoll(PQgetvalue(r, i, 0), nullptr, 10);
      bytes += static_cast<size_t>(PQgetlength(r, i, 1));
      sum += static_cast<int64_t>(std::strtod(PQgetvalue(r, i, 2), nullptr));
      sum += std::strtoll(PQgetvalue(r, i, 3), nullptr, 10);
    }
    PQclear(r);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(bytes);
  }
  PQfinish(c);
}

void BM_PGQueryWalk(benchmark::State& state) {
  vcl::TPGDatabase db(nullptr);
  gServer->Configure(&db);
  vcl::TPGQuery q(nullptr);
  q.SetDatabase(&db);
  q.SQL()->SetText(kSelect);
  long before = rssKb(), grown = 0;
  for (auto _ : state) {
    q.Open();
    int64_t sum = 0;
    size_t bytes = 0;
    vcl::TField* id = q.FieldByName("id");
    vcl::TField* name = q.FieldByName("name");
    vcl::TField* amount = q.FieldByName("amount");
    vcl::TField* qty = q.FieldByName("qty");
    for (; !q.Eof(); q.Next()) {
      sum += id->AsLargeInt();
      bytes += name->Value().Text().size();
      sum += static_cast<int64_t>(amount->AsFloat());
      sum += qty->AsLargeInt();
    }
    q.Close();
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(bytes);
    grown = std::max(grown, rssKb() - before);
  }
  state.counters["rss_growth_kb"] = static_cast<double>(grown);
}

}  // namespace

// Ours first, so the memory the peer's whole result leaves with the allocator does not hide growth.
BENCHMARK(BM_PGQueryWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibpqWalk)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  dbtest::TServer server;
  if (!server.Running) {
    std::fprintf(stderr, "bench_pg: no PostgreSQL server: %s\n", server.Error.c_str());
    return 0;
  }
  gServer = &server;
  makeTable();
  return kvbench::RunWithRatios(argc, argv, {{"pg_walk_1000000", "BM_PGQueryWalk", "BM_LibpqWalk"}});
}
