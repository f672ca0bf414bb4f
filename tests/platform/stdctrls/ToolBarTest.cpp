// The tool bar as a user meets it: buttons read from a form file stand left to right in the order
// of their places, show their pictures (greyed when disabled), and a click runs the button's
// OnClick, latches a check button and moves the latch within a group.
#include <gtest/gtest.h>

#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/Menus.h"
#include "tests/platform/stdctrls/FormText.h"

using namespace vcl;
using formtext::readInto;
using formtext::toText;

namespace {

// The buttons in the file are not in the order of their places: the bar goes by the places.
const char* kForm =
    "object Form2: TForm\n"
    "  Left = 0\n"
    "  Top = 0\n"
    "  BorderStyle = bsNone\n"
    "  Width = 300\n"
    "  Height = 120\n"
    "  object ToolBar1: TToolBar\n"
    "    Left = 0\n"
    "    Top = 0\n"
    "    Width = 300\n"
    "    Height = 29\n"
    "    Caption = 'ToolBar1'\n"
    "    Images = ImageList1\n"
    "    TabOrder = 0\n"
    "    object ToolButton2: TToolButton\n"
    "      Left = 23\n"
    "      Top = 2\n"
    "      Caption = 'ToolButton2'\n"
    "      Enabled = False\n"
    "      ImageIndex = 0\n"
    "    end\n"
    "    object ToolButton1: TToolButton\n"
    "      Left = 0\n"
    "      Top = 2\n"
    "      Caption = 'ToolButton1'\n"
    "      ImageIndex = 0\n"
    "    end\n"
    "    object ToolButton3: TToolButton\n"
    "      Left = 46\n"
    "      Top = 2\n"
    "      Width = 8\n"
    "      Caption = 'ToolButton3'\n"
    "      ImageIndex = 1\n"
    "      Style = tbsSeparator\n"
    "    end\n"
    "    object ToolButton4: TToolButton\n"
    "      Left = 54\n"
    "      Top = 2\n"
    "      Caption = 'ToolButton4'\n"
    "      Down = True\n"
    "      Grouping = True\n"
    "      ImageIndex = 1\n"
    "      Style = tbsCheck\n"
    "    end\n"
    "    object ToolButton5: TToolButton\n"
    "      Left = 77\n"
    "      Top = 2\n"
    "      Caption = 'ToolButton5'\n"
    "      Grouping = True\n"
    "      ImageIndex = 1\n"
    "      Style = tbsCheck\n"
    "    end\n"
    "    object ToolButton6: TToolButton\n"
    "      Left = 100\n"
    "      Top = 2\n"
    "      Caption = 'ToolButton6'\n"
    "      ImageIndex = 0\n"
    "      Style = tbsCheck\n"
    "    end\n"
    "    object ToolButton7: TToolButton\n"
    "      Left = 123\n"
    "      Top = 2\n"
    "      Caption = 'ToolButton7'\n"
    "      ImageIndex = 0\n"
    "      Style = tbsDropDown\n"
    "    end\n"
    "  end\n"
    "  object ImageList1: TImageList\n"
    "    Left = 40\n"
    "    Top = 60\n"
    "  end\n"
    "end\n";

// Builds the form from kForm, gives its image list two pictures and shows it; the tests then find
// buttons by name, click them through the host and compare their state or the pixels of a
// screenshot. The bar, the list and the buttons belong to the form, so the raw pointers to them
// end with it in TearDown. A failed ASSERT in SetUp keeps the test body from running, so the tests
// use bar and list unchecked.
class ToolBar : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &InstallHeadlessHost();
    form = std::make_unique<TForm>(nullptr);
    // The text names ImageList1 in the bar's Images before the list itself appears, so that
    // reference can only be settled after the list has been read.
    readInto(kForm, form.get());
    bar = dynamic_cast<TToolBar*>(form->FindComponent("ToolBar1"));
    list = dynamic_cast<TImageList*>(form->FindComponent("ImageList1"));
    ASSERT_TRUE(bar && list);
    // Picture 0: a solid black square with a transparent rim; picture 1 a blue one.
    TBitmap strip(32, 16);
    // The strip holds two 16 x 16 pictures side by side. FillRect leaves out the right and bottom
    // edges, so the black square covers 2 to 13 and the blue one 18 to 29, each inside a two pixel
    // fuchsia rim.
    strip.Canvas()->Brush()->SetColor(clFuchsia);
    strip.Canvas()->FillRect(Rect(0, 0, 32, 16));
    strip.Canvas()->Brush()->SetColor(clBlack);
    strip.Canvas()->FillRect(Rect(2, 2, 14, 14));
    strip.Canvas()->Brush()->SetColor(clBlue);
    strip.Canvas()->FillRect(Rect(18, 2, 30, 14));
    // Fuchsia becomes the transparent colour. The result is the index of the first picture added,
    // so 0 means the list was empty and the file's ImageIndex 0 and 1 name these two.
    ASSERT_EQ(list->AddMasked(&strip, clFuchsia), 0);
    form->Show();
  }
  void TearDown() override { form.reset(); }
  // Gives nullptr when the form has no component of that name or it is not a tool button.
  TToolButton* button(const char* Name) { return dynamic_cast<TToolButton*>(form->FindComponent(Name)); }
  // Reads the pixel at X, Y of a control. The point and the form's client origin are both taken to
  // screen coordinates, so their difference holds however deeply the control is nested;
  // ClientInSurface then adds the place of the client area within the shot.
  TColor at(const std::unique_ptr<TBitmap>& Shot, TControl* C, Integer X, Integer Y) {
    TPoint o = form->ClientInSurface();
    const TPoint s = C->ClientToScreen(Point(X, Y)), f = form->ClientToScreen(Point(0, 0));
    return Shot->GetPixel(o.X + s.X - f.X, o.Y + s.Y - f.Y);
  }
  THeadlessHost* host = nullptr;
  std::unique_ptr<TForm> form;
  TToolBar* bar = nullptr;
  TImageList* list = nullptr;
};

