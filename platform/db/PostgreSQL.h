// Datasets over PostgreSQL through libpq: a connection (a connection string, or host, port,
// database and user), a query dataset with bound parameters and a table dataset whose writes are
// refused when someone else changed the row since it was read.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/Strings.h"
#include "platform/db/Connection.h"
#include "platform/db/DB.h"

struct pg_conn;
struct pg_result;

namespace vcl {

class TPGDataSet;

class TPGDatabase : public TCustomConnection {
  VCL_CLASS(TPGDatabase, TCustomConnection)
 public:
  explicit TPGDatabase(TComponent* AOwner);
  ~TPGDatabase() override;

  // libpq's "key=value ..." or "postgresql://..." form; the parts below, when set, override it.
  const AnsiString& ConnectionString() const { return FConnectionString; }
  void SetConnectionString(const AnsiString& Value) { setPart(FConnectionString, Value); }
  // A host name, an address, or the directory of a Unix socket.
  const AnsiString& HostName() const { return FHostName; }
  void SetHostName(const AnsiString& Value) { setPart(FHostName, Value); }
  // 0: libpq's default.
  Integer Port() const { return FPort; }
  void SetPort(Integer Value);
  const AnsiString& DatabaseName() const { return FDatabaseName; }
  void SetDatabaseName(const AnsiString& Value) { setPart(FDatabaseName, Value); }
  const AnsiString& UserName() const { return FUserName; }
  void SetUserName(const AnsiString& Value) { setPart(FUserName, Value); }
  // Kept in memory only: never written to a form file, never part of a message. Without it
  // libpq's own sources (the password file, the environment) apply.
  void SetPassword(const AnsiString& Value) { setPart(FPassword, Value); }
  bool HasPassword() const { return !FPassword.empty(); }

  bool Connected() const override { return FHandle != nullptr; }

  void StartTransaction();
  void Commit();
  void Rollback();
  bool InTransaction() const;
  // Counts the transactions ended by Rollback, so a cursor declared inside one knows it is gone.
  Integer Rollbacks() const { return FRollbacks; }
  // Runs one statement with Params bound to its ":Name" markers; answers the rows it changed.
  Integer ExecSQL(const AnsiString& SQL, TParams* Params = nullptr);

  pg_conn* Handle() const { return FHandle; }
  static const TPropertyTable* OwnPublishedProperties();

  // For datasets.
  // Runs SQL text whose markers are $1.. with Values (text, or bytes for blobs); raises
  // EDatabaseError "What: cause" on failure. The caller frees the result.
  pg_result* Execute(const AnsiString& SQL, const std::vector<TDbValue>& Values, const std::vector<TFieldType>& Types,
                     const AnsiString& What);
  void Exec(const AnsiString& SQL);

 protected:
  void DoConnect() override;
  void DoDisconnect() override;

 private:
  void setPart(AnsiString& Part, const AnsiString& Value);
  AnsiString FConnectionString, FHostName, FDatabaseName, FUserName, FPassword;
  Integer FPort = 0;
  Integer FRollbacks = 0;
  pg_conn* FHandle = nullptr;
};

// The rows of one statement, read through a server-side cursor a window at a time, so walking
// any number of rows needs the same memory; moving back or counting asks the cursor, not the
// whole result. A statement no cursor can hold (one that writes, say) is read whole.
class TPGDataSet : public TDBDataSet {
  VCL_CLASS(TPGDataSet, TDBDataSet)
 public:
  explicit TPGDataSet(TComponent* AOwner);
  ~TPGDataSet() override;

  TPGDatabase* Database() const { return static_cast<TPGDatabase*>(Connection()); }
  void SetDatabase(TPGDatabase* Value) { SetConnection(Value); }
  static const TPropertyTable* OwnPublishedProperties();

  // SQL text with ":Name" markers becomes $n text and its values, in marker order.
  static AnsiString BindSQL(const AnsiString& SQL, TParams* Params, std::vector<TDbValue>& Values,
                            std::vector<TFieldType>& Types);
  // Reads row Row of Result (Columns values) into Out, converting from the column types.
  static void ReadRow(pg_result* Result, Integer Row, Integer Columns, TDbRow& Out);

 protected:
  virtual AnsiString SelectSQL() const = 0;
  virtual TParams* SelectParams() { return nullptr; }
  // Number of trailing columns that are not fields.
  virtual Integer HiddenColumns() const { return 0; }

  void InternalOpen(std::vector<TFieldDef>& Defs) override;
  void InternalClose() override;
  const TDbRow* InternalFetch(Integer RecNo) override;
  Integer InternalRecordCount() override;
  void InternalRefresh() override;
  TPGDatabase* CheckDatabase() { return static_cast<TPGDatabase*>(CheckConnection()); }

 private:
  void run();
  void closeCursor();
  // Positions the cursor before Start and reads the window of rows from there.
  void fetchWindow(Integer Start);
  pg_result* FResult = nullptr;  // the window (or, without a cursor, every row)
  AnsiString FCursor;            // empty: no cursor, FResult holds the whole result
  bool FCursorInTransaction = false;
  Integer FCursorRollbacks = 0;
  Integer FWindowStart = 1;  // the record number of FResult's first row
  Integer FCursorPos = 0;    // the row the cursor is on (0: before the first)
  Integer FKnownCount = -1;
  Integer FColumns = 0;
  Integer FRowNo = 0;
  TDbRow FRow;
};

class TPGQuery : public TPGDataSet {
  VCL_CLASS(TPGQuery, TPGDataSet)
 public:
  explicit TPGQuery(TComponent* AOwner);
  ~TPGQuery() override;
  TStrings* SQL() const { return FSQL.get(); }
  void SetSQL(TStrings* Value);
  TParams& Params() { return FParams; }
  TParam& ParamByName(const AnsiString& Name) { return FParams.ParamByName(Name); }
  Integer ExecSQL();
  static const TPropertyTable* OwnPublishedProperties();

 protected:
  AnsiString SelectSQL() const override { return FSQL->Text(); }
  TParams* SelectParams() override { return &FParams; }

 private:
  std::unique_ptr<TStringList> FSQL;
  TParams FParams;
};

class TPGTable : public TPGDataSet {
  VCL_CLASS(TPGTable, TPGDataSet)
 public:
  explicit TPGTable(TComponent* AOwner);
  // One table name (quoted as an identifier, whatever it holds).
  const AnsiString& TableName() const { return FTableName; }
  void SetTableName(const AnsiString& Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool CanModify() const override { return Active() && !FReadOnly; }
  static const TPropertyTable* OwnPublishedProperties();

 protected:
  AnsiString SelectSQL() const override;
  Integer HiddenColumns() const override { return FRowHash ? 3 : 2; }
  void InternalOpen(std::vector<TFieldDef>& Defs) override;
  void InternalPost(TDbRow& Values, bool Inserting, const TDbRow& Original) override;
  void InternalDelete(const TDbRow& Row) override;
  bool SameRecord(const TDbRow& A, const TDbRow& B) const override;

 private:
  template <typename F>
  void inTransaction(F Work);
  // The WHERE clause that finds the row Original was read from; Mark binds a value.
  AnsiString whereRow(const TDbRow& Original, const std::function<AnsiString(const TDbValue&, TFieldType)>& Mark) const;
  AnsiString FTableName;
  bool FReadOnly = false;
  std::vector<AnsiString> FColumnNames;
  std::vector<TFieldType> FTypes;
  std::vector<Integer> FKey;
  // A table without a primary or unique key: its rows are found by their address, and a hash
  // of the row as read makes sure the address still holds that row.
  bool FRowHash = false;
};

}  // namespace vcl
