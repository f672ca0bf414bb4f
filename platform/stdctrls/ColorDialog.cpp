/*
 * Lets the user pick a colour from 48 basic and 16 custom cells or mix one from red, green and
 * blue values. Execute packs the colour, the custom colours and the mixing option as text into a
 * request, and the dialog service answers it; showColorForm is the form registered here for that
 * kind. The form's handlers share one current colour, which the grids, the edits and the sample
 * keep up to date. Results are written back to the request, and from there to the dialog, after
 * OK.
 */
#include "platform/stdctrls/ColorDialog.h"

#include <algorithm>

#include "platform/stdctrls/ExtCtrls.h"

namespace vcl {

namespace {

// Red is the low byte: rgb(255, 128, 0) is 0x0080FF. Parts are not masked, so they must lie in 0
// to 255.
constexpr TColor rgb(Integer R, Integer G, Integer B) { return TColor(R | (G << 8) | (B << 16)); }

// System colours are resolved first, so the text is plain BBGGRR digits that customFrom can read
// again.
AnsiString hex6(TColor C) { return IntToHex(Integer(ColorToRGB(C)) & 0xFFFFFF, 6); }

// "ColorA=BBGGRR": the letter names the slot; a slot not named is white.
std::array<TColor, 16> customFrom(TStrings* S) {
  std::array<TColor, 16> c;
  c.fill(clWhite);
  for (Integer i = 0; i < S->Count(); ++i) {
    AnsiString name = UpperCase(Trim(S->Names(i)));
    if (name.size() != 6 || name.substr(0, 5) != "COLOR" || name[5] < 'A' || name[5] > 'P') continue;
    Integer v = 0;
    // The $ makes the text hexadecimal: "ColorC=0000FF" sets slot 2 to red. A value that does not
    // parse leaves the slot white.
    if (TryStrToInt("$" + Trim(S->Values(S->Names(i))), v)) c[size_t(name[5] - 'A')] = TColor(v & 0xFFFFFF);
  }
  return c;
}

TColor colorOr(const AnsiString& Text, TColor Fallback) {
  try {
    return StringToColor(Trim(Text));
  } catch (const Exception&) {
    return Fallback;
  }
}

// Empty parts are kept so that positions still name slots: "a,,b" gives three parts and "a," gives
// two. An empty text gives none.
std::vector<AnsiString> splitCommas(const AnsiString& S) {
  std::vector<AnsiString> r;
  size_t start = 0;
  while (start <= S.size() && !S.empty()) {
    size_t end = S.find(',', start);
    if (end == AnsiString::npos) end = S.size();
    r.push_back(Trim(S.substr(start, end - start)));
    start = end + 1;
  }
  return r;
}

// Builds the form, runs it modally and writes to R after OK. The handlers hold references to
// locals of this function, which works because the modal loop ends before it returns.
TModalResult showColorForm(TSettingsDialogRequest& R) {
  InitControls();
  std::unique_ptr<TForm> form(TForm::CreateNew(Application));
  form->SetBorderStyle(bsDialog);
  form->SetPosition(poScreenCenter);
  form->SetCaption(R.Caption);
  form->SetClientWidth(420);
  form->SetClientHeight(290);
  auto label = [&](const char* Caption, Integer X, Integer Y, TWinControl* Focus = nullptr) {
    auto* l = new TLabel(form.get());
    l->SetParent(form.get());
    l->SetBounds(X, Y, 150, 13);
    l->SetCaption(Caption);
    l->SetFocusControl(Focus);
    return l;
  };
  auto* basic = new TColorCellGrid(form.get(), 8, 6);
  basic->SetName("Basic");
  basic->SetParent(form.get());
  basic->SetLeft(8);
  basic->SetTop(24);
  for (Integer i = 0; i < 48; ++i) basic->SetCell(i, BasicColors()[size_t(i)]);
  label("&Basic colours:", 8, 8, basic);
  auto* custom = new TColorCellGrid(form.get(), 8, 2);
  custom->SetName("Custom");
  custom->SetParent(form.get());
  custom->SetLeft(8);
  // The grid sizes itself in its constructor, so this is 24 + 120 + 22 = 166, with the label 16
  // pixels higher at 150.
  custom->SetTop(basic->Top() + basic->Height() + 22);
  label("&Custom colours:", 8, custom->Top() - 16, custom);
  std::vector<AnsiString> given = splitCommas(R.Get("CustomColors"));
  // Missing or unreadable entries become white, so the grid has 16 colours whatever the request
  // held.
  for (Integer i = 0; i < 16; ++i) custom->SetCell(i, i < Integer(given.size()) ? colorOr(given[size_t(i)], clWhite) : clWhite);

  auto* sample = PlaceDialogControl<TPanel>(form.get(), "Sample", 232, 24, 176, 60);
  sample->SetBevelOuter(bvLowered);
  sample->SetCaption("");
  TEdit* edits[3];
  const char* names[] = {"Red", "Green", "Blue"};
  const char* captions[] = {"&Red:", "&Green:", "Bl&ue:"};
  for (int i = 0; i < 3; ++i) {
    edits[i] = PlaceDialogControl<TEdit>(form.get(), names[i], 300, 110 + i * 28, 60, 21);
    label(captions[i], 240, 114 + i * 28, edits[i]);
  }
  TColor current = ColorToRGB(colorOr(R.Get("Color"), clBlack));
  // Set while code fills the edits. Otherwise, going from black to (255, 128, 0), the new red text
  // would fire OnChange with green and blue still 0, and current would become (255, 0, 0) before
  // green was written.
  bool syncing = false;
  // Edits is false when the colour comes from the edits themselves, so the text is not rewritten
  // while the user types.
  auto show = [&](TColor C, bool Edits) {
    current = ColorToRGB(C);
    sample->SetColor(current);
    if (!Edits) return;
    syncing = true;
    edits[0]->SetText(IntToStr(GetRValue(current)));
    edits[1]->SetText(IntToStr(GetGValue(current)));
    edits[2]->SetText(IntToStr(GetBValue(current)));
    syncing = false;
  };
  for (TEdit* e : edits)
    e->OnChange = [&](TObject*) {
      if (syncing) return;
      Integer v[3];
      // Empty or non-numeric text counts as 0 and 300 as 255; the edit keeps what was typed.
      for (int i = 0; i < 3; ++i) v[i] = std::clamp(StrToIntDef(Trim(edits[i]->Text()), 0), 0, 255);
      show(rgb(v[0], v[1], v[2]), false);
    };
  basic->OnChange = [&](TObject*) {
    // The selection can also change to -1, which has no cell to show.
    if (basic->Selected() >= 0) show(basic->Cell(basic->Selected()), true);
  };
  custom->OnChange = [&](TObject*) {
    if (custom->Selected() >= 0) show(custom->Cell(custom->Selected()), true);
  };
  basic->OnDblClick = custom->OnDblClick = [&](TObject*) { form->SetModalResult(mrOk); };
  auto* add = PlaceDialogControl<TButton>(form.get(), "AddCustom", 232, 200, 176, 25);
  add->SetCaption("&Add to Custom Colours");
  Integer nextSlot = 0;
  if (R.Get("Mixing") == "0") {
    for (TEdit* e : edits) e->SetEnabled(false);
    add->SetEnabled(false);
  }
  add->OnClick = [&](TObject*) {
    // Into the chosen custom cell, else the next one round.
    Integer slot = custom->Selected() >= 0 ? custom->Selected() : nextSlot;
    custom->SetCell(slot, current);
    // After slot 15 the next is 0. While a custom cell stays selected, further adds overwrite that
    // same cell.
    nextSlot = (slot + 1) % 16;
  };
  // Start on the cell of the colour given, if it is one.
  show(current, true);
  // SetSelected fires OnChange, which shows the same colour once more. The first match wins;
  // custom cells are not searched.
  for (Integer i = 0; i < 48; ++i)
    if (basic->Cell(i) == current) {
      basic->SetSelected(i);
      break;
    }
  AddOkCancelButtons(form.get(), 252, 256);
  form->SetActiveControl(basic);
  TModalResult mr = form->ShowModal();
  // Without OK the request stays as it came, so custom colours added in the form are dropped too.
  if (mr != mrOk) return mr;
  R.Set("Color", ColorToString(current));
  AnsiString list;
  for (Integer i = 0; i < 16; ++i) list += (i ? "," : "") + ColorToString(custom->Cell(i));
  R.Set("CustomColors", list);
  return mr;
}

}  // namespace

// The order is the cell order of the form's grid, row by row: index 8, pure red, starts the second
// row. The array is built at the first call and shared afterwards.
const std::array<TColor, 48>& BasicColors() {
  // Pastels, pure hues, earths, darks, deep shades and the greys, eight to a row.
  static const std::array<TColor, 48> colors = {
      rgb(255, 128, 128), rgb(255, 255, 128), rgb(128, 255, 128), rgb(0, 255, 128),
      rgb(128, 255, 255), rgb(0, 128, 255),   rgb(255, 128, 192), rgb(255, 128, 255),
      rgb(255, 0, 0),     rgb(255, 255, 0),   rgb(128, 255, 0),   rgb(0, 255, 64),
      rgb(0, 255, 255),   rgb(0, 128, 192),   rgb(128, 128, 192), rgb(255, 0, 255),
      rgb(128, 64, 64),   rgb(255, 128, 64),  rgb(0, 255, 0),     rgb(0, 128, 128),
      rgb(0, 64, 128),    rgb(128, 128, 255), rgb(128, 0, 64),    rgb(255, 0, 128),
      rgb(128, 0, 0),     rgb(255, 128, 0),   rgb(0, 128, 0),     rgb(0, 128, 64),
      rgb(0, 0, 255),     rgb(0, 0, 160),     rgb(128, 0, 128),   rgb(128, 0, 255),
      rgb(64, 0, 0),      rgb(128, 64, 0),    rgb(0, 64, 0),      rgb(0, 64, 64),
      rgb(0, 0, 128),     rgb(0, 0, 64),      rgb(64, 0, 64),     rgb(64, 0, 128),
      rgb(0, 0, 0),       rgb(128, 128, 0),   rgb(128, 128, 64),  rgb(128, 128, 128),
      rgb(64, 128, 128),  rgb(192, 192, 192), rgb(64, 64, 64),    rgb(255, 255, 255),
  };
  return colors;
}

// ---- the cell grid ----

namespace {
constexpr Integer kCellW = 24, kCellH = 20;
}

// At least one column and row, since the cell arithmetic divides by FColumns. Eight by six cells
// make a control of 192 by 120 pixels.
TColorCellGrid::TColorCellGrid(TComponent* AOwner, Integer Columns, Integer Rows)
    : TCustomControl(AOwner), FColumns(std::max(1, Columns)), FRows(std::max(1, Rows)) {
  FColors.assign(size_t(FColumns * FRows), clWhite);
  SetTabStop(true);
  SetParentColor(true);
  FWidth = FColumns * kCellW;
  FHeight = FRows * kCellH;
}

void TColorCellGrid::SetCell(Integer Index, TColor Value) {
  if (Index < 0 || Index >= CellCount()) return;
  FColors[size_t(Index)] = Value;
  Invalidate();
}

// -1 clears the selection. Values out of range or equal to the present one are ignored without an
// event; otherwise FSelected is set before OnChange, so the handler reads the new cell.
void TColorCellGrid::SetSelected(Integer Value) {
  if (Value < -1 || Value >= CellCount() || Value == FSelected) return;
  FSelected = Value;
  Invalidate();
  if (OnChange) OnChange(this);
}

TRect TColorCellGrid::CellRect(Integer Index) const {
  // In a grid of eight columns cell 10 is column 2, row 1, so its corner is at (48, 20).
  return Bounds((Index % FColumns) * kCellW, (Index / FColumns) * kCellH, kCellW, kCellH);
}

void TColorCellGrid::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  for (Integer i = 0; i < CellCount(); ++i) {
    TRect r = CellRect(i);
    // Three pixels are kept free around the swatch: the outermost for the focus rectangle, the
    // next for the black box, the third as a gap. The two frames then shrink the 18 by 14 swatch
    // to 14 by 10.
    TRect in = Rect(r.Left + 3, r.Top + 3, r.Right - 3, r.Bottom - 3);
    Frame3D(c, in, clBtnShadow, clBtnHighlight, 1);
    Frame3D(c, in, cl3DDkShadow, cl3DLight, 1);
    c->Brush()->SetColor(FColors[size_t(i)]);
    c->FillRect(in);
    if (i == FSelected) {
      // The chosen cell wears a black box; with the focus, a dotted one inside it too.
      c->Brush()->SetColor(clBlack);
      c->FrameRect(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1));
      if (Focused()) {
        c->Brush()->SetColor(Color());
        c->DrawFocusRect(r);
      }
    }
  }
}

