/*
 * Plays a sequence of bitmaps in an image control. With Animate on, each timer tick raises the
 * frame counter and hands it to SetFrame, which copies or draws the chosen bitmap into the
 * control's own picture and then calls OnFrameChange. The counter starts at 1 for the first frame,
 * and 0 means the sequence is at rest or about to begin again. When Frames is empty the counter
 * picks among the non-empty slots; otherwise it picks a line of Frames, and that line gives the
 * slot number.
 */
#include "controls/Kvanimg.h"

#include "controls/kvFlyovr.h"
#include "platform/designer/DesignRegistry.h"

namespace Kvanimg {

using namespace vcl;

void DrawTransparent(TCanvas* Canvas, Integer X, Integer Y, TColor C, TBitmap* Glyph) {
  kvFlyovr::DrawTransparent(Canvas, X, Y, C, Glyph);
}

// ---- TGlyphList ----

TGlyphList::~TGlyphList() = default;

// The list keeps ownership of the bitmap returned; AssignGlyphs frees it, so a caller must not
// hold the pointer across that call. Slot numbers start at 1 and the array at 0: Glyph19 is
// element 18.
TBitmap* TGlyphList::GetGlyph(Integer Index) {
  if (Index < 1 || Index > kGlyphSlots) return nullptr;
  auto& slot = FSlots[static_cast<size_t>(Index - 1)];
  if (!slot) slot = std::make_unique<TBitmap>();
  return slot.get();
}

void TGlyphList::SetGlyph(Integer Index, TBitmap* Value) {
  if (TBitmap* b = GetGlyph(Index)) b->Assign(Value);
}

TBitmap* TGlyphList::UsableGlyph(Integer Index) const {
  if (Index < 1 || Index > kGlyphSlots) return nullptr;
  TBitmap* b = FSlots[static_cast<size_t>(Index - 1)].get();
  return b && !b->Empty() ? b : nullptr;
}

void TGlyphList::AssignGlyphs(const TGlyphList* Source) {
  // Without this test, assigning a list to itself would free the bitmaps before they could be
  // copied.
  if (Source == this) return;
  for (auto& s : FSlots) s.reset();
  if (!Source) return;
  for (size_t i = 0; i < FSlots.size(); ++i)
    if (Source->FSlots[i]) SetGlyph(static_cast<Integer>(i + 1), Source->FSlots[i].get());
}

void TGlyphList::Assign(TPersistent* Source) {
  if (auto* g = dynamic_cast<TGlyphList*>(Source)) {
    AssignGlyphs(g);
    return;
  }
  TPersistent::Assign(Source);
}

namespace {

// N is a template argument so that the lambdas need no capture. The stored test goes through
// StoreGlyph, which does not create a bitmap, while the getter does.
template <int N>
TPropInfo glyphProp(const char* Name) {
  return Prop(
      Name, [](TGlyphList* G) { return G->GetGlyph(N); }, [](TGlyphList* G, TBitmap* B) { G->SetGlyph(N, B); },
      TStoredOption{srPredicate, [](TPersistent* O) { return static_cast<TGlyphList*>(O)->StoreGlyph(N); }});
}

}  // namespace

const TPropertyTable* TGlyphList::OwnPublishedProperties() {
  static const TPropertyTable t{
      glyphProp<1>("Glyph1"),   glyphProp<2>("Glyph2"),   glyphProp<3>("Glyph3"),   glyphProp<4>("Glyph4"),
      glyphProp<5>("Glyph5"),   glyphProp<6>("Glyph6"),   glyphProp<7>("Glyph7"),   glyphProp<8>("Glyph8"),
      glyphProp<9>("Glyph9"),   glyphProp<10>("Glyph10"), glyphProp<11>("Glyph11"), glyphProp<12>("Glyph12"),
      glyphProp<13>("Glyph13"), glyphProp<14>("Glyph14"), glyphProp<15>("Glyph15"), glyphProp<16>("Glyph16"),
      glyphProp<17>("Glyph17"), glyphProp<18>("Glyph18"), glyphProp<19>("Glyph19")};
  return &t;
}

// ---- TkvAnimImage ----

TkvAnimImage::TkvAnimImage(TComponent* AOwner)
    : TImage(AOwner), FGlyphs(std::make_unique<TGlyphList>()), FFrames(std::make_unique<TStringList>()) {
  SetTransparent(true);
  FTimer = std::make_unique<TTimer>(nullptr);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(static_cast<Cardinal>(FSpeed));
  // The callback holds a bare this, which is why the destructor drops the timer before the lists
  // that SetFrame reads.
  FTimer->OnTimer = [this](TObject* S) { TimerEvent(S); };
}

TkvAnimImage::~TkvAnimImage() { FTimer.reset(); }

void TkvAnimImage::Loaded() { TImage::Loaded(); }

void TkvAnimImage::SetAnimate(bool Value) {
  if (FAnimate == Value) return;
  FAnimate = Value;
  // Both starting and stopping rewind; the last picture stays on show, and the first frame comes
  // one interval after the start.
  FFrame = 0;
  FTimer->SetEnabled(Value);
}

void TkvAnimImage::SetSpeed(Smallint Value) {
  if (FSpeed == Value) return;
  FSpeed = Value;
  // A negative speed would be a huge interval: the timer stands still as with 0.
  FTimer->SetInterval(Value > 0 ? static_cast<Cardinal>(Value) : 0u);
}

void TkvAnimImage::TimerEvent(TObject* Sender) {
  (void)Sender;
  FFrame = static_cast<Smallint>(FFrame + 1);
  SetFrame(FFrame);
}

// A call while the counter is 0 does nothing, so a frame can be chosen only in mid-sequence;
// TimerEvent raises the counter first to get past this test.
void TkvAnimImage::SetFrame(Smallint Value) {
  if (FFrame == 0) return;
  FFrame = Value;
  const Integer lines = FFrames->Count();
  if (lines == 0) {
    Integer seen = 0;
    TBitmap* hit = nullptr;
    // Empty slots are not counted: with slots 2, 5 and 9 filled, counters 1, 2, 3 show those
    // slots. Counter 4 finds none and goes back to 0 with the picture unchanged, so slot 9 stays
    // for two intervals.
    for (Integer i = 1; i <= kGlyphSlots && !hit; ++i)
      if (TBitmap* b = FGlyphs->UsableGlyph(i))
        if (++seen == FFrame) hit = b;
    if (hit) {
      Picture()->Bitmap()->Assign(hit);
      Invalidate();
    } else {
      FFrame = 0;
    }
  } else {
    // A counter past the end of the list (the list shrank, or its last line named no bitmap)
    // starts the list again on the next tick.
    if (FFrame < 1 || FFrame > lines) {
      FFrame = 0;
      return;
    }
    // A line that is not a number means slot 1. A number outside 1 to 19, or an empty slot, leaves
    // the picture alone and skips OnFrameChange; the counter stays, so the next tick tries the
    // next line.
    const Integer n = StrToIntDef(FFrames->Strings(FFrame - 1), 1);
    TBitmap* src = (n >= 1 && n <= kGlyphSlots) ? FGlyphs->UsableGlyph(n) : nullptr;
    if (!src) return;
    TBitmap* pic = Picture()->Bitmap();
    pic->Canvas()->Brush()->SetStyle(bsSolid);
    pic->Canvas()->Brush()->SetColor(Color());
    // Wipes the previous frame, which would otherwise show through where the transparent drawing
    // leaves pixels alone.
    pic->Canvas()->FillRect(TRect{0, 0, pic->Width(), pic->Height()});
    // The bottom left pixel of the bitmap gives its transparent colour.
    const TColor tc = src->Width() > 0 && src->Height() > 0 ? src->Canvas()->Pixels(0, src->Height() - 1) : clOlive;
    pic->Canvas()->Brush()->SetStyle(bsClear);
    if (Transparent())
      DrawTransparent(pic->Canvas(), 0, 0, tc, src);
    else
      pic->Assign(src);
    Invalidate();
    if (FFrame >= lines) FFrame = 0;
  }
  if (OnFrameChange) OnFrameChange(this);
}

const TPropertyTable* TkvAnimImage::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("Glyphs", &TkvAnimImage::Glyphs, &TkvAnimImage::SetGlyphs),
      Prop("Animate", &TkvAnimImage::Animate, &TkvAnimImage::SetAnimate, Stored(true)),
      Prop("Frames", &TkvAnimImage::Frames, &TkvAnimImage::SetFrames),
      Prop("Speed", &TkvAnimImage::Speed, &TkvAnimImage::SetSpeed, Stored(true)),
      Prop("Frame", &TkvAnimImage::Frame, &TkvAnimImage::SetFrame, Stored(true)),
      Prop("Transparent", &TImage::Transparent, &TImage::SetTransparent, vcl::Default(true)),
      Event("OnFrameChange", &TkvAnimImage::OnFrameChange),
  };
  return &t;
}

void Register() { RegisterComponents("KVD", {ComponentClassOf<TkvAnimImage>()}); }

}  // namespace Kvanimg
