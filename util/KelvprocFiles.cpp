// Kelvproc: file helpers and message boxes.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "platform/classes/DialogService.h"
#include "platform/classes/Streams.h"
#include "platform/system/FormatSettings.h"
#include "platform/system/SysUtils.h"
#include "util/Kelvproc.h"

namespace Kelvproc {

namespace {

// Maps Windows-style names to host paths and copies, searches, reads and writes files through
// them; the message boxes at the end share one dialog call. A masked copy splits the mask at its
// last separator, collects and sorts the matching names before anything is written, then copies
// them one by one. Names keep the caller's spelling, also in the overwrite question, until
// HostPath converts them for the file system. File contents are written inside a callback given to
// vcl::SaveFileReplacing.
bool IsSeparator(char C) { return C == '/' || C == '\\'; }

// The separator after the colon is required, so "C:file" does not count as having a drive and
// keeps its "C:".
bool HasDrive(const AnsiString& Path) {
  return Path.size() >= 3 && ((Path[0] >= 'A' && Path[0] <= 'Z') || (Path[0] >= 'a' && Path[0] <= 'z')) &&
         Path[1] == ':' && IsSeparator(Path[2]);
}

// Callers write Windows-style names: backslashes separate, and a drive stands for the root.
AnsiString HostPath(const AnsiString& Path) {
  // Dropping two characters leaves the separator as the root: "C:\data\a.txt" becomes
  // "/data/a.txt".
  AnsiString p = HasDrive(Path) ? Path.substr(2) : Path;
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

char FoldLetter(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }

// '*' any run, '?' one character, letters compared without case; a pattern ending in ".*" also
// takes names without an extension, so "*.*" takes every name.
bool MatchesMask(const char* Pat, const char* Name) {
  if (*Pat == '\0') return *Name == '\0';
  if (*Pat == '*') {
    // Tries the rest of the pattern against each tail of the name, the empty one included, so '*'
    // can also stand for nothing. The end test comes after the attempt for that reason.
    for (const char* n = Name;; ++n) {
      if (MatchesMask(Pat + 1, n)) return true;
      if (*n == '\0') return false;
    }
  }
  // "*.*" takes "README" here: the star uses up the name and ".*" meets the empty rest.
  if (*Name == '\0') return Pat[0] == '.' && Pat[1] == '*' && Pat[2] == '\0';
  if (*Pat == '?' || FoldLetter(*Pat) == FoldLetter(*Name)) return MatchesMask(Pat + 1, Name + 1);
  return false;
}

// The regular, not hidden files of Dir whose names match Pattern, sorted by name.
std::vector<AnsiString> MatchingFiles(const AnsiString& Dir, const AnsiString& Pattern) {
  std::vector<AnsiString> names;
  AnsiString hostDir = HostPath(Dir.empty() ? AnsiString(".") : Dir);
  std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(hostDir.c_str()), closedir);
  // A directory that can't be opened looks like one without matches, so CopyFiles returns without
  // an error.
  if (!d) return names;
  while (dirent* e = readdir(d.get())) {
    AnsiString name = e->d_name;
    if (name.empty() || name[0] == '.') continue;
    if (!MatchesMask(Pattern.c_str(), name.c_str())) continue;
    struct stat st;
    AnsiString full = hostDir + (hostDir.empty() || hostDir.back() == '/' ? "" : "/") + name;
    // stat follows symbolic links, so a link to a regular file is taken too.
    if (stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    names.push_back(name);
  }
  // readdir promises no order; sorting makes the copy sequence and the questions repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

constexpr Longint kCopyBlock = 4096;
constexpr Longint kSearchBlock = 8192;

}  // namespace

void CopyFile(const AnsiString& Source, const AnsiString& Dest) {
  const AnsiString source = HostPath(Source), dest = HostPath(Dest);
  vcl::TFileStream in(source, vcl::fmOpenRead);
  // Copying a file onto itself is refused, as it was when creating the destination emptied it.
  struct stat a, b;
  // Device and inode identify the file itself, so a second path or a link to the source is caught
  // as well. A destination that doesn't exist fails stat and the copy goes ahead.
  if (fstat(in.Handle(), &a) == 0 && stat(dest.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino)
    throw vcl::EFCreateError("Cannot create file \"" + dest + "\". It is the source file itself.");
  vcl::SaveFileReplacing(dest, [&](vcl::TStream& out) {
    Byte block[kCopyBlock];
    for (;;) {
      Longint n = in.Read(block, kCopyBlock);
      if (n > 0) out.WriteBuffer(block, n);
      // A short block ends the copy. A source of exactly 8192 bytes needs a third read, which
      // returns 0 and writes nothing.
      if (n < kCopyBlock) break;
    }
  });
}

void CopyFiles(const AnsiString& Mask, const AnsiString& Directory, bool Confirm) {
  size_t cut = Mask.find_last_of("/\\");
  AnsiString maskDir = cut == AnsiString::npos ? AnsiString() : Mask.substr(0, cut + 1);
  AnsiString pattern = cut == AnsiString::npos ? Mask : Mask.substr(cut + 1);
  std::vector<AnsiString> names = MatchingFiles(maskDir, pattern);
  if (names.empty()) return;
  AnsiString dir = Directory;
  // The added separator follows the caller's style: a backslash if Directory has only backslashes,
  // else '/'. An empty Directory stays empty, so targets are relative to the current directory.
  if (!dir.empty() && !IsSeparator(dir.back()))
    dir += dir.find('\\') != AnsiString::npos && dir.find('/') == AnsiString::npos ? '\\' : '/';
  for (const AnsiString& name : names) {
    AnsiString target = dir + name;
    // Any answer but Yes skips this one file and the loop goes on.
    if (Confirm && vcl::FileExists(HostPath(target)) &&
        vcl::MessageDlg("Overwrite " + target + "?", vcl::mtConfirmation, {vcl::mbYes, vcl::mbNo}, 0) != vcl::mrYes)
      continue;
    CopyFile(maskDir + name, target);
  }
}

Longint SearchFile(const AnsiString& Text, vcl::TStream& Stream) {
  if (Text.empty()) return -1;
  // window holds the tail of the previous block (one byte short of a match) and the new block,
  // so an occurrence across a block boundary is seen whole.
  std::vector<char> window;
  // Stream position of window's first byte; it must move whenever bytes are dropped from the
  // front.
  vcl::Int64 windowStart = Stream.Position();
  std::vector<char> block(kSearchBlock);
  for (;;) {
    Longint n = Stream.Read(block.data(), kSearchBlock);
    if (n <= 0) return -1;
    window.insert(window.end(), block.begin(), block.begin() + n);
    auto hit = std::search(window.begin(), window.end(), Text.begin(), Text.end());
    if (hit != window.end()) return static_cast<Longint>(windowStart + (hit - window.begin()));
    // For a 5-byte Text, 4 bytes stay: too few for a whole match, enough to complete one with the
    // next block. After a first full block windowStart grows by 8188.
    size_t keep = std::min(window.size(), Text.size() - 1);
    windowStart += static_cast<vcl::Int64>(window.size() - keep);
    window.erase(window.begin(), window.end() - static_cast<std::ptrdiff_t>(keep));
    if (n < kSearchBlock) return -1;
  }
}

void MkTree(const AnsiString& Path) {
  size_t from = 0;
  if (!Path.empty() && IsSeparator(Path[0]))
    from = 1;
  else if (HasDrive(Path))
    from = 3;
  // Parents come before children: "C:\a\b\" creates /a, then /a/b, while "C:\a\b" creates only /a.
  // Starting after the root keeps an empty name or a bare drive from being created.
  for (size_t i = from; i < Path.size(); ++i)
    if (IsSeparator(Path[i])) vcl::CreateDir(HostPath(Path.substr(0, i)));
}

void FastFile(const AnsiString& FileName, const void* Buffer, Longint Count) {
  vcl::SaveFileReplacing(HostPath(FileName), [&](vcl::TStream& out) { out.WriteBuffer(Buffer, Count); });
}

Longint LoadFile(const AnsiString& FileName, void* Buffer, Longint Count) {
  vcl::TFileStream in(HostPath(FileName), vcl::fmOpenRead);
  vcl::Int64 size = in.Size();
  // A negative Count reads nothing. The minimum can't exceed Count, so it fits a Longint even for
  // a huge file; Buffer needs room for that many bytes.
  Longint n = static_cast<Longint>(std::min<vcl::Int64>(std::max<Longint>(Count, 0), size));
  in.ReadBuffer(Buffer, n);
  return n;
}

void Msg(const AnsiString& Text) { vcl::MessageDlg(Text, vcl::mtInformation, {vcl::mbOK}, 0); }
void MsgI(Longint Value) { Msg(vcl::IntToStr(Value)); }
void MsgF(double Value) { Msg(vcl::FloatToStr(Value)); }

}  // namespace Kelvproc
