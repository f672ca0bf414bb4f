// The document model: objects, the string table and the names of fields.
#include "forms/kvKfm.h"

#include "platform/classes/DialogService.h"

namespace kvKfm {

// Keeps a form as fixed-size records in Objects that name their texts and fonts by position in
// Strings, so the two lists must change together. AddObject appends an object's strings before its
// record. DeleteObj takes the strings out again and has FixString lower the later positions.
// GetObj returns a copy, so an edit takes effect only through PutObj. Records store colours as
// indexes into this palette, which ByteToColor and ColorToByte translate.
const TColor KFMPalette[PaletteSize] = {
    TColor(0x000000), TColor(0x000080), TColor(0x008000), TColor(0x008080), TColor(0x800000), TColor(0x800080),
    TColor(0x808000), TColor(0x808080), TColor(0xC0C0C0), TColor(0x0000FF), TColor(0x00FF00), TColor(0x00FFFF),
    TColor(0xFF0000), TColor(0xFF00FF), TColor(0xFFFF00), TColor(0xFFFFFF), TColor(0xAAFFFF)};

// The number is spelled out in the text, so it has to follow MaxObjects by hand.
const char* const MsgObjectLimit = "Maximum 2500 objects reached! Combine and/or delete objects.";
const char* const MsgOutdatedLoad =
    "This KFM has been saved with an obsolete version of Kelvforms.\r"
    "Please load with the latest version and re-save it before continuing.";
const char* const MsgOutdatedMerge =
    "The KFM has been saved with an obsolete version of Kelvforms.\r"
    "Please load with the latest version and re-save it before merging.";
const char* const MsgObsoleteKFL = "Obsolete KFL file cannot be imported.";

TKFM::TKFM()
    : Bitmap(std::make_unique<vcl::TBitmap>()),
      Objects(std::make_unique<kvDynslm::TkvDynArray>(static_cast<Longint>(TKFMRec::Size))),
      Strings(std::make_unique<vcl::TStringList>()) {}

TKFM::~TKFM() = default;

// Only objects count: a page with just header settings is empty, and Assign copies nothing from
// it.
Boolean TKFM::GetEmpty() const { return Objects->Count() == 0; }

TCanvas* TKFM::GetCanvas() { return Bitmap->Canvas(); }

TKFMRec TKFM::GetObj(Longint Index) const {
  if (Index < 0) throw kvDynslm::EDynArrayIndexBounds("Dynamic Array: Index out of bounds.");
  TKFMRec r;
  r.Load(Objects->GetItems(Index));
  return r;
}

// Overwrites the record in place without calling changed, so a caller that needs a notification
// raises it itself.
void TKFM::PutObj(Longint Index, const TKFMRec& Rec) {
  if (Index < 0) throw kvDynslm::EDynArrayIndexBounds("Dynamic Array: Index out of bounds.");
  Rec.Store(Objects->GetItems(Index));
}

void TKFM::changed() {
  if (OnChange) OnChange(this);
}

void TKFM::Clear() {
  Strings->Clear();
  Objects->Clear();
  Header.Clear();
  ClearBMP();
  changed();
}

// A null or empty source leaves this document cleared. Listeners hear two notifications, the first
// from Clear while the document is still empty.
void TKFM::Assign(const TKFM* Source) {
  // Clearing first would wipe the very source: a document assigned to itself stays as it is.
  if (Source == this) {
    // Two calls match the ordinary path, where Clear notifies once and the end of Assign once
    // more.
    changed();
    changed();
    return;
  }
  Clear();
  if (Source && !Source->Empty()) {
    // The records carry string positions, which stay valid because the whole table is copied in
    // the same order.
    Objects->Assign(*Source->Objects);
    Strings->Assign(Source->Strings.get());
    Header = Source->Header;
  }
  changed();
}

void TKFM::Assign(vcl::TPersistent* Source) {
  if (auto* doc = dynamic_cast<TKFM*>(Source)) {
    Assign(static_cast<const TKFM*>(doc));
    return;
  }
  vcl::TPersistent::Assign(Source);
}

// At the limit nothing is added and the index of the last existing object comes back: 2499 when
// there are 2500.
Smallint TKFM::AddObject(TDrawType Kind, Smallint X, Smallint Y) {
  if (Objects->Count() >= MaxObjects) {
    vcl::MessageDlg(MsgObjectLimit, vcl::mtWarning, {vcl::mbOK}, 0);
    return static_cast<Smallint>(Objects->Count() - 1);
  }
  TKFMRec r;
  r.SetKind(Kind);
  r.SetX(X);
  r.SetY(Y);
  r.SetObjWidth(50);
  r.SetObjHeight(50);
  switch (Kind) {
    case kfText:
      r.SetTextIndex(static_cast<Word>(AddString("Text")));
      r.SetFontIndex(static_cast<Word>(AddString(TextFontName)));
      // The record holds the size in one byte, so a setting of 300 would be stored as 44.
      r.SetFontSize(static_cast<Byte>(TextFontSize & 0xFF));
      break;
    case kfField:
      r.SetTextIndex(static_cast<Word>(AddString(NextName())));
      r.SetFontIndex(static_cast<Word>(AddString(FieldFontName)));
      r.SetFontSize(static_cast<Byte>(FieldFontSize & 0xFF));
      r.SetFormat(ffText);
      r.SetFieldAttr(40);
      break;
    case kfFrame:
      r.SetObjWidth(150);
      r.SetObjHeight(100);
      r.SetFillStyle(fsClear);
      // Palette entry 15 is white, which drawing exempts from the shade styles.
      r.SetFillColor(15);
      r.SetLineWidth(1);
      break;
    case kfLine:
      r.SetObjWidth(50);
      r.SetObjHeight(20);
      r.SetLineType(ltHorz);
      r.SetLineWidth(1);
      break;
    case kfEllipse:
      r.SetObjWidth(100);
      r.SetObjHeight(40);
      r.SetFillStyle(fsClear);
      r.SetFillColor(15);
      r.SetLineWidth(1);
      break;
    default:
      break;
  }
  Objects->Add(r.data());
  Smallint index = static_cast<Smallint>(Objects->Count() - 1);
  // Measuring reads the record and its strings by index, so it must follow Add; it replaces the
  // provisional 50 by 50.
  if (Kind == kfText) SizeText(index);
  if (Kind == kfField) SizeField(index);
  return index;
}

// An index outside the list is ignored. Corrections start at Index, which relies on earlier
// objects pointing only to earlier strings, the order AddObject creates.
void TKFM::DeleteObj(Smallint Index) {
  if (Index < 0 || Index > Objects->Count() - 1) return;
  TKFMRec r = GetObj(Index);
  if (r.HasStrings()) {
    Smallint text = static_cast<Smallint>(r.TextIndex());
    DelString(text);
    FixString(text, Index);
    // Read afresh because FixString has just lowered it: with text 4 and font 5, the font now sits
    // at 4, while r still says 5.
    Smallint font = static_cast<Smallint>(GetObj(Index).FontIndex());
    DelString(font);
    FixString(font, Index);
  }
  Objects->Delete(Index);
}

Longint TKFM::AddString(const AnsiString& S) { return Strings->Add(S); }

// Leaves the records alone; each removal needs one FixString call before the next position is
// used.
void TKFM::DelString(Smallint Index) {
  if (Index >= 0 && Index < Strings->Count()) Strings->Delete(Index);
}

void TKFM::UpdString(const AnsiString& S, Smallint Index) {
  if (Index >= 0 && Index < Strings->Count()) Strings->SetStrings(Index, S);
}

// Positions above Deleted drop by one, while an equal or lower one stays.
void TKFM::FixString(Smallint Deleted, Smallint From) {
  if (From < 0 || From > Objects->Count() - 1) return;
  for (Longint i = From; i < Objects->Count(); ++i) {
    TKFMRec r = GetObj(i);
    if (!r.HasStrings()) continue;
    if (r.TextIndex() > Deleted) r.SetTextIndex(static_cast<Word>(r.TextIndex() - 1));
    if (r.FontIndex() > Deleted) r.SetFontIndex(static_cast<Word>(r.FontIndex() - 1));
    PutObj(i, r);
  }
}

// A position outside the table yields visible text such as "ERROR 7" instead of an exception, so
// drawing can go on.
AnsiString TKFM::GetString(Smallint Index) const {
  if (Index >= 0 && Index < Strings->Count()) return Strings->Strings(Index);
  return "ERROR " + vcl::IntToStr(Index);
}

namespace {
// Compares without regard to case and covers every entry, so texts and font names block a field
// name too.
bool inTable(const vcl::TStrings& Table, const AnsiString& S) {
  for (vcl::Integer i = 0; i < Table.Count(); ++i)
    if (vcl::SameText(Table.Strings(i), S)) return true;
  return false;
}
}  // namespace

// Takes the lowest free number: with Field1 and Field3 present the result is Field2.
AnsiString TKFM::NextName() const {
  for (Longint n = 1;; ++n) {
    AnsiString name = "Field" + vcl::IntToStr(n);
    if (!inTable(*Strings, name)) return name;
  }
}

AnsiString TKFM::VerifyName(AnsiString Candidate) const {
  for (Longint n = 1; inTable(*Strings, Candidate); ++n) Candidate = "Duplicate" + vcl::IntToStr(n);
  return Candidate;
}

Boolean TKFM::NameCheck(const AnsiString& Candidate, Smallint Index) const {
  if (Candidate.find(' ') != AnsiString::npos) return false;
  // An object index outside the list owns no entry, so every entry counts.
  Longint own = -1;
  if (Index >= 0 && Index < Objects->Count()) own = GetObj(Index).TextIndex();
  for (vcl::Integer i = 0; i < Strings->Count(); ++i)
    if (i != own && vcl::SameText(Strings->Strings(i), Candidate)) return false;
  return true;
}

TColor TKFM::ByteToColor(Byte B) { return B < PaletteSize ? KFMPalette[B] : KFMPalette[0]; }

// Only exact matches are found; any other colour becomes 0, black.
Byte TKFM::ColorToByte(TColor Color) {
  for (int i = 0; i < PaletteSize; ++i)
    if (KFMPalette[i] == Color) return static_cast<Byte>(i);
  return 0;
}

}  // namespace kvKfm
