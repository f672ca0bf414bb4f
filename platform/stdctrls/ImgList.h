// The image list: equal-sized pictures kept side by side, each with its mask, drawn by index in
// their colours or in the embossed grey of a disabled command. Form files carry it as "Bitmap":
// the list's header, then the images and the mask as BMP files, four images to a row.
#pragma once

#include <memory>
#include <vector>

#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"

namespace vcl {

enum TColorDepth { cdDeviceDepth, cd4Bit, cd8Bit, cd16Bit, cd24Bit, cd32Bit };
VCL_ENUM_NAMES(TColorDepth, "cdDeviceDepth", "cd4Bit", "cd8Bit", "cd16Bit", "cd24Bit", "cd32Bit")
enum TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };
VCL_ENUM_NAMES(TDrawingStyle, "dsFocus", "dsSelected", "dsNormal", "dsTransparent")
enum TImageType { itImage, itMask };
VCL_ENUM_NAMES(TImageType, "itImage", "itMask")

class TCustomImageList : public TComponent {
  VCL_CLASS(TCustomImageList, TComponent)
 public:
  explicit TCustomImageList(TComponent* AOwner);
  ~TCustomImageList() override;

  Integer Width() const { return FWidth; }
  // A new size empties the list: its pictures no longer fit (not while loading).
  void SetWidth(Integer Value);
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value);
  Integer Count() const { return static_cast<Integer>(FImages.size()); }
  Integer AllocBy() const { return FAllocBy; }
  void SetAllocBy(Integer Value) { FAllocBy = Value < 1 ? 1 : Value; }
  TColor BkColor() const { return FBkColor; }
  void SetBkColor(TColor Value);
  TColor BlendColor() const { return FBlendColor; }
  void SetBlendColor(TColor Value) { FBlendColor = Value; }
  TDrawingStyle DrawingStyle() const { return FDrawingStyle; }
  void SetDrawingStyle(TDrawingStyle Value) { FDrawingStyle = Value; }
  TImageType ImageType() const { return FImageType; }
  void SetImageType(TImageType Value) { FImageType = Value; }
  bool Masked() const { return FMasked; }
  void SetMasked(bool Value);
  bool ShareImages() const { return FShareImages; }
  void SetShareImages(bool Value) { FShareImages = Value; }
  TColorDepth ColorDepth() const { return FColorDepth; }
  void SetColorDepth(TColorDepth Value) { FColorDepth = Value; }

  // Image is cut into as many pictures of Width as it holds; Mask (may be null) marks in white
  // what stays transparent. Returns the index of the first one added, -1 when nothing fits.
  Integer Add(TBitmap* Image, TBitmap* Mask);
  // As Add, with the pixels of MaskColor transparent.
  Integer AddMasked(TBitmap* Image, TColor MaskColor);
  void Delete(Integer Index);
  void Clear();
  // The picture at Index over a face of BkColor (clNone: white) in Image; false outside the list.
  bool GetBitmap(Integer Index, TBitmap* Image) const;
  // Whether the pixel of picture Index at X, Y shows (false outside the list or the picture).
  bool Opaque(Integer Index, Integer X, Integer Y) const;

  // The picture's shown pixels at X, Y; disabled, its dark shapes in the button shadow colour
  // over their highlight one pixel down and right, as the classic grey commands look.
  void Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, bool Enabled = true) const;

  // Told of every change of the pictures or their size, so controls that show them repaint.
  TNotifyEvent OnChange;
  void RegisterChanges(TObject* Client, std::function<void()> Changed);
  void UnRegisterChanges(TObject* Client);

  // The list's stream as form files hold it; a list read and not changed since gives back its
  // bytes as they were.
  std::vector<Byte> SaveToBytes() const;
  // False on a stream that is not a whole image list: the list is then left empty, and the bytes
  // are still written back as they came, so a file is never made poorer by opening it here.
  bool LoadFromBytes(const Byte* Data, size_t Size);

  void DefineProperties(TFiler* Filer) override;

  static const TPropertyTable* OwnPublishedProperties();

 private:
  struct Picture {
    std::vector<std::uint32_t> Pixels;  // BGRX, Width x Height
    std::vector<bool> Shown;
  };
  void changed();
  Integer FWidth = 16;
  Integer FHeight = 16;
  Integer FAllocBy = 4;
  TColor FBkColor = clNone;
  TColor FBlendColor = clNone;
  TDrawingStyle FDrawingStyle = dsNormal;
  TImageType FImageType = itImage;
  bool FMasked = true;
  bool FShareImages = false;
  TColorDepth FColorDepth = cdDeviceDepth;
  std::vector<Picture> FImages;
  // What the list was read from, until it changes.
  std::vector<Byte> FSource;
  std::vector<std::pair<TObject*, std::function<void()>>> FClients;
};

class TImageList : public TCustomImageList {
  VCL_CLASS(TImageList, TCustomImageList)
 public:
  using TCustomImageList::TCustomImageList;
};

}  // namespace vcl
