// Menus through the headless host: pop-up menus opened by a call, a right click, the keyboard and
// shortcuts, the main menu's bar by mouse, Alt and accelerators; items chosen by mouse and keys,
// sub-menus on either side, what an open menu looks like, items freed while it is open, and menus
// in form files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/Menus.h"
#include "platform/stdctrls/StdCtrls.h"

using namespace vcl;

namespace {

class MenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &InstallHeadlessHost();
    form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 400, 300);
    form->Show();
    edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(20, 100, 120, 22);
    Application->ProcessMessages();
  }
  void TearDown() override {
    host->ClearScript();
    delete form;
    Application->ProcessMessages();
  }
  TMenuItem* item(TMenuItem* Parent, const char* Caption) {
    auto* i = new TMenuItem(form);
    i->SetCaption(Caption);
    i->OnClick = [this, Caption](TObject*) { clicked.push_back(Caption); };
    Parent->Add(i);
    return i;
  }
  // A pop-up menu: &Open, &Save (Ctrl+S), -, &More > (&First, &Second), &Gone (disabled).
  TPopupMenu* makePopup(const char* Name = "PopupMenu1") {
    auto* m = new TPopupMenu(form);
    m->SetName(Name);
    item(m->Items(), "&Open");
    item(m->Items(), "&Save")->SetShortCut(ShortCut('S', {ssCtrl}));
    item(m->Items(), "-");
    more = item(m->Items(), "&More");
    item(more, "&First");
    item(more, "S&econd");
    item(m->Items(), "&Gone")->SetEnabled(false);
    return m;
  }
  TMenuWindow* window(size_t Level) {
    auto w = OpenMenuWindows();
    return Level < w.size() ? w[Level] : nullptr;
  }
  TPoint centre(TMenuWindow* W, TMenuItem* I) {
    TRect r = W->ItemRect(I);
    return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  void clickItem(size_t Level, TMenuItem* I) {
    TMenuWindow* w = window(Level);
    ASSERT_NE(w, nullptr);
    TPoint p = centre(w, I);
    host->MouseMove(w, p.X, p.Y);
    host->Click(w, p.X, p.Y);
  }
  THeadlessHost* host = nullptr;
  TForm* form = nullptr;
  TEdit* edit = nullptr;
  TMenuItem* more = nullptr;
  std::vector<std::string> clicked;
};

TEST_F(MenusTest, PopupOpensAtThePointAndAClickChoosesAfterItCloses) {
  TPopupMenu* m = makePopup();
  std::vector<size_t> openWhenClicked;
  m->Items()->Items(1)->OnClick = [&](TObject*) {
    clicked.push_back("save");
    openWhenClicked.push_back(OpenMenuWindows().size());
  };
  int popups = 0;
  m->OnPopup = [&](TObject*) { ++popups; };
  host->QueueStep([&] {
    TMenuWindow* w = window(0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Left(), 150);
    EXPECT_EQ(w->Top(), 60);
    EXPECT_TRUE(w->Visible());
    clickItem(0, m->Items()->Items(1));
  });
  m->Popup(150, 60);
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(clicked, std::vector<std::string>{"save"});
  EXPECT_EQ(openWhenClicked, std::vector<size_t>{0});
  EXPECT_EQ(ActiveMenuSession(), nullptr);
  EXPECT_EQ(host->PendingSteps(), 0u);
}

TEST_F(MenusTest, AlignmentPutsTheRightEdgeOrTheCentreAtX) {
  TPopupMenu* m = makePopup();
  for (TPopupAlignment a : {paLeft, paRight, paCenter}) {
    m->SetAlignment(a);
    Integer left = -1, width = 0;
    host->QueueStep([&] {
      left = window(0)->Left();
      width = window(0)->Width();
      host->PressKey(VK_ESCAPE);
    });
    m->Popup(300, 50);
    const Integer expect = a == paLeft ? 300 : a == paRight ? 300 - width : 300 - width / 2;
    EXPECT_EQ(left, expect) << a;
  }
  EXPECT_TRUE(clicked.empty());
}

