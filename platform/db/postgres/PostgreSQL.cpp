// The PostgreSQL driver: the connection, results read through cursors into records, and the
// table dataset's writes, which find the row by its primary or unique key and use the row's
// version only to refuse a row someone else changed since it was read.
#include "platform/db/PostgreSQL.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>

#include "platform/classes/TypInfo.h"
#include "platform/system/CodePage.h"
#include "platform/system/FormatSettings.h"

namespace vcl {

namespace {

// Type numbers of the built-in types (pg_type.oid).
enum : Oid {
  // The server gives its built-in types the same numbers in each database, so typeOf and ReadRow
  // can switch on them without asking pg_type.
  kBool = 16, kBytea = 17, kChar = 18, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26,
  kFloat4 = 700, kFloat8 = 701, kMoney = 790, kBpchar = 1042, kVarchar = 1043, kDate = 1082, kTime = 1083,
  kTimestamp = 1114, kTimestamptz = 1184, kNumeric = 1700
};

// Strings inside the program are Windows-1252, while DoConnect fixes the connection's encoding at
// UTF8. Bound text goes out through this function, and names and text values come back through
// fromUtf8.
AnsiString toUtf8(const AnsiString& S) { return Cp1252ToUtf8(S); }
AnsiString fromUtf8(const char* P, size_t N) { return Utf8ToCp1252(std::string_view(P, N)); }

// Maps a result column to a field type. Size is set just for the types that become ftString. A
// type not listed here becomes a memo, which fits ReadRow, where an unlisted type is read as text.
TFieldType typeOf(Oid T, int Mod, Integer& Size) {
  Size = 0;
  switch (T) {
    case kBool: return ftBoolean;
    case kInt2: return ftSmallint;
    case kInt4: return ftInteger;
    case kInt8:
    case kOid: return ftLargeint;
    case kFloat4:
    case kFloat8:
    case kNumeric: return ftFloat;
    case kMoney: return ftCurrency;
    case kDate: return ftDate;
    case kTime: return ftTime;
    case kTimestamp:
    case kTimestamptz: return ftDateTime;
    case kBytea: return ftBlob;
    case kText: return ftMemo;
    case kName: Size = 63; return ftString;
    case kChar: Size = 1; return ftString;
    case kBpchar:
    case kVarchar:
      // The type modifier of a character type is its declared length plus 4: varchar(20) arrives
      // with Mod 24 and gives Size 20. Without a declared length Mod is -1, and the column becomes
      // a memo.
      if (Mod > 4) {
        Size = Mod - 4;
        return ftString;
      }
      return ftMemo;
    default: return ftMemo;
  }
}

// DoConnect installs this in place of libpq's own handler, which prints the server's notices to
// stderr.
void quietNotices(void*, const char*) {}

// Rows read from a cursor at a time: enough to make the round trips cheap, few enough that a
// window of wide rows stays small.
constexpr Integer kWindowRows = 1000;

// Frees on every way out.
struct TResult {
  PGresult* R = nullptr;
  explicit TResult(PGresult* P) : R(P) {}
  // A copy would make two owners clear the same PGresult, so copying is ruled out. A null R is
  // fine, because PQclear ignores null.
  TResult(const TResult&) = delete;
  TResult& operator=(const TResult&) = delete;
  ~TResult() { PQclear(R); }
};

AnsiString connectionMessage(PGconn* C) {
  // PQconnectdbParams returns null when it cannot even allocate the connection object, so there is
  // no handle to ask for a message.
  AnsiString m = C ? PQerrorMessage(C) : "out of memory";
  while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
  // libpq may put several lines; the first names the cause.
  return m;
}

}  // namespace

// ---- TPGDatabase ----

TPGDatabase::TPGDatabase(TComponent* AOwner) : TCustomConnection(AOwner) {}

TPGDatabase::~TPGDatabase() {
  Destroying();
  try {
    // An exception must not leave a destructor, so a failure while disconnecting is swallowed and
    // the datasets are still released below.
    SetConnected(false);
  } catch (...) {
  }
  ReleaseDataSets();
  std::fill(FPassword.begin(), FPassword.end(), '\0');
}

const TPropertyTable* TPGDatabase::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("ConnectionString", &TPGDatabase::ConnectionString, &TPGDatabase::SetConnectionString, Default(AnsiString())),
      Prop("HostName", &TPGDatabase::HostName, &TPGDatabase::SetHostName, Default(AnsiString())),
      Prop("Port", &TPGDatabase::Port, &TPGDatabase::SetPort, Default(0)),
      Prop("DatabaseName", &TPGDatabase::DatabaseName, &TPGDatabase::SetDatabaseName, Default(AnsiString())),
      Prop("UserName", &TPGDatabase::UserName, &TPGDatabase::SetUserName, Default(AnsiString())),
      Prop("Connected", &TPGDatabase::Connected, &TPGDatabase::SetConnected, Default(false)),
  };
  return &t;
}

