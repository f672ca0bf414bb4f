#include "platform/classes/IniFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/classes/Streams.h"
#include "platform/classes/Strings.h"

namespace vcl {

namespace {

bool blank(Char c) { return c == ' ' || c == '\t'; }

AnsiString trimBlanks(const AnsiString& s) {
  size_t b = 0, e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Control characters (other than tab) mark a line as garbage: no entry holds them, and none is written.
bool hasControl(const AnsiString& s) {
  for (Char c : s)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return true;
  return false;
}

enum class LineKind { Other, Header, BadHeader, Key };

struct Line {
  AnsiString Text;  // without its line end
  AnsiString Eol;   // "\r\n", "\n", "\r" or "" for a last line without one
  LineKind Kind = LineKind::Other;
  AnsiString Name;  // section name of a header, key of a key line
};

void classify(Line& l) {
  AnsiString t = trimBlanks(l.Text);
  l.Kind = LineKind::Other;
  l.Name.clear();
  if (t.empty() || t[0] == ';' || t[0] == '#') return;
  if (t[0] == '[') {
    if (hasControl(t)) {
      l.Kind = LineKind::BadHeader;
      return;
    }
    size_t close = t.find(']');
    AnsiString name = close == AnsiString::npos ? AnsiString() : trimBlanks(t.substr(1, close - 1));
    if (name.empty()) {
      l.Kind = LineKind::BadHeader;
    } else {
      l.Kind = LineKind::Header;
      l.Name = name;
    }
    return;
  }
  size_t eq = t.find('=');
  if (eq == AnsiString::npos || hasControl(t)) return;
  AnsiString key = trimBlanks(t.substr(0, eq));
  if (key.empty()) return;
  l.Kind = LineKind::Key;
  l.Name = key;
}

bool isBlankOrComment(const AnsiString& Text) {
  AnsiString t = trimBlanks(Text);
  return t.empty() || t[0] == ';' || t[0] == '#';
}

AnsiString valueOf(const Line& l) {
  return trimBlanks(l.Text.substr(l.Text.find('=') + 1));
}

struct Range {
  size_t Begin;  // the header line
  size_t End;    // the next header or the end
};

// 0 or the errno of the failure; a directory or device is not a settings file.
int readWhole(const AnsiString& FileName, AnsiString& Bytes) {
  int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    int err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    return err;
  }
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      ::close(fd);
      return err;
    }
    if (n == 0) break;
    Bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return 0;
}

// The file as lines, each kept with its own line end so that untouched lines go back unchanged.
class IniDocument {
 public:
  // A file that is there but cannot be read must not be replaced by a write: it would lose it.
  static IniDocument Load(const AnsiString& FileName, bool ForWriting) {
    IniDocument d;
    AnsiString bytes;
    int err = readWhole(FileName, bytes);
    if (err == ENOENT) return d;
    if (err != 0) {
      if (ForWriting) throw EIniFileException("Unable to write to \"" + FileName + "\". " + std::strerror(err));
      return d;
    }
    size_t i = 0, n = bytes.size();
    bool eolSeen = false;
    while (i < n) {
      size_t start = i;
      while (i < n && bytes[i] != '\r' && bytes[i] != '\n') ++i;
      Line l;
      l.Text = bytes.substr(start, i - start);
      if (i < n) {
        size_t eolStart = i;
        if (bytes[i] == '\r' && i + 1 < n && bytes[i + 1] == '\n')
          i += 2;
        else
          ++i;
        l.Eol = bytes.substr(eolStart, i - eolStart);
        if (!eolSeen) {
          d.FEol = l.Eol;
          eolSeen = true;
        }
      }
      classify(l);
      d.FLines.push_back(std::move(l));
    }
    return d;
  }

  AnsiString Bytes() const {
    AnsiString r;
    for (const Line& l : FLines) r += l.Text + l.Eol;
    return r;
  }

  // Every part of the file that belongs to Section (a name may head several parts).
  std::vector<Range> Ranges(const AnsiString& Section) const {
    if (FIndexed) {
      auto it = FSections.find(AnsiUpperCase(Section));
      return it == FSections.end() ? std::vector<Range>() : it->second;
    }
    std::vector<Range> r;
    for (size_t i = 0; i < FLines.size(); ++i) {
      if (FLines[i].Kind != LineKind::Header || !AnsiSameText(FLines[i].Name, Section)) continue;
      size_t e = i + 1;
      while (e < FLines.size() && FLines[e].Kind != LineKind::Header && FLines[e].Kind != LineKind::BadHeader) ++e;
      r.push_back({i, e});
    }
    return r;
  }