TEST_F(MenusTest, KeyboardMovesOverSeparatorsOpensSubMenusAndChooses) {
  TPopupMenu* m = makePopup();
  struct Case {
    std::vector<Word> Keys;
    std::vector<std::string> Clicked;
  };
  const std::vector<Case> cases = {
      {{VK_DOWN, VK_RETURN}, {"&Open"}},
      {{VK_DOWN, VK_DOWN, VK_RETURN}, {"&Save"}},
      // Past the separator to the sub-menu, into it, down once.
      {{VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}, {"S&econd"}},
      // Left closes the sub-menu again: Enter then opens it and takes its first item.
      {{VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT, VK_RETURN, VK_RETURN}, {"&First"}},
      // Up from nothing wraps to the last item, which is disabled: Enter chooses nothing.
      {{VK_UP, VK_RETURN, VK_ESCAPE}, {}},
      {{'O'}, {"&Open"}},
      {{'M', 'E'}, {"S&econd"}},
      {{'M', VK_ESCAPE, VK_ESCAPE}, {}},
      {{'X', VK_ESCAPE}, {}},
  };
  for (const Case& c : cases) {
    clicked.clear();
    host->QueueStep([&] {
      for (Word k : c.Keys) host->PressKey(k);
    });
    m->Popup(10, 10);
    EXPECT_EQ(clicked, c.Clicked) << c.Keys.size();
    EXPECT_TRUE(OpenMenuWindows().empty());
  }
}

TEST_F(MenusTest, SubMenuOpensRightOrLeftWhenTheScreenEnds) {
  TPopupMenu* m = makePopup();
  for (Integer x : {10, 1024 - 60}) {
    Integer parentLeft = 0, parentRight = 0, subLeft = 0, subRight = 0;
    host->QueueStep([&] {
      TMenuWindow* w = window(0);
      TPoint p = centre(w, more);
      host->MouseMove(w, p.X, p.Y);
      host->AdvanceTime(400);
      TMenuWindow* s = window(1);
      ASSERT_NE(s, nullptr);
      parentLeft = w->Left();
      parentRight = w->Left() + w->Width();
      subLeft = s->Left();
      subRight = s->Left() + s->Width();
      clickItem(1, more->Items(0));
    });
    clicked.clear();
    m->Popup(x, 10);
    EXPECT_EQ(clicked, std::vector<std::string>{"&First"});
    if (x == 10) {
      EXPECT_GE(subLeft, parentRight - 4);
    } else {
      EXPECT_LE(subRight, parentLeft + 4);
      EXPECT_LE(subRight, 1024);
    }
  }
}

TEST_F(MenusTest, PressOutsideClosesWithoutChoosingAndDisabledItemsDoNotFire) {
  TPopupMenu* m = makePopup();
  host->QueueStep([&] {
    clickItem(0, m->Items()->Items(4));  // disabled: stays open
    EXPECT_NE(ActiveMenuSession(), nullptr);
    clickItem(0, m->Items()->Items(2));  // the separator: stays open
    EXPECT_NE(ActiveMenuSession(), nullptr);
    host->Click(form, 390, 290);
  });
  m->Popup(20, 20);
  EXPECT_TRUE(clicked.empty());
  EXPECT_EQ(ActiveMenuSession(), nullptr);
}

