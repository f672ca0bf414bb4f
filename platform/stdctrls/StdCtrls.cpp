/*
 * Implements the label, button, single-line edit and check box, with the drawing helpers they
 * share. Input arrives as messages: the handlers update a few state fields and invalidate, and
 * painting later works everything out from those fields. In the edit, typing, pasting, deleting
 * and undoing all meet in userChanged, which sends the new text through WM_SETTEXT and then
 * restores the caret. Handlers that may run outside code first take a TControlRef and test it
 * before touching the control again. Sizes that follow the text are measured on one shared canvas
 * and left alone during loading.
 */
#include "platform/stdctrls/StdCtrls.h"

#include <tuple>

#include <algorithm>

namespace vcl {

namespace {
TRect offsetRect(TRect r, Integer dx, Integer dy) { return Rect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy); }
// A canvas for measuring text in a font when no paint is running.
TCanvas& measureCanvas(TFont* Font) {
  // The bitmap is made once and kept for the life of the process. Every call replaces its font, so
  // a caller must finish measuring before anyone asks for the canvas again.
  static TBitmap* b = new TBitmap(1, 1);
  b->Canvas()->SetFont(Font);
  return *b->Canvas();
}
}  // namespace

// Keeps 17 pixels free for the check glyph, 13 for the box and 4 for a gap. With R 97 wide the
// caption's area is 17 to 97 when the box is on the left, and 0 to 80 when it is on the right.
void DrawCheckCaption(TCanvas* Canvas, TWinControl* Control, const TRect& R, TAlignment Alignment) {
  TCanvas* c = Canvas;
  c->SetFont(Control->Font());
  if (!Control->Enabled()) c->Font()->SetColor(clGrayText);
  c->Brush()->SetStyle(bsClear);
  TRect tr = Alignment == taRightJustify ? Rect(17, 0, R.Right, R.Bottom) : Rect(0, 0, R.Right - 17, R.Bottom);
  // DT_CALCRECT overwrites its rectangle with the text's extent, so a copy is measured and tr
  // keeps the area.
  TRect calc = tr;
  DrawText(c, Control->Caption(), -1, calc, DT_SINGLELINE | DT_VCENTER | DT_CALCRECT);
  Integer th = calc.Height();
  // Centred by hand from the measured height, which also gives the focus rectangle a tight box:
  // text 13 high in a height of 17 runs from 2 to 15.
  TRect text = Rect(tr.Left, (R.Height() - th) / 2, tr.Left + calc.Width(), (R.Height() - th) / 2 + th);
  DrawText(c, Control->Caption(), -1, text, DT_SINGLELINE);
  if (Control->Focused()) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Control->Color());
    c->DrawFocusRect(Rect(text.Left - 1, text.Top, text.Right + 1, text.Bottom));
  }
}

// Returns the area left inside the edges. For a 75 by 25 button the plain and pressed faces are
// both 2, 2 to 73, 23; the default look adds a black-frame step and gives 3, 3 to 72, 22.
TRect DrawButtonFace(TCanvas* Canvas, const TRect& R, bool Pressed, bool IsDefault) {
  TRect r = R;
  if (IsDefault || Pressed) {
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(clWindowFrame);
    Canvas->FrameRect(r);
    r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
  }
  // A pressed button has a flat shadow line in place of the two raised bevels, and it gets the
  // outer frame whether or not it is the default.
  if (Pressed) {
    Canvas->Brush()->SetColor(clBtnShadow);
    Canvas->FrameRect(r);
    r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
  } else {
    Frame3D(Canvas, r, clBtnHighlight, cl3DDkShadow, 1);
    Frame3D(Canvas, r, cl3DLight, clBtnShadow, 1);
  }
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(clBtnFace);
  Canvas->FillRect(r);
  return r;
}

// ---- TCustomLabel ----

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle = FControlStyle + TControlStyle{csOpaque, csReplicatable};
  FLeft = 0;
  FTop = 0;
  FWidth = 65;
  FHeight = 17;
}

void TCustomLabel::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  AdjustBounds();
}

// Alignment moves the text inside the label without changing its extent, so a repaint is enough.
void TCustomLabel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool Value) {
  if (FShowAccelChar == Value) return;
  FShowAccelChar = Value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  // csOpaque has to follow the flag, since Paint fills the background only when the label is not
  // transparent.
  if (Value)
    FControlStyle >> csOpaque;
  else
    FControlStyle << csOpaque;
  Invalidate();
}