TEST_F(ToolBar, ButtonsStandLeftToRightWithTheirPictures) {
  struct Case {
    const char* Name;
    Integer Left, Width;
  };
  // Each Left is the sum of the widths before it, as in 23 + 23 + 8 = 54 for ToolButton4. The file
  // gives a width to the separator alone; the drop-down button comes out 12 pixels wider than the
  // others to hold its arrow.
  const Case places[] = {{"ToolButton1", 0, 23},  {"ToolButton2", 23, 23}, {"ToolButton3", 46, 8},
                         {"ToolButton4", 54, 23}, {"ToolButton5", 77, 23}, {"ToolButton6", 100, 23},
                         {"ToolButton7", 123, 35}};
  for (const Case& c : places) {
    SCOPED_TRACE(c.Name);
    TToolButton* b = button(c.Name);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Left(), c.Left);
    EXPECT_EQ(b->Width(), c.Width);
    EXPECT_EQ(b->Height(), 22);
  }
  auto shot = host->Screenshot(form.get());
  struct Probe {
    const char* Name;
    Integer X, Y;
    TColor Expect;
  };
  // Pictures are centred: a 16 x 16 picture on a 23 x 22 button starts at 3, 3.
  const Probe probes[] = {
      {"ToolButton1", 11, 11, clBlack},       // the picture
      {"ToolButton1", 4, 4, clBtnFace},       // its transparent rim
      {"ToolButton1", 0, 0, clBtnHighlight},  // a raised bar's button
      {"ToolButton2", 11, 11, clBtnShadow},   // disabled, greyed
      {"ToolButton4", 17, 11, clBlue},        // down, the picture moves a pixel
      {"ToolButton5", 17, 11, clBtnFace},     // up, it does not
      {"ToolButton4", 0, 0, clBtnShadow},     // and the button is sunken
      {"ToolButton5", 11, 11, clBlue},
      {"ToolButton7", 30, 11, clBtnText},     // the drop-down arrow
  };
  // Why 17 tells up from down: the picture starts at 3 and its square ends at 13 within it, so the
  // last coloured column is 16. Pressed, the picture moves by one and the square reaches 17.
  for (const Probe& p : probes) {
    SCOPED_TRACE(testing::Message() << p.Name << " at " << p.X << "," << p.Y);
    // The wanted values include system colours such as clBtnFace, which ColorToRGB turns into the
    // plain colour a pixel holds.
    EXPECT_EQ(at(shot, button(p.Name), p.X, p.Y), ColorToRGB(p.Expect));
  }
}