TEST_F(MenusTest, RightClickOnAControlOpensItsMenuThere) {
  TPopupMenu* m = makePopup();
  edit->SetPopupMenu(m);
  edit->SetFocus();
  int exits = 0;
  edit->OnExit = [&](TObject*) { ++exits; };
  TPoint at;
  host->QueueStep([&] {
    at = Point(window(0)->Left(), window(0)->Top());
    clickItem(0, m->Items()->Items(0));
  });
  host->MouseDown(edit, 7, 5, mbRight);
  host->MouseUp(edit, 7, 5, mbRight);
  EXPECT_EQ(clicked, std::vector<std::string>{"&Open"});
  EXPECT_EQ(at, edit->ClientToScreen(Point(7, 5)));
  EXPECT_EQ(m->PopupComponent(), edit);
  // The menu never took the focus from the control.
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(exits, 0);
  // With AutoPopup off the right click opens nothing (no step is needed).
  m->SetAutoPopup(false);
  clicked.clear();
  host->MouseDown(edit, 7, 5, mbRight);
  host->MouseUp(edit, 7, 5, mbRight);
  EXPECT_TRUE(clicked.empty());
  EXPECT_EQ(host->PendingSteps(), 0u);
  // The right button may choose an item too.
  m->SetAutoPopup(true);
  host->QueueStep([&] {
    TMenuWindow* w = window(0);
    TPoint p = centre(w, m->Items()->Items(1));
    host->MouseDown(w, p.X, p.Y, mbRight);
    host->MouseUp(w, p.X, p.Y, mbRight);
  });
  host->MouseDown(edit, 3, 3, mbRight);
  host->MouseUp(edit, 3, 3, mbRight);
  EXPECT_EQ(clicked, std::vector<std::string>{"&Save"});
}

TEST_F(MenusTest, ShortCutsFireFromAnywhereInTheForm) {
  makePopup();
  edit->SetFocus();
  host->PressKey('S', {ssCtrl});
  EXPECT_EQ(clicked, std::vector<std::string>{"&Save"});
  // The key went to the menu, not the edit.
  EXPECT_EQ(edit->Text(), "");
  host->PressKey('S');
  EXPECT_EQ(clicked.size(), 1u);
  // An item in a disabled sub-menu is out of reach.
  more->Items(0)->SetShortCut(ShortCut((VK_F1 + 4), {}));
  host->PressKey((VK_F1 + 4));
  EXPECT_EQ(clicked.size(), 2u);
  more->SetEnabled(false);
  host->PressKey((VK_F1 + 4));
  EXPECT_EQ(clicked.size(), 2u);
}

TEST_F(MenusTest, ShortCutTexts) {
  const std::vector<std::pair<TShortCut, std::string>> table = {
      {ShortCut('S', {ssCtrl}), "Ctrl+S"},      {ShortCut((VK_F1 + 4), {ssShift}), "Shift+F5"},
      {ShortCut(VK_DELETE, {ssAlt}), "Alt+Del"}, {ShortCut('1', {ssShift, ssCtrl}), "Shift+Ctrl+1"},
      {ShortCut(VK_F1 + 11, {}), "F12"},         {scNone, ""},
  };
  for (const auto& [sc, text] : table) {
    EXPECT_EQ(ShortCutToText(sc), text);
    EXPECT_EQ(TextToShortCut(text), sc) << text;
  }
  EXPECT_EQ(TextToShortCut("ctrl+s"), ShortCut('S', {ssCtrl}));
  EXPECT_EQ(TextToShortCut("Ctrl+Nothing"), scNone);
}

TEST_F(MenusTest, RadioItemsOfAGroupUncheckEachOther) {
  auto* m = new TPopupMenu(form);
  TMenuItem* a = item(m->Items(), "A");
  TMenuItem* b = item(m->Items(), "B");
  TMenuItem* c = item(m->Items(), "C");
  TMenuItem* plain = item(m->Items(), "P");
  for (TMenuItem* i : {a, b, c}) {
    i->SetRadioItem(true);
    i->SetGroupIndex(1);
  }
  c->SetGroupIndex(2);
  plain->SetChecked(true);
  a->SetChecked(true);
  b->SetChecked(true);
  c->SetChecked(true);
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  EXPECT_TRUE(c->Checked());
  EXPECT_TRUE(plain->Checked());
}

