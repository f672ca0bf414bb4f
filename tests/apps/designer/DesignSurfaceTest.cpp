// The design surface's picture: the grid's dots over the form and its containers, under the
// controls and never at run time; the frame and title bar the form is shown in; and the order
// dialogs reached from the Edit menu and the surface's context menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "apps/designer/DesignerWindow.h"
#include "package/KelvReg.h"
#include "platform/classes/DialogService.h"
#include "platform/classes/Streams.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/designer/StandardEditors.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "tests/package/PaletteTestSupport.h"

using namespace vcl;

namespace {

class DesignSurface : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = &InstallHeadlessHost();
    InitControls();
    HeadlessDialogs().Reset();
    ClearDesignRegistry();
    RegisterStandardPropertyEditors();
    KelvReg::Register();
    win_ = std::make_unique<kvdesign::TDesignerWindow>(Application);
    win_->Window()->Show();
  }
  void TearDown() override {
    win_.reset();
    EXPECT_EQ(HeadlessDialogs().PendingAnswers(), 0u);
    HeadlessDialogs().Reset();
    ClearDesignRegistry();
  }
  TFormDesigner& designer() { return win_->Designer(); }
  // The window as shown; Pixel reads it at a point of the surface.
  void shoot() { shot_ = win_->Window()->Snapshot(); }
  TColor pixel(Integer SurfaceX, Integer SurfaceY) {
    TPoint w = win_->Window()->ScreenToClient(win_->Surface()->ClientToScreen(Point(SurfaceX, SurfaceY)));
    // The window's picture has its menu bar above the client area.
    TPoint o = win_->Window()->ClientInSurface();
    return shot_->Canvas()->Pixels(w.X + o.X, w.Y + o.Y);
  }
  // At a point of the designed form's client area.
  TColor clientPixel(Integer X, Integer Y) {
    TPoint o = win_->ClientOffset();
    return pixel(o.X + X, o.Y + Y);
  }
  void clickSurface(Integer X, Integer Y, TMouseButton Button = mbLeft) {
    host_->MouseDown(win_->Surface(), X, Y, Button);
    host_->MouseUp(win_->Surface(), X, Y, Button);
  }
  // Presses the palette button of the class: the next click on the surface drops one.
  void arm(const char* ClassName) {
    for (TSpeedButton* b : win_->PaletteButtons())
      if (b->Hint() == ClassName) {
        host_->Click(b);
        return;
      }
    FAIL() << ClassName << " is not on the palette page";
  }
  THeadlessHost* host_ = nullptr;
  std::unique_ptr<kvdesign::TDesignerWindow> win_;
  std::unique_ptr<TBitmap> shot_;
};

TEST_F(DesignSurface, GridDotsOverFormAndContainersUnderControlsNotAtRunTime) {
  TForm* f = designer().Form();
  auto* box = dynamic_cast<TWinControl*>(designer().Drop(kvtest::PaletteClass("TkvScrollBox"), nullptr, 160, 96));
  auto* list = dynamic_cast<TWinControl*>(designer().Drop(kvtest::PaletteClass("TkvListBox"), nullptr, 16, 160));
  // A graphic control painting a face of the form's colour: the dots stay under it.
  auto* fly = dynamic_cast<TControl*>(designer().Drop(ComponentClassOf<TSpeedButton>(), nullptr, 16, 96));
  ASSERT_NE(box, nullptr);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(fly, nullptr);
  box->SetColor(clBlack);
  win_->Refresh();
  shoot();
  const TColor face = ColorToRGB(f->Color());
  struct Case {
    const char* what;
    Integer x, y;  // in the form's client area
    TColor expect;
  } cases[] = {
      {"form grid point", 16, 16, clBlack},
      {"form grid point far down", 376, 264, clBlack},
      {"between grid points", 20, 16, face},
      {"between grid points", 16, 12, face},
      {"off the grid diagonally", 19, 21, face},
      // The box's client area starts inside its border; its grid is its own.
      {"dark container: white dots", box->Left() + 2 + 16, box->Top() + 2 + 16, clWhite},
      {"dark container between dots", box->Left() + 2 + 12, box->Top() + 2 + 16, clBlack},
      {"under a windowed control: none", list->Left() + 16, list->Top() + 16, ColorToRGB(list->Color())},
      {"under a graphic control: none", fly->Left() + 8, fly->Top() + 8, face},
  };
  for (const Case& c : cases) EXPECT_EQ(clientPixel(c.x, c.y), c.expect) << c.what << " at " << c.x << "," << c.y;

  // The grid follows the one the designer snaps to.
  designer().GridSize = 12;
  win_->Refresh();
  shoot();
  EXPECT_EQ(clientPixel(24, 24), clBlack);
  EXPECT_EQ(clientPixel(16, 16), face);
  designer().GridSize = DesignGridSize;
  designer().ShowGrid = false;
  win_->Refresh();
  shoot();
  EXPECT_EQ(clientPixel(16, 16), face);
  designer().ShowGrid = true;

  // The preview runs the form as at run time: no dots; the form text never carries them.
  TColor previewed = clRed;
  host_->QueueModal([&](TCustomForm& p) {
    std::unique_ptr<TBitmap> b = p.Snapshot();
    previewed = b->Canvas()->Pixels(16, 16);
    p.SetModalResult(mrOk);
  });
  designer().Preview();
  EXPECT_EQ(previewed, face);
  EXPECT_EQ(host_->PendingSteps(), 0u);
  EXPECT_EQ(designer().FormText().find("Grid"), AnsiString::npos);
}

