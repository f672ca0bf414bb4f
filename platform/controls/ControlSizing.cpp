// Alignment, anchors, constraints, margins and padding: where a parent puts its children, and
// the sizing sub-objects with their property tables.
#include "platform/controls/ControlSizing.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/controls/Controls.h"

namespace vcl {

namespace {

// a * b / c rounded half away from zero, without overflow for screen-sized values.
Integer mulDiv(Integer a, Integer b, Integer c) {
  // A zero divisor gives 0 instead of a division fault. For mulDiv(75, 250, 200), 18750 / 200 is
  // 93 with remainder 150; twice 150 reaches 200, so the result moves away from zero to 94.
  if (c == 0) return 0;
  Int64 p = static_cast<Int64>(a) * b;
  Int64 q = p / c, r = p % c;
  if (2 * (r < 0 ? -r : r) >= (c < 0 ? -Int64{c} : Int64{c})) q += (p < 0) != (c < 0) ? -1 : 1;
  return static_cast<Integer>(q);
}

}  // namespace

// ---- sub-objects ----

void TSizeConstraints::SetMaxHeight(Integer Value) { change(FMaxHeight, std::max(0, Value)); }
// Negative values are stored as 0, which Apply reads as no limit for a maximum and which has no
// effect as a minimum.
void TSizeConstraints::SetMaxWidth(Integer Value) { change(FMaxWidth, std::max(0, Value)); }
void TSizeConstraints::SetMinHeight(Integer Value) { change(FMinHeight, std::max(0, Value)); }
void TSizeConstraints::SetMinWidth(Integer Value) { change(FMinWidth, std::max(0, Value)); }

// Works on the caller's values in place and leaves the position alone. TControl::SetBounds runs it
// before comparing with the current size, so a request that the limits cut back to the present
// size counts as no change.
void TSizeConstraints::Apply(Integer& Width, Integer& Height) const {
  if (FMaxWidth > 0 && Width > FMaxWidth) Width = FMaxWidth;
  if (FMaxHeight > 0 && Height > FMaxHeight) Height = FMaxHeight;
  // The minimum is tested last so that it wins: with a maximum of 100 and a minimum of 150, a
  // width of 200 becomes 100 and then 150.
  if (Width < FMinWidth) Width = FMinWidth;
  if (Height < FMinHeight) Height = FMinHeight;
}

// Copies the four fields directly instead of through the setters, so the owner hears of one change
// and never applies a half-copied set of limits. A source of another type is handed to the base
// class.
void TSizeConstraints::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TSizeConstraints*>(Source);
  if (!s) return TSizingObject::Assign(Source);
  if (FMaxHeight == s->FMaxHeight && FMaxWidth == s->FMaxWidth && FMinHeight == s->FMinHeight && FMinWidth == s->FMinWidth)
    return;
  FMaxHeight = s->FMaxHeight, FMaxWidth = s->FMaxWidth, FMinHeight = s->FMinHeight, FMinWidth = s->FMinWidth;
  Changed();
}

const TPropertyTable* TSizeConstraints::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight, Default(0)),
      Prop("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth, Default(0)),
      Prop("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight, Default(0)),
      Prop("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth, Default(0)),
  };
  return &t;
}

// Sets the four sides with at most one notification. Calling the four setters instead would make
// the owner realign up to four times, each time with partly old sides.
void TMargins::SetBounds(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom) {
  if (FLeft == ALeft && FTop == ATop && FRight == ARight && FBottom == ABottom) return;
  FLeft = ALeft, FTop = ATop, FRight = ARight, FBottom = ABottom;
  Changed();
}

// Going through SetBounds keeps equal margins quiet. TPadding and TControlBorderSpacing derive
// from this class, so the sides can be copied between any of the three.
void TMargins::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TMargins*>(Source);
  if (!s) return TSizingObject::Assign(Source);
  SetBounds(s->FLeft, s->FTop, s->FRight, s->FBottom);
}

// The defaults have to agree with the 3 that the public constructor gives each side; change both
// together. The table is a function static, so the returned pointer stays valid after the call.
const TPropertyTable* TMargins::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("Left", &TMargins::Left, &TMargins::SetLeft, Default(3)),
      Prop("Top", &TMargins::Top, &TMargins::SetTop, Default(3)),
      Prop("Right", &TMargins::Right, &TMargins::SetRight, Default(3)),
      Prop("Bottom", &TMargins::Bottom, &TMargins::SetBottom, Default(3)),
  };
  return &t;
}

