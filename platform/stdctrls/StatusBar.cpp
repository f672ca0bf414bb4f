/*
 * Keeps a row of panels and paints either them or a single line of text, with a grip in the
 * corner. A panel holds a plain pointer back to its bar, and changes to the panels end in
 * panelsChanged, which repaints the whole bar. Positions are not stored: PanelRect works them out
 * from the panel widths each time, so Paint and outside callers agree. DefineProperties carries
 * the panels to and from form files, leaving out most values that equal a new panel's.
 */
#include "platform/stdctrls/StatusBar.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/stdctrls/ComCtrls.h"

namespace vcl {

namespace {

// The registration runs when this unit's static data is set up; the comma expression only supplies
// a value to keep.
const bool kRegistered = (RegisterWin32Controls(), true);

// Panels stand two pixels apart and two below the bar's top edge.
constexpr Integer kSpacing = 2;
constexpr Integer kTextPad = 3;

}  // namespace

// ---- TStatusPanel ----

void TStatusPanel::changed() { FBar->panelsChanged(); }

void TStatusPanel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  changed();
}
void TStatusPanel::SetBevel(TStatusPanelBevel Value) {
  FBevel = Value;
  changed();
}
void TStatusPanel::SetStyle(TStatusPanelStyle Value) {
  FStyle = Value;
  changed();
}
void TStatusPanel::SetText(const AnsiString& Value) {
  if (FText == Value) return;
  FText = Value;
  changed();
}
// A negative width becomes 0, so the sums in PanelRect can't step backwards.
void TStatusPanel::SetWidth(Integer Value) {
  FWidth = std::max<Integer>(0, Value);
  changed();
}

// Found by comparing addresses along the list, so the answer follows deletions before this panel;
// -1 means it is not in the list.
Integer TStatusPanel::Index() const {
  const auto& items = FBar->FPanels->FItems;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].get() == this) return static_cast<Integer>(i);
  return -1;
}

// ---- TStatusPanels ----

TStatusPanel* TStatusPanels::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return FItems[Index].get();
}

TStatusPanel* TStatusPanels::Add() {
  // Each panel is allocated separately, so pointers handed out earlier stay good when the vector
  // grows.
  FItems.push_back(std::make_unique<TStatusPanel>(FBar));
  FBar->panelsChanged();
  return FItems.back().get();
}

void TStatusPanels::Delete(Integer Index) {
  if (Index < 0 || Index >= Count()) return;
  // Erasing destroys the panel, so pointers to it die here, and the panels after it move down one
  // index.
  FItems.erase(FItems.begin() + Index);
  FBar->panelsChanged();
}

void TStatusPanels::Clear() {
  FItems.clear();
  FBar->panelsChanged();
}

// ---- TStatusBar ----

TStatusBar::TStatusBar(TComponent* AOwner) : TCustomControl(AOwner), FPanels(std::make_unique<TStatusPanels>(this)) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks};
  SetParentColor(false);
  SetColor(clBtnFace);
  FWidth = 185;
  FHeight = 19;
  SetAlign(alBottom);
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::SetSimplePanel(bool Value) {
  if (FSimplePanel == Value) return;
  FSimplePanel = Value;
  Invalidate();
}

void TStatusBar::SetSimpleText(const AnsiString& Value) {
  if (FSimpleText == Value) return;
  FSimpleText = Value;
  // While the panels show, the new text is only stored; switching SimplePanel on repaints and
  // shows it.
  if (FSimplePanel) Invalidate();
}

void TStatusBar::SetSizeGrip(bool Value) {
  if (FSizeGrip == Value) return;
  FSizeGrip = Value;
  Invalidate();
}

// The grip takes at most 16 pixels, and less on a low bar: a height of 19 gives 16, a height of 10
// gives 10.
Integer TStatusBar::gripSize() const { return FSizeGrip ? std::min<Integer>(Height(), 16) : 0; }