// The notification lets the label drop its pointer in Notification when the target is destroyed.
void TCustomLabel::SetFocusControl(TWinControl* Value) {
  FFocusControl = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomLabel::SetLayout(TTextLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TCustomLabel::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

// Measuring and painting both take their flags from here, so the size computed is the size drawn.
UINT TCustomLabel::textFlags() const {
  UINT f = DT_EXPANDTABS;
  if (FWordWrap) f |= DT_WORDBREAK;
  if (!FShowAccelChar) f |= DT_NOPREFIX;
  if (FAlignment == taCenter) f |= DT_CENTER;
  if (FAlignment == taRightJustify) f |= DT_RIGHT;
  return f;
}

void TCustomLabel::AdjustBounds() {
  if (!FAutoSize || ComponentState().Contains(csLoading)) return;
  TCanvas& c = measureCanvas(Font());
  // With word wrap the present width is the limit and only the height is found freely; without it
  // the box grows from zero to the longest line.
  TRect r = Rect(0, 0, FWordWrap ? FWidth : 0, 0);
  AnsiString t = Caption();
  // Nothing visible would be measured for an empty caption or a lone prefix character, so a space
  // stands in to keep one line's height.
  if (t.empty() || (FShowAccelChar && t.size() == 1 && t[0] == '&')) t = " ";
  DrawText(&c, t, -1, r, textFlags() | DT_CALCRECT);
  Integer x = FLeft;
  // The edge the text is aligned to stays put. At left 100 and width 65, text 40 wide moves the
  // label to 125 when right-aligned, so the right edge stays at 165; centred, it moves to 112.
  if (FAlignment == taRightJustify) x = FLeft + FWidth - r.Right;
  if (FAlignment == taCenter) x = FLeft + (FWidth - r.Right) / 2;
  SetBounds(x, FTop, r.Right, r.Bottom);
}

void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

void TCustomLabel::Paint() {
  TCanvas* c = Canvas();
  if (!FTransparent) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(ClientRect());
  }
  c->Brush()->SetStyle(bsClear);
  c->SetFont(Font());
  TRect r = ClientRect();
  if (FLayout != tlTop) {
    // The height is measured on a copy, then only the top moves: 13-pixel text in a label 40 high
    // starts 27 down for the bottom layout and 13 down for the centre.
    TRect m = r;
    DrawText(c, Caption(), -1, m, textFlags() | DT_CALCRECT);
    Integer off = r.Height() - m.Height();
    r.Top += FLayout == tlBottom ? off : off / 2;
  }
  if (!Enabled()) {
    // Disabled text: a highlight copy one pixel down and right under the grey text.
    TRect h = offsetRect(r, 1, 1);
    c->Font()->SetColor(clBtnHighlight);
    DrawText(c, Caption(), -1, h, textFlags());
    c->Font()->SetColor(clBtnShadow);
  }
  DrawText(c, Caption(), -1, r, textFlags());
}

void TCustomLabel::CMTextChanged(TMessage& Message) {
  TGraphicControl::CMTextChanged(Message);
  // Invalidated before the resize, while the bounds still cover the old text, which may be longer
  // than the new.
  Invalidate();
  AdjustBounds();
}

void TCustomLabel::CMFontChanged(TMessage& Message) {
  TGraphicControl::CMFontChanged(Message);
  AdjustBounds();
}

void TCustomLabel::CMDialogChar(TMessage& Message) {
  // The label never takes focus itself; it passes it on. When any condition fails, the inherited
  // handler gets the key.
  if (FFocusControl && Enabled() && FShowAccelChar && IsAccel(Message.CharCode(), Caption()) &&
      FFocusControl->CanFocus()) {
    FFocusControl->SetFocus();
    Message.Result = 1;
    return;
  }
  TGraphicControl::CMDialogChar(Message);
}

// ---- TButton ----

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csDoubleClicks};
  SetTabStop(true);
  FWidth = 75;
  FHeight = 25;
  SetColor(clBtnFace);
}

void TButton::SetDefault(bool Value) {
  if (FDefault == Value) return;
  FDefault = Value;
  Invalidate();
}

// The form's modal result is set before the inherited Click, so code run by the click can still
// change or clear it. Setting it may end with the button destroyed, hence the check on self.
void TButton::Click() {
  TControlRef self(this);
  if (TCustomForm* f = GetParentForm(this))
    if (FModalResult != mrNone) f->SetModalResult(FModalResult);
  if (self) TWinControl::Click();
}

void TButton::Dispatch(TMessage& Message) { TWinControl::Dispatch(Message); }

void TButton::DrawButton(TCanvas* C, const TRect& Face, bool Down) {
  C->SetFont(Font());
  C->Brush()->SetStyle(bsClear);
  TRect r = Face;
  // Moving the caption one pixel with the face gives the pressed look.
  if (Down) r = offsetRect(r, 1, 1);
  UINT f = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  if (!Enabled()) {
    TRect h = offsetRect(r, 1, 1);
    C->Font()->SetColor(clBtnHighlight);
    DrawText(C, Caption(), -1, h, f);
    C->Font()->SetColor(clBtnShadow);
  }
  DrawText(C, Caption(), -1, r, f);
}

void TButton::WMPaint(TMessage& Message) {
  if (TCanvas* c = PaintCanvas()) {
    // The default look goes to the focused button, or to the default one while no button has focus.
    bool looksDefault = Focused();
    if (!looksDefault && FDefault) {
      // FindControl can give null when no control of ours has the focus; the cast then yields null
      // as well, and the default button keeps its look.
      TWinControl* f = FindControl(GetFocus());
      looksDefault = !dynamic_cast<TButton*>(f);
    }
    TRect face = DrawButtonFace(c, ClientRect(), FPressed, looksDefault);
    DrawButton(c, face, FPressed);
    if (Focused()) {
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(clBtnFace);
      c->Font()->SetColor(clBlack);
      c->DrawFocusRect(Rect(4, 4, Width() - 4, Height() - 4));
    }
  }
  TWinControl::WMPaint(Message);
}

