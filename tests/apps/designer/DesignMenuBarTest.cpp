// A designed form that has a main menu shows its bar under the title bar; the client area, where
// controls drop and from which the inspector's positions count, starts below it.
#include <gtest/gtest.h>

#include "apps/designer/DesignerWindow.h"
#include "package/KelvReg.h"
#include "platform/classes/DialogService.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/designer/StandardEditors.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/Menus.h"

using namespace vcl;

namespace {

TEST(DesignMenuBar, TheBarLiesUnderTheTitleBarAndDropsLandBelowIt) {
  THeadlessHost& host = InstallHeadlessHost();
  InitControls();
  HeadlessDialogs().Reset();
  ClearDesignRegistry();
  RegisterStandardPropertyEditors();
  KelvReg::Register();
  auto win = std::make_unique<kvdesign::TDesignerWindow>(Application);
  win->Window()->Show();
  TFormDesigner& d = win->Designer();
  TForm* f = d.Form();
  d.SnapToGrid = false;
  auto* mm = new TMainMenu(f);
  mm->SetName("MainMenu1");
  auto* file = new TMenuItem(f);
  file->SetName("File1");
  file->SetCaption("&File");
  mm->Items()->Add(file);
  win->Refresh();
  EXPECT_NE(d.FormText().find("Menu = MainMenu1"), AnsiString::npos);
  const Integer h = f->MenuBarHeight();
  ASSERT_GT(h, 0);
  EXPECT_EQ(win->ClientOffset().Y, win->PictureOffset().Y + h);

  // The window's picture, read at a point of the design surface.
  auto shot = host.Screenshot(win->Window());
  auto pixel = [&](TPoint P) {
    TPoint w = win->Window()->ScreenToClient(win->Surface()->ClientToScreen(P)), o = win->Window()->ClientInSurface();
    return shot->Canvas()->Pixels(w.X + o.X, w.Y + o.Y);
  };
  // The caption's ink lies in the strip under the title bar, and the client area's first grid
  // dot below it.
  TPoint pic = win->PictureOffset();
  TRect cell = mm->Bar()->ItemRect(file);
  Integer ink = 0;
  for (Integer y = 0; y < h; ++y)
    for (Integer x = cell.Left; x < cell.Right; ++x) ink += pixel(Point(pic.X + x, pic.Y + y)) == ColorToRGB(clMenuText);
  EXPECT_GT(ink, 10);
  TPoint client = win->ClientOffset();
  const Integer g = 5 * DesignGridSize;
  EXPECT_EQ(pixel(Point(client.X + g, client.Y + g)), ColorToRGB(clBlack));
  EXPECT_EQ(pixel(Point(client.X + g + 1, client.Y + g)), ColorToRGB(f->Color()));

  // An armed click on the bar drops nothing and selects the form; one just below it drops at
  // the client point it shows.
  for (TSpeedButton* b : win->PaletteButtons())
    if (b->Hint() == "TkvListBox") host.Click(b);
  const Integer before = f->ComponentCount();
  host.Click(win->Surface(), client.X + 30, pic.Y + h / 2);
  EXPECT_EQ(f->ComponentCount(), before);
  EXPECT_EQ(d.Selection(), std::vector<TComponent*>{f});
  host.Click(win->Surface(), client.X + 17, client.Y + 3);
  ASSERT_EQ(f->ComponentCount(), before + 1);
  auto* made = dynamic_cast<TControl*>(f->Components(before));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Left(), 17);
  EXPECT_EQ(made->Top(), 3);
  win.reset();
  ClearDesignRegistry();
}

}  // namespace