void TColorCellGrid::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (CanFocus() && !Focused()) SetFocus();
  // Negative positions must be refused first, because division rounds towards zero and -5 would
  // count as column 0. A click at (50, 25) gives 1 * 8 + 2 = cell 10.
  if (Button == mbLeft && X >= 0 && Y >= 0 && X < FColumns * kCellW && Y < FRows * kCellH)
    SetSelected((Y / kCellH) * FColumns + X / kCellW);
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TColorCellGrid::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // With nothing selected the keys start from cell 0, so Right selects cell 1. Movement stops at
  // the edges instead of wrapping.
  Integer s = FSelected < 0 ? 0 : FSelected;
  Integer col = s % FColumns, row = s / FColumns;
  switch (Key) {
    case VK_LEFT: col = std::max(0, col - 1); break;
    case VK_RIGHT: col = std::min(FColumns - 1, col + 1); break;
    case VK_UP: row = std::max(0, row - 1); break;
    case VK_DOWN: row = std::min(FRows - 1, row + 1); break;
    default: return;
  }
  Key = 0;
  SetSelected(row * FColumns + col);
}

void TColorCellGrid::WMGetDlgCode(TMessage& Message) {
  TCustomControl::WMGetDlgCode(Message);
  // Without this flag the dialog's keyboard navigation would take the arrow keys before KeyDown
  // saw them.
  Message.Result |= DLGC_WANTARROWS;
}