void TButton::WMLButtonDown(TMessage& Message) {
  TControlRef self(this);
  if (CanFocus() && !Focused()) SetFocus();
  // SetFocus runs focus handlers that may destroy the button, so no field is touched until self
  // has been tested.
  if (!self) return;
  FMouseDown = true;
  FPressed = true;
  Invalidate();
  TWinControl::WMLButtonDown(Message);
}

void TButton::WMMouseMove(TMessage& Message) {
  // FMouseDown lasts for the whole drag while FPressed follows the pointer, so sliding off the
  // button raises it and sliding back lowers it again. Repainting happens only when the side
  // changes.
  if (FMouseDown) {
    bool inside = PtInRect(ClientRect(), Message.Pos());
    if (inside != FPressed) {
      FPressed = inside;
      Invalidate();
    }
  }
  TWinControl::WMMouseMove(Message);
}

void TButton::WMLButtonUp(TMessage& Message) {
  // Both flags are reset before the inherited handler, so anything it sets off finds the button
  // already up.
  FMouseDown = false;
  if (FPressed) {
    FPressed = false;
    Invalidate();
  }
  TWinControl::WMLButtonUp(Message);
}

void TButton::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_BUTTON; }

void TButton::WMSetFocus(TMessage& Message) {
  TWinControl::WMSetFocus(Message);
  // Focus also decides whether another button shows the default look, so the whole form is
  // repainted and not just this button.
  if (TCustomForm* f = GetParentForm(this)) f->Invalidate();
}

void TButton::WMKillFocus(TMessage& Message) {
  // Forgetting Space here means that its release after the focus has moved doesn't click. A press
  // held by the mouse is left to the mouse handlers.
  FSpaceDown = false;
  if (FPressed && !FMouseDown) FPressed = false;
  TWinControl::WMKillFocus(Message);
  if (TCustomForm* f = GetParentForm(this)) f->Invalidate();
}

// Enter belongs to the focused button, or to the default button while the focus is on something
// other than a button. So with the focus on Cancel, Enter clicks Cancel even if OK is the default.
// Escape goes to the button marked FCancel wherever the focus is.
void TButton::CMDialogKey(TMessage& Message) {
  Word k = Message.CharCode();
  bool mine = false;
  if (k == VK_RETURN) {
    TWinControl* focused = FindControl(GetFocus());
    mine = focused == this || (FDefault && !dynamic_cast<TButton*>(focused));
  } else if (k == VK_ESCAPE) {
    mine = FCancel;
  }
  if (mine && CanFocus()) {
    Click();
    Message.Result = 1;
    return;
  }
  TWinControl::CMDialogKey(Message);
}

void TButton::CMDialogChar(TMessage& Message) {
  // Unlike a check box, a button is clicked by its accelerator without taking the focus.
  if (IsAccel(Message.CharCode(), Caption()) && CanFocus()) {
    Click();
    Message.Result = 1;
    return;
  }
  TWinControl::CMDialogChar(Message);
}

void TButton::CMTextChanged(TMessage& Message) {
  TWinControl::CMTextChanged(Message);
  Invalidate();
}

void TButton::DefaultHandler(TMessage& Message) {
  // The push button's own keys: Space presses it and releasing Space clicks.
  if (Message.Msg == WM_KEYDOWN && Message.CharCode() == VK_SPACE && !FSpaceDown) {
    // The flag makes auto-repeat harmless: further key-down messages find it set and go to the
    // inherited handler.
    FSpaceDown = true;
    FPressed = true;
    Invalidate();
    return;
  }
  if (Message.Msg == WM_KEYUP && Message.CharCode() == VK_SPACE && FSpaceDown) {
    // The fields are settled before Click, whose handler may destroy the button; nothing is read
    // from it afterwards.
    FSpaceDown = false;
    FPressed = false;
    Invalidate();
    Click();
    return;
  }
  TWinControl::DefaultHandler(Message);
}

// ---- TCustomEdit ----

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight};
  FWidth = 121;
  FHeight = 25;
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  SetBorderStyle(bsSingle);
  SetCursor(crIBeam);
  // Comes last because the height depends on the border style set above.
  adjustHeight();
}

void TCustomEdit::Loaded() {
  TWinControl::Loaded();
  adjustHeight();
}

void TCustomEdit::adjustHeight() {
  if (!FAutoSize || ComponentState().Contains(csLoading)) return;
  TTextMetric tm = measureCanvas(Font()).TextMetrics();
  TRect b = BorderInsets();
  // The classic single-line edit: the font's cell plus a few pixels of margin and the border.
  Integer margin = BorderStyle() == bsSingle ? (Ctl3D() ? 2 : 4) : 0;
  // A 13-pixel cell with a margin of 2 and border insets of 2 above and below comes to a height of
  // 19.
  SetHeight(tm.tmHeight + margin + b.Top + b.Bottom);
}

void TCustomEdit::CMFontChanged(TMessage& Message) {
  TWinControl::CMFontChanged(Message);
  adjustHeight();
}

void TCustomEdit::SetAutoSize(bool Value) {
  FAutoSize = Value;
  adjustHeight();
}