// Shared by the setters of the text settings. An equal value leaves an open connection alone; a
// different one closes it first, so an open handle does not stand beside settings it was not
// opened with.
void TPGDatabase::setPart(AnsiString& Part, const AnsiString& Value) {
  if (Part == Value) return;
  if (Connected()) Close();
  Part = Value;
}

void TPGDatabase::SetPort(Integer Value) {
  if (Value == FPort) return;
  if (Connected()) Close();
  FPort = Value;
}

void TPGDatabase::DoDisconnect() {
  PQfinish(FHandle);
  FHandle = nullptr;
}

void TPGDatabase::DoConnect() {
  // Keywords and values go to libpq as they are: nothing is pasted into a connection string.
  std::vector<const char*> keys, values;
  // The arrays below hold bare pointers, so this string has to live until PQconnectdbParams
  // returns. A port of 0 or less gives an empty text, which add skips, leaving the choice to
  // libpq.
  AnsiString port = FPort > 0 ? IntToStr(FPort) : AnsiString();
  auto add = [&](const char* k, const AnsiString& v) {
    if (v.empty()) return;
    keys.push_back(k);
    values.push_back(v.c_str());
  };
  // It comes first because libpq lets a later keyword override an earlier one: the separate host,
  // port, user and other settings, where filled in, win over what the connection string says.
  add("dbname", FConnectionString);
  add("host", FHostName);
  add("port", port);
  add("dbname", FDatabaseName);
  add("user", FUserName);
  add("password", FPassword);
  keys.push_back("client_encoding");
  values.push_back("UTF8");
  keys.push_back(nullptr);
  values.push_back(nullptr);
  // The final 1 lets libpq expand the first dbname value when it is itself a connection string; a
  // later dbname is taken as a plain database name.
  PGconn* c = PQconnectdbParams(keys.data(), values.data(), 1);
  // A failed attempt still returns an object that must be finished, and its message has to be
  // copied out before PQfinish frees it.
  if (!c || PQstatus(c) != CONNECTION_OK) {
    AnsiString msg = connectionMessage(c);
    PQfinish(c);
    throw EDatabaseError("Cannot connect to the PostgreSQL server: " + msg);
  }
  PQsetNoticeProcessor(c, quietNotices, nullptr);
  // The handle must be set before the Exec below, which would otherwise find it null and call Open
  // again from inside the connect. If that Exec fails, the handler finishes the connection and
  // clears the handle, so a half-prepared connection is not kept.
  FHandle = c;
  try {
    // Dates come back in the ISO form the fields read.
    Exec("SET DateStyle TO ISO, YMD");
  } catch (...) {
    PQfinish(FHandle);
    FHandle = nullptr;
    throw;
  }
}

void TPGDatabase::Exec(const AnsiString& SQL) {
  if (!FHandle) Open();
  // PQexec accepts several statements in one text, unlike the PQexecParams call in Execute, and
  // returns the result of the last one run.
  TResult r(PQexec(FHandle, SQL.c_str()));
  ExecStatusType st = PQresultStatus(r.R);
  if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) throw EDatabaseError(connectionMessage(FHandle));
}

