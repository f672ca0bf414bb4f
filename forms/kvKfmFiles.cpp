// The document's files: the KFM form (header, records, string lines) in files and in the form
// stream, merging another document in, and field layouts (KFL) out and in.
#include <unordered_set>
#include <vector>

#include "forms/kvKfm.h"
#include "platform/classes/DialogService.h"
#include "platform/classes/Filer.h"

namespace kvKfm {

namespace {

void warn(const char* Msg) { vcl::MessageDlg(Msg, vcl::mtWarning, {vcl::mbOK}, 0); }

// Reads up to Count complete records; the last partial one is consumed but dropped.
void readRecords(vcl::TStream& Stream, Smallint Count, kvDynslm::TkvDynArray& Recs) {
  TKFMRec r;
  for (Smallint i = 0; i < Count; ++i) {
    if (Stream.Read(r.data(), static_cast<Longint>(TKFMRec::Size)) != static_cast<Longint>(TKFMRec::Size)) break;
    Recs.Add(r.data());
  }
}

// The objects and string lines that follow a header, read into fresh containers first: the
// document takes them, and the header, only when both were read, so a read that raises leaves
// the document as it was.
void readBody(vcl::TStream& Stream, const TKFMHeader& H, TKFM& Doc) {
  kvDynslm::TkvDynArray objects(static_cast<Longint>(TKFMRec::Size));
  readRecords(Stream, H.Count(), objects);
  vcl::TStringList strings;
  strings.LoadFromStream(Stream);
  Doc.Objects->Assign(objects);
  Doc.Strings->Assign(&strings);
  Doc.Header = H;
}

void fillPageSize(TKFMHeader& H) {
  TPageSize p = PaperPageSize(H.PaperSize());
  H.SetPageWidth(p.Width);
  H.SetPageHeight(p.Height);
}

// The names a merge or an import gives its fields, exactly as VerifyName gives them, without
// searching the whole table from "Duplicate1" up for every field (which made merging a large
// document cubic in its size). The table's entries sit in a set, folded as SameText folds them,
// and the first free "DuplicateN" is remembered: entries are only added while a merge runs, so
// every number below it stays taken.
class TFieldNames {
 public:
  explicit TFieldNames(const vcl::TStrings& Table) {
    for (vcl::Integer i = 0; i < Table.Count(); ++i) FTaken.insert(vcl::UpperCase(Table.Strings(i)));
  }
  // Every string the merge adds to the table passes through here.
  const AnsiString& Added(const AnsiString& S) {
    FTaken.insert(vcl::UpperCase(S));
    return S;
  }
  AnsiString Verify(const AnsiString& Candidate) {
    if (!taken(Candidate)) return Candidate;
    while (taken(duplicate(FNext))) ++FNext;
    return duplicate(FNext);
  }