// Lists the same four sides again because a padding starts at 0, not at 3. The accessors are the
// inherited ones; just the defaults differ.
const TPropertyTable* TPadding::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("Left", &TMargins::Left, &TMargins::SetLeft, Default(0)),
      Prop("Top", &TMargins::Top, &TMargins::SetTop, Default(0)),
      Prop("Right", &TMargins::Right, &TMargins::SetRight, Default(0)),
      Prop("Bottom", &TMargins::Bottom, &TMargins::SetBottom, Default(0)),
  };
  return &t;
}

void TControlChildSizing::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TControlChildSizing*>(Source);
  if (!s) return TSizingObject::Assign(Source);
  auto onChange = std::move(OnChange);
  OnChange = nullptr;
  FLeftRightSpacing = s->FLeftRightSpacing, FTopBottomSpacing = s->FTopBottomSpacing;
  FHorizontalSpacing = s->FHorizontalSpacing, FVerticalSpacing = s->FVerticalSpacing;
  FEnlargeHorizontal = s->FEnlargeHorizontal, FEnlargeVertical = s->FEnlargeVertical;
  FShrinkHorizontal = s->FShrinkHorizontal, FShrinkVertical = s->FShrinkVertical;
  FLayout = s->FLayout, FControlsPerLine = s->FControlsPerLine;
  OnChange = std::move(onChange);
  // One notification stands for the ten copied values. It is sent even when nothing differed,
  // unlike the constraints' Assign.
  Changed();
}

const TPropertyTable* TControlChildSizing::OwnPublishedProperties() {
  using C = TControlChildSizing;
  static const TPropertyTable t{
      Prop("LeftRightSpacing", &C::LeftRightSpacing, &C::SetLeftRightSpacing, Default(0)),
      Prop("TopBottomSpacing", &C::TopBottomSpacing, &C::SetTopBottomSpacing, Default(0)),
      Prop("HorizontalSpacing", &C::HorizontalSpacing, &C::SetHorizontalSpacing, Default(0)),
      Prop("VerticalSpacing", &C::VerticalSpacing, &C::SetVerticalSpacing, Default(0)),
      Prop("EnlargeHorizontal", &C::EnlargeHorizontal, &C::SetEnlargeHorizontal, Default(crsAnchorAligning)),
      Prop("EnlargeVertical", &C::EnlargeVertical, &C::SetEnlargeVertical, Default(crsAnchorAligning)),
      Prop("ShrinkHorizontal", &C::ShrinkHorizontal, &C::SetShrinkHorizontal, Default(crsAnchorAligning)),
      Prop("ShrinkVertical", &C::ShrinkVertical, &C::SetShrinkVertical, Default(crsAnchorAligning)),
      Prop("Layout", &C::Layout, &C::SetLayout, Default(cclNone)),
      Prop("ControlsPerLine", &C::ControlsPerLine, &C::SetControlsPerLine, Default(0)),
  };
  return &t;
}

// Around and InnerBorder exist in this class alone, so a plain padding or margins object as the
// source leaves them as they are and passes on its four sides only.
void TControlBorderSpacing::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TControlBorderSpacing*>(Source)) {
    FAround = s->FAround, FInnerBorder = s->FInnerBorder;
    Changed();
  }
  // The sides are copied by the inherited Assign for either kind of source. It ends in SetBounds,
  // which notifies once more if a side differs.
  TPadding::Assign(Source);
}

const TPropertyTable* TControlBorderSpacing::OwnPublishedProperties() {
  using C = TControlBorderSpacing;
  static const TPropertyTable t{
      Prop("Around", &C::Around, &C::SetAround, Default(0)),
      Prop("InnerBorder", &C::InnerBorder, &C::SetInnerBorder, Default(0)),
  };
  return &t;
}

// ---- anchors ----

