// The rows of a query as the rows a document is filled from: the header is the query's column
// names, each record one page, each value as the database holds it.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "filling/FormFill.h"
#include "platform/db/DB.h"

namespace kvFill {

class TDataSetRows : public TRowSource {
 public:
  // DataSet is opened here when it is not open yet, and walked once from its first record.
  explicit TDataSetRows(vcl::TDataSet& DataSet);
  const std::vector<std::string>& Header() const override { return FHeader; }
  bool Next(std::vector<std::string>& Row) override;
  std::string Where() const override { return "row " + std::to_string(FRow); }

 private:
  vcl::TDataSet& FData;
  std::vector<std::string> FHeader;
  long FRow = 0;
};

// A query over a database named as "sqlite:FILE" or "postgresql:CONNINFO", with its parameters
// bound by name (never spliced into the text). The connection string is never part of a message.
// Owns the connection and the query; raises EKFMException or vcl::EDatabaseError.
class TDatabaseRows : public TRowSource {
 public:
  TDatabaseRows(const std::string& Database, const std::string& Sql,
                const std::vector<std::pair<std::string, std::string>>& Params);
  ~TDatabaseRows() override;
  const std::vector<std::string>& Header() const override { return FRows->Header(); }
  bool Next(std::vector<std::string>& Row) override { return FRows->Next(Row); }
  std::string Where() const override { return FRows->Where(); }

 private:
  std::unique_ptr<vcl::TComponent> FOwner;
  std::unique_ptr<TDataSetRows> FRows;
};

}  // namespace kvFill
