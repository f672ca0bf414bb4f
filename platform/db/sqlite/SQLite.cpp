// The SQLite driver: the connection, statements stepped into a small ring of rows, and the
// table dataset's writes (by key, checked against the values read, inside a transaction).
#include "platform/db/SQLite.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/classes/TypInfo.h"
#include "platform/system/CodePage.h"

namespace vcl {

namespace {

// Rows kept behind the cursor; moving further back runs the statement again.
constexpr Integer kRingRows = 64;

// SQLite text is UTF-8 for every other program that opens the file; ours is Windows-1252 inside.
// Plain ASCII, by far the most text, needs no conversion either way.
bool isAscii(std::string_view S) {
  for (char c : S)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

std::string toUtf8(std::string_view S) { return isAscii(S) ? std::string(S) : Cp1252ToUtf8(S); }

// Files written before text was stored as UTF-8 hold Windows-1252 bytes: those are read as they are.
AnsiString fromDb(const char* P, size_t N) { return Utf8OrCp1252ToCp1252(std::string_view(P ? P : "", P ? N : 0)); }
AnsiString fromDb(const char* P) { return P ? fromDb(P, std::strlen(P)) : AnsiString(); }

// kv_cp1252(x): a stored value as this driver reads it, so that the check that a row is unchanged
// compares what the application was given, whichever encoding the file holds.
void cp1252Function(sqlite3_context* Ctx, int, sqlite3_value** Args) {
  if (sqlite3_value_type(Args[0]) != SQLITE_TEXT) {
    sqlite3_result_value(Ctx, Args[0]);
    return;
  }
  auto* p = reinterpret_cast<const char*>(sqlite3_value_text(Args[0]));
  AnsiString t = fromDb(p, static_cast<size_t>(sqlite3_value_bytes(Args[0])));
  sqlite3_result_blob(Ctx, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
}

// Guesses a field type from the declared type, which SQLite stores as free text. The tests look
// for substrings, so their order matters: BIGINT must be tried before INT, and DATETIME before
// DATE and TIME. An expression has no declaration and gives ftUnknown.
TFieldType typeFromDecl(const char* Decl, Integer& Size) {
  Size = 0;
  if (!Decl || !*Decl) return ftUnknown;
  AnsiString d = UpperCase(Decl);
  auto has = [&](const char* s) { return d.find(s) != AnsiString::npos; };
  if (has("BIGINT") || has("INT8")) return ftLargeint;
  if (has("BOOL")) return ftBoolean;
  if (has("INT")) return ftInteger;
  if (has("DATETIME") || has("TIMESTAMP")) return ftDateTime;
  if (has("DATE")) return ftDate;
  if (has("TIME")) return ftTime;
  if (has("MONEY") || has("CURRENCY")) return ftCurrency;
  if (has("REAL") || has("FLOA") || has("DOUB") || has("NUMERIC") || has("DECIMAL")) return ftFloat;
  if (has("CHAR") || has("STRING")) {
    size_t p = d.find('(');
    // For \"VARCHAR(20)\" the brackets stand at 7 and 10, so two characters from 8 are taken and
    // Size is 20. Without a usable length Size stays 0 and the column becomes a memo.
    if (p != AnsiString::npos) Size = StrToIntDef(Trim(d.substr(p + 1, d.find(')', p) - p - 1)), 0);
    return Size > 0 ? ftString : ftMemo;
  }
  if (has("CLOB") || has("TEXT")) return ftMemo;
  if (has("IMAGE") || has("PICTURE") || has("GRAPHIC")) return ftGraphic;
  if (has("BLOB")) return ftBlob;
  return ftUnknown;
}

// Raw binds text as the application holds it (for comparing with kv_cp1252), else as UTF-8.
void bindOne(TSQLiteDatabase* Db, sqlite3_stmt* S, int I, const TDbValue& V, TFieldType T, bool Raw = false) {
  int rc = SQLITE_OK;
  switch (V.Kind()) {
    case TDbValue::vkNull: rc = sqlite3_bind_null(S, I); break;
    case TDbValue::vkInteger: rc = sqlite3_bind_int64(S, I, V.Int()); break;
    case TDbValue::vkFloat: {
      // Dates and times go in as the ISO text they are read back from.
      if (T == ftDate || T == ftTime || T == ftDateTime) {
        AnsiString t = T == ftDate ? DateToIso(V.Float()) : T == ftTime ? TimeToIso(V.Float()) : DateTimeToIso(V.Float());
        rc = sqlite3_bind_text(S, I, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
      } else {
        rc = sqlite3_bind_double(S, I, V.Float());
      }
      break;
    }
    case TDbValue::vkText:
      if (Raw) {
        rc = sqlite3_bind_blob(S, I, V.Text().data(), static_cast<int>(V.Text().size()), SQLITE_TRANSIENT);
      } else {
        std::string t = toUtf8(V.Text());
        rc = sqlite3_bind_text(S, I, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
      }
      break;
    case TDbValue::vkBlob:
      rc = sqlite3_bind_blob(S, I, V.Text().data(), static_cast<int>(V.Text().size()), SQLITE_TRANSIENT);
      break;
  }
  if (rc != SQLITE_OK) Db->Fail("Cannot bind a parameter");
}

// Finalizes on every way out.
struct TStmt {
  sqlite3_stmt* S = nullptr;
  TStmt() = default;
  explicit TStmt(sqlite3_stmt* P) : S(P) {}
  // Copying is ruled out because two owners would finalize the same statement. A null S is fine,
  // as sqlite3_finalize ignores it.
  TStmt(const TStmt&) = delete;
  TStmt& operator=(const TStmt&) = delete;
  ~TStmt() { sqlite3_finalize(S); }
};

// Tells whether nothing but white space and semicolons is left after a statement. A null pointer
// counts as blank.
bool onlyBlanks(const char* P) {
  for (; P && *P; ++P)
    if (!std::strchr(" \t\r\n;", *P)) return false;
  return true;
}

}  // namespace

// ---- TSQLiteDatabase ----

TSQLiteDatabase::TSQLiteDatabase(TComponent* AOwner) : TCustomConnection(AOwner) {}

TSQLiteDatabase::~TSQLiteDatabase() {
  Destroying();
  try {
    // A failure while closing must not escape the destructor; the datasets are released whether or
    // not it succeeded.
    SetConnected(false);
  } catch (...) {
  }
  ReleaseDataSets();
}

const TPropertyTable* TSQLiteDatabase::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("BusyTimeout", &TSQLiteDatabase::BusyTimeout, &TSQLiteDatabase::SetBusyTimeout, Default(5000)),
      Prop("FileName", &TSQLiteDatabase::FileName, &TSQLiteDatabase::SetFileName, Default(AnsiString())),
      Prop("JournalMode", &TSQLiteDatabase::JournalMode, &TSQLiteDatabase::SetJournalMode, Default(AnsiString("WAL"))),
      Prop("Connected", &TSQLiteDatabase::Connected, &TSQLiteDatabase::SetConnected, Default(false)),
  };
  return &t;
}

void TSQLiteDatabase::SetFileName(const AnsiString& Value) {
  if (Value == FFileName) return;
  if (Connected()) Close();
  FFileName = Value;
}

void TSQLiteDatabase::SetBusyTimeout(Integer Value) {
  // A negative timeout is stored as 0, meaning no waiting. An open connection takes the new value
  // at once, a closed one when DoConnect runs.
  FBusyTimeout = Value < 0 ? 0 : Value;
  if (FHandle) sqlite3_busy_timeout(FHandle, FBusyTimeout);
}

void TSQLiteDatabase::Fail(const AnsiString& What) const {
  AnsiString msg = FHandle ? fromDb(sqlite3_errmsg(FHandle)) : AnsiString("not connected");
  throw EDatabaseError(What + ": " + msg);
}

void TSQLiteDatabase::DoDisconnect() {
  // The v2 form accepts a connection whose statements are not yet finalized and frees it after the
  // last of them is, so a dataset may finalize later.
  sqlite3_close_v2(FHandle);
  FHandle = nullptr;
}

void TSQLiteDatabase::DoConnect() {
  if (FFileName.empty()) throw EDatabaseError("No database file name given");
  sqlite3* h = nullptr;
  // A connection is used by the user-interface thread alone: the engine's own locking of it
  // would only cost time.
  int rc = sqlite3_open_v2(FFileName.c_str(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    AnsiString msg = h ? sqlite3_errmsg(h) : sqlite3_errstr(rc);
    sqlite3_close_v2(h);
    throw EDatabaseError("Cannot open database '" + FFileName + "': " + msg);
  }
  sqlite3_extended_result_codes(h, 1);
  sqlite3_create_function_v2(h, "kv_cp1252", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, cp1252Function, nullptr,
                             nullptr, nullptr);
  sqlite3_busy_timeout(h, FBusyTimeout);
  // The engine opens any file lazily; reading the schema now turns a file that is not a database
  // into one clear error here instead of a surprise at the first query.
  char* err = nullptr;
  rc = sqlite3_exec(h, "SELECT count(*) FROM sqlite_master; PRAGMA foreign_keys = ON;", nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    AnsiString msg = err ? err : sqlite3_errmsg(h);
    sqlite3_free(err);
    sqlite3_close_v2(h);
    throw EDatabaseError("Cannot open database '" + FFileName + "': " + msg);
  }
  FHandle = h;
  bool memory = FFileName == ":memory:" || FFileName.empty();
  bool plainName = std::all_of(FJournalMode.begin(), FJournalMode.end(), [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)); });
  if (!memory && !FJournalMode.empty() && plainName) {
    // A file that cannot change its journal (read-only, on a network drive) keeps its own.
    sqlite3_exec(h, ("PRAGMA journal_mode = " + FJournalMode).c_str(), nullptr, nullptr, nullptr);
  }
}

sqlite3_stmt* TSQLiteDatabase::Prepare(const AnsiString& SQL, bool* More) {
  if (!FHandle) Open();
  std::string sql = toUtf8(SQL);
  sqlite3_stmt* s = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(FHandle, sql.c_str(), static_cast<int>(sql.size()) + 1, &s, &tail) != SQLITE_OK) Fail("SQL error");
  if (More) *More = !onlyBlanks(tail);
  return s;
}

void TSQLiteDatabase::Exec(const AnsiString& SQL) {
  if (!FHandle) Open();
  char* err = nullptr;
  if (sqlite3_exec(FHandle, toUtf8(SQL).c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    AnsiString msg = fromDb(err ? err : sqlite3_errmsg(FHandle));
    sqlite3_free(err);
    throw EDatabaseError(msg);
  }
}

void TSQLiteDatabase::StartTransaction() {
  if (InTransaction()) throw EDatabaseError("A transaction is already active");
  Exec("BEGIN");
}

void TSQLiteDatabase::Commit() {
  if (!InTransaction()) throw EDatabaseError("No transaction is active");
  Exec("COMMIT");
}

void TSQLiteDatabase::Rollback() {
  if (!InTransaction()) throw EDatabaseError("No transaction is active");
  Exec("ROLLBACK");
}

// SQLite leaves autocommit mode when a transaction begins, so a zero here means one is open.
bool TSQLiteDatabase::InTransaction() const { return FHandle && sqlite3_get_autocommit(FHandle) == 0; }

Integer TSQLiteDatabase::ExecSQL(const AnsiString& SQL, TParams* Params) {
  if (!FHandle) Open();
  const std::string sql = toUtf8(SQL);
  const char* p = sql.c_str();
  Integer changed = 0;
  while (!onlyBlanks(p)) {
    const char* tail = nullptr;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(FHandle, p, -1, &raw, &tail) != SQLITE_OK) Fail("SQL error");
    TStmt s(raw);
    p = tail;
    if (!raw) continue;  // only a comment was left
    TSQLiteDataSet::BindParams(this, raw, Params);
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) Fail("SQL error");
    changed = sqlite3_changes(FHandle);
  }
  return changed;
}

}  // namespace vcl