// Window styles are taken from the fields only when the window is made, which is why the setters
// for read-only, case and password call RecreateWnd.
void TCustomEdit::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.Style |= ES_AUTOHSCROLL;
  if (FReadOnly) Params.Style |= ES_READONLY;
  if (FCharCase == ecUpperCase) Params.Style |= ES_UPPERCASE;
  if (FCharCase == ecLowerCase) Params.Style |= ES_LOWERCASE;
  if (FPasswordChar) Params.Style |= ES_PASSWORD;
  if (!FHideSelection) Params.Style |= ES_NOHIDESEL;
}

// 0 means no limit. Lowering the limit leaves existing text alone; it is applied to later
// insertions in replaceSelection.
void TCustomEdit::SetMaxLength(Integer Value) { FMaxLength = std::max(0, Value); }
void TCustomEdit::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  RecreateWnd();
}

void TCustomEdit::SetCharCase(TEditCharCase Value) {
  if (FCharCase == Value) return;
  FCharCase = Value;
  AnsiString t = Text();
  // Text already present is converted too. Going back to normal case keeps it as it stands, since
  // the original letters are not remembered.
  AnsiString n = Value == ecUpperCase ? AnsiUpperCase(t) : Value == ecLowerCase ? AnsiLowerCase(t) : t;
  if (n != t) SetText(n);
  RecreateWnd();
}

void TCustomEdit::SetPasswordChar(Char Value) {
  if (FPasswordChar == Value) return;
  FPasswordChar = Value;
  RecreateWnd();
  Invalidate();
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

void TCustomEdit::WMSetText(TMessage& Message) {
  TWinControl::WMSetText(Message);
  // The user's own changes pass here too (so descendants see every text); they keep their caret.
  if (FUserChange) return;
  // Replacing the text from the program drops the selection, the undo step and the modified mark,
  // while the caret stays as near as it can: caret 10 with a new text of 4 characters goes to 4.
  Integer n = static_cast<Integer>(windowText().size());
  FSelStart = std::min(FSelStart, n);
  FSelLength = 0;
  FAnchor = FSelStart;
  FScroll = 0;
  FModified = false;
  FCanUndo = false;
  Invalidate();
}

// Text set by the program reports itself here; what the user types reports through userChanged.
void TCustomEdit::CMTextChanged(TMessage& Message) {
  TWinControl::CMTextChanged(Message);
  Change();
}

// FAnchor is the fixed end of the selection and Pos the moving one. With the anchor at 5,
// extending to 2 gives start 2 and length 3; without Extend the two ends meet and nothing is
// selected. Positions beyond the text are clamped, so callers may pass caret - 1 or caret + 1
// freely.
void TCustomEdit::setCaret(Integer Pos, bool Extend) {
  Integer n = static_cast<Integer>(windowText().size());
  Pos = std::clamp(Pos, 0, n);
  if (!Extend) FAnchor = Pos;
  // The caret sits where it moved to: at the end opposite the anchor.
  FSelStart = std::min(FAnchor, Pos);
  FSelLength = std::abs(Pos - FAnchor);
  Invalidate();
}

void TCustomEdit::SetSelStart(Integer Value) {
  Integer n = static_cast<Integer>(windowText().size());
  FSelStart = std::clamp(Value, 0, n);
  // Setting the start clears the length, so a program has to set SelStart first and SelLength
  // after it.
  FSelLength = 0;
  FAnchor = FSelStart;
  Invalidate();
}

void TCustomEdit::SetSelLength(Integer Value) {
  Integer n = static_cast<Integer>(windowText().size());
  // The selection can't pass the end of the text: in 10 characters with the start at 7, a length
  // of 5 becomes 3.
  FSelLength = std::clamp(Value, 0, n - FSelStart);
  FAnchor = FSelStart;
  Invalidate();
}

AnsiString TCustomEdit::SelText() const {
  return windowText().substr(static_cast<size_t>(FSelStart), static_cast<size_t>(FSelLength));
}

// False marks this as the program's change: the user-editing and digits-only checks are skipped,
// but letter case and maximum length still apply.
void TCustomEdit::SetSelText(const AnsiString& Value) { replaceSelection(Value, false); }

void TCustomEdit::SelectAll() {
  FAnchor = 0;
  FSelStart = 0;
  FSelLength = static_cast<Integer>(windowText().size());
  Invalidate();
}

void TCustomEdit::ClearSelection() { replaceSelection("", false); }

// Saves the old text for Undo, sends the new one as WM_SETTEXT so that descendants see it, then
// places the selection and reports the change. FUserChange tells WMSetText not to reset the caret
// and the undo step during that message.
void TCustomEdit::userChanged(const AnsiString& NewText, Integer SelStart, Integer SelLength) {
  TControlRef self(this);
  FUndoText = windowText();
  FUndoSelStart = FSelStart;
  FCanUndo = true;
  FUserChange = true;
  try {
    Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(NewText.c_str()));
  } catch (...) {
    // Left set after an exception, the flag would make later texts from the program look like
    // typing.
    FUserChange = false;
    throw;
  }
  FUserChange = false;
  // A handler of the message may have destroyed the edit; nothing below may run then.
  if (!self) return;
  SetTextDirect(NewText);
  Integer n = static_cast<Integer>(NewText.size());
  FSelStart = std::clamp(SelStart, 0, n);
  FSelLength = std::clamp(SelLength, 0, n - FSelStart);
  FAnchor = FSelStart;
  FModified = true;
  Invalidate();
  // Called last, with text, caret and modified mark already final, so OnChange can read them or
  // change the text again.
  Change();
}

