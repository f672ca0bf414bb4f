/*
 * Lays out a row of buttons and other controls, paints the buttons, and turns mouse input into
 * clicks, check states and drop-down menus. Left positions are both the input and the result of
 * the layout: Ordered sorts by them and AlignControls writes them back as a gapless row. A press
 * runs through MouseDown, MouseMove and MouseUp, which share FTracking and FPressed, and ends in
 * Click. Buttons hold no copy of the bar's pictures, flatness or caption setting but ask for them
 * while painting, so the bar has to repaint its buttons when its look changes.
 */
#include "platform/stdctrls/ToolBar.h"

#include <algorithm>

#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/Menus.h"
#include "platform/stdctrls/StdCtrls.h"

namespace vcl {

namespace {

// The comma expression runs the registration while this file's statics are initialised; true is
// only there to give the constant a value.
const bool kRegistered = (RegisterWin32Controls(), true);

// The arrow part of a drop-down button.
constexpr Integer kArrowWidth = 12;

}  // namespace

// ---- TToolButton ----

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  // The button decides itself when a press was a click (not on the arrow, not a separator).
  FControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks, csOpaque};
  FWidth = 23;
  FHeight = 22;
}

// The base call comes first because ToolBar() looks at Parent(), which must already be the new
// one.
void TToolButton::SetParent(TWinControl* AParent) {
  TGraphicControl::SetParent(AParent);
  if (auto* bar = ToolBar()) bar->Realign();
}

// Null when the button has no parent or sits on some other kind of control, so callers test the
// result.
TToolBar* TToolButton::ToolBar() const { return dynamic_cast<TToolBar*>(Parent()); }

void TToolButton::SetStyle(TToolButtonStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  // FStyle is already the new style here, so this asks about the style being set. AlignControls
  // keeps a separator's own width, hence the narrow 8 must be given to it now; while loading, the
  // width from the form file stands.
  if (!ComponentState().Contains(csLoading) && IsSeparator()) SetWidth(8);
  if (auto* bar = ToolBar()) bar->Realign();
  Invalidate();
}

// No range check here: Paint draws a picture only for an index from 0 to Count() - 1, so -1 means
// none.
void TToolButton::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Invalidate();
}

// Walks outwards from this button in bar order and stops each way at the first control that is not
// a grouped check button. With A, B, separator, C, all three buttons grouped, A gets {B} and C
// gets nothing. The button itself is never in the result.
std::vector<TToolButton*> TToolButton::group() {
  std::vector<TToolButton*> out;
  TToolBar* bar = ToolBar();
  if (!bar || FStyle != tbsCheck || !FGrouping) return out;
  std::vector<TControl*> row = bar->Ordered();
  auto me = std::find(row.begin(), row.end(), this);
  if (me == row.end()) return out;
  auto grouped = [](TControl* C) {
    auto* b = dynamic_cast<TToolButton*>(C);
    return b && b->FStyle == tbsCheck && b->FGrouping ? b : nullptr;
  };
  // The iterator is stepped back before it is read, so the walk ends at the first control without
  // leaving the row.
  for (auto it = me; it != row.begin();) {
    auto* b = grouped(*--it);
    if (!b) break;
    out.push_back(b);
  }
  for (auto it = me + 1; it != row.end(); ++it) {
    auto* b = grouped(*it);
    if (!b) break;
    out.push_back(b);
  }
  return out;
}

// Going down lifts the neighbours by writing their field, not by calling SetDown on them. No Click
// is fired, and AllowAllUp is not asked: code may lift the last button of a group, only MouseUp
// holds the user to that rule.
void TToolButton::SetDown(bool Value) {
  if (FDown == Value) return;
  FDown = Value;
  if (Value)
    for (TToolButton* b : group())
      if (b->FDown) {
        b->FDown = false;
        b->Invalidate();
      }
  Invalidate();
}

void TToolButton::SetDropdownMenu(TPopupMenu* Value) {
  if (FDropdownMenu == Value) return;
  // The free notification follows the pointer: taken back from the old menu, asked of the new one,
  // so that Notification hears when the current menu goes away.
  if (FDropdownMenu) FDropdownMenu->RemoveFreeNotification(this);
  FDropdownMenu = Value;
  if (Value) Value->FreeNotification(this);
}

// Without this the button would keep a pointer to a destroyed menu and MouseDown would open it.
void TToolButton::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDropdownMenu) FDropdownMenu = nullptr;
}

// For other styles the body spans the whole width, so Paint can centre in it without asking the
// style. A 35 pixel drop-down button has its arrow from x = 23.
Integer TToolButton::ArrowLeft() const { return FStyle == tbsDropDown ? Width() - kArrowWidth : Width(); }

void TToolButton::Click() {
  if (IsSeparator()) return;
  TGraphicControl::Click();
}

void TToolButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The inherited call can run a handler that frees this button, so self is tested before any
  // member is touched again.
  TControlRef self(this);
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (!self || Button != mbLeft || !Enabled() || IsSeparator()) return;
  if (FStyle == tbsDropDown && X >= ArrowLeft()) {
    // The arrow opens the menu under the button; the button itself is not clicked.
    if (FDropdownMenu) {
      FPressed = true;
      Invalidate();
      // The menu's corner is the button's lower left corner, given in screen coordinates.
      const TPoint p = ClientToScreen(Point(0, Height()));
      FDropdownMenu->Popup(p.X, p.Y);
      // A menu command may have destroyed the button while the menu was open.
      if (!self) return;
      FPressed = false;
      Invalidate();
    }
    return;
  }
  // FTracking says that a press began on the body and lasts until the button is released; FPressed
  // is only the sunken look and changes as the pointer leaves and returns.
  FTracking = true;
  FPressed = true;
  Invalidate();
}

void TToolButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TControlRef self(this);
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!self || !FTracking) return;
  const bool inside = PtInRect(ClientRect(), Point(X, Y));
  // Repaints only when the pointer crosses the edge, not on each move.
  if (inside != FPressed) {
    FPressed = inside;
    Invalidate();
  }
}

// Finishes a press begun in MouseDown. The check state changes before Click, so a click handler
// reads the new Down. Click is the last step because its handler may free the button.
void TToolButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TControlRef self(this);
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!self || Button != mbLeft || !FTracking) return;
  FTracking = false;
  FPressed = false;
  Invalidate();
  // Letting go outside the button cancels the press: neither Down nor Click follows.
  if (!PtInRect(ClientRect(), Point(X, Y))) return;
  if (FStyle == tbsCheck) {
    // A grouped button that is down stays down unless the group may be all up.
    if (!FDown) SetDown(true);
    else if (!FGrouping || FAllowAllUp) SetDown(false);
  }
  Click();
}

// FMouseInside matters to Paint only: on a flat bar it brings out the raised frame and the edge of
// the arrow part.
void TToolButton::CMMouseEnter(TMessage& Message) {
  TGraphicControl::CMMouseEnter(Message);
  FMouseInside = true;
  Invalidate();
}

void TToolButton::CMMouseLeave(TMessage& Message) {
  TGraphicControl::CMMouseLeave(Message);
  FMouseInside = false;
  Invalidate();
}

// Paints from back to front: face, dither, frame, arrow, picture, caption. The control is declared
// csOpaque, so the whole rectangle is filled first.
void TToolButton::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(r);
  TToolBar* bar = ToolBar();
  const bool flat = bar && bar->Flat();
  if (IsSeparator()) {
    // A plain separator on a raised bar stays an empty gap. The groove is a dark line beside a
    // light one: at width 8, x = 3 and 4.
    if (FStyle == tbsDivider || flat) {
      const Integer x = r.Width() / 2 - 1;
      c->Pen()->SetColor(clBtnShadow);
      c->MoveTo(x, 0);
      c->LineTo(x, r.Bottom);
      c->Pen()->SetColor(clBtnHighlight);
      c->MoveTo(x + 1, 0);
      c->LineTo(x + 1, r.Bottom);
    }
    return;
  }
  const bool down = FPressed || FDown;
  // A check button that is down shows a paler, dithered face.
  if (FDown && !FPressed) {
    // Every second pixel is lightened in a checkerboard; the outermost pixel is left out for the
    // frame.
    for (Integer y = r.Top + 1; y < r.Bottom - 1; ++y)
      for (Integer x = r.Left + 1; x < r.Right - 1; ++x)
        if ((x + y) % 2 == 0) c->SetPixels(x, y, clBtnHighlight);
  }
  // Swapping the two colours turns the raised frame into a sunken one.
  if (down)
    Frame3D(c, r, clBtnShadow, clBtnHighlight, 1);
  else if (!flat)
    Frame3D(c, r, clBtnHighlight, clBtnShadow, 1);
  else if (FMouseInside && Enabled())
    Frame3D(c, r, clBtnHighlight, clBtnShadow, 1);
  // Frame3D shrinks the rectangle it is given, so the full one is taken again.
  r = ClientRect();
  const Integer body = ArrowLeft();
  if (FStyle == tbsDropDown) {
    // The arrow's own part, with its edge; a triangle pointing down.
    if (!flat || down || FMouseInside) {
      c->Pen()->SetColor(clBtnShadow);
      c->MoveTo(body, 1);
      c->LineTo(body, r.Bottom - 1);
      c->Pen()->SetColor(clBtnHighlight);
      c->MoveTo(body + 1, 1);
      c->LineTo(body + 1, r.Bottom - 1);
    }
    // Three rows of 5, 3 and 1 pixels. With body = 23 and height 22, ax is 27 and ay is 10: the
    // top row covers x 27 to 31, the tip is at x = 29.
    const Integer ax = body + (kArrowWidth - 5) / 2 + 1, ay = r.Height() / 2 - 1;
    const TColor arrow = Enabled() ? clBtnText : clBtnShadow;
    for (Integer i = 0; i < 3; ++i)
      for (Integer x = ax + i; x < ax + 5 - i; ++x) c->SetPixels(x, ay + i, arrow);
  }
  // Picture and caption move one pixel right and down with a sunken button.
  const Integer shift = FPressed || FDown ? 1 : 0;
  TCustomImageList* images = bar ? bar->Images() : nullptr;
  const bool captions = bar && bar->ShowCaptions();
  Integer textTop = r.Top;
  if (images && FImageIndex >= 0 && FImageIndex < images->Count()) {
    // Centred in the body, without the arrow part: a 16 pixel picture in a body of 23 starts at x
    // = 3. With captions it sits near the top to leave room for the text below.
    const Integer x = (body - images->Width()) / 2 + shift;
    const Integer y = captions ? 3 + shift : (r.Height() - images->Height()) / 2 + shift;
    images->Draw(c, x, y, FImageIndex, Enabled());
    textTop = y + images->Height();
  }
  if (captions && !Caption().empty()) {
    c->SetFont(Font());
    c->Brush()->SetStyle(bsClear);
    TRect t{shift, textTop + shift, body + shift, r.Bottom - 2 + shift};
    const UINT f = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    // Disabled text looks engraved: a light copy one pixel right and down, then the dark text over
    // it.
    if (!Enabled()) {
      TRect h{t.Left + 1, t.Top + 1, t.Right + 1, t.Bottom + 1};
      c->Font()->SetColor(clBtnHighlight);
      DrawText(c, Caption(), -1, h, f);
      c->Font()->SetColor(clBtnShadow);
    }
    DrawText(c, Caption(), -1, t, f);
  }
}