namespace vcl {

// ---- TSQLiteDataSet ----

TSQLiteDataSet::TSQLiteDataSet(TComponent* AOwner) : TDBDataSet(AOwner) {}

TSQLiteDataSet::~TSQLiteDataSet() {
  Destroying();
  try {
    Close();
  } catch (...) {
  }
}

const TPropertyTable* TSQLiteDataSet::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("Database", &TSQLiteDataSet::Database, &TSQLiteDataSet::SetDatabase),
  };
  return &t;
}

// Binds by name, looking each one up without its leading sign. SQLite gives a repeated name a
// single index, so \":A\" used twice is bound once. A bare \"?\" has no name, and \"?1\" fails the
// test of the first character, so both are refused.
void TSQLiteDataSet::BindParams(TSQLiteDatabase* Db, sqlite3_stmt* Stmt, TParams* Params) {
  int n = sqlite3_bind_parameter_count(Stmt);
  for (int i = 1; i <= n; ++i) {
    const char* name = sqlite3_bind_parameter_name(Stmt, i);
    if (!name || (name[0] != ':' && name[0] != '@' && name[0] != '$'))
      throw EDatabaseError("Parameters are named: use :Name");
    TParam* p = Params ? Params->FindParam(name + 1) : nullptr;
    if (!p) throw EDatabaseError("Parameter '" + AnsiString(name + 1) + "' not found");
    if (!p->Bound()) throw EDatabaseError("No value for parameter '" + p->Name() + "'");
    bindOne(Db, Stmt, i, p->Value(), p->DataType());
  }
}

