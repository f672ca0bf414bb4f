// Check list boxes, splitters, static texts and application events as a user meets them: clicks
// and keys on the boxes, drags of the bar between two panels, the static text's border and
// accelerator, and errors reaching the components that listen for them.
#include <gtest/gtest.h>

#include "platform/classes/Filer.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/AppEvents.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/CheckListBox.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/Splitter.h"
#include "platform/stdctrls/StaticText.h"
#include "tests/platform/stdctrls/FormText.h"

using namespace vcl;
using formtext::toText;

namespace {

// Plays mouse and keyboard input into list boxes, splitters, buttons and static texts on a shown
// 400 x 300 form, and checks the resulting state, events, pixels and form text. Input goes through
// the headless host, which also supplies the screenshots that at() reads. The recorded dialogs and
// the Application object are shared by all tests, so SetUp and TearDown reset the dialogs, and a
// test that changes Application has to put it back itself. The parameterised splitter tests reuse
// the same fixture through a derived class.
class ExtraInput : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &InstallHeadlessHost();
    // The dialog record is global, so answers or boxes left by an earlier test would otherwise be
    // counted in this one.
    HeadlessDialogs().Reset();
    form = std::make_unique<TForm>(nullptr);
    form->SetName("Form1");
    form->SetBorderStyle(bsNone);
    form->SetColor(clBtnFace);
    form->SetBounds(0, 0, 400, 300);
    // The form is shown here because clicks, accelerators and focus need a visible window.
    form->Show();
  }
  void TearDown() override {
    // The form goes before the dialogs are reset, so anything its destruction might record is
    // cleared as well.
    form.reset();
    HeadlessDialogs().Reset();
  }
  TColor at(Integer X, Integer Y) {
    auto shot = host->Screenshot(form.get());
    TPoint o = form->ClientInSurface();
    return shot->GetPixel(o.X + X, o.Y + Y);
  }
  // Builds a list of three unchecked items, owned by the form. The component name is fixed and
  // must be unique within its owner, so a test that wants another box deletes the previous one
  // first.
  TCheckListBox* checkList() {
    auto* box = new TCheckListBox(form.get());
    box->SetName("CheckListBox1");
    box->SetParent(form.get());
    box->SetBounds(10, 10, 150, 120);
    for (const char* s : {"Apples", "Pears", "Plums"}) box->Items()->Add(s);
    return box;
  }
  THeadlessHost* host = nullptr;
  std::unique_ptr<TForm> form;
};