TEST_F(DesignSurface, TitleBarShowsTheCaptionSelectsTheFormAndLeavesClientCoordinates) {
  TForm* f = designer().Form();
  const TColor bar = ColorToRGB(clActiveCaption), text = ColorToRGB(clCaptionText);
  designer().SnapToGrid = false;
  struct Case {
    const char* style;
    Integer barHeight;  // 0: no bar
  } cases[] = {{"bsSizeable", 18}, {"bsDialog", 18}, {"bsToolWindow", 15}, {"bsNone", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    ASSERT_TRUE(designer().SetProperty(f, "BorderStyle", c.style));
    shoot();
    // The bar as drawn: the caption colour's rows and first column, well right of the text.
    TPoint frame = win_->FrameOffset();
    Integer top = -1, bottom = -1, left = -1;
    for (Integer y = frame.Y; y < frame.Y + 40; ++y)
      if (pixel(frame.X + 200, y) == bar) {
        if (top < 0) top = y;
        bottom = y + 1;
      }
    for (Integer x = frame.X; top >= 0 && x < frame.X + 20 && left < 0; ++x)
      if (pixel(x, top + 2) == bar) left = x;
    TPoint client = frame;
    if (c.barHeight == 0) {
      EXPECT_EQ(top, -1);
    } else {
      ASSERT_GE(top, 0);
      EXPECT_EQ(bottom - top, c.barHeight);
      // One row of the frame's face under the bar, then the client area.
      client = TPoint{left, bottom + 1};
    }
    // An armed click on the bar drops nothing and selects the form; one under it drops at the
    // client point the picture shows there.
    arm("TkvListBox");
    if (c.barHeight) {
      clickSurface(left + 30, top + 4);
      EXPECT_EQ(f->ComponentCount(), 0);
      EXPECT_EQ(designer().Selection(), std::vector<TComponent*>{f});
    }
    clickSurface(client.X + 17, client.Y + 3);
    ASSERT_EQ(f->ComponentCount(), 1);
    auto* made = dynamic_cast<TControl*>(f->Components(0));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Left(), 17);
    EXPECT_EQ(made->Top(), 3);
    // A drag moves it by the mouse's way in client coordinates.
    TPoint from{client.X + 20, client.Y + 6};
    host_->MouseDown(win_->Surface(), from.X, from.Y);
    host_->MouseUp(win_->Surface(), from.X + 5, from.Y + 9);
    EXPECT_EQ(made->Left(), 22);
    EXPECT_EQ(made->Top(), 12);
    if (c.barHeight) {
      clickSurface(left + 30, top + 4);
      EXPECT_EQ(designer().Selection(), std::vector<TComponent*>{f});
      EXPECT_EQ(made->Left(), 22);
    }
    designer().Select(made);
    designer().DeleteSelection();
  }

  // The caption in the bar follows the form's Caption as the inspector sets it.
  ASSERT_TRUE(designer().SetProperty(f, "BorderStyle", "bsSizeable"));
  auto whiteInBar = [&] {
    shoot();
    TPoint frame = win_->FrameOffset();
    TRect b = FormTitleBar(*f);
    Integer n = 0;
    for (Integer y = frame.Y + b.Top; y < frame.Y + b.Bottom; ++y)
      for (Integer x = frame.X + b.Left; x < frame.X + b.Left + 200; ++x) n += pixel(x, y) == text;
    return n;
  };
  Integer before = whiteInBar();
  EXPECT_GT(before, 0);
  designer().Select(f);
  TListBox* insp = win_->Inspector();
  Integer caption = -1;
  for (Integer i = 0; i < insp->Items()->Count(); ++i)
    if (insp->Items()->Strings(i).rfind("Caption = ", 0) == 0) caption = i;
  ASSERT_GE(caption, 0);
  insp->SetItemIndex(caption);
  win_->ValueEdit()->SetText("Customer orders WWWW");
  win_->ApplyValue();
  Integer after = whiteInBar();
  EXPECT_GT(after, before * 2) << before;
  // The bar never moves what is saved.
  EXPECT_NE(designer().FormText().find("Left = 200"), AnsiString::npos);
  EXPECT_NE(designer().FormText().find("Top = 120"), AnsiString::npos);
}

