/*
 * Keeps a vector of check states in step with the strings of the list box, entry for entry. The
 * list box messages that add, insert, delete or clear strings go to the base class first, and the
 * vector then follows from their result. Painting gives the left 16 pixels of an item to its box
 * and leaves the rest to the base class. Mouse and Space both go through ToggleClickCheck, which
 * changes the state and then fires OnClickCheck.
 */
#include "platform/stdctrls/CheckListBox.h"

#include <algorithm>

#include "platform/controls/ControlRef.h"

namespace vcl {

// Here rather than beside the check box: both boxes share it and this is where its flat kind lives.
void DrawCheckGlyph(TCanvas* C, Integer X, Integer Y, TCheckBoxState State, bool Enabled, bool Flat) {
  TRect in = Bounds(X, Y, 13, 13);
  if (Flat) {
    // Frame3D shrinks the rectangle it is given, so the 13 pixel box is 11 wide after this call.
    // Both branches end with the same 9 by 9 interior, which the fill and the tick rely on.
    Frame3D(C, in, clBtnShadow, clBtnShadow, 1);
    // The ring the sunken look would take stays the box's own colour.
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(State == cbGrayed || !Enabled ? clBtnFace : clWindow);
    C->FrameRect(in);
    in = Rect(in.Left + 1, in.Top + 1, in.Right - 1, in.Bottom - 1);
  } else {
    Frame3D(C, in, clBtnShadow, clBtnHighlight, 1);
    Frame3D(C, in, cl3DDkShadow, cl3DLight, 1);
  }
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(State == cbGrayed || !Enabled ? clBtnFace : clWindow);
  C->FillRect(in);
  if (State == cbUnchecked) return;
  // The classic tick: seven columns, three pixels tall each.
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetWidth(1);
  C->Pen()->SetColor(State == cbGrayed || !Enabled ? clBtnShadow : clWindowText);
  static const int dy[7] = {2, 3, 4, 3, 2, 1, 0};
  for (int i = 0; i < 7; ++i) {
    // LineTo leaves out its end point, so going from 3 to 6 paints three pixels: column 0, with an
    // offset of 2, covers rows 5 to 7 of the interior.
    C->MoveTo(in.Left + 1 + i, in.Top + 3 + dy[i]);
    C->LineTo(in.Left + 1 + i, in.Top + 6 + dy[i]);
  }
}

TCheckListBox::TCheckListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}

// The range is that of FChecks, not of the strings, so an index without a stored state raises the
// error too.
const TCheckListBox::TCheckItem& TCheckListBox::item(Integer Index) const {
  if (Index < 0 || Index >= static_cast<Integer>(FChecks.size()))
    throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return FChecks[static_cast<size_t>(Index)];
}

TCheckListBox::TCheckItem& TCheckListBox::item(Integer Index) {
  return const_cast<TCheckItem&>(static_cast<const TCheckListBox*>(this)->item(Index));
}

TCheckBoxState TCheckListBox::State(Integer Index) const { return item(Index).State; }

// Setting a state from code repaints the item but does not fire OnClickCheck; that is left to
// ToggleClickCheck.
void TCheckListBox::SetState(Integer Index, TCheckBoxState Value) {
  TCheckItem& it = item(Index);
  if (it.State == Value) return;
  it.State = Value;
  InvalidateRect(ItemRect(Index));
}

bool TCheckListBox::ItemEnabled(Integer Index) const { return item(Index).Enabled; }

void TCheckListBox::SetItemEnabled(Integer Index, bool Value) {
  TCheckItem& it = item(Index);
  if (it.Enabled == Value) return;
  it.Enabled = Value;
  InvalidateRect(ItemRect(Index));
}

void TCheckListBox::SetFlat(bool Value) {
  FFlat = Value;
  Invalidate();
}

// With AllowGrayed the round is unchecked, grayed, checked, unchecked. Without it a grayed item,
// which code can still set, goes to checked and does not become grayed again by clicks. The event
// comes last and its handler may free the list, so nothing here touches the object afterwards.
void TCheckListBox::ToggleClickCheck(Integer Index) {
  if (Index < 0 || Index >= ItemCount() || !Enabled() || !item(Index).Enabled) return;
  TCheckBoxState s = item(Index).State;
  switch (s) {
    case cbUnchecked: s = FAllowGrayed ? cbGrayed : cbChecked; break;
    case cbChecked: s = cbUnchecked; break;
    case cbGrayed: s = cbChecked; break;
  }
  SetState(Index, s);
  if (OnClickCheck) OnClickCheck(this);
}

