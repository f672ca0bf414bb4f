// Vector pictures: TMetafile keeps a picture as drawing records and saves it as a placeable Windows
// metafile or an enhanced metafile; TMetafileCanvas is a canvas whose every operation becomes a
// record, so any routine written for TCanvas draws into a metafile unchanged.
#pragma once

#include <memory>

#include "platform/graphics/Graphics.h"
#include "platform/graphics/MetafileRecords.h"

namespace vcl {

class TMetafile : public TGraphic {
  VCL_CLASS(TMetafile, TGraphic)
 public:
  TMetafile();
  ~TMetafile() override;
  void Assign(TPersistent* Source) override;

  // No picture: nothing recorded or loaded since creation or Clear.
  bool Empty() const override { return !FHasPicture; }
  void Clear();

  // Width and Height are screen pixels (96 per inch); MMWidth and MMHeight the same size in
  // 0.01 mm. Changing the size stretches the picture when it is drawn or saved.
  Integer Width() const override;
  Integer Height() const override;
  void SetWidth(Integer Value) override;
  void SetHeight(Integer Value) override;
  Integer MMWidth() const { return FMMWidth; }
  Integer MMHeight() const { return FMMHeight; }
  void SetMMWidth(Integer Value);
  void SetMMHeight(Integer Value);
  // Units per inch of the placeable header (0: not set; saving then uses 96).
  Integer Inch() const { return FInch; }
  void SetInch(Integer Value);
  // Saved as an enhanced metafile (true) or as a placeable Windows metafile.
  bool Enhanced() const { return FEnhanced; }
  void SetEnhanced(bool Value);

  // Either form is recognised; anything else, or damaged records, raise EInvalidGraphic and leave
  // the metafile as it was. Reading stops after the metafile's last byte.
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  void LoadFromStream(TStream& Stream) { LoadFromStream(&Stream); }
  void SaveToStream(TStream& Stream) { SaveToStream(&Stream); }
  void LoadFromMemory(const void* Data, size_t Size);
  // The file image in the form Enhanced chooses.
  std::vector<Byte> SaveToBytes() const;

  // Plays the records with the picture's frame stretched onto Rect.
  void Draw(TCanvas* Canvas, const TRect& Rect) override;
  std::unique_ptr<TGraphic> NewEmpty() const override { return std::make_unique<TMetafile>(); }

  // The records, for tools and tests that look inside a picture.
  const detail::TMetaPicture& Picture() const { return FPicture; }

 private:
  friend class TMetafileCanvas;
  void adoptRecording(detail::TMetaPicture&& Pic);
  detail::TMetaPicture FPicture;
  bool FHasPicture = false;
  Integer FMMWidth = 0;
  Integer FMMHeight = 0;
  Integer FInch = 0;
  bool FEnhanced = true;
};

class TMetafileRecorder;

// Records into AMetafile until it is destroyed; the picture then replaces the metafile's old one.
// ReferenceDevice (null: the screen) gives the resolution of the records. When the metafile has a
// size already, that is the picture's frame; otherwise the frame runs from (0, 0) to the right and
// bottom of what was drawn.
class TMetafileCanvas : public TCanvas {
  VCL_CLASS(TMetafileCanvas, TCanvas)
 public:
  TMetafileCanvas(TMetafile* AMetafile, TCanvas* ReferenceDevice);
  ~TMetafileCanvas() override;

 private:
  TMetafile* FMetafile;
  std::unique_ptr<TMetafileRecorder> FRecorder;
};

}  // namespace vcl
