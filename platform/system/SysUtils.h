// Exceptions, 1-based string routines and file helpers of the run-time library. Every unit of the
// package raises classes derived from `Exception`; the routines here use the library's 1-based
// string positions so that ported code reads the way it was written.
#pragma once

#include <exception>
#include <string>

#include "platform/system/Types.h"

namespace vcl {

class Exception : public std::exception {
 public:
  explicit Exception(AnsiString msg) : FMessage(std::move(msg)) {}
  const AnsiString& Message() const { return FMessage; }
  void SetMessage(const AnsiString& m) { FMessage = m; }
  const char* what() const noexcept override { return FMessage.c_str(); }

 private:
  AnsiString FMessage;
};

// Declares an exception class that only carries its message.
#define VCL_DECLARE_EXCEPTION(Name, Base) \
  class Name : public Base {              \
   public:                                \
    using Base::Base;                     \
  }

VCL_DECLARE_EXCEPTION(EAbort, Exception);
VCL_DECLARE_EXCEPTION(EConvertError, Exception);
VCL_DECLARE_EXCEPTION(EInvalidCast, Exception);
VCL_DECLARE_EXCEPTION(EListError, Exception);
VCL_DECLARE_EXCEPTION(EStringListError, Exception);
VCL_DECLARE_EXCEPTION(EStreamError, Exception);
VCL_DECLARE_EXCEPTION(EFCreateError, EStreamError);
VCL_DECLARE_EXCEPTION(EFOpenError, EStreamError);
VCL_DECLARE_EXCEPTION(EFilerError, EStreamError);
VCL_DECLARE_EXCEPTION(EReadError, EFilerError);
VCL_DECLARE_EXCEPTION(EWriteError, EFilerError);
VCL_DECLARE_EXCEPTION(EClassNotFound, EFilerError);
VCL_DECLARE_EXCEPTION(EOutOfMemory, Exception);
VCL_DECLARE_EXCEPTION(EInvalidOperation, Exception);
VCL_DECLARE_EXCEPTION(EInvalidPointer, Exception);
VCL_DECLARE_EXCEPTION(EComponentError, Exception);
VCL_DECLARE_EXCEPTION(EInOutError, Exception);
VCL_DECLARE_EXCEPTION(EIntError, Exception);
VCL_DECLARE_EXCEPTION(EIntOverflow, EIntError);
VCL_DECLARE_EXCEPTION(ERangeError, EIntError);
VCL_DECLARE_EXCEPTION(EDivByZero, EIntError);
VCL_DECLARE_EXCEPTION(EMathError, Exception);
VCL_DECLARE_EXCEPTION(EZeroDivide, EMathError);
VCL_DECLARE_EXCEPTION(EOverflow, EMathError);
VCL_DECLARE_EXCEPTION(EInvalidOp, EMathError);

// ---- strings (positions are 1-based, as in the library) ----

// Up to Count bytes from Index; an Index past the end gives "".
AnsiString Copy(const AnsiString& S, Integer Index, Integer Count);
// Removes up to Count bytes from Index; out-of-range positions change nothing.
void Delete(AnsiString& S, Integer Index, Integer Count);
// Inserts Source before Index (clamped to 1 .. Length + 1).
void Insert(const AnsiString& Source, AnsiString& S, Integer Index);
// 1-based position of the first Substr in S, 0 when absent or when Substr is empty.
Integer Pos(const AnsiString& Substr, const AnsiString& S);
inline Integer Length(const AnsiString& S) { return static_cast<Integer>(S.size()); }
AnsiString StringOfChar(Char C, Integer Count);

// ASCII letters only.
AnsiString UpperCase(const AnsiString& S);
AnsiString LowerCase(const AnsiString& S);
Integer CompareStr(const AnsiString& S1, const AnsiString& S2);
Integer CompareText(const AnsiString& S1, const AnsiString& S2);
bool SameText(const AnsiString& S1, const AnsiString& S2);

// The host's ANSI code page (Windows-1252): accented letters fold too.
Char AnsiUpperChar(Char C);
Char AnsiLowerChar(Char C);
AnsiString AnsiUpperCase(const AnsiString& S);
AnsiString AnsiLowerCase(const AnsiString& S);
Integer AnsiCompareStr(const AnsiString& S1, const AnsiString& S2);
Integer AnsiCompareText(const AnsiString& S1, const AnsiString& S2);
bool AnsiSameText(const AnsiString& S1, const AnsiString& S2);

// Blanks and control characters (bytes up to space) at either end.
AnsiString Trim(const AnsiString& S);
AnsiString TrimLeft(const AnsiString& S);
AnsiString TrimRight(const AnsiString& S);
AnsiString QuotedStr(const AnsiString& S);

AnsiString IntToStr(Int64 Value);
// Upper-case hexadecimal, at least Digits digits; negative values as their 64-bit image.
AnsiString IntToHex(Int64 Value, Integer Digits);
// Decimal with optional blanks and sign, or hexadecimal after '$' or "0x"; raises EConvertError
// "'S' is not a valid integer value" for anything else or a value outside 32 bits.
Integer StrToInt(const AnsiString& S);
Int64 StrToInt64(const AnsiString& S);
Integer StrToIntDef(const AnsiString& S, Integer Default);
bool TryStrToInt(const AnsiString& S, Integer& Value);
bool TryStrToInt64(const AnsiString& S, Int64& Value);

// ---- files (host paths) ----
constexpr Char PathDelim = '/';

bool FileExists(const AnsiString& FileName);
bool DirectoryExists(const AnsiString& Directory);
bool DeleteFile(const AnsiString& FileName);
bool RenameFile(const AnsiString& OldName, const AnsiString& NewName);
bool CreateDir(const AnsiString& Dir);
bool ForceDirectories(const AnsiString& Dir);
bool RemoveDir(const AnsiString& Dir);
Int64 FileSizeOf(const AnsiString& FileName);  // -1 when it cannot be read
// Everything up to and including the last path delimiter.
AnsiString ExtractFilePath(const AnsiString& FileName);
// The path without its trailing delimiter.
AnsiString ExtractFileDir(const AnsiString& FileName);
AnsiString ExtractFileName(const AnsiString& FileName);
// The extension with its dot, "" when there is none.
AnsiString ExtractFileExt(const AnsiString& FileName);
AnsiString ChangeFileExt(const AnsiString& FileName, const AnsiString& Extension);
AnsiString IncludeTrailingPathDelimiter(const AnsiString& S);
AnsiString ExcludeTrailingPathDelimiter(const AnsiString& S);
AnsiString ExpandFileName(const AnsiString& FileName);
AnsiString GetCurrentDir();
bool SetCurrentDir(const AnsiString& Dir);

}  // namespace vcl
