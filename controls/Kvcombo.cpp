/*
 * Drops a list with check boxes under a read-only edit and carries items and states to it and
 * back. The combo keeps one state byte per item, in its own item order, and ReInitDynarray brings
 * the two to the same length before states are used. DropList builds a new pop-up form and list
 * and notes in FOrder which item each row shows. Enter, Escape, a double click or lost activation
 * lead to ListDeAct, where FreeList copies the result back and a short timer then blocks the
 * button.
 */
#include "controls/Kvcombo.h"

#include <algorithm>
#include <numeric>

#include "platform/classes/ClassRegistry.h"
#include "platform/designer/DesignRegistry.h"

namespace Kvcombo {

using namespace vcl;

TkvSuperCombo::TkvSuperCombo(TComponent* AOwner)
    : TCustomEdit(AOwner),
      FItems(std::make_unique<TStringList>()),
      FGlyphs(std::make_unique<kvListbx::TGlyphList>()),
      FChecks(std::make_unique<kvDynslm::TkvDynArray>(1)) {
  TControlStyle s = ControlStyle();
  s.Include(csAcceptsControls);
  SetControlStyle(s);
  SetAutoSize(true);
  SetHeight(24);
  SetReadOnly(true);
  FButton = new TSpeedButton(this);
  FSavedColor = Color();
}

TkvSuperCombo::~TkvSuperCombo() {
  // An open pop-up is owned by Application, so it has to be closed from here. Its handlers capture
  // this combo and are taken off first; a late deactivation would otherwise call into a destroyed
  // object.
  if (FPopForm) {
    FPopForm->OnDeactivate = nullptr;
    FPopForm->OnCloseUp = nullptr;
    if (FPopForm->MouseCapture()) FPopForm->SetMouseCapture(false);
    FPopForm->Release();
    FPopForm = nullptr;
    FPopList = nullptr;
  }
  FGuard.reset();
}

void TkvSuperCombo::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  // EM_SETRECT in Resize works only on a multi-line edit, hence ES_MULTILINE for a single line of
  // text. WS_CLIPCHILDREN keeps the edit from painting over its button.
  Params.Style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS | ES_MULTILINE;
}

void TkvSuperCombo::CreateWnd() {
  TCustomEdit::CreateWnd();
  // An auto-sized combo takes its font's height once it has a window, built in code or loaded.
  adjustHeight();
  FButton->SetParent(this);
  Perform(WM_SIZE, SIZE_RESTORED, MakeLParam(ClientWidth(), ClientHeight()));
}

void TkvSuperCombo::Resize() {
  TCustomEdit::Resize();
  // With a height of 24 and a width of 100, h is 20 and w is 16: the button covers x from 80 to 95
  // and the text rectangle below ends at 78.
  const Integer h = Height() - 4;
  const Integer w = static_cast<Integer>(h * 0.8);
  FButton->SetBounds(Width() - w - 4, 0, w, h);
  FButton->SetCursor(crArrow);
  // The glyph: a downward triangle of 5, 3 and 1 pixels on a 9 x 3 bitmap.
  TBitmap glyph;
  glyph.SetWidth(9);
  glyph.SetHeight(3);
  TCanvas* c = glyph.Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(TRect{0, 0, 9, 3});
  c->Brush()->SetStyle(bsClear);
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetColor(clBlack);
  c->Pen()->SetWidth(1);
  // LineTo leaves out its end point: the first line sets x 2 to 6, the second 3 to 5, and the
  // single pixel at 4 is the tip.
  c->MoveTo(2, 0);
  c->LineTo(7, 0);
  c->MoveTo(3, 1);
  c->LineTo(6, 1);
  c->SetPixels(4, 2, clBlack);
  FButton->SetGlyph(&glyph);
  FButton->OnClick = [this](TObject* Sender) { ButtonClick(Sender); };
  // The text stops short of the button instead of running under it.
  TRect text{0, 0, FButton->Left() - 2, Height()};
  Perform(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&text));
}

void TkvSuperCombo::Loaded() {
  TCustomEdit::Loaded();
  InitDynarray();
  FSavedColor = Color();
}

void TkvSuperCombo::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomEdit::Notification(AComponent, Operation);
  // The combo does not own the pop-up form or its list; DropList asks for their removal notices
  // with FreeNotification, so that these plain pointers do not outlive the objects.
  if (Operation != opRemove) return;
  if (AComponent == FPopForm) {
    FPopForm = nullptr;
    FPopList = nullptr;
  } else if (AComponent == FPopList) {
    FPopList = nullptr;
  } else if (AComponent == FButton) {
    FButton = nullptr;
  }
}

// ---- items, checks and text ----

