// The combo box's styles through the headless host: type-ahead in a drop-down list, owner-drawn
// items in the box and the list, the simple style's own list, and form files carrying them.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/ComboBox.h"
#include "platform/stdctrls/StdCtrls.h"
#include "tests/platform/stdctrls/FormText.h"

using namespace vcl;

namespace {

class ComboStyles : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &InstallHeadlessHost();
    RegisterStdControls();
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 300, 260);
    combo = new TComboBox(form);
    combo->SetParent(form);
    combo->SetBounds(10, 10, 150, 21);
    combo->Items()->SetCommaText("Apple,Apricot,Banana,Blueberry,Cherry");
  }
  void TearDown() override {
    // Keys pressed with modifiers leave them held in the host: let go before the next test.
    host->KeyUp(VK_SHIFT);
    delete form;
  }
  TPoint inForm(TControl* C, Integer X, Integer Y) {
    TPoint o = C->ClientOrigin(), f = form->ClientOrigin();
    return TPoint{o.X - f.X + X, o.Y - f.Y + Y};
  }
  THeadlessHost* host = nullptr;
  TForm* form = nullptr;
  TComboBox* combo = nullptr;
};

TEST_F(ComboStyles, TypeAheadFindsItemsByWhatIsTypedInARow) {
  combo->SetStyle(csDropDownList);
  int changes = 0;
  combo->OnChange = [&](TObject*) { ++changes; };
  form->Show();
  combo->SetFocus();
  ASSERT_TRUE(combo->Focused());
  host->KeyUp(VK_SHIFT);  // no modifier held from before
  struct Step {
    const char* keys;
    Cardinal pauseBefore;
    Integer index;
  } steps[] = {
      {"a", 0, 0},      // Apple
      {"pr", 0, 1},     // "apr": Apricot
      {"b", 2000, 2},   // after a pause a new search: Banana
      {"b", 0, 3},      // the same key again: the next item it starts
      {"b", 0, 2},      // and round to the first again
      {"BL", 2000, 3},  // case does not matter
      {"c", 2000, 4},   // Cherry
      {"z", 2000, 4},   // nothing starts with z: the item stays
  };
  for (const Step& s : steps) {
    if (s.pauseBefore) host->AdvanceTime(s.pauseBefore);
    host->TypeText(s.keys);
    EXPECT_EQ(combo->ItemIndex(), s.index) << s.keys;
    EXPECT_EQ(combo->Text(), combo->Items()->Strings(s.index)) << s.keys;
  }
  EXPECT_EQ(changes, 7);
}

TEST_F(ComboStyles, OwnerDrawnItemsAreDrawnByTheHandler) {
  combo->SetStyle(csOwnerDrawFixed);
  combo->SetItemHeight(18);
  std::vector<std::pair<Integer, bool>> drawn;
  combo->OnDrawItem = [&](TWinControl* C, Integer Index, TRect R, TOwnerDrawState State) {
    drawn.emplace_back(Index, State.Contains(odSelected));
    TCanvas* c = static_cast<TComboBox*>(C)->Canvas();
    c->Brush()->SetColor(Index % 2 ? clLime : clRed);
    c->FillRect(R);
  };
  combo->SetItemIndex(2);
  form->Show();
  auto shot = host->Screenshot(form);
  EXPECT_EQ(shot->GetPixel(inForm(combo, 20, 10).X, inForm(combo, 20, 10).Y), ColorToRGB(clRed)) << "item 2 in the box";
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back().first, 2);
  drawn.clear();
  combo->SetDroppedDown(true);
  shot = host->Screenshot(form);
  // The list below the box: five rows of 18 pixels, each drawn by the handler.
  const TPoint listTop = inForm(combo, 20, combo->Height() + 1);
  for (Integer row = 0; row < 5; ++row)
    EXPECT_EQ(shot->GetPixel(listTop.X, listTop.Y + row * 18 + 9), ColorToRGB(row % 2 ? clLime : clRed)) << row;
  bool selectedSeen = false;
  for (auto [index, selected] : drawn) selectedSeen = selectedSeen || (selected && index == 2);
  EXPECT_TRUE(selectedSeen) << "the current item is drawn selected";
  // A plain combo box draws the text itself and never asks the handler.
  combo->SetDroppedDown(false);
  combo->SetStyle(csDropDownList);
  drawn.clear();
  host->Screenshot(form);
  EXPECT_TRUE(drawn.empty());
}

