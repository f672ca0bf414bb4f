// Shared pieces of the dataset tests: a memory database with a customers table, and a recorder of
// dataset events, data-source notifications and link calls in the order they arrive.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/DB.h"
#include "platform/db/SQLite.h"

namespace dbtest {

using namespace vcl;

inline std::string TempPath(const std::string& Leaf) {
  const char* t = std::getenv("TMPDIR");
  std::string dir = (t && *t) ? t : "/tmp";
  return dir + "/kv_db_" + std::to_string(::getpid()) + "_" + Leaf;
}

// A database owned by a root component, with a table of customers.
struct TCustomers {
  std::unique_ptr<TComponent> Root = std::make_unique<TComponent>(nullptr);
  TSQLiteDatabase* Db = new TSQLiteDatabase(Root.get());
  TSQLiteTable* Table = new TSQLiteTable(Root.get());

  explicit TCustomers(const std::string& FileName = ":memory:", int Rows = 3) {
    Db->SetFileName(FileName);
    Db->ExecSQL(
        "CREATE TABLE IF NOT EXISTS customers (id INTEGER PRIMARY KEY, name VARCHAR(20) NOT NULL, city VARCHAR(30),"
        " balance CURRENCY, rate DOUBLE, vip BOOLEAN, born DATE, seen DATETIME, alarm TIME, notes TEXT, photo BLOB)");
    for (int i = 1; i <= Rows; ++i) {
      TParams p;
      p.ParseSQL("INSERT INTO customers (name, city, balance) VALUES (:n, :c, :b)");
      p.ParamByName("n").SetAsString("Customer " + std::to_string(i));
      p.ParamByName("c").SetAsString(i % 2 ? "Lyon" : "Oslo");
      p.ParamByName("b").SetAsFloat(100.0 * i);
      Db->ExecSQL("INSERT INTO customers (name, city, balance) VALUES (:n, :c, :b)", &p);
    }
    Table->SetDatabase(Db);
    Table->SetTableName("customers");
  }
};

// Collects what happens as short strings.
struct TRecorder {
  std::vector<std::string> Log;
  void Hook(TDataSet* D) {
    auto on = [this](const char* n) { return [this, n](TDataSet*) { Log.push_back(n); }; };
    D->BeforeOpen = on("BeforeOpen");
    D->AfterOpen = on("AfterOpen");
    D->BeforeClose = on("BeforeClose");
    D->AfterClose = on("AfterClose");
    D->BeforeScroll = on("BeforeScroll");
    D->AfterScroll = on("AfterScroll");
    D->BeforeEdit = on("BeforeEdit");
    D->AfterEdit = on("AfterEdit");
    D->BeforeInsert = on("BeforeInsert");
    D->AfterInsert = on("AfterInsert");
    D->BeforePost = on("BeforePost");
    D->AfterPost = on("AfterPost");
    D->BeforeCancel = on("BeforeCancel");
    D->AfterCancel = on("AfterCancel");
    D->BeforeDelete = on("BeforeDelete");
    D->AfterDelete = on("AfterDelete");
    D->OnNewRecord = on("OnNewRecord");
  }
  std::string Take() {
    std::string s;
    for (auto& e : Log) s += (s.empty() ? "" : " ") + e;
    Log.clear();
    return s;
  }
};

}  // namespace dbtest
