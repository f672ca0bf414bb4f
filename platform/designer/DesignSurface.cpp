/*
 * Draws what a form shows at design time: the dot grid on its client area and an imitation of its
 * window frame. The frame is painted from the outside in, with edges first, then the title bar,
 * its buttons from right to left and the caption in the space left over. FormTitleBar gives the
 * bar in form coordinates, and PaintFormFrame shifts it to where the form is drawn. The canvas
 * state is saved before the frame is painted and restored afterwards.
 */
#include "platform/designer/DesignSurface.h"

#include <algorithm>

namespace vcl {

namespace {

bool isDark(TColor C) {
  TColor rgb = ColorToRGB(C);
  Integer r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
  // The weights add up to 1000, so the sum is compared with 128 times 1000 and no division is
  // needed. Pure red gives 76245 and counts as dark; pure green gives 149685 and does not.
  return r * 299 + g * 587 + b * 114 < 128 * 1000;
}

bool toolWindow(TFormBorderStyle S) { return S == bsToolWindow || S == bsSizeToolWin; }

}  // namespace

void PaintDesignGrid(TCanvas& Canvas, const TRect& Client, Integer Grid, TColor Background) {
  // With a step of 1 every pixel would be a dot, and 0 would divide by zero below.
  if (Grid < 2) return;
  TColor back = ColorToRGB(Background);
  TColor dot = isDark(Background) ? clWhite : clBlack;
  // Rounds up to the next multiple of Grid, so dots keep their places when only part of the client
  // area is painted. With Grid 8, a left edge of 5 starts at 8 and one of 16 stays at 16.
  Integer x0 = (Client.Left + Grid - 1) / Grid * Grid, y0 = (Client.Top + Grid - 1) / Grid * Grid;
  for (Integer y = std::max<Integer>(y0, 0); y < Client.Bottom; y += Grid)
    for (Integer x = std::max<Integer>(x0, 0); x < Client.Right; x += Grid)
      if (Canvas.Pixels(x, y) == back) Canvas.SetPixels(x, y, dot);
}

TRect FormTitleBar(const TCustomForm& Form) {
  TRect in = Form.BorderInsets();
  // A top inset no larger than the left one leaves no room for a bar, and the empty result tells
  // callers so.
  if (in.Top <= in.Left) return TRect{};
  // The row under the bar is the frame's face colour, as on a running window.
  return TRect{in.Left, in.Left, Form.Width() - in.Right, in.Top - 1};
}

void PaintFormFrame(TCanvas& Canvas, const TCustomForm& Form, Integer X, Integer Y) {
  TRect in = Form.BorderInsets();
  if (in.Left == 0 && in.Top == 0) return;
  TCanvasState saved = Canvas.SaveState();
  TRect r{X, Y, X + Form.Width(), Y + Form.Height()};
  Frame3D(&Canvas, r, cl3DLight, cl3DDkShadow, 1);
  Frame3D(&Canvas, r, clBtnHighlight, clBtnShadow, 1);
  Canvas.Brush()->SetStyle(bsSolid);
  Canvas.Brush()->SetColor(clBtnFace);
  // Fills the whole strip above the client area; the title bar is painted over it later.
  Canvas.FillRect(TRect{r.Left, r.Top, r.Right, Y + in.Top});
  // Frame3D shrinks r by the width it draws, and the two edges above used 2 pixels. With a left
  // inset of 4, two more rings in the face colour reach the client area.
  for (Integer i = 0; i < in.Left - 2; ++i) Frame3D(&Canvas, r, clBtnFace, clBtnFace, 1);

  TRect bar = FormTitleBar(Form);
  if (IsRectEmpty(bar)) {
    Canvas.RestoreState(saved);
    return;
  }
  bar = TRect{X + bar.Left, Y + bar.Top, X + bar.Right, Y + bar.Bottom};
  Canvas.Brush()->SetColor(clActiveCaption);
  Canvas.FillRect(bar);

  // The border icons from the right: close, then maximise and minimise as a pair, or help.
  Integer bh = bar.Bottom - bar.Top - 4, bw = bh + 2;
  Integer right = bar.Right - 2;
  auto button = [&](int Glyph) {
    TRect b{right - bw, bar.Top + 2, right, bar.Top + 2 + bh};
    // Moves the shared right edge to where the next button ends, with a gap of 2 after the close
    // button only, so the maximise and minimise buttons touch.
    right = b.Left - (Glyph == 0 ? 2 : 0);
    TRect f = b;
    Frame3D(&Canvas, f, clBtnHighlight, cl3DDkShadow, 1);
    Frame3D(&Canvas, f, clBtnFace, clBtnShadow, 1);
    Canvas.Brush()->SetColor(clBtnFace);
    Canvas.FillRect(f);
    Canvas.Pen()->SetStyle(psSolid);
    Canvas.Pen()->SetWidth(1);
    Canvas.Pen()->SetColor(clBtnText);
    Integer l = f.Left + 2, t = f.Top + 1, rr = f.Right - 2, bb = f.Bottom - 1;
    switch (Glyph) {
      case 0:  // close
        for (Integer d = 0; d < 2; ++d) {
          Canvas.MoveTo(l + d, t);
          Canvas.LineTo(rr + d - 1, bb);
          Canvas.MoveTo(rr - 2 + d, t);
          Canvas.LineTo(l + d - 2, bb);
        }
        break;
      case 1:  // maximise
        Canvas.Brush()->SetColor(clBtnText);
        Canvas.FrameRect(TRect{l, t, rr, bb});
        Canvas.FillRect(TRect{l, t, rr, t + 2});
        break;
      case 2:  // minimise
        Canvas.Brush()->SetColor(clBtnText);
        Canvas.FillRect(TRect{l + 1, bb - 2, l + 7, bb});
        break;
      default:  // help
        Canvas.Font()->SetColor(clBtnText);
        Canvas.Brush()->SetStyle(bsClear);
        Canvas.TextOut(l + 1, t - 1, "?");
        Canvas.Brush()->SetStyle(bsSolid);
        break;
    }
  };
  TBorderIcons icons = Form.BorderIcons();
  TFormBorderStyle style = Form.BorderStyle();
  if (icons.Contains(biSystemMenu)) {
    button(0);
    // Either icon brings up both buttons, and help is considered only when that pair is not drawn.
    if (!toolWindow(style) && style != bsDialog && (icons.Contains(biMaximize) || icons.Contains(biMinimize))) {
      button(1);
      button(2);
    } else if (icons.Contains(biHelp) && !toolWindow(style)) {
      button(3);
    }
  }

  Canvas.Font()->SetSize(8);
  Canvas.Font()->SetStyle(TFontStyles{fsBold});
  Canvas.Font()->SetColor(clCaptionText);
  Canvas.Brush()->SetStyle(bsClear);
  AnsiString caption = Form.Caption();
  // An empty caption is measured as "X" so that the height is still that of a line of text.
  Integer th = Canvas.TextHeight(caption.empty() ? AnsiString("X") : caption);
  // By now right is the left edge of the last button drawn, so a long caption is cut off before
  // the buttons.
  TRect text{bar.Left + 2, bar.Top, right - 2, bar.Bottom};
  Canvas.TextRect(text, text.Left + 2, bar.Top + (bar.Bottom - bar.Top - th) / 2, caption);
  Canvas.RestoreState(saved);
}

}  // namespace vcl