  // Index of the first line of Ident in Section, or npos.
  size_t FindKey(const AnsiString& Section, const AnsiString& Ident) const {
    if (FIndexed) {
      auto it = FFirstKey.find(keyOf(Section, Ident));
      return it == FFirstKey.end() ? AnsiString::npos : it->second;
    }
    for (const Range& r : Ranges(Section))
      for (size_t i = r.Begin + 1; i < r.End; ++i)
        if (FLines[i].Kind == LineKind::Key && AnsiSameText(FLines[i].Name, Ident)) return i;
    return AnsiString::npos;
  }

  // The keys of a section in file order, each once, with the line that holds its value.
  std::vector<size_t> Keys(const AnsiString& Section) const {
    std::vector<size_t> r;
    std::unordered_set<AnsiString> seen;
    for (const Range& range : Ranges(Section))
      for (size_t i = range.Begin + 1; i < range.End; ++i)
        if (FLines[i].Kind == LineKind::Key && seen.insert(AnsiUpperCase(FLines[i].Name)).second) r.push_back(i);
    return r;
  }

  // Makes the lookups of a document that is only read take constant time each, so reading every
  // key of a file costs as much as reading the file once. A document that will change is never
  // indexed (its line numbers move).
  void BuildIndex() {
    const AnsiString* section = nullptr;
    AnsiString folded;
    for (size_t i = 0; i < FLines.size(); ++i) {
      const Line& l = FLines[i];
      if (l.Kind == LineKind::Header) {
        size_t e = i + 1;
        while (e < FLines.size() && FLines[e].Kind != LineKind::Header && FLines[e].Kind != LineKind::BadHeader) ++e;
        folded = AnsiUpperCase(l.Name);
        FSections[folded].push_back({i, e});
        section = &l.Name;
      } else if (l.Kind == LineKind::BadHeader) {
        section = nullptr;
      } else if (l.Kind == LineKind::Key && section) {
        FFirstKey.emplace(folded + '\x01' + AnsiUpperCase(l.Name), i);
      }
    }
    FIndexed = true;
  }

  // Returns false when nothing changed.
  bool Set(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value) {
    size_t at = FindKey(Section, Ident);
    if (at != AnsiString::npos) {
      Line& l = FLines[at];
      // An unchanged value keeps the line as its writer spaced it.
      if (valueOf(l) == Value) return false;
      l.Text = l.Name + "=" + Value;
      return true;
    }
    Line key;
    key.Text = Ident + "=" + Value;
    key.Kind = LineKind::Key;
    key.Name = Ident;
    std::vector<Range> ranges = Ranges(Section);
    if (!ranges.empty()) {
      // After the section's last key, so comments and blank lines that close the section stay
      // where they are.
      size_t pos = ranges[0].Begin;
      for (size_t i = ranges[0].Begin + 1; i < ranges[0].End; ++i)
        if (FLines[i].Kind == LineKind::Key) pos = i;
      insertLine(pos + 1, std::move(key));
      return true;
    }
    if (!FLines.empty() && !trimBlanks(FLines.back().Text).empty()) append(Line{});
    Line header;
    header.Text = "[" + Section + "]";
    header.Kind = LineKind::Header;
    header.Name = Section;
    append(std::move(header));
    append(std::move(key));
    return true;
  }

  // Blank lines and comments at the end of a section usually introduce the next one: they stay.
  bool EraseSection(const AnsiString& Section) {
    std::vector<Range> ranges = Ranges(Section);
    for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
      size_t end = it->End;
      while (end > it->Begin + 1 && FLines[end - 1].Kind == LineKind::Other && isBlankOrComment(FLines[end - 1].Text)) --end;
      // One blank line where the section had one on either side.
      if (it->Begin > 0 && end < FLines.size() && trimBlanks(FLines[it->Begin - 1].Text).empty() &&
          trimBlanks(FLines[end].Text).empty())
        ++end;
      FLines.erase(FLines.begin() + static_cast<std::ptrdiff_t>(it->Begin), FLines.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return !ranges.empty();
  }

  bool DeleteKey(const AnsiString& Section, const AnsiString& Ident) {
    bool any = false;
    for (size_t at; (at = FindKey(Section, Ident)) != AnsiString::npos;) {
      FLines.erase(FLines.begin() + static_cast<std::ptrdiff_t>(at));
      any = true;
    }
    return any;
  }

  const std::vector<Line>& Lines() const { return FLines; }

 private:
  void insertLine(size_t pos, Line l) {
    l.Eol = FEol;
    // The line before may be a last line without a line end.
    if (pos > 0 && FLines[pos - 1].Eol.empty()) FLines[pos - 1].Eol = FEol;
    FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(pos), std::move(l));
  }
  void append(Line l) { insertLine(FLines.size(), std::move(l)); }