void TSQLiteDataSet::ReadRow(sqlite3_stmt* Stmt, Integer Columns, TDbRow& Row) {
  if (Row.size() < static_cast<size_t>(Columns)) Row.resize(static_cast<size_t>(Columns));
  for (int i = 0; i < Columns; ++i) {
    TDbValue& v = Row[static_cast<size_t>(i)];
    switch (sqlite3_column_type(Stmt, i)) {
      case SQLITE_INTEGER: v.SetInt(sqlite3_column_int64(Stmt, i)); break;
      case SQLITE_FLOAT: v.SetFloat(sqlite3_column_double(Stmt, i)); break;
      case SQLITE_TEXT: {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(Stmt, i));
        auto n = static_cast<size_t>(sqlite3_column_bytes(Stmt, i));
        if (!p || isAscii(std::string_view(p, n))) {
          v.SetText(p ? p : "", p ? n : 0);
        } else {
          AnsiString t = fromDb(p, n);
          v.SetText(t.data(), t.size());
        }
        break;
      }
      case SQLITE_BLOB: {
        auto* p = static_cast<const char*>(sqlite3_column_blob(Stmt, i));
        v.SetText(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(Stmt, i)), true);
        break;
      }
      default: v.SetNull(); break;
    }
  }
}

void TSQLiteDataSet::InternalOpen(std::vector<TFieldDef>& Defs) {
  TSQLiteDatabase* db = CheckDatabase();
  AnsiString sql = SelectSQL();
  bool more = false;
  FStmt = db->Prepare(sql, &more);
  if (!FStmt) DatabaseError("The SQL text holds no statement");
  if (more) {
    sqlite3_finalize(FStmt);
    FStmt = nullptr;
    DatabaseError("A query runs one statement; use ExecSQL for more");
  }
  if (sqlite3_stmt_readonly(FStmt) == 0 || sqlite3_column_count(FStmt) == 0)
    DatabaseError("The statement gives no rows; use ExecSQL");
  BindParams(db, FStmt, SelectParams());
  FColumns = sqlite3_column_count(FStmt);
  Defs.clear();
  for (int i = 0; i < FColumns; ++i) {
    TFieldDef d;
    d.Name = fromDb(sqlite3_column_name(FStmt, i));
    d.DataType = typeFromDecl(sqlite3_column_decltype(FStmt, i), d.Size);
    Defs.push_back(d);
  }
  FRing.assign(static_cast<size_t>(kRingRows), TDbRow());
  FStepped = 0;
  FAtEnd = false;
  FKnownCount = -1;
  DescribeColumns(Defs);
  // Expressions have no declared type: the first row's values say what they are.
  bool unknown = std::any_of(Defs.begin(), Defs.end(), [](const TFieldDef& d) { return d.DataType == ftUnknown; });
  if (unknown) {
    const TDbRow* first = InternalFetch(1);
    for (size_t i = 0; i < Defs.size(); ++i) {
      if (Defs[i].DataType != ftUnknown) continue;
      TDbValue::TKind k = first && i < first->size() ? (*first)[i].Kind() : TDbValue::vkText;
      Defs[i].DataType = k == TDbValue::vkInteger ? ftLargeint : k == TDbValue::vkFloat ? ftFloat : k == TDbValue::vkBlob ? ftBlob : ftString;
    }
  }
}

