// A combo box's list when it holds more items than it shows: a scroll bar along its right edge,
// the wheel scrolling it three items a notch, a press on the bar paging without picking, and
// Return closing the list without pressing the form's default button.
#include <gtest/gtest.h>

#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/ComboBox.h"
#include "platform/stdctrls/StdCtrls.h"

using namespace vcl;

namespace {

class ComboDropList : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &InstallHeadlessHost();
    InitControls();
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 300, 320);
    combo = new TComboBox(form);
    combo->SetParent(form);
    combo->SetStyle(csDropDownList);
    combo->SetBounds(10, 10, 150, 21);
    for (int i = 0; i < 30; ++i) combo->Items()->Add("value " + std::to_string(i));
    combo->SetItemIndex(0);
    ok = new TButton(form);
    ok->SetParent(form);
    ok->SetBounds(200, 280, 75, 25);
    ok->SetDefault(true);
    ok->OnClick = [this](TObject*) { ++pressed; };
    form->Show();
    combo->SetFocus();
    host->Click(combo);
    Application->ProcessMessages();
  }
  void TearDown() override { delete form; }
  TComboDropList* list() const {
    for (Integer i = 0; i < form->ComponentCount(); ++i)
      if (auto* l = dynamic_cast<TComboDropList*>(form->Components(i))) return l;
    for (Integer i = 0; i < combo->ComponentCount(); ++i)
      if (auto* l = dynamic_cast<TComboDropList*>(combo->Components(i))) return l;
    return nullptr;
  }
  THeadlessHost* host = nullptr;
  TForm* form = nullptr;
  TComboBox* combo = nullptr;
  TButton* ok = nullptr;
  int pressed = 0;
};

TEST_F(ComboDropList, TheBarTheWheelAndReturn) {
  ASSERT_TRUE(combo->DroppedDown());
  TComboDropList* l = list();
  ASSERT_NE(l, nullptr);
  ASSERT_TRUE(l->HasScrollBar());
  EXPECT_EQ(l->VisibleCount(), 8);
  // The bar is drawn: the right edge is not the list's colour, the items stand left of it.
  TRect bar = l->ScrollBarRect();
  auto shot = host->Screenshot(form);
  TPoint p = form->ScreenToClient(l->ClientToScreen(Point((bar.Left + bar.Right) / 2, bar.Bottom - 3)));
  TPoint o = form->ClientInSurface();
  EXPECT_NE(shot->GetPixel(p.X + o.X, p.Y + o.Y), ColorToRGB(l->Color()));
  // The wheel: one notch down is three items, never past the end.
  struct {
    Integer Delta, Top;
  } wheel[] = {{-120, 3}, {-120, 6}, {-240 * 10, 22}, {120, 19}, {120 * 20, 0}};
  for (auto& w : wheel) {
    host->MouseWheel(l, 20, 20, w.Delta);
    EXPECT_EQ(l->TopIndex(), w.Top) << w.Delta;
  }
  // A press on the bar below the thumb pages down and leaves the list open, the pick unchanged.
  host->Click(l, (bar.Left + bar.Right) / 2, bar.Bottom - 3);
  EXPECT_EQ(l->TopIndex(), 8);
  EXPECT_TRUE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex(), 0);
  // Return closes the list and picks; the form's default button stays unpressed.
  host->PressKey(VK_DOWN);
  host->PressKey(VK_RETURN);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(pressed, 0);
}

}  // namespace
