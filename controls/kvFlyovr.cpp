/*
 * Draws and runs a windowless button whose look is held in one field, FState. Mouse, popup and
 * dialog messages move FState; Paint then squares it with Enabled and the mouse-inside flag, and
 * DrawButton turns it into a glyph, a frame and placed text. Hover changes go through Invalidate
 * when FAutoClear is on and are painted straight on the canvas when it is off. Handlers and menu
 * commands may free the button, so the methods that run them hold a TControlRef and test it before
 * touching a member again. Buttons sharing a parent and a positive group number release one
 * another when one latches.
 */
#include "controls/kvFlyovr.h"

#include "platform/controls/Forms.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/winapi/Windows.h"

namespace kvFlyovr {

using namespace vcl;

// The same rule as the platform's accelerator stripping.
AnsiString StripAmpersands(const AnsiString& S) { return StripHotkey(S); }

// Works by masking with two copies of the glyph, one with colour C turned white and one with it
// turned black. Where the glyph has C, ANDing with white and ORing with black keep the canvas
// pixel d: (d AND white) OR black = d. Elsewhere both copies hold the glyph pixel p, and (d AND p)
// OR p = p, so the glyph covers the canvas.
void DrawTransparent(TCanvas* Canvas, Integer X, Integer Y, TColor C, TBitmap* Glyph) {
  const Integer w = Glyph->Width(), h = Glyph->Height();
  if (w <= 0 || h <= 0) return;
  const TRect r{0, 0, w, h};
  TBitmap black, white;
  black.SetWidth(w);
  black.SetHeight(h);
  white.SetWidth(w);
  white.SetHeight(h);
  black.Canvas()->Brush()->SetColor(clBlack);
  black.Canvas()->BrushCopy(r, Glyph, r, C);
  white.Canvas()->Brush()->SetColor(clWhite);
  white.Canvas()->BrushCopy(r, Glyph, r, C);
  // The copy mode belongs to the caller's canvas; left at cmSrcPaint, it would make later Draw
  // calls merge with what is there instead of replacing it.
  const TCopyMode old = Canvas->CopyMode();
  Canvas->SetCopyMode(cmSrcAnd);
  Canvas->Draw(X, Y, &white);
  Canvas->SetCopyMode(cmSrcPaint);
  Canvas->Draw(X, Y, &black);
  Canvas->SetCopyMode(old);
}

// The bitmaps are made first because Invalidate dereferences the active one, and the setters
// called further down may invalidate. The three slots stay filled for the button's life, so the
// glyph getters do not return null; a glyph that was not set is an empty bitmap.
TkvFlyOverButton::TkvFlyOverButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  for (auto& g : FGlyphs) g = std::make_unique<TBitmap>();
  SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents, csSetCaption});
  SetBounds(Left(), Top(), 50, 40);
  SetColor(clBtnFace);
}

// The timer's handler captures this, so the timer is stopped before the members go.
TkvFlyOverButton::~TkvFlyOverButton() { freeHoldTimer(); }

void TkvFlyOverButton::Loaded() { TGraphicControl::Loaded(); }

// Copies into the slot's existing bitmap, so pointers handed out by the getters stay valid. An
// index outside 1 to 3 is ignored.
void TkvFlyOverButton::SetGlyph(Integer Index, TBitmap* Value) {
  if (Index < 1 || Index > 3) return;
  FGlyphs[Index - 1]->Assign(Value);
  Invalidate();
}

void TkvFlyOverButton::SetSpacing(Smallint Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  Invalidate();
}

// The margin is the gap between the glyph and the edge named by the layout. Without a glyph
// CalcRect centres the text, and neither margin nor spacing moves it.
void TkvFlyOverButton::SetMargin(Smallint Value) {
  if (FMargin == Value) return;
  FMargin = Value;
  Invalidate();
}

