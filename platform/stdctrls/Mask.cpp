#include "platform/stdctrls/Mask.h"

#include <algorithm>

namespace vcl {

const char* const SMaskEditErr = "Invalid input value.  Use escape key to abandon changes";

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

void TCustomMaskEdit::SetEditMask(const AnsiString& Value) {
  if (Value == FEditMask && FMask.SeparatorsCurrent()) return;
  // What the edit holds now, in the form the new mask reads: the text of the old mask, or the
  // plain text of an edit without one.
  AnsiString current = IsMasked() ? FMask.TextOf(windowText()) : windowText();
  // The old text and the comparison must be taken before FEditMask and FMask are replaced: TextOf
  // has to read with the old mask, and same would otherwise be true every time.
  const AnsiString edit = windowText();
  const bool same = Value == FEditMask;
  FEditMask = Value;
  FMask = TEditMask(Value);
  AnsiString next = edit;
  if (IsMasked()) {
    // The same mask read again (the locale's separators changed) keeps every position; an edit
    // text of the new mask, as GetRawText leaves one, stays as it is.
    if (same || (static_cast<Integer>(edit.size()) == FMask.Length() && FMask.FitEditText(edit) == edit))
      next = FMask.FitEditText(edit);
    else
      next = FMask.Fit(current);
  }
  if (next != windowText()) {
    TControlRef self(this);
    Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(next.c_str()));
    if (self) Perform(CM_TEXTCHANGED, 0, 0);
  }
  Invalidate();
}

// A window text of another length than the mask is fitted in the returned copy only, so callers
// can use mask positions as indexes into it.
AnsiString TCustomMaskEdit::EditText() const {
  AnsiString t = windowText();
  if (IsMasked() && static_cast<Integer>(t.size()) != FMask.Length()) t = FMask.FitEditText(t);
  return t;
}

void TCustomMaskEdit::SetEditText(const AnsiString& Value) {
  if (!IsMasked()) {
    TCustomEdit::SetText(Value);
    return;
  }
  AnsiString t = FMask.FitEditText(Value);
  if (t == windowText()) return;
  // Handlers of WM_SETTEXT may free this edit; the reference then tests false and the second
  // message is not sent.
  TControlRef self(this);
  Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.c_str()));
  if (self) Perform(CM_TEXTCHANGED, 0, 0);
}

AnsiString TCustomMaskEdit::GetText() const {
  if (!IsMasked()) return TCustomEdit::GetText();
  return FMask.TextOf(EditText());
}

void TCustomMaskEdit::SetText(const AnsiString& Value) {
  if (!IsMasked()) {
    TCustomEdit::SetText(Value);
    return;
  }
  // Compared with the window text, not with Text: two edit texts can read as the same Text.
  AnsiString t = FMask.Fit(Value);
  if (t == windowText()) return;
  TControlRef self(this);
  Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.c_str()));
  if (self) Perform(CM_TEXTCHANGED, 0, 0);
}

void TCustomMaskEdit::ValidateEdit() {
  if (!IsMasked()) return;
  Integer at = FMask.FirstEmptyRequired(EditText());
  if (at < 0) return;
  // The caret goes to the first gap before ValidateError throws, so the user lands where input is
  // missing.
  SetSelStart(at);
  ValidateError();
}

void TCustomMaskEdit::ValidateError() {
  if (Application) Application->Beep();
  throw EDBEditError(SMaskEditErr);
}

bool TCustomMaskEdit::EditCanModify() { return true; }

bool TCustomMaskEdit::userCanEdit() { return TCustomEdit::userCanEdit() && EditCanModify(); }

void TCustomMaskEdit::Reset() {
  if (!Modified()) return;
  SetEditText(FOldValue);
  SetModified(false);
}

// Text is the caller's changed copy, so a refusal needs no undo. An unchanged text only moves the
// caret, without reporting a change.
void TCustomMaskEdit::commit(bool Ok, const AnsiString& Text, Integer Caret) {
  if (!Ok) {
    if (Application) Application->Beep();
    return;
  }
  if (Text == windowText()) {
    SetSelStart(Caret);
    return;
  }
  userChanged(Text, Caret);
}

