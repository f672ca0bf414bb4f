// Colours, fonts, pens, brushes, bitmaps, pictures and the canvas every control paints on.
// A TCanvas keeps the drawing state (pen, brush, font, origin, clip) and hands each operation to a
// device: the raster device paints bitmaps with the classic pixel rules, and other devices
// (metafile recorder, vector pages) plug in through the same virtual interface.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"

namespace vcl {

// ---------------------------------------------------------------------------------------------
// Colours: 00BBGGRR; a set high byte ($80) selects a system colour by its index in the low byte.

using TColor = std::int32_t;

constexpr TColor TColorOf(std::uint32_t v) { return static_cast<TColor>(v); }

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor CLR_INVALID = -1;

// System colour indices (the classic 25).
enum : Integer {
  COLOR_SCROLLBAR = 0, COLOR_BACKGROUND, COLOR_ACTIVECAPTION, COLOR_INACTIVECAPTION, COLOR_MENU,
  COLOR_WINDOW, COLOR_WINDOWFRAME, COLOR_MENUTEXT, COLOR_WINDOWTEXT, COLOR_CAPTIONTEXT,
  COLOR_ACTIVEBORDER, COLOR_INACTIVEBORDER, COLOR_APPWORKSPACE, COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT,
  COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_GRAYTEXT, COLOR_BTNTEXT, COLOR_INACTIVECAPTIONTEXT,
  COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW, COLOR_3DLIGHT, COLOR_INFOTEXT, COLOR_INFOBK,
  // Later systems' colours: hot-tracked items, the far end of caption gradients, the menu bar.
  COLOR_HOTLIGHT = 26, COLOR_GRADIENTACTIVECAPTION, COLOR_GRADIENTINACTIVECAPTION, COLOR_MENUHILIGHT, COLOR_MENUBAR,
  COLOR_SYSCOUNT
};

constexpr TColor SystemColor(Integer Index) { return TColorOf(0x80000000u | static_cast<std::uint32_t>(Index)); }

constexpr TColor clScrollBar = SystemColor(COLOR_SCROLLBAR);
constexpr TColor clBackground = SystemColor(COLOR_BACKGROUND);
constexpr TColor clActiveCaption = SystemColor(COLOR_ACTIVECAPTION);
constexpr TColor clInactiveCaption = SystemColor(COLOR_INACTIVECAPTION);
constexpr TColor clMenu = SystemColor(COLOR_MENU);
constexpr TColor clWindow = SystemColor(COLOR_WINDOW);
constexpr TColor clWindowFrame = SystemColor(COLOR_WINDOWFRAME);
constexpr TColor clMenuText = SystemColor(COLOR_MENUTEXT);
constexpr TColor clWindowText = SystemColor(COLOR_WINDOWTEXT);
constexpr TColor clCaptionText = SystemColor(COLOR_CAPTIONTEXT);
constexpr TColor clActiveBorder = SystemColor(COLOR_ACTIVEBORDER);
constexpr TColor clInactiveBorder = SystemColor(COLOR_INACTIVEBORDER);
constexpr TColor clAppWorkSpace = SystemColor(COLOR_APPWORKSPACE);
constexpr TColor clHighlight = SystemColor(COLOR_HIGHLIGHT);
constexpr TColor clHighlightText = SystemColor(COLOR_HIGHLIGHTTEXT);
constexpr TColor clBtnFace = SystemColor(COLOR_BTNFACE);
constexpr TColor clBtnShadow = SystemColor(COLOR_BTNSHADOW);
constexpr TColor clGrayText = SystemColor(COLOR_GRAYTEXT);
constexpr TColor clBtnText = SystemColor(COLOR_BTNTEXT);
constexpr TColor clInactiveCaptionText = SystemColor(COLOR_INACTIVECAPTIONTEXT);
constexpr TColor clBtnHighlight = SystemColor(COLOR_BTNHIGHLIGHT);
constexpr TColor cl3DDkShadow = SystemColor(COLOR_3DDKSHADOW);
constexpr TColor cl3DLight = SystemColor(COLOR_3DLIGHT);
constexpr TColor clInfoText = SystemColor(COLOR_INFOTEXT);
constexpr TColor clInfoBk = SystemColor(COLOR_INFOBK);
constexpr TColor clHotLight = SystemColor(COLOR_HOTLIGHT);
constexpr TColor clGradientActiveCaption = SystemColor(COLOR_GRADIENTACTIVECAPTION);
constexpr TColor clGradientInactiveCaption = SystemColor(COLOR_GRADIENTINACTIVECAPTION);
constexpr TColor clMenuHighlight = SystemColor(COLOR_MENUHILIGHT);
constexpr TColor clMenuBar = SystemColor(COLOR_MENUBAR);

// The four extra colours of the classic palette.
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;

// The RGB value of a colour: system colours through the current scheme, clNone and clDefault
// to black, anything else masked to its 24 colour bits.
TColor ColorToRGB(TColor Color);
// The scheme colour of a system index (0 .. COLOR_SYSCOUNT-1); black for other indices.
TColor GetSysColor(Integer Index);
// Changes one scheme colour (a theme, or a test that wants another scheme); returns the old one.
TColor SetSysColor(Integer Index, TColor Value);
// Back to the classic scheme.
void ResetSysColors();

constexpr TColor RGB(Byte R, Byte G, Byte B) { return TColor(R | (G << 8) | (B << 16)); }
constexpr Byte GetRValue(TColor C) { return Byte(C & 0xFF); }
constexpr Byte GetGValue(TColor C) { return Byte((C >> 8) & 0xFF); }
constexpr Byte GetBValue(TColor C) { return Byte((C >> 16) & 0xFF); }

// "clRed" <-> clRed, else "$00BBGGRR"; StringToColor also takes decimal and $hex, and raises
// EConvertError on anything else.
AnsiString ColorToString(TColor Color);
TColor StringToColor(const AnsiString& S);
bool IdentToColor(const AnsiString& Ident, TColor& Color);
bool ColorToIdent(TColor Color, AnsiString& Ident);
// The colour names as identifiers of integer properties: `Prop("Color", ..., ColorIdents())`.
TIdentsOption ColorIdents();
// DEFAULT_CHARSET and its kin, for character-set properties.
TIdentsOption CharsetIdents();

VCL_DECLARE_EXCEPTION(EInvalidGraphic, Exception);
VCL_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception);