void TSQLiteDataSet::InternalClose() {
  sqlite3_finalize(FStmt);
  FStmt = nullptr;
  FRing.clear();
  FStepped = 0;
  FAtEnd = false;
  FKnownCount = -1;
}

bool TSQLiteDataSet::step() {
  int rc = sqlite3_step(FStmt);
  if (rc == SQLITE_ROW) {
    // The row goes into the slot of its number modulo the ring size, over the row that was read 64
    // steps earlier.
    ReadRow(FStmt, FColumns, FRing[static_cast<size_t>(FStepped % kRingRows)]);
    ++FStepped;
    return true;
  }
  // Set before a possible exception, so that a later fetch does not step a failed statement again.
  // The count becomes known when the rows ended normally.
  FAtEnd = true;
  if (rc != SQLITE_DONE) Database()->Fail("Cannot read the rows");
  FKnownCount = FStepped;
  return false;
}

const TDbRow* TSQLiteDataSet::InternalFetch(Integer RecNo) {
  if (!FStmt || RecNo < 1) return nullptr;
  // After 100 steps the ring holds records 37 to 100. Record 37 is served from its slot, while 36
  // is not above 100 - 64, so the statement starts over and is stepped 36 times.
  if (RecNo <= FStepped - kRingRows) ResetCursor();
  while (FStepped < RecNo) {
    if (FAtEnd || !step()) return nullptr;
  }
  // The pointer stays good until the slot is reused or the ring is cleared, so callers should not
  // hold on to it across distant fetches.
  return &FRing[static_cast<size_t>((RecNo - 1) % kRingRows)];
}