void TkvFlyOverButton::SetLayout(TButtonLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

// A number above 0 makes a press latch the button and also turns Popup off for it. FState is left
// as it is, so a latched button stays latched when its group changes.
void TkvFlyOverButton::SetGroupID(Smallint Value) {
  FGroupID = Value;
  Invalidate();
}

void TkvFlyOverButton::SetGroupAllowUp(bool Value) {
  FGroupAllowUp = Value;
  Invalidate();
}

// Takes any state unchecked, but the next Paint may replace it: bsDown set while the mouse is
// outside and no menu is showing falls back to bsInActive.
void TkvFlyOverButton::SetState(TButtonState Value) {
  FState = Value;
  Invalidate();
}

void TkvFlyOverButton::Invalidate() {
  // A picture with holes lets the parent show through: the parent erases behind the button.
  if (!GlyphActive()->Empty()) SetControlStyle(ControlStyle() - TControlStyle{csOpaque});
  TGraphicControl::Invalidate();
}

// Falls back to the active glyph when the wanted one is empty, so the result may be empty but not
// null. With FAutoClear off the active glyph serves every look, because ClearFrame then wipes just
// the frame and leaves the picture standing.
TBitmap* TkvFlyOverButton::ValidGlyph(char Kind) const {
  if (FAutoClear) {
    if (Kind == 'D' && !GlyphDisabled()->Empty()) return GlyphDisabled();
    if (Kind == 'I' && !GlyphInActive()->Empty()) return GlyphInActive();
  }
  return GlyphActive();
}

// On entry the rectangles carry sizes alone; on return they carry positions too. For a 50 by 40
// button with blGlyphTop, margin 2 and spacing 2, a 16 by 16 glyph goes to (17, 2) and a 30 by 13
// text to (10, 20), since 2 + 16 + 2 = 20.
void TkvFlyOverButton::CalcRect(TRect& G, TRect& T) const {
  const Integer W = Width(), H = Height();
  const Integer gw = G.Right - G.Left, gh = G.Bottom - G.Top, tw = T.Right - T.Left, th = T.Bottom - T.Top;
  Integer gl = 0, gt = 0, tl = 0, tt = 0;
  switch (FLayout) {
    case blGlyphLeft:
      gl = FMargin;
      gt = (H - gh) / 2;
      tl = gw > 0 ? gl + gw + FSpacing : (W - tw) / 2;
      tt = (H - th) / 2;
      break;
    case blGlyphRight:
      gl = W - (FMargin + gw);
      gt = (H - gh) / 2;
      tl = gw > 0 ? gl - (FSpacing + tw) : (W - tw) / 2;
      tt = (H - th) / 2;
      break;
    case blGlyphTop:
      gl = (W - gw) / 2;
      gt = FMargin;
      tl = (W - tw) / 2;
      tt = gh > 0 ? gt + gh + FSpacing : (H - th) / 2;
      break;
    case blGlyphBottom:
      gl = (W - gw) / 2;
      gt = H - (FMargin + gh);
      tl = (W - tw) / 2;
      tt = gh > 0 ? gt - (FSpacing + th) : (H - th) / 2;
      break;
  }
  G = TRect{gl, gt, gl + gw, gt + gh};
  T = TRect{tl, tt, tl + tw, tt + th};
}

// Clear draws both edges in the face colour, which removes a frame without repainting the picture.
// LineTo leaves out its end point, hence the right edge runs to R.Bottom while the top stops at
// R.Right - 1: at 50 by 40 the top covers x 0 to 48 and the right edge y 1 to 39.
void TkvFlyOverButton::drawFrameOn(TCanvas* C, bool Down, bool Clear) {
  const TRect R = ClientRect();
  const TColor first = Clear ? clBtnFace : Down ? clBtnShadow : clBtnHighlight;
  const TColor last = Clear ? clBtnFace : Down ? clBtnHighlight : clBtnShadow;
  C->Pen()->SetWidth(1);
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetColor(first);
  C->MoveTo(0, 0);
  C->LineTo(R.Right - 1, 0);
  C->MoveTo(0, 0);
  C->LineTo(0, R.Bottom - 1);
  C->Pen()->SetColor(last);
  C->MoveTo(R.Right - 1, 1);
  C->LineTo(R.Right - 1, R.Bottom);
  C->MoveTo(1, R.Bottom - 1);
  C->LineTo(R.Right - 1, R.Bottom - 1);
}

void TkvFlyOverButton::DrawFrame(bool Down) { drawFrameOn(Canvas(), Down, false); }

// Bind gives the canvas a device outside a paint message and Unbind must follow it, so Draw has to
// leave the control alive. Nothing happens while the button is not showing or cannot be bound.
template <typename F>
void TkvFlyOverButton::paintNow(F&& Draw) {
  auto* c = static_cast<TControlCanvas*>(Canvas());
  if (!Showing() || !c->Bind()) return;
  Draw();
  c->Unbind();
}

void TkvFlyOverButton::ClearFrame() {
  paintNow([this] { drawFrameOn(Canvas(), false, true); });
}

void TkvFlyOverButton::DrawButton(TCanvas* C) {
  // The stripped caption is for measuring. DrawText gets the one with ampersands, because it turns
  // them into underlines itself and they take no width.
  const AnsiString S = StripAmpersands(Caption().substr(0, 255));
  const AnsiString text = Caption().substr(0, 255);
  TButtonState look = FState;
  // The raised look is chosen in a local, so FState still tells the mouse handlers that the button
  // is inactive.
  if (FAlwaysActive && look == bsInActive) look = bsActive;
  C->SetFont(Font());
  C->Brush()->SetStyle(bsClear);
  TBitmap* glyph = nullptr;
  switch (look) {
    case bsActive:
      glyph = ValidGlyph('A');
      DrawFrame(false);
      break;
    case bsInActive:
      glyph = ValidGlyph('I');
      break;
    case bsDisabled:
      glyph = ValidGlyph('D');
      if (FAlwaysActive) DrawFrame(false);
      break;
    case bsDown:
    case bsGroupDown:
      glyph = ValidGlyph('A');
      DrawFrame(true);
      break;
  }
  TRect gr{0, 0, glyph->Width(), glyph->Height()};
  TRect tr{0, 0, C->TextWidth(S), C->TextHeight(S)};
  CalcRect(gr, tr);
  if (look == bsDown || look == bsGroupDown) {
    OffsetRect(gr, 1, 1);
    OffsetRect(tr, 1, 1);
  }
  if (!glyph->Empty()) {
    // The bottom left pixel names the colour to leave out; for a glyph 16 high that is (0, 15).
    const TColor tc = glyph->Canvas()->Pixels(0, glyph->Height() - 1);
    if (FTransparent)
      DrawTransparent(C, gr.Left, gr.Top, tc, glyph);
    else
      C->Draw(gr.Left, gr.Top, glyph);
  }
  C->Brush()->SetStyle(bsClear);
  if (look == bsDisabled) {
    C->Font()->SetColor(clBtnShadow);
    DrawText(C->Handle(), text, -1, tr, DT_SINGLELINE);
    OffsetRect(tr, 1, 1);
    C->Font()->SetColor(clBtnHighlight);
    DrawText(C->Handle(), text, -1, tr, DT_SINGLELINE);
  } else {
    DrawText(C->Handle(), text, -1, tr, DT_SINGLELINE);
  }
}

// The disabled state is worked out here rather than when Enabled changes, so FState can lag behind
// until the next paint. That is why the mouse handlers test Enabled as well as bsDisabled.
void TkvFlyOverButton::Paint() {
  if (!Visible()) {
    TGraphicControl::Paint();
    return;
  }
  if (ComponentState().Contains(csDesigning)) DrawFrame(false);
  if (!Enabled())
    FState = bsDisabled;
  else if (FState == bsDisabled)
    FState = bsInActive;
  // An open menu keeps the button sunken although the mouse has moved off it, and a latched button
  // keeps its look wherever the mouse is.
  if (!FMouseInside && !FPopupShowing && !FAlwaysActive && Enabled() && FState != bsGroupDown) FState = bsInActive;
  DrawButton(Canvas());
}

// The inside flag is set before the early return, so a button enabled later under the mouse
// already knows where the mouse is. OnFlyOver may free the button or latch it, hence the second
// test after it.
void TkvFlyOverButton::CMMouseEnter(TMessage& Message) {
  TGraphicControl::CMMouseEnter(Message);
  FMouseInside = true;
  if (FState == bsDisabled || !Enabled()) return;
  TControlRef self(this);
  if (OnFlyOver) OnFlyOver(this);
  if (!self || FState == bsGroupDown) return;
  FState = bsActive;
  if (FAlwaysActive) return;
  if (FAutoClear)
    Invalidate();
  else
    paintNow([this] { Paint(); });
}

void TkvFlyOverButton::CMMouseLeave(TMessage& Message) {
  TGraphicControl::CMMouseLeave(Message);
  FMouseInside = false;
  if (FState == bsDisabled || !Enabled() || FState == bsGroupDown) return;
  FState = bsInActive;
  if (FAutoClear)
    Invalidate();
  else
    ClearFrame();
}

void TkvFlyOverButton::freeHoldTimer() {
  delete FHoldTimer;
  FHoldTimer = nullptr;
}

// The event is tested on every tick because it may be taken away while the button is held.
void TkvFlyOverButton::TimerFlag(TObject* Sender) {
  (void)Sender;
  if (OnHoldDown) OnHoldDown(this);
}

void TkvFlyOverButton::WMLButtonDown(TMessage& Message) {
  TControlRef self(this);
  TGraphicControl::WMLButtonDown(Message);
  if (!self) return;
  if (OnHoldDown) {
    // A press that was not followed by a release would leave its timer running beside the new one.
    freeHoldTimer();
    FHoldTimer = new TTimer(this);
    FHoldTimer->SetInterval(100);
    FHoldTimer->OnTimer = [this](TObject* S) { TimerFlag(S); };
    FHoldTimer->SetEnabled(true);
  }
  // A latched button is not set to bsDown here, so the group code below can still tell a second
  // press from a first.
  if (FState != bsDown && FState != bsGroupDown) SetState(bsDown);
  Popup();
  if (!self) return;
  if (FGroupID > 0) {
    // With FGroupAllowUp off, pressing the latched button again falls to the other branch and
    // leaves it down, so the group keeps one button pressed.
    if (FState == bsGroupDown && FGroupAllowUp) {
      SetState(bsInActive);
    } else {
      if (TWinControl* p = Parent())
        for (Integer i = 0; i < p->ControlCount(); ++i) {
          auto* b = dynamic_cast<TkvFlyOverButton*>(p->Controls(i));
          if (b && b != this && b->FGroupID > 0 && b->FGroupID == FGroupID && b->FState == bsGroupDown)
            b->SetState(bsInActive);
        }
      SetState(bsGroupDown);
    }
  }
}

void TkvFlyOverButton::WMLButtonUp(TMessage& Message) {
  TControlRef self(this);
  TGraphicControl::WMLButtonUp(Message);
  if (!self) return;
  freeHoldTimer();
  if (FState == bsGroupDown) return;
  FState = FMouseInside ? bsActive : bsInActive;
  // Filling the face wipes the sunken frame and the shifted text at once; the full picture follows
  // with the invalidated paint.
  paintNow([this] {
    Canvas()->Brush()->SetStyle(bsSolid);
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
  });
  Invalidate();
}

void TkvFlyOverButton::Popup() {
  if (!FAutoPopMenu || FGroupID >= 1 || !PopupMenu()) return;
  TControlRef self(this);
  SetState(bsDown);
  FPopupShowing = true;
  // The button has no window, so its Left and Top count in the parent's client area and the parent
  // converts them. At Left 10, Top 5 and Height 40 the menu opens at (9, 45) of the parent.
  TPoint p = Point(Left() - 1, Top() + Height());
  if (Parent()) p = Parent()->ClientToScreen(p);
  TPopupMenu* menu = PopupMenu();
  menu->SetPopupComponent(this);
  if (OnPopup) OnPopup(this);
  if (!self) return;
  // The menu may be gone after the handler; the control forgets a freed menu.
  if (PopupMenu()) PopupMenu()->Popup(p.X, p.Y);
  if (!self) return;
  FPopupShowing = false;
  SetState(bsInActive);
}

void TkvFlyOverButton::Click() {
  TControlRef self(this);
  TGraphicControl::Click();
  // The modal result is set after the click handler has run, so FModalResult reflects what that
  // handler left there; 0 leaves the form open.
  if (!self || FModalResult == 0) return;
  if (TCustomForm* f = GetParentForm(this)) f->SetModalResult(FModalResult);
}

void TkvFlyOverButton::CMDialogKey(TMessage& Message) {
  const Word k = Message.CharCode();
  TShiftState shift = KeyDataToShiftState(Message.LParam);
  // The keyboard's shift state is joined to the message's, so a modifier seen by either one stops
  // Return or Escape from pressing the button.
  if (Application) shift = shift + Application->KeyboardShift();
  const bool noShift = !shift.Contains(ssShift) && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt);
  if (noShift && ((k == VK_RETURN && FDefault) || (k == VK_ESCAPE && FCancel))) {
    TControlRef self(this);
    Message.Result = 1;
    Click();
    if (self) Popup();
    return;
  }
  TGraphicControl::CMDialogKey(Message);
}