// ---------------------------------------------------------------------------------------------
// Pens, brushes and fonts.

class TCanvas;
class TBitmap;
class TGraphic;
class TMetafile;
class TIcon;

using TNotifyEvent = std::function<void(TObject*)>;

// The base of TFont, TPen and TBrush: a change of any property fires OnChange.
class TGraphicsObject : public TPersistent {
  VCL_CLASS(TGraphicsObject, TPersistent)
 public:
  TNotifyEvent OnChange;

 protected:
  void Changed();
};

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
VCL_ENUM_NAMES(TFontStyle, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut")
using TFontStyles = Set<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
VCL_ENUM_NAMES(TFontPitch, "fpDefault", "fpVariable", "fpFixed")
enum TFontQuality { fqDefault, fqDraft, fqProof, fqNonAntialiased, fqAntialiased, fqClearType, fqClearTypeNatural };
VCL_ENUM_NAMES(TFontQuality, "fqDefault", "fqDraft", "fqProof", "fqNonAntialiased", "fqAntialiased", "fqClearType",
               "fqClearTypeNatural")
using TFontCharset = Byte;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SYMBOL_CHARSET = 2;
constexpr TFontCharset OEM_CHARSET = 255;

// Height < 0: character height (em) in pixels; Height > 0: cell height (ascent + descent);
// Size in points = -Height * 72 / PixelsPerInch (rounded), 96 pixels per inch by default.
class TFont : public TGraphicsObject {
  VCL_CLASS(TFont, TGraphicsObject)
 public:
  TFont();
  void Assign(TPersistent* Source) override;

  const AnsiString& Name() const { return FName; }
  void SetName(const AnsiString& Value);
  Integer Size() const;
  void SetSize(Integer Value);
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch Value);
  TFontQuality Quality() const { return FQuality; }
  void SetQuality(TFontQuality Value);
  TFontCharset CharSet() const { return FCharSet; }
  void SetCharSet(TFontCharset Value);
  Integer PixelsPerInch() const { return FPixelsPerInch; }
  // Keeps Size: the pixel height follows the new resolution (printer fonts).
  void SetPixelsPerInch(Integer Value);
  // Direction of the text baseline in tenths of a degree, counter-clockwise.
  Integer Escapement() const { return FEscapement; }
  void SetEscapement(Integer Value);
  // The name form files give the escapement: each character turns with the baseline.
  Integer Orientation() const { return FEscapement; }
  void SetOrientation(Integer Value) { SetEscapement(Value); }

  bool SameAs(const TFont& Other) const;
  // Charset, Color, Height, Name, Orientation, Pitch, Size (not stored: Height carries it), Style
  // and Quality.
  static const TPropertyTable* OwnPublishedProperties();

 private:
  AnsiString FName = "MS Sans Serif";
  Integer FHeight = -11;
  TFontStyles FStyle;
  TColor FColor = clWindowText;
  TFontPitch FPitch = fpDefault;
  TFontQuality FQuality = fqDefault;
  TFontCharset FCharSet = DEFAULT_CHARSET;
  Integer FPixelsPerInch = 96;
  Integer FEscapement = 0;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
VCL_ENUM_NAMES(TPenStyle, "psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame")
// Binary raster operations of the pen against the destination.
enum TPenMode {
  pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
  pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
VCL_ENUM_NAMES(TPenMode, "pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy", "pmMergePenNot",
               "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge", "pmMask", "pmNotMask",
               "pmXor", "pmNotXor")

class TPen : public TGraphicsObject {
  VCL_CLASS(TPen, TGraphicsObject)
 public:
  void Assign(TPersistent* Source) override;
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle Value);
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode Value);
  // Color, Mode, Style and Width, as the sub-object of a shape in form files.
  static const TPropertyTable* OwnPublishedProperties();

 private:
  TColor FColor = clBlack;
  Integer FWidth = 1;
  TPenStyle FStyle = psSolid;
  TPenMode FMode = pmCopy;
};

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
VCL_ENUM_NAMES(TBrushStyle, "bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal",
               "bsCross", "bsDiagCross")