AnsiString TkvSuperCombo::StripID(const AnsiString& S) const { return kvListbx::StripCodes(S, FGlyphIdent, FStyleIdent); }

void TkvSuperCombo::InitDynarray() {
  FChecks->Clear();
  ReInitDynarray();
}

// States belong to positions, not to item texts. New positions start unchecked and surplus ones
// are cut at the end: states 1,0,1 become 1,0,1,0,0 with five items and 1,0 with two.
void TkvSuperCombo::ReInitDynarray() {
  const Byte zero = 0;
  while (FItems->Count() > FChecks->Count()) FChecks->Add(&zero);
  while (FChecks->Count() > FItems->Count()) FChecks->Delete(FChecks->Count() - 1);
}

void TkvSuperCombo::SetItems(TStrings* Value) {
  FItems->Assign(Value);
  ReInitDynarray();
}

void TkvSuperCombo::SetItemShowSet(bool Value) {
  FItemShowSet = Value;
  ReInitDynarray();
  ModifyText();
}

bool TkvSuperCombo::GetChecks(Integer Index) {
  ReInitDynarray();
  if (Index < 0 || Index >= FChecks->Count()) return false;
  return *static_cast<Byte*>(FChecks->GetItems(Index)) != 0;
}

void TkvSuperCombo::SetChecks(Integer Index, bool Value) {
  ReInitDynarray();
  if (Index >= 0 && Index < FChecks->Count()) *static_cast<Byte*>(FChecks->GetItems(Index)) = Value ? 1 : 0;
  ModifyText();
  Invalidate();
}

Smallint TkvSuperCombo::GetCheckedCount() {
  ReInitDynarray();
  return static_cast<Smallint>(FChecks->Count());
}

// Items Red, Blue and Green with the states 1,0,1 give Red,Green; with nothing checked the text
// becomes empty.
void TkvSuperCombo::ModifyText() {
  if (!FItemShowSet) return;
  ReInitDynarray();
  AnsiString t;
  for (Integer i = 0; i < FChecks->Count(); ++i) {
    if (*static_cast<Byte*>(FChecks->GetItems(i)) == 0) continue;
    if (!t.empty()) t += ',';
    t += StripID(FItems->Strings(i));
  }
  SetText(t);
}

// ---- dropping and closing ----

void TkvSuperCombo::ButtonClick(TObject* Sender) {
  (void)Sender;
  // A press on the button takes the activation from an open pop-up and so closes it; the click
  // follows when FDropped is already false. The guard timer keeps that click from opening the list
  // again.
  if (!FDropped && !FPopForm && !Guarding()) DropList();
}

void TkvSuperCombo::KeyDown(Word& Key, TShiftState Shift) {
  TCustomEdit::KeyDown(Key, Shift);
  if (Key == VK_DOWN && Shift == TShiftState{ssAlt} && FButton) FButton->Click();
}

// FPopForm and FOrder are overwritten here, so no pop-up may be open on entry; ButtonClick checks
// that. Changed settings reach the list at the next drop.
void TkvSuperCombo::DropList() {
  ReInitDynarray();
  FDropped = true;
  FPopForm = new TPopForm(Application);
  FPopForm->FreeNotification(this);
  FPopForm->SetFont(Font());
  FPopForm->OnDeactivate = [this](TObject* Sender) { ListDeAct(Sender); };
  FPopForm->OnCloseUp = [this](TObject* Sender, TCloseUpReason Reason) { closeUp(Sender, Reason); };
  FPopList = new kvListbx::TkvListBox(FPopForm);
  FPopList->FreeNotification(this);
  FPopList->SetCheck3D(FCheck3D);
  FPopList->SetListStyle(FListStyle);
  FPopList->SetCheckStyle(FCheckStyle);
  FPopList->SetMultiCheck(FMultiCheck);
  FPopList->SetAutoCheck(FAutoCheck);
  FPopList->SetGlyphIdent(FGlyphIdent);
  FPopList->SetStyleIdent(FStyleIdent);
  FPopList->SetCheckMargin(FCheckMargin);
  FPopList->SetSorted(FSorted);
  FPopList->SetAlign(alClient);
  FPopList->SetHorzScrollBar(false);
  FPopList->SetTabStops(false);
  FPopList->SetAutoClip(false);
  FPopList->SetAutosizeTabs(false);
  FPopList->SetParent(FPopForm);
  FPopList->SetItems(FItems.get());
  // The list's rows in the combo's terms: a sorted list holds the items in the stable order of
  // its own sort, so row j is the j-th item of that order.
  const Integer n = FItems->Count();
  // Sorted, the items Pear, apple, Fig appear as apple, Fig, Pear and FOrder becomes 1,2,0; row 0
  // then gets the state of item 1 below. Unsorted, each row number is its item number.
  FOrder.resize(static_cast<size_t>(n));
  std::iota(FOrder.begin(), FOrder.end(), 0);
  if (FSorted)
    std::stable_sort(FOrder.begin(), FOrder.end(), [this](Integer a, Integer b) {
      return AnsiCompareText(FItems->Strings(a), FItems->Strings(b)) < 0;
    });
  kvDynslm::TkvDynArray* listChecks = FPopList->CheckArray();
  listChecks->Assign(*FChecks);
  for (Integer j = 0; j < n; ++j)
    *static_cast<Byte*>(listChecks->GetItems(j)) = *static_cast<Byte*>(FChecks->GetItems(FOrder[static_cast<size_t>(j)]));
  FPopList->Glyphs()->AssignGlyphs(FGlyphs.get());
  FPopList->OnDblClick = [this](TObject* Sender) { ListDblClick(Sender); };
  FPopList->OnKeyPress = [this](TObject* Sender, Char& Key) { ListKeyPress(Sender, Key); };
  // Up to eight rows in view, the rest scrolls.
  const Integer height = std::min<Integer>(n, 8) * FPopList->ItemHeight() + 4;
  FPopForm->Popup(this, Width(), height);
  if (n > 0) FPopList->SetItemIndex(0);
  if (FPopList->CanFocus()) FPopList->SetFocus();
  // The form the combo sits on keeps its active caption while the pop-up has the focus.
  if (TCustomForm* f = GetParentForm(this)) f->Perform(WM_NCACTIVATE, 1, 0);
}