void TSQLiteDataSet::ResetCursor() {
  // A reset keeps the bound parameters, so the statement can be stepped again without BindParams.
  // The known count also survives; InternalRefresh is what drops it.
  if (FStmt) sqlite3_reset(FStmt);
  FStepped = 0;
  FAtEnd = false;
}

void TSQLiteDataSet::InternalRefresh() {
  ResetCursor();
  FKnownCount = -1;
}

Integer TSQLiteDataSet::InternalRecordCount() {
  if (FKnownCount >= 0) return FKnownCount;
  // A second run of the same statement, counting rows without reading them, leaves the cursor
  // where it is.
  TSQLiteDatabase* db = CheckDatabase();
  TStmt s(db->Prepare(SelectSQL()));
  BindParams(db, s.S, SelectParams());
  Integer n = 0;
  int rc;
  while ((rc = sqlite3_step(s.S)) == SQLITE_ROW) ++n;
  if (rc != SQLITE_DONE) db->Fail("Cannot count the rows");
  FKnownCount = n;
  return n;
}

// ---- TSQLiteQuery ----

TSQLiteQuery::TSQLiteQuery(TComponent* AOwner) : TSQLiteDataSet(AOwner), FSQL(std::make_unique<TStringList>()) {
  // A change of the text closes the query before the parameters are parsed anew, so an open cursor
  // does not outlive its SQL.
  FSQL->OnChange = [this](TObject*) {
    if (Active()) Close();
    FParams.ParseSQL(FSQL->Text());
  };
}

