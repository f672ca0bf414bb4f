/*
 * Builds a message box as a form at run time: it measures the text in the form's font, sizes the
 * client area from the result, then places icon, label and buttons. CreateMessageDialog does this
 * layout and hands the form back unshown, while the service's ShowMessageDialog runs it modally
 * and frees it. The buttons appear in the order of kButtons, whatever order the caller named them
 * in. InstallFormDialogs puts the one shared service in place of the current one.
 */
#include "platform/stdctrls/Dialogs.h"

#include <algorithm>

#include "platform/winapi/Windows.h"

namespace vcl {

namespace {

// Name becomes the component name of the button, Caption its text, where & marks the hotkey
// letter.
struct ButtonInfo {
  TMsgDlgBtn Button;
  const char* Name;
  const char* Caption;
};

// The order here is the order from left to right on the form. Index 2 must stay OK, since
// CreateMessageDialog falls back on it when no button is asked for.
constexpr ButtonInfo kButtons[] = {
    {mbYes, "Yes", "&Yes"},          {mbNo, "No", "&No"},       {mbOK, "OK", "OK"},
    {mbCancel, "Cancel", "Cancel"},  {mbAbort, "Abort", "&Abort"}, {mbRetry, "Retry", "&Retry"},
    {mbIgnore, "Ignore", "&Ignore"}, {mbAll, "All", "&All"},    {mbHelp, "Help", "&Help"},
};

// A * B / C rounded to nearest for values that are not negative; C must not be 0. The product is
// formed in 64 bits so that it cannot overflow. mulDiv(50, 6, 4) is (300 + 2) / 4 = 75.
Integer mulDiv(Integer A, Integer B, Integer C) { return static_cast<Integer>((static_cast<Int64>(A) * B + C / 2) / C); }

// Centres Text in Cell. The canvas keeps the clear brush and the font set here, so a caller that
// fills something afterwards must set its brush again.
void drawGlyph(TCanvas* C, const AnsiString& Text, TColor Color, const TRect& Cell) {
  C->Brush()->SetStyle(bsClear);
  C->Font()->SetName("Arial");
  C->Font()->SetHeight(-22);
  C->Font()->SetStyle({fsBold});
  C->Font()->SetColor(Color);
  Integer w = C->TextWidth(Text), h = C->TextHeight(Text);
  C->TextOut(Cell.Left + (Cell.Width() - w) / 2, Cell.Top + (Cell.Height() - h) / 2, Text);
}

}  // namespace

std::unique_ptr<TBitmap> MessageDialogIcon(TMsgDlgType DlgType) {
  if (DlgType == mtCustom) return std::make_unique<TBitmap>();
  auto bmp = std::make_unique<TBitmap>(32, 32);
  TCanvas* c = bmp->Canvas();
  // The whole square is filled first, so the corners outside the shape take the colour of the
  // dialog behind them.
  c->Brush()->SetColor(ColorToRGB(clBtnFace));
  c->FillRect(Rect(0, 0, 32, 32));
  c->Pen()->SetColor(clBlack);
  c->Pen()->SetWidth(1);
  switch (DlgType) {
    case mtWarning: {
      c->Brush()->SetColor(clYellow);
      c->Polygon(std::vector<TPoint>{Point(15, 1), Point(30, 29), Point(1, 29)});
      // The cell starts 6 pixels down, which puts the mark in the wide lower part of the triangle.
      drawGlyph(c, "!", clBlack, Rect(0, 6, 32, 30));
      break;
    }
    case mtError: {
      c->Brush()->SetColor(clRed);
      c->Ellipse(1, 1, 31, 31);
      // The pen turns white only after the ellipse, so the disc keeps its black outline and the
      // cross alone is white.
      c->Pen()->SetColor(clWhite);
      c->Pen()->SetWidth(3);
      c->MoveTo(10, 10);
      c->LineTo(22, 22);
      c->MoveTo(22, 10);
      c->LineTo(10, 22);
      break;
    }
    case mtInformation:
    case mtConfirmation: {
      c->Brush()->SetColor(clWhite);
      c->Ellipse(1, 1, 31, 31);
      drawGlyph(c, DlgType == mtInformation ? "i" : "?", clBlue, Rect(1, 1, 31, 31));
      break;
    }
    // Already returned above; the case just completes the switch.
    case mtCustom:
      break;
  }
  return bmp;
}

TForm* CreateMessageDialog(const AnsiString& Caption, const AnsiString& Msg, TMsgDlgType DlgType,
                           TMsgDlgButtons Buttons) {
  InitControls();
  // Held by a unique_ptr while it is built, so an exception on the way frees the form together
  // with the controls it owns.
  auto form = std::unique_ptr<TForm>(TForm::CreateNew(Application));
  form->SetBorderStyle(bsDialog);
  form->SetPosition(poScreenCenter);
  form->SetCaption(Caption);

  // Spacing follows the font, in dialog units: a quarter of the average character width across,
  // an eighth of the character height down.
  TBitmap scratch(1, 1);
  TCanvas* measure = scratch.Canvas();
  measure->SetFont(form->Font());
  // The average is taken over the 52 letters; the floor of 1 keeps every distance below from
  // collapsing to nothing.
  Integer avgW = std::max(1, measure->TextWidth("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52);
  Integer avgH = std::max(1, measure->TextHeight("0"));
  // With avgW 6 and avgH 13 the margins are 12 and 13, the spacings 15 and 16, and a button is at
  // least 75 by 23.
  Integer horzMargin = mulDiv(8, avgW, 4), vertMargin = mulDiv(8, avgH, 8);
  Integer horzSpacing = mulDiv(10, avgW, 4), vertSpacing = mulDiv(10, avgH, 8);
  Integer buttonWidth = mulDiv(50, avgW, 4), buttonHeight = mulDiv(14, avgH, 8);
  Integer buttonSpacing = mulDiv(4, avgW, 4);

  // Long messages wrap at half the screen's width.
  TRect text = Rect(0, 0, std::max<Integer>(Screen->Width() / 2, 100), 0);
  // DT_CALCRECT draws nothing: it takes the width of text as the wrapping limit and writes the
  // needed size back. An empty message is measured as a blank so that it still has the height of a
  // line. DT_NOPREFIX counts & as a plain character, as the label shows it.
  DrawText(measure, Msg.empty() ? AnsiString(" ") : Msg, -1, text, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  Integer iconSize = DlgType == mtCustom ? 0 : 32;
  Integer iconTextWidth = text.Right + (iconSize ? iconSize + horzSpacing : 0);
  Integer iconTextHeight = std::max(text.Bottom, iconSize);

  std::vector<const ButtonInfo*> buttons;
  for (const ButtonInfo& b : kButtons)
    if (Buttons.Contains(b.Button)) {
      buttons.push_back(&b);
      // The widest caption sets the width of all buttons. The & is stripped because it takes no
      // room on screen.
      buttonWidth = std::max(buttonWidth, measure->TextWidth(StripHotkey(b.Caption)) + 8);
    }
  if (buttons.empty()) buttons.push_back(&kButtons[2]);  // a box always closes somehow: OK
  auto count = static_cast<Integer>(buttons.size());
  // There is at least one button by now, so the count of gaps is never negative: three buttons of
  // 75 with gaps of 6 take 237.
  Integer groupWidth = buttonWidth * count + buttonSpacing * (count - 1);

  form->SetClientWidth(std::max(iconTextWidth, groupWidth) + horzMargin * 2);
  form->SetClientHeight(iconTextHeight + vertSpacing + buttonHeight + vertMargin * 2);

  if (iconSize) {
    auto* image = new TImage(form.get());
    image->SetName("Image");
    image->SetParent(form.get());
    image->SetBounds(horzMargin, vertMargin, iconSize, iconSize);
    auto icon = MessageDialogIcon(DlgType);
    image->Picture()->SetGraphic(icon.get());
  }
  auto* label = new TLabel(form.get());
  label->SetName("Message");
  label->SetParent(form.get());
  // Automatic sizing goes off before the bounds are set, so the label keeps the measured
  // rectangle.
  label->SetAutoSize(false);
  label->SetWordWrap(true);
  label->SetShowAccelChar(false);
  label->SetBounds(horzMargin + (iconSize ? iconSize + horzSpacing : 0), vertMargin, text.Right, text.Bottom);
  label->SetCaption(Msg);

  TMsgDlgBtn defaultButton = Buttons.Contains(mbOK) ? mbOK : Buttons.Contains(mbYes) ? mbYes : buttons.front()->Button;
  // If none of the three was asked for, as with Abort, Retry and Ignore, the loop finds no match
  // and no button is marked as Cancel.
  TMsgDlgBtn cancelButton = Buttons.Contains(mbCancel) ? mbCancel : Buttons.Contains(mbNo) ? mbNo : mbOK;
  Integer x = (form->ClientWidth() - groupWidth) / 2;
  Integer y = iconTextHeight + vertMargin + vertSpacing;
  for (const ButtonInfo* b : buttons) {
    auto* button = new TButton(form.get());
    button->SetName(b->Name);
    button->SetParent(form.get());
    button->SetCaption(b->Caption);
    button->SetBounds(x, y, buttonWidth, buttonHeight);
    // A click stores this value in the form, which ends ShowModal and becomes its result.
    button->SetModalResult(ModalResultOf(b->Button));
    if (b->Button == defaultButton) {
      button->SetDefault(true);
      form->SetActiveControl(button);
    }
    if (b->Button == cancelButton) button->SetCancel(true);
    x += buttonWidth + buttonSpacing;
  }
  // Ownership passes to the caller here.
  return form.release();
}

TForm* CreateMessageDialog(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
  return CreateMessageDialog(MessageDialogCaption(DlgType), Msg, DlgType, Buttons);
}

TModalResult TFormDialogService::ShowMessageDialog(const TDialogRequest& Request) {
  // The form lives until the function returns, after ShowModal has delivered its result.
  std::unique_ptr<TForm> form(CreateMessageDialog(Request.Caption, Request.Text, Request.DlgType, Request.Buttons));
  form->SetHelpContext(Request.HelpCtx);
  return form->ShowModal();
}

TFormDialogService& FormDialogs() {
  // Created on the first call and kept until the program ends, so the pointer handed to
  // SetDialogService stays valid.
  static TFormDialogService service;
  return service;
}

TDialogService* InstallFormDialogs() { return SetDialogService(&FormDialogs()); }

}  // namespace vcl
