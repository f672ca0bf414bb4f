// Radio buttons, group boxes and radio groups through the headless host: groups per parent, the
// keys that move the check, the group's items and columns, their look, and form files with
// damaged values.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/classes/Filer.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/RadioGroup.h"
#include "tests/platform/stdctrls/FormText.h"

using namespace vcl;

namespace {

class RadioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &InstallHeadlessHost();
    RegisterStdControls();
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 420, 300);
    form->SetColor(clBtnFace);
  }
  void TearDown() override {
    // Keys pressed with modifiers leave them held in the host: let go before the next test.
    host->KeyUp(VK_SHIFT);
    delete form;
  }
  TRadioButton* radio(TWinControl* Parent, Integer Y, const char* Caption) {
    auto* b = new TRadioButton(form);
    b->SetParent(Parent);
    b->SetBounds(8, Y, 120, 17);
    b->SetCaption(Caption);
    return b;
  }
  TPoint inForm(TControl* C, Integer X, Integer Y) {
    TPoint o = C->ClientOrigin(), f = form->ClientOrigin();
    return TPoint{o.X - f.X + X, o.Y - f.Y + Y};
  }
  THeadlessHost* host = nullptr;
  TForm* form = nullptr;
};

TEST_F(RadioTest, ButtonsOfOneParentAreOneGroup) {
  auto* left = new TPanel(form);
  left->SetParent(form);
  left->SetBounds(0, 0, 150, 120);
  auto* right = new TPanel(form);
  right->SetParent(form);
  right->SetBounds(160, 0, 150, 120);
  TRadioButton* a = radio(left, 8, "&Alpha");
  TRadioButton* b = radio(left, 32, "&Beta");
  TRadioButton* c = radio(left, 56, "&Gamma");
  TRadioButton* x = radio(right, 8, "&X-ray");
  int clicks = 0;
  for (TRadioButton* r : {a, b, c}) r->OnClick = [&](TObject*) { ++clicks; };
  form->Show();
  struct Step {
    const char* name;
    std::function<void()> act;
    bool a, b, c, x;
    int clicks;
  } steps[] = {
      {"check by code", [&] { b->SetChecked(true); }, false, true, false, false, 1},
      {"the other group is its own", [&] { x->SetChecked(true); }, false, true, false, true, 1},
      {"a click moves the check", [&] { host->Click(a); }, true, false, false, true, 2},
      {"a click on the checked one keeps it", [&] { host->Click(a); }, true, false, false, true, 2},
      {"down arrow checks the next", [&] { a->SetFocus(); host->PressKey(VK_DOWN); }, false, true, false, true, 3},
      {"down arrow skips a disabled one and wraps",
       [&] { c->SetEnabled(false); host->PressKey(VK_DOWN); }, true, false, false, true, 4},
      {"up arrow wraps back", [&] { c->SetEnabled(true); host->PressKey(VK_UP); }, false, false, true, true, 5},
      {"accelerator", [&] { host->PressKey('B', {ssAlt}); }, false, true, false, true, 6},
      {"unchecking by code leaves none", [&] { b->SetChecked(false); }, false, false, false, true, 6},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(a->Checked(), s.a) << s.name;
    EXPECT_EQ(b->Checked(), s.b) << s.name;
    EXPECT_EQ(c->Checked(), s.c) << s.name;
    EXPECT_EQ(x->Checked(), s.x) << s.name;
    EXPECT_EQ(clicks, s.clicks) << s.name;
    // The checked button is its group's tab stop, the others are not.
    for (TRadioButton* r : {a, b, c, x}) EXPECT_EQ(r->TabStop(), r->Checked()) << s.name << " " << r->Caption();
  }
}