TEST_F(DesignSurface, OrderDialogsFromTheEditMenuAndTheContextMenu) {
  TMenuItem* edit = win_->MainMenu()->Items()->Items(1);
  std::vector<AnsiString> captions;
  for (Integer i = 0; i < edit->Count(); ++i) captions.push_back(edit->Items(i)->Caption());
  EXPECT_NE(std::find(captions.begin(), captions.end(), "Tab &Order..."), captions.end());
  EXPECT_NE(std::find(captions.begin(), captions.end(), "Creation O&rder..."), captions.end());

  auto* a = dynamic_cast<TWinControl*>(designer().Drop(kvtest::PaletteClass("TkvListBox"), nullptr, 16, 16));
  auto* b = dynamic_cast<TWinControl*>(designer().Drop(kvtest::PaletteClass("TkvSuperEdit"), nullptr, 16, 160));
  ASSERT_TRUE(designer().Save(::testing::TempDir() + "kv_surface_order.dfm"));
  // The context menu of a control: its editor's verbs, then the order dialogs; the keys pick
  // Tab Order, which lists the control's container.
  std::vector<AnsiString> menu;
  host_->QueueStep([&] {
    TMenu* m = win_->ContextMenu();
    Integer before = 0;
    bool found = false;
    for (Integer i = 0; i < m->Items()->Count(); ++i) {
      AnsiString c = m->Items()->Items(i)->Caption();
      menu.push_back(c);
      if (c == "Tab &Order...") found = true;
      if (!found && c != "-") ++before;
    }
    for (Integer i = 0; i <= before; ++i) host_->PressKey(VK_DOWN);
    host_->PressKey(VK_RETURN);
  });
  HeadlessDialogs().QueueSettingsAnswer(mrOk, {{"Items", "kvSuperEdit1\nkvListBox1"}});
  TPoint o = win_->ClientOffset();
  clickSurface(o.X + b->Left() + 4, o.Y + b->Top() + 4, mbRight);
  ASSERT_GE(menu.size(), 2u);
  EXPECT_EQ(menu[menu.size() - 2], "Tab &Order...");
  EXPECT_EQ(menu.back(), "Creation O&rder...");
  ASSERT_FALSE(HeadlessDialogs().SettingsShown().empty());
  EXPECT_EQ(HeadlessDialogs().SettingsShown().back().Get("Items"), "kvListBox1: TkvListBox\nkvSuperEdit1: TkvSuperEdit");
  EXPECT_EQ(b->TabOrder(), 0);
  EXPECT_EQ(a->TabOrder(), 1);
  EXPECT_EQ(win_->Window()->Caption(), "kv_surface_order.dfm* - kvdesign");
  std::remove((::testing::TempDir() + "kv_surface_order.dfm").c_str());

  // Creation order from the menu command lists the components without a window.
  designer().Drop(kvtest::PaletteClass("TkvDynComp"), nullptr, 200, 8);
  HeadlessDialogs().QueueSettingsAnswer(mrCancel);
  win_->Command("Creation Order...");
  EXPECT_EQ(HeadlessDialogs().SettingsShown().back().Kind, "CreationOrder");
  EXPECT_EQ(HeadlessDialogs().SettingsShown().back().Get("Items"), "kvDynComp1: TkvDynComp");
  EXPECT_EQ(host_->PendingSteps(), 0u);
}

}  // namespace

