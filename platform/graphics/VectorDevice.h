// The vector device: canvas operations as PDF page content through Cairo. Positions are device
// pixels at the device's resolution, so code that draws for a raster page draws the same page
// here; texts stay texts (embedded fonts, copyable), bitmaps stay images, metafiles play as paths.
#pragma once

#include <functional>
#include <memory>

#include "platform/graphics/Graphics.h"

namespace vcl {

VCL_DECLARE_EXCEPTION(EVectorDevice, Exception);

// False when the library was built without Cairo: no PDF pages can be made.
bool VectorDeviceAvailable();

class TVectorDevice : public TCanvasDevice {
 public:
  // Takes the PDF bytes as they are made; false stops the document with a write error.
  using TWriteFunc = std::function<bool(const unsigned char* Data, size_t Size)>;

  // Pages are drawn at PixelsPerInch device pixels per inch. They are made in parts of a few
  // hundred pages, each spooled to a scratch file and then joined to the document, so a run of
  // any length streams out in bounded memory. With Copies above 1 the parts are kept (on disk)
  // and the whole run written Copies times, collated, by Finish.
  TVectorDevice(TWriteFunc Write, Integer PixelsPerInch, Integer Copies = 1);
  ~TVectorDevice() override;
  TVectorDevice(const TVectorDevice&) = delete;
  TVectorDevice& operator=(const TVectorDevice&) = delete;

  // Starts a page of the given size in points (1/72 inch); the previous page must be ended.
  void BeginPage(double WidthPt, double HeightPt);
  void EndPage();
  bool InPage() const { return FInPage; }
  // The pages of one part (at least 1); takes effect from the next part.
  void SetPagesPerPart(Integer Pages);
  // The document title a PDF reader shows; set before the first page.
  void SetTitle(const AnsiString& Title);
  Integer PageCount() const { return FPages; }
  // Ends an open page, writes what is left and closes the document. Raises EVectorDevice when
  // anything failed on the way (the first error is the one reported).
  void Finish();
  // Raises EVectorDevice when the document is in error.
  void Check() const;

  TSize DeviceSize() const override { return FSize; }
  Integer PixelsPerInch() const override { return FPixelsPerInch; }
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

  struct TImpl;

 private:
  std::unique_ptr<TImpl> FImpl;
  Integer FPixelsPerInch;
  TSize FSize{};
  bool FInPage = false;
  Integer FPages = 0;
};

// A device that measures texts at a resolution and draws nothing: the printer's canvas between
// jobs. Drawing raises EInvalidOperation with Message.
class TMeasuringDevice : public TCanvasDevice {
 public:
  TMeasuringDevice(TSize Size, Integer PixelsPerInch, AnsiString Message)
      : FSize(Size), FPixelsPerInch(PixelsPerInch), FMessage(std::move(Message)) {}
  void SetSize(TSize Size) { FSize = Size; }
  TSize DeviceSize() const override { return FSize; }
  Integer PixelsPerInch() const override { return FPixelsPerInch; }
  void SetPixel(const TDrawState&, Integer, Integer, TColor) override { fail(); }
  void LineTo(const TDrawState&, TPoint, TPoint) override { fail(); }
  void Polyline(const TDrawState&, const TPoint*, Integer) override { fail(); }
  void Polygon(const TDrawState&, const TPoint*, Integer) override { fail(); }
  void Rectangle(const TDrawState&, const TRect&) override { fail(); }
  void RoundRect(const TDrawState&, const TRect&, Integer, Integer) override { fail(); }
  void Ellipse(const TDrawState&, const TRect&) override { fail(); }
  void Arc(const TDrawState&, TArcKind, const TRect&, TPoint, TPoint) override { fail(); }
  void FillRect(const TDrawState&, const TRect&) override { fail(); }
  void FrameRect(const TDrawState&, const TRect&) override { fail(); }
  void DrawFocusRect(const TDrawState&, const TRect&) override { fail(); }
  void ExtTextOut(const TDrawState&, Integer, Integer, Cardinal, const TRect*, const AnsiString&,
                  const Integer*) override {
    fail();
  }
  void StretchBlt(const TDrawState&, const TRect&, const TBitmap&, const TRect&, TCopyMode) override { fail(); }
  void TransparentBlt(const TDrawState&, const TRect&, const TBitmap&, const TRect&, TColor) override { fail(); }

 private:
  [[noreturn]] void fail() const { throw EInvalidOperation(FMessage); }
  TSize FSize;
  Integer FPixelsPerInch;
  AnsiString FMessage;
};

}  // namespace vcl
