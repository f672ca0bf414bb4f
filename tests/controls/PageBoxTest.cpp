#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/Kvpage.h"
#include "controls/kvTabset.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/StdCtrls.h"
#include "tests/controls/ControlsTestSupport.h"

using namespace vcl;
using namespace Kvpage;

namespace {

class PageBoxTest : public kvtest::FormFixture {
 protected:
  // Pages A, B, C in a 300 x 300 box; each page is a new form whose one control reaches 200 x 100.
  TkvPageBox* makeBox() {
    auto* box = Place<TkvPageBox>(0, 0);
    box->SetBounds(0, 0, 300, 300);
    box->Pages()->SetCommaText("A,B,C");
    box->OnCreatePage = [this](TObject*, Integer Index, const AnsiString& Name, TForm*& NewForm, bool& Scroll) {
      log.push_back("create " + std::to_string(Index) + " " + Name);
      Scroll = scroll;
      auto* f = new TForm(Application);
      f->SetBounds(0, 0, 500, 400);
      f->SetBorderStyle(bsSizeable);
      auto* b = new TButton(f);
      b->SetParent(f);
      b->SetBounds(120, 60, 80, 40);
      button = b;
      NewForm = f;
    };
    box->OnShowPage = [this](TObject*, Integer Index, const AnsiString& Name) {
      log.push_back("show " + std::to_string(Index) + " " + Name);
    };
    box->OnFreePage = [this](TObject*, Integer Index, const AnsiString& Name) {
      log.push_back("free " + std::to_string(Index) + " " + Name);
    };
    return box;
  }
  std::vector<std::string> log;
  bool scroll = true;
  TButton* button = nullptr;
};

TEST_F(PageBoxTest, ShowsAShrunkCentredPageAndReleasesTheOldOne) {
  TkvPageBox* box = makeBox();
  box->SetCenterHorz(true);
  box->SetCenterVert(true);
  box->SetIndex(0);
  TForm* a = box->PageForm();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Parent(), box);
  EXPECT_EQ(a->BorderStyle(), bsNone);
  EXPECT_EQ(a->Width(), 200);
  EXPECT_EQ(a->Height(), 100);
  EXPECT_EQ(a->Left(), 50);
  EXPECT_EQ(a->Top(), 100);
  EXPECT_TRUE(a->Visible());
  EXPECT_EQ(box->ActivePage(), "A");
  Application->ProcessMessages();  // the posted focus message
  // The page has the focus: its first control takes it.
  EXPECT_EQ(FindControl(GetFocus()), button);
  EXPECT_EQ(log, (std::vector<std::string>{"create 0 A", "show 0 A"}));

  TControlRef aRef(a);
  a->SetModalResult(mrOk);
  log.clear();
  box->SetIndex(1);
  EXPECT_EQ(log, (std::vector<std::string>{"free 0 A", "create 1 B", "show 1 B"}));
  EXPECT_EQ(box->PageResult(), mrOk);
  EXPECT_TRUE(aRef);  // released, not yet freed
  EXPECT_FALSE(a->Visible());
  Application->ProcessMessages();
  EXPECT_FALSE(aRef);

  log.clear();
  box->SetIndex(1);
  EXPECT_TRUE(log.empty());  // the index it has: no events
  box->SetActivePage("nowhere");
  EXPECT_EQ(log, (std::vector<std::string>{"free 1 B"}));
  EXPECT_EQ(box->Index(), -1);
  EXPECT_EQ(box->PageForm(), nullptr);
}

TEST_F(PageBoxTest, StartIndexScrollAndNoForm) {
  TkvPageBox* box = makeBox();
  box->SetStartIndex(5);
  EXPECT_EQ(box->StartIndex(), -1);
  box->SetStartIndex(2);
  EXPECT_EQ(box->StartIndex(), 2);
  scroll = false;
  box->SetIndex(2);
  EXPECT_FALSE(box->HorzScrollBar()->Visible());
  EXPECT_FALSE(box->VertScrollBar()->Visible());
  box->OnCreatePage = nullptr;
  box->SetIndex(0);
  EXPECT_EQ(box->Index(), 0);  // the requested index, with nothing shown
  EXPECT_EQ(box->PageForm(), nullptr);
}