  static AnsiString keyOf(const AnsiString& Section, const AnsiString& Ident) {
    return AnsiUpperCase(Section) + '\x01' + AnsiUpperCase(Ident);
  }

  std::vector<Line> FLines;
  AnsiString FEol = "\r\n";  // a new file gets the line end of the platform the format comes from
  bool FIndexed = false;
  std::unordered_map<AnsiString, std::vector<Range>> FSections;
  std::unordered_map<AnsiString, size_t> FFirstKey;
};

[[noreturn]] void writeError(const AnsiString& FileName, int err) {
  throw EIniFileException("Unable to write to \"" + FileName + "\". " + std::strerror(err));
}

// Replaces the file as a whole: a reader sees the old file or the new one, never a part.
void replaceFile(const AnsiString& FileName, const AnsiString& Bytes) {
  try {
    SaveFileReplacing(FileName, [&](TStream& s) {
      if (!Bytes.empty() && s.Write(Bytes.data(), static_cast<Longint>(Bytes.size())) != static_cast<Longint>(Bytes.size()))
        writeError(FileName, errno ? errno : EIO);
    });
  } catch (const EStreamError& e) {
    throw EIniFileException("Unable to write to \"" + FileName + "\". " + FileErrorReason(e, FileName));
  }
}

[[noreturn]] void entryError(const AnsiString& what) { throw EIniFileException("Invalid INI file entry: " + what); }

// A name that would read back as something else, or that would split or open a line, cannot be
// written: it would change the structure of the file for every other reader.
AnsiString checkedSection(const AnsiString& Section) {
  AnsiString s = trimBlanks(Section);
  if (s.empty() || hasControl(s) || s.find(']') != AnsiString::npos) entryError("section \"" + Section + "\"");
  return s;
}

AnsiString checkedKey(const AnsiString& Ident) {
  AnsiString k = trimBlanks(Ident);
  if (k.empty() || hasControl(k) || k.find('=') != AnsiString::npos || k[0] == '[' || k[0] == ';' || k[0] == '#')
    entryError("key \"" + Ident + "\"");
  return k;
}

// What identifies the version of a file a reader saw: a write by anyone (ours go through a rename,
// so a new inode) changes one of these.
struct FileStamp {
  dev_t Dev = 0;
  ino_t Ino = 0;
  off_t Size = -1;
  timespec Mtime{}, Ctime{};
  bool operator==(const FileStamp& o) const {
    return Dev == o.Dev && Ino == o.Ino && Size == o.Size && Mtime.tv_sec == o.Mtime.tv_sec &&
           Mtime.tv_nsec == o.Mtime.tv_nsec && Ctime.tv_sec == o.Ctime.tv_sec && Ctime.tv_nsec == o.Ctime.tv_nsec;
  }
};

bool stampOf(const AnsiString& FileName, FileStamp& S) {
  struct stat st{};
  if (::stat(FileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  S.Dev = st.st_dev;
  S.Ino = st.st_ino;
  S.Size = st.st_size;
  S.Mtime = st.st_mtim;
  S.Ctime = st.st_ctim;
  return true;
}

}  // namespace

// The file as the last read found it, kept while the file stays as it was.
struct TIniFile::TSnapshot {
  FileStamp Stamp;
  IniDocument Doc;
};

namespace {

// Every call still sees the file as it is now: its stamp is taken afresh each time, and any change
// to the file reads it again.
template <typename TSnap>
const IniDocument& readDocument(const AnsiString& FileName, std::shared_ptr<TSnap>& Cache) {
  static const IniDocument empty;
  FileStamp now;
  // A missing or unreadable file reads as empty, as a load would have it.
  if (!stampOf(FileName, now)) {
    Cache.reset();
    return empty;
  }
  if (!Cache || !(Cache->Stamp == now)) {
    auto snap = std::make_shared<TSnap>(TSnap{now, IniDocument::Load(FileName, false)});
    snap->Doc.BuildIndex();
    FileStamp after;
    // A file that changed while it was read is read again next time.
    if (!stampOf(FileName, after) || !(after == now)) snap->Stamp = FileStamp{};
    Cache = std::move(snap);
  }
  return Cache->Doc;
}

}  // namespace

AnsiString TIniFile::ReadString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Default) const {
  const IniDocument& d = readDocument(FFileName, FSnapshot);
  size_t at = d.FindKey(trimBlanks(Section), trimBlanks(Ident));
  return at == AnsiString::npos ? Default : valueOf(d.Lines()[at]);
}

void TIniFile::WriteString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value) {
  AnsiString section = checkedSection(Section);
  AnsiString key = checkedKey(Ident);
  if (hasControl(Value)) entryError("value of \"" + Ident + "\" holds a control character");
  IniDocument d = IniDocument::Load(FFileName, true);
  if (d.Set(section, key, trimBlanks(Value))) {
    FSnapshot.reset();
    replaceFile(FFileName, d.Bytes());
  }
}