TEST_F(ExtraInput, CheckListBoxTogglesFromItsBoxAndSpace) {
  enum Act { ClickBox, ClickText, Space };
  struct Case {
    // Clicks is the number of OnClickCheck calls expected over the whole list of acts, and Want is
    // the final state of the middle item.
    const char* Name;
    bool AllowGrayed;
    std::vector<Act> Acts;
    TCheckBoxState Want;
    int Clicks;
  };
  // Without AllowGrayed the item alternates between unchecked and checked. With it the order is
  // unchecked, grayed, checked, unchecked, so three acts come back to the start. In the space case
  // the click on the text selects the item and gives the list the focus without toggling it, and
  // the key then acts on that item.
  const Case cases[] = {
      {"one click on the box", false, {ClickBox}, cbChecked, 1},
      {"two clicks on the box", false, {ClickBox, ClickBox}, cbUnchecked, 2},
      {"a click on the text", false, {ClickText}, cbUnchecked, 0},
      {"space", false, {ClickText, Space}, cbChecked, 1},
      {"grayed first when allowed", true, {ClickBox}, cbGrayed, 1},
      {"grayed, then checked", true, {ClickBox, ClickBox}, cbChecked, 2},
      {"round the three states", true, {ClickBox, Space, Space}, cbUnchecked, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TCheckListBox* box = checkList();
    box->SetAllowGrayed(c.AllowGrayed);
    int clicks = 0;
    box->OnClickCheck = [&](TObject*) { ++clicks; };
    // Item 1 is used so that a toggle landing on the first item by mistake would be noticed. All
    // clicks use the middle of its row: x 6 is inside the check box and x 60 is on the caption.
    TRect r = box->ItemRect(1);
    for (Act a : c.Acts) {
      if (a == ClickBox) host->Click(box, 6, (r.Top + r.Bottom) / 2);
      if (a == ClickText) host->Click(box, 60, (r.Top + r.Bottom) / 2);
      if (a == Space) {
        // A keyboard brings the key and then its text.
        host->PressKey(VK_SPACE);
        // Key and character arrive as a pair, yet they must toggle once. Reacting to both would
        // leave the space case unchecked with two clicks.
        host->TypeText(" ");
      }
    }
    EXPECT_EQ(box->State(1), c.Want);
    EXPECT_EQ(box->State(0), cbUnchecked);
    EXPECT_EQ(clicks, c.Clicks);
    // A disabled item keeps its state.
    box->SetItemEnabled(1, false);
    // The same point toggled the item before it was disabled, so an unchanged state here comes
    // from the disabling and not from a missed click.
    host->Click(box, 6, (r.Top + r.Bottom) / 2);
    EXPECT_EQ(box->State(1), c.Want);
    // Frees the component name for the next case, and drops the handler while the counter it
    // refers to still exists.
    delete box;
  }
}

TEST_F(ExtraInput, CheckStatesFollowTheirItems) {
  TCheckListBox* box = checkList();
  box->SetChecked(1, true);  // Pears
  // Joins the captions of the checked items, each followed by a semicolon. Comparing captions
  // instead of indexes shows whether the check moved along with its item.
  auto checkedText = [&] {
    AnsiString s;
    for (Integer i = 0; i < box->Items()->Count(); ++i)
      if (box->Checked(i)) s += box->Items()->Strings(i) + ";";
    return s;
  };
  // Pears starts at index 1. The insert pushes it to 2, the delete brings it back to 1, the
  // exchange puts it at 0 and the move puts it at 2. A state tied to the index would show up under
  // another caption in these steps.
  box->Items()->Insert(0, "Cherries");
  EXPECT_EQ(checkedText(), "Pears;");
  box->Items()->Delete(0);
  EXPECT_EQ(checkedText(), "Pears;");
  box->Items()->Exchange(0, 1);
  EXPECT_EQ(checkedText(), "Pears;");
  box->Items()->Move(0, 2);
  EXPECT_EQ(checkedText(), "Pears;");
  // Rebuilding the window must not lose the states, so they have to survive outside the window
  // itself.
  box->RecreateWnd();
  EXPECT_EQ(checkedText(), "Pears;");
  box->SetSorted(false);
  box->Items()->Add("Quinces");
  EXPECT_EQ(box->State(3), cbUnchecked);
  // With four items the valid indexes are 0 to 3. Index 4, index -1 and any index into an emptied
  // list raise EListError, for reading and writing alike.
  EXPECT_THROW(box->State(4), EListError);
  EXPECT_THROW(box->SetChecked(-1, true), EListError);
  box->Items()->Clear();
  EXPECT_THROW(box->Checked(0), EListError);
}

TEST_F(ExtraInput, CheckListBoxDrawsTheTickInFrontOfTheText) {
  TCheckListBox* box = checkList();
  box->SetChecked(0, true);
  TRect r0 = box->ItemRect(0), r1 = box->ItemRect(1);
  // Counts pixels of one colour in columns X0 up to but not including X1 of an item. The added 2
  // steps over the list's border into its client area. With InBox, the rows shrink to the inside
  // of the 13-pixel check box, boxTop + 2 to boxTop + 10, because the frame of a 3-D box has a
  // black inner line that would otherwise count as part of the tick. Columns 3 to 11 are the
  // matching range across.
  auto inkIn = [&](const TRect& Item, Integer X0, Integer X1, TColor C, bool InBox = false) {
    Integer n = 0;
    Integer boxTop = Item.Top + (Item.Height() - 13) / 2;
    for (Integer y = InBox ? boxTop + 2 : Item.Top; y < (InBox ? boxTop + 11 : Item.Bottom); ++y)
      for (Integer x = X0; x < X1; ++x) n += at(box->Left() + 2 + x, box->Top() + 2 + y) == C;
    return n;
  };
  // The tick is black in the white box; the unchecked box has none.
  EXPECT_GT(inkIn(r0, 3, 12, clBlack, true), 10);
  // Guards the count above: if the frame were being measured, the unchecked box would give black
  // pixels too.
  EXPECT_EQ(inkIn(r1, 3, 12, clBlack, true), 0);
  // The box's sunken frame: shadow on top.
  EXPECT_EQ(at(box->Left() + 2 + 1 + 5, box->Top() + 2 + r1.Top + (r1.Height() - 13) / 2), ColorToRGB(clBtnShadow));
  // The text starts after the box: nothing of the caption under it.
  EXPECT_GT(inkIn(r1, TCheckListBox::CheckWidth, 60, clBlack), 0);
  // Selected, the highlight leaves the box on the window colour.
  box->SetItemIndex(1);
  EXPECT_GT(inkIn(r1, TCheckListBox::CheckWidth, 60, ColorToRGB(clHighlight)), 0);
  // The scan covers the check column except for its last two pixels before the text.
  EXPECT_EQ(inkIn(r1, 0, TCheckListBox::CheckWidth - 2, ColorToRGB(clHighlight)), 0);
}

TEST_F(ExtraInput, FlatCheckBoxesHaveOneLineFrames) {
  TCheckListBox* box = checkList();
  TRect r = box->ItemRect(0);
  // The box's top-left corner and the ring inside it, in form coordinates.
  Integer x = box->Left() + 2 + 1, y = box->Top() + 2 + r.Top + (r.Height() - 13) / 2;
  struct Case {
    bool Flat;
    TColor Outer, Inner;
  };
  // Both styles begin with a shadow line. The flat box is white right below it, while the 3-D box
  // has a second, black line there.
  for (Case c : {Case{true, ColorToRGB(clBtnShadow), clWhite}, Case{false, ColorToRGB(clBtnShadow), clBlack}}) {
    SCOPED_TRACE(c.Flat ? "flat" : "3-D");
    box->SetFlat(c.Flat);
    // Five pixels along the top edge is well clear of the corners, where the side lines of the
    // frame meet the top.
    EXPECT_EQ(at(x + 5, y), c.Outer);
    EXPECT_EQ(at(x + 5, y + 1), c.Inner);
  }
}

TEST_F(ExtraInput, CheckListBoxInFormFiles) {
  TCheckListBox* box = checkList();
  // A value other than the default is needed, since a default would not be written and the search
  // below would find nothing.
  box->SetAllowGrayed(true);
  AnsiString text = toText(form.get());
  EXPECT_NE(text.find("object CheckListBox1: TCheckListBox"), AnsiString::npos) << text;
  EXPECT_NE(text.find("AllowGrayed = True"), AnsiString::npos) << text;
  EXPECT_NE(text.find("'Pears'"), AnsiString::npos) << text;
  auto copy = std::make_unique<TForm>(nullptr);
  TMemoryStream s;
  WriteComponentBinary(form.get(), s);
  // The stream stands at its end after writing and has to be rewound before it is read.
  s.SetPosition(0);
  ReadComponent(s, copy.get());
  auto* c = dynamic_cast<TCheckListBox*>(copy->FindComponent("CheckListBox1"));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Items()->Count(), 3);
  EXPECT_TRUE(c->AllowGrayed());
  // Asking for the last item also shows that the copy holds a state for each item it read, since
  // an index without one would raise.
  EXPECT_EQ(c->State(2), cbUnchecked);
}