// Runs one statement with its values bound as $1, $2 and so on. The caller owns the returned
// result and must PQclear it; on failure it is cleared here and an exception is thrown. Types may
// be shorter than Values: a missing entry counts as ftUnknown.
PGresult* TPGDatabase::Execute(const AnsiString& SQL, const std::vector<TDbValue>& Values,
                               const std::vector<TFieldType>& Types, const AnsiString& What) {
  if (!FHandle) Open();
  // The vectors get their full size at once, because ptrs keeps addresses into texts and a growing
  // vector would move the strings. Entries of oids and formats left at 0 mean that the server
  // infers the type and the value is sent as text.
  std::vector<AnsiString> texts(Values.size());
  std::vector<const char*> ptrs(Values.size());
  std::vector<int> lengths(Values.size()), formats(Values.size());
  std::vector<Oid> oids(Values.size());
  for (size_t i = 0; i < Values.size(); ++i) {
    const TDbValue& v = Values[i];
    TFieldType t = i < Types.size() ? Types[i] : ftUnknown;
    switch (v.Kind()) {
      // A null pointer is how libpq is told NULL. An empty string takes the other path and stays
      // an empty string.
      case TDbValue::vkNull: ptrs[i] = nullptr; continue;
      case TDbValue::vkInteger:
        texts[i] = t == ftBoolean ? AnsiString(v.Int() ? "true" : "false") : IntToStr(v.Int());
        break;
      case TDbValue::vkFloat:
        // Dates and times are held as floating-point numbers, so the field type decides how one is
        // written. With no date or time type given, it goes out as a plain number.
        texts[i] = t == ftDate ? DateToIso(v.Float()) : t == ftTime ? TimeToIso(v.Float())
                   : t == ftDateTime ? DateTimeToIso(v.Float()) : DoubleToText(v.Float());
        break;
      case TDbValue::vkText: texts[i] = toUtf8(v.Text()); break;
      case TDbValue::vkBlob:
        // The bytes go out unchanged in binary format, with the type named, so no escaping or
        // recoding touches them and zero bytes survive.
        texts[i] = v.Text();
        formats[i] = 1;
        oids[i] = kBytea;
        break;
    }
    ptrs[i] = texts[i].data();
    lengths[i] = static_cast<int>(texts[i].size());
  }
  PGresult* r = PQexecParams(FHandle, SQL.c_str(), static_cast<int>(Values.size()), oids.data(), ptrs.data(),
                             lengths.data(), formats.data(), 0);
  ExecStatusType st = PQresultStatus(r);
  if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
    // PQexecParams can return null, for example when the command could not be sent; then the
    // connection holds the message. Either way it is copied before PQclear frees the result.
    AnsiString msg = r && PQresultErrorMessage(r)[0] ? AnsiString(PQresultErrorMessage(r)) : connectionMessage(FHandle);
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
    PQclear(r);
    throw EDatabaseError(What + ": " + msg);
  }
  return r;
}

void TPGDatabase::StartTransaction() {
  if (InTransaction()) throw EDatabaseError("A transaction is already active");
  Exec("BEGIN");
}

void TPGDatabase::Commit() {
  if (!InTransaction()) throw EDatabaseError("No transaction is active");
  Exec("COMMIT");
}

void TPGDatabase::Rollback() {
  if (!InTransaction()) throw EDatabaseError("No transaction is active");
  ++FRollbacks;
  Exec("ROLLBACK");
}

bool TPGDatabase::InTransaction() const {
  if (!FHandle) return false;
  PGTransactionStatusType s = PQtransactionStatus(FHandle);
  // A transaction in which a statement failed counts as well, since it stays open on the server
  // until it is ended; otherwise Rollback would refuse to end it.
  return s == PQTRANS_INTRANS || s == PQTRANS_INERROR;
}