// The end position is exclusive: a selection of 3 from 2 clears 2 up to 5. Without a selection,
// Backspace moves the caret to the cleared position, while Delete leaves it in place.
void TCustomMaskEdit::maskedDelete(bool Backward) {
  if (!userCanEdit()) return;
  AnsiString t = EditText();
  Integer start = SelStart(), len = SelLength();
  if (len > 0) {
    FMask.Clear(t, start, start + len);
    commit(true, t, start);
    return;
  }
  if (Backward) {
    Integer p = FMask.PrevInput(start);
    if (p < 0) return;
    FMask.Clear(t, p, p + 1);
    commit(true, t, p);
  } else {
    Integer p = FMask.NextInput(start);
    if (p >= FMask.Length()) return;
    FMask.Clear(t, p, p + 1);
    commit(true, t, start);
  }
}

void TCustomMaskEdit::KeyDown(Word& Key, TShiftState Shift) {
  TCustomEdit::KeyDown(Key, Shift);
  if (!IsMasked() || Key == 0) return;
  if (Key == VK_DELETE && !Shift.Contains(ssShift)) {
    maskedDelete(false);
    Key = 0;
  }
}

void TCustomMaskEdit::KeyPress(Char& Key) {
  TCustomEdit::KeyPress(Key);
  if (!IsMasked() || Key == 0) return;
  // Where Char is signed, 0xE9 would be -23 and pass for a control key below 32.
  const Byte ch = static_cast<Byte>(Key);
  if (ch == 27) {
    Reset();
    Key = 0;
    return;
  }
  if (ch == 8) {
    maskedDelete(true);
    Key = 0;
    return;
  }
  if (ch < 32) return;  // the clipboard and undo keys go on to the edit
  // Cleared before the check, so a key refused by userCanEdit does not reach the plain edit
  // either.
  Key = 0;
  if (!userCanEdit()) return;
  AnsiString t = EditText();
  Integer start = SelStart(), len = SelLength();
  if (len > 0) FMask.Clear(t, start, start + len);
  Integer caret = start;
  bool ok = FMask.Type(t, caret, static_cast<Char>(ch));
  commit(ok, t, caret);
}

void TCustomMaskEdit::WMCut(TMessage& Message) {
  if (!IsMasked()) {
    TCustomEdit::WMCut(Message);
    return;
  }
  // With nothing selected, maskedDelete would clear the next input position, so an empty selection
  // must stop here.
  if (!userCanEdit() || SelLength() == 0) return;
  Perform(WM_COPY, 0, 0);
  maskedDelete(false);
}

void TCustomMaskEdit::WMClear(TMessage& Message) {
  if (!IsMasked()) {
    TCustomEdit::WMClear(Message);
    return;
  }
  if (SelLength() > 0) maskedDelete(false);
}

void TCustomMaskEdit::WMPaste(TMessage& Message) {
  if (!IsMasked()) {
    TCustomEdit::WMPaste(Message);
    return;
  }
  if (!userCanEdit() || !Application) return;
  AnsiString s = Application->Host()->ClipboardText();
  // Only the first line is pasted: "12\r\n34" gives "12".
  size_t nl = s.find_first_of("\r\n");
  if (nl != AnsiString::npos) s.resize(nl);
  AnsiString t = EditText();
  Integer start = SelStart(), len = SelLength();
  if (len > 0) FMask.Clear(t, start, start + len);
  Integer caret = start;
  // All of it goes in, or nothing changes: a refused character leaves the edit as it was.
  bool ok = FMask.Paste(t, caret, s);
  commit(ok, t, caret);
}

void TCustomMaskEdit::CMEnter(TMessage& Message) {
  FOldValue = EditText();
  TCustomEdit::CMEnter(Message);
}

void TCustomMaskEdit::CMExit(TMessage& Message) {
  // Only what the user changed is checked: a text the program set, an edit passed through, and
  // one the user gave back with Escape, as the error's message promises, are let go.
  if (IsMasked() && Modified() && !ComponentState().Contains(csDesigning)) ValidateEdit();
  TCustomEdit::CMExit(Message);
}

}  // namespace vcl