TEST_F(MenusTest, OpenMenuPixels) {
  TPopupMenu* m = makePopup();
  m->Items()->Items(0)->SetChecked(true);
  host->QueueStep([&] {
    TMenuWindow* w = window(0);
    host->PressKey(VK_DOWN);
    host->PressKey(VK_DOWN);  // Save selected
    auto shot = host->Screenshot(w);
    TRect sel = w->ItemRect(m->Items()->Items(1));
    TRect open = w->ItemRect(m->Items()->Items(0));
    TRect line = w->ItemRect(m->Items()->Items(2));
    // The selected item is filled with the highlight colour, the others with the face.
    EXPECT_EQ(shot->Canvas()->Pixels(sel.Left + 2, sel.Top + 1), ColorToRGB(clHighlight));
    EXPECT_EQ(shot->Canvas()->Pixels(open.Left + 2, open.Top + 1), ColorToRGB(clBtnFace));
    // The separator: a shadow line over a highlight line in the middle of its row.
    const Integer y = (line.Top + line.Bottom) / 2 - 1;
    EXPECT_EQ(shot->Canvas()->Pixels(line.Left + 10, y), ColorToRGB(clBtnShadow));
    EXPECT_EQ(shot->Canvas()->Pixels(line.Left + 10, y + 1), ColorToRGB(clBtnHighlight));
    // The check mark of the checked item sits in the left column.
    Integer ink = 0;
    for (Integer x = open.Left; x < open.Left + 18; ++x)
      for (Integer yy = open.Top; yy < open.Bottom; ++yy)
        if (shot->Canvas()->Pixels(x, yy) == ColorToRGB(clMenuText)) ++ink;
    EXPECT_GT(ink, 6);
    // The outer frame is raised.
    EXPECT_EQ(shot->Canvas()->Pixels(0, 5), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(shot->Canvas()->Pixels(w->Width() - 1, 5), ColorToRGB(clBtnShadow));
    host->PressKey(VK_ESCAPE);
  });
  m->Popup(10, 10);
}

TEST_F(MenusTest, PicturesSitInTheCheckColumnAndDefaultItemsAreBold) {
  TPopupMenu* m = makePopup();
  TBitmap pic;
  pic.SetWidth(10);
  pic.SetHeight(10);
  pic.Canvas()->Brush()->SetColor(clOlive);
  pic.Canvas()->FillRect(TRect{0, 0, 10, 10});
  pic.Canvas()->Brush()->SetColor(clRed);
  pic.Canvas()->FillRect(TRect{3, 3, 7, 7});
  m->Items()->Items(0)->SetBitmap(&pic);
  Integer wideBefore = 0, wideAfter = 0;
  host->QueueStep([&] {
    TMenuWindow* w = window(0);
    wideBefore = w->Width();
    auto shot = host->Screenshot(w);
    TRect r = w->ItemRect(m->Items()->Items(0));
    Integer red = 0, olive = 0;
    for (Integer x = r.Left; x < r.Left + 18; ++x)
      for (Integer y = r.Top; y < r.Bottom; ++y) {
        red += shot->Canvas()->Pixels(x, y) == ColorToRGB(clRed);
        olive += shot->Canvas()->Pixels(x, y) == ColorToRGB(clOlive);
      }
    EXPECT_EQ(red, 16);
    EXPECT_EQ(olive, 0);  // the transparent colour leaves the face
    // A bold default caption makes the menu wider, at once.
    m->Items()->Items(3)->SetCaption("&More and more and more");
    m->Items()->Items(3)->SetDefault(true);
    wideAfter = window(0)->Width();
    host->PressKey(VK_ESCAPE);
  });
  m->Popup(10, 10);
  EXPECT_GT(wideAfter, wideBefore);
}

TEST_F(MenusTest, ItemsFreedWhileOpenLeaveTheRestWorking) {
  TPopupMenu* m = makePopup();
  host->QueueStep([&] {
    TMenuWindow* w = window(0);
    TPoint p = centre(w, more);
    host->MouseMove(w, p.X, p.Y);
    host->AdvanceTime(400);
    ASSERT_NE(window(1), nullptr);
    // The sub-menu's own item goes: its window closes.
    delete more;
    more = nullptr;
    EXPECT_EQ(OpenMenuWindows().size(), 1u);
    // The selected item goes.
    host->PressKey(VK_DOWN);
    delete window(0)->Selected();
    host->PressKey(VK_DOWN);
    host->PressKey(VK_RETURN);
  });
  m->Popup(10, 10);
  // After Open was freed, Down went to Save.
  EXPECT_EQ(clicked, std::vector<std::string>{"&Save"});
  // A whole menu freed while open ends it.
  host->QueueStep([&] { delete m; });
  auto* m2 = makePopup("PopupMenu2");
  m = m2;
  m2->Popup(10, 10);
  EXPECT_EQ(ActiveMenuSession(), nullptr);
}

TEST_F(MenusTest, AnItemMayFreeItsMenuInItsClick) {
  TPopupMenu* m = makePopup();
  m->Items()->Items(0)->OnClick = [&](TObject*) { delete m; };
  host->QueueStep([&] { host->PressKey('O'); });
  m->Popup(10, 10);
  SUCCEED();
}

class MainMenuTest : public MenusTest {
 protected:
  void SetUp() override {
    MenusTest::SetUp();
    mm = new TMainMenu(form);
    file = item(mm->Items(), "&File");
    item(file, "&New");
    item(file, "&Close")->SetShortCut(ShortCut('W', {ssCtrl}));
    edits = item(mm->Items(), "&Edit");
    item(edits, "&Copy");
    item(mm->Items(), "&About");
    Application->ProcessMessages();
  }
  TMainMenu* mm = nullptr;
  TMenuItem* file = nullptr;
  TMenuItem* edits = nullptr;
};

TEST_F(MainMenuTest, BarAlongTheTopOpensItsItemsByMouse) {
  TMenuBar* bar = mm->Bar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Parent(), form);
  // The bar lies in the strip above the client area.
  EXPECT_EQ(bar->Top(), -bar->Height());
  EXPECT_EQ(bar->Width(), form->ClientWidth());
  TRect fr = bar->ItemRect(file), er = bar->ItemRect(edits);
  EXPECT_LT(fr.Right, er.Left + 1);
  host->QueueStep([&] {
    TMenuWindow* w = window(0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ParentItem(), file);
    EXPECT_EQ(Point(w->Left(), w->Top()), bar->ClientToScreen(Point(fr.Left, fr.Bottom)));
    EXPECT_EQ(bar->Selected(), file);
    // Moving along the bar switches the open item.
    host->MouseMove(bar, (er.Left + er.Right) / 2, 5);
    ASSERT_NE(window(0), nullptr);
    EXPECT_EQ(window(0)->ParentItem(), edits);
    clickItem(0, edits->Items(0));
  });
  host->Click(bar, (fr.Left + fr.Right) / 2, 5);
  EXPECT_EQ(clicked, std::vector<std::string>{"&Copy"});
  EXPECT_EQ(bar->Selected(), nullptr);
  // A bar item without sub-items is chosen by its click.
  TRect ar = bar->ItemRect(mm->Items()->Items(2));
  host->Click(bar, (ar.Left + ar.Right) / 2, 5);
  EXPECT_EQ(clicked.back(), "&About");
}

