// Exports of a document: its bitmap, a metafile of the page, and RTF that embeds that metafile
// as a picture inside a drawing shape.
#include <vector>

#include "forms/kvKfm.h"
#include "platform/graphics/Metafile.h"

namespace kvKfm {

namespace {

// Integer division of the old run-time: truncates toward zero, and the caller absorbs a zero
// divisor.
bool divide(Longint A, Longint B, Longint& Q) {
  if (B == 0) return false;
  Q = A / B;
  return true;
}

Longint le16s(const Byte* P) { return static_cast<Smallint>(P[0] | (P[1] << 8)); }
Longint le16u(const Byte* P) { return static_cast<Word>(P[0] | (P[1] << 8)); }

}  // namespace

void RTFPictureLines(const Byte* Header, const Byte* Records, size_t Size, vcl::TStrings& Lines) {
  static const char* const head[] = {
      "{\\rtf1",
      "{\\*\\pnseclvl9\\pnlcrm\\pnstart1\\pnindent720\\pnhang{\\pntxtb (}{\\pntxta )}}",
      "\\pard\\plain \\nowidctlpar\\adjustright \\fs20\\cgrid {\\lang1024",
      "{\\shp{\\*\\shpinst\\shpleft288\\shptop288\\shpright12288\\shpbottom15808\\shpfhdr0",
      "\\shpbxpage\\shpbypage\\shpwr1\\shpwrk0\\shpfblwtxt0\\shpz0\\shplid1026{\\sp{",
      "\\sn shapeType}{\\sv 75}}{\\sp{\\sn fFlipH}{\\sv 0}}{\\sp{\\sn fFlipV}{\\sv 0}}",
      "{\\sp{\\sn pib}{\\sv",
      "{\\pict"};
  for (const char* l : head) Lines.Add(l);

  Longint w = 0, h = 0, inch = 0;
  if (Header) {
    w = le16s(Header + 10) - le16s(Header + 6);
    h = le16s(Header + 12) - le16s(Header + 8);
    inch = le16u(Header + 14);
  }
  Lines.Add("\\wmetafile8\\picw" + vcl::IntToStr(w) + "\\pich" + vcl::IntToStr(h) + " ");

  const Longint xp = 100, yp = 100;
  Longint sx = 0, sy = 0;
  if (!divide(254000, (xp / 100) * inch, sx)) sx = 0;
  if (!divide(254000, (yp / 100) * inch, sy)) sy = 0;
  Lines.Add("\\picscalex" + vcl::IntToStr(sx) + "\\picscaley" + vcl::IntToStr(sy) + " ");

  // The goal sizes; any zero divisor on the way leaves the size as it was.
  Longint k = 0, q = 0;
  if (divide(100, (xp / 100) * sx, k) && divide(w * 1440, k * inch, q)) w = q;
  if (divide(100, (yp / 100) * sy, k) && divide(h * 1440, k * inch, q)) h = q;
  Lines.Add("\\picwgoal" + vcl::IntToStr(w) + "\\pichgoal" + vcl::IntToStr(h) + " ");

  static const char digits[] = "0123456789ABCDEF";
  for (size_t pos = 0; pos < Size; pos += RTFHexBytesPerLine) {
    size_t n = std::min(RTFHexBytesPerLine, Size - pos);
    AnsiString line;
    line.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
      line += digits[Records[pos + i] >> 4];
      line += digits[Records[pos + i] & 15];
    }
    Lines.Add(line);
  }
  Lines.Add("} } } } } } } }");
}

void TKFM::SaveAsBitmap(const AnsiString& FileName) {
  bool drew = false;
  if (Bitmap->Empty()) {
    Draw();
    drew = true;
  }
  Bitmap->SaveToFile(FileName);
  if (drew) ClearBMP();
}

// The page as a metafile in its file form, in memory, so that no export touches the disk before
// its whole file is made.
static void pageMetafile(TKFM& Doc, Boolean Enhanced, vcl::TMemoryStream& Out) {
  vcl::TMetafile mf;
  {
    vcl::TMetafileCanvas canvas(&mf, nullptr);
    Doc.DrawTo(vcl::Rect(0, 0, Doc.Header.PageWidth(), Doc.Header.PageHeight()), &canvas, true);
  }
  mf.SetEnhanced(Enhanced);
  mf.SetHeight(Doc.Header.PageHeight());
  mf.SetWidth(Doc.Header.PageWidth());
  mf.SetInch(96);
  mf.SaveToStream(&Out);
}

void TKFM::SaveAsMetafile(const AnsiString& FileName, Boolean Enhanced) {
  vcl::TMemoryStream file;
  pageMetafile(*this, Enhanced, file);
  file.SaveToFile(FileName);
}

void TKFM::SaveAsRTF(const AnsiString& FileName) {
  vcl::TMemoryStream file;
  pageMetafile(*this, false, file);
  vcl::TMetafile mf;
  file.SetPosition(0);
  mf.LoadFromStream(&file);
  mf.SetEnhanced(false);
  vcl::TMemoryStream picture;
  mf.SaveToStream(&picture);
  // The header the file was written with sizes the picture; the records follow the header of
  // the picture's own placeable form.
  const Byte* header = file.Size() >= static_cast<vcl::Int64>(PlaceableHeaderSize)
                           ? static_cast<const Byte*>(file.Memory())
                           : nullptr;
  const Byte* records = static_cast<const Byte*>(picture.Memory());
  size_t size = static_cast<size_t>(picture.Size());
  if (size >= PlaceableHeaderSize) {
    records += PlaceableHeaderSize;
    size -= PlaceableHeaderSize;
  } else {
    size = 0;
  }
  vcl::TStringList lines;
  RTFPictureLines(header, records, size, lines);
  lines.SaveToFile(FileName);
}

}  // namespace kvKfm