// One drag of the splitter. Drag is independent of the edge: positive makes the neighbour larger
// whichever side it is docked on, and the test works out the mouse direction. Name becomes part of
// the test's name, so it must be unique and consist of letters, digits and underscores.
struct SplitCase {
  TAlign Align;
  TResizeStyle Style;
  Integer Drag;  // pixels towards the rest of the parent
  Integer Want;  // the neighbour's size after the drag, from 100
  const char* Name;
};

// Joins the fixture's form and host with GetParam, which supplies one SplitCase per test.
class SplitterDrag : public ExtraInput, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(SplitterDrag, ResizesTheNeighbourWithinItsLimits) {
  const SplitCase& c = GetParam();
  auto* side = new TPanel(form.get());
  side->SetParent(form.get());
  side->SetAlign(c.Align);
  side->SetWidth(100);
  side->SetHeight(100);
  auto* bar = new TSplitter(form.get());
  // Position decides the docking order, so it is set before the parent and alignment. The side
  // panel takes 0 to 100 at the left or top, 300 to 400 at the right, or 200 to 300 at the bottom,
  // and (200, 150) lies inward of it each time. The bar therefore docks against the panel instead
  // of between it and the form's edge.
  bar->SetBounds(200, 150, 3, 3);  // inside the side panel's edge, as a bar dropped there
  bar->SetParent(form.get());
  bar->SetAlign(c.Align);
  bar->SetResizeStyle(c.Style);
  bar->SetMinSize(40);
  auto* rest = new TPanel(form.get());
  rest->SetParent(form.get());
  // Takes the space that the panel and the bar leave, which makes it the far side whose minimum
  // limits the drag.
  rest->SetAlign(alClient);
  bool horizontal = c.Align == alLeft || c.Align == alRight;
  EXPECT_EQ(bar->Cursor(), horizontal ? crHSplit : crVSplit);
  // The bar finds its neighbour by itself. If it found another control, the measurements below
  // would be meaningless, so the test stops here.
  ASSERT_EQ(bar->ResizeControl(), side);
  int moved = 0;
  bar->OnMoved = [&](TObject*) { ++moved; };
  // A panel at the left or top grows when the mouse moves right or down, while one at the right or
  // bottom grows when it moves left or up. For alRight with a drag of 50, dx is -50.
  Integer sign = c.Align == alLeft || c.Align == alTop ? 1 : -1;
  Integer dx = horizontal ? sign * c.Drag : 0, dy = horizontal ? 0 : sign * c.Drag;
  // The mouse in the form's client area: the bar may move under it.
  const TPoint down = horizontal ? Point(bar->Left() + 1, bar->Top() + 10) : Point(bar->Left() + 10, bar->Top() + 1);
  host->MouseDown(form.get(), down.X, down.Y);
  // Moves in two steps so that the distance has to be measured from where the button went down.
  // For a drag of 40 the moves are 20 and then 40. Adding them up would give 160 instead of 140.
  host->MouseMove(form.get(), down.X + dx / 2, down.Y + dy / 2, {ssLeft});
  host->MouseMove(form.get(), down.X + dx, down.Y + dy, {ssLeft});
  auto size = [&] { return horizontal ? side->Width() : side->Height(); };
  // With rsUpdate the panel follows the mouse at once. The other styles leave it at 100 until the
  // button is released.
  EXPECT_EQ(size(), c.Style == rsUpdate ? c.Want : 100);
  // The drag shows where the bar goes: the pixels there are inverted until the release.
  if (c.Style == rsLine) {
    TRect f = bar->FeedbackRect();
    EXPECT_TRUE(bar->Dragging());
    // Looks at the presented picture, where the inverted feedback appears, and samples the middle
    // of the feedback rectangle. A plain form pixel there would mean that nothing was drawn.
    auto shown = host->Presented(form.get());
    TPoint o = form->ClientInSurface();
    EXPECT_NE(shown->GetPixel(o.X + (f.Left + f.Right) / 2, o.Y + (f.Top + f.Bottom) / 2), ColorToRGB(clBtnFace));
  }
  host->MouseUp(form.get(), down.X + dx, down.Y + dy);
  // The limits show here. 100 - 70 = 30 is below MinSize and is held at 40, while 100 - 85 = 15
  // snaps to 0. A drag of 500 stops at 400 - 3 - 40 = 357, which leaves 40 for the other side, or
  // at 257 when dragging down.
  EXPECT_EQ(size(), c.Want);
  // One event for the whole drag, although the mouse moved twice and a live splitter resized along
  // the way.
  EXPECT_EQ(moved, 1);
  EXPECT_FALSE(bar->Dragging());
  // The bar lies against its neighbour again and the rest fills what is left.
  EXPECT_EQ(bar->ResizeControl(), side);
  // For left_live this is 400 - 140 - 3 = 257, so there is no gap or overlap between the three
  // controls.
  EXPECT_EQ(horizontal ? rest->Width() : rest->Height(),
            (horizontal ? form->ClientWidth() : form->ClientHeight()) - c.Want - (horizontal ? bar->Width() : bar->Height()));
  // The middle of the remaining panel must have its plain colour again, with no inverted pixels
  // left from the drag.
  EXPECT_EQ(at(horizontal ? (rest->Left() + rest->Width() / 2) : 200, horizontal ? 150 : (rest->Top() + rest->Height() / 2)),
            ColorToRGB(clBtnFace));
}