class TBrush : public TGraphicsObject {
  VCL_CLASS(TBrush, TGraphicsObject)
 public:
  TBrush();
  ~TBrush() override;
  void Assign(TPersistent* Source) override;
  TColor Color() const { return FColor; }
  // A colour other than clNone turns a clear brush solid again, as the class library does.
  void SetColor(TColor Value);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle Value);
  // A pattern bitmap (tiled from the device origin, 8 x 8 used); copied on assignment; null for none.
  TBitmap* Bitmap() const { return FBitmap.get(); }
  void SetBitmap(TBitmap* Value);
  // Color and Style; a pattern bitmap is a run-time matter.
  static const TPropertyTable* OwnPublishedProperties();

 private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
  std::unique_ptr<TBitmap> FBitmap;
};

// ---------------------------------------------------------------------------------------------
// Regions: a set of non-overlapping rectangles, used for clipping.

class TRegion {
 public:
  TRegion() = default;
  explicit TRegion(const TRect& R);
  bool Empty() const { return FRects.empty(); }
  const std::vector<TRect>& Rects() const { return FRects; }
  TRect Bounds() const;
  bool Contains(const TPoint& P) const;
  bool Contains(Integer X, Integer Y) const { return Contains(Point(X, Y)); }
  void Clear() { FRects.clear(); }
  void Union(const TRect& R);
  void Union(const TRegion& R);
  void Intersect(const TRect& R);
  void Intersect(const TRegion& R);
  void Subtract(const TRect& R);
  void Offset(Integer DX, Integer DY);
  friend bool operator==(const TRegion& A, const TRegion& B);

 private:
  std::vector<TRect> FRects;
};

// ---------------------------------------------------------------------------------------------
// Raster operations for CopyMode (ternary: pattern, source, destination).

using TCopyMode = Longint;
constexpr TCopyMode cmBlackness = 0x00000042;
constexpr TCopyMode cmDstInvert = 0x00550009;
constexpr TCopyMode cmMergeCopy = 0x00C000CA;
constexpr TCopyMode cmMergePaint = 0x00BB0226;
constexpr TCopyMode cmNotSrcCopy = 0x00330008;
constexpr TCopyMode cmNotSrcErase = 0x001100A6;
constexpr TCopyMode cmPatCopy = 0x00F00021;
constexpr TCopyMode cmPatInvert = 0x005A0049;
constexpr TCopyMode cmPatPaint = 0x00FB0A09;
constexpr TCopyMode cmSrcAnd = 0x008800C6;
constexpr TCopyMode cmSrcCopy = 0x00CC0020;
constexpr TCopyMode cmSrcErase = 0x00440328;
constexpr TCopyMode cmSrcInvert = 0x00660046;
constexpr TCopyMode cmSrcPaint = 0x00EE0086;
constexpr TCopyMode cmWhiteness = 0x00FF0062;
constexpr Longint BLACKNESS = cmBlackness, DSTINVERT = cmDstInvert, MERGECOPY = cmMergeCopy,
                  MERGEPAINT = cmMergePaint, NOTSRCCOPY = cmNotSrcCopy, NOTSRCERASE = cmNotSrcErase,
                  PATCOPY = cmPatCopy, PATINVERT = cmPatInvert, PATPAINT = cmPatPaint, SRCAND = cmSrcAnd,
                  SRCCOPY = cmSrcCopy, SRCERASE = cmSrcErase, SRCINVERT = cmSrcInvert,
                  SRCPAINT = cmSrcPaint, WHITENESS = cmWhiteness;

// ExtTextOut options.
constexpr Cardinal ETO_OPAQUE = 0x0002;
constexpr Cardinal ETO_CLIPPED = 0x0004;

// Font metrics of a font on a device, in pixels.
struct TTextMetric {
  Integer tmHeight = 0;  // ascent + descent: the cell height
  Integer tmAscent = 0;
  Integer tmDescent = 0;
  Integer tmInternalLeading = 0;  // cell height minus character height
  Integer tmExternalLeading = 0;
  Integer tmAveCharWidth = 0;
  Integer tmMaxCharWidth = 0;
  Integer tmWeight = 400;
  Byte tmItalic = 0;
  Byte tmUnderlined = 0;
  Byte tmStruckOut = 0;
  Byte tmPitchAndFamily = 0;
  Byte tmCharSet = 0;
};