void TkvFlyOverButton::CMDialogChar(TMessage& Message) {
  if (IsAccel(Message.CharCode(), Caption()) && Enabled()) {
    Message.Result = 1;
    Click();
    return;
  }
  TGraphicControl::CMDialogChar(Message);
}

// DrawButton measures the caption afresh each time, so a repaint is enough to lay out a new text
// or font.
void TkvFlyOverButton::CMTextChanged(TMessage& Message) {
  TGraphicControl::CMTextChanged(Message);
  Invalidate();
}

void TkvFlyOverButton::CMFontChanged(TMessage& Message) {
  TGraphicControl::CMFontChanged(Message);
  Invalidate();
}

// A value equal to its default is left out of the stream and comes back from the field
// initialisers, so the two must be changed together. vcl::Default is qualified because the class
// has a getter named Default.
const TPropertyTable* TkvFlyOverButton::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("GlyphActive", &TkvFlyOverButton::GlyphActive, &TkvFlyOverButton::SetGlyphActive,
           TStoredOption{srPredicate, [](TPersistent* O) { return !static_cast<TkvFlyOverButton*>(O)->GlyphActive()->Empty(); }}),
      Prop("GlyphInActive", &TkvFlyOverButton::GlyphInActive, &TkvFlyOverButton::SetGlyphInActive,
           TStoredOption{srPredicate, [](TPersistent* O) { return !static_cast<TkvFlyOverButton*>(O)->GlyphInActive()->Empty(); }}),
      Prop("GlyphDisabled", &TkvFlyOverButton::GlyphDisabled, &TkvFlyOverButton::SetGlyphDisabled,
           TStoredOption{srPredicate, [](TPersistent* O) { return !static_cast<TkvFlyOverButton*>(O)->GlyphDisabled()->Empty(); }}),
      Prop("Spacing", &TkvFlyOverButton::Spacing, &TkvFlyOverButton::SetSpacing, vcl::Default(Smallint(2))),
      Prop("Margin", &TkvFlyOverButton::Margin, &TkvFlyOverButton::SetMargin, vcl::Default(Smallint(2))),
      Prop("Layout", &TkvFlyOverButton::Layout, &TkvFlyOverButton::SetLayout, vcl::Default(blGlyphTop)),
      Prop("AutoPopMenu", &TkvFlyOverButton::AutoPopMenu, &TkvFlyOverButton::SetAutoPopMenu, vcl::Default(false)),
      Prop("AutoClear", &TkvFlyOverButton::AutoClear, &TkvFlyOverButton::SetAutoClear, vcl::Default(true)),
      Prop("Transparent", &TkvFlyOverButton::Transparent, &TkvFlyOverButton::SetTransparent, vcl::Default(false)),
      Prop("AlwaysActive", &TkvFlyOverButton::AlwaysActive, &TkvFlyOverButton::SetAlwaysActive, vcl::Default(false)),
      Prop("GroupID", &TkvFlyOverButton::GroupID, &TkvFlyOverButton::SetGroupID, vcl::Default(Smallint(0))),
      Prop("GroupAllowUp", &TkvFlyOverButton::GroupAllowUp, &TkvFlyOverButton::SetGroupAllowUp, vcl::Default(true)),
      Prop("Cancel", &TkvFlyOverButton::Cancel, &TkvFlyOverButton::SetCancel, vcl::Default(false)),
      Prop("Default", &TkvFlyOverButton::Default, &TkvFlyOverButton::SetDefault, vcl::Default(false)),
      Prop("ModalResult", &TkvFlyOverButton::ModalResult, &TkvFlyOverButton::SetModalResult, vcl::Default(TModalResult(0))),
      Prop("Caption", &TControl::Caption, &TControl::SetCaption, vcl::Default(AnsiString())),
      // Written whatever its value: the button starts as clBtnFace, so a file that left out
      // clWindow (the classic stream default) would bring the face colour back instead. A colour
      // taken from the parent is the parent's to store.
      Prop("Color", &TControl::Color, &TControl::SetColor, ColorIdents(),
           vcl::TStoredOption{vcl::srPredicate, [](vcl::TPersistent* O) { return !static_cast<TControl*>(O)->ParentColor(); }}),
      Prop("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, vcl::Default(false)),
      Event("OnFlyOver", &TkvFlyOverButton::OnFlyOver),
      Event("OnPopup", &TkvFlyOverButton::OnPopup),
      Event("OnHoldDown", &TkvFlyOverButton::OnHoldDown),
  };
  return &t;
}

void Register() { RegisterComponents("KVD", {ComponentClassOf<TkvFlyOverButton>()}); }

}  // namespace kvFlyovr
