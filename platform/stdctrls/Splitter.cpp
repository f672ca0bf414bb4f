/*
 * Lets the user drag a bar to resize the aligned control beside it. MouseDown picks that control
 * and notes the starting point and size, MouseMove turns the mouse position into a size within the
 * limits, and MouseUp applies it and clears the drag. Depending on the resize style, the neighbour
 * follows at once or an inverted mark on the parent shows the target until release. That mark is
 * erased by drawing it again, so FNewSize must not change between the two drawings.
 */
#include "platform/stdctrls/Splitter.h"

#include <algorithm>

#include "platform/controls/ControlRef.h"

namespace vcl {

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
  FWidth = 3;
  FHeight = 100;
  SetAlign(alLeft);
  SetCursor(crHSplit);
}

void TSplitter::SetMinSize(Integer Value) { FMinSize = std::max(1, Value); }

void TSplitter::SetBeveled(bool Value) {
  FBeveled = Value;
  Invalidate();
}

void TSplitter::BoundsChanged(bool Moved, bool Sized) {
  TGraphicControl::BoundsChanged(Moved, Sized);
  // A bar turned from across to along (or back) keeps its thickness: the side it had across.
  if (Align() != FKnownAlign && Align() != alNone && Align() != alClient) {
    // FKnownAlign still holds the side before the turn. A bar 3 wide at the left that is moved to
    // the top has been stretched, so its height is set back to the remembered 3.
    bool was = FKnownAlign == alLeft || FKnownAlign == alRight;
    bool wasAlong = FKnownAlign == alTop || FKnownAlign == alBottom;
    // Updated before the size is set, so that a further bounds change caused by it does not count
    // as another turn.
    FKnownAlign = Align();
    if (!ComponentState().Contains(csLoading)) {
      if (was && !horizontal()) SetHeight(FThickness);
      if (wasAlong && horizontal()) SetWidth(FThickness);
    }
  }
  // Not reached with alNone or alClient, so the thickness survives them: from alLeft through
  // alClient to alTop it is still 3.
  if (Align() == FKnownAlign) FThickness = horizontal() ? Width() : Height();
  // The pointer says which way the bar moves; a cursor chosen by hand stays.
  if (Cursor() == crHSplit || Cursor() == crVSplit) SetCursor(horizontal() || Align() == alNone ? crHSplit : crVSplit);
}

// A file gives the bar's own Width and Height, and its Align after them: nothing was turned, so
// the alignment read is the one the bar's thickness belongs to.
void TSplitter::Loaded() {
  if (Align() != alNone && Align() != alClient) {
    FKnownAlign = Align();
    FThickness = horizontal() ? Width() : Height();
  }
  TGraphicControl::Loaded();
}

TControl* TSplitter::ResizeControl() const {
  TWinControl* p = Parent();
  if (!p || Align() == alNone || Align() == alClient) return nullptr;
  TRect me = BoundsRect();
  // Edges must meet exactly: a left-aligned bar at Left 120 takes a control whose right edge is
  // 120. The first match in the parent's order wins.
  for (Integer i = 0; i < p->ControlCount(); ++i) {
    TControl* c = p->Controls(i);
    if (c == this || !c->Visible() || c->Align() != Align()) continue;
    TRect r = c->BoundsRect();
    bool touches = false;
    switch (Align()) {
      case alLeft: touches = r.Right == me.Left; break;
      case alRight: touches = r.Left == me.Right; break;
      case alTop: touches = r.Bottom == me.Top; break;
      case alBottom: touches = r.Top == me.Bottom; break;
      default: break;
    }
    if (touches) return c;
  }
  return nullptr;
}

Integer TSplitter::maxSize() const {
  // What the parent's client leaves once every other control aligned across the same axis has
  // its share, less MinSize for the rest.
  TWinControl* p = Parent();
  // The splitter is itself among the controls subtracted. With a client width of 400, a bar of 3,
  // a right-aligned panel of 97 and MinSize 30, the limit is 400 - 3 - 97 - 30 = 270.
  if (!p || !FControl) return 0;
  Integer room = horizontal() ? p->ClientWidth() : p->ClientHeight();
  for (Integer i = 0; i < p->ControlCount(); ++i) {
    TControl* c = p->Controls(i);
    if (c == FControl || !c->Visible()) continue;
    if (horizontal() && (c->Align() == alLeft || c->Align() == alRight)) room -= c->Width();
    if (!horizontal() && (c->Align() == alTop || c->Align() == alBottom)) room -= c->Height();
  }
  return std::max(0, room - FMinSize);
}

