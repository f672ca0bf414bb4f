// A database file from outside, opened as the datasets open it: every table is walked and every
// field's texts are read. Refusals are errors, never crashes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/db/DB.h"
#ifdef KV_WITH_SQLITE
#include "platform/db/SQLite.h"
#endif

using namespace vcl;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#ifndef KV_WITH_SQLITE
  (void)data;
  (void)size;
  return 0;
#else
  static const std::string path = "/tmp/kv_fuzz_sqlite_" + std::to_string(::getpid()) + ".db";
  // The path is the same for each input of this process. A write-ahead log or journal left by the
  // previous one could be applied by SQLite to the new file, so the side files go too.
  for (const char* s : {"", "-wal", "-shm", "-journal"}) std::remove((path + s).c_str());
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  TComponent root(nullptr);
  auto* db = new TSQLiteDatabase(&root);
  db->SetFileName(path);
  db->SetJournalMode("");
  try {
    db->Open();
    TSQLiteQuery names(&root);
    names.SetDatabase(db);
    names.SQL()->SetText("SELECT name FROM sqlite_master WHERE type = 'table' LIMIT 8");
    names.Open();
    std::vector<std::string> tables;
    // The names are copied out first, so the walk below does not depend on this query's current
    // row.
    for (; !names.Eof(); names.Next()) tables.push_back(names.Fields()[0]->AsString());
    for (const std::string& t : tables) {
      TSQLiteTable table(&root);
      table.SetDatabase(db);
      table.SetTableName(t);
      // A table that refuses to open or to step ends only its own walk, and the next name is still
      // tried.
      try {
        table.Open();
        // With at most 8 tables and 64 rows from each, one input reads 512 rows at the most.
        for (int n = 0; !table.Eof() && n < 64; table.Next(), ++n)
          for (Integer i = 0; i < table.FieldCount(); ++i) {
            // A value that does not convert skips the rest of that field only.
            try {
              (void)table.Fields()[i]->DisplayText();
              (void)table.Fields()[i]->EditText();
            } catch (const EConvertError&) {
            }
          }
      } catch (const EDatabaseError&) {
      }
    }
  } catch (const EDatabaseError&) {
  }
  return 0;
#endif
}
