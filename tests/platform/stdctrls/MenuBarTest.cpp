// The form's Menu and the bar it shows between the caption and the client area: form files that
// name the menu, switching and freeing menus, controls that start below the bar, and presses on
// it through the headless host.
#include <gtest/gtest.h>

#include <memory>

#include "platform/classes/Filer.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/Menus.h"

using namespace vcl;

namespace {

// MainMenu2 is named on purpose: a form taking its first menu would show MainMenu1.
const AnsiString kTwoMenus =
    "object Form1: TForm\n"
    "  Left = 10\n"
    "  Top = 20\n"
    "  Width = 300\n"
    "  Height = 200\n"
    "  Caption = 'Two menus'\n"
    "  Menu = MainMenu2\n"
    "  PixelsPerInch = 96\n"
    "  object Panel1: TPanel\n"
    "    Left = 0\n"
    "    Top = 0\n"
    "    Width = 292\n"
    "    Height = 30\n"
    "    Align = alTop\n"
    "    TabOrder = 0\n"
    "  end\n"
    "  object MainMenu1: TMainMenu\n"
    "    object File1: TMenuItem\n"
    "      Caption = '&File'\n"
    "    end\n"
    "  end\n"
    "  object MainMenu2: TMainMenu\n"
    "    object Edit1: TMenuItem\n"
    "      Caption = '&Edit'\n"
    "    end\n"
    "  end\n"
    "end\n";

// Returns the component's text form with carriage returns dropped, so that it compares equal to
// the string literals here, which end their lines with a bare \n.
AnsiString textOf(TComponent* Root) {
  TMemoryStream out;
  WriteComponentText(Root, out);
  AnsiString r;
  for (Longint i = 0; i < out.Size(); ++i)
    if (char c = static_cast<const char*>(out.Memory())[i]; c != '\r') r += c;
  return r;
}

// Reads into a form made here, which the stream's root object fills, and hands it to the caller.
// The rewind matters because callers pass a stream they have just written, with its position at
// the end. If reading throws, the unique_ptr frees the half-read form.
std::unique_ptr<TForm> readForm(TMemoryStream& S) {
  auto f = std::make_unique<TForm>(nullptr);
  S.SetPosition(0);
  ReadComponent(S, f.get());
  return f;
}

// Null both when the form shows no bar and when what it shows is not a TMenuBar, so tests check
// the result before using it.
TMenuBar* barOf(TCustomForm* F) { return dynamic_cast<TMenuBar*>(F->MenuBar()); }

class MenuBarTest : public ::testing::Test {
 protected:
  void SetUp() override { host = &InstallHeadlessHost(); }
  void TearDown() override {
    // Steps a failed test left queued are dropped first; otherwise handling messages could run
    // lambdas whose captured locals are gone.
    host->ClearScript();
    Application->ProcessMessages();
  }
  THeadlessHost* host = nullptr;
};

TEST_F(MenuBarTest, FormFilesNameTheMenuInTextAndBinary) {
  TMemoryStream text;
  text.WriteBuffer(kTwoMenus.data(), static_cast<Longint>(kTwoMenus.size()));
  // The binary copy is written from the form read as text, so a menu reference lost in either
  // format shows up in the second pass of the loop.
  auto fromText = readForm(text);
  TMemoryStream binary;
  WriteComponentBinary(fromText.get(), binary);
  auto fromBinary = readForm(binary);
  for (TForm* f : {fromText.get(), fromBinary.get()}) {
    SCOPED_TRACE(f == fromText.get() ? "text" : "binary");
    TComponent* second = f->FindComponent("MainMenu2");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(f->Menu(), second);
    ASSERT_NE(barOf(f), nullptr);
    EXPECT_EQ(barOf(f)->Menu(), second);
    EXPECT_EQ(static_cast<TMainMenu*>(f->FindComponent("MainMenu1"))->Bar(), nullptr);
    // Compares the whole file, so property order counts too, and a bar written out as a child of
    // the form would fail here.
    EXPECT_EQ(textOf(f), kTwoMenus);
  }
}

// ClientHeight stands before Menu in the file, and the menu object comes later still. The size
// asked for must therefore survive the bar's arrival: the window grows and the client area stays
// at 150.
TEST_F(MenuBarTest, AFileGivingTheClientSizeKeepsItBelowTheBar) {
  const AnsiString text =
      "object Form1: TForm\n"
      "  Left = 0\n"
      "  Top = 0\n"
      "  AutoScroll = False\n"
      "  Caption = 'Client sized'\n"
      "  ClientHeight = 150\n"
      "  ClientWidth = 250\n"
      "  Menu = MainMenu1\n"
      "  PixelsPerInch = 96\n"
      "  object MainMenu1: TMainMenu\n"
      "    object File1: TMenuItem\n"
      "      Caption = '&File'\n"
      "    end\n"
      "  end\n"
      "end\n";
  TMemoryStream s;
  s.WriteBuffer(text.data(), static_cast<Longint>(text.size()));
  auto f = readForm(s);
  ASSERT_NE(f->MenuBar(), nullptr);
  EXPECT_EQ(f->ClientHeight(), 150);
  // The outer height is the sum of client area, bar and both borders; a bar taken out of the
  // client area instead would leave the sum short by its height.
  EXPECT_EQ(f->Height(), 150 + f->MenuBarHeight() + f->BorderInsets().Top + f->BorderInsets().Bottom);
  EXPECT_EQ(textOf(f.get()), text);
}

// Guards against a client height being clamped or reduced by the bar's height when the bar is the
// taller of the two. Height 0 is the limit case, where the window holds nothing but the bar and
// its borders.
TEST_F(MenuBarTest, AClientAreaLowerThanTheBarKeepsItsSizeThroughSaving) {
  for (Integer height : {0, 15}) {
    SCOPED_TRACE(height);
    const AnsiString text = "object Form1: TForm\n  Left = 0\n  Top = 0\n  AutoScroll = False\n  ClientHeight = " +
                            IntToStr(height) +
                            "\n  ClientWidth = 250\n  Menu = MainMenu1\n  PixelsPerInch = 96\n  object MainMenu1: TMainMenu\n  end\nend\n";
    TMemoryStream s;
    s.WriteBuffer(text.data(), static_cast<Longint>(text.size()));
    auto f = readForm(s);
    EXPECT_FALSE(f->VertScrollBar()->IsScrollBarVisible());
    EXPECT_EQ(f->ClientWidth(), 250);
    EXPECT_EQ(f->ClientHeight(), height);
    EXPECT_EQ(textOf(f.get()), text);
  }
}

// The same mistake is reported by two classes of exception: a form file that names the wrong kind
// of component gives EReadError, while a direct SetMenu gives EPropertyError and leaves Menu null.
TEST_F(MenuBarTest, AMenuOfAnotherClassIsRefused) {
  const AnsiString bad =
      "object Form1: TForm\n  Menu = PopupMenu1\n  object PopupMenu1: TPopupMenu\n  end\nend\n";
  TMemoryStream s;
  s.WriteBuffer(bad.data(), static_cast<Longint>(bad.size()));
  EXPECT_THROW(readForm(s), EReadError);
  TForm f(nullptr);
  // Owned by the form on the stack, which frees it at the end of the test.
  auto* pm = new TPopupMenu(&f);
  EXPECT_THROW(f.SetMenu(pm), EPropertyError);
  EXPECT_EQ(f.Menu(), nullptr);
}

// Adds a shown form of 300 by 200 with two menus, each having one top item and one item below it.
// The form owns the menus and their items, so deleting the form is all the cleanup they need.
class ShownFormTest : public MenuBarTest {
 protected:
  void SetUp() override {
    MenuBarTest::SetUp();
    form = new TForm(nullptr);
    // Without a border the window height is just bar plus client area, which lets the tests expect
    // 200 - h exactly.
    form->SetBorderStyle(bsNone);
    // Keeps scroll bars from taking part of the client area; the scrolling tests turn this back on
    // for themselves.
    form->SetAutoScroll(false);
    form->SetBounds(0, 0, 300, 200);
    // Creation order matters: no SetMenu is called here, and the tests count on the menu made
    // first being the one shown.
    first = makeMenu("&File");
    second = makeMenu("&Edit");
    form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    // Goes before the base TearDown, so the messages handled there no longer find this form.
    delete form;
    MenuBarTest::TearDown();
  }
  TMainMenu* makeMenu(const char* Caption) {
    auto* m = new TMainMenu(form);
    auto* top = new TMenuItem(form);
    top->SetCaption(Caption);
    // The top item needs an item below it, as the tests that press it expect a menu window to
    // open.
    auto* sub = new TMenuItem(form);
    sub->SetCaption("&Item");
    top->Add(sub);
    m->Items()->Add(top);
    return m;
  }
  TForm* form = nullptr;
  TMainMenu* first = nullptr;
  TMainMenu* second = nullptr;
};

TEST_F(ShownFormTest, TheFirstMenuMadeIsShownAndMenuSwitchesIt) {
  EXPECT_EQ(form->Menu(), first);
  ASSERT_NE(first->Bar(), nullptr);
  EXPECT_EQ(second->Bar(), nullptr);
  // Read now because first has no bar once the menu is switched. The later check with the same h
  // also requires the second bar to be equally high.
  const Integer h = first->Bar()->Height();
  EXPECT_EQ(form->ClientHeight(), 200 - h);
  form->SetMenu(second);
  EXPECT_EQ(first->Bar(), nullptr);
  ASSERT_NE(second->Bar(), nullptr);
  EXPECT_EQ(barOf(form), second->Bar());
  EXPECT_EQ(form->ClientHeight(), 200 - h);
  // No menu: the client area takes the whole window.
  form->SetMenu(nullptr);
  EXPECT_EQ(second->Bar(), nullptr);
  EXPECT_EQ(form->MenuBar(), nullptr);
  EXPECT_EQ(form->ClientHeight(), 200);
}

// A menu is shown by one form at a time. Naming it on a second form must clear Menu on the first,
// take its bar down and give that form its client rows back.
TEST_F(ShownFormTest, AMenuNamedByAnotherFormMovesThere) {
  TForm other(nullptr);
  other.SetBorderStyle(bsNone);
  other.SetBounds(0, 0, 200, 100);
  other.SetMenu(first);
  EXPECT_EQ(form->Menu(), nullptr);
  EXPECT_EQ(form->MenuBar(), nullptr);
  EXPECT_EQ(form->ClientHeight(), 200);
  ASSERT_NE(first->Bar(), nullptr);
  EXPECT_EQ(first->Bar()->Parent(), &other);
  EXPECT_EQ(other.ClientHeight(), 100 - first->Bar()->Height());
  // And back again, the other form let go of it.
  form->SetMenu(first);
  EXPECT_EQ(other.Menu(), nullptr);
  EXPECT_EQ(other.ClientHeight(), 100);
  EXPECT_EQ(first->Bar()->Parent(), form);
}

TEST_F(ShownFormTest, FreeingTheMenuClearsMenuAndTheStrip) {
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetAlign(alClient);
  // Deleting an owned component takes it off its owner's list, so TearDown does not free it again.
  // The panel aligned to the client area must grow to 200 without being asked.
  delete first;
  EXPECT_EQ(form->Menu(), nullptr);
  EXPECT_EQ(form->MenuBar(), nullptr);
  EXPECT_EQ(form->ClientHeight(), 200);
  EXPECT_EQ(panel->Height(), 200);
  // The other menu is not taken up by itself: the form was told to show none.
  EXPECT_EQ(second->Bar(), nullptr);
}

TEST_F(ShownFormTest, ControlsStartBelowTheBar) {
  auto* top = new TPanel(form);
  top->SetParent(form);
  top->SetAlign(alTop);
  top->SetHeight(30);
  top->SetColor(clRed);
  top->SetBevelOuter(bvNone);
  auto* fill = new TPanel(form);
  fill->SetParent(form);
  fill->SetAlign(alClient);
  fill->SetColor(clLime);
  fill->SetBevelOuter(bvNone);
  // Not aligned and created last, so it lies over the red panel. The probes at x = 220 look for
  // blue on its rows 0 to 9, which are surface rows h to h + 9.
  auto* corner = new TPanel(form);
  corner->SetParent(form);
  corner->SetBounds(200, 0, 50, 10);
  corner->SetColor(clBlue);
  corner->SetBevelOuter(bvNone);
  const Integer h = first->Bar()->Height();
  ASSERT_GT(h, 0);
  EXPECT_EQ(top->Top(), 0);
  EXPECT_EQ(fill->Top(), 30);
  EXPECT_EQ(fill->Height(), 200 - h - 30);
  EXPECT_EQ(form->ClientRect(), Rect(0, 0, 300, 200 - h));
  // Client row 0 lies h rows down in the window, and the form stands at screen 0,0, so screen and
  // surface offsets come out the same.
  EXPECT_EQ(form->ClientToScreen(Point(0, 0)), Point(0, h));
  EXPECT_EQ(form->ClientInSurface(), Point(0, h));
  auto shot = host->Screenshot(form);
  ASSERT_EQ(shot->Height(), 200);
  struct Probe {
    Integer X, Y;
    TColor Want;
  };
  // The bar's last row, then each control's first and last rows.
  for (const Probe& p : {Probe{5, h - 1, clBtnFace}, Probe{5, h, clRed}, Probe{5, h + 29, clRed},
                         Probe{220, h - 1, clBtnFace}, Probe{220, h, clBlue}, Probe{220, h + 9, clBlue},
                         Probe{5, h + 30, clLime}, Probe{5, 199, clLime}}) {
    SCOPED_TRACE(testing::Message() << p.X << "," << p.Y);
    EXPECT_EQ(shot->Canvas()->Pixels(p.X, p.Y), ColorToRGB(p.Want));
  }
  // The client height set leaves the bar out.
  form->SetClientHeight(100);
  EXPECT_EQ(form->Height(), 100 + h);
  EXPECT_EQ(form->ClientHeight(), 100);
}

TEST_F(ShownFormTest, ScrollingLeavesTheBarWhereItIsAndTheScrollBarStartsBelowIt) {
  form->SetAutoScroll(true);
  auto* far = new TPanel(form);
  far->SetParent(form);
  // Its far edges give the ranges checked below: 10 + 50 = 60 across and 400 + 50 = 450 down. The
  // bar's height must not be added to the second.
  far->SetBounds(10, 400, 50, 50);
  TMenuBar* bar = first->Bar();
  const Integer h = bar->Height();
  ASSERT_TRUE(form->VertScrollBar()->IsScrollBarVisible());
  // The bar spans the window above the bar's column; the range is the content's alone.
  EXPECT_EQ(bar->Width(), 300);
  EXPECT_EQ(form->HorzScrollBar()->Range(), 60);
  EXPECT_EQ(form->VertScrollBar()->Range(), 450);
  EXPECT_EQ(form->ClientHeight(), 200 - h);
  form->VertScrollBar()->SetPosition(100);
  EXPECT_EQ(far->Top(), 300);
  // The bar lives in the client rows above 0. Scrolling by 100 takes the panel from 400 to 300 but
  // leaves the bar at -h.
  EXPECT_EQ(bar->Top(), -h);
  // The scroll bar's up arrow: its glyph's tip in the bar's top square, below the menu bar.
  auto shot = host->Screenshot(form);
  // Looks for the glyph's colour in one surface row, within the 16 columns at the right edge where
  // the vertical scroll bar stands.
  auto dark = [&](Integer Y) {
    for (Integer x = 284; x < 300; ++x)
      if (shot->Canvas()->Pixels(x, Y) == ColorToRGB(clBtnText)) return true;
    return false;
  };
  Integer tip = -1;
  // The search starts at row 0, so a scroll bar wrongly begun at the top of the window would give
  // a tip above h. If no row matches, tip stays -1 and the first check fails.
  for (Integer y = 0; y < h + 16 && tip < 0; ++y)
    if (dark(y)) tip = y;
  EXPECT_GE(tip, h);
  EXPECT_LT(tip, h + 16);
}

TEST_F(ShownFormTest, TheKeyboardReachesTheMenuShownOnly) {
  std::vector<AnsiString> chosen;
  for (TMainMenu* m : {first, second}) {
    TMenuItem* sub = m->Items()->Items(0)->Items(0);
    sub->SetShortCut(ShortCut(m == first ? 'K' : 'J', {ssCtrl}));
    // The menu is captured by value since m changes with each pass of the loop; chosen is shared
    // by both handlers and records which menu was used.
    sub->OnClick = [&chosen, m](TObject*) { chosen.push_back(m->Items()->Items(0)->Caption()); };
  }
  form->SetMenu(second);
  TMenuItem* opened = nullptr;
  // Queued before the key press because an open menu waits for input inside that call. The step
  // runs during the wait, notes which item opened, and presses Enter to choose the item and end
  // it.
  host->QueueStep([&] {
    auto open = OpenMenuWindows();
    if (!open.empty()) opened = open[0]->ParentItem();
    host->PressKey(VK_RETURN);
  });
  host->PressKey('E', {ssAlt});
  EXPECT_EQ(opened, second->Items()->Items(0));
  EXPECT_EQ(chosen, std::vector<AnsiString>{"&Edit"});
  // The accelerator of the menu not shown opens nothing (an open menu would wait for input
  // that never comes), and its shortcut stays with it.
  EXPECT_NO_THROW(host->PressKey('F', {ssAlt}));
  EXPECT_EQ(ActiveMenuSession(), nullptr);
  host->PressKey('K', {ssCtrl});
  host->PressKey('J', {ssCtrl});
  // Ctrl+K belongs to the hidden menu and adds nothing; Ctrl+J adds the second "&Edit" after the
  // one chosen by Enter.
  EXPECT_EQ(chosen, (std::vector<AnsiString>{"&Edit", "&Edit"}));
}

TEST_F(ShownFormTest, APressOnTheBarsFirstCellOpensItsMenu) {
  TMenuBar* bar = first->Bar();
  ASSERT_NE(bar, nullptr);
  TRect cell = bar->ItemRect(first->Items()->Items(0));
  // Surface rows of the bar are client rows above 0.
  const TPoint o = form->ClientInSurface();
  // Turns the middle of the cell from bar rows into client rows. With a bar 20 high and a cell
  // filling it, 10 - 20 gives y = -10, half way up the bar.
  const Integer x = (cell.Left + cell.Right) / 2, y = (cell.Top + cell.Bottom) / 2 - o.Y;
  ASSERT_LT(y, 0);
  TMenuItem* opened = nullptr;
  host->QueueStep([&] {
    auto open = OpenMenuWindows();
    if (!open.empty()) opened = open[0]->ParentItem();
    CloseMenus();
  });
  host->Click(form, x, y);
  EXPECT_EQ(opened, first->Items()->Items(0));
  // The press went to the bar, not to a control lying at the top of the client area.
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetAlign(alTop);
  Integer panelPresses = 0;
  panel->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++panelPresses; };
  // Cleared so that the item found by the first click cannot satisfy the check after the second.
  opened = nullptr;
  host->QueueStep([&] {
    auto open = OpenMenuWindows();
    if (!open.empty()) opened = open[0]->ParentItem();
    CloseMenus();
  });
  host->Click(form, x, y);
  EXPECT_EQ(opened, first->Items()->Items(0));
  EXPECT_EQ(panelPresses, 0);
}