TEST_F(MainMenuTest, AltAndAcceleratorsOpenTheBar) {
  // Alt and F open File with its first item selected.
  host->QueueStep([&] {
    ASSERT_NE(window(0), nullptr);
    EXPECT_EQ(window(0)->ParentItem(), file);
    EXPECT_EQ(window(0)->Selected(), file->Items(0));
    host->PressKey(VK_DOWN);
    host->PressKey(VK_RETURN);
  });
  host->PressKey('F', {ssAlt});
  EXPECT_EQ(clicked, std::vector<std::string>{"&Close"});
  // Alt alone selects the bar; Right moves on, Down opens, Enter chooses.
  host->QueueStep([&] {
    EXPECT_EQ(mm->Bar()->Selected(), file);
    EXPECT_TRUE(OpenMenuWindows().empty());
    host->PressKey(VK_RIGHT);
    EXPECT_EQ(mm->Bar()->Selected(), edits);
    host->PressKey(VK_DOWN);
    host->PressKey(VK_RETURN);
  });
  host->KeyDown(VK_MENU, {ssAlt});
  host->KeyUp(VK_MENU, {});
  EXPECT_EQ(clicked.back(), "&Copy");
  // Escape in a drop-down goes back to the bar, a second Escape leaves it.
  host->QueueStep([&] {
    host->PressKey(VK_ESCAPE);
    EXPECT_TRUE(OpenMenuWindows().empty());
    EXPECT_EQ(mm->Bar()->Selected(), edits);
    host->PressKey(VK_ESCAPE);
  });
  host->PressKey('E', {ssAlt});
  EXPECT_EQ(ActiveMenuSession(), nullptr);
  EXPECT_EQ(clicked.size(), 2u);
  // Main-menu shortcuts work with the focus in an edit.
  edit->SetFocus();
  host->PressKey('W', {ssCtrl});
  EXPECT_EQ(clicked.back(), "&Close");
}