Longint TIniFile::ReadInteger(const AnsiString& Section, const AnsiString& Ident, Longint Default) const {
  return StrToIntDef(ReadString(Section, Ident, ""), Default);
}

void TIniFile::WriteInteger(const AnsiString& Section, const AnsiString& Ident, Longint Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

bool TIniFile::ReadBool(const AnsiString& Section, const AnsiString& Ident, bool Default) const {
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const AnsiString& Section, const AnsiString& Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

void TIniFile::ReadSection(const AnsiString& Section, TStrings* Strings) const {
  const IniDocument& d = readDocument(FFileName, FSnapshot);
  Strings->BeginUpdate();
  try {
    Strings->Clear();
    for (size_t i : d.Keys(trimBlanks(Section))) Strings->Add(d.Lines()[i].Name);
  } catch (...) {
    Strings->EndUpdate();
    throw;
  }
  Strings->EndUpdate();
}

void TIniFile::ReadSections(TStrings* Strings) const {
  const IniDocument& d = readDocument(FFileName, FSnapshot);
  Strings->BeginUpdate();
  try {
    Strings->Clear();
    std::unordered_set<AnsiString> seen;
    for (const Line& l : d.Lines())
      if (l.Kind == LineKind::Header && seen.insert(AnsiUpperCase(l.Name)).second) Strings->Add(l.Name);
  } catch (...) {
    Strings->EndUpdate();
    throw;
  }
  Strings->EndUpdate();
}

void TIniFile::ReadSectionValues(const AnsiString& Section, TStrings* Strings) const {
  const IniDocument& d = readDocument(FFileName, FSnapshot);
  Strings->BeginUpdate();
  try {
    Strings->Clear();
    for (size_t i : d.Keys(trimBlanks(Section))) Strings->Add(d.Lines()[i].Name + "=" + valueOf(d.Lines()[i]));
  } catch (...) {
    Strings->EndUpdate();
    throw;
  }
  Strings->EndUpdate();
}

bool TIniFile::SectionExists(const AnsiString& Section) const {
  return !readDocument(FFileName, FSnapshot).Ranges(trimBlanks(Section)).empty();
}

bool TIniFile::ValueExists(const AnsiString& Section, const AnsiString& Ident) const {
  return readDocument(FFileName, FSnapshot).FindKey(trimBlanks(Section), trimBlanks(Ident)) != AnsiString::npos;
}

void TIniFile::EraseSection(const AnsiString& Section) {
  IniDocument d = IniDocument::Load(FFileName, true);
  if (d.EraseSection(trimBlanks(Section))) {
    FSnapshot.reset();
    replaceFile(FFileName, d.Bytes());
  }
}

void TIniFile::DeleteKey(const AnsiString& Section, const AnsiString& Ident) {
  IniDocument d = IniDocument::Load(FFileName, true);
  if (d.DeleteKey(trimBlanks(Section), trimBlanks(Ident))) {
    FSnapshot.reset();
    replaceFile(FFileName, d.Bytes());
  }
}

}  // namespace vcl
