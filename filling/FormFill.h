// Filling a form document from rows of data, one printed page per row: each value put in the
// field its column names and formatted by the field's format. The rows come from CSV files (or any
// source an application gives), so the tool, the benchmarks and applications share one loop.
#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "forms/kvKfm.h"

namespace kvFill {

using kvKfm::AnsiString;

// How the bytes of a CSV file are read: UTF-8 when the file is valid UTF-8 (with or without a
// byte-order mark), Windows-1252 otherwise; or as told.
enum TCsvEncoding { ceDetect, ceUtf8, ceCp1252 };

// Records of a CSV file as RFC 4180 writes them: commas, quoted values with doubled quotes,
// commas and line breaks inside; bad quoting raises EKFMException naming the line. Values come
// out as Windows-1252 text, whatever the file's encoding.
class TCsvReader {
 public:
  TCsvReader(std::istream& In, std::string Name, TCsvEncoding Encoding = ceDetect);
  bool Next(std::vector<std::string>& Fields);
  // The line the last record began on.
  long RecordLine() const { return FRecordLine; }
  // The encoding the file is read in (after detection).
  TCsvEncoding Encoding() const { return FEncoding; }

 private:
  int get();
  int peek();
  std::istream& FIn;
  std::string FName;
  TCsvEncoding FEncoding;
  std::string FBuffer;  // the whole file when it had to be looked at for its encoding
  size_t FAt = 0;
  bool FBuffered = false;
  long FLine = 0;
  long FRecordLine = 0;
};

// A field value as the page shows it: check marks, whole numbers, money, phone numbers, dates and
// times by the field's format; values that do not read as their kind stay as they are. Line
// breaks become spaces (a field holds one line). Valid, when given, says whether the value read
// as its kind (an empty value always does).
AnsiString FormatFieldValue(kvKfm::TFieldFormat Format, const AnsiString& Value, bool* Valid = nullptr);

// The rows a document is filled from: the header names the columns, each row gives one page.
class TRowSource {
 public:
  virtual ~TRowSource() = default;
  virtual const std::vector<std::string>& Header() const = 0;
  // False at the end.
  virtual bool Next(std::vector<std::string>& Row) = 0;
  // Where the last row came from, for messages ("orders.csv line 12").
  virtual std::string Where() const = 0;
};

// A CSV file as rows: its first record is the header.
class TCsvRows : public TRowSource {
 public:
  TCsvRows(std::istream& In, std::string Name, TCsvEncoding Encoding = ceDetect);
  const std::vector<std::string>& Header() const override { return FHeader; }
  bool Next(std::vector<std::string>& Row) override;
  std::string Where() const override { return FName + " line " + std::to_string(FReader.RecordLine()); }

 private:
  std::string FName;
  TCsvReader FReader;
  std::vector<std::string> FHeader;
};

struct TFillOptions {
  // Also writes each page as page-NNNNNN.png into this folder when set.
  std::string PngDir;
  // A value its field cannot take is an error rather than a warning.
  bool Strict = false;
  // Called every 50 pages with the count so far.
  std::function<void(long)> Progress;
};

// Fills Doc from Rows into the current printer (whose file name and title the caller set), one
// page per row. Values a field cannot take are printed as they are with a warning on Warn naming
// the row and column (Strict: an error, nothing printed). Raises EKFMException for a header that
// names no field, rows of the wrong width or no rows; a failed fill aborts the print job and
// removes the pictures it wrote. Answers the number of pages.
long FillDocument(kvKfm::TKFM& Doc, TRowSource& Rows, const TFillOptions& Options, std::ostream& Warn);

}  // namespace kvFill