TEST_F(RadioTest, ButtonAndGroupBoxLook) {
  auto* box = new TGroupBox(form);
  box->SetParent(form);
  box->SetBounds(10, 10, 180, 90);
  box->SetCaption("Group");
  TRadioButton* on = radio(box, 20, "On");
  TRadioButton* off = radio(box, 44, "Off");
  on->SetChecked(true);
  form->Show();
  auto shot = host->Screenshot(form);
  // The circle is 12 pixels, centred in the 17-pixel height: its middle row is 2 + 6 down.
  struct Probe {
    TPoint at;
    TColor want;
    const char* what;
  } probes[] = {
      {inForm(on, 5, 8), clWindowText, "the checked button's dot"},
      {inForm(on, 4, 7), clWindowText, "the dot's left edge"},
      {inForm(on, 4, 6), clWindow, "the dot's rounded corner"},
      {inForm(off, 5, 8), clWindow, "an unchecked button's inside"},
      {inForm(on, 4, 2), clBtnShadow, "the circle's shadow at the top"},
      {inForm(on, 5, 13), clBtnHighlight, "the circle's highlight at the bottom"},
      {inForm(box, 0, 40), clBtnShadow, "the frame's shadow line on the left"},
      {inForm(box, 1, 40), clBtnHighlight, "and its highlight inside it"},
      {inForm(box, 179, 40), clBtnHighlight, "the highlight on the right"},
      {inForm(box, 178, 40), clBtnShadow, "the shadow inside it"},
      {inForm(box, 60, 50), clBtnFace, "the box's face"},
  };
  for (const Probe& p : probes) EXPECT_EQ(shot->GetPixel(p.at.X, p.at.Y), ColorToRGB(p.want)) << p.what;
  // The top line runs through the caption's middle, broken where the caption stands.
  Integer top = -1;
  for (Integer y = 0; y < 20 && top < 0; ++y)
    if (shot->GetPixel(inForm(box, 100, 0).X, inForm(box, 100, y).Y) == ColorToRGB(clBtnShadow)) top = y;
  EXPECT_GT(top, 2);
  EXPECT_LT(top, 10);
  EXPECT_NE(shot->GetPixel(inForm(box, 10, top).X, inForm(box, 10, top).Y), ColorToRGB(clBtnShadow)) << "caption gap";

  // Focus shows as a dotted rectangle round the caption; disabled buttons grey their text and dot.
  on->SetFocus();
  auto focused = host->Screenshot(form);
  int dots = 0;
  // Its left edge stands in the gap between the circle and the caption.
  for (Integer y = 0; y < 17; ++y) dots += focused->GetPixel(inForm(on, 16, y).X, inForm(on, 16, y).Y) != ColorToRGB(clBtnFace);
  EXPECT_GT(dots, 3);
  box->SetEnabled(false);
  on->SetEnabled(false);
  auto disabled = host->Screenshot(form);
  EXPECT_EQ(disabled->GetPixel(inForm(on, 5, 8).X, inForm(on, 5, 8).Y), ColorToRGB(clBtnShadow));
  EXPECT_EQ(disabled->GetPixel(inForm(on, 2, 8).X, inForm(on, 2, 8).Y), ColorToRGB(clBtnFace));
  // The caption is inked, and nowhere darker than the grey of disabled text.
  int ink = 0, darker = 0;
  for (Integer y = 0; y < 17; ++y)
    for (Integer x = 17; x < 60; ++x) {
      const TColor p = disabled->GetPixel(inForm(on, x, y).X, inForm(on, x, y).Y);
      ink += p != ColorToRGB(clBtnFace);
      darker += (p & 0xFF) < 0x80;
    }
  EXPECT_GT(ink, 10);
  EXPECT_EQ(darker, 0);
}

TEST_F(RadioTest, RadioGroupItemsIndexAndColumns) {
  auto* g = new TRadioGroup(form);
  g->SetParent(form);
  g->SetBounds(10, 10, 210, 120);
  int clicks = 0;
  g->OnClick = [&](TObject*) { ++clicks; };
  g->Items()->SetCommaText("One,Two,Three,Four,Five");
  form->Show();
  ASSERT_EQ(g->ButtonCount(), 5);
  EXPECT_EQ(g->Buttons(2)->Caption(), "Three");
  struct Index {
    Integer set, want;
  } indexes[] = {{2, 2}, {-7, -1}, {99, 4}, {0, 0}};
  for (const Index& i : indexes) {
    g->SetItemIndex(i.set);
    EXPECT_EQ(g->ItemIndex(), i.want) << i.set;
    for (Integer b = 0; b < 5; ++b) EXPECT_EQ(g->Buttons(b)->Checked(), b == i.want) << i.set << " button " << b;
  }
  EXPECT_EQ(clicks, 0) << "the program's changes are no clicks";

  // Two columns: three rows in the first, the rest in the second, at half the width each.
  struct Layout {
    Integer columns, perColumn;
  } layouts[] = {{1, 5}, {2, 3}, {3, 2}, {0, 5}, {40, 1}};
  for (const Layout& l : layouts) {
    g->SetColumns(l.columns);
    const Integer cols = std::clamp<Integer>(l.columns, 1, 16);
    EXPECT_EQ(g->Columns(), cols);
    for (Integer b = 0; b < 5; ++b) {
      TRadioButton* r = g->Buttons(b);
      EXPECT_EQ(r->Left(), 8 + (b / l.perColumn) * ((210 - 10) / cols)) << l.columns << " button " << b;
      EXPECT_GT(r->Top(), 8) << "below the caption";
      if (b % l.perColumn) {
        EXPECT_GT(r->Top(), g->Buttons(b - 1)->Top()) << l.columns << " button " << b;
      }
    }
  }
  g->SetColumns(2);

  // The user's clicks and arrows change ItemIndex and tell OnClick.
  host->Click(g->Buttons(3));
  EXPECT_EQ(g->ItemIndex(), 3);
  EXPECT_EQ(clicks, 1);
  host->PressKey(VK_DOWN);
  EXPECT_EQ(g->ItemIndex(), 4);
  host->PressKey(VK_DOWN);
  EXPECT_EQ(g->ItemIndex(), 0);
  EXPECT_EQ(clicks, 3);
  // Fewer items take the index along; none leaves the group empty.
  g->SetItemIndex(4);
  g->Items()->Delete(4);
  EXPECT_EQ(g->ItemIndex(), 3);
  g->Items()->Clear();
  EXPECT_EQ(g->ItemIndex(), -1);
  EXPECT_EQ(g->ButtonCount(), 0);
}