// ---------------------------------------------------------------------------------------------
// Devices behind a canvas.

// What a device is told with every operation: the canvas's drawing objects and its mapping.
// Coordinates passed to a device are logical (as the caller wrote them); the device adds Origin.
// Clip is in device coordinates; null means the whole device.
struct TDrawState {
  const TPen* Pen = nullptr;
  const TBrush* Brush = nullptr;
  const TFont* Font = nullptr;
  TPoint Origin;
  const TRegion* Clip = nullptr;
  TCopyMode CopyMode = cmSrcCopy;
};

enum TArcKind { akArc, akPie, akChord };

// Every drawing operation a canvas can make. The raster device paints pixels; a recorder stores
// the calls; a vector device turns them into paths. Text measuring defaults to the screen font
// engine at the device's resolution.
class TCanvasDevice {
 public:
  virtual ~TCanvasDevice() = default;
  // Size in device pixels; the canvas clips to it.
  virtual TSize DeviceSize() const = 0;
  virtual Integer PixelsPerInch() const { return 96; }
  // The bitmap a raster device paints on (CopyRect reads from it); null for other devices.
  virtual TBitmap* RasterTarget() const { return nullptr; }

  virtual TColor GetPixel(const TDrawState& S, Integer X, Integer Y);
  virtual void SetPixel(const TDrawState& S, Integer X, Integer Y, TColor Color) = 0;
  // A line with the pen from From to To; To itself is not painted.
  virtual void LineTo(const TDrawState& S, TPoint From, TPoint To) = 0;
  virtual void Polyline(const TDrawState& S, const TPoint* Points, Integer Count) = 0;
  virtual void Polygon(const TDrawState& S, const TPoint* Points, Integer Count) = 0;
  virtual void Rectangle(const TDrawState& S, const TRect& R) = 0;
  virtual void RoundRect(const TDrawState& S, const TRect& R, Integer CornerW, Integer CornerH) = 0;
  virtual void Ellipse(const TDrawState& S, const TRect& R) = 0;
  // Counter-clockwise from the radial through Start to the radial through End.
  virtual void Arc(const TDrawState& S, TArcKind Kind, const TRect& R, TPoint Start, TPoint End) = 0;
  virtual void FillRect(const TDrawState& S, const TRect& R) = 0;
  virtual void FrameRect(const TDrawState& S, const TRect& R) = 0;
  // The dotted, inverting focus frame; drawing it twice restores the pixels.
  virtual void DrawFocusRect(const TDrawState& S, const TRect& R) = 0;
  // Text with the font: the cell's top-left at (X, Y) (turned by the font's escapement around it).
  // ETO_OPAQUE fills Rect (or the text cell without Rect) with the brush colour; ETO_CLIPPED
  // clips to Rect. Dx, when given, holds the advance of every character.
  virtual void ExtTextOut(const TDrawState& S, Integer X, Integer Y, Cardinal Options, const TRect* Rect,
                          const AnsiString& Text, const Integer* Dx) = 0;
  // Copies Source's rectangle SrcRect (in Source's pixels) stretched into Dest with Rop
  // (S.CopyMode is not used; the canvas passes the mode that applies).
  virtual void StretchBlt(const TDrawState& S, const TRect& Dest, const TBitmap& Source, const TRect& SrcRect,
                          TCopyMode Rop) = 0;
  // As StretchBlt with SRCCOPY, leaving Dest unchanged where the source pixel is Transparent.
  virtual void TransparentBlt(const TDrawState& S, const TRect& Dest, const TBitmap& Source,
                              const TRect& SrcRect, TColor Transparent) = 0;
  // As StretchBlt with SRCCOPY, blending each source pixel by the alpha in its top byte (0 leaves
  // Dest, 255 covers it). Devices without blending get the pixels at half coverage and up.
  virtual void AlphaBlt(const TDrawState& S, const TRect& Dest, const TBitmap& Source, const TRect& SrcRect);

  virtual TSize TextExtent(const TFont& Font, const AnsiString& Text);
  virtual TTextMetric TextMetrics(const TFont& Font);
  // Advances of each character (as TextOut places them).
  virtual std::vector<Integer> CharAdvances(const TFont& Font, const AnsiString& Text);
};

// One recorded canvas operation: its name, integer arguments, text, and the drawing state in force.
struct TCanvasOp {
  AnsiString Name;
  std::vector<Longint> Args;
  AnsiString Text;
  TColor PenColor = 0;
  Integer PenWidth = 0;
  TPenStyle PenStyle = psSolid;
  TPenMode PenMode = pmCopy;
  TColor BrushColor = 0;
  TBrushStyle BrushStyle = bsSolid;
  AnsiString FontName;
  Integer FontHeight = 0;
  TFontStyles FontStyle;
  TColor FontColor = 0;
  Integer FontEscapement = 0;
  TCopyMode CopyMode = cmSrcCopy;
  // "Rectangle(0,0,10,10)" or "TextOut(2,3,'abc')": the call as a test would write it.
  AnsiString ToString() const;
};