Integer TPGDatabase::ExecSQL(const AnsiString& SQL, TParams* Params) {
  std::vector<TDbValue> values;
  std::vector<TFieldType> types;
  AnsiString sql = TPGDataSet::BindSQL(SQL, Params, values, types);
  TResult r(Execute(sql, values, types, "SQL error"));
  // PQcmdTuples gives the affected rows as text, \"3\" after an update of three rows, and an empty
  // text for a command without a count, such as CREATE TABLE, which becomes 0.
  return StrToIntDef(PQcmdTuples(r.R), 0);
}

// ---- TPGDataSet ----

TPGDataSet::TPGDataSet(TComponent* AOwner) : TDBDataSet(AOwner) {}

TPGDataSet::~TPGDataSet() {
  Destroying();
  try {
    Close();
  } catch (...) {
  }
}

const TPropertyTable* TPGDataSet::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("Database", &TPGDataSet::Database, &TPGDataSet::SetDatabase),
  };
  return &t;
}

AnsiString TPGDataSet::BindSQL(const AnsiString& SQL, TParams* Params, std::vector<TDbValue>& Values,
                               std::vector<TFieldType>& Types) {
  Values.clear();
  Types.clear();
  std::vector<AnsiString> names;
  AnsiString out;
  size_t at = 0;
  for (const TSqlParamRef& ref : FindSqlParams(SQL, sdPostgreSQL)) {
    out += SQL.substr(at, ref.Start - at);
    at = ref.Start + ref.Length;
    size_t n = 0;
    while (n < names.size() && !AnsiSameText(names[n], ref.Name)) ++n;
    if (n == names.size()) {
      TParam* p = Params ? Params->FindParam(ref.Name) : nullptr;
      if (!p) throw EDatabaseError("Parameter '" + ref.Name + "' not found");
      if (!p->Bound()) throw EDatabaseError("No value for parameter '" + p->Name() + "'");
      names.push_back(ref.Name);
      Values.push_back(p->Value());
      Types.push_back(p->DataType());
    }
    out += "$" + IntToStr(static_cast<Int64>(n + 1));
  }
  out += SQL.substr(at);
  return out;
}

void TPGDataSet::ReadRow(PGresult* Result, Integer Row, Integer Columns, TDbRow& Out) {
  // The row grows when needed but does not shrink, so callers can pass the same TDbRow again and
  // again.
  if (Out.size() < static_cast<size_t>(Columns)) Out.resize(static_cast<size_t>(Columns));
  for (int i = 0; i < Columns; ++i) {
    TDbValue& v = Out[static_cast<size_t>(i)];
    if (PQgetisnull(Result, Row, i)) {
      v.SetNull();
      continue;
    }
    const char* s = PQgetvalue(Result, Row, i);
    auto len = static_cast<size_t>(PQgetlength(Result, Row, i));
    switch (PQftype(Result, i)) {
      case kBool: v.SetInt(s[0] == 't' ? 1 : 0); break;
      case kInt2:
      case kInt4:
      case kInt8:
      case kOid: v.SetInt(std::strtoll(s, nullptr, 10)); break;
      case kFloat4:
      case kFloat8:
      case kNumeric: {
        Extended x = 0;
        if (TextToFloat(s, x, TFormatSettings::US()))
          v.SetFloat(static_cast<double>(x));
        else
          v.SetText(s, len);  // NaN and the infinities stay text
        break;
      }
      case kMoney: {
        // The server writes money in its own locale; keep the digits, the sign and the point.
        AnsiString d;
        for (size_t k = 0; k < len; ++k)
          if ((s[k] >= '0' && s[k] <= '9') || s[k] == '.' || s[k] == '-') d += s[k];
        // Some locales write a negative amount in brackets: \"($5.25)\" is filtered to \"5.25\"
        // above and becomes \"-5.25\" here.
        if (len && (s[0] == '(')) d = "-" + d;
        Extended x = 0;
        TextToFloat(d, x, TFormatSettings::US());
        v.SetFloat(static_cast<double>(x));
        break;
      }
      case kBytea: {
        size_t n = 0;
        // The result is in text format, so bytea arrives escaped. The decoded buffer comes from
        // libpq and has to go back through PQfreemem.
        unsigned char* b = PQunescapeBytea(reinterpret_cast<const unsigned char*>(s), &n);
        v.SetText(b ? reinterpret_cast<const char*>(b) : "", b ? n : 0, true);
        PQfreemem(b);
        break;
      }
      default: {
        AnsiString t = fromUtf8(s, len);
        v.SetText(t.data(), t.size());
        break;
      }
    }
  }
}