TAnchors AnchorAlign(TAlign Align) {
  // An aligned control is anchored to the edge it lies on and to the two edges it stretches
  // between, so alTop lacks just akBottom. SetAlign stores this set, replacing the anchors the
  // control had.
  switch (Align) {
    case alTop: return TAnchors{akLeft, akTop, akRight};
    case alBottom: return TAnchors{akLeft, akRight, akBottom};
    case alLeft: return TAnchors{akLeft, akTop, akBottom};
    case alRight: return TAnchors{akRight, akTop, akBottom};
    case alClient: return TAnchors{akLeft, akTop, akRight, akBottom};
    case alNone:
    case alCustom: break;
  }
  return kDefaultAnchors;
}

void TControl::SetAnchors(TAnchors Value) {
  // An equal set returns early and keeps the recorded distances. A new set records them afresh
  // from the present bounds, so changing anchors does not itself move the control.
  if (FAnchors == Value) return;
  FAnchors = Value;
  updateAnchorRules();
}

// The margins matter only while a parent aligns the control, so RequestAlign does nothing for a
// control with alNone or without a parent.
void TControl::SetAlignWithMargins(bool Value) {
  if (FAlignWithMargins == Value) return;
  FAlignWithMargins = Value;
  RequestAlign();
}

// Records what anchorPosition later needs: one number per axis in FAnchorRules and the parent size
// it belongs to. It runs when bounds, anchors or parent are set from outside, but not when the
// parent itself places the control; otherwise each resize would become the new starting point.
void TControl::updateAnchorRules() {
  // Left and top anchors alone need no correction, and without a parent there is nothing to
  // measure against. A zero original size tells anchorPosition to leave both axes alone.
  if (FAnchors == kDefaultAnchors || !FParent) {
    FOriginalParentSize = TPoint{};
    return;
  }
  // The recorded value depends on the anchors: the width if the control stretches, the left edge
  // if it follows the right side, otherwise the centre. With akLeft but no akRight the centre is
  // stored too, but anchorPosition does not read it.
  if (FAnchors.Contains(akRight))
    FAnchorRules.X = FAnchors.Contains(akLeft) ? FWidth : FLeft;
  else
    FAnchorRules.X = FLeft + FWidth / 2;
  if (FAnchors.Contains(akBottom))
    FAnchorRules.Y = FAnchors.Contains(akTop) ? FHeight : FTop;
  else
    FAnchorRules.Y = FTop + FHeight / 2;
  // While the parent is read, its children's bounds belong to the size it was designed at,
  // which may differ from the size it has now (a border or a bevel of another width).
  TPoint design = FParent->FDesignSize;
  if (FParent->ComponentState().Contains(csReading) && (design.X > 0 || design.Y > 0))
    FOriginalParentSize = design;
  else
    FOriginalParentSize = TPoint{FParent->ClientWidth(), FParent->ClientHeight()};
}

// Computes new bounds from the recorded rules, not from the last placement, so rounding does not
// add up over many resizes. A stretched control that shrank to nothing also regains its width when
// the parent grows back.
void TControl::anchorPosition(TPoint ParentSize) {
  if (FAnchors == kDefaultAnchors) return;
  Integer l = FLeft, t = FTop, w = FWidth, h = FHeight;
  TPoint op = FOriginalParentSize;
  // A size of 0 means no rule was recorded for this axis, and it also keeps a zero divisor away
  // from mulDiv.
  if (op.X > 0) {
    if (FAnchors.Contains(akRight)) {
      // Take a parent recorded at 200 and now 300 wide. A control 50 wide with both anchors
      // becomes 300 - (200 - 50) = 150 wide; one with only akRight and left edge 140 moves to 300
      // - (200 - 140) = 240.
      if (FAnchors.Contains(akLeft))
        w = ParentSize.X - (op.X - FAnchorRules.X);
      else
        l = ParentSize.X - (op.X - FAnchorRules.X);
    } else if (!FAnchors.Contains(akLeft)) {
      // With neither side anchored the centre keeps its relative place: a centre of 75 in 200
      // becomes 94 in 250, and a control 50 wide then starts at 69.
      l = mulDiv(FAnchorRules.X, ParentSize.X, op.X) - w / 2;
    }
  }
  if (op.Y > 0) {
    if (FAnchors.Contains(akBottom)) {
      if (FAnchors.Contains(akTop))
        h = ParentSize.Y - (op.Y - FAnchorRules.Y);
      else
        t = ParentSize.Y - (op.Y - FAnchorRules.Y);
    } else if (!FAnchors.Contains(akTop)) {
      t = mulDiv(FAnchorRules.Y, ParentSize.Y, op.Y) - h / 2;
    }
  }
  placeBounds(l, t, w, h);
}

