/*
 * Turns database records into rows of text. TDatabaseRows chooses a driver by the prefix of the
 * database name, builds connection and query under one owner, binds the parameters and passes the
 * query to a TDataSetRows, which does the reading. That class takes the field names as header and
 * then walks the records forward once, so rows cannot be asked for again.
 */
#include "filling/DataSetRows.h"

#include "platform/db/Connection.h"
#if KV_WITH_SQLITE
#include "platform/db/SQLite.h"
#endif
#if KV_WITH_POSTGRESQL
#include "platform/db/PostgreSQL.h"
#endif

namespace kvFill {

using kvKfm::EKFMException;

namespace {

// A value as a CSV file would carry it: dates and times in ISO form, numbers as written.
std::string textOf(const vcl::TField& F) {
  // Dates and times are held as floats, so only the field's declared type tells them from plain
  // numbers.
  const vcl::TDbValue& v = F.Value();
  switch (v.Kind()) {
    case vcl::TDbValue::vkNull: return "";
    case vcl::TDbValue::vkInteger: return vcl::IntToStr(v.Int());
    case vcl::TDbValue::vkFloat:
      switch (F.DataType()) {
        case vcl::ftDate: return vcl::DateToIso(v.Float());
        case vcl::ftTime: return vcl::TimeToIso(v.Float());
        case vcl::ftDateTime: return vcl::DateTimeToIso(v.Float());
        default: return vcl::DoubleToText(v.Float());
      }
    default: return v.Text();
  }
}

}  // namespace

TDataSetRows::TDataSetRows(vcl::TDataSet& DataSet) : FData(DataSet) {
  if (!FData.Active()) FData.Open();
  for (vcl::Integer i = 0; i < FData.FieldCount(); ++i) FHeader.push_back(FData.Fields().Fields(i)->FieldName());
  FData.First();
}

bool TDataSetRows::Next(std::vector<std::string>& Row) {
  if (FData.Eof()) return false;
  Row.clear();
  for (vcl::Integer i = 0; i < FData.FieldCount(); ++i) Row.push_back(textOf(*FData.Fields().Fields(i)));
  // Counted before the cursor moves on, so Where names the row just handed out, starting from 1.
  ++FRow;
  FData.Next();
  return true;
}

TDatabaseRows::TDatabaseRows(const std::string& Database, const std::string& Sql,
                             const std::vector<std::pair<std::string, std::string>>& Params)
    : FOwner(std::make_unique<vcl::TComponent>(nullptr)) {
  // Only the first colon splits: "sqlite:C:/a.db" gives "sqlite" and "C:/a.db". Without a colon
  // both parts stay empty and the last branch raises.
  const size_t colon = Database.find(':');
  const std::string kind = colon == std::string::npos ? std::string() : Database.substr(0, colon);
  const std::string where = colon == std::string::npos ? std::string() : Database.substr(colon + 1);
  auto bind = [&](vcl::TParams& P) {
    for (const auto& [name, value] : Params) {
      vcl::TParam* p = P.FindParam(name);
      if (!p) throw EKFMException("the query has no parameter :" + name);
      p->SetAsString(value);
    }
  };
  vcl::TDataSet* query = nullptr;
  if (kind == "sqlite") {
#if KV_WITH_SQLITE
    // Opening a name that is not there would make an empty database of it.
    if (!vcl::FileExists(where)) throw EKFMException("no database file " + where);
    auto* db = new vcl::TSQLiteDatabase(FOwner.get());
    db->SetFileName(where);
    auto* q = new vcl::TSQLiteQuery(FOwner.get());
    q->SetDatabase(db);
    q->SQL()->SetText(Sql);
    bind(q->Params());
    query = q;
#else
    throw EKFMException("this build has no SQLite");
#endif
  } else if (kind == "postgresql") {
#if KV_WITH_POSTGRESQL
    auto* db = new vcl::TPGDatabase(FOwner.get());
    db->SetConnectionString(where);
    auto* q = new vcl::TPGQuery(FOwner.get());
    q->SetDatabase(db);
    q->SQL()->SetText(Sql);
    bind(q->Params());
    query = q;
#else
    throw EKFMException("this build has no PostgreSQL");
#endif
  } else {
    throw EKFMException("the database is named sqlite:FILE or postgresql:CONNINFO");
  }
  // The query is opened in this constructor call, so a failing one raises here, before any row is
  // asked for.
  FRows = std::make_unique<TDataSetRows>(*query);
}

TDatabaseRows::~TDatabaseRows() {
  // The rows hold a reference to the query that FOwner owns, so they go first.
  FRows.reset();
  FOwner.reset();
}

}  // namespace kvFill