// The form's client area is 400 x 300; the bar is 3 wide; MinSize 40.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitterDrag,
    ::testing::Values(SplitCase{alLeft, rsUpdate, 40, 140, "left_live"}, SplitCase{alLeft, rsPattern, 40, 140, "left_pattern"},
                      SplitCase{alLeft, rsLine, -30, 70, "left_line_back"}, SplitCase{alRight, rsUpdate, 50, 150, "right"},
                      SplitCase{alTop, rsNone, 25, 125, "top"}, SplitCase{alBottom, rsUpdate, 30, 130, "bottom"},
                      SplitCase{alLeft, rsUpdate, -70, 40, "clamped_at_min"}, SplitCase{alLeft, rsUpdate, -85, 0, "snapped_shut"},
                      SplitCase{alLeft, rsUpdate, 500, 400 - 3 - 40, "clamped_at_max"},
                      SplitCase{alTop, rsUpdate, 500, 300 - 3 - 40, "clamped_at_max_down"}),
    [](const ::testing::TestParamInfo<SplitCase>& I) { return std::string(I.param.Name); });

TEST_F(ExtraInput, SplitterAsksBeforeItResizesAndKeepsItsSettingsInFormFiles) {
  auto* side = new TPanel(form.get());
  side->SetParent(form.get());
  side->SetAlign(alLeft);
  side->SetWidth(100);
  auto* bar = new TSplitter(form.get());
  bar->SetName("Splitter1");
  // Puts the bar to the right of the panel before it gets its parent, so that it docks against the
  // panel's inner edge.
  bar->SetLeft(200);
  bar->SetParent(form.get());
  bar->SetResizeStyle(rsUpdate);
  bar->SetBeveled(true);
  bar->SetAutoSnap(false);
  bar->SetMinSize(-5);
  // Sizes below 1 are raised to 1 instead of being refused.
  EXPECT_EQ(bar->MinSize(), 1);
  // The handler can change the proposed size and can also refuse it. The division rounds down to a
  // multiple of ten, so 137 becomes 130.
  bar->OnCanResize = [](TObject*, Integer& NewSize, bool& Accept) {
    if (NewSize > 150) Accept = false;
    NewSize = NewSize / 10 * 10;
  };
  const TPoint down = Point(bar->Left() + 1, 10);
  host->MouseDown(form.get(), down.X, down.Y);
  host->MouseMove(form.get(), down.X + 37, 10, {ssLeft});
  EXPECT_EQ(side->Width(), 130);
  // Proposes 100 + 97 = 197, which is over 150 and is refused. The panel keeps its last accepted
  // width of 130, and the release at the same point does not alter it.
  host->MouseMove(form.get(), down.X + 37 + 60, 10, {ssLeft});
  EXPECT_EQ(side->Width(), 130);
  host->MouseUp(form.get(), down.X + 37 + 60, 10);
  // Beveled: a raised edge.
  EXPECT_EQ(at(bar->Left(), 50), clWhite);
  EXPECT_EQ(at(bar->Left() + bar->Width() - 1, 50), ColorToRGB(clBtnShadow));
  // MinSize is 1 since the -5 above. A fresh value gives the text a line to look for.
  bar->SetMinSize(10);
  AnsiString text = toText(form.get());
  for (const char* line : {"Beveled = True", "AutoSnap = False", "MinSize = 10", "ResizeStyle = rsUpdate"})
    EXPECT_NE(text.find(line), AnsiString::npos) << line << "\n" << text;
  // Cuts out the splitter's own block, up to its first end. The side panel is also aligned left,
  // so a search for that line in the whole text would find the panel's.
  AnsiString own = text.substr(text.find("object Splitter1"));
  own = own.substr(0, own.find("end"));
  for (const char* line : {"Align = alLeft", "Cursor = crHSplit"}) EXPECT_EQ(own.find(line), AnsiString::npos) << line << "\n" << own;
  // A new direction changes the cursor too. The vertical one is not the default and is therefore
  // written.
  bar->SetAlign(alTop);
  EXPECT_NE(toText(form.get()).find("Cursor = crVSplit"), AnsiString::npos);
}