Integer TSplitter::sizeFor(TPoint P) const {
  Integer d = 0;
  // For right and bottom alignment the neighbour grows as the mouse moves towards left or top, so
  // the difference is reversed.
  switch (Align()) {
    case alLeft: d = P.X - FDownAt.X; break;
    case alRight: d = FDownAt.X - P.X; break;
    case alTop: d = P.Y - FDownAt.Y; break;
    case alBottom: d = FDownAt.Y - P.Y; break;
    default: break;
  }
  Integer s = FStartSize + d;
  Integer hi = maxSize();
  if (s > hi) s = hi;
  // With MinSize 30 and AutoSnap, 20 becomes 30 and 14 becomes 0. The upper limit wins over
  // MinSize when there is too little room for both.
  if (s < FMinSize) s = FAutoSnap && s < FMinSize / 2 ? 0 : std::min(FMinSize, hi);
  return std::max(0, s);
}

TRect TSplitter::FeedbackRect() const {
  if (!FDragging || !FControl) return BoundsRect();
  TRect r = BoundsRect();
  // The bar moves by as much as the neighbour grows: from 100 to 130 it shifts 30 pixels, away
  // from the neighbour.
  Integer shift = FNewSize - FStartSize;
  switch (Align()) {
    case alLeft: return Bounds(r.Left + shift, r.Top, r.Width(), r.Height());
    case alRight: return Bounds(r.Left - shift, r.Top, r.Width(), r.Height());
    case alTop: return Bounds(r.Left, r.Top + shift, r.Width(), r.Height());
    case alBottom: return Bounds(r.Left, r.Top - shift, r.Width(), r.Height());
    default: return r;
  }
}

void TSplitter::apply(Integer NewSize) {
  if (!FControl) return;
  if (horizontal())
    FControl->SetWidth(NewSize);
  else
    FControl->SetHeight(NewSize);
}

void TSplitter::invertFeedback() {
  TWinControl* p = Parent();
  if (!p || FResizeStyle == rsNone || FResizeStyle == rsUpdate) return;
  TControlCanvas c(p);
  if (!c.Bind()) return;
  TRect r = FeedbackRect();
  if (FResizeStyle == rsPattern) {
    // Every other pixel, as the classic half-tone bar.
    for (Integer y = r.Top; y < r.Bottom; ++y)
      for (Integer x = r.Left + ((y - r.Top) & 1); x < r.Right; x += 2) {
        TRect px = Rect(x, y, x + 1, y + 1);
        c.SetCopyMode(cmDstInvert);
        c.CopyRect(px, &c, px);
      }
  } else {
    c.SetCopyMode(cmDstInvert);
    c.CopyRect(r, &c, r);
  }
  c.Unbind();
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TControlRef self(this);
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (!self || Button != mbLeft || ComponentState().Contains(csDesigning)) return;
  FControl = ResizeControl();
  if (!FControl) return;
  FDragging = true;
  // X and Y are relative to the bar, which may move during the drag, so the point is kept in the
  // parent's coordinates.
  FDownAt = Point(Left() + X, Top() + Y);
  FStartSize = FNewSize = horizontal() ? FControl->Width() : FControl->Height();
  // Needs FDragging, FControl and both sizes set, as FeedbackRect reads them. The first mark lies
  // on the bar itself.
  invertFeedback();
}

void TSplitter::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TControlRef self(this);
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!self || !FDragging) return;
  // The mouse is read in the parent's coordinates against where the drag started, so it stays in
  // step however the bar has moved since.
  Integer s = sizeFor(Point(Left() + X, Top() + Y));
  bool accept = true;
  if (OnCanResize) OnCanResize(this, s, accept);
  // The handler may have changed the size or refused it, and may have destroyed the splitter. Its
  // size is not limited again.
  if (!self || !accept || s == FNewSize) return;
  if (FResizeStyle == rsUpdate) {
    apply(s);
    FNewSize = s;
    return;
  }
  // The old mark is erased while FNewSize still describes it, then the new one is drawn.
  invertFeedback();
  FNewSize = s;
  invertFeedback();
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TControlRef self(this);
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!self || !FDragging || Button != mbLeft) return;
  if (FResizeStyle != rsUpdate) {
    // Erases the mark while FDragging is still true, because afterwards FeedbackRect gives the
    // bar's own bounds. It also has to come before apply, which can move the bar.
    invertFeedback();
    FDragging = false;
    apply(FNewSize);
  }
  FDragging = false;
  FControl = nullptr;
  // Called last, with the drag state cleared, and also after a click that changed no size.
  if (OnMoved) OnMoved(this);
}

void TSplitter::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  if (FBeveled) Frame3D(c, r, clBtnHighlight, clBtnShadow, 1);
  // Runs after the fill and bevel, so the handler draws on top of them.
  if (OnPaint) OnPaint(this);
}

}  // namespace vcl