void TCheckListBox::DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State) {
  // The box sits on the window colour outside the selection, as a check box beside its text.
  TCanvas* c = Canvas();
  // The parameter Rect hides the function of that name, hence the vcl:: prefix. The minimum keeps
  // the box area inside an item narrower than CheckWidth.
  TRect box = vcl::Rect(Rect.Left, Rect.Top, std::min(Rect.Right, Rect.Left + CheckWidth), Rect.Bottom);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(box);
  if (Index >= 0 && Index < static_cast<Integer>(FChecks.size())) {
    const TCheckItem& it = FChecks[static_cast<size_t>(Index)];
    // Centred by height: an item 17 pixels tall puts the box 2 pixels below its top.
    DrawCheckGlyph(c, Rect.Left + 1, Rect.Top + (Rect.Height() - 13) / 2, it.State, Enabled() && it.Enabled, FFlat);
    if (!it.Enabled) State.Include(odDisabled);
  }
  TCustomListBox::DrawItem(Index, vcl::Rect(box.Right, Rect.Top, Rect.Right, Rect.Bottom), State);
}

// Takes the position the list box answered with. Error results are negative and add nothing; an
// index equal to the size appends.
void TCheckListBox::insertAt(LRESULT Index) {
  if (Index < 0 || Index > static_cast<LRESULT>(FChecks.size())) return;
  FChecks.insert(FChecks.begin() + Index, TCheckItem{});
}

void TCheckListBox::LBAddString(TMessage& Message) {
  TCustomListBox::LBAddString(Message);
  insertAt(Message.Result);
}

void TCheckListBox::LBInsertString(TMessage& Message) {
  TCustomListBox::LBInsertString(Message);
  insertAt(Message.Result);
}

void TCheckListBox::LBDeleteString(TMessage& Message) {
  // The position comes from WParam, because a successful delete answers with the number of strings
  // left.
  auto i = static_cast<Integer>(static_cast<LPARAM>(Message.WParam));
  TCustomListBox::LBDeleteString(Message);
  if (Message.Result != LB_ERR && i >= 0 && i < static_cast<Integer>(FChecks.size())) FChecks.erase(FChecks.begin() + i);
}

void TCheckListBox::LBResetContent(TMessage& Message) {
  TCustomListBox::LBResetContent(Message);
  FChecks.clear();
}

void TCheckListBox::ItemsMoved(Integer From, Integer To, bool Exchanged) {
  auto n = static_cast<Integer>(FChecks.size());
  if (From < 0 || To < 0 || From >= n || To >= n) return;
  if (Exchanged) {
    std::swap(FChecks[static_cast<size_t>(From)], FChecks[static_cast<size_t>(To)]);
  } else {
    // To is the final position, counted after the removal: moving 0 to 2 in A B C D gives B C D,
    // then B C A D.
    TCheckItem moved = FChecks[static_cast<size_t>(From)];
    FChecks.erase(FChecks.begin() + From);
    FChecks.insert(FChecks.begin() + To, moved);
  }
}

void TCheckListBox::CreateWnd() {
  // A window made again gets its items back as new strings; their states stay the ones they had.
  std::vector<TCheckItem> saved = FChecks;
  TCustomListBox::CreateWnd();
  // If three strings were added again on top of three kept states there would be six, so a
  // differing size brings the saved ones back, provided they match the item count.
  if (FChecks.size() != saved.size() && saved.size() == static_cast<size_t>(ItemCount())) FChecks = std::move(saved);
}

void TCheckListBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The click handler may destroy this list, so self is tested before the base class gets the
  // click.
  TControlRef self(this);
  if (Button == mbLeft && X >= 0 && X < CheckWidth) {
    Integer i = ItemAtPos(Point(X, Y), true);
    if (i >= 0) ToggleClickCheck(i);
  }
  if (self) TCustomListBox::MouseDown(Button, Shift, X, Y);
}

void TCheckListBox::KeyPress(Char& Key) {
  if (Key == ' ' && ItemIndex() >= 0) {
    TControlRef self(this);
    ToggleClickCheck(ItemIndex());
    if (!self) return;
    // The base class then sees no Space, even when the item was disabled and did not toggle.
    Key = 0;
  }
  TCustomListBox::KeyPress(Key);
}

}  // namespace vcl