struct TCanvasState {
  TPoint Origin;
  bool HasClip = false;
  TRegion Clip;
};

class TCanvas : public TPersistent {
  VCL_CLASS(TCanvas, TPersistent)
 public:
  TCanvas();
  // A canvas drawing on Device (not owned).
  explicit TCanvas(TCanvasDevice* Device);
  ~TCanvas() override;
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TCanvasDevice* Device() const { return FDevice; }
  void SetDevice(TCanvasDevice* Device);
  void SetDevice(std::unique_ptr<TCanvasDevice> Device);
  bool HandleAllocated() const { return FDevice != nullptr; }
  // The canvas stands for the device context of the classic calls (DrawText(Canvas->Handle(), …)).
  TCanvas* Handle() { return this; }

  TPen* Pen() const { return FPen.get(); }
  TBrush* Brush() const { return FBrush.get(); }
  TFont* Font() const { return FFont.get(); }
  void SetPen(TPen* Value) { FPen->Assign(Value); }
  void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TCopyMode CopyMode() const { return FCopyMode; }
  void SetCopyMode(TCopyMode Value) { FCopyMode = Value; }
  TPoint PenPos() const { return FPenPos; }
  void SetPenPos(TPoint Value) { MoveTo(Value.X, Value.Y); }

  // Origin: logical (0, 0) sits at this device point (a child control's top-left on its form).
  TPoint Origin() const { return FOrigin; }
  void SetOrigin(TPoint Value) { FOrigin = Value; }
  void MoveOrigin(Integer DX, Integer DY) { FOrigin.X += DX; FOrigin.Y += DY; }
  // Clip in logical coordinates; ClipRect is the bounds of what may be painted.
  TRect ClipRect() const;
  void SetClipRect(const TRect& R);
  void IntersectClipRect(const TRect& R);
  void ExcludeClipRect(const TRect& R);
  void SetClipRegion(const TRegion& Logical);
  void ResetClip();
  // The clip in device coordinates, null when the whole device may be painted.
  const TRegion* DeviceClip() const { return FHasClip ? &FClip : nullptr; }
  TCanvasState SaveState() const;
  void RestoreState(const TCanvasState& State);

  TColor Pixels(Integer X, Integer Y);
  void SetPixels(Integer X, Integer Y, TColor Color);
  void MoveTo(Integer X, Integer Y);
  void LineTo(Integer X, Integer Y);
  void Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  void RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3);
  void Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2);
  void Ellipse(const TRect& R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }
  void Arc(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4);
  void Pie(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4);
  void Chord(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4);
  void Polygon(const std::vector<TPoint>& Points);
  void Polygon(const TPoint* Points, Integer Count);
  // Leaves the pen position where it was.
  void Polyline(const std::vector<TPoint>& Points);
  void Polyline(const TPoint* Points, Integer Count);
  void FillRect(const TRect& R);
  void FrameRect(const TRect& R);
  void DrawFocusRect(const TRect& R);
  void TextOut(Integer X, Integer Y, const AnsiString& Text);
  // Text at (X, Y) clipped to R; R is filled with the brush first when the brush is solid.
  void TextRect(const TRect& R, Integer X, Integer Y, const AnsiString& Text);
  void ExtTextOut(Integer X, Integer Y, Cardinal Options, const TRect* R, const AnsiString& Text,
                  const Integer* Dx = nullptr);
  Integer TextWidth(const AnsiString& Text);
  Integer TextHeight(const AnsiString& Text);
  TSize TextExtent(const AnsiString& Text);
  TTextMetric TextMetrics();
  std::vector<Integer> CharAdvances(const AnsiString& Text);
  void Draw(Integer X, Integer Y, TGraphic* Graphic);
  void StretchDraw(const TRect& R, TGraphic* Graphic);
  // Copies Source's rectangle (logical coordinates of Canvas) into Dest with CopyMode.
  void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);
  // Copies Bitmap's Source rectangle into Dest with the pixels of colour Color replaced by the
  // brush colour.
  void BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color);
  // Raw bitmap copy for the graphic classes and StretchDIBits: Rop instead of CopyMode.
  void StretchBitmap(const TRect& Dest, const TBitmap& Source, const TRect& SrcRect, TCopyMode Rop);
  void TransparentBitmap(const TRect& Dest, const TBitmap& Source, const TRect& SrcRect, TColor Transparent);
  // Source's pixels carry their alpha in the top byte (pictures with transparency: icons, PNG, GIF).
  void AlphaBitmap(const TRect& Dest, const TBitmap& Source, const TRect& SrcRect);

  void Lock();
  void Unlock();
  bool TryLock();
  Integer LockCount() const { return FLockCount; }
  void Refresh() {}

  // Recording: every operation from now on is appended to Recorded() (and still drawn).
  void StartRecording();
  void StopRecording();
  bool Recording() const { return FRecording; }
  const std::vector<TCanvasOp>& Recorded() const { return FRecorded; }
  void ClearRecorded() { FRecorded.clear(); }
  // Names and arguments of the recorded operations, one ToString per element.
  std::vector<AnsiString> RecordedCalls() const;

  // For calls built on the canvas (DrawText, TabbedTextOut, …): Record notes the call itself, and
  // while a TNested lives the canvas operations it makes are drawn but not recorded again.
  void Record(const char* Name, std::initializer_list<Longint> Args, const AnsiString& Text = AnsiString());
  class TNested {
   public:
    explicit TNested(TCanvas& C) : FC(C) { ++FC.FRecordDepth; }
    ~TNested() { --FC.FRecordDepth; }
    TNested(const TNested&) = delete;
    TNested& operator=(const TNested&) = delete;

   private:
    TCanvas& FC;
  };

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  virtual void Changing();
  virtual void Changed();
  // Raises EInvalidOperation "Canvas does not allow drawing" without a device.
  TCanvasDevice& RequireDevice();
  TDrawState State() const;

 private:
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FBrush;
  std::unique_ptr<TFont> FFont;
  TCanvasDevice* FDevice = nullptr;
  std::unique_ptr<TCanvasDevice> FOwnedDevice;
  TCopyMode FCopyMode = cmSrcCopy;
  TPoint FPenPos;
  TPoint FOrigin;
  bool FHasClip = false;
  TRegion FClip;
  Integer FLockCount = 0;
  bool FRecording = false;
  Integer FRecordDepth = 0;
  std::vector<TCanvasOp> FRecorded;
};