TEST_F(ShownFormTest, ContentScrolledUnderTheBarOrTheScrollBarTakesNoPresses) {
  form->SetAutoScroll(true);
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  // Scrolled by 100, the panel covers client rows -100 to 499, so by its bounds alone it would
  // also claim the bar's rows. Its width of 300 puts it under the scroll bar's column as well.
  panel->SetBounds(0, 0, 300, 600);
  Integer panelPresses = 0;
  panel->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++panelPresses; };
  form->VertScrollBar()->SetPosition(100);
  ASSERT_EQ(panel->Top(), -100);
  TMenuItem* file = first->Items()->Items(0);
  TRect cell = first->Bar()->ItemRect(file);
  const Integer x = (cell.Left + cell.Right) / 2, y = (cell.Top + cell.Bottom) / 2 - form->ClientInSurface().Y;
  TMenuItem* opened = nullptr;
  host->QueueStep([&] {
    auto open = OpenMenuWindows();
    if (!open.empty()) opened = open[0]->ParentItem();
    CloseMenus();
  });
  host->Click(form, x, y);
  EXPECT_EQ(opened, file);
  // The panel runs on under the vertical scroll bar: its down arrow scrolls.
  host->Click(form, form->ClientWidth() + 8, form->ClientHeight() - 8);
  EXPECT_GT(form->VertScrollBar()->Position(), 100);
  EXPECT_EQ(panelPresses, 0);
}

// The bar is a child of the form like the panels, yet must not use up a tab number: the panels get
// 0 and 1, and after a change of menu the next one gets 2.
TEST_F(ShownFormTest, TheBarTakesNoPlaceInTheTabOrder) {
  auto* one = new TPanel(form);
  one->SetParent(form);
  auto* two = new TPanel(form);
  two->SetParent(form);
  EXPECT_EQ(one->TabOrder(), 0);
  EXPECT_EQ(two->TabOrder(), 1);
  // A menu shown later, and another in its place, still leave the order to the controls.
  form->SetMenu(second);
  auto* three = new TPanel(form);
  three->SetParent(form);
  EXPECT_EQ(three->TabOrder(), 2);
}

}  // namespace
