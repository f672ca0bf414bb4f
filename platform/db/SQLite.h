// Datasets over SQLite: a database component (a file, or ":memory:"), a query dataset over SQL
// text with bound parameters, and a table dataset that writes edits back by primary key inside a
// transaction. Text is stored as the application's bytes; dates and times as ISO text.
#pragma once

#include <memory>
#include <vector>

#include "platform/classes/Strings.h"
#include "platform/db/Connection.h"
#include "platform/db/DB.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vcl {

class TSQLiteDataSet;

class TSQLiteDatabase : public TCustomConnection {
  VCL_CLASS(TSQLiteDatabase, TCustomConnection)
 public:
  explicit TSQLiteDatabase(TComponent* AOwner);
  ~TSQLiteDatabase() override;

  // A path, or ":memory:" for a database that lives as long as the connection. A missing file
  // is created; a file that is not a database is refused when connecting.
  const AnsiString& FileName() const { return FFileName; }
  void SetFileName(const AnsiString& Value);
  // How long a write waits for another connection's lock before it is refused, in milliseconds.
  Integer BusyTimeout() const { return FBusyTimeout; }
  void SetBusyTimeout(Integer Value);
  // The journal of a database file, set when connecting: "WAL" (the default) lets connections read
  // while another writes, so a dataset browsing the rows does not hold off everybody's writes;
  // empty leaves the file's own mode.
  const AnsiString& JournalMode() const { return FJournalMode; }
  void SetJournalMode(const AnsiString& Value) { FJournalMode = Value; }
  bool Connected() const override { return FHandle != nullptr; }

  void StartTransaction();
  void Commit();
  void Rollback();
  bool InTransaction() const;
  // Runs every statement of the text, binding Params to their ":Name" markers; answers the number
  // of rows the last statement changed.
  Integer ExecSQL(const AnsiString& SQL, TParams* Params = nullptr);

  sqlite3* Handle() const { return FHandle; }
  static const TPropertyTable* OwnPublishedProperties();

  // For datasets.
  // Raises EDatabaseError with the engine's message for the last failure.
  [[noreturn]] void Fail(const AnsiString& What) const;
  // SQL goes to the engine as UTF-8; More (when given) tells whether text follows the statement.
  sqlite3_stmt* Prepare(const AnsiString& SQL, bool* More = nullptr);
  void Exec(const AnsiString& SQL);

 protected:
  void DoConnect() override;
  void DoDisconnect() override;

 private:
  AnsiString FFileName;
  Integer FBusyTimeout = 5000;
  AnsiString FJournalMode = "WAL";
  sqlite3* FHandle = nullptr;
};

// The rows of one statement, stepped forward; the last rows passed are kept so that short moves
// back do not run the statement again, and nothing more, so walking any number of rows needs the
// same memory.
class TSQLiteDataSet : public TDBDataSet {
  VCL_CLASS(TSQLiteDataSet, TDBDataSet)
 public:
  explicit TSQLiteDataSet(TComponent* AOwner);
  ~TSQLiteDataSet() override;

  TSQLiteDatabase* Database() const { return static_cast<TSQLiteDatabase*>(Connection()); }
  void SetDatabase(TSQLiteDatabase* Value) { SetConnection(Value); }
  static const TPropertyTable* OwnPublishedProperties();

  // Binds Params to the ":Name" markers of Stmt; a marker without a value raises.
  static void BindParams(TSQLiteDatabase* Db, sqlite3_stmt* Stmt, TParams* Params);
  // Reads the current row of Stmt into Row (Columns values, as the engine holds them).
  static void ReadRow(sqlite3_stmt* Stmt, Integer Columns, TDbRow& Row);

 protected:
  // The statement that gives the rows, with its parameters (null: none).
  virtual AnsiString SelectSQL() const = 0;
  virtual TParams* SelectParams() { return nullptr; }
  // Adjusts the column descriptions once the statement is prepared (hidden columns, keys).
  virtual void DescribeColumns(std::vector<TFieldDef>& Defs) { (void)Defs; }

  void InternalOpen(std::vector<TFieldDef>& Defs) override;
  void InternalClose() override;
  const TDbRow* InternalFetch(Integer RecNo) override;
  Integer InternalRecordCount() override;
  void InternalRefresh() override;

  TSQLiteDatabase* CheckDatabase() { return static_cast<TSQLiteDatabase*>(CheckConnection()); }
  // Drops the read position (and the lock it holds) before a write; rows are stepped afresh.
  void ResetCursor();
  Integer ColumnCount() const { return FColumns; }

 private:
  bool step();
  sqlite3_stmt* FStmt = nullptr;
  Integer FColumns = 0;
  Integer FStepped = 0;
  bool FAtEnd = false;
  Integer FKnownCount = -1;
  std::vector<TDbRow> FRing;
};

class TSQLiteQuery : public TSQLiteDataSet {
  VCL_CLASS(TSQLiteQuery, TSQLiteDataSet)
 public:
  explicit TSQLiteQuery(TComponent* AOwner);
  ~TSQLiteQuery() override;

  // Changing the text closes the query and reads its parameter names again.
  TStrings* SQL() const { return FSQL.get(); }
  void SetSQL(TStrings* Value);
  TParams& Params() { return FParams; }
  TParam& ParamByName(const AnsiString& Name) { return FParams.ParamByName(Name); }
  // Runs statements that give no rows; answers the rows the last one changed.
  Integer ExecSQL();
  static const TPropertyTable* OwnPublishedProperties();

 protected:
  AnsiString SelectSQL() const override;
  TParams* SelectParams() override { return &FParams; }

 private:
  std::unique_ptr<TStringList> FSQL;
  TParams FParams;
};

class TSQLiteTable : public TSQLiteDataSet {
  VCL_CLASS(TSQLiteTable, TSQLiteDataSet)
 public:
  explicit TSQLiteTable(TComponent* AOwner);

  // One table name (quoted as an identifier, whatever it holds).
  const AnsiString& TableName() const { return FTableName; }
  void SetTableName(const AnsiString& Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool CanModify() const override { return Active() && !FReadOnly; }
  static const TPropertyTable* OwnPublishedProperties();

 protected:
  AnsiString SelectSQL() const override;
  void DescribeColumns(std::vector<TFieldDef>& Defs) override;
  void InternalOpen(std::vector<TFieldDef>& Defs) override;
  void InternalPost(TDbRow& Values, bool Inserting, const TDbRow& Original) override;
  void InternalDelete(const TDbRow& Row) override;
  bool SameRecord(const TDbRow& A, const TDbRow& B) const override;

 private:
  struct TBind {
    const TDbValue* Value;
    TFieldType Type;
    bool Raw;  // text as the application holds it, not as UTF-8
  };
  using TBinds = std::vector<TBind>;
  void bindAll(sqlite3_stmt* Stmt, const TBinds& Binds);
  void whereKey(AnsiString& Sql, TBinds& Binds, const TDbRow& Original);
  template <typename F>
  void inTransaction(F Work);

  AnsiString FTableName;
  bool FReadOnly = false;
  // Key columns by index into the row; the hidden rowid sits after the fields when the table has
  // no primary key.
  std::vector<Integer> FKey;
  bool FHiddenRowid = false;
  std::vector<AnsiString> FColumnNames;
  std::vector<bool> FGenerated;  // computed by the engine: read, never written
  AnsiString FSelectList;        // the columns as the statements name them, the rowid last
  std::vector<TFieldType> FTypes;
};

}  // namespace vcl