TEST_F(ToolBar, ClicksRunOnClickAndLatchCheckButtonsByGroup) {
  std::vector<AnsiString> clicked;
  for (Integer i = 0; i < bar->ButtonCount(); ++i) {
    TToolButton* b = bar->Buttons(i);
    // b is captured by value, so each handler keeps its own button; clicked is a local taken by
    // reference, so the handlers are good only until the test body ends.
    b->OnClick = [&clicked, b](TObject*) { clicked.push_back(b->Name()); };
  }
  struct Case {
    const char* Click;
    const char* Clicked;  // nullptr: no OnClick
    bool Down4, Down5, Down6;
  };
  const Case cases[] = {
      {"ToolButton1", "ToolButton1", true, false, false},
      {"ToolButton2", nullptr, true, false, false},  // disabled
      {"ToolButton3", nullptr, true, false, false},  // a separator
      {"ToolButton5", "ToolButton5", false, true, false},
      {"ToolButton5", "ToolButton5", false, true, false},  // a grouped button stays down
      {"ToolButton6", "ToolButton6", false, true, true},   // not grouped: its own latch
      {"ToolButton6", "ToolButton6", false, true, false},
      {"ToolButton4", "ToolButton4", true, false, false},
  };
  // The cases run in order on the same bar and the latches carry over: ToolButton4 starts down
  // from the file, ToolButton5 takes the latch from it, and the last case gives it back.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Click);
    clicked.clear();
    TToolButton* b = button(c.Click);
    // 5, 5 lies inside even the narrowest one, the separator of 8 pixels.
    host->Click(b, 5, 5);
    if (c.Clicked) {
      // Fatal, because the next line reads clicked[0].
      ASSERT_EQ(clicked.size(), 1u);
      EXPECT_EQ(clicked[0], c.Clicked);
    } else {
      EXPECT_TRUE(clicked.empty());
    }
    EXPECT_EQ(button("ToolButton4")->Down(), c.Down4);
    EXPECT_EQ(button("ToolButton5")->Down(), c.Down5);
    EXPECT_EQ(button("ToolButton6")->Down(), c.Down6);
  }
}

TEST_F(ToolBar, ADropDownButtonsArrowOpensItsMenuUnderItAndItsFaceClicks) {
  TToolButton* b = button("ToolButton7");
  auto* menu = new TPopupMenu(form.get());
  auto* item = new TMenuItem(menu);
  item->SetCaption("First");
  menu->Items()->Add(item);
  b->SetDropdownMenu(menu);
  int clicks = 0, popups = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  menu->OnPopup = [&](TObject*) { ++popups; };
  // A place no menu under this button can have, so the comparison below fails if the step never
  // records one.
  TPoint where{-1, -1};
  // Queued before the click, to run while the menu is open: it notes where the window stands and
  // closes it with Escape. An ASSERT that fails in here leaves only the lambda, not the test.
  host->QueueStep([&] {
    ASSERT_FALSE(OpenMenuWindows().empty());
    where = Point(OpenMenuWindows()[0]->Left(), OpenMenuWindows()[0]->Top());
    host->PressKey(VK_ESCAPE);
  });
  host->Click(b, b->ArrowLeft() + 4, 10);
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(clicks, 0) << "the arrow opens the menu only";
  // The menu hangs from the button's bottom left corner, not from the arrow that was clicked.
  EXPECT_EQ(where, b->ClientToScreen(Point(0, b->Height())));
  // Nothing left in the queue proves that the step ran during the click.
  EXPECT_EQ(host->PendingSteps(), 0u);
  // 5 is left of ArrowLeft, so this press counts as an ordinary click and the popup count stays at
  // 1.
  host->Click(b, 5, 10);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(popups, 1);
}