 private:
  static AnsiString duplicate(Longint N) { return "Duplicate" + vcl::IntToStr(N); }
  bool taken(const AnsiString& S) const { return FTaken.count(vcl::UpperCase(S)) > 0; }
  std::unordered_set<AnsiString> FTaken;
  Longint FNext = 1;
};

void upgradeOldLayout(TKFMHeader& H) {
  if (!H.OldLayout()) return;
  fillPageSize(H);
  H.SetVerMajor(2);
  H.SetVerMinor(6);
  H.SetOrientation(orPortrait);
}

}  // namespace

void TKFM::SaveToStream(vcl::TStream& Stream) {
  if (Objects->Count() == 0) return;
  // The header counts objects in 16 bits: more would be written as a negative count and read back
  // as an empty document, so nothing is written.
  if (Objects->Count() > 32767)
    throw EKFMException("A form document holds at most 32767 objects; this one has " +
                        std::to_string(Objects->Count()));
  Header.SetCount(static_cast<Smallint>(Objects->Count()));
  Stream.WriteBuffer(Header.data(), static_cast<Longint>(TKFMHeader::Size));
  if (Objects->Size() > 0) Stream.WriteBuffer(Objects->Memory(), Objects->Size());
  Strings->SaveToStream(Stream);
}

void TKFM::LoadFromStream(vcl::TStream& Stream) {
  Byte buf[TKFMHeader::Size];
  Longint got = Stream.Read(buf, static_cast<Longint>(TKFMHeader::Size));
  if (got < static_cast<Longint>(TKFMHeader::Size)) {
    if (got > 0) std::memcpy(Header.data(), buf, static_cast<size_t>(got));
    return;
  }
  TKFMHeader h;
  std::memcpy(h.data(), buf, TKFMHeader::Size);
  upgradeOldLayout(h);
  readBody(Stream, h, *this);
  if (Header.Outdated() && ShowWarnings) warn(MsgOutdatedLoad);
  if (Header.PageWidth() == 0 || Header.PageHeight() == 0) fillPageSize(Header);
  changed();
}

void TKFM::SaveToFile(const AnsiString& FileName) {
  if (Objects->Count() == 0) return;
  vcl::TMemoryStream m;
  SaveToStream(m);
  m.SaveToFile(FileName);
}

void TKFM::LoadFromfile(const AnsiString& FileName) {
  if (!vcl::FileExists(FileName)) throw EKFMException("File not found.");
  vcl::TMemoryStream m;
  m.LoadFromFile(FileName);
  m.SetPosition(0);
  Byte buf[TKFMHeader::Size];
  Longint got = m.Read(buf, static_cast<Longint>(TKFMHeader::Size));
  // A short file still gets the warning, the page size and the change notice on what it replaced.
  if (got == static_cast<Longint>(TKFMHeader::Size)) {
    TKFMHeader h;
    std::memcpy(h.data(), buf, TKFMHeader::Size);
    upgradeOldLayout(h);
    readBody(m, h, *this);
  } else if (got > 0) {
    std::memcpy(Header.data(), buf, static_cast<size_t>(got));
  }
  if (Header.Outdated() && ShowWarnings) warn(MsgOutdatedLoad);
  if (Header.PageWidth() == 0 || Header.PageHeight() == 0) fillPageSize(Header);
  changed();
}

void TKFM::DefineProperties(vcl::TFiler* Filer) {
  vcl::TPersistent::DefineProperties(Filer);
  // Always stored: an empty document is a property of zero bytes, and reading zero bytes leaves
  // the document as it is.
  Filer->DefineBinaryProperty(
      "KFMData", [this](vcl::TStream& S) { LoadFromStream(S); }, [this](vcl::TStream& S) { SaveToStream(S); },
      true);
}

void TKFM::MergeKFM(const AnsiString& FileName) {
  if (!vcl::FileExists(FileName)) return;
  vcl::TMemoryStream m;
  m.LoadFromFile(FileName);
  m.SetPosition(0);
  TKFMHeader h;
  if (m.Read(h.data(), static_cast<Longint>(TKFMHeader::Size)) == static_cast<Longint>(TKFMHeader::Size)) {
    if (h.OldLayout()) {
      warn(MsgOutdatedMerge);
      return;
    }
    kvDynslm::TkvDynArray recs(static_cast<Longint>(TKFMRec::Size));
    readRecords(m, h.Count(), recs);
    vcl::TStringList table;
    table.LoadFromStream(m);
    // A record may point past its own file's table; it gets an empty string rather than the
    // error text, which would otherwise become a real entry of this document.
    auto entry = [&table](Word Index) { return Index < table.Count() ? table.Strings(Index) : AnsiString(); };
    TFieldNames names(*Strings);
    for (Longint i = 0; i < recs.Count(); ++i) {
      TKFMRec r;
      r.Load(recs.GetItems(i));
      if (r.Kind() == kfText) {
        r.SetTextIndex(static_cast<Word>(AddString(names.Added(entry(r.TextIndex())))));
        r.SetFontIndex(static_cast<Word>(AddString(names.Added(entry(r.FontIndex())))));
      } else if (r.Kind() == kfField) {
        r.SetTextIndex(static_cast<Word>(AddString(names.Added(names.Verify(entry(r.TextIndex()))))));
        r.SetFontIndex(static_cast<Word>(AddString(names.Added(entry(r.FontIndex())))));
      }
      Objects->Add(r.data());
    }
  }
  changed();
}

Boolean TKFM::SaveKFL(const AnsiString& FileName) {
  Boolean result = false;
  kvDynslm::TkvDynArray list(static_cast<Longint>(TKFLRec::Size));
  for (Longint i = 0; i < Objects->Count(); ++i) {
    TKFMRec r = GetObj(i);
    if (r.Kind() != kfField) continue;
    result = true;
    TKFLRec k;
    k.SetRecTag(TKFLRec::CurrentTag);
    k.SetX(r.X());
    k.SetY(r.Y());
    k.SetFldName(GetString(static_cast<Smallint>(r.TextIndex())));
    k.SetFontName(GetString(static_cast<Smallint>(r.FontIndex())));
    k.SetFontStyle(r.FontStyle());
    k.SetFontSize(r.FontSize());
    k.SetFontColor(r.FontColor());
    k.SetFontHeight(r.FontHeight());
    k.SetFormat(r.Format());
    k.SetFieldAttr(r.FieldAttr());
    list.Add(k.data());
  }
  if (list.Count() > 0) list.SaveToFile(FileName);
  return result;
}

Boolean TKFM::LoadKFL(const AnsiString& FileName) {
  kvDynslm::TkvDynArray list(static_cast<Longint>(TKFLRec::Size));
  if (vcl::FileExists(FileName)) list.LoadFromFile(FileName);
  if (list.Count() == 0) return false;
  TFieldNames names(*Strings);
  for (Longint i = 0; i < list.Count(); ++i) {
    TKFLRec k;
    k.Load(list.GetItems(i));
    if (!k.TagAccepted()) {
      vcl::MessageDlg(MsgObsoleteKFL, vcl::mtError, {vcl::mbOK}, 0);
      return false;
    }
    TKFMRec r;
    r.SetKind(kfField);
    AnsiString name = k.FldName();
    r.SetTextIndex(static_cast<Word>(AddString(names.Added(names.Verify(name)))));
    r.SetFontIndex(static_cast<Word>(AddString(names.Added(k.FontName()))));
    r.SetX(k.X());
    r.SetY(k.Y());
    r.SetFontSize(k.FontSize());
    r.SetFontStyle(k.FontStyle());
    r.SetFontHeight(k.FontHeight());
    r.SetFontColor(k.FontColor());
    r.SetFormat(k.Format());
    r.SetFieldAttr(k.FieldAttr());
    vcl::TSize ext = measureText(k.FontName(), k.FontSize(), k.FontStyle(), k.FontHeight(), name);
    r.SetObjWidth(static_cast<Word>(ext.cx));
    r.SetObjHeight(static_cast<Word>(ext.cy));
    Objects->Add(r.data());
  }
  changed();
  return true;
}

}  // namespace kvKfm