TEST_F(MenusTest, MenusLiveInFormFiles) {
  const AnsiString text =
      "object Form1: TForm\n"
      "  object Edit1: TEdit\n"
      "    Left = 10\n"
      "    Top = 40\n"
      "    PopupMenu = PopupMenu1\n"
      "  end\n"
      "  object MainMenu1: TMainMenu\n"
      "    object File1: TMenuItem\n"
      "      Caption = '&File'\n"
      "      object Quit1: TMenuItem\n"
      "        Caption = '&Quit'\n"
      "        ShortCut = 16465\n"
      "      end\n"
      "    end\n"
      "  end\n"
      "  object PopupMenu1: TPopupMenu\n"
      "    Alignment = paRight\n"
      "    object Open1: TMenuItem\n"
      "      Caption = '&Open'\n"
      "      ShortCut = 16463\n"
      "    end\n"
      "    object Sub1: TMenuItem\n"
      "      Caption = '&Sub'\n"
      "      object Deep1: TMenuItem\n"
      "        Caption = 'Deep'\n"
      "        Checked = True\n"
      "        RadioItem = True\n"
      "      end\n"
      "    end\n"
      "  end\n"
      "end\n";
  auto root = std::make_unique<TForm>(nullptr);
  TMemoryStream s;
  s.WriteBuffer(text.data(), static_cast<Longint>(text.size()));
  s.SetPosition(0);
  ReadComponent(s, root.get());
  auto* pm = dynamic_cast<TPopupMenu*>(root->FindComponent("PopupMenu1"));
  ASSERT_NE(pm, nullptr);
  auto* ed = dynamic_cast<TEdit*>(root->FindComponent("Edit1"));
  ASSERT_NE(ed, nullptr);
  EXPECT_EQ(ed->PopupMenu(), pm);
  EXPECT_EQ(pm->Alignment(), paRight);
  ASSERT_EQ(pm->Items()->Count(), 2);
  EXPECT_EQ(pm->Items()->Items(0)->Caption(), "&Open");
  EXPECT_EQ(pm->Items()->Items(0)->ShortCut(), ShortCut('O', {ssCtrl}));
  ASSERT_EQ(pm->Items()->Items(1)->Count(), 1);
  EXPECT_TRUE(pm->Items()->Items(1)->Items(0)->Checked());
  // The main menu read from the file has its bar on the form, and the bar is not written back.
  auto* mm = dynamic_cast<TMainMenu*>(root->FindComponent("MainMenu1"));
  ASSERT_NE(mm, nullptr);
  ASSERT_NE(mm->Bar(), nullptr);
  EXPECT_EQ(mm->Bar()->Parent(), root.get());
  EXPECT_EQ(mm->Items()->Items(0)->Items(0)->ShortCut(), ShortCut('Q', {ssCtrl}));
  // Written back, the same tree in the same nesting.
  TMemoryStream out;
  WriteComponentText(root.get(), out);
  AnsiString back;
  for (size_t i = 0; i < static_cast<size_t>(out.Size()); ++i)
    if (static_cast<const char*>(out.Memory())[i] != '\r') back += static_cast<const char*>(out.Memory())[i];
  EXPECT_NE(back.find("    object Sub1: TMenuItem\n      Caption = '&Sub'\n      object Deep1: TMenuItem"),
            AnsiString::npos)
      << back;
  EXPECT_NE(back.find("ShortCut = 16463"), AnsiString::npos);
  EXPECT_NE(back.find("PopupMenu = PopupMenu1"), AnsiString::npos);
  EXPECT_EQ(back.find("TMenuBar"), AnsiString::npos);
}

}  // namespace
