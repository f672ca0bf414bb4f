// The animated image: an image control with nineteen bitmap slots and a timer that steps a frame
// counter, showing the non-empty bitmaps in slot order or the bitmaps a list of slot numbers names.
#pragma once

#include <array>
#include <memory>

#include "platform/classes/Strings.h"
#include "platform/controls/Timer.h"
#include "platform/stdctrls/ExtCtrls.h"

namespace Kvanimg {

using vcl::AnsiString;
using vcl::Integer;
using vcl::Smallint;
using vcl::TColor;

constexpr Integer kGlyphSlots = 19;

// Draws Glyph at (X, Y) leaving the canvas unchanged where the glyph has colour C.
void DrawTransparent(vcl::TCanvas* Canvas, Integer X, Integer Y, TColor C, vcl::TBitmap* Glyph);

// Nineteen bitmap slots, Glyph1 to Glyph19, each created empty on first use and stored in form
// files only when it holds a picture.
class TGlyphList : public vcl::TPersistent {
  VCL_CLASS(TGlyphList, vcl::TPersistent)
 public:
  TGlyphList() = default;
  ~TGlyphList() override;
  // Index 1..19 (others: null). Reading creates an empty bitmap in the slot.
  vcl::TBitmap* GetGlyph(Integer Index);
  void SetGlyph(Integer Index, vcl::TBitmap* Value);
  // The slot's bitmap when it exists and is not empty; never creates one.
  vcl::TBitmap* UsableGlyph(Integer Index) const;
  bool StoreGlyph(Integer Index) const { return UsableGlyph(Index) != nullptr; }
  // Frees every slot, then copies each slot Source holds.
  void AssignGlyphs(const TGlyphList* Source);
  void Assign(vcl::TPersistent* Source) override;
  static const vcl::TPropertyTable* OwnPublishedProperties();

 private:
  std::array<std::unique_ptr<vcl::TBitmap>, kGlyphSlots> FSlots;
};

class TkvAnimImage : public vcl::TImage {
  VCL_CLASS(TkvAnimImage, vcl::TImage)
 public:
  explicit TkvAnimImage(vcl::TComponent* AOwner);
  ~TkvAnimImage() override;

  TGlyphList* Glyphs() const { return FGlyphs.get(); }
  void SetGlyphs(TGlyphList* Value) { FGlyphs->AssignGlyphs(Value); }
  bool Animate() const { return FAnimate; }
  void SetAnimate(bool Value);
  vcl::TStrings* Frames() const { return FFrames.get(); }
  void SetFrames(vcl::TStrings* Value) { FFrames->Assign(Value); }
  Smallint Speed() const { return FSpeed; }
  void SetSpeed(Smallint Value);
  Smallint Frame() const { return FFrame; }
  void SetFrame(Smallint Value);
  vcl::TTimer* Timer() const { return FTimer.get(); }
  void TimerEvent(vcl::TObject* Sender);
  void Loaded() override;
  static const vcl::TPropertyTable* OwnPublishedProperties();

  vcl::TNotifyEvent OnFrameChange;

 private:
  std::unique_ptr<TGlyphList> FGlyphs;
  std::unique_ptr<vcl::TStringList> FFrames;
  std::unique_ptr<vcl::TTimer> FTimer;
  bool FAnimate = false;
  Smallint FSpeed = 100;
  Smallint FFrame = 0;
};

void Register();

}  // namespace Kvanimg
