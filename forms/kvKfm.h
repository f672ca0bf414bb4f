// The form document: one printable page of objects placed in page units, the string table they
// point into and the page header. It reads and writes its own file format and field layouts,
// draws itself scaled onto any canvas and exports itself as bitmap, metafile and RTF.
#pragma once

#include <memory>

#include "containers/kvDynslm.h"
#include "forms/kvKfmrec.h"
#include "platform/classes/Classes.h"
#include "platform/classes/Streams.h"
#include "platform/classes/Strings.h"
#include "platform/graphics/Graphics.h"

namespace kvKfm {

using namespace kvKfmrec;
using vcl::AnsiString;
using vcl::Boolean;
using vcl::Longint;
using vcl::TCanvas;
using vcl::TColor;
using vcl::TRect;

enum TShadeStyle : Byte { shDefault, shNone, shGray };

using vcl::Exception;
VCL_DECLARE_EXCEPTION(EKFMException, Exception);

// AddObject refuses to grow a document beyond this; merging and importing do not check it.
constexpr int MaxObjects = 2500;
constexpr int PaletteSize = 17;
extern const TColor KFMPalette[PaletteSize];

// Messages the user sees.
extern const char* const MsgObjectLimit;
extern const char* const MsgOutdatedLoad;
extern const char* const MsgOutdatedMerge;
extern const char* const MsgObsoleteKFL;

struct TKFMScale;

class TKFM : public vcl::TPersistent {
  VCL_CLASS(TKFM, vcl::TPersistent)
 public:
  TKFM();
  ~TKFM() override;
  TKFM(const TKFM&) = delete;
  TKFM& operator=(const TKFM&) = delete;

  // Raised after whole-document changes (Clear, Assign, load, merge, import), never by the
  // per-object and per-string operations.
  vcl::TNotifyEvent OnChange;
  // Draw fields showing their names (design time).
  Boolean ShowFields = false;
  TShadeStyle ShadeStyle = shDefault;
  // The last rendering; a cache that is never saved.
  std::unique_ptr<vcl::TBitmap> Bitmap;
  // TKFMRec records (25 bytes each) in drawing order.
  std::unique_ptr<kvDynslm::TkvDynArray> Objects;
  TKFMHeader Header;
  // Texts, field names and font names; unsorted, duplicates allowed.
  std::unique_ptr<vcl::TStringList> Strings;
  AnsiString TextFontName = "Arial";
  Smallint TextFontSize = 10;
  AnsiString FieldFontName = "Courier New";
  Smallint FieldFontSize = 10;
  // Warn when a document saved by an outdated designer is loaded.
  Boolean ShowWarnings = true;

  Boolean GetEmpty() const;
  Boolean Empty() const { return GetEmpty(); }
  TCanvas* GetCanvas();
  TCanvas* Canvas() { return GetCanvas(); }

  // Object records by index; an index outside the list raises EDynArrayIndexBounds.
  Longint ObjCount() const { return Objects->Count(); }
  TKFMRec GetObj(Longint Index) const;
  void PutObj(Longint Index, const TKFMRec& Rec);

  void Clear();
  // Copies objects, strings and header (not the cache or the display switches).
  void Assign(const TKFM* Source);
  // A document source is copied as above; anything else goes the inherited way.
  void Assign(vcl::TPersistent* Source) override;

  Smallint AddObject(TDrawType Kind, Smallint X, Smallint Y);
  void DeleteObj(Smallint Index);
  Longint AddString(const AnsiString& S);
  void DelString(Smallint Index);
  void UpdString(const AnsiString& S, Smallint Index);
  void FixString(Smallint Deleted, Smallint From);
  AnsiString GetString(Smallint Index) const;
  AnsiString VerifyName(AnsiString Candidate) const;
  Boolean NameCheck(const AnsiString& Candidate, Smallint Index) const;
  AnsiString NextName() const;
  static Byte ColorToByte(TColor Color);
  static TColor ByteToColor(Byte B);
  void SizeText(Smallint Index);
  void SizeField(Smallint Index);

  // File formats.
  void SaveToStream(vcl::TStream& Stream);
  void LoadFromStream(vcl::TStream& Stream);
  void SaveToFile(const AnsiString& FileName);
  void LoadFromfile(const AnsiString& FileName);
  void LoadFromFile(const AnsiString& FileName) { LoadFromfile(FileName); }
  void DefineProperties(vcl::TFiler* Filer) override;
  void MergeKFM(const AnsiString& FileName);
  Boolean SaveKFL(const AnsiString& FileName);
  Boolean LoadKFL(const AnsiString& FileName);

  // Rendering.
  void DrawTo(TRect R, TCanvas* Canvas, Boolean Fill);
  void DrawObj(TCanvas* Canvas, TRect R, Smallint Index);
  void Draw();
  void ScaleDraw(TRect R);
  void MakeRect(TRect& R) const;
  void ClearBMP();

  // Exports.
  void SaveAsBitmap(const AnsiString& FileName);
  void SaveAsMetafile(const AnsiString& FileName, Boolean Enhanced);
  void SaveAsRTF(const AnsiString& FileName);

 private:
  void changed();
  // The page's scale factors come from the caller: DrawTo works them out once for all objects.
  void drawObject(TCanvas* Canvas, const TRect& R, const TKFMScale& Scale, Longint Index);
  void sizeObject(Smallint Index, size_t HeightOffset);
  // Extent of Text in a scratch font; a ForcedHeight above 0 replaces the size's pixel height.
  static vcl::TSize measureText(const AnsiString& FontName, Byte Size, Byte Style, Smallint ForcedHeight,
                                const AnsiString& Text);
};

// The lines of an RTF document whose picture is a placeable metafile: Header is its 22-byte
// placeable header (null reads as zeros), Records the metafile records after it, which become
// hexadecimal text of RTFHexBytesPerLine bytes a line.
constexpr size_t PlaceableHeaderSize = 22;
constexpr size_t RTFHexBytesPerLine = 120;
void RTFPictureLines(const Byte* Header, const Byte* Records, size_t Size, vcl::TStrings& Lines);

// Scale factors of a target rectangle for a page: the page size in a direction, 1 for an empty page.
struct TKFMScale {
  long double X;
  long double Y;
};
TKFMScale PageScale(const TRect& R, Word PageWidth, Word PageHeight);
// A scaled coordinate cut toward zero, and one rounded with halves to the even neighbour; both
// saturate at +-2147483647 instead of wrapping.
Longint ScaledTrunc(long double V);
Longint ScaledRound(long double V);

}  // namespace kvKfm