const TPropertyTable* TToolButton::OwnPublishedProperties() {
  (void)kRegistered;
  // Built once, on the first call. The defaults repeat the member initialisers in the class, so
  // the two must be changed together.
  static const TPropertyTable t{
      Prop("AllowAllUp", &TToolButton::AllowAllUp, &TToolButton::SetAllowAllUp, Default(false)),
      Prop("Caption", &TControl::Caption, &TControl::SetCaption, Default(AnsiString())),
      Prop("DropdownMenu", &TToolButton::DropdownMenu, &TToolButton::SetDropdownMenu),
      Prop("Grouping", &TToolButton::Grouping, &TToolButton::SetGrouping, Default(false)),
      Prop("ImageIndex", &TToolButton::ImageIndex, &TToolButton::SetImageIndex, Default(Integer(-1))),
      Prop("Style", &TToolButton::Style, &TToolButton::SetStyle, Default(tbsButton)),
      // After Style and Grouping, so that a grouped button reads back down alone.
      Prop("Down", &TToolButton::Down, &TToolButton::SetDown, Default(false)),
  };
  return &t;
}

// ---- TToolBar ----

TToolBar::TToolBar(TComponent* AOwner) : TCustomControl(AOwner) {
  FWidth = 150;
  FHeight = 29;
  SetAlign(alTop);
}

TToolBar::~TToolBar() {
  // The registered callback captures this bar and must not outlive it.
  if (FImages) FImages->UnRegisterChanges(this);
}

// The bar does not own the list. Two ties are made to it: a free notification, answered in
// Notification, and a change callback that repaints the bar and its buttons. Both are undone on
// the old list before the pointer is replaced.
void TToolBar::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) {
    FImages->UnRegisterChanges(this);
    FImages->RemoveFreeNotification(this);
  }
  FImages = Value;
  if (Value) {
    Value->FreeNotification(this);
    Value->RegisterChanges(this, [this] { Invalidate(); for (Integer i = 0; i < ButtonCount(); ++i) Buttons(i)->Invalidate(); });
  }
  Invalidate();
  for (Integer i = 0; i < ButtonCount(); ++i) Buttons(i)->Invalidate();
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) {
    // Cleared so that neither painting nor the destructor reaches for a list that is gone.
    FImages = nullptr;
    Invalidate();
  }
}

void TToolBar::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  Invalidate();
  // Flatness changes only how buttons are painted, not their size, so no Realign is needed.
  for (Integer i = 0; i < ButtonCount(); ++i) Buttons(i)->Invalidate();
}

void TToolBar::SetShowCaptions(bool Value) {
  if (FShowCaptions == Value) return;
  FShowCaptions = Value;
  // Captions change the size of the buttons, so the row is laid out anew.
  Realign();
  Invalidate();
}