TSQLiteQuery::~TSQLiteQuery() {
  Destroying();
  // Closed here, while the SQL text and the parameters still exist, and not left to the base
  // destructor, which runs after they are gone.
  try {
    Close();
  } catch (...) {
  }
  FSQL->OnChange = nullptr;
}

const TPropertyTable* TSQLiteQuery::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("SQL", &TSQLiteQuery::SQL, &TSQLiteQuery::SetSQL),
  };
  return &t;
}

void TSQLiteQuery::SetSQL(TStrings* Value) { FSQL->Assign(Value); }

AnsiString TSQLiteQuery::SelectSQL() const { return FSQL->Text(); }

Integer TSQLiteQuery::ExecSQL() { return CheckDatabase()->ExecSQL(FSQL->Text(), &FParams); }

// ---- TSQLiteTable ----

TSQLiteTable::TSQLiteTable(TComponent* AOwner) : TSQLiteDataSet(AOwner) {}

const TPropertyTable* TSQLiteTable::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("TableName", &TSQLiteTable::TableName, &TSQLiteTable::SetTableName, Default(AnsiString())),
      Prop("ReadOnly", &TSQLiteTable::ReadOnly, &TSQLiteTable::SetReadOnly, Default(false)),
  };
  return &t;
}

void TSQLiteTable::SetTableName(const AnsiString& Value) {
  if (Value == FTableName) return;
  if (Active()) Close();
  FTableName = Value;
}