void TCustomEdit::SetTextHint(const AnsiString& Value) {
  if (FTextHint == Value) return;
  FTextHint = Value;
  Invalidate();
}

// All edits of part of the text come through here: permission, digits, case and length are checked
// in that order before userChanged gets the complete new text.
void TCustomEdit::replaceSelection(const AnsiString& S, bool ByUser) {
  if (ByUser && !userCanEdit()) return;
  // One wrong character refuses the whole insertion, so pasting 12a adds nothing.
  if (ByUser && FNumbersOnly && S.find_first_not_of("0123456789") != AnsiString::npos) {
    if (Application) Application->Beep();
    return;
  }
  AnsiString ins = S;
  if (FCharCase == ecUpperCase) ins = AnsiUpperCase(ins);
  if (FCharCase == ecLowerCase) ins = AnsiLowerCase(ins);
  AnsiString t = windowText();
  if (FMaxLength > 0) {
    // The selected text is about to go, so its length counts as room: limit 10, text 8 and
    // selection 3 leave 5, and an insertion of 7 is cut to its first 5.
    Integer room = FMaxLength - (static_cast<Integer>(t.size()) - FSelLength);
    // Deleting inserts nothing and is let through even when the text is already over the limit.
    if (room <= 0 && !ins.empty()) {
      if (Application) Application->Beep();
      return;
    }
    if (static_cast<Integer>(ins.size()) > room) ins.resize(static_cast<size_t>(std::max(0, room)));
  }
  // Nothing to insert and nothing selected is no change, so it makes no undo step and fires no
  // OnChange.
  if (ins.empty() && FSelLength == 0) return;
  t.replace(static_cast<size_t>(FSelStart), static_cast<size_t>(FSelLength), ins);
  userChanged(t, FSelStart + static_cast<Integer>(ins.size()));
}

void TCustomEdit::Undo() {
  if (!FCanUndo) return;
  // Copies are needed because userChanged overwrites the undo fields with the present text. That
  // also makes a second Undo bring back what the first one removed.
  AnsiString back = FUndoText;
  Integer at = FUndoSelStart;
  userChanged(back, at);
}

void TCustomEdit::CopyToClipboard() { Perform(WM_COPY, 0, 0); }
void TCustomEdit::CutToClipboard() { Perform(WM_CUT, 0, 0); }
void TCustomEdit::PasteFromClipboard() { Perform(WM_PASTE, 0, 0); }

void TCustomEdit::WMCopy(TMessage&) {
  // Password text is kept off the clipboard, and an empty selection leaves the clipboard as it
  // was.
  if (FSelLength > 0 && !FPasswordChar && Application) Application->Host()->SetClipboardText(SelText());
}

void TCustomEdit::WMCut(TMessage&) {
  if (!userCanEdit() || FPasswordChar || FSelLength == 0) return;
  // The copy has to be made first, as the next line removes the selection.
  Perform(WM_COPY, 0, 0);
  replaceSelection("", true);
}

void TCustomEdit::WMPaste(TMessage&) {
  if (!Application) return;
  AnsiString s = Application->Host()->ClipboardText();
  // One line only: the paste stops at the first line break.
  size_t nl = s.find_first_of("\r\n");
  if (nl != AnsiString::npos) s.resize(nl);
  replaceSelection(s, true);
}

void TCustomEdit::WMClear(TMessage&) { replaceSelection("", true); }

void TCustomEdit::WMGetDlgCode(TMessage& Message) {
  Message.Result = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
  // Before the window exists its style is taken from the parameters it would be created with.
  DWORD style = HandleAllocated() ? WindowStyle() : currentParams().Style;
  if (style & ES_MULTILINE) Message.Result |= DLGC_WANTALLKEYS;
}

namespace {
// Any byte above a space counts, punctuation included. The cast keeps bytes from 128 up on the
// word side where Char is signed.
bool wordChar(Char C) { return static_cast<unsigned char>(C) > ' '; }
}  // namespace

// In "ab cd" position 4 goes back to 3, and position 3 stays, because a space stands before it.
Integer TCustomEdit::wordStart(Integer Pos) const {
  AnsiString t = windowText();
  Integer i = std::clamp(Pos, 0, static_cast<Integer>(t.size()));
  while (i > 0 && wordChar(t[static_cast<size_t>(i - 1)])) --i;
  return i;
}

// In "ab cd" position 0 goes on to 2, and position 2 stays, because it is at the space.
Integer TCustomEdit::wordEnd(Integer Pos) const {
  AnsiString t = windowText();
  Integer n = static_cast<Integer>(t.size());
  Integer i = std::clamp(Pos, 0, n);
  while (i < n && wordChar(t[static_cast<size_t>(i)])) ++i;
  return i;
}