namespace {

// The client area of a form's picture, from where it starts in that picture.
std::vector<TColor> clientPixels(TBitmap& Picture, TPoint Origin, Integer W, Integer H) {
  std::vector<TColor> px;
  for (Integer y = 0; y < H; ++y)
    for (Integer x = 0; x < W; ++x) px.push_back(Picture.Canvas()->Pixels(Origin.X + x, Origin.Y + y));
  return px;
}

size_t differing(const std::vector<TColor>& A, const std::vector<TColor>& B, Integer W) {
  if (A.size() != B.size()) return std::max(A.size(), B.size());
  size_t n = 0;
  for (size_t i = 0; i < A.size(); ++i)
    if (A[i] != B[i] && ++n <= 5)
      ADD_FAILURE() << "first differences at " << Integer(i) % W << "," << Integer(i) / W << ": " << std::hex << A[i]
                    << " against " << B[i];
  return n;
}

// The form as the surface shows it, as the preview runs it, and as the gallery shows the saved
// file: the same pixels. Each component here once showed something only while designed (a label's
// name not saved), lacked a part built with its window (a combo's drop button), placed one
// elsewhere (a tab set's scroll buttons) or kept a stale size (a list's item height after its font).
TEST_F(DesignSurface, TheSurfaceThePreviewAndTheSavedFormShowTheSamePixels) {
  TFormDesigner& d = designer();
  d.ShowGrid = false;
  // The list first in the tab order: a running form focuses it, which shows no caret.
  auto* list = dynamic_cast<TCustomListBox*>(d.Drop(kvtest::PaletteClass("TkvListBox"), nullptr, 216, 16));
  ASSERT_NE(list, nullptr);
  d.Drop(kvtest::PaletteClass("TkvLabel"), nullptr, 16, 16);
  d.Drop(kvtest::PaletteClass("TkvSuperCombo"), nullptr, 16, 48);
  auto* tabs = dynamic_cast<TCustomControl*>(d.Drop(kvtest::PaletteClass("TkvTabset"), nullptr, 16, 88));
  ASSERT_NE(tabs, nullptr);
  HeadlessDialogs().QueueSettingsAnswer(mrOk, {{"Lines", "One\nTwo\nThree\nFour\nFive\nSix\nSeven"}});
  d.EditRow("Tabs");
  d.Select(list);
  HeadlessDialogs().QueueSettingsAnswer(mrOk, {{"Lines", "alpha\nbeta\ngamma"}});
  d.EditRow("Items");
  const Integer before = list->ItemHeight();
  ASSERT_TRUE(d.SetRowValue("Font.Size", "16"));
  EXPECT_GT(list->ItemHeight(), before) << "the item height follows the font at once";
  d.ClearSelection();
  win_->Refresh();
  shoot();
  TForm* f = d.Form();
  const Integer w = f->ClientWidth(), h = f->ClientHeight();
  // The surface: the window's picture where the form's client area is drawn.
  TPoint o = win_->Window()->ScreenToClient(win_->Surface()->ClientToScreen(win_->ClientOffset()));
  TPoint menu = win_->Window()->ClientInSurface();
  std::vector<TColor> surface = clientPixels(*shot_, TPoint{o.X + menu.X, o.Y + menu.Y}, w, h);

  // Shown as Preview shows it, modeless here so the test can look at it.
  std::unique_ptr<TForm> running = d.PreviewForm();
  running->Show();
  std::unique_ptr<TBitmap> pic = running->Snapshot();
  EXPECT_EQ(differing(surface, clientPixels(*pic, running->ClientInSurface(), w, h), w), 0u) << "preview";

  const std::string base = ::testing::TempDir() + "kvdesign_pixels_" + std::to_string(::getpid());
  ASSERT_TRUE(d.Save(base + ".dfm"));
  std::string cmd = std::string("KV_HOST=headless ") + GALLERY + " --form " + base + ".dfm --png " + base + ".png";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  TBitmap shown;
  {
    TFileStream in(base + ".png", fmOpenRead);
    shown.LoadFromPngStream(&in);
  }
  EXPECT_EQ(differing(surface, clientPixels(shown, TPoint{0, 0}, w, h), w), 0u) << "gallery";
  // The label's name is in the file, not only on the surface.
  TFileStream saved(base + ".dfm", fmOpenRead);
  TStringStream text;
  text.CopyFrom(saved, 0);
  EXPECT_NE(text.DataString().find("Text = 'kvLabel1'"), std::string::npos) << text.DataString();
  std::remove((base + ".dfm").c_str());
  std::remove((base + ".png").c_str());
}

}  // namespace