// Saves the bounds a control had before its parent first moved it. Only the first call takes
// effect, since later ones would save bounds that alignment had already changed.
void TControl::captureExplicit() {
  if (FExplicitKnown) return;
  FExplicitKnown = true;
  FExplicitLeft = FLeft, FExplicitTop = FTop, FExplicitWidth = FWidth, FExplicitHeight = FHeight;
}

// The way a parent moves a child. While FPlacing is set, SetBounds leaves the explicit bounds and
// the anchor rules untouched, so both still describe what was asked for from outside.
void TControl::placeBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  captureExplicit();
  // The earlier value is put back rather than false, because a resize handler can lead to a nested
  // placement of the same control.
  bool was = FPlacing;
  FPlacing = true;
  TControlRef self(this);
  try {
    SetBounds(ALeft, ATop, AWidth, AHeight);
  } catch (...) {
    if (self) FPlacing = was;
    throw;
  }
  // SetBounds can run handlers that free the control; the reference is then empty and the member
  // must not be written.
  if (self) FPlacing = was;
}

void TControl::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  // A form's own place is its window's: only controls on a parent have explicit bounds to keep.
  auto* win = dynamic_cast<TWinControl*>(this);
  bool keep = !(win && win->IsForm() && !Parent());
  // The field is captured by reference, so each of the four properties reads into and writes from
  // its own member. A value is written only when it is known and differs from the actual bound,
  // which keeps unaligned controls free of these entries.
  auto define = [&](const char* Name, Integer& Field, Integer Actual) {
    Filer->DefineProperty(
        Name,
        [this, &Field](TReader& R) {
          // Marks the explicit bounds as known before one is replaced. Without this, the first
          // placement by the parent would capture the current bounds over the value just read.
          captureExplicit();
          Field = static_cast<Integer>(R.ReadInteger());
        },
        [&Field](TWriter& W) { W.WriteInteger(Field); }, keep && FExplicitKnown && Field != Actual);
  };
  define("ExplicitLeft", FExplicitLeft, FLeft);
  define("ExplicitTop", FExplicitTop, FTop);
  define("ExplicitWidth", FExplicitWidth, FWidth);
  define("ExplicitHeight", FExplicitHeight, FHeight);
}

// ---- the parent's part ----

void TWinControl::SetDoubleBuffered(bool Value) {
  // An explicit value ends the following of the parent, as with colour and font.
  FDoubleBuffered = Value;
  FParentDoubleBuffered = false;
}

void TWinControl::SetParentDoubleBuffered(bool Value) {
  FParentDoubleBuffered = Value;
  FParentDoubleBufferedSet = true;
  // The parent's value is copied at the time of this call. Without a parent only the flag is kept.
  if (Value && Parent()) FDoubleBuffered = Parent()->DoubleBuffered();
}

void TWinControl::DefineProperties(TFiler* Filer) {
  TControl::DefineProperties(Filer);
  TPoint client{ClientWidth(), ClientHeight()};
  bool anchored = false;
  for (Integer i = 0; i < ControlCount() && !anchored; ++i) {
    TControl* c = Controls(i);
    // Aligned children get their bounds from AlignControls, so only unaligned ones with other than
    // the default anchors make the design size worth writing. The loop stops at the first one
    // found.
    anchored = (c->Align() == alNone || c->Align() == alCustom) && !(c->Anchors() == kDefaultAnchors);
  }
  // The children's bounds in the file belong to the client size now, whatever size was read.
  bool read = FDesignSize.X > 0 || FDesignSize.Y > 0;
  Filer->DefineProperty(
      "DesignSize",
      [this](TReader& R) {
        R.ReadListBegin();
        Integer w = static_cast<Integer>(R.ReadInteger());
        Integer h = static_cast<Integer>(R.ReadInteger());
        R.ReadListEnd();
        // Used by updateAnchorRules while the parent is being read, so it affects the children
        // whose rules are recorded after this point.
        FDesignSize = TPoint{w, h};
      },
      [client](TWriter& W) {
        W.WriteListBegin();
        W.WriteInteger(client.X);
        W.WriteInteger(client.Y);
        W.WriteListEnd();
      },
      anchored || read);
}