TEST_F(ComboStyles, SimpleStyleShowsItsListAlways) {
  combo->SetStyle(csSimple);
  combo->SetBounds(10, 10, 150, 120);
  form->Show();
  auto shot = host->Screenshot(form);
  const TRect list = combo->SimpleListRect();
  const Integer h = combo->ItemHeight();
  auto inked = [&](Integer Row) {
    int n = 0;
    for (Integer y = list.Top + Row * h; y < list.Top + (Row + 1) * h; ++y)
      for (Integer x = list.Left; x < list.Right; ++x) {
        TPoint p = inForm(combo, x, y);
        n += shot->GetPixel(p.X, p.Y) != ColorToRGB(clWindow);
      }
    return n;
  };
  for (Integer row = 0; row < 5; ++row) EXPECT_GT(inked(row), 0) << row;
  EXPECT_EQ(inked(5), 0) << "nothing after the last item";
  host->Click(combo, list.Left + 10, list.Top + 2 * h + 2);
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(combo->Text(), "Banana");
  // A short list scrolls to keep the chosen item in view.
  combo->SetHeight(list.Top + 2 * h + 4);
  combo->SetItemIndex(4);
  EXPECT_GT(combo->SimpleTopIndex(), 0);
  EXPECT_FALSE(combo->DroppedDown());
}

TEST_F(ComboStyles, FormFilesCarryStylesAndSurviveJunk) {
  struct Case {
    const char* body;
    TComboBoxStyle style;
    Integer dropDownCount, itemHeight, itemIndex;
    const char* text;
  } cases[] = {
      {"    Style = csOwnerDrawFixed\n    ItemHeight = 20\n    Items.Strings = (\n      'b'\n      'a')\n    Sorted = True\n"
       "    Text = 'b'\n",
       csOwnerDrawFixed, 8, 20, 1, "b"},
      {"    Style = csSimple\n    DropDownCount = 3\n    Items.Strings = (\n      'x')\n    Text = 'not an item'\n", csSimple, 3, 0,
       -1, "not an item"},
      {"    DropDownCount = -5\n    ItemHeight = -3\n    Style = csDropDownList\n    Items.Strings = (\n      ''\n      #0)\n"
       "    Text = 'zz'\n",
       csDropDownList, 1, 0, -1, ""},
      // The order the classic designer writes: the text first, the items last.
      {"    Style = csDropDownList\n    Text = 'Sales'\n    Items.Strings = (\n      ''\n      'Sales'\n      'Returns')\n",
       csDropDownList, 8, 0, 1, "Sales"},
      {"    Text = 'Returns'\n    Items.Strings = (\n      'Sales'\n      'Returns')\n", csDropDown, 8, 0, 1, "Returns"},
  };
  for (const Case& c : cases) {
    AnsiString text = AnsiString("object Form1: TForm\n  Width = 300\n  Height = 200\n  object ComboBox1: TComboBox\n"
                                 "    Left = 8\n    Top = 8\n    Width = 145\n    Height = 90\n") +
                      c.body + "    TabOrder = 0\n  end\nend\n";
    TForm f(nullptr);
    formtext::readInto(text, &f);
    auto* cb = dynamic_cast<TComboBox*>(f.FindComponent("ComboBox1"));
    ASSERT_NE(cb, nullptr) << c.body;
    EXPECT_EQ(cb->Style(), c.style) << c.body;
    EXPECT_EQ(cb->DropDownCount(), c.dropDownCount) << c.body;
    if (c.itemHeight > 0) {
      EXPECT_EQ(cb->ItemHeight(), c.itemHeight) << c.body;
    }
    EXPECT_GT(cb->ItemHeight(), 0) << c.body;
    EXPECT_EQ(cb->ItemIndex(), c.itemIndex) << c.body;
    EXPECT_EQ(cb->Text(), c.text) << c.body;
    f.Show();
    cb->SetDroppedDown(true);
    EXPECT_NE(host->Screenshot(&f), nullptr);
  }
}

}  // namespace