// The three-dimensional edge every control frame is drawn with: Width one-pixel rings inside R,
// each TopLeft along the left and top sides and BottomRight along the right and bottom ones (the
// two corners where they meet take BottomRight). R shrinks by the rings drawn.
void Frame3D(TCanvas* Canvas, TRect& R, TColor TopLeft, TColor BottomRight, Integer Width);

// ---------------------------------------------------------------------------------------------
// Graphics: bitmaps, and (through the same base) metafiles.

class TGraphic : public TPersistent {
  VCL_CLASS(TGraphic, TPersistent)
 public:
  virtual bool Empty() const = 0;
  bool GetEmpty() const { return Empty(); }
  virtual Integer Width() const = 0;
  virtual Integer Height() const = 0;
  virtual void SetWidth(Integer Value) = 0;
  virtual void SetHeight(Integer Value) = 0;
  virtual bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool Value);
  bool Modified() const { return FModified; }
  void SetModified(bool Value);
  virtual void LoadFromStream(TStream* Stream) = 0;
  virtual void SaveToStream(TStream* Stream) = 0;
  virtual void LoadFromFile(const AnsiString& FileName);
  virtual void SaveToFile(const AnsiString& FileName);
  // Paints the graphic into Rect of Canvas (Draw and StretchDraw come here).
  virtual void Draw(TCanvas* Canvas, const TRect& Rect) = 0;
  // A new empty graphic of the same class.
  virtual std::unique_ptr<TGraphic> NewEmpty() const = 0;
  // The bytes the graphic was read from, while nothing has changed it since: saving writes them
  // again as they were, so a picture read and saved is the same picture down to its last byte,
  // damaged or not. Null once the graphic changed (or when it was made in the program).
  const std::vector<Byte>* SourceBytes() const { return FHasSource ? &FSource : nullptr; }
  // Read from a stream but unusable (damaged, or of a kind that is not built in): it draws as
  // nothing and keeps its bytes for saving.
  bool Damaged() const { return FDamaged; }
  // Takes bytes that did not load as this class: the graphic is empty, draws as nothing and saves
  // Bytes again as they were.
  void KeepDamaged(std::vector<Byte> Bytes);

  TNotifyEvent OnChange;

 protected:
  virtual void Changed();
  // Called by loaders once the graphic is what Bytes describe.
  void KeepSource(std::vector<Byte> Bytes);
  void SetDamaged(bool Value) { FDamaged = Value; }
  // Tells listeners of a change to how the graphic is shown, not to what it holds: the source stays.
  void PresentationChanged();
  void DropSource() {
    FHasSource = false;
    FSource.clear();
  }

 private:
  bool FTransparent = false;
  bool FModified = false;
  bool FHasSource = false;
  bool FDamaged = false;
  std::vector<Byte> FSource;
};

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TTransparentMode { tmAuto, tmFixed };

// A palette entry of an indexed bitmap.
struct TPaletteEntry {
  Byte R = 0, G = 0, B = 0;
  friend bool operator==(const TPaletteEntry&, const TPaletteEntry&) = default;
};

// The bitmap keeps its pixels as 32-bit BGRX rows, top row first (ScanLine gives such a row
// whatever the PixelFormat). PixelFormat and Palette say how it is written to files; indexed
// formats are written with the nearest palette colour of each pixel.
class TBitmap : public TGraphic {
  VCL_CLASS(TBitmap, TGraphic)
 public:
  TBitmap();
  TBitmap(Integer AWidth, Integer AHeight);
  ~TBitmap() override;
  void Assign(TPersistent* Source) override;