void TPGDataSet::run() {
  TPGDatabase* db = CheckDatabase();
  closeCursor();
  PQclear(FResult);
  FResult = nullptr;
  FRowNo = 0;
  FKnownCount = -1;
  std::vector<TDbValue> values;
  std::vector<TFieldType> types;
  AnsiString sql = BindSQL(SelectSQL(), SelectParams(), values, types);
  // A cursor kept past the end of the transaction, so browsing needs no transaction of its own.
  // A statement a cursor cannot hold (one that writes, say) is refused by DECLARE without being
  // run; it is then run as it is and read whole. Inside the application's transaction the try
  // sits in a savepoint, so a refusal does not end that transaction.
  static Integer counter = 0;
  AnsiString name = "kv_cursor_" + IntToStr(++counter);
  const bool inTransaction = db->InTransaction();
  bool declared = false;
  try {
    if (inTransaction) db->Exec("SAVEPOINT kv_declare");
    PQclear(db->Execute("DECLARE " + name + " SCROLL CURSOR WITH HOLD FOR " + sql, values, types, "SQL error"));
    declared = true;
    if (inTransaction) db->Exec("RELEASE SAVEPOINT kv_declare");
  } catch (const EDatabaseError&) {
    if (inTransaction) db->Exec(declared ? "RELEASE SAVEPOINT kv_declare" : "ROLLBACK TO SAVEPOINT kv_declare; RELEASE SAVEPOINT kv_declare");
  }
  if (declared) {
    FCursor = name;
    FCursorInTransaction = inTransaction;
    FCursorRollbacks = db->Rollbacks();
    FCursorPos = 0;
    fetchWindow(1);
    return;
  }
  PGresult* r = db->Execute(sql, values, types, "SQL error");
  if (PQresultStatus(r) != PGRES_TUPLES_OK) {
    PQclear(r);
    DatabaseError("The statement gives no rows; use ExecSQL");
  }
  FResult = r;
  FWindowStart = 1;
  FKnownCount = PQntuples(r);
}

void TPGDataSet::closeCursor() {
  if (FCursor.empty()) return;
  TPGDatabase* db = Database();
  AnsiString name = std::move(FCursor);
  FCursor.clear();
  // A cursor declared in a transaction that was rolled back is gone already; one on a closed
  // connection too.
  bool gone = FCursorInTransaction && db && db->Rollbacks() != FCursorRollbacks;
  if (db && db->Connected() && !gone && PQtransactionStatus(db->Handle()) != PQTRANS_INERROR) {
    try {
      db->Exec("CLOSE " + name);
    } catch (const EDatabaseError&) {
    }
  }
}

void TPGDataSet::fetchWindow(Integer Start) {
  TPGDatabase* db = CheckDatabase();
  if (FCursorInTransaction && db->Rollbacks() != FCursorRollbacks) {
    // The transaction the cursor was made in is gone, and the cursor with it: run it again.
    FCursor.clear();
    run();
    if (FCursor.empty() || Start == 1) return;
  }
  if (FCursorPos != Start - 1) db->Exec("MOVE ABSOLUTE " + IntToStr(static_cast<Int64>(Start - 1)) + " FROM " + FCursor);
  PGresult* r = db->Execute("FETCH FORWARD " + IntToStr(static_cast<Int64>(kWindowRows)) + " FROM " + FCursor, {}, {},
                            "Cannot read the rows");
  PQclear(FResult);
  FResult = r;
  FRowNo = 0;
  FWindowStart = Start;
  const Integer got = PQntuples(r);
  FCursorPos = Start - 1 + got;
  if (got < kWindowRows) {
    FKnownCount = Start - 1 + got;
    FCursorPos = -1;  // past the end: the next read positions it again
  }
}

