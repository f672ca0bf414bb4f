#include "platform/classes/IniFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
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
    for (const Range& r : Ranges(Section))
      for (size_t i = r.Begin + 1; i < r.End; ++i)
        if (FLines[i].Kind == LineKind::Key && AnsiSameText(FLines[i].Name, Ident)) return i;
    return AnsiString::npos;
  }

  // The keys of a section in file order, each once, with the line that holds its value.
  std::vector<size_t> Keys(const AnsiString& Section) const {
    std::vector<size_t> r;
    for (const Range& range : Ranges(Section))
      for (size_t i = range.Begin + 1; i < range.End; ++i) {
        if (FLines[i].Kind != LineKind::Key) continue;
        bool seen = false;
        for (size_t k : r) seen = seen || AnsiSameText(FLines[k].Name, FLines[i].Name);
        if (!seen) r.push_back(i);
      }
    return r;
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

  std::vector<Line> FLines;
  AnsiString FEol = "\r\n";  // a new file gets the line end of the platform the format comes from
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

}  // namespace

AnsiString TIniFile::ReadString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Default) const {
  IniDocument d = IniDocument::Load(FFileName, false);
  size_t at = d.FindKey(trimBlanks(Section), trimBlanks(Ident));
  return at == AnsiString::npos ? Default : valueOf(d.Lines()[at]);
}

void TIniFile::WriteString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value) {
  AnsiString section = checkedSection(Section);
  AnsiString key = checkedKey(Ident);
  if (hasControl(Value)) entryError("value of \"" + Ident + "\" holds a control character");
  IniDocument d = IniDocument::Load(FFileName, true);
  if (d.Set(section, key, trimBlanks(Value))) replaceFile(FFileName, d.Bytes());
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
  IniDocument d = IniDocument::Load(FFileName, false);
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
  IniDocument d = IniDocument::Load(FFileName, false);
  Strings->BeginUpdate();
  try {
    Strings->Clear();
    std::vector<AnsiString> seen;
    for (const Line& l : d.Lines()) {
      if (l.Kind != LineKind::Header) continue;
      bool known = false;
      for (const AnsiString& s : seen) known = known || AnsiSameText(s, l.Name);
      if (known) continue;
      seen.push_back(l.Name);
      Strings->Add(l.Name);
    }
  } catch (...) {
    Strings->EndUpdate();
    throw;
  }
  Strings->EndUpdate();
}

void TIniFile::ReadSectionValues(const AnsiString& Section, TStrings* Strings) const {
  IniDocument d = IniDocument::Load(FFileName, false);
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
  return !IniDocument::Load(FFileName, false).Ranges(trimBlanks(Section)).empty();
}

bool TIniFile::ValueExists(const AnsiString& Section, const AnsiString& Ident) const {
  return IniDocument::Load(FFileName, false).FindKey(trimBlanks(Section), trimBlanks(Ident)) != AnsiString::npos;
}

void TIniFile::EraseSection(const AnsiString& Section) {
  IniDocument d = IniDocument::Load(FFileName, true);
  if (d.EraseSection(trimBlanks(Section))) replaceFile(FFileName, d.Bytes());
}

void TIniFile::DeleteKey(const AnsiString& Section, const AnsiString& Ident) {
  IniDocument d = IniDocument::Load(FFileName, true);
  if (d.DeleteKey(trimBlanks(Section), trimBlanks(Ident))) replaceFile(FFileName, d.Bytes());
}

}  // namespace vcl