// The edit's own keyboard handling, reached for messages no earlier handler has used up. Key-down
// moves the caret and deletes, WM_CHAR inserts, and the edit messages set the undo and the text
// rectangle.
void TCustomEdit::DefaultHandler(TMessage& Message) {
  if (Message.Msg == WM_KEYDOWN) {
    TShiftState s = KeyDataToShiftState(Message.LParam);
    bool ext = s.Contains(ssShift);
    bool word = s.Contains(ssCtrl);
    Integer caret = caretPos();
    AnsiString t = windowText();
    Integer n = static_cast<Integer>(t.size());
    switch (Message.CharCode()) {
      case VK_LEFT:
        if (word) {
          // The start of this word, or of the one before when already there.
          Integer p = caret;
          while (p > 0 && !wordChar(t[static_cast<size_t>(p - 1)])) --p;
          setCaret(wordStart(p), ext);
          return;
        }
        // With a selection, a plain Left only collapses it to its start. Otherwise the caret moves
        // one back, and setCaret stops it at 0.
        setCaret(FSelLength && !ext ? FSelStart : caret - 1, ext);
        return;
      case VK_RIGHT:
        if (word) {
          // Skips the rest of this word and then the blanks, landing on the next word: in "ab  cd"
          // the caret goes from 0 to 4.
          Integer p = wordEnd(caret);
          while (p < n && !wordChar(t[static_cast<size_t>(p)])) ++p;
          setCaret(p, ext);
          return;
        }
        // The mirror of Left: a plain Right on a selection goes to its end without moving further.
        setCaret(FSelLength && !ext ? FSelStart + FSelLength : caret + 1, ext);
        return;
      case VK_HOME: setCaret(0, ext); return;
      case VK_END: setCaret(n, ext); return;
      case VK_DELETE:
        if (s.Contains(ssShift)) {
          CutToClipboard();
          return;
        }
        if (!userCanEdit()) return;
        if (FSelLength == 0) {
          if (FSelStart >= n) return;
          // Selecting the next character turns the deletion into an ordinary replacement by
          // nothing.
          FSelLength = 1;
        }
        replaceSelection("", true);
        return;
      case VK_INSERT:
        if (s.Contains(ssCtrl)) CopyToClipboard();
        if (s.Contains(ssShift)) PasteFromClipboard();
        return;
      default: break;
    }
  } else if (Message.Msg == WM_CHAR) {
    // Ctrl with a letter arrives as a control code, the letter's place in the alphabet: 3 is C, 22
    // is V, 24 is X, 26 is Z. Other codes below 32 are dropped, so Tab or Enter adds no character.
    Byte ch = static_cast<Byte>(Message.CharCode());
    switch (ch) {
      case 1: SelectAll(); return;  // Ctrl+A
      case 3: CopyToClipboard(); return;
      case 22: PasteFromClipboard(); return;
      case 24: CutToClipboard(); return;
      case 26: Perform(WM_UNDO, 0, 0); return;
      case 8:
        if (!userCanEdit()) return;
        if (FSelLength == 0) {
          if (FSelStart == 0) return;
          // Backspace selects the character before the caret and deletes it; at position 0 there
          // is none.
          --FSelStart;
          FSelLength = 1;
        }
        replaceSelection("", true);
        return;
      default:
        if (ch >= 32) replaceSelection(AnsiString(1, static_cast<char>(ch)), true);
        return;
    }
  } else if (Message.Msg == WM_UNDO) {
    if (userCanEdit()) Undo();
    Message.Result = 1;
    return;
  } else if (Message.Msg == EM_SETRECT) {
    const auto* r = reinterpret_cast<const TRect*>(Message.LParam);
    // A null rectangle goes back to using the whole client area.
    FHasFormatRect = r != nullptr;
    if (r) FFormatRect = *r;
    FScroll = 0;
    Invalidate();
    return;
  } else if (Message.Msg == EM_GETRECT) {
    if (auto* r = reinterpret_cast<TRect*>(Message.LParam)) *r = formatRect();
    return;
  }
  TWinControl::DefaultHandler(Message);
}

AnsiString TCustomEdit::displayText() const {
  AnsiString t = windowText();
  // One mask character replaces each character of the text, so indexes into the shown text and the
  // real one stay the same.
  if (FPasswordChar) t.assign(t.size(), FPasswordChar);
  return t;
}

TRect TCustomEdit::formatRect() { return FHasFormatRect ? FFormatRect : ClientRect(); }

// Returns the x where the first character is drawn and brings FScroll up to date. Xs holds the
// left edge of each character and the end of the last, so it has at least one entry. Three pixels
// are held back, one of them on the left: in an area 103 wide at 0, text 60 wide starts at 1, at
// 21 centred or at 41 right-aligned.
Integer TCustomEdit::textOrigin(const std::vector<Integer>& Xs) {
  const TRect area = formatRect();
  const Integer avail = std::max<Integer>(area.Width() - 3, 0);
  const Integer total = Xs.back();
  if (total <= avail) {
    // Short text sits where the alignment style puts it and never scrolls.
    FScroll = 0;
    DWORD style = HandleAllocated() ? WindowStyle() : currentParams().Style;
    if (style & ES_RIGHT) return area.Left + 1 + avail - total;
    if (style & ES_CENTER) return area.Left + 1 + (avail - total) / 2;
    return area.Left + 1;
  }
  // Longer text scrolls just enough to keep the caret in view, and no further than its end.
  Integer cx = Xs[static_cast<size_t>(std::min<Integer>(caretPos(), static_cast<Integer>(Xs.size()) - 1))];
  // With 100 pixels available and text 250 wide, a caret at 180 scrolls to 80 and puts the origin
  // at -79. A caret already in view changes nothing.
  if (cx - FScroll > avail) FScroll = cx - avail;
  if (cx - FScroll < 0) FScroll = cx;
  FScroll = std::clamp(FScroll, 0, total - avail);
  return area.Left + 1 - FScroll;
}