void TPGDataSet::InternalOpen(std::vector<TFieldDef>& Defs) {
  run();
  FColumns = PQnfields(FResult);
  Defs.clear();
  // Trailing hidden columns get no field, but FColumns still counts them, so ReadRow decodes them
  // and the table's writes find them at the end of each row.
  for (int i = 0; i < FColumns - HiddenColumns(); ++i) {
    TFieldDef d;
    d.Name = fromUtf8(PQfname(FResult, i), std::char_traits<char>::length(PQfname(FResult, i)));
    d.DataType = typeOf(PQftype(FResult, i), PQfmod(FResult, i), d.Size);
    Defs.push_back(d);
  }
}

void TPGDataSet::InternalClose() {
  closeCursor();
  PQclear(FResult);
  FResult = nullptr;
  FRowNo = 0;
  FKnownCount = -1;
}

const TDbRow* TPGDataSet::InternalFetch(Integer RecNo) {
  if (!FResult || RecNo < 1 || (FKnownCount >= 0 && RecNo > FKnownCount)) return nullptr;
  const Integer inWindow = PQntuples(FResult);
  if (RecNo < FWindowStart || RecNo >= FWindowStart + inWindow) {
    if (FCursor.empty()) return nullptr;
    // Forward, the window starts at the row asked for; backward it ends there, so stepping back
    // row by row reads a window at a time too.
    fetchWindow(RecNo > FWindowStart ? RecNo : std::max<Integer>(1, RecNo - kWindowRows + 1));
    if (RecNo < FWindowStart || RecNo >= FWindowStart + PQntuples(FResult)) return nullptr;
  }
  if (RecNo != FRowNo) {
    ReadRow(FResult, RecNo - FWindowStart, FColumns, FRow);
    FRowNo = RecNo;
  }
  return &FRow;
}

Integer TPGDataSet::InternalRecordCount() {
  if (FKnownCount >= 0 || FCursor.empty()) return std::max<Integer>(FKnownCount, 0);
  // The cursor counts what it moves over; the window in hand stays as it is.
  TPGDatabase* db = CheckDatabase();
  db->Exec("MOVE ABSOLUTE 0 FROM " + FCursor);
  TResult r(db->Execute("MOVE FORWARD ALL FROM " + FCursor, {}, {}, "Cannot count the rows"));
  FKnownCount = StrToIntDef(PQcmdTuples(r.R), 0);
  FCursorPos = -1;
  return FKnownCount;
}

void TPGDataSet::InternalRefresh() { run(); }

// ---- TPGQuery ----

TPGQuery::TPGQuery(TComponent* AOwner) : TPGDataSet(AOwner), FSQL(std::make_unique<TStringList>()) {
  FSQL->OnChange = [this](TObject*) {
    if (Active()) Close();
    FParams.ParseSQL(FSQL->Text(), sdPostgreSQL);
  };
}

TPGQuery::~TPGQuery() {
  Destroying();
  try {
    Close();
  } catch (...) {
  }
  // The handler captures this object, so it is detached before the query's members go.
  FSQL->OnChange = nullptr;
}

const TPropertyTable* TPGQuery::OwnPublishedProperties() {
  static const TPropertyTable t{Prop("SQL", &TPGQuery::SQL, &TPGQuery::SetSQL)};
  return &t;
}

void TPGQuery::SetSQL(TStrings* Value) { FSQL->Assign(Value); }

Integer TPGQuery::ExecSQL() { return CheckDatabase()->ExecSQL(FSQL->Text(), &FParams); }

// ---- TPGTable ----

TPGTable::TPGTable(TComponent* AOwner) : TPGDataSet(AOwner) {}

const TPropertyTable* TPGTable::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("TableName", &TPGTable::TableName, &TPGTable::SetTableName, Default(AnsiString())),
      Prop("ReadOnly", &TPGTable::ReadOnly, &TPGTable::SetReadOnly, Default(false)),
  };
  return &t;
}