// Hands out the client area from the outside in: every aligned child takes a strip off Rect, and
// the next one gets what remains. Rect is the caller's, so an override sees the remaining space
// after calling this.
void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  (void)AControl;
  Rect.Left += FPadding->Left();
  Rect.Top += FPadding->Top();
  Rect.Right -= FPadding->Right();
  Rect.Bottom -= FPadding->Bottom();
  std::vector<TControl*> all;
  for (Integer i = 0; i < ControlCount(); ++i) all.push_back(Controls(i));
  // The order of the passes decides the corners: top and bottom strips take the full width, left
  // and right ones fit between them, and alClient receives the rest.
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) {
    std::vector<TControl*> list;
    // Hidden children take no space, except in the designer, where they stay visible for editing.
    for (TControl* c : all)
      if (c->Align() == a && (c->Visible() || c->ComponentState().Contains(csDesigning))) list.push_back(c);
    // Sorts by distance from the edge the pass fills. The far edges are negated so that the lowest
    // bottom control and the rightmost right control come first.
    auto key = [a](TControl* c) {
      switch (a) {
        case alTop: return c->Top();
        case alBottom: return -(c->Top() + c->Height());
        case alLeft: return c->Left();
        case alRight: return -(c->Left() + c->Width());
        default: return 0;
      }
    };
    // The stable sort keeps the child order for equal positions. Two alTop children at 0 and 5
    // with heights 20 and 30 end up at 0 and 20, so dragging one past the other swaps them.
    std::stable_sort(list.begin(), list.end(), [&](TControl* x, TControl* y) { return key(x) < key(y); });
    for (TControl* c : list) {
      Integer ml = 0, mt = 0, mr = 0, mb = 0;
      if (c->AlignWithMargins()) {
        ml = c->Margins()->Left(), mt = c->Margins()->Top();
        mr = c->Margins()->Right(), mb = c->Margins()->Bottom();
      }
      // The look-alike designer's spacing: the child's own on each side, at least the space its
      // parent keeps around all children.
      const TControlBorderSpacing* bs = c->BorderSpacing();
      // Margins and spacing add up, while the child's spacing and the parent's compete. A margin
      // of 3, Around 2, Left 4 and a parent spacing of 5 give 3 + max(6, 5) = 9.
      ml += std::max(bs->Around() + bs->Left(), FChildSizing->LeftRightSpacing());
      mr += std::max(bs->Around() + bs->Right(), FChildSizing->LeftRightSpacing());
      mt += std::max(bs->Around() + bs->Top(), FChildSizing->TopBottomSpacing());
      mb += std::max(bs->Around() + bs->Bottom(), FChildSizing->TopBottomSpacing());
      // Once the strips have used up the area the remainder may be negative; the child then gets
      // size 0.
      Integer w = std::max(0, Rect.Width() - ml - mr);
      Integer h = std::max(0, Rect.Height() - mt - mb);
      switch (a) {
        case alTop:
          c->placeBounds(Rect.Left + ml, Rect.Top + mt, w, c->Height());
          // The height is read again after the placement, because the child's constraints may have
          // changed it and the next strip must start below the real edge.
          Rect.Top += mt + c->Height() + mb;
          break;
        case alBottom:
          c->placeBounds(Rect.Left + ml, Rect.Bottom - mb - c->Height(), w, c->Height());
          Rect.Bottom -= mt + c->Height() + mb;
          break;
        case alLeft:
          c->placeBounds(Rect.Left + ml, Rect.Top + mt, c->Width(), h);
          Rect.Left += ml + c->Width() + mr;
          break;
        case alRight:
          c->placeBounds(Rect.Right - mr - c->Width(), Rect.Top + mt, c->Width(), h);
          Rect.Right -= ml + c->Width() + mr;
          break;
        // Rect is not reduced here, so several alClient children receive the same area and lie on
        // top of each other.
        case alClient: c->placeBounds(Rect.Left + ml, Rect.Top + mt, w, h); break;
        default: break;
      }
    }
  }
  // Anchored children keep their distances to the edges of the whole client area.
  TPoint size{ClientWidth(), ClientHeight()};
  // Hidden children are moved as well, so they are in the right place when shown. Children with
  // alCustom are left where they are.
  for (TControl* c : all)
    if (c->Align() == alNone) c->anchorPosition(size);
}

}  // namespace vcl