TEST_F(ExtraInput, FlatSpeedButtonsShowTheirParentUnlessOpaque) {
  auto* panel = new TPanel(form.get());
  panel->SetParent(form.get());
  panel->SetName("Panel1");
  panel->SetBounds(0, 0, 200, 100);
  // White differs from the button face colour, so one pixel tells whether the parent shows
  // through. The bevel is off to leave a flat background.
  panel->SetColor(clWhite);
  panel->SetBevelOuter(bvNone);
  auto* button = new TSpeedButton(form.get());
  button->SetParent(panel);
  button->SetBounds(10, 10, 40, 30);
  struct Case {
    bool Flat, Transparent;
    TColor Face;
  };
  // Transparent has an effect on flat buttons. A raised button paints its own face even when
  // Transparent is set, as the third case shows.
  for (Case c : {Case{true, true, clWhite}, Case{true, false, ColorToRGB(clBtnFace)}, Case{false, true, ColorToRGB(clBtnFace)}}) {
    SCOPED_TRACE(std::string(c.Flat ? "flat" : "raised") + (c.Transparent ? " transparent" : " opaque"));
    button->SetFlat(c.Flat);
    button->SetTransparent(c.Transparent);
    // (30, 25) is the centre of the 40 x 30 button, away from its edges.
    EXPECT_EQ(at(30, 25), c.Face);
  }
  button->SetName("SpeedButton1");
  button->SetTransparent(false);
  AnsiString text = toText(form.get());
  EXPECT_NE(text.find("Transparent = False"), AnsiString::npos) << text;
}