// Enter and Escape reported by the form become key codes, so that they take the same way as keys
// pressed in the list. Focusing the combo may already have closed the pop-up through OnDeactivate,
// which is why FDropped is tested again.
void TkvSuperCombo::closeUp(TObject* Sender, TCloseUpReason Reason) {
  if (!FDropped) return;
  Char key = Reason == cuEscape ? Char(27) : (Reason == cuEnter ? Char(13) : Char(0));
  if (key != 0) {
    ListKeyPress(Sender, key);
    return;
  }
  // Alt+arrow or a press outside: closing without a new choice of its own.
  if (CanFocus()) SetFocus();
  if (FDropped) ListDeAct(Sender);
}

// Sets FAccept before the close, because FreeList reads it to decide whether the highlighted row
// is taken over. Other keys are left to the list.
void TkvSuperCombo::ListKeyPress(TObject* Sender, Char& Key) {
  (void)Sender;
  if (Key == 13) {
    FAccept = true;
  } else if (Key == 27) {
    FAccept = false;
  } else {
    return;
  }
  if (CanFocus()) SetFocus();
  // Where focusing this combo does not take the activation from the pop-up (no form), the
  // close comes from here.
  if (FDropped) ListDeAct(Sender);
}

void TkvSuperCombo::ListDblClick(TObject* Sender) {
  FAccept = true;
  if (CanFocus()) SetFocus();
  if (FDropped) ListDeAct(Sender);
}

void TkvSuperCombo::ListDeAct(TObject* Sender) {
  (void)Sender;
  if (!FDropped) return;
  FreeList();
  if (!FGuard) {
    FGuard = std::make_unique<TTimer>(nullptr);
    FGuard->OnTimer = [this](TObject* S) { TimerKill(S); };
  }
  FGuard->SetInterval(100);
  FGuard->SetEnabled(true);
}

void TkvSuperCombo::TimerKill(TObject* Sender) {
  (void)Sender;
  // One tick is enough: the timer stops itself and Guarding turns false, while the object is kept
  // for the next close.
  if (FGuard) FGuard->SetEnabled(false);
}

