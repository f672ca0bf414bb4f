/*
 * Text routines that count characters from 1, integer conversion in decimal and hexadecimal, and
 * thin wrappers over file system calls. The comparisons share one loop that folds both sides byte
 * by byte, and 32-bit parsing goes through the 64-bit parser and then narrows the result. File
 * system errors come back as false, -1, an empty string or the name as given, while StrToInt and
 * StrToInt64 throw EConvertError on bad text. Splitting a path is pure text work on '/' and does
 * not look at the disk.
 */
#include "platform/system/SysUtils.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <system_error>

namespace vcl {

namespace fs = std::filesystem;

AnsiString Copy(const AnsiString& S, Integer Index, Integer Count) {
  // An Index below 1 moves to the start without shortening Count: Copy("abcdef", 0, 3) gives
  // "abc". substr clips a Count that runs past the end.
  if (Index < 1) Index = 1;
  if (Count <= 0 || Index > Length(S)) return {};
  return S.substr(static_cast<size_t>(Index - 1), static_cast<size_t>(Count));
}

void Delete(AnsiString& S, Integer Index, Integer Count) {
  // Unlike Copy, an Index below 1 is not moved to the start; the string stays as it is.
  if (Index < 1 || Index > Length(S) || Count <= 0) return;
  S.erase(static_cast<size_t>(Index - 1), static_cast<size_t>(Count));
}

void Insert(const AnsiString& Source, AnsiString& S, Integer Index) {
  // Length(S) + 1 is the position after the last character, so any larger Index appends and any
  // smaller than 1 prepends.
  Index = std::clamp(Index, 1, Length(S) + 1);
  S.insert(static_cast<size_t>(Index - 1), Source);
}

Integer Pos(const AnsiString& Substr, const AnsiString& S) {
  // find would report an empty Substr at offset 0, which would come out as position 1; here it
  // counts as not found.
  if (Substr.empty()) return 0;
  auto p = S.find(Substr);
  return p == AnsiString::npos ? 0 : static_cast<Integer>(p) + 1;
}

AnsiString StringOfChar(Char C, Integer Count) { return Count > 0 ? AnsiString(static_cast<size_t>(Count), C) : AnsiString(); }

// Only ASCII letters change, whatever the locale; bytes from 0x80 up pass through.
static Char asciiUpper(Char c) { return (c >= 'a' && c <= 'z') ? static_cast<Char>(c - 32) : c; }
static Char asciiLower(Char c) { return (c >= 'A' && c <= 'Z') ? static_cast<Char>(c + 32) : c; }

AnsiString UpperCase(const AnsiString& S) {
  AnsiString r(S);
  for (auto& c : r) c = asciiUpper(c);
  return r;
}

AnsiString LowerCase(const AnsiString& S) {
  AnsiString r(S);
  for (auto& c : r) c = asciiLower(c);
  return r;
}

static Integer sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Returns -1, 0 or 1. Bytes are compared as unsigned, so those from 0x80 up sort after ASCII, and
// when one string is a prefix of the other the shorter sorts first.
template <typename Fold>
static Integer compareFolded(const AnsiString& a, const AnsiString& b, Fold fold) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int x = static_cast<unsigned char>(fold(a[i]));
    int y = static_cast<unsigned char>(fold(b[i]));
    if (x != y) return sign(x - y);
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

Integer CompareStr(const AnsiString& S1, const AnsiString& S2) {
  return compareFolded(S1, S2, [](Char c) { return c; });
}
// Folding to upper case decides where the characters between 'Z' and 'a' sort: "a" comes before
// "_" here, but after it in CompareStr.
Integer CompareText(const AnsiString& S1, const AnsiString& S2) { return compareFolded(S1, S2, asciiUpper); }
bool SameText(const AnsiString& S1, const AnsiString& S2) { return CompareText(S1, S2) == 0; }

// Windows-1252: the Latin-1 letter ranges plus the three pairs and the y with diaeresis that the
// code page places in 0x80..0x9F.
Char AnsiUpperChar(Char C) {
  auto u = static_cast<unsigned char>(C);
  if (u >= 'a' && u <= 'z') return static_cast<Char>(u - 32);
  // 0xF7 is the division sign, which sits among the lower-case letters but has no upper-case
  // partner. AnsiLowerChar leaves out the multiplication sign, 0xD7, for the same reason.
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<Char>(u - 32);
  switch (u) {
    case 0x9A: return static_cast<Char>(0x8A);
    case 0x9C: return static_cast<Char>(0x8C);
    case 0x9E: return static_cast<Char>(0x8E);
    case 0xFF: return static_cast<Char>(0x9F);
    default: return C;
  }
}

Char AnsiLowerChar(Char C) {
  auto u = static_cast<unsigned char>(C);
  if (u >= 'A' && u <= 'Z') return static_cast<Char>(u + 32);
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<Char>(u + 32);
  switch (u) {
    case 0x8A: return static_cast<Char>(0x9A);
    case 0x8C: return static_cast<Char>(0x9C);
    case 0x8E: return static_cast<Char>(0x9E);
    case 0x9F: return static_cast<Char>(0xFF);
    default: return C;
  }
}

AnsiString AnsiUpperCase(const AnsiString& S) {
  AnsiString r(S);
  for (auto& c : r) c = AnsiUpperChar(c);
  return r;
}

AnsiString AnsiLowerCase(const AnsiString& S) {
  AnsiString r(S);
  for (auto& c : r) c = AnsiLowerChar(c);
  return r;
}

// Plain byte order, with no locale collation.
Integer AnsiCompareStr(const AnsiString& S1, const AnsiString& S2) { return CompareStr(S1, S2); }
Integer AnsiCompareText(const AnsiString& S1, const AnsiString& S2) { return compareFolded(S1, S2, AnsiUpperChar); }
bool AnsiSameText(const AnsiString& S1, const AnsiString& S2) { return AnsiCompareText(S1, S2) == 0; }

// Control characters count as blank too. Without the unsigned cast, bytes from 0x80 up would be
// negative where Char is signed, and Trim would strip accented letters.
static bool blank(Char c) { return static_cast<unsigned char>(c) <= ' '; }

AnsiString Trim(const AnsiString& S) { return TrimLeft(TrimRight(S)); }

AnsiString TrimLeft(const AnsiString& S) {
  size_t i = 0;
  while (i < S.size() && blank(S[i])) ++i;
  return S.substr(i);
}

AnsiString TrimRight(const AnsiString& S) {
  size_t n = S.size();
  while (n > 0 && blank(S[n - 1])) --n;
  return S.substr(0, n);
}

// Doubles each quote inside the text: it's becomes 'it''s'.
AnsiString QuotedStr(const AnsiString& S) {
  AnsiString r = "'";
  for (Char c : S) {
    r += c;
    if (c == '\'') r += '\'';
  }
  return r + "'";
}

AnsiString IntToStr(Int64 Value) { return std::to_string(Value); }

AnsiString IntToHex(Int64 Value, Integer Digits) {
  static const char* hex = "0123456789ABCDEF";
  // Unsigned, so the shift brings in zeros and the loop ends for negative values as well; -1 gives
  // sixteen F's.
  auto v = static_cast<std::uint64_t>(Value);
  AnsiString r;
  // The body runs at least once, so 0 gives "0". Digits is only a minimum width: 255 with 4 gives
  // "00FF", 4096 with 2 gives "1000".
  do {
    r.insert(r.begin(), hex[v & 15]);
    v >>= 4;
  } while (v != 0);
  while (Length(r) < Digits) r.insert(r.begin(), '0');
  return r;
}

// Accepts spaces, a sign, a "$" or "0x" prefix, digits and trailing spaces, in that order. Value
// is written only on success.
bool TryStrToInt64(const AnsiString& S, Int64& Value) {
  size_t i = 0, n = S.size();
  while (i < n && S[i] == ' ') ++i;
  bool neg = false;
  if (i < n && (S[i] == '+' || S[i] == '-')) neg = S[i++] == '-';
  int base = 10;
  if (i < n && S[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < n && S[i] == '0' && (S[i + 1] == 'x' || S[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= n) return false;
  std::uint64_t v = 0;
  size_t firstDigit = i;
  for (; i < n; ++i) {
    int d;
    char c = S[i];
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else break;
    // Tests before multiplying, since v * base + d would wrap silently in 64 bits.
    if (v > (UINT64_MAX - static_cast<unsigned>(d)) / static_cast<unsigned>(base)) return false;
    v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
  }
  if (i == firstDigit) return false;  // a sign or prefix alone is no number
  while (i < n && S[i] == ' ') ++i;
  if (i != n) return false;
  if (base == 10) {
    // The negative side reaches one further: "-9223372036854775808" is accepted, the same digits
    // without the sign are not. Negating as unsigned avoids signed overflow at that limit.
    if (neg ? v > static_cast<std::uint64_t>(INT64_MAX) + 1 : v > static_cast<std::uint64_t>(INT64_MAX)) return false;
    Value = neg ? static_cast<Int64>(0 - v) : static_cast<Int64>(v);
  } else {
    // Hexadecimal is the bit image, so $FFFFFFFF reads as a 32-bit -1 in StrToInt.
    Value = static_cast<Int64>(neg ? 0 - v : v);
  }
  return true;
}

bool TryStrToInt(const AnsiString& S, Integer& Value) {
  Int64 v;
  if (!TryStrToInt64(S, v)) return false;
  // The 64-bit parser does not report the base, so the prefix is looked for again; in text that
  // has already parsed, these characters can only be the prefix.
  bool hex = S.find('$') != AnsiString::npos || S.find("0x") != AnsiString::npos || S.find("0X") != AnsiString::npos;
  // "$FFFFFFFF" arrives as 4294967295 and becomes -1, while the decimal "4294967295" falls through
  // to the range check and fails.
  if (hex && v >= 0 && v <= 0xFFFFFFFFLL) {
    Value = static_cast<Integer>(static_cast<std::uint32_t>(v));
    return true;
  }
  if (v < INT32_MIN || v > INT32_MAX) return false;
  Value = static_cast<Integer>(v);
  return true;
}

Integer StrToInt(const AnsiString& S) {
  Integer v;
  if (!TryStrToInt(S, v)) throw EConvertError("'" + S + "' is not a valid integer value");
  return v;
}

Int64 StrToInt64(const AnsiString& S) {
  Int64 v;
  if (!TryStrToInt64(S, v)) throw EConvertError("'" + S + "' is not a valid integer value");
  return v;
}

// Default covers numbers outside the 32-bit range as well as malformed text.
Integer StrToIntDef(const AnsiString& S, Integer Default) {
  Integer v;
  return TryStrToInt(S, v) ? v : Default;
}

// ---- files ----

bool FileExists(const AnsiString& FileName) {
  std::error_code ec;
  // Symbolic links are followed, and a directory gives false.
  return !FileName.empty() && fs::is_regular_file(fs::path(FileName), ec);
}

bool DirectoryExists(const AnsiString& Directory) {
  std::error_code ec;
  return !Directory.empty() && fs::is_directory(fs::path(Directory), ec);
}

bool DeleteFile(const AnsiString& FileName) { return ::unlink(FileName.c_str()) == 0; }

bool RenameFile(const AnsiString& OldName, const AnsiString& NewName) {
  std::error_code ec;
  // rename would replace an existing target, so one is refused first.
  if (fs::exists(fs::path(NewName), ec)) return false;
  fs::rename(fs::path(OldName), fs::path(NewName), ec);
  return !ec;
}

bool CreateDir(const AnsiString& Dir) {
  std::error_code ec;
  // False also when the directory already exists, and missing parents are not made.
  return fs::create_directory(fs::path(Dir), ec) && !ec;
}

bool ForceDirectories(const AnsiString& Dir) {
  if (Dir.empty()) return false;
  std::error_code ec;
  fs::create_directories(fs::path(Dir), ec);
  // create_directories returns false for a path that was already there, so the answer comes from
  // looking afterwards.
  return DirectoryExists(Dir);
}

bool RemoveDir(const AnsiString& Dir) { return ::rmdir(Dir.c_str()) == 0; }

Int64 FileSizeOf(const AnsiString& FileName) {
  std::error_code ec;
  auto n = fs::file_size(fs::path(FileName), ec);
  // -1 keeps a failure distinct from an empty file, which gives 0.
  return ec ? -1 : static_cast<Int64>(n);
}

AnsiString ExtractFilePath(const AnsiString& FileName) {
  auto p = FileName.find_last_of('/');
  return p == AnsiString::npos ? AnsiString() : FileName.substr(0, p + 1);
}

AnsiString ExtractFileDir(const AnsiString& FileName) {
  auto p = FileName.find_last_of('/');
  if (p == AnsiString::npos) return {};
  // Cutting at the slash would turn "/file" into an empty string and lose the root.
  if (p == 0) return "/";
  return FileName.substr(0, p);
}

AnsiString ExtractFileName(const AnsiString& FileName) {
  auto p = FileName.find_last_of('/');
  return p == AnsiString::npos ? FileName : FileName.substr(p + 1);
}

AnsiString ExtractFileExt(const AnsiString& FileName) {
  // Searching for either character stops at the last '/', so a dot in a folder name is not taken
  // for an extension: "dir.d/file" has none, "a.tar.gz" has ".gz".
  auto p = FileName.find_last_of("./");
  if (p == AnsiString::npos || FileName[p] != '.') return {};
  return FileName.substr(p);
}

// Extension brings its own dot: "a.txt" with ".bak" gives "a.bak". An empty one strips the old
// extension, and a name without one gets Extension appended.
AnsiString ChangeFileExt(const AnsiString& FileName, const AnsiString& Extension) {
  auto p = FileName.find_last_of("./");
  if (p == AnsiString::npos || FileName[p] != '.') return FileName + Extension;
  return FileName.substr(0, p) + Extension;
}

AnsiString IncludeTrailingPathDelimiter(const AnsiString& S) {
  // An empty S becomes the delimiter alone.
  return (!S.empty() && S.back() == PathDelim) ? S : S + PathDelim;
}

AnsiString ExcludeTrailingPathDelimiter(const AnsiString& S) {
  // A lone delimiter is kept, so the root survives. Just one is removed: "a//" gives "a/".
  return (S.size() > 1 && S.back() == PathDelim) ? S.substr(0, S.size() - 1) : S;
}

AnsiString ExpandFileName(const AnsiString& FileName) {
  std::error_code ec;
  auto p = fs::absolute(fs::path(FileName), ec);
  // "." and ".." are resolved in the text alone, so the file need not exist and symbolic links are
  // not followed.
  return ec ? FileName : p.lexically_normal().string();
}

AnsiString GetCurrentDir() {
  std::error_code ec;
  auto p = fs::current_path(ec);
  return ec ? AnsiString() : p.string();
}

// The current directory belongs to the whole process, so this changes how relative names resolve
// in every thread.
bool SetCurrentDir(const AnsiString& Dir) { return ::chdir(Dir.c_str()) == 0; }

}  // namespace vcl