// A page whose own button frees its form: the box forgets it and goes on working.
TEST_F(PageBoxTest, APageFormFreedByItsOwnButton) {
  TkvPageBox* box = makeBox();
  box->SetIndex(0);
  Application->ProcessMessages();
  TForm* page = box->PageForm();
  button->OnClick = [page](TObject*) { page->Release(); };
  auto* h = dynamic_cast<THeadlessHost*>(Application->Host());
  h->Click(button);
  Application->ProcessMessages();
  EXPECT_EQ(box->PageForm(), nullptr);
  log.clear();
  box->SetIndex(1);
  EXPECT_EQ(log, (std::vector<std::string>{"create 1 B", "show 1 B"}));  // nothing left to free
  // A handler that frees the old page itself while it is announced.
  box->OnFreePage = [](TObject* Sender, Integer, const AnsiString&) {
    delete static_cast<TkvPageBox*>(Sender)->PageForm();
  };
  box->SetIndex(2);
  EXPECT_NE(box->PageForm(), nullptr);
  Application->ProcessMessages();
}

TEST_F(PageBoxTest, ATabSetDrivesTheBoxAndMirrorsItsPages) {
  TkvPageBox* box = makeBox();
  box->SetTop(30);
  box->Pages()->SetCommaText("A,B");
  auto* tabs = Place<kvTabset::TkvTabset>(0, 0);
  tabs->SetPageBox(box);
  EXPECT_EQ(tabs->Tabs()->CommaText(), "A,B");
  tabs->SetTabIndex(1);
  EXPECT_EQ(box->ActivePage(), "B");
  ASSERT_NE(box->PageForm(), nullptr);
  delete box;
  EXPECT_EQ(tabs->Pagebox(), nullptr);
  tabs->SetTabIndex(0);  // no box to drive any more
}

TEST_F(PageBoxTest, LoadedShowsTheStartPage) {
  RegisterClass<TkvPageBox>();
  RegisterClass<TForm>();
  AnsiString text =
      "object Sheet: TForm\n  object Box1: TkvPageBox\n    Pages.Strings = (\n      'One'\n      'Two')\n"
      "    StartIndex = 1\n    OnCreatePage = MakePage\n  end\nend\n";
  auto* root = new TForm(nullptr);
  std::vector<AnsiString> made;
  root->RegisterMethod("MakePage", [&](TObject*, Integer, const AnsiString& Name, TForm*& NewForm, bool&) {
    made.push_back(Name);
    NewForm = new TForm(Application);
  });
  TMemoryStream in;
  in.Write(text.data(), static_cast<Longint>(text.size()));
  in.SetPosition(0);
  ReadComponent(in, root);
  auto* box = dynamic_cast<TkvPageBox*>(root->FindComponent("Box1"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(made, (std::vector<AnsiString>{"Two"}));
  EXPECT_EQ(box->Index(), 1);
  delete root;
}

// A page form that already shows elsewhere and belongs to another form: the box takes it in, and
// freeing the box and then the owner frees it once.
TEST_F(PageBoxTest, AFormShownElsewhereAndOwnedElsewhere) {
  auto* owner = new TForm(Application);
  auto* page = new TForm(owner);
  page->Show();
  TControlRef ref(page);
  auto* box = Place<TkvPageBox>(0, 0);
  box->Pages()->SetCommaText("A");
  box->OnCreatePage = [page](TObject*, Integer, const AnsiString&, TForm*& NewForm, bool&) { NewForm = page; };
  box->SetIndex(0);
  EXPECT_EQ(page->Parent(), box);
  EXPECT_TRUE(page->Visible());
  delete box;
  EXPECT_FALSE(ref);
  delete owner;
}

TEST_F(PageBoxTest, TheContentFollowsADraggedThumb) {
  TkvPageBox* box = makeBox();
  box->SetBounds(0, 0, 100, 60);
  box->SetIndex(0);
  int scrolls = 0;
  box->OnScroll = [&](TObject*) { ++scrolls; };
  ASSERT_GT(box->VertScrollBar()->Range(), 60);
  box->Perform(WM_VSCROLL, WPARAM(SB_THUMBTRACK | (30 << 16)), 0);
  EXPECT_EQ(box->VertScrollBar()->Position(), 30);
  EXPECT_EQ(box->PageForm()->Top(), -30);
  box->Perform(WM_HSCROLL, WPARAM(SB_THUMBTRACK | (20 << 16)), 0);
  EXPECT_EQ(box->HorzScrollBar()->Position(), 20);
  EXPECT_EQ(scrolls, 2);
}

TEST_F(PageBoxTest, DesignTimeOutline) {
  auto* box = Place<TkvPageBox>(10, 10);
  box->SetBounds(10, 10, 50, 40);
  box->SetDesigning(true);
  box->SetIndex(0);  // nothing happens at design time
  EXPECT_EQ(box->Index(), -1);
  auto px = Pixels();
  EXPECT_EQ(px->GetPixel(10, 10), TColor(0));  // the dashed outline starts with a dash
  EXPECT_EQ(px->GetPixel(30, 30), ColorToRGB(clBtnFace));
}

}  // namespace