void TToolBar::SetButtonWidth(Integer Value) {
  // Widths below 1 are ignored. With captions shown this width is a minimum, which AlignControls
  // may exceed.
  if (Value < 1 || FButtonWidth == Value) return;
  FButtonWidth = Value;
  Realign();
}

void TToolBar::SetButtonHeight(Integer Value) {
  if (Value < 1 || FButtonHeight == Value) return;
  FButtonHeight = Value;
  Realign();
}

void TToolBar::SetIndent(Integer Value) {
  if (Value < 0 || FIndent == Value) return;
  FIndent = Value;
  Realign();
}

Integer TToolBar::ButtonCount() const {
  Integer n = 0;
  for (Integer i = 0; i < ControlCount(); ++i) n += dynamic_cast<TToolButton*>(Controls(i)) != nullptr;
  return n;
}

// Counts buttons in the order of Controls, skipping other controls, which may differ from the
// order on the bar; use Ordered for that. An index out of range gives null.
TToolButton* TToolBar::Buttons(Integer Index) const {
  for (Integer i = 0; i < ControlCount(); ++i)
    if (auto* b = dynamic_cast<TToolButton*>(Controls(i)))
      if (Index-- == 0) return b;
  return nullptr;
}

// Holds hidden controls and controls that are not buttons too. The sort is stable, so controls
// with the same Left keep their order in Controls.
std::vector<TControl*> TToolBar::Ordered() const {
  std::vector<TControl*> all;
  for (Integer i = 0; i < ControlCount(); ++i) all.push_back(Controls(i));
  // Form files give each control the place it had; the order of places is the order on the bar.
  std::stable_sort(all.begin(), all.end(), [](TControl* A, TControl* B) { return A->Left() < B->Left(); });
  return all;
}

// Gives each control the x where the one before it ended. With default sizes and no indent, a
// button, a separator of 8 and a drop-down button start at 0, 23 and 31, and the next control at
// 66.
void TToolBar::AlignControls(TControl* AControl, TRect& Rect) {
  TCustomControl::AlignControls(AControl, Rect);
  Integer x = FIndent;
  const Integer top = 2;
  // Captions under the pictures make every button as wide as the widest caption and tall
  // enough for a picture and a line of text.
  Integer bw = FButtonWidth, bh = FButtonHeight;
  if (FShowCaptions) {
    TCanvas* c = Canvas();
    // The font must be on the canvas before anything is measured, or the sizes would belong to
    // another font.
    c->SetFont(Font());
    Integer widest = 0, line = c->TextHeight("Ag");
    for (Integer i = 0; i < ButtonCount(); ++i)
      if (!Buttons(i)->IsSeparator()) widest = std::max(widest, c->TextWidth(Buttons(i)->Caption()));
    const Integer picture = FImages ? FImages->Height() : 0;
    // A widest caption of 40 gives a width of 48; a picture of 16 and a line of 13 give a height
    // of 37. The set sizes remain the lower limit.
    bw = std::max(bw, widest + 8);
    bh = std::max(bh, picture + line + 8);
  }
  for (TControl* c : Ordered()) {
    // A hidden control takes no room in a running program; in the designer it keeps its place.
    if (!c->Visible() && !ComponentState().Contains(csDesigning)) continue;
    if (auto* b = dynamic_cast<TToolButton*>(c)) {
      Integer w = bw;
      if (b->IsSeparator()) w = b->Width();
      else if (b->Style() == tbsDropDown) w = bw + kArrowWidth;
      b->SetBounds(x, top, w, bh);
      x += w;
    } else {
      // Controls that are not buttons are only moved sideways and keep their own top and size.
      c->SetBounds(x, c->Top(), c->Width(), c->Height());
      x += c->Width();
    }
  }
}

// Fills the background only; the buttons paint themselves.
void TToolBar::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
}

const TPropertyTable* TToolBar::OwnPublishedProperties() {
  (void)kRegistered;
  static const TPropertyTable t{
      Prop("ButtonHeight", &TToolBar::ButtonHeight, &TToolBar::SetButtonHeight, Default(Integer(22))),
      Prop("ButtonWidth", &TToolBar::ButtonWidth, &TToolBar::SetButtonWidth, Default(Integer(23))),
      Prop("Caption", &TControl::Caption, &TControl::SetCaption),
      Prop("Flat", &TToolBar::Flat, &TToolBar::SetFlat, Default(false)),
      Prop("Images", &TToolBar::Images, &TToolBar::SetImages),
      Prop("Indent", &TToolBar::Indent, &TToolBar::SetIndent, Default(Integer(0))),
      Prop("ShowCaptions", &TToolBar::ShowCaptions, &TToolBar::SetShowCaptions, Default(false)),
  };
  return &t;
}

}  // namespace vcl