void TSQLiteTable::InternalOpen(std::vector<TFieldDef>& Defs) {
  if (FTableName.empty()) DatabaseError("No table name given");
  TSQLiteDatabase* db = CheckDatabase();
  // What the table is made of, asked with the name bound, never spliced. The extended list also
  // names generated columns, which the rows hold but which are never written.
  TStmt info(db->Prepare("SELECT name, type, \"notnull\", dflt_value, pk, hidden FROM pragma_table_xinfo(?1)"));
  const std::string table = toUtf8(FTableName);
  sqlite3_bind_text(info.S, 1, table.data(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
  FColumnNames.clear();
  FGenerated.clear();
  std::vector<std::pair<int, Integer>> pk;
  std::vector<bool> required;
  int rc;
  while ((rc = sqlite3_step(info.S)) == SQLITE_ROW) {
    const int hidden = sqlite3_column_int(info.S, 5);
    if (hidden == 1) continue;  // a virtual table's hidden column: not part of its rows
    auto idx = static_cast<Integer>(FColumnNames.size());
    FColumnNames.push_back(fromDb(reinterpret_cast<const char*>(sqlite3_column_text(info.S, 0))));
    FGenerated.push_back(hidden == 2 || hidden == 3);
    AnsiString type = fromDb(reinterpret_cast<const char*>(sqlite3_column_text(info.S, 1)));
    bool notNull = sqlite3_column_int(info.S, 2) != 0;
    bool hasDefault = sqlite3_column_type(info.S, 3) != SQLITE_NULL;
    int pkPos = sqlite3_column_int(info.S, 4);
    // An INTEGER PRIMARY KEY is the rowid: the engine numbers it when it is left empty.
    bool rowidAlias = pkPos == 1 && UpperCase(Trim(type)) == "INTEGER";
    required.push_back(notNull && !hasDefault && !rowidAlias && !FGenerated.back());
    if (pkPos > 0) pk.emplace_back(pkPos, idx);
  }
  if (rc != SQLITE_DONE) db->Fail("Cannot read the table's columns");
  if (FColumnNames.empty()) DatabaseError("Table '" + FTableName + "' does not exist");
  std::sort(pk.begin(), pk.end());
  FKey.clear();
  for (auto& p : pk) FKey.push_back(p.second);
  FHiddenRowid = FKey.empty();
  // The columns are named one by one, so a row's values are at the places of FColumnNames
  // whatever SELECT * would give.
  FSelectList.clear();
  for (const AnsiString& c : FColumnNames) FSelectList += (FSelectList.empty() ? "" : ", ") + QuoteIdentifier(c);
  if (FHiddenRowid) FSelectList += ", rowid";
  TSQLiteDataSet::InternalOpen(Defs);
  if (Defs.size() != FColumnNames.size()) DatabaseError("Table '" + FTableName + "' changed while it was opened");
  for (size_t i = 0; i < Defs.size(); ++i) {
    Defs[i].Required = required[i];
    if (FGenerated[i]) Defs[i].ReadOnly = true;
  }
  FTypes.clear();
  for (const TFieldDef& d : Defs) FTypes.push_back(d.DataType);
}

AnsiString TSQLiteTable::SelectSQL() const {
  AnsiString sql = "SELECT " + FSelectList + " FROM " + QuoteIdentifier(FTableName) + " ORDER BY ";
  return sql + (FHiddenRowid ? AnsiString("rowid") : QuotedColumnList(FColumnNames, FKey));
}

void TSQLiteTable::DescribeColumns(std::vector<TFieldDef>& Defs) {
  // The rowid is for finding the row again, not a field.
  if (FHiddenRowid && !Defs.empty()) {
    Defs.pop_back();
    // With three columns the select gives four, and removing the last leaves FKey {3}: the place
    // of the rowid in each row, which ReadRow still fills because FColumns stays 4.
    FKey = {static_cast<Integer>(Defs.size())};
  }
  for (TFieldDef& d : Defs)
    if (d.DataType == ftUnknown) d.DataType = ftMemo;
}

// Works for both kinds of table, since FKey names either the primary key columns or the place of
// the hidden rowid.
bool TSQLiteTable::SameRecord(const TDbRow& A, const TDbRow& B) const { return SameKeyValues(FKey, A, B); }

void TSQLiteTable::bindAll(sqlite3_stmt* Stmt, const TBinds& Binds) {
  for (size_t i = 0; i < Binds.size(); ++i)
    bindOne(Database(), Stmt, static_cast<int>(i + 1), *Binds[i].Value, Binds[i].Type, Binds[i].Raw);
}

void TSQLiteTable::whereKey(AnsiString& Sql, TBinds& Binds, const TDbRow& Original) {
  // The key finds the row; every other column as it was read tells whether someone changed the
  // row since, so a concurrent change is refused instead of overwritten. Text is compared as it
  // was read, since the file may hold it as UTF-8 or, from older programs, as Windows-1252 bytes.
  Sql += " WHERE ";
  bool first = true;
  auto next = [&] {
    if (!first) Sql += " AND ";
    first = false;
  };
  if (FHiddenRowid) {
    next();
    Sql += "rowid IS ?";
    Binds.push_back({&Original[static_cast<size_t>(FKey[0])], ftLargeint, false});
  }
  for (size_t i = 0; i < FTypes.size(); ++i) {
    const AnsiString col = QuoteIdentifier(FColumnNames[i]);
    const TDbValue* v = &Original[i];
    next();
    if (v->Kind() != TDbValue::vkText) {
      Sql += col + " IS ?";
      Binds.push_back({v, ftUnknown, false});
      continue;
    }
    if (std::find(FKey.begin(), FKey.end(), static_cast<Integer>(i)) != FKey.end()) {
      // Lets the key's index find the row in either encoding.
      Sql += col + " IN (?, CAST(? AS TEXT)) AND ";
      Binds.push_back({v, ftUnknown, false});
      Binds.push_back({v, ftUnknown, true});
    }
    Sql += "kv_cp1252(" + col + ") IS ?";
    Binds.push_back({v, ftUnknown, true});
  }
}

template <typename F>
void TSQLiteTable::inTransaction(F Work) {
  TSQLiteDatabase* db = CheckDatabase();
  // Our own read position holds a lock that the write would wait on.
  ResetCursor();
  // IMMEDIATE takes the write lock at the start, so waiting for another writer happens before any
  // work is done. After a rollback the savepoint still exists, so the last text releases it as
  // well.
  static const TWriteSql sql{.Begin = "BEGIN IMMEDIATE",
                             .Commit = "COMMIT",
                             .Rollback = "ROLLBACK",
                             .Savepoint = "SAVEPOINT kv_post",
                             .Release = "RELEASE kv_post",
                             .RollbackToSavepoint = "ROLLBACK TO kv_post; RELEASE kv_post"};
  AllOrNothing(db, sql, [&] { Work(db); });
}

void TSQLiteTable::InternalPost(TDbRow& Values, bool Inserting, const TDbRow& Original) {
  const size_t n = FTypes.size();
  AnsiString sql;
  TBinds binds;
  AnsiString returning = " RETURNING " + FSelectList;
  // The engine computes generated columns; a statement naming one is refused.
  for (size_t i = 0; i < n; ++i)
    if (FGenerated[i]) Values[i] = Inserting ? TDbValue() : Original[i];
  auto markValue = [&](size_t i) {
    binds.push_back({&Values[i], FTypes[i], false});
    return AnsiString("?");
  };
  const std::span<const AnsiString> names(FColumnNames.data(), n);
  if (Inserting) {
    // Empty columns are left out, so the table's defaults and the rowid numbering apply.
    sql = InsertStatement(FTableName, names, Values, markValue) + returning;
  } else {
    AnsiString sets = UpdateAssignments(names, Values, Original, markValue);
    if (sets.empty()) {
      Values = Original;
      return;
    }
    sql = "UPDATE " + QuoteIdentifier(FTableName) + " SET " + sets;
    whereKey(sql, binds, Original);
    sql += returning;
  }
  TDbRow stored;
  inTransaction([&](TSQLiteDatabase* db) {
    TStmt s(db->Prepare(sql));
    bindAll(s.S, binds);
    int rc = sqlite3_step(s.S);
    if (rc == SQLITE_ROW) {
      ReadRow(s.S, sqlite3_column_count(s.S), stored);
      rc = sqlite3_step(s.S);
    } else if (rc == SQLITE_DONE && !Inserting) {
      throw EDatabaseError("Couldn't perform the edit because another user changed the record");
    }
    if (rc != SQLITE_DONE) db->Fail("Cannot post the record");
  });
  Values = std::move(stored);
}

void TSQLiteTable::InternalDelete(const TDbRow& Row) {
  AnsiString sql = "DELETE FROM " + QuoteIdentifier(FTableName);
  TBinds binds;
  whereKey(sql, binds, Row);
  inTransaction([&](TSQLiteDatabase* db) {
    TStmt s(db->Prepare(sql));
    bindAll(s.S, binds);
    if (sqlite3_step(s.S) != SQLITE_DONE) db->Fail("Cannot delete the record");
    if (sqlite3_changes(db->Handle()) != 1)
      throw EDatabaseError("Couldn't perform the delete because another user changed the record");
  });
}

}  // namespace vcl