namespace {

// While the mouse drags, the surface outlines where the controls will stand, on the grid as they
// will be; a palette drag sizes the new control; the form's frame sizes the form.
TEST_F(DesignSurface, DragsShowSnappedOutlinesAsTheyGoAndEndWhereTheOutlineWas) {
  TFormDesigner& d = designer();
  auto* ctl = dynamic_cast<TControl*>(d.Drop(kvtest::PaletteClass("TkvFlyOverButton"), nullptr, 16, 16));
  ASSERT_NE(ctl, nullptr);
  win_->Refresh();
  const TPoint o = win_->ClientOffset();
  const Integer w = ctl->Width(), h = ctl->Height();
  struct {
    const char* what;
    TPoint press;  // in the form's client area
    Integer dx, dy;
    TRect want;  // the control's bounds afterwards, in the client area
  } cases[] = {
      {"move", {20, 20}, 29, 11, Bounds(48, 24, w, h)},
      {"size by the bottom right handle", {48 + w, 24 + h}, 13, 6, TRect{48, 24, (48 + w + 13 + 4) / 8 * 8, (24 + h + 6 + 4) / 8 * 8}},
  };
  for (auto& c : cases) {
    shoot();
    std::unique_ptr<TBitmap> before = std::move(shot_);
    host_->MouseDown(win_->Surface(), o.X + c.press.X, o.Y + c.press.Y);
    Application->ProcessMessages();
    // The move alone brings the repaint that shows the outline.
    int paints = 0;
    auto paint = win_->Surface()->OnPaint;
    win_->Surface()->OnPaint = [&](TObject* S) {
      ++paints;
      paint(S);
    };
    host_->MouseMove(win_->Surface(), o.X + c.press.X + c.dx, o.Y + c.press.Y + c.dy);
    Application->ProcessMessages();
    win_->Surface()->OnPaint = paint;
    EXPECT_GT(paints, 0) << c.what;
    std::vector<TRect> outlines = win_->DragOutlines();
    ASSERT_EQ(outlines.size(), 1u) << c.what;
    EXPECT_EQ(outlines[0], (TRect{c.want.Left + o.X, c.want.Top + o.Y, c.want.Right + o.X, c.want.Bottom + o.Y})) << c.what;
    // The outline is on the screen before the mouse is let go: its bottom edge, below the
    // control where it stood, is drawn over what was there.
    Application->ProcessMessages();
    shoot();
    Integer drawn = 0;
    for (Integer x = outlines[0].Left; x < outlines[0].Right; ++x) {
      TColor now = pixel(x, outlines[0].Bottom - 1);
      std::swap(shot_, before);
      drawn += now != pixel(x, outlines[0].Bottom - 1);
      std::swap(shot_, before);
    }
    EXPECT_GT(drawn, (outlines[0].Right - outlines[0].Left) / 3) << c.what << ": no outline while dragging";
    host_->MouseUp(win_->Surface(), o.X + c.press.X + c.dx, o.Y + c.press.Y + c.dy);
    EXPECT_EQ(ctl->BoundsRect(), c.want) << c.what;
    EXPECT_TRUE(win_->DragOutlines().empty());
  }

  // A drag out of the palette: the new control takes the rectangle, and one undo takes it away.
  arm("TkvFlyOverButton");
  host_->MouseDown(win_->Surface(), o.X + 150, o.Y + 100);
  host_->MouseMove(win_->Surface(), o.X + 230, o.Y + 150);
  const std::vector<TRect> placing{TRect{o.X + 152, o.Y + 104, o.X + 232, o.Y + 152}};
  EXPECT_EQ(win_->DragOutlines(), placing);
  host_->MouseUp(win_->Surface(), o.X + 230, o.Y + 150);
  auto* made = dynamic_cast<TControl*>(d.Selection().at(0));
  ASSERT_NE(made, ctl);
  EXPECT_EQ(made->BoundsRect(), (TRect{152, 104, 232, 152}));
  const Integer count = d.Form()->ComponentCount();
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(d.Form()->ComponentCount(), count - 1);

  // The frame's bottom right corner sizes the form.
  TForm* f = d.Form();
  const Integer fw = f->Width(), fh = f->Height();
  const TPoint corner{win_->FrameOffset().X + fw - 2, win_->FrameOffset().Y + fh - 2};
  host_->MouseDown(win_->Surface(), corner.X, corner.Y);
  host_->MouseMove(win_->Surface(), corner.X + 40, corner.Y + 24);
  const std::vector<TRect> frame{Bounds(win_->FrameOffset().X, win_->FrameOffset().Y, fw + 40, fh + 24)};
  EXPECT_EQ(win_->DragOutlines(), frame);
  host_->MouseUp(win_->Surface(), corner.X + 40, corner.Y + 24);
  EXPECT_EQ(d.Form()->Width(), fw + 40);
  EXPECT_EQ(d.Form()->Height(), fh + 24);
}

}  // namespace