AnsiString load(const AnsiString& Text, TForm* Into) {
  formtext::readInto(Text, Into);
  AnsiString r = formtext::toText(Into);
  r.erase(std::remove(r.begin(), r.end(), '\r'), r.end());
  return r;
}

TEST_F(RadioTest, FormFilesIncludingDamagedValues) {
  struct Case {
    const char* name;
    const char* body;
    Integer items, index, columns;
  } cases[] = {
      {"as the designer writes it", "    Columns = 2\n    ItemIndex = 1\n    Items.Strings = (\n      'Red'\n      'Green'\n      'Blue')\n", 3, 1,
       2},
      {"index past the items", "    ItemIndex = 7\n    Items.Strings = (\n      'a'\n      'b'\n      'c')\n", 3, 2, 1},
      {"negative index and columns", "    Columns = -3\n    ItemIndex = -9\n    Items.Strings = (\n      'a')\n", 1, -1, 1},
      {"index without items", "    ItemIndex = 0\n", 0, -1, 1},
      {"junk items", "    Columns = 500\n    ItemIndex = 1\n    Items.Strings = (\n      ''\n      #0#1#255\n      '&&&')\n", 3, 1, 16},
  };
  for (const Case& c : cases) {
    AnsiString text = AnsiString("object Form1: TForm\n  Width = 300\n  Height = 200\n  object RadioGroup1: TRadioGroup\n"
                                 "    Left = 8\n    Top = 8\n    Width = 185\n    Height = 105\n    Caption = 'Colour'\n") +
                      c.body + "    TabOrder = 0\n  end\nend\n";
    TForm f(nullptr);
    AnsiString back = load(text, &f);
    auto* g = dynamic_cast<TRadioGroup*>(f.FindComponent("RadioGroup1"));
    ASSERT_NE(g, nullptr) << c.name;
    EXPECT_EQ(g->Items()->Count(), c.items) << c.name;
    EXPECT_EQ(g->ButtonCount(), c.items) << c.name;
    EXPECT_EQ(g->ItemIndex(), c.index) << c.name;
    EXPECT_EQ(g->Columns(), c.columns) << c.name;
    for (Integer b = 0; b < g->ButtonCount(); ++b) EXPECT_EQ(g->Buttons(b)->Checked(), b == c.index) << c.name;
    // The buttons are the group's own: never written.
    EXPECT_EQ(back.find("TGroupButton"), AnsiString::npos) << back;
    EXPECT_EQ(back.find("object ", back.find("RadioGroup1") + 1), AnsiString::npos) << back;
    f.Show();
    EXPECT_NE(host->Screenshot(&f), nullptr);
  }

  // Radio buttons keep Checked and the tab stop that goes with it; a group box keeps its children.
  const AnsiString text =
      "object Form1: TForm\n  Width = 300\n  Height = 200\n"
      "  object GroupBox1: TGroupBox\n    Left = 8\n    Top = 8\n    Width = 185\n    Height = 105\n    Caption = 'GroupBox1'\n"
      "    TabOrder = 0\n"
      "    object RadioButton1: TRadioButton\n      Left = 8\n      Top = 20\n      Width = 113\n      Height = 17\n"
      "      Caption = 'RadioButton1'\n      TabOrder = 0\n    end\n"
      "    object RadioButton2: TRadioButton\n      Left = 8\n      Top = 44\n      Width = 113\n      Height = 17\n"
      "      Caption = 'RadioButton2'\n      Checked = True\n      TabOrder = 1\n      TabStop = True\n    end\n"
      "  end\nend\n";
  TForm f(nullptr);
  AnsiString back = load(text, &f);
  auto* r1 = dynamic_cast<TRadioButton*>(f.FindComponent("RadioButton1"));
  auto* r2 = dynamic_cast<TRadioButton*>(f.FindComponent("RadioButton2"));
  ASSERT_NE(r1, nullptr);
  ASSERT_NE(r2, nullptr);
  EXPECT_FALSE(r1->Checked());
  EXPECT_TRUE(r2->Checked());
  EXPECT_EQ(r2->Parent()->Name(), "GroupBox1");
  EXPECT_NE(back.find("Checked = True"), AnsiString::npos);
  // The unchecked button writes neither Checked nor TabStop, as the classic designer's files show.
  const size_t one = back.find("object RadioButton1"), two = back.find("object RadioButton2");
  ASSERT_LT(one, two);
  EXPECT_EQ(back.substr(one, two - one).find("TabStop"), AnsiString::npos) << back;
  EXPECT_NE(back.substr(two).find("TabStop = True"), AnsiString::npos) << back;
  // Tab enters the group at its checked button.
  f.Show();
  EXPECT_TRUE(r2->Focused());
}

}  // namespace