TEST_F(ExtraInput, StaticTextBordersSizeAndAccelerator) {
  auto* edit = new TEdit(form.get());
  edit->SetParent(form.get());
  edit->SetBounds(200, 20, 100, 21);
  auto* text = new TStaticText(form.get());
  text->SetParent(form.get());
  text->SetLeft(20);
  text->SetTop(20);
  text->SetCaption("&Total:");
  // Measured after the caption is set, because the control sizes itself to its text. These are the
  // sizes without a border.
  Integer plainW = text->Width(), plainH = text->Height();
  struct Case {
    TStaticBorderStyle Style;
    TColor TopLeft, BottomRight;
  };
  // Either border is one pixel on each side, which adds 2 to the width and height. The single one
  // is black all round, while the sunken one is dark at the top left and light at the bottom
  // right.
  for (Case c : {Case{sbsSingle, clBlack, clBlack}, Case{sbsSunken, ColorToRGB(clBtnShadow), clWhite}}) {
    SCOPED_TRACE(VclEnumInfo(c.Style).NameOf(c.Style));
    text->SetBorderStyle(c.Style);
    EXPECT_EQ(text->Width(), plainW + 2);
    EXPECT_EQ(text->Height(), plainH + 2);
    EXPECT_EQ(at(20, 20), c.TopLeft);
    EXPECT_EQ(at(20 + text->Width() - 1, 20 + text->Height() - 1), c.BottomRight);
  }
  // The border has to go before the pixel counts below, since the sunken one has white pixels of
  // its own.
  text->SetBorderStyle(sbsNone);
  EXPECT_EQ(text->Width(), plainW);
  text->SetFocusControl(edit);
  host->PressKey('T', {ssAlt});
  EXPECT_TRUE(edit->Focused());
  // Disabled text is engraved: highlight pixels appear where enabled text has none.
  auto count = [&](TColor C) {
    Integer n = 0;
    for (Integer y = 20; y < 20 + text->Height(); ++y)
      for (Integer x = 20; x < 20 + text->Width() + 1; ++x) n += at(x, y) == C;
    return n;
  };
  EXPECT_EQ(count(clWhite), 0);
  text->SetEnabled(false);
  EXPECT_GT(count(clWhite), 0);
  EXPECT_GT(count(ColorToRGB(clBtnShadow)), 0);
  // The static text must drop its reference when the control it points to is freed, or the next
  // accelerator would reach a dead object.
  delete edit;
  EXPECT_EQ(text->FocusControl(), nullptr);
}