void TPGTable::SetTableName(const AnsiString& Value) {
  if (Value == FTableName) return;
  if (Active()) Close();
  FTableName = Value;
}

void TPGTable::InternalOpen(std::vector<TFieldDef>& Defs) {
  if (FTableName.empty()) DatabaseError("No table name given");
  TPGDatabase* db = CheckDatabase();
  // The name is bound and read as one quoted identifier by the server, never spliced.
  const TDbValue table(QuoteIdentifier(FTableName));
  TResult cols(db->Execute(
      "SELECT a.attname, a.attnotnull AND NOT a.atthasdef AND a.attidentity = '', a.attnum "
      "FROM pg_attribute a WHERE a.attrelid = to_regclass($1) AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum",
      {table}, {ftString}, "Cannot read the table's columns"));
  int n = PQntuples(cols.R);
  if (n == 0) DatabaseError("Table '" + FTableName + "' does not exist");
  // The key that finds a row: the primary key, else the narrowest unique index over columns
  // that cannot be null (a partial or expression index does not name every row).
  TResult keys(db->Execute(
      "SELECT array_to_string(i.indkey::int2[], ' ') FROM pg_index i WHERE i.indrelid = to_regclass($1) AND i.indisunique "
      "AND i.indpred IS NULL AND i.indexprs IS NULL AND (i.indisprimary OR NOT EXISTS (SELECT 1 FROM pg_attribute a "
      "WHERE a.attrelid = i.indrelid AND a.attnum = ANY(i.indkey::int2[]) AND NOT a.attnotnull)) "
      "ORDER BY i.indisprimary DESC, i.indnatts, i.indexrelid LIMIT 1",
      {table}, {ftString}, "Cannot read the table's keys"));
  FColumnNames.clear();
  std::vector<bool> required;
  std::vector<int> attnums;
  for (int r = 0; r < n; ++r) {
    FColumnNames.push_back(fromUtf8(PQgetvalue(cols.R, r, 0), static_cast<size_t>(PQgetlength(cols.R, r, 0))));
    required.push_back(PQgetvalue(cols.R, r, 1)[0] == 't');
    attnums.push_back(std::atoi(PQgetvalue(cols.R, r, 2)));
  }
  FKey.clear();
  if (PQntuples(keys.R) == 1) {
    for (const char* p = PQgetvalue(keys.R, 0, 0); *p;) {
      char* end = nullptr;
      long attnum = std::strtol(p, &end, 10);
      if (end == p) break;
      p = end;
      auto at = std::find(attnums.begin(), attnums.end(), static_cast<int>(attnum));
      if (at != attnums.end()) FKey.push_back(static_cast<Integer>(at - attnums.begin()));
    }
  }
  FRowHash = FKey.empty();
  TPGDataSet::InternalOpen(Defs);
  FTypes.clear();
  for (size_t i = 0; i < Defs.size(); ++i) {
    if (i < required.size()) Defs[i].Required = required[i];
    FTypes.push_back(Defs[i].DataType);
  }
  // Without a key the row's address is what finds it again.
  if (FKey.empty()) FKey.push_back(static_cast<Integer>(Defs.size()) + 1);
}

// The columns every statement of the table reads back: the fields, the row's version and
// address, and for a table without a key the hash of the row as the server writes it.
static AnsiString hiddenColumns(bool RowHash) {
  return RowHash ? ", xmin::text, ctid::text, md5(kv_row::text)" : ", xmin::text, ctid::text";
}

AnsiString TPGTable::SelectSQL() const {
  AnsiString sql = "SELECT *" + hiddenColumns(FRowHash) + " FROM " + QuoteIdentifier(FTableName) + " AS kv_row";
  if (!FRowHash) {
    sql += " ORDER BY " + QuotedColumnList(FColumnNames, FKey);
  } else {
    sql += " ORDER BY ctid";
  }
  return sql;
}

bool TPGTable::SameRecord(const TDbRow& A, const TDbRow& B) const { return SameKeyValues(FKey, A, B); }

