// Settings files of the INI kind: sections of Key=Value lines. Every call sees the file as it is
// (a read looks at the file's identity, size and times, and reads it again when any changed) and
// every write rewrites it at once, through a temporary file and a rename, so that other programs
// sharing the file see whole files only and a crash leaves the previous version in place.
#pragma once

#include <memory>

#include "platform/classes/Classes.h"

namespace vcl {

class TStrings;

// 'Unable to write to "NAME". REASON' when the file cannot be replaced; "Invalid INI file entry: ..."
// for a section, key or value that the file could not hold (a line break, '=' in a key, ...).
VCL_DECLARE_EXCEPTION(EIniFileException, Exception);

// Section and key names compare without regard to case. Lines this class does not write (comments,
// blank lines, lines it cannot parse, sections and keys of others) are kept byte for byte and in
// their order; a key is read from its first occurrence. A line that starts with '[' but does not
// close it hides the keys below it until the next section, rather than lending them to the
// section before.
class TIniFile : public TObject {
  VCL_CLASS(TIniFile, TObject)
 public:
  explicit TIniFile(const AnsiString& FileName) : FFileName(FileName) {}
  const AnsiString& FileName() const { return FFileName; }

  // Surrounding blanks of a value are not part of it. A key that is there with an empty value
  // reads as "", not as Default.
  AnsiString ReadString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Default) const;
  void WriteString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value);
  // Decimal or hexadecimal ("$1F", "0x1F"); anything else gives Default.
  Longint ReadInteger(const AnsiString& Section, const AnsiString& Ident, Longint Default) const;
  void WriteInteger(const AnsiString& Section, const AnsiString& Ident, Longint Value);
  // An integer value other than 0 is true; written as 1 and 0.
  bool ReadBool(const AnsiString& Section, const AnsiString& Ident, bool Default) const;
  void WriteBool(const AnsiString& Section, const AnsiString& Ident, bool Value);

  // The key names of a section, in file order.
  void ReadSection(const AnsiString& Section, TStrings* Strings) const;
  // The section names, in file order, each once.
  void ReadSections(TStrings* Strings) const;
  // "Key=Value" for every key of the section.
  void ReadSectionValues(const AnsiString& Section, TStrings* Strings) const;
  // True once the file has the section's header, even with no keys below it.
  bool SectionExists(const AnsiString& Section) const;
  bool ValueExists(const AnsiString& Section, const AnsiString& Ident) const;
  // Removes the header and every line up to the next section.
  void EraseSection(const AnsiString& Section);
  void DeleteKey(const AnsiString& Section, const AnsiString& Ident);
  // Writes are never buffered; kept for callers that flush explicitly.
  void UpdateFile() {}

 private:
  struct TSnapshot;
  AnsiString FFileName;
  mutable std::shared_ptr<TSnapshot> FSnapshot;
};

}  // namespace vcl
