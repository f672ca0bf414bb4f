/*
 * Splits hint texts at the first bar and shows one in a borderless window: ActivateHint stores the
 * text as the caption and sizes the window, and Paint draws that caption.
 */
#include "platform/controls/HintWindow.h"

#include <algorithm>

#include "platform/controls/Screen.h"

namespace vcl {

AnsiString GetShortHint(const AnsiString& Hint) {
  size_t bar = Hint.find('|');
  return bar == AnsiString::npos ? Hint : Hint.substr(0, bar);
}

AnsiString GetLongHint(const AnsiString& Hint) {
  size_t bar = Hint.find('|');
  // Only the first bar splits: "a|b|c" gives "b|c" here.
  return bar == AnsiString::npos ? Hint : Hint.substr(bar + 1);
}

// ---- THintWindow ----

THintWindow::THintWindow(TComponent* AOwner) : TCustomForm(AOwner) {
  FNoActivate = true;
  SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
  SetAutoScroll(false);
  SetColor(clInfoBk);
  Font()->SetColor(clInfoText);
}

void THintWindow::ActivateHint(TPoint ScreenPos, const AnsiString& Text) {
  SetCaption(Text);
  TBitmap measure(1, 1);
  measure.Canvas()->Font()->Assign(Font());
  // The extra 6 and 4 leave 3 pixels at each side and 2 above and below, matching the text offset
  // in Paint.
  Integer w = measure.Canvas()->TextWidth(Text) + 6, h = measure.Canvas()->TextHeight(Text) + 4;
  Integer x = std::max(0, std::min(ScreenPos.X, Screen->Width() - w));
  Integer y = ScreenPos.Y;
  // With height 600, Y 590 and h 17, 607 overflows, so y becomes 549.
  if (y + h > Screen->Height()) y = std::max(0, ScreenPos.Y - 20 - h - 4);
  SetBounds(x, y, w, h);
  if (!Visible()) SetVisible(true);
  Invalidate();
}

void THintWindow::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  c->Brush()->SetColor(clBlack);
  c->FrameRect(ClientRect());
  c->Brush()->SetStyle(bsClear);
  c->Font()->Assign(Font());
  c->TextOut(3, 2, Caption());
}

}  // namespace vcl