  bool Empty() const override { return FWidth == 0 || FHeight == 0; }
  Integer Width() const override { return FWidth; }
  Integer Height() const override { return FHeight; }
  // Kept pixels stay, new ones are white.
  void SetWidth(Integer Value) override;
  void SetHeight(Integer Value) override;
  void SetSize(Integer AWidth, Integer AHeight);
  TCanvas* Canvas();
  TPixelFormat PixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TPixelFormat Value);
  // Colour table of indexed formats (empty: the standard table of the format's size).
  const std::vector<TPaletteEntry>& Palette() const { return FPalette; }
  void SetPalette(const std::vector<TPaletteEntry>& Value);
  bool Monochrome() const { return FPixelFormat == pf1bit; }
  void SetMonochrome(bool Value) { SetPixelFormat(Value ? pf1bit : pfDevice); }
  // Frees what can be rebuilt (the canvas and its device); pixels stay.
  void Dormant();
  void FreeImage() { Dormant(); }
  // Row Row as BGRX bytes; raises EInvalidGraphicOperation "Scan line index out of range".
  // Writable access may change the pixels behind the bitmap's back: the bytes it was read from are
  // let go, and a save encodes the pixels.
  Byte* ScanLine(Integer Row);
  const Byte* ScanLine(Integer Row) const;
  std::uint32_t* Bits() {
    pixelsTouched();
    return FPixels.data();
  }
  const std::uint32_t* Bits() const { return FPixels.data(); }
  // Takes Pixels (Width x Height, rows top first) as the bitmap's own, without copying.
  void TakePixels(Integer AWidth, Integer AHeight, std::vector<std::uint32_t>&& Pixels, TPixelFormat Format);
  // Pixel access without a canvas; reads outside give CLR_INVALID (-1), writes there do nothing.
  TColor GetPixel(Integer X, Integer Y) const;
  void SetPixel(Integer X, Integer Y, TColor Color);

  // Lower-left pixel unless set (tmFixed); clDefault goes back to tmAuto.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor Value);
  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode Value);

  // BMP (1, 4, 8, 16, 24, 32 bpp; RLE4, RLE8) and PNG are recognised by their signature.
  void LoadFromStream(TStream* Stream) override;
  // BMP in the bitmap's pixel format (24 bits for pfDevice, pf15/16/32bit as 24); a BMP read and
  // not changed since is written as it was read.
  void SaveToStream(TStream* Stream) override;
  void SaveToFile(const AnsiString& FileName) override;  // .png writes PNG, else BMP
  void LoadFromMemory(const void* Data, size_t Size);
  void SaveToBmpStream(TStream* Stream);
  void SaveToPngStream(TStream* Stream);
  void LoadFromPngStream(TStream* Stream);
  void SaveAsPng(const AnsiString& FileName);
  void Draw(TCanvas* Canvas, const TRect& Rect) override;
  std::unique_ptr<TGraphic> NewEmpty() const override { return std::make_unique<TBitmap>(); }

  // For the raster device: the pixels changed.
  void PixelsChanged() { Changed(); }
  // Form files carry the pixels as "Data": a 32-bit size, then the BMP file.
  void DefineProperties(TFiler* Filer) override;

 protected:
  void Changed() override;

 private:
  friend class TRasterDevice;
  void resize(Integer W, Integer H);
  void pixelsTouched();
  Integer FWidth = 0;
  Integer FHeight = 0;
  std::vector<std::uint32_t> FPixels;
  TPixelFormat FPixelFormat = pfDevice;
  std::vector<TPaletteEntry> FPalette;
  TColor FTransparentColor = clDefault;
  TTransparentMode FTransparentMode = tmAuto;
  std::unique_ptr<TCanvas> FCanvas;
  std::unique_ptr<TCanvasDevice> FDevice;
  // The "Data" value of a form file as read, written back while the bitmap is unchanged.
  std::vector<Byte> FDataValue;
};

