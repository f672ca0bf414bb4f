// The notebook's pages (names, index, visibility, form files) and the speed button's clicks,
// group latching and pressed look.
#include <gtest/gtest.h>

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/Notebook.h"

using namespace vcl;

namespace {

// Exercises a notebook and two speed buttons against the headless host. The fixture gives the
// notebook cases a borderless form that owns the notebook; they edit the page list and watch the
// page controls follow, or stream the form out and load it again through the static helpers. The
// streaming cases must register the button class before reading, because the reader creates
// buttons from the class name in the stream. The speed button case builds and shows a form of its
// own, then sends mouse events in form coordinates and checks state, click counts and pixels.
class NotebookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &InstallHeadlessHost();
    form = new TForm(nullptr);
    form->SetName("Form1");
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 300, 200);
    nb = new TNotebook(form);
    nb->SetName("Notebook1");
    nb->SetParent(form);
    nb->SetBounds(10, 10, 200, 150);
  }
  void TearDown() override { delete form; }
  // The stream's bytes are taken by pointer and size, so the result does not depend on a
  // terminating null.
  static AnsiString text(TComponent* Root) {
    TMemoryStream s;
    WriteComponentText(Root, s);
    return AnsiString(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
  }
  // Writing leaves the position at the end, so the stream is rewound before it is read. No
  // existing instance is passed in, and the caller owns the component that comes back.
  static std::unique_ptr<TComponent> read(const AnsiString& Text) {
    TMemoryStream in;
    in.Write(Text.data(), static_cast<Longint>(Text.size()));
    in.SetPosition(0);
    return std::unique_ptr<TComponent>(ReadComponent(in, nullptr));
  }
  THeadlessHost* host = nullptr;
  TForm* form = nullptr;
  TNotebook* nb = nullptr;
};

TEST_F(NotebookTest, PagesFollowTheirNamesAndOnlyTheActiveOneShows) {
  EXPECT_EQ(nb->Pages()->CommaText(), "Default");
  nb->Pages()->SetCommaText("One,Two,Three");
  ASSERT_EQ(nb->PageCount(), 3);
  EXPECT_EQ(nb->Page(0)->Caption(), "One");  // renamed in place
  int changed = 0;
  nb->OnPageChanged = [&](TObject*) { ++changed; };
  // The lower-case name finds "Three", so the lookup ignores case, while ActivePage returns the
  // spelling held in the list.
  nb->SetActivePage("three");
  EXPECT_EQ(nb->PageIndex(), 2);
  EXPECT_EQ(nb->ActivePage(), "Three");
  EXPECT_EQ(changed, 1);
  for (Integer i = 0; i < 3; ++i) EXPECT_EQ(nb->Page(i)->Visible(), i == 2) << i;
  // An index past the last page and an unknown name both leave the active page alone and raise no
  // event.
  nb->SetPageIndex(5);
  nb->SetActivePage("none");
  EXPECT_EQ(nb->PageIndex(), 2);
  EXPECT_EQ(changed, 1);

  // Controls live on their page and go with it; the active page keeps its place.
  auto* onTwo = new TButton(form);
  // The form owns the button but page 1 is its parent, so it is the parent's end that must destroy
  // it when the page is deleted.
  onTwo->SetParent(nb->Page(1));
  // The reference turns false when the button is destroyed, which lets the test ask about it
  // without touching freed memory.
  TControlRef ref(onTwo);
  TPage* three = nb->Page(2);
  // One,Two,Three becomes Three,One,Two. The active page is the same object as before, so its
  // index goes from 2 to 0 and "Two" now stands at 2.
  nb->Pages()->Move(2, 0);
  EXPECT_EQ(nb->Page(0), three);
  EXPECT_EQ(nb->PageIndex(), 0);
  nb->Pages()->Delete(2);  // "Two"
  EXPECT_FALSE(ref);
  EXPECT_EQ(nb->Pages()->CommaText(), "Three,One");
  // The swap takes the active page from index 0 to 1; activity belongs to the page, not to the
  // position.
  nb->Pages()->Exchange(0, 1);
  EXPECT_EQ(nb->Pages()->CommaText(), "One,Three");
  EXPECT_EQ(nb->ActivePage(), "Three");
}