TEST_F(ToolBar, CaptionsStandUnderThePicturesOnWiderTallerButtons) {
  TToolButton* b = button("ToolButton1");
  b->SetCaption("Open file");
  bar->SetShowCaptions(true);
  EXPECT_GT(b->Width(), 23);
  EXPECT_GT(b->Height(), 16 + 8);
  // ToolButton1 stands at 0, so its new width is where its neighbour must begin.
  EXPECT_EQ(button("ToolButton2")->Left(), b->Width()) << "the row closes up to the wider buttons";
  auto shot = host->Screenshot(form.get());
  // The picture at the top, centred; text below it, none above.
  const Integer cx = b->Width() / 2;
  // The picture still starts 3 pixels down, so row 11 crosses the middle of the black square.
  EXPECT_EQ(at(shot, b, cx, 11), ColorToRGB(clBlack));
  Integer inkBelow = 0, inkBeside = 0;
  // Counts pixels that differ from the face, from row 19, just below the picture, and two pixels
  // in from the edges so that the raised border is not taken for text.
  for (Integer y = 3 + 16; y < b->Height() - 2; ++y)
    for (Integer x = 2; x < b->Width() - 2; ++x) inkBelow += at(shot, b, x, y) != ColorToRGB(clBtnFace);
  // The same count for the strip left of the picture, which ends at cx - 8, half a picture from
  // the centre: a caption set beside the picture would leave ink here.
  for (Integer y = 3; y < 3 + 16; ++y)
    for (Integer x = 2; x < cx - 8; ++x) inkBeside += at(shot, b, x, y) != ColorToRGB(clBtnFace);
  EXPECT_GT(inkBelow, 10);
  EXPECT_EQ(inkBeside, 0);
}

TEST_F(ToolBar, FlatBarsShowButtonEdgesOnlyWhenPressedAndWriteBackWhatTheyRead) {
  bar->SetFlat(true);
  auto shot = host->Screenshot(form.get());
  // An unpressed button on a flat bar shows bare face at its corner, where the raised one had a
  // highlight; the latched ToolButton4 keeps its sunken edge.
  EXPECT_EQ(at(shot, button("ToolButton1"), 0, 0), ColorToRGB(clBtnFace));
  EXPECT_EQ(at(shot, button("ToolButton4"), 0, 0), ColorToRGB(clBtnShadow));
  bar->SetFlat(false);

  // The form's own output is the reference, not kForm: written, read into a second form and
  // written again, the text must come out the same.
  const AnsiString text = toText(form.get());
  auto again = std::make_unique<TForm>(nullptr);
  readInto(text, again.get());
  EXPECT_EQ(toText(again.get()), text);
  auto* b4 = dynamic_cast<TToolButton*>(again->FindComponent("ToolButton4"));
  auto* b7 = dynamic_cast<TToolButton*>(again->FindComponent("ToolButton7"));
  ASSERT_TRUE(b4 && b7);
  EXPECT_TRUE(b4->Down());
  EXPECT_EQ(b7->Style(), tbsDropDown);
  // The second form's bar must point at the list in its own form, not at the one it was copied
  // from.
  EXPECT_EQ(dynamic_cast<TToolBar*>(again->FindComponent("ToolBar1"))->Images(), again->FindComponent("ImageList1"));
}

}  // namespace