// Uses the same origin and advances as painting, so a click hits the character seen there.
Integer TCustomEdit::CharAtX(Integer X) {
  TCanvas& c = measureCanvas(Font());
  AnsiString t = displayText();
  std::vector<Integer> adv = c.CharAdvances(t);
  std::vector<Integer> xs(adv.size() + 1, 0);
  for (size_t i = 0; i < adv.size(); ++i) xs[i + 1] = xs[i] + adv[i];
  Integer x = textOrigin(xs);
  for (size_t i = 0; i < adv.size(); ++i) {
    // The middle of a character divides its two sides: with the origin at 1 and a width of 8, x up
    // to 4 gives the place before it and 5 the place after.
    if (X < x + adv[i] / 2) return static_cast<Integer>(i);
    x += adv[i];
  }
  return static_cast<Integer>(t.size());
}

void TCustomEdit::WMPaint(TMessage& Message) {
  if (TCanvas* c = PaintCanvas()) {
    TRect r = ClientRect();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(r);
    c->SetFont(Font());
    if (!Enabled()) c->Font()->SetColor(clGrayText);
    AnsiString t = displayText();
    std::vector<Integer> adv = c->CharAdvances(t);
    // Running sums of the widths: advances 8, 6 and 7 give 0, 8, 14 and 21, one entry more than
    // there are characters, so the caret can stand after the last.
    std::vector<Integer> xs(adv.size() + 1, 0);
    for (size_t i = 0; i < adv.size(); ++i) xs[i + 1] = xs[i] + adv[i];
    Integer caret = caretPos();
    const TRect area = formatRect();
    Integer x0 = textOrigin(xs), y0 = area.Top + 1;
    Integer cx = xs[static_cast<size_t>(std::clamp<Integer>(caret, 0, static_cast<Integer>(t.size())))];
    c->Brush()->SetStyle(bsClear);
    c->TextRect(area, x0, y0, t);
    // The hint shows only in an empty edit without the focus, and the text colour is put back
    // after it.
    if (t.empty() && !FTextHint.empty() && !Focused()) {
      c->Font()->SetColor(clGrayText);
      c->TextRect(area, x0, y0, FTextHint);
      c->Font()->SetColor(Enabled() ? Font()->Color() : clGrayText);
    }
    bool showSel = FSelLength > 0 && (Focused() || !FHideSelection);
    if (showSel) {
      // The selected part is drawn a second time over the plain text. It starts from its own place
      // in the line, so the letters fall exactly on those beneath, even when scrolling has clipped
      // the highlight.
      Integer a = xs[static_cast<size_t>(FSelStart)], b = xs[static_cast<size_t>(FSelStart + FSelLength)];
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(clHighlight);
      c->Font()->SetColor(clHighlightText);
      TRect sel = Rect(x0 + a, y0, x0 + b, y0 + c->TextHeight("Wg"));
      sel.Left = std::max(sel.Left, area.Left);
      sel.Right = std::min(sel.Right, area.Right);
      if (!IsRectEmpty(sel))
        c->TextRect(sel, x0 + a, y0, t.substr(static_cast<size_t>(FSelStart), static_cast<size_t>(FSelLength)));
    }
    // The caret is a painted line, so it is left out when it would fall outside the text area.
    if (Focused() && x0 + cx >= area.Left && x0 + cx < area.Right) {
      c->Pen()->SetColor(clBlack);
      c->Pen()->SetWidth(1);
      c->MoveTo(x0 + cx, y0);
      c->LineTo(x0 + cx, y0 + c->TextHeight("Wg"));
    }
  }
  TWinControl::WMPaint(Message);
}

void TCustomEdit::WMLButtonDown(TMessage& Message) {
  TControlRef self(this);
  if (CanFocus() && !Focused()) {
    // Marks the focus as coming from the mouse, so that CMEnter doesn't select everything and lose
    // the clicked position.
    FControlState << csLButtonDown;
    SetFocus();
    FControlState >> csLButtonDown;
  }
  if (!self) return;
  setCaret(CharAtX(Message.XPos()), KeysToShiftState(Message.Keys()).Contains(ssShift));
  FSelecting = true;
  TWinControl::WMLButtonDown(Message);
}

void TCustomEdit::WMLButtonDblClk(TMessage& Message) {
  // The second press of a pair may come after the focus went elsewhere (a Tab between the two):
  // it takes the focus back as a first press does.
  TControlRef self(this);
  if (CanFocus() && !Focused()) {
    FControlState << csLButtonDown;
    SetFocus();
    FControlState >> csLButtonDown;
  }
  if (!self) return;
  Integer at = CharAtX(Message.XPos());
  // The word's start becomes the anchor and its end the caret: in "ab cd" a hit at 4 selects 3 to
  // 5. Between two blanks both ends agree and nothing is selected.
  FAnchor = wordStart(at);
  setCaret(wordEnd(at), true);
  TWinControl::WMLButtonDblClk(Message);
}

