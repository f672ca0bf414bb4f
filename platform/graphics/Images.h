// Pictures kept as the files they were read from: icons and cursors, PNG, JPEG and GIF images.
// Each reads only its header when loaded, decodes its pixels the first time it is drawn (at the
// size it is drawn, where the format allows), and saves the bytes it was read from unchanged.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/graphics/Graphics.h"

namespace vcl {

// The part the image classes share: the bytes, the size the header gives, decoded frames.
class TRasterImage : public TGraphic {
  VCL_CLASS(TRasterImage, TGraphic)
 public:
  TRasterImage();
  ~TRasterImage() override;
  void Assign(TPersistent* Source) override;
  bool Empty() const override { return FSize.cx <= 0 || FSize.cy <= 0; }
  Integer Width() const override { return FSize.cx; }
  Integer Height() const override { return FSize.cy; }
  // Images keep the size their file gives: raises EInvalidGraphicOperation.
  void SetWidth(Integer Value) override;
  void SetHeight(Integer Value) override;
  // Images with an alpha channel or mask are always drawn through it.
  bool Transparent() const override { return hasAlpha() || TGraphic::Transparent(); }
  // Takes the rest of Stream; raises EInvalidGraphic (leaving the image as it was) when its header
  // is not this kind of image. Damage further in shows when the image is drawn: it draws as nothing.
  void LoadFromStream(TStream* Stream) override;
  void LoadFromMemory(const void* Data, size_t Size);
  void SaveToStream(TStream* Stream) override;
  void Draw(TCanvas* Canvas, const TRect& Rect) override;
  // The picture decoded at its own size, alpha in each pixel's top byte; null when its bytes do
  // not decode. Decodes on the first call.
  const TBitmap* Frame() const;
  // The same for a drawing at Target size (an icon's nearest image, a reduced JPEG).
  const TBitmap* FrameFor(TSize Target) const { return frame(variantFor(Target)); }
  // Whether any pixels have been decoded yet.
  bool Decoded() const { return !FFrames.empty(); }
  // Why the pixels did not decode (empty while they did or were not tried).
  const AnsiString& DecodeError() const { return FDecodeError; }
  // Form files carry the image as "Data" (Form.Icon): the file's bytes, after a 32-bit size for
  // the classes that write one.
  void DefineProperties(TFiler* Filer) override;

 protected:
  // The size from the header; raises EInvalidGraphic when the bytes are not this kind of image.
  virtual TSize probe(const Byte* Data, size_t Size) = 0;
  // Which decoded frame serves a drawing at Target size (a scale, an icon's image).
  virtual Integer variantFor(TSize Target) const { (void)Target; return 0; }
  // Pixels 0xAARRGGBB of one variant; raises EInvalidGraphic.
  virtual void decode(const Byte* Data, size_t Size, Integer Variant, TBitmap& Into) const = 0;
  // The file for pixels the program gave the image.
  virtual std::vector<Byte> encode(const TBitmap& Frame) const = 0;
  virtual bool hasAlpha() const { return true; }
  virtual bool sizePrefixed() const { return false; }

 private:
  const TBitmap* frame(Integer Variant) const;
  TSize FSize{0, 0};
  mutable std::map<Integer, std::unique_ptr<TBitmap>> FFrames;
  mutable bool FFailed = false;
  mutable AnsiString FDecodeError;
};

// An icon or cursor: a set of images of several sizes and depths, each with a mask or alpha.
// Width and Height are those of the image nearest the standard 32 x 32; drawing picks the image
// nearest the rectangle it is drawn into.
class TIcon : public TRasterImage {
  VCL_CLASS(TIcon, TRasterImage)
 public:
  std::unique_ptr<TGraphic> NewEmpty() const override { return std::make_unique<TIcon>(); }
  // The images the file holds, as its directory gives them.
  Integer ImageCount() const { return Integer(FEntries.size()); }
  TSize ImageSize(Integer Index) const;
  Integer ImageBits(Integer Index) const;
  bool Cursor() const { return FCursor; }
  TPoint HotSpot() const;

 protected:
  TSize probe(const Byte* Data, size_t Size) override;
  Integer variantFor(TSize Target) const override;
  void decode(const Byte* Data, size_t Size, Integer Variant, TBitmap& Into) const override;
  std::vector<Byte> encode(const TBitmap& Frame) const override;

 private:
  struct Entry {
    Integer W, H, Bits, HotX, HotY;
    size_t Index;
  };
  std::vector<Entry> FEntries;
  bool FCursor = false;
};

// A PNG image with its transparency (read under either of the two class names form files use).
class TPngImage : public TRasterImage {
  VCL_CLASS(TPngImage, TRasterImage)
 public:
  std::unique_ptr<TGraphic> NewEmpty() const override { return std::make_unique<TPngImage>(); }

 protected:
  TSize probe(const Byte* Data, size_t Size) override;
  void decode(const Byte* Data, size_t Size, Integer Variant, TBitmap& Into) const override;
  std::vector<Byte> encode(const TBitmap& Frame) const override;
};

// A JPEG image; large photographs drawn small decode at an eighth, a quarter or half their size.
class TJPEGImage : public TRasterImage {
  VCL_CLASS(TJPEGImage, TRasterImage)
 public:
  std::unique_ptr<TGraphic> NewEmpty() const override { return std::make_unique<TJPEGImage>(); }
  // Used when the program's pixels are written.
  Integer CompressionQuality() const { return FQuality; }
  void SetCompressionQuality(Integer Value) { FQuality = Value; }

 protected:
  TSize probe(const Byte* Data, size_t Size) override;
  Integer variantFor(TSize Target) const override;
  void decode(const Byte* Data, size_t Size, Integer Variant, TBitmap& Into) const override;
  std::vector<Byte> encode(const TBitmap& Frame) const override;
  bool hasAlpha() const override { return false; }
  bool sizePrefixed() const override { return true; }

 private:
  Integer FQuality = 90;
};

// A GIF image: its first frame, transparent where the file says. There is no GIF writer: a GIF is
// saved only as the bytes it was read from.
class TGIFImage : public TRasterImage {
  VCL_CLASS(TGIFImage, TRasterImage)
 public:
  std::unique_ptr<TGraphic> NewEmpty() const override { return std::make_unique<TGIFImage>(); }

 protected:
  TSize probe(const Byte* Data, size_t Size) override;
  void decode(const Byte* Data, size_t Size, Integer Variant, TBitmap& Into) const override;
  std::vector<Byte> encode(const TBitmap& Frame) const override;
};

}  // namespace vcl