template <typename F>
void TPGTable::inTransaction(F Work) {
  // Rolling back to a savepoint leaves it defined, so the last text releases it too; otherwise
  // each failed write inside a transaction would leave one behind.
  static const TWriteSql sql{.Begin = "BEGIN",
                             .Commit = "COMMIT",
                             .Rollback = "ROLLBACK",
                             .Savepoint = "SAVEPOINT kv_post",
                             .Release = "RELEASE SAVEPOINT kv_post",
                             .RollbackToSavepoint = "ROLLBACK TO SAVEPOINT kv_post; RELEASE SAVEPOINT kv_post"};
  TPGDatabase* db = CheckDatabase();
  AllOrNothing(db, sql, [&] { Work(db); });
}

AnsiString TPGTable::whereRow(const TDbRow& Original, const std::function<AnsiString(const TDbValue&, TFieldType)>& Mark) const {
  const size_t n = FTypes.size();
  // The key finds the row; its version as read tells whether someone else changed it since. A
  // row's address changes whenever the table is rewritten, and rows written by one statement
  // share a version, so neither ever decides which row is written.
  AnsiString where = " WHERE ";
  if (!FRowHash) {
    for (Integer k : FKey) {
      auto i = static_cast<size_t>(k);
      where += QuoteIdentifier(FColumnNames[i]) + " = " + Mark(Original[i], FTypes[i]) + " AND ";
    }
  } else {
    where += "ctid = " + Mark(Original[n + 1], ftString) + "::tid AND md5(kv_row::text) = " + Mark(Original[n + 2], ftString) +
             " AND ";
  }
  return where + "xmin::text = " + Mark(Original[n], ftString);
}

void TPGTable::InternalPost(TDbRow& Values, bool Inserting, const TDbRow& Original) {
  const size_t n = FTypes.size();
  std::vector<TDbValue> binds;
  std::vector<TFieldType> types;
  AnsiString sql;
  auto mark = [&](const TDbValue& v, TFieldType t) {
    binds.push_back(v);
    types.push_back(t);
    return "$" + IntToStr(static_cast<Int64>(binds.size()));
  };
  auto markValue = [&](size_t i) { return mark(Values[i], FTypes[i]); };
  const std::span<const AnsiString> names(FColumnNames.data(), n);
  if (Inserting) {
    sql = InsertStatement(FTableName, names, Values, markValue);
    // The returned row is named as in the other statements.
    sql.insert(("INSERT INTO " + QuoteIdentifier(FTableName)).size(), " AS kv_row");
  } else {
    AnsiString sets = UpdateAssignments(names, Values, Original, markValue);
    if (sets.empty()) {
      Values = Original;
      return;
    }
    sql = "UPDATE " + QuoteIdentifier(FTableName) + " AS kv_row SET " + sets + whereRow(Original, mark);
  }
  sql += " RETURNING *" + hiddenColumns(FRowHash);
  TDbRow stored;
  inTransaction([&](TPGDatabase* db) {
    TResult r(db->Execute(sql, binds, types, "Cannot post the record"));
    if (PQntuples(r.R) != 1) throw EDatabaseError("Couldn't perform the edit because another user changed the record");
    ReadRow(r.R, 0, PQnfields(r.R), stored);
  });
  Values = std::move(stored);
}

void TPGTable::InternalDelete(const TDbRow& Row) {
  std::vector<TDbValue> binds;
  std::vector<TFieldType> types;
  auto mark = [&](const TDbValue& v, TFieldType t) {
    binds.push_back(v);
    types.push_back(t);
    return "$" + IntToStr(static_cast<Int64>(binds.size()));
  };
  AnsiString sql = "DELETE FROM " + QuoteIdentifier(FTableName) + " AS kv_row" + whereRow(Row, mark);
  inTransaction([&](TPGDatabase* db) {
    TResult r(db->Execute(sql, binds, types, "Cannot delete the record"));
    if (StrToIntDef(PQcmdTuples(r.R), 0) != 1)
      throw EDatabaseError("Couldn't perform the delete because another user changed the record");
  });
}

}  // namespace vcl