// The raster device: paints a bitmap with the classic integer pixel rules.
class TRasterDevice : public TCanvasDevice {
 public:
  explicit TRasterDevice(TBitmap* Target);
  TSize DeviceSize() const override;
  TBitmap* RasterTarget() const override { return FTarget; }
  TColor GetPixel(const TDrawState& S, Integer X, Integer Y) override;
  void SetPixel(const TDrawState& S, Integer X, Integer Y, TColor Color) override;
  void LineTo(const TDrawState& S, TPoint From, TPoint To) override;
  void Polyline(const TDrawState& S, const TPoint* Points, Integer Count) override;
  void Polygon(const TDrawState& S, const TPoint* Points, Integer Count) override;
  void Rectangle(const TDrawState& S, const TRect& R) override;
  void RoundRect(const TDrawState& S, const TRect& R, Integer CornerW, Integer CornerH) override;
  void Ellipse(const TDrawState& S, const TRect& R) override;
  void Arc(const TDrawState& S, TArcKind Kind, const TRect& R, TPoint Start, TPoint End) override;
  void FillRect(const TDrawState& S, const TRect& R) override;
  void FrameRect(const TDrawState& S, const TRect& R) override;
  void DrawFocusRect(const TDrawState& S, const TRect& R) override;
  void ExtTextOut(const TDrawState& S, Integer X, Integer Y, Cardinal Options, const TRect* Rect,
                  const AnsiString& Text, const Integer* Dx) override;
  void StretchBlt(const TDrawState& S, const TRect& Dest, const TBitmap& Source, const TRect& SrcRect,
                  TCopyMode Rop) override;
  void TransparentBlt(const TDrawState& S, const TRect& Dest, const TBitmap& Source, const TRect& SrcRect,
                      TColor Transparent) override;
  void AlphaBlt(const TDrawState& S, const TRect& Dest, const TBitmap& Source, const TRect& SrcRect) override;

 private:
  TBitmap* FTarget;
};

// A picture holds one graphic of any class (a bitmap, a metafile, an icon, …) and owns it.
class TPicture : public TPersistent {
  VCL_CLASS(TPicture, TPersistent)
 public:
  TPicture();
  // Owner is the object whose property the picture is (an image control): messages name the
  // picture as "Image1.Picture" after it.
  explicit TPicture(TPersistent* Owner, const AnsiString& PropName = "Picture");
  ~TPicture() override;
  void Assign(TPersistent* Source) override;
  TGraphic* Graphic() const { return FGraphic.get(); }
  // Takes a copy of Value (null clears).
  void SetGraphic(TGraphic* Value);
  // The bitmap: when the graphic is something else, it is replaced by a new empty bitmap.
  TBitmap* Bitmap();
  void SetBitmap(TBitmap* Value) { SetGraphic(Value); }
  // The metafile (Metafile.h), likewise replacing another kind of graphic.
  TMetafile* Metafile();
  // The icon (Images.h), likewise.
  TIcon* Icon();
  void SetMetafile(TMetafile* Value);
  Integer Width() const { return FGraphic ? FGraphic->Width() : 0; }
  Integer Height() const { return FGraphic ? FGraphic->Height() : 0; }
  // The file's extension chooses the class (.bmp, .png, and what RegisterFileFormat added);
  // raises EInvalidGraphic "Unknown picture file extension (.xyz)".
  void LoadFromFile(const AnsiString& FileName);
  void SaveToFile(const AnsiString& FileName);

  using TGraphicFactory = std::function<std::unique_ptr<TGraphic>()>;
  static void RegisterFileFormat(const AnsiString& Extension, const AnsiString& Description,
                                 TGraphicFactory Factory);
  static void UnregisterFileFormat(const AnsiString& Extension);
  // Form files carry the graphic as "Data": its class name as a short string, then the graphic's
  // own stream, for some classes after a 32-bit size (see RegisterGraphicClass). A picture read and
  // not changed writes back the bytes it was read from; one of a class that is not known, or whose
  // bytes are damaged, is kept that way and draws as nothing. Reading a class that is not known
  // raises EReadError "unsupported picture format X in Y.Picture" unless the reading is forgiving
  // (a form being designed or viewed).
  void DefineProperties(TFiler* Filer) override;
  // Graphic classes the "Data" of form files may name. SizePrefix: the stream is preceded by its
  // 32-bit length (as bitmaps, metafiles and JPEG images write it). The class name is written back
  // as read, so aliases (two names of one PNG class) survive a save.
  static void RegisterGraphicClass(const AnsiString& ClassName, TGraphicFactory Factory, bool SizePrefix = false);
  AnsiString GetNamePath() const override;
  // The class name the form file gave (empty when the graphic was not read from one).
  const AnsiString& StreamClassName() const { return FStreamClass; }
  // Why the picture read from a form file draws as nothing (empty when it draws).
  const AnsiString& ReadProblem() const { return FProblem; }

  TNotifyEvent OnChange;

 protected:
  void AssignTo(TPersistent* Dest) override;
  void Changed();

 private:
  void adopt(std::unique_ptr<TGraphic> G);
  void readData(TStream& S, bool Forgiving);
  void writeData(TStream& S);
  std::unique_ptr<TGraphic> FGraphic;
  TPersistent* FOwner = nullptr;
  AnsiString FPropName = "Picture";
  AnsiString FStreamClass;
  AnsiString FProblem;
  // The whole "Data" value as read, while the picture is the one read.
  bool FHasOriginal = false;
  std::vector<Byte> FOriginal;
};

// Whether the form being read through Filer is read forgivingly: a reader in rmForgiving mode (the
// designer, the viewer, the converter), or a form whose root is being designed.
bool ForgivingRead(TFiler* Filer);

}  // namespace vcl
