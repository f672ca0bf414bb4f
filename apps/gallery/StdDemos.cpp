// What the gallery does to the platform's everyday controls so their pages show what each can.
#include "apps/gallery/Gallery.h"
#include "platform/stdctrls/ComboBox.h"
#include "platform/stdctrls/ListBox.h"
#include "platform/stdctrls/Memo.h"
#include "platform/stdctrls/RadioGroup.h"
#include "platform/stdctrls/ScrollBar.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"

using namespace vcl;

namespace gallery {

namespace {

void demoMemo(TComponent* C) {
  auto* m = static_cast<TMemo*>(C);
  m->SetScrollBars(ssVertical);
  // The forty-two lines go in as one batch: lines added between BeginUpdate and EndUpdate do not
  // each bring a repaint, and the two calls must stay paired.
  m->Lines()->BeginUpdate();
  m->Lines()->Clear();
  m->Lines()->Add("A memo wraps its lines at the right edge when they are longer than the memo is wide.");
  m->Lines()->Add("");
  for (int i = 1; i <= 40; ++i) m->Lines()->Add("Line " + IntToStr(i) + "\tafter a tab");
  m->Lines()->EndUpdate();
}

void demoListBox(TComponent* C) {
  auto* l = static_cast<TListBox*>(C);
  l->Items()->SetCommaText("Apples,Bananas,Cherries,Dates,Elderberries,Figs,Grapes,Lemons,Mangoes");
  // Indexes count from 0, so 2 selects Cherries; the items have to be there before one can be
  // selected.
  l->SetItemIndex(2);
}

void demoComboBox(TComponent* C) {
  auto* c = static_cast<TComboBox*>(C);
  c->Items()->SetCommaText("Red,Green,Blue,Cyan,Magenta,Yellow");
  c->SetItemIndex(1);
}

void demoCheckBox(TComponent* C) {
  auto* c = static_cast<TCheckBox*>(C);
  c->SetCaption("Grayed: click to cycle");
  // The grayed state is allowed before it is set, and stays allowed so that clicks pass through
  // all three states.
  c->SetAllowGrayed(true);
  c->SetState(cbGrayed);
}

void demoRadioGroup(TComponent* C) {
  auto* g = static_cast<TRadioGroup*>(C);
  g->SetCaption("&Shipping");
  // Five items in two columns take three rows; index 1 below then picks Courier.
  g->SetColumns(2);
  g->Items()->SetCommaText("Post,Courier,Rail,Air,Sea");
  g->SetItemIndex(1);
}

void demoGroupBox(TComponent* C) {
  // A frame holding two radio buttons of its own group.
  auto* box = static_cast<TGroupBox*>(C);
  box->SetCaption("Payment");
  const char* captions[] = {"&Card", "C&ash"};
  for (int i = 0; i < 2; ++i) {
    // The box's own owner also owns the buttons and so frees them, while the box as parent shows
    // them and keeps them one group.
    auto* b = new TRadioButton(box->Owner());
    b->SetParent(box);
    // Tops come out at 20 and 44, so the second button ends at 61, inside the height of 80 the
    // table below gives TGroupBox.
    b->SetBounds(12, 20 + 24 * i, 120, 17);
    b->SetCaption(captions[i]);
    b->SetChecked(i == 0);
  }
}

void demoLabel(TComponent* C) { static_cast<TLabel*>(C)->SetCaption("A &label for the edit"); }
void demoEdit(TComponent* C) { static_cast<TEdit*>(C)->SetText("An edit"); }
void demoButton(TComponent* C) { static_cast<TButton*>(C)->SetCaption("&Button"); }
void demoPanel(TComponent* C) {
  auto* p = static_cast<TPanel*>(C);
  p->SetBevelInner(bvLowered);
  p->SetCaption("A panel with two bevels");
}
void demoScrollBar(TComponent* C) {
  auto* b = static_cast<TScrollBar*>(C);
  b->SetPageSize(20);
  b->SetPosition(30);
}

void demoRadioButton(TComponent* C) { static_cast<TRadioButton*>(C)->SetCaption("A radio button alone"); }

}  // namespace

// Each Setup casts its component unchecked, so a row must pair a class name with the function
// written for that class. The table is built on the first call and lives until the program ends,
// so the returned reference stays valid.
const std::vector<TDemoEntry>& PlatformDemoEntries() {
  static const std::vector<TDemoEntry> entries{
      {"TLabel", "Label", 140, 13, demoLabel},
      {"TEdit", "Edit", 121, 21, demoEdit},
      {"TMemo", "Memo: wrapped lines, a tab, a scroll bar", 220, 120, demoMemo},
      {"TButton", "Button", 75, 25, demoButton},
      {"TScrollBar", "Scroll bar with a page of 20", 160, 16, demoScrollBar},
      {"TPanel", "Panel", 200, 41, demoPanel},
      {"TListBox", "List box", 140, 100, demoListBox},
      {"TComboBox", "Combo box", 140, 21, demoComboBox},
      {"TCheckBox", "Check box that allows grayed", 170, 17, demoCheckBox},
      {"TRadioButton", "Radio button", 160, 17, demoRadioButton},
      {"TGroupBox", "Group box with two radio buttons", 160, 80, demoGroupBox},
      {"TRadioGroup", "Radio group in two columns", 200, 90, demoRadioGroup},
  };
  return entries;
}

}  // namespace gallery