TEST_F(NotebookTest, FormFilesCarryThePagesWithTheirControls) {
  RegisterClass<TButton>();
  nb->Pages()->SetCommaText("First,Second");
  auto* b1 = new TButton(form);
  b1->SetName("OnFirst");
  b1->SetParent(nb->Page(0));
  auto* b2 = new TButton(form);
  b2->SetName("OnSecond");
  b2->SetParent(nb->Page(1));
  b2->SetLeft(33);
  nb->SetPageIndex(1);
  AnsiString t = text(form);
  EXPECT_EQ(t.find("Pages.Strings"), AnsiString::npos) << t;  // the pages say it themselves
  // ReadComponent takes both formats, so one set of checks serves the text and the binary form.
  for (bool binary : {false, true}) {
    std::unique_ptr<TComponent> back;
    if (binary) {
      TMemoryStream s;
      WriteComponentBinary(form, s);
      s.SetPosition(0);
      back.reset(ReadComponent(s, nullptr));
    } else {
      back = read(t);
    }
    auto* nb2 = dynamic_cast<TNotebook*>(back->FindComponent("Notebook1"));
    ASSERT_NE(nb2, nullptr);
    EXPECT_EQ(nb2->Pages()->CommaText(), "First,Second");
    EXPECT_EQ(nb2->PageIndex(), 1);
    auto* c2 = dynamic_cast<TButton*>(back->FindComponent("OnSecond"));
    ASSERT_NE(c2, nullptr);
    EXPECT_EQ(c2->Parent(), nb2->Page(1));
    EXPECT_EQ(c2->Left(), 33);
    EXPECT_EQ(dynamic_cast<TButton*>(back->FindComponent("OnFirst"))->Parent(), nb2->Page(0));
    EXPECT_TRUE(nb2->Page(1)->Visible());
    EXPECT_FALSE(nb2->Page(0)->Visible());
    // Writing the loaded form again must give the same text, which also catches properties the
    // checks above do not name.
    EXPECT_EQ(text(back.get()), t) << (binary ? "binary" : "text");
  }
}

TEST_F(NotebookTest, NamesAndPagesThatDisagreeStillLoad) {
  RegisterClass<TButton>();
  // Three names, two pages, an index beyond both: the pages win and nothing on them is lost.
  AnsiString t =
      "object Form1: TForm\n  object Notebook1: TNotebook\n    Pages.Strings = (\n      'X'\n      'Y'\n      'Z')\n"
      "    PageIndex = 9\n    object TPage\n      Caption = 'P'\n      object B1: TButton\n      end\n    end\n"
      "    object TPage\n      Caption = 'Q'\n    end\n  end\nend\n";
  std::unique_ptr<TComponent> back = read(t);
  auto* nb2 = dynamic_cast<TNotebook*>(back->FindComponent("Notebook1"));
  ASSERT_NE(nb2, nullptr);
  // The page captions P and Q replace the three streamed names.
  EXPECT_EQ(nb2->Pages()->CommaText(), "P,Q");
  // Index 9 fits neither the names nor the pages, so the first page ends up active.
  EXPECT_EQ(nb2->PageIndex(), 0);
  ASSERT_NE(back->FindComponent("B1"), nullptr);
  EXPECT_EQ(dynamic_cast<TControl*>(back->FindComponent("B1"))->Parent(), nb2->Page(0));
}

TEST(SpeedButton, ClicksLatchingAndThePressedLook) {
  THeadlessHost& host = InstallHeadlessHost();
  std::unique_ptr<TForm> form(new TForm(nullptr));
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 200, 100);
  form->Show();
  TSpeedButton* a = new TSpeedButton(form.get());
  TSpeedButton* b = new TSpeedButton(form.get());
  for (TSpeedButton* s : {a, b}) s->SetParent(form.get());
  // The buttons cover x 0 to 22 and 30 to 52, so a click at x 10 hits the first and one at x 40
  // the second.
  a->SetBounds(0, 0, 23, 22);
  b->SetBounds(30, 0, 23, 22);
  int clicks = 0;
  a->OnClick = [&](TObject*) { ++clicks; };
  host.MouseDown(form.get(), 10, 10);
  EXPECT_TRUE(a->Pressed());
  auto px = form->Snapshot();
  EXPECT_EQ(px->GetPixel(0, 0), ColorToRGB(clWindowFrame));  // pressed
  EXPECT_EQ(px->GetPixel(1, 1), ColorToRGB(clBtnShadow));
  // Leaving the button with the left button still held raises it at once, before the release.
  host.MouseMove(form.get(), 100, 50, TShiftState{ssLeft});
  EXPECT_FALSE(a->Pressed());
  host.MouseUp(form.get(), 100, 50);
  EXPECT_EQ(clicks, 0);  // released away from it
  host.Click(form.get(), 10, 10);
  EXPECT_EQ(clicks, 1);
  px = form->Snapshot();
  EXPECT_EQ(px->GetPixel(0, 0), ColorToRGB(clBtnHighlight));  // raised again

  // One group: a click latches, the other comes up; the last one stays without AllowAllUp.
  a->SetGroupIndex(1);
  b->SetGroupIndex(1);
  host.Click(form.get(), 10, 10);
  EXPECT_TRUE(a->Down());
  host.Click(form.get(), 40, 10);
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down());
  // Clicking the latched button again does not release it while AllowAllUp is false.
  host.Click(form.get(), 40, 10);
  EXPECT_TRUE(b->Down());
  // Set on one button, AllowAllUp reaches the other through their common group.
  b->SetAllowAllUp(true);
  EXPECT_TRUE(a->AllowAllUp());
  host.Click(form.get(), 40, 10);
  EXPECT_FALSE(b->Down());
  // Only the first button counts: the plain click and the latching one make 2. Being raised by its
  // neighbour's click is not a click of its own.
  EXPECT_EQ(clicks, 2);
}

}  // namespace