void TColorCellGrid::WMSetFocus(TMessage& Message) {
  TCustomControl::WMSetFocus(Message);
  // Paint draws the focus rectangle according to Focused(), so gaining or losing the focus needs a
  // repaint.
  Invalidate();
}

void TColorCellGrid::WMKillFocus(TMessage& Message) {
  TCustomControl::WMKillFocus(Message);
  Invalidate();
}

// ---- the dialog ----

TColorDialog::TColorDialog(TComponent* AOwner) : TCommonDialog(AOwner), FCustomColors(std::make_unique<TStringList>()) {}
TColorDialog::~TColorDialog() = default;

// A form already registered for "Color" is kept, and calling this again changes nothing.
void RegisterColorDialogForm() {
  if (!SettingsDialogRegistered("Color")) RegisterSettingsDialog("Color", showColorForm);
}

bool TColorDialog::Execute() {
  RegisterColorDialogForm();
  TSettingsDialogRequest r;
  r.Kind = "Color";
  r.Caption = "Colour";
  r.Set("Color", ColorToString(FColor));
  std::array<TColor, 16> custom = customFrom(FCustomColors.get());
  AnsiString list;
  for (size_t i = 0; i < 16; ++i) list += (i ? "," : "") + ColorToString(custom[i]);
  r.Set("CustomColors", list);
  r.Set("Mixing", FOptions.Contains(cdPreventFullOpen) ? "0" : "1");
  TDialogShowing showing(this);
  // Any result but OK leaves FColor and FCustomColors untouched.
  if (DialogService().ShowSettingsDialog(r) != mrOk) return false;
  FColor = colorOr(r.Get("Color"), FColor);
  std::vector<AnsiString> back = splitCommas(r.Get("CustomColors"));
  FCustomColors->BeginUpdate();
  FCustomColors->Clear();
  for (size_t i = 0; i < 16; ++i) {
    // A slot that is missing or unreadable in the answer keeps the colour that was sent.
    TColor c = i < back.size() ? colorOr(back[i], custom[i]) : custom[i];
    // The list is rewritten as exactly sixteen lines, ColorA to ColorP; other lines it held are
    // gone after the Clear.
    FCustomColors->Add(AnsiString("Color") + char('A' + i) + "=" + hex6(c));
  }
  FCustomColors->EndUpdate();
  return true;
}

}  // namespace vcl