// With widths 50, 80 and 60 on a bar 185 wide with a 16-pixel grip, the panels span 0 to 50, 52 to
// 132 and 134 to 169. The last one ignores its own width and runs to the grip.
TRect TStatusBar::PanelRect(Integer Index) const {
  if (Index < 0 || Index >= FPanels->Count()) return TRect{};
  Integer x = 0;
  for (Integer i = 0; i < Index; ++i) x += FPanels->Items(i)->Width() + kSpacing;
  const bool last = Index == FPanels->Count() - 1;
  Integer right = last ? Width() - gripSize() : x + FPanels->Items(Index)->Width();
  // When the earlier panels already pass the grip, the last one becomes empty rather than
  // inverted.
  right = std::max(right, x);
  return TRect{x, kSpacing, right, Height()};
}

void TStatusBar::paintText(const TRect& R, const AnsiString& Text, TAlignment Alignment, TStatusPanelBevel Bevel) {
  TCanvas* c = Canvas();
  if (Bevel != pbNone) {
    // Frame3D shrinks the rectangle it is given, so it works on a copy and the text is still
    // placed against the full panel.
    TRect b = R;
    Frame3D(c, b, Bevel == pbLowered ? clBtnShadow : clBtnHighlight, Bevel == pbLowered ? clBtnHighlight : clBtnShadow, 1);
  }
  c->SetFont(Font());
  c->Brush()->SetStyle(bsClear);
  const Integer tw = c->TextWidth(Text), th = c->TextHeight(Text);
  Integer x = R.Left + kTextPad;
  // Text wider than the panel gets an x left of it; the clip rectangle below, one pixel inside,
  // cuts off what sticks out.
  if (Alignment == taCenter) x = (R.Left + R.Right - tw) / 2;
  if (Alignment == taRightJustify) x = R.Right - kTextPad - tw;
  c->TextRect(TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1}, x, (R.Top + R.Bottom - th) / 2, Text);
}

void TStatusBar::DrawPanel(TStatusPanel* Panel, const TRect& Rect) {
  // Descendants can override this instead of using the event; with neither, an owner-drawn panel
  // shows just its bevel and the background.
  if (OnDrawPanel) OnDrawPanel(this, Panel, Rect);
}

void TStatusBar::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  if (FSimplePanel) {
    paintText(TRect{0, kSpacing, Width() - gripSize(), Height()}, FSimpleText, taLeftJustify, pbLowered);
  } else {
    for (Integer i = 0; i < FPanels->Count(); ++i) {
      TStatusPanel* p = FPanels->Items(i);
      const TRect r = PanelRect(i);
      // Left edges only grow with the index, so once one panel starts beyond the bar the rest do
      // too.
      if (r.Left >= Width()) break;
      if (p->Style() == psOwnerDraw) {
        // Empty text makes paintText draw the bevel alone. It also leaves the brush clear, so the
        // brush is made solid again before the handler draws.
        if (p->Bevel() != pbNone) paintText(r, AnsiString(), p->Alignment(), p->Bevel());
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(Color());
        DrawPanel(p, TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1});
      } else {
        paintText(r, p->Text(), p->Alignment(), p->Bevel());
      }
    }
  }
  if (FSizeGrip) {
    // Three ridges across the corner, each a light line above two dark ones.
    const Integer w = Width(), h = Height();
    for (Integer k = 0; k < 3; ++k) {
      // d runs through 3, 7 and 11, setting the ridges four pixels apart; for the first, the three
      // lines start at w - 5, w - 4 and w - 3.
      const Integer d = 4 * k + 3;
      c->Pen()->SetWidth(1);
      c->Pen()->SetColor(clBtnHighlight);
      c->MoveTo(w - d - 2, h - 1);
      c->LineTo(w, h - d - 3);
      c->Pen()->SetColor(clBtnShadow);
      c->MoveTo(w - d - 1, h - 1);
      c->LineTo(w, h - d - 2);
      c->MoveTo(w - d, h - 1);
      c->LineTo(w, h - d - 1);
    }
  }
}