TEST_F(ExtraInput, ApplicationEventsHearErrorsNewestFirst) {
  std::vector<std::string> heard;
  {
    // Both are local objects inside a block, so they are destroyed before the checks after it.
    // Creation order matters: the one made later hears an event first.
    TApplicationEvents first(form.get());
    TApplicationEvents second(form.get());
    first.OnException = [&](TObject*, const Exception& E) { heard.push_back("first:" + E.Message()); };
    second.OnException = [&](TObject*, const Exception& E) { heard.push_back("second:" + E.Message()); };
    Application->HandleException(Exception("boom"));
    EXPECT_EQ(heard, (std::vector<std::string>{"second:boom", "first:boom"}));
    heard.clear();
    // Moves the first component to the front of the order, so it now hears the error before the
    // second.
    first.Activate();
    second.OnException = [&](TObject*, const Exception&) { heard.push_back("second"); };
    first.OnException = [&](TObject*, const Exception&) {
      heard.push_back("first");
      // Ends the round after this handler, so the second component is not called and a single
      // entry is heard.
      first.CancelDispatch();
    };
    Application->HandleException(Exception("again"));
    EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(HeadlessDialogs().Shown().empty());
    // Nobody takes it: the error box shows, as without the components.
    first.OnException = nullptr;
    second.OnException = nullptr;
    // The answer is queued before the error is raised, because the box asks for it as soon as it
    // is shown.
    HeadlessDialogs().QueueAnswer(mrOk);
    Application->HandleException(Exception("unheard"));
    ASSERT_EQ(HeadlessDialogs().Shown().size(), 1u);
    EXPECT_EQ(HeadlessDialogs().Shown()[0].Text, "unheard");
    // One being designed hears nothing.
    int hints = 0;
    second.OnHint = [&](TObject*) { ++hints; };
    Application->SetHint("one");
    // The second component heard the first hint. From here on it is being designed and ignores the
    // next one, so the count stays at 1.
    second.SetDesigning(true);
    Application->SetHint("two");
    EXPECT_EQ(hints, 1);
  }
  // With the last one gone the application is as it was.
  EXPECT_FALSE(Application->OnException);
  EXPECT_FALSE(Application->OnHint);
}

TEST_F(ExtraInput, ApplicationEventsHearTheMainFormMinimisedAndRestored) {
  // The main form belongs to the shared Application, so the old one is remembered and put back at
  // the end.
  TCustomForm* oldMain = Application->MainForm();
  Application->SetMainForm(form.get());
  int own = 0;
  Application->OnMinimize = [&](TObject*) { ++own; };
  std::vector<std::string> heard;
  {
    TApplicationEvents events(form.get());
    events.OnMinimize = [&](TObject*) { heard.push_back("min"); };
    events.OnRestore = [&](TObject*) { heard.push_back("restore"); };
    TForm other(nullptr);
    struct Step {
      TCustomForm* Form;
      TWindowState State;
    };
    // Events follow changes of the main form between minimised and not minimised. The first step
    // gives min and the repeat gives nothing. The other form is ignored, maximising counts as a
    // restore, going on to normal adds nothing, and the last step gives min again. That makes
    // three events, two of them minimising.
    for (Step s : {Step{form.get(), wsMinimized}, Step{form.get(), wsMinimized}, Step{&other, wsMinimized},
                   Step{form.get(), wsMaximized}, Step{form.get(), wsNormal}, Step{form.get(), wsMinimized}})
      Application->HostWindowState(s.Form, s.State);
    EXPECT_EQ(heard, (std::vector<std::string>{"min", "restore", "min"}));
    EXPECT_EQ(own, 2);  // the application's own handler still hears it
  }
  // The form was left minimised, so it has to be restored before another minimise counts as a
  // change. The application's own handler must still work now that the component is gone.
  Application->HostWindowState(form.get(), wsNormal);
  Application->HostWindowState(form.get(), wsMinimized);
  EXPECT_EQ(own, 3);
  // The handler refers to a local counter and the application outlives this test, so it has to be
  // removed here. The main form is put back for the same reason, before TearDown destroys this
  // one.
  Application->OnMinimize = nullptr;
  Application->SetMainForm(oldMain);
}

}  // namespace
