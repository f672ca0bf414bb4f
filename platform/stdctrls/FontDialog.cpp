#include "platform/stdctrls/FontDialog.h"

#include <algorithm>

#include "platform/graphics/FontList.h"
#include "platform/stdctrls/ComboBox.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/ListBox.h"

namespace vcl {

namespace {

const char* const kStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
const char* const kFaces[] = {"Regular", "Italic", "Bold", "Bold Italic"};
const Integer kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// The sixteen colours of the effects box, by name.
const TColor kEffectColors[] = {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray,
                                clSilver, clRed, clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite};

AnsiString styleText(TFontStyles S) {
  AnsiString t;
  for (int i = 0; i < 4; ++i)
    if (S.Contains(TFontStyle(i))) t += (t.empty() ? "" : ",") + AnsiString(kStyleNames[i]);
  return t;
}

TFontStyles styleOf(const AnsiString& Text) {
  TFontStyles s;
  for (int i = 0; i < 4; ++i)
    if (Text.find(kStyleNames[i]) != AnsiString::npos) s << TFontStyle(i);
  return s;
}

TModalResult showFontForm(TSettingsDialogRequest& R) {
  InitControls();
  std::unique_ptr<TForm> form(TForm::CreateNew(Application));
  form->SetBorderStyle(bsDialog);
  form->SetPosition(poScreenCenter);
  form->SetCaption(R.Caption);
  form->SetClientWidth(430);
  form->SetClientHeight(300);
  auto label = [&](const char* Caption, Integer X, Integer Y, TWinControl* Focus) {
    auto* l = new TLabel(form.get());
    l->SetParent(form.get());
    l->SetBounds(X, Y, 100, 13);
    l->SetCaption(Caption);
    l->SetFocusControl(Focus);
  };
  auto* nameEdit = PlaceDialogControl<TEdit>(form.get(), "Name", 8, 24, 170, 21);
  auto* names = PlaceDialogControl<TListBox>(form.get(), "Names", 8, 46, 170, 110);
  label("&Font:", 8, 8, nameEdit);
  auto* faceEdit = PlaceDialogControl<TEdit>(form.get(), "Face", 186, 24, 110, 21);
  auto* faces = PlaceDialogControl<TListBox>(form.get(), "Faces", 186, 46, 110, 110);
  label("F&ont style:", 186, 8, faceEdit);
  auto* sizeEdit = PlaceDialogControl<TEdit>(form.get(), "Size", 304, 24, 50, 21);
  auto* sizes = PlaceDialogControl<TListBox>(form.get(), "Sizes", 304, 46, 50, 110);
  label("&Size:", 304, 8, sizeEdit);
  if (const std::vector<AnsiString>* offered = R.ChoicesOf("Names"))
    for (const AnsiString& n : *offered) names->Items()->Add(n);
  for (const char* f : kFaces) faces->Items()->Add(f);
  Integer lo = StrToIntDef(R.Get("MinSize"), 0), hi = StrToIntDef(R.Get("MaxSize"), 0);
  for (Integer s : kSizes)
    if ((lo <= 0 || s >= lo) && (hi <= 0 || s <= hi)) sizes->Items()->Add(IntToStr(s));

  bool effects = R.Get("Effects") != "0";
  TCheckBox* strike = nullptr;
  TCheckBox* under = nullptr;
  TComboBox* color = nullptr;
  TFontStyles style = styleOf(R.Get("Style"));
  if (effects) {
    auto* group = PlaceDialogControl<TPanel>(form.get(), "Effects", 8, 166, 170, 94);
    group->SetBevelOuter(bvLowered);
    group->SetCaption("");
    strike = PlaceDialogControl<TCheckBox>(group, "StrikeOut", 8, 8, 150, 17);
    strike->SetCaption("Stri&keout");
    strike->SetChecked(style.Contains(fsStrikeOut));
    under = PlaceDialogControl<TCheckBox>(group, "Underline", 8, 28, 150, 17);
    under->SetCaption("&Underline");
    under->SetChecked(style.Contains(fsUnderline));
    color = PlaceDialogControl<TComboBox>(group, "Color", 8, 62, 150, 21);
    color->SetStyle(csDropDownList);
    for (TColor c : kEffectColors) color->Items()->Add(ColorToString(c));
    AnsiString want = R.Get("Color");
    Integer at = color->Items()->IndexOf(want);
    if (at < 0) at = color->Items()->Add(want);  // a colour of its own stays offered
    color->SetItemIndex(at);
  }
  auto* samplePanel = PlaceDialogControl<TPanel>(form.get(), "SamplePanel", 186, 166, 236, 94);
  samplePanel->SetBevelOuter(bvLowered);
  samplePanel->SetCaption("");
  auto* sample = PlaceDialogControl<TPaintBox>(samplePanel, "Sample", 2, 2, 232, 90);

  TFont chosen;
  auto current = [&] {
    chosen.SetName(Trim(nameEdit->Text()).empty() ? R.Get("Name") : Trim(nameEdit->Text()));
    Integer size = 0;
    if (TryStrToInt(Trim(sizeEdit->Text()), size) && size >= 1 && size <= 1638) chosen.SetSize(size);
    TFontStyles s;
    Integer face = faces->Items()->IndexOf(faceEdit->Text());
    if (face == 1 || face == 3) s << fsItalic;
    if (face == 2 || face == 3) s << fsBold;
    if (strike && strike->Checked()) s << fsStrikeOut;
    if (under && under->Checked()) s << fsUnderline;
    chosen.SetStyle(s);
    if (color && color->ItemIndex() >= 0) {
      try {
        chosen.SetColor(StringToColor(color->Items()->Strings(color->ItemIndex())));
      } catch (const Exception&) {
      }
    }
  };
  sample->OnPaint = [&](TObject*) {
    current();
    TCanvas* c = sample->Canvas();
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(sample->ClientRect());
    c->SetFont(&chosen);
    c->Brush()->SetStyle(bsClear);
    TRect r = sample->ClientRect();
    DrawText(c, "AaBbYyZz", -1, r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  };
  auto refresh = [&](TObject*) { sample->Invalidate(); };
  // A list's choice fills its edit; typing in an edit picks the first item it starts.
  auto link = [&](TEdit* Edit, TListBox* List) {
    List->OnClick = [Edit, List, &refresh](TObject* S) {
      if (List->ItemIndex() >= 0) Edit->SetText(List->Items()->Strings(List->ItemIndex()));
      refresh(S);
    };
    Edit->OnChange = [Edit, List, &refresh](TObject* S) {
      AnsiString t = UpperCase(Edit->Text());
      for (Integer i = 0; i < List->Items()->Count(); ++i)
        if (!t.empty() && UpperCase(List->Items()->Strings(i)).rfind(t, 0) == 0) {
          List->SetItemIndex(i);
          break;
        }
      refresh(S);
    };
  };
  for (TWinControl* c : {static_cast<TWinControl*>(faceEdit), static_cast<TWinControl*>(faces)})
    c->SetEnabled(R.Get("StyleSel") != "0");
  for (TWinControl* c : {static_cast<TWinControl*>(sizeEdit), static_cast<TWinControl*>(sizes)})
    c->SetEnabled(R.Get("SizeSel") != "0");
  link(nameEdit, names);
  link(faceEdit, faces);
  link(sizeEdit, sizes);
  if (strike) strike->OnClick = refresh;
  if (under) under->OnClick = refresh;
  if (color) color->OnChange = refresh;
  nameEdit->SetText(R.Get("Name"));
  Integer face = (style.Contains(fsBold) ? 2 : 0) + (style.Contains(fsItalic) ? 1 : 0);
  faceEdit->SetText(kFaces[face]);
  sizeEdit->SetText(R.Get("Size"));
  AddOkCancelButtons(form.get(), 264, 268);
  form->SetActiveControl(nameEdit);
  TModalResult mr = form->ShowModal();
  if (mr != mrOk) return mr;
  current();
  R.Set("Name", chosen.Name());
  R.Set("Size", Trim(sizeEdit->Text()));
  R.Set("Style", styleText(chosen.Style()));
  if (color) R.Set("Color", ColorToString(chosen.Color()));
  return mr;
}

}  // namespace

void RegisterFontDialogForms() {
  if (!SettingsDialogRegistered("FontDialog")) RegisterSettingsDialog("FontDialog", showFontForm);
}

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFont(std::make_unique<TFont>()) {}
TFontDialog::~TFontDialog() = default;

bool TFontDialog::Execute() {
  RegisterFontDialogForms();
  TSettingsDialogRequest r;
  r.Kind = "FontDialog";
  r.Caption = "Font";
  std::vector<AnsiString> families = InstalledFontFamilies(FOptions.Contains(fdFixedPitchOnly));
  r.Choices.push_back({"Names", families});
  r.Set("Name", InstalledFamilyFor(FFont->Name()));
  r.Set("Size", IntToStr(FFont->Size()));
  r.Set("Style", styleText(FFont->Style()));
  r.Set("Color", ColorToString(FFont->Color()));
  r.Set("Effects", FOptions.Contains(fdEffects) ? "1" : "0");
  r.Set("StyleSel", FOptions.Contains(fdNoStyleSel) ? "0" : "1");
  r.Set("SizeSel", FOptions.Contains(fdNoSizeSel) ? "0" : "1");
  bool limit = FOptions.Contains(fdLimitSize);
  if (limit) {
    r.Set("MinSize", IntToStr(FMinFontSize));
    r.Set("MaxSize", IntToStr(FMaxFontSize));
  }
  TDialogShowing showing(this);
  AnsiString name;
  for (;;) {
    if (DialogService().ShowSettingsDialog(r) != mrOk) return false;
    name = Trim(r.Get("Name"));
    if (!FOptions.Contains(fdForceFontExist) || name.empty() ||
        std::any_of(families.begin(), families.end(), [&](const AnsiString& f) { return SameText(f, name); }))
      break;
    MessageDlg("There is no font named " + name + ".\nChoose one from the list.", mtError, TMsgDlgButtons{mbOK}, 0);
  }
  if (!name.empty()) FFont->SetName(name);
  Integer size = 0;
  if (!FOptions.Contains(fdNoSizeSel) && TryStrToInt(Trim(r.Get("Size")), size) && size >= 1 && size <= 1638 &&
      (!limit || ((FMinFontSize <= 0 || size >= FMinFontSize) && (FMaxFontSize <= 0 || size <= FMaxFontSize))))
    FFont->SetSize(size);
  TFontStyles style = styleOf(r.Get("Style"));
  if (!FOptions.Contains(fdEffects)) {
    // Without the effects box the user could not change these; they stay as they were.
    style = style - TFontStyles{fsUnderline, fsStrikeOut};
    style = style + (FFont->Style() * TFontStyles{fsUnderline, fsStrikeOut});
  }
  if (FOptions.Contains(fdNoStyleSel))
    style = (style - TFontStyles{fsBold, fsItalic}) + (FFont->Style() * TFontStyles{fsBold, fsItalic});
  FFont->SetStyle(style);
  if (FOptions.Contains(fdEffects)) {
    try {
      FFont->SetColor(StringToColor(Trim(r.Get("Color"))));
    } catch (const Exception&) {
    }
  }
  return true;
}

}  // namespace vcl