// The panels go to form files as a collection of items.
void TStatusBar::DefineProperties(TFiler* Filer) {
  TCustomControl::DefineProperties(Filer);
  Filer->DefineProperty(
      "Panels",
      [this](TReader& R) {
        // The value is read whole before its type is checked, so the reader moves past it even
        // when it is not a collection. The old panels are gone by then in either case.
        TFormValue v = R.ReadValue();
        FPanels->Clear();
        if (v.Type != vaCollection) return;
        for (const TFormCollectionItem& item : v.Collection) {
          // A new panel starts with the defaults, so the code below looks only for values that
          // differ; an unknown property or name leaves the default standing.
          TStatusPanel* p = FPanels->Add();
          for (const TFormProperty& prop : item.Props) {
            const TFormValue& pv = prop.Value;
            if (SameText(prop.Name, "Text") && pv.IsString()) p->SetText(pv.AsAnsi());
            // The clamp is done in 64 bits before narrowing, so a huge width ends at 0x7FFFFFFF
            // instead of wrapping.
            if (SameText(prop.Name, "Width") && pv.IsInteger())
              p->SetWidth(static_cast<Integer>(std::clamp<Int64>(pv.Int, 0, 0x7FFFFFFF)));
            if (pv.Type != vaIdent) continue;
            if (SameText(prop.Name, "Alignment")) {
              if (SameText(pv.Str, "taRightJustify")) p->SetAlignment(taRightJustify);
              if (SameText(pv.Str, "taCenter")) p->SetAlignment(taCenter);
            }
            if (SameText(prop.Name, "Bevel")) {
              if (SameText(pv.Str, "pbNone")) p->SetBevel(pbNone);
              if (SameText(pv.Str, "pbRaised")) p->SetBevel(pbRaised);
            }
            if (SameText(prop.Name, "Style") && SameText(pv.Str, "psOwnerDraw")) p->SetStyle(psOwnerDraw);
          }
        }
      },
      [this](TWriter& W) {
        TFormValue v = TFormValue::Of(vaCollection);
        for (Integer i = 0; i < FPanels->Count(); ++i) {
          TStatusPanel* p = FPanels->Items(i);
          TFormCollectionItem item;
          auto add = [&item](const char* Name, TFormValue V) { item.Props.push_back(TFormProperty{Name, std::move(V), 0}); };
          // Left alignment, a lowered bevel, text style and empty text are not written, because
          // the reader gets them from a fresh panel. Width is written even when it is the default.
          if (p->Alignment() == taRightJustify) add("Alignment", TFormValue::Ident("taRightJustify"));
          if (p->Alignment() == taCenter) add("Alignment", TFormValue::Ident("taCenter"));
          if (p->Bevel() == pbNone) add("Bevel", TFormValue::Ident("pbNone"));
          if (p->Bevel() == pbRaised) add("Bevel", TFormValue::Ident("pbRaised"));
          if (p->Style() == psOwnerDraw) add("Style", TFormValue::Ident("psOwnerDraw"));
          if (!p->Text().empty()) add("Text", TFormValue::String(p->Text()));
          add("Width", TFormValue::Integer64(p->Width()));
          v.Collection.push_back(std::move(item));
        }
        W.WriteValue(v);
      },
      FPanels->Count() > 0);
}

const TPropertyTable* TStatusBar::OwnPublishedProperties() {
  (void)kRegistered;
  // Built on the first call and shared by all bars. The defaults here must match what the
  // constructor and the field initialisers set, or a form file that omits a value would load a
  // different one.
  static const TPropertyTable t{
      Prop("Align", &TControl::Align, &TControl::SetAlign, Default(alBottom)),
      Prop("Color", &TControl::Color, &TControl::SetColor, Default(clBtnFace)),
      Prop("SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel, Default(false)),
      Prop("SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText, Default(AnsiString())),
      Prop("SizeGrip", &TStatusBar::SizeGrip, &TStatusBar::SetSizeGrip, Default(true)),
      Event("OnDrawPanel", &TStatusBar::OnDrawPanel),
  };
  return &t;
}

}  // namespace vcl
