/*
 * Drives a TkvSuperCombo on a headless form with simulated clicks, keys and clock time, and checks
 * its text, checks, item index and focus. The fixture gives each test a combo with the items a, b
 * and c, an edit to take the focus away, and a log of the text at each OnChange. A typical test
 * drops the list, acts on it through the host, lets the pending messages run and then looks at the
 * combo. The pop-up is gone once the list closes, so its list is fetched anew after each drop. A
 * close also starts a short guard time, which must pass on the host's clock before the button
 * opens the list again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/Kvcombo.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "tests/controls/ControlsTestSupport.h"

using namespace vcl;
using namespace Kvcombo;

namespace {

class SuperComboTest : public kvtest::FormFixture {
 protected:
  void SetUp() override {
    // The base set-up comes first because it initialises Application, whose host is read next, and
    // creates the form that Place puts the controls on.
    FormFixture::SetUp();
    host = dynamic_cast<THeadlessHost*>(Application->Host());
    ASSERT_NE(host, nullptr);
    C = Place<TkvSuperCombo>(20, 20);
    C->SetWidth(150);
    C->Items()->SetCommaText("a,b,c");
    C->OnChange = [this](TObject*) { changes.push_back(C->Text()); };
    other = Place<TEdit>(20, 200);
  }
  void TearDown() override {
    // Messages still pending are handled while the form and its controls exist, because the base
    // class deletes the form.
    Application->ProcessMessages();
    FormFixture::TearDown();
  }
  // Needs a closed list whose guard time is over, otherwise the click on the button opens nothing.
  // The point 3, 3 is in the button's own coordinates.
  void drop() {
    host->Click(C->Button(), 3, 3);
    Application->ProcessMessages();
    ASSERT_TRUE(C->Dropped());
    ASSERT_NE(C->PopList(), nullptr);
  }
  // A click on row I of the open list, in the pop-up's own coordinates.
  void clickRow(Integer I, Integer X = 60) {
    auto* l = C->PopList();
    // Two pixels below the row's upper edge, so with an item height of 16 row 2 is clicked at y =
    // 34. This counts from the top of the list and holds while it is not scrolled.
    host->Click(l, X, I * l->ItemHeight() + 2);
    Application->ProcessMessages();
  }
  // With 0 the clock stands still and only the pending messages are handled, so a running guard
  // goes on.
  void settle(Cardinal Ms = 0) {
    if (Ms) host->AdvanceTime(Ms);
    Application->ProcessMessages();
  }
  THeadlessHost* host = nullptr;
  TkvSuperCombo* C = nullptr;
  TEdit* other = nullptr;
  std::vector<std::string> changes;
};

TEST_F(SuperComboTest, ChecksMadeInThePopupComeBackAsText) {
  drop();
  EXPECT_EQ(C->PopList()->ItemIndex(), 0);
  EXPECT_TRUE(C->PopList()->Focused());
  clickRow(0);
  clickRow(2);
  // The key and its character are sent separately, since a real press of Escape delivers both and
  // the second must do no harm after the first has closed the list.
  host->PressKey(VK_ESCAPE);
  host->TypeText("\x1b");
  settle();
  EXPECT_FALSE(C->Dropped());
  EXPECT_EQ(C->PopForm(), nullptr);
  EXPECT_EQ(C->Text(), "a,c");
  EXPECT_EQ(C->ItemIndex(), -1);
  EXPECT_TRUE(C->GetChecks(0) && !C->GetChecks(1) && C->GetChecks(2));
  // Two rows were checked but OnChange came once, with the final text: the combo reports on
  // closing and not at each check.
  EXPECT_EQ(changes, (std::vector<std::string>{"a,c"}));
  EXPECT_TRUE(C->Focused());  // the focus came back
  // No check, one check, several: the text follows.
  const struct {
    std::vector<bool> checks;
    const char* text;
  } cases[] = {{{false, false, false}, ""}, {{false, true, false}, "b"}, {{true, true, true}, "a,b,c"}};
  for (const auto& k : cases) {
    for (Integer i = 0; i < 3; ++i) C->SetChecks(i, k.checks[static_cast<size_t>(i)]);
    EXPECT_EQ(C->Text(), k.text);
  }
  EXPECT_EQ(C->GetCheckedCount(), 3);  // the number of items
}

TEST_F(SuperComboTest, EnterChoosesTheHighlightedItem) {
  // With this off the text is the chosen item and no longer the list of checked ones. That is why
  // the text below is "b" alone although row 2 came in checked.
  C->SetItemShowSet(false);
  C->SetChecks(2, true);
  drop();
  EXPECT_TRUE(C->PopList()->GetChecks(2));  // the combo's states went with it
  host->PressKey(VK_DOWN);
  host->TypeText(" ");
  host->PressKey(VK_RETURN);
  host->TypeText("\r");
  settle();
  EXPECT_FALSE(C->Dropped());
  EXPECT_EQ(C->Text(), "b");
  EXPECT_EQ(C->ItemIndex(), 1);
  EXPECT_TRUE(C->GetChecks(1));
  EXPECT_EQ(changes.size(), 1u);
  // A click outside after that Enter closes as Enter did: the highlighted item is chosen.
  settle(150);
  drop();
  host->PressKey(VK_DOWN);
  host->PressKey(VK_DOWN);
  host->Click(Form, 300, 250);
  settle();
  EXPECT_FALSE(C->Dropped());
  EXPECT_EQ(C->Text(), "c");
  EXPECT_EQ(C->ItemIndex(), 2);
}

TEST_F(SuperComboTest, TheButtonClosesAndTheGuardKeepsItClosed) {
  drop();
  // The press that closes the list does not open it again; after 100 ms the button works.
  host->Click(Form, 20 + C->Button()->Left() + 3, 20 + 3);
  settle();
  EXPECT_FALSE(C->Dropped());
  host->Click(C->Button(), 3, 3);
  settle();
  EXPECT_FALSE(C->Dropped());
  EXPECT_TRUE(C->Guarding());
  settle(120);
  EXPECT_FALSE(C->Guarding());
  drop();
  // Losing the activation closes it too.
  other->SetFocus();
  settle();
  EXPECT_FALSE(C->Dropped());
  // One change for each of the two closes, though no row was clicked in between.
  EXPECT_EQ(changes.size(), 2u);
}

TEST_F(SuperComboTest, KeysThatOpenAndClose) {
  C->SetFocus();
  // Down alone leaves the list closed. It takes Alt with Down to open it, and Alt with Up closes
  // it again.
  host->PressKey(VK_DOWN);
  settle();
  EXPECT_FALSE(C->Dropped());
  host->PressKey(VK_DOWN, TShiftState{ssAlt});
  settle();
  ASSERT_TRUE(C->Dropped());
  host->PressKey(VK_UP, TShiftState{ssAlt});
  settle();
  EXPECT_FALSE(C->Dropped());
  EXPECT_TRUE(C->Focused());
}

TEST_F(SuperComboTest, PopupSizeAndPlace) {
  Integer ih = 0;
  for (Integer n : {10, 2, 0}) {
    TStringList items;
    for (Integer i = 0; i < n; ++i) items.Add("item " + IntToStr(i));
    C->SetItems(&items);
    settle(150);
    drop();
    ih = C->PopList()->ItemHeight();
    // At most eight rows show, plus 4 pixels: ten items give 8 * ih + 4, two give 2 * ih + 4, and
    // an empty list still opens, 4 pixels high.
    EXPECT_EQ(C->PopForm()->Height(), std::min<Integer>(n, 8) * ih + 4) << n;
    EXPECT_EQ(C->PopForm()->Width(), C->Width());
    TPoint origin = C->Parent()->ClientToScreen(Point(C->Left(), C->Top()));
    EXPECT_EQ(C->PopForm()->Left(), origin.X);
    EXPECT_EQ(C->PopForm()->Top(), origin.Y + C->Height() + 1);
    EXPECT_TRUE(C->PopForm()->MouseCapture());
    host->PressKey(VK_ESCAPE);
    settle();
    EXPECT_FALSE(C->Dropped());
  }
  // Without room below, the pop-up opens above the combo.
  TStringList items;
  items.SetCommaText("a,b,c");
  C->SetItems(&items);
  C->SetTop(150);
  // The screen now ends 20 pixels below the combo, less than three rows and the 4 pixels need. The
  // combo is moved first because the new height is worked out from its Top.
  host->SetScreenSize(TSize{800, Form->ClientToScreen(Point(0, C->Top() + C->Height() + 20)).Y});
  settle(150);
  drop();
  TPoint origin = C->Parent()->ClientToScreen(Point(C->Left(), C->Top()));
  EXPECT_EQ(C->PopForm()->Top(), origin.Y - 1 - C->PopForm()->Height());
  host->PressKey(VK_ESCAPE);
  settle();
  // The host belongs to the application and not to this form, so the small screen would otherwise
  // stay for the tests that follow.
  host->SetScreenSize(TSize{1024, 768});
}

TEST_F(SuperComboTest, ButtonLayoutAndCodesInTheText) {
  C->SetAutoSize(false);
  C->SetHeight(24);
  EXPECT_EQ(C->Button()->Height(), 20);
  EXPECT_EQ(C->Button()->Width(), 16);
  // For the width of 150 this is 150 - 16 - 4 = 130, and the text area checked below ends 2 pixels
  // before that, at 128.
  EXPECT_EQ(C->Button()->Left(), C->Width() - 16 - 4);
  // The text area stops short of the button.
  TRect text{};
  C->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
  EXPECT_EQ(text, Rect(0, 0, C->Button()->Left() - 2, 24));
  EXPECT_TRUE(C->ReadOnly());
  C->Items()->Clear();
  // The codes ~B and ^1 are left out of the combo's text while the tab stays. The pop-up list acts
  // on ~B by drawing the line bold.
  C->Items()->Add("~BSales\t^1East");
  C->Items()->Add("Other");
  C->SetChecks(0, true);
  EXPECT_EQ(C->Text(), "Sales\tEast");
  drop();
  // The pop-up list draws the line bold.
  auto* l = C->PopList();
  l->Canvas()->ClearRecorded();
  l->Canvas()->StartRecording();
  l->Repaint();
  l->Canvas()->StopRecording();
  bool bold = false;
  for (const TCanvasOp& op : l->Canvas()->Recorded())
    if (op.Name == "TabbedTextOut" && op.Text == "Sales\tEast") bold = op.FontStyle.Contains(fsBold);
  EXPECT_TRUE(bold);
  host->PressKey(VK_ESCAPE);
  settle();
}

TEST_F(SuperComboTest, SortedPopupMapsBackToTheCombosOrder) {
  C->Items()->SetCommaText("pear,apple,fig");
  // The combo keeps its order pear, apple, fig while the pop-up shows apple, fig, pear. Row 1
  // there is therefore item 2 of the combo, and checks and index must be translated both ways.
  C->SetSorted(true);
  C->SetItemShowSet(false);
  C->SetChecks(0, true);  // pear
  drop();
  auto* l = C->PopList();
  EXPECT_EQ(l->Items()->Strings(0), "apple");
  EXPECT_TRUE(l->GetChecks(2));  // pear is the last row
  clickRow(1);                   // fig: highlighted and checked
  host->PressKey(VK_RETURN);
  host->TypeText("\r");
  settle();
  EXPECT_EQ(C->Text(), "fig");
  EXPECT_EQ(C->ItemIndex(), 2);
  EXPECT_TRUE(C->GetChecks(0) && !C->GetChecks(1) && C->GetChecks(2));
}

TEST_F(SuperComboTest, FocusColourAndFreeingWhileOpen) {
  C->SetLocator(loFill);
  // Called by hand, as the control is made in code and no form file is read that would end with
  // this call.
  C->Loaded();
  const TColor before = C->Color();
  C->SetFocus();
  settle();
  EXPECT_EQ(C->Color(), TColor(0xFFFF00));
  other->SetFocus();
  settle();
  EXPECT_EQ(C->Color(), before);
  drop();
  // The combo goes while its list is open. The messages handled afterwards must not reach the
  // freed control, and the form must no longer own it when it is deleted itself.
  delete C;
  C = nullptr;
  settle();
}

}  // namespace

namespace {

TEST_F(SuperComboTest, AtDesignTimeTheTextStaysEmpty) {
  C->SetDesigning(true);
  C->SetText("typed");
  EXPECT_EQ(C->Text(), "");
  // A check normally rewrites the text, but in design mode this way in is closed as well as
  // SetText.
  C->SetChecks(0, true);
  EXPECT_EQ(C->Text(), "");
  C->SetDesigning(false);
  C->SetText("typed");
  EXPECT_EQ(C->Text(), "typed");
}

}  // namespace