void TkvSuperCombo::FreeList() {
  if (FPopList) {
    // The list must be read before its form is released. With the order 1,2,0 an accepted row 0
    // sets FItemIndex to 1.
    const Integer hi = FPopList->ItemIndex();
    if (FAccept && hi >= 0 && hi < static_cast<Integer>(FOrder.size())) {
      SetText(FPopList->GetNewItems(hi));
      FItemIndex = static_cast<Smallint>(FOrder[static_cast<size_t>(hi)]);
    }
    // The states come back also after Escape, in the combo's own order.
    kvDynslm::TkvDynArray* listChecks = FPopList->CheckArray();
    ReInitDynarray();
    // If the number of items changed while the list was open, rows can no longer be matched to
    // items and the combo keeps its own states.
    if (listChecks->Count() == FChecks->Count() && FOrder.size() == static_cast<size_t>(FChecks->Count()))
      for (Integer j = 0; j < listChecks->Count(); ++j)
        *static_cast<Byte*>(FChecks->GetItems(FOrder[static_cast<size_t>(j)])) = *static_cast<Byte*>(listChecks->GetItems(j));
  }
  if (FPopForm) {
    // Hiding the form deactivates it; with the handler still attached, ListDeAct would run again
    // while FDropped is still true.
    FPopForm->OnDeactivate = nullptr;
    FPopForm->OnCloseUp = nullptr;
    if (FPopForm->MouseCapture()) FPopForm->SetMouseCapture(false);
    FPopForm->Hide();
    // Release puts off the destruction, as this code may be running inside an event of the form or
    // its list.
    FPopForm->Release();
  }
  FPopForm = nullptr;
  FPopList = nullptr;
  if (CanFocus() && !Focused()) SetFocus();
  FDropped = false;
  // Runs after the chosen row's text was set: with ItemShowSet on, the checked items replace that
  // text.
  ModifyText();
  TControlRef self(this);
  if (OnChange) OnChange(this);
  if (self && FButton) FButton->Invalidate();
}

// ---- focus colour and design time ----

void TkvSuperCombo::CMEnter(TMessage& Message) {
  if (FLocator == loFill) SetColor(FLocColor);
  TCustomEdit::CMEnter(Message);
  if (FButton) FButton->Invalidate();
}

void TkvSuperCombo::CMExit(TMessage& Message) {
  if (FLocator == loFill) SetColor(FSavedColor);
  TCustomEdit::CMExit(Message);
}

void TkvSuperCombo::WMSetText(TMessage& Message) {
  TCustomEdit::WMSetText(Message);
  if (ComponentState().Contains(csDesigning) && !GetText().empty()) SetTextDirect("");
}

// ---- published ----

const TPropertyTable* TkvSuperCombo::OwnPublishedProperties() {
  // A value equal to its Default is not written to the form file, so the defaults must agree with
  // the initial values in the class. Items and Glyphs have no setter: the objects they return are
  // filled in place.
  static const TPropertyTable t{
      Prop("Items", [](TkvSuperCombo* C) { return C->Items(); }, nullptr),
      Prop("ItemIndex", &TkvSuperCombo::ItemIndex, &TkvSuperCombo::SetItemIndex, Stored(true)),
      Prop("ItemShowSet", &TkvSuperCombo::ItemShowSet, &TkvSuperCombo::SetItemShowSet, Default(true)),
      Prop("Check3D", &TkvSuperCombo::Check3D, &TkvSuperCombo::SetCheck3D, Default(true)),
      Prop("ListStyle", &TkvSuperCombo::ListStyle, &TkvSuperCombo::SetListStyle, Default(kvListbx::lsCheckbox)),
      Prop("CheckStyle", &TkvSuperCombo::CheckStyle, &TkvSuperCombo::SetCheckStyle, Default(kvListbx::csSquareX)),
      Prop("CheckMargin", &TkvSuperCombo::CheckMargin, &TkvSuperCombo::SetCheckMargin, Default(Smallint(20))),
      Prop("MultiCheck", &TkvSuperCombo::MultiCheck, &TkvSuperCombo::SetMultiCheck, Default(true)),
      Prop("AutoCheck", &TkvSuperCombo::AutoCheck, &TkvSuperCombo::SetAutoCheck, Default(true)),
      Prop("GlyphIdent", &TkvSuperCombo::GlyphIdent, &TkvSuperCombo::SetGlyphIdent, Default(Char('^'))),
      Prop("StyleIdent", &TkvSuperCombo::StyleIdent, &TkvSuperCombo::SetStyleIdent, Default(Char('~'))),
      Prop("Sorted", &TkvSuperCombo::Sorted, &TkvSuperCombo::SetSorted, Default(false)),
      Prop("Glyphs", [](TkvSuperCombo* C) { return C->Glyphs(); }, nullptr),
      Prop("Locator", &TkvSuperCombo::Locator, &TkvSuperCombo::SetLocator, Default(loNone)),
      Prop("LocColor", &TkvSuperCombo::LocColor, &TkvSuperCombo::SetLocColor, ColorIdents(), Default(TColor(0xFFFF00))),
      Prop("Text", &TControl::Text, &TControl::SetText, Default(AnsiString())),
      Prop("Color", &TControl::Color, &TControl::SetColor, ColorIdents(), Default(TColor(clWindow))),
      Prop("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, Default(false)),
      Prop("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, Default(true)),
      Event("OnChange", &TkvSuperCombo::OnChange),
  };
  return &t;
}

void Register() { RegisterComponents("KVD", {ComponentClassOf<TkvSuperCombo>()}); }

}  // namespace Kvcombo