void TCustomEdit::WMMouseMove(TMessage& Message) {
  if (FSelecting && (Message.Keys() & MK_LBUTTON)) setCaret(CharAtX(Message.XPos()), true);
  // A move without the left button means that the drag is over, wherever the button was released.
  if (!(Message.Keys() & MK_LBUTTON)) FSelecting = false;
  TWinControl::WMMouseMove(Message);
}

void TCustomEdit::WMSetFocus(TMessage& Message) {
  TWinControl::WMSetFocus(Message);
  // The caret, the hint and a hidden selection all depend on the focus.
  Invalidate();
}

void TCustomEdit::WMKillFocus(TMessage& Message) {
  FSelecting = false;
  TWinControl::WMKillFocus(Message);
  Invalidate();
}

void TCustomEdit::CMEnter(TMessage& Message) {
  // Arriving by keyboard selects the whole text, so typing replaces it.
  if (FAutoSelect && !FControlState.Contains(csLButtonDown)) SelectAll();
  TWinControl::CMEnter(Message);
}

// ---- TCheckBox ----

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  SetTabStop(true);
  FWidth = 97;
  FHeight = 17;
}

void TCheckBox::SetState(TCheckBoxState Value) {
  if (FState == Value) return;
  FState = Value;
  Invalidate();
  // The inherited Click fires the event; this class's own Click would toggle again. A change made
  // by the program therefore fires OnClick too, while setting the present state does nothing.
  TWinControl::Click();
}

void TCheckBox::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

// The cycle is unchecked, checked, then grayed if that is allowed, and back to unchecked. A box
// the program set to grayed leaves that state even when FAllowGrayed is false.
void TCheckBox::Toggle() {
  switch (FState) {
    case cbUnchecked: SetState(cbChecked); break;
    case cbChecked: SetState(FAllowGrayed ? cbGrayed : cbUnchecked); break;
    case cbGrayed: SetState(cbUnchecked); break;
  }
}

// A click changes the state, and the state change fires OnClick.
void TCheckBox::Click() { Toggle(); }

void TCheckBox::WMPaint(TMessage& Message) {
  if (TCanvas* c = PaintCanvas()) {
    TRect r = ClientRect();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(r);
    // The box is 13 pixels square and centred in height: a control 17 high puts it at 2. Right
    // justification refers to the caption, so the box then stands at the left edge.
    Integer top = (r.Height() - 13) / 2;
    Integer bx = FAlignment == taRightJustify ? 0 : r.Width() - 13;
    DrawCheckGlyph(c, bx, top, FState, Enabled());
    DrawCheckCaption(c, this, r, FAlignment);
  }
  TWinControl::WMPaint(Message);
}

void TCheckBox::WMLButtonDown(TMessage& Message) {
  TControlRef self(this);
  if (CanFocus() && !Focused()) SetFocus();
  // The focus change may have destroyed the box, so the press goes on only if it is still there.
  if (self) TWinControl::WMLButtonDown(Message);
}

void TCheckBox::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_BUTTON; }
void TCheckBox::WMSetFocus(TMessage& Message) {
  TWinControl::WMSetFocus(Message);
  Invalidate();
}
void TCheckBox::WMKillFocus(TMessage& Message) {
  TWinControl::WMKillFocus(Message);
  Invalidate();
}

void TCheckBox::CMDialogChar(TMessage& Message) {
  if (IsAccel(Message.CharCode(), Caption()) && CanFocus()) {
    SetFocus();
    // Toggles only if the focus really arrived, since a handler may have sent it elsewhere. The
    // key counts as used in both cases.
    if (Focused()) Toggle();
    Message.Result = 1;
    return;
  }
  TWinControl::CMDialogChar(Message);
}

void TCheckBox::CMTextChanged(TMessage& Message) {
  TWinControl::CMTextChanged(Message);
  Invalidate();
}

void TCheckBox::DefaultHandler(TMessage& Message) {
  // Space acts on release, so holding it down doesn't toggle repeatedly.
  if (Message.Msg == WM_KEYUP && Message.CharCode() == VK_SPACE) {
    Toggle();
    return;
  }
  TWinControl::DefaultHandler(Message);
}

// Adds both buttons to the form, which owns and frees them, and returns the OK button. They are 75
// wide with a gap of 5: Left 100 gives 100 to 175 and 180 to 255. OK answers Enter as the default
// button and Cancel answers Escape, each through its modal result.
TButton* AddOkCancelButtons(TCustomForm* Form, Integer Left, Integer Top) {
  TButton* ok = nullptr;
  for (auto [name, result, x] : {std::tuple{"OK", mrOk, Left}, std::tuple{"Cancel", mrCancel, Left + 80}}) {
    auto* b = new TButton(Form);
    b->SetName(name);
    b->SetParent(Form);
    b->SetBounds(x, Top, 75, 25);
    b->SetCaption(name);
    b->SetModalResult(result);
    if (result == mrOk) {
      b->SetDefault(true);
      ok = b;
    } else {
      b->SetCancel(true);
    }
  }
  return ok;
}

}  // namespace vcl
