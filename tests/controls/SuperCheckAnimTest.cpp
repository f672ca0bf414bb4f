// The super check box (groups, clicks, keys, focus colouring, caption sizing, the pixels of each
// shape and state) and the animated image (frames by slot order and by list on the virtual clock,
// bad frame lists, frame lists read from form files).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/Kvanimg.h"
#include "controls/Kvcheck.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "tests/controls/ControlsTestSupport.h"

using namespace vcl;

namespace {

using Kvcheck::TkvSuperCheck;

class SuperCheckTest : public kvtest::FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    host = HeadlessHost();
  }
  TkvSuperCheck* box(Integer X, Integer Y, Smallint Group = 0, const char* Caption = "") {
    auto* b = Place<TkvSuperCheck>(X, Y);
    b->SetCaption(Caption);
    b->SetGroupID(Group);
    b->OnChange = [this, b](TObject*) { changes.push_back(b); };
    return b;
  }
  THeadlessHost* host = nullptr;
  std::vector<TkvSuperCheck*> changes;
};

TEST_F(SuperCheckTest, GroupsUncheckEachOtherAndChangesFireOnce) {
  TkvSuperCheck* g[3] = {box(10, 10, 5, "a"), box(10, 40, 5, "b"), box(10, 70, 5, "c")};
  TkvSuperCheck* free_ = box(10, 100, 0, "d");
  free_->SetChecked(true);
  g[0]->SetChecked(true);
  changes.clear();
  host->Click(g[1], 3, 3);
  EXPECT_TRUE(g[1]->Checked());
  EXPECT_FALSE(g[0]->Checked());
  EXPECT_TRUE(free_->Checked());
  EXPECT_EQ(changes, (std::vector<TkvSuperCheck*>{g[0], g[1]}));
  EXPECT_TRUE(g[1]->Focused());
  // Setting the value it has fires nothing.
  changes.clear();
  g[1]->SetChecked(true);
  EXPECT_TRUE(changes.empty());
  // A click on a checked box unchecks it unless GroupCanUnChk is off.
  host->Click(g[1], 3, 3);
  EXPECT_FALSE(g[1]->Checked());
  g[1]->SetGroupCanUnChk(false);
  host->Click(g[1], 3, 3);
  host->Click(g[1], 3, 3);
  EXPECT_TRUE(g[1]->Checked());
  // A box joining a group while checked unchecks the group's checked member.
  free_->SetGroupID(5);
  EXPECT_FALSE(g[1]->Checked());
  EXPECT_TRUE(free_->Checked());
}

TEST_F(SuperCheckTest, KeysFocusAndLocator) {
  TkvSuperCheck* a = box(10, 10, 0, "a");
  TkvSuperCheck* b = box(10, 40, 0, "b");
  std::string pressed;
  a->OnKeyPress = [&](TObject*, Char& K) { pressed += K; };
  a->SetFocus();
  host->PressKey(VK_SPACE);
  host->TypeText(" ");
  EXPECT_TRUE(a->Checked());
  EXPECT_EQ(pressed, " ");
  host->PressKey(VK_RETURN);
  EXPECT_TRUE(b->Focused());
  EXPECT_EQ(pressed, " ");
  // Focus colouring and checking on entry.
  a->SetLocator(Kvcheck::loFill);
  a->SetAutoCheck(true);
  a->SetChecked(false);
  a->SetFocus();
  EXPECT_EQ(a->ColorFace(), TColor(0xFFFF00));
  EXPECT_TRUE(a->Checked());
  b->SetFocus();
  EXPECT_EQ(a->ColorFace(), clWhite);
  // A form whose Tag is above 32767 switches its boxes to the locator when they are loaded.
  Form->SetTag(40000);
  b->Loaded();
  EXPECT_EQ(b->Locator(), Kvcheck::loFill);
  // The accelerator focuses the box.
  a->SetCaption("&Alpha");
  EXPECT_EQ(Form->Perform(CM_DIALOGCHAR, 'a', 0), 1);
  EXPECT_TRUE(a->Focused());
}

TEST_F(SuperCheckTest, CaptionSizesTheControl) {
  TkvSuperCheck* a = box(10, 10, 0, "Caption text");
  Pixels();
  a->Canvas()->SetFont(a->Font());
  const Integer tw = a->Canvas()->TextWidth("Caption text"), th = a->Canvas()->TextHeight("Caption text");
  EXPECT_EQ(a->Width(), tw + th + 6);
  EXPECT_EQ(a->Height(), th + 2);
  TkvSuperCheck* e = box(10, 60);
  Pixels();
  EXPECT_EQ(e->Width(), 13);
  EXPECT_EQ(e->Height(), 13);
  TkvSuperCheck* big = box(10, 100);
  big->SetAutoSizeBox(true);
  big->SetAutoSizeText(false);
  big->SetBounds(10, 100, 40, 24);
  big->SetAutoSizeText(true);
  Pixels();
  EXPECT_EQ(big->Width(), 22);
  EXPECT_EQ(big->Height(), 22);
}

TEST_F(SuperCheckTest, PixelsOfEachShapeAndState) {
  TkvSuperCheck* a = box(10, 10);
  a->SetAutoSizeText(false);
  a->SetBounds(10, 10, 60, 20);
  a->SetColorCheck(clRed);
  auto px = [&](Integer X, Integer Y) { return Pixels()->Canvas()->Pixels(a->Left() + X, a->Top() + Y); };
  // Height 20: a 13-pixel box at y = 3 with its shadow frame at the top left.
  EXPECT_EQ(px(0, 3), ColorToRGB(clBtnShadow));
  EXPECT_EQ(px(0, 2), ColorToRGB(a->Color()));
  EXPECT_EQ(px(12, 15), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(px(1, 4), ColorToRGB(clBlack));
  struct Case {
    Kvcheck::TCheckStyle Style;
    bool Checked;
    TColor Centre;
    TPoint Probe;  // where the shapes differ
    TColor AtProbe;
  };
  // The mark's rectangle is the box shrunk by 4: (4, 7)-(9, 12). Only the cross reaches its lower
  // right; the dot leaves the corners of its square.
  const std::vector<Case> cases = {
      {Kvcheck::csSquareX, false, clWhite, {8, 11}, clWhite},
      {Kvcheck::csSquareX, true, clRed, {8, 11}, clRed},
      {Kvcheck::csSquareCheck, false, clWhite, {8, 11}, clWhite},
      {Kvcheck::csSquareCheck, true, clRed, {8, 11}, clWhite},
      {Kvcheck::csRound, false, clWhite, {4, 7}, clWhite},
      {Kvcheck::csRound, true, clRed, {4, 7}, clWhite},
  };
  for (const Case& c : cases) {
    a->SetCheckStyle(c.Style);
    a->SetChecked(c.Checked);
    EXPECT_EQ(px(6, 9), ColorToRGB(c.Centre)) << c.Style << c.Checked;
    EXPECT_EQ(px(c.Probe.X, c.Probe.Y), ColorToRGB(c.AtProbe)) << c.Style << c.Checked;
  }
  // The box on the right for left-justified text.
  a->SetCheckStyle(Kvcheck::csSquareX);
  a->SetAlignment(taLeftJustify);
  EXPECT_EQ(px(60 - 13, 3), ColorToRGB(clBtnShadow));
  EXPECT_EQ(px(60 - 7, 9), ColorToRGB(clRed));
  // Disabled: the caption in grey.
  a->SetAlignment(taRightJustify);
  // Disabled: the caption in grey (smoothed text: its darkest pixel is the grey).
  a->SetCaption("WWWW");
  auto darkest = [&] {
    auto shot = Pixels();
    Integer d = 255;
    for (Integer x = 17; x < 60; ++x)
      for (Integer y = 0; y < 20; ++y) d = std::min<Integer>(d, GetGValue(shot->Canvas()->Pixels(a->Left() + x, a->Top() + y)));
    return d;
  };
  EXPECT_LT(darkest(), 0x40);
  a->SetEnabled(false);
  EXPECT_EQ(darkest(), GetGValue(ColorToRGB(clGrayText)));
}

TEST_F(SuperCheckTest, StyleAndTabStopSurviveAFormFile) {
  RegisterClass<TkvSuperCheck>();
  auto write = [](TComponent* Root) {
    TMemoryStream out;
    WriteComponentText(Root, out);
    return AnsiString(static_cast<const char*>(out.Memory()), static_cast<size_t>(out.Size()));
  };
  auto root = std::make_unique<TForm>(nullptr);
  root->SetName("F");
  auto* a = new TkvSuperCheck(root.get());
  a->SetName("A");
  a->SetParent(root.get());
  auto* b = new TkvSuperCheck(root.get());
  b->SetName("B");
  b->SetParent(root.get());
  b->SetCheckStyle(Kvcheck::csRound);
  b->SetTabStop(false);
  b->SetChecked(true);
  // What a new box starts with is what is not written.
  EXPECT_EQ(a->CheckStyle(), Kvcheck::csSquareX);
  EXPECT_TRUE(a->TabStop());
  const AnsiString text = write(root.get());
  const size_t bAt = text.find("object B:");
  ASSERT_NE(bAt, AnsiString::npos);
  EXPECT_EQ(text.substr(0, bAt).find("CheckStyle"), AnsiString::npos) << text;
  EXPECT_EQ(text.substr(0, bAt).find("TabStop"), AnsiString::npos) << text;
  auto back = std::make_unique<TForm>(nullptr);
  TMemoryStream in;
  in.WriteBuffer(text.data(), static_cast<Longint>(text.size()));
  in.SetPosition(0);
  ReadComponent(in, back.get());
  auto* b2 = dynamic_cast<TkvSuperCheck*>(back->FindComponent("B"));
  auto* a2 = dynamic_cast<TkvSuperCheck*>(back->FindComponent("A"));
  ASSERT_NE(b2, nullptr);
  ASSERT_NE(a2, nullptr);
  EXPECT_EQ(b2->CheckStyle(), Kvcheck::csRound);
  EXPECT_FALSE(b2->TabStop());
  EXPECT_TRUE(b2->Checked());
  EXPECT_EQ(a2->CheckStyle(), Kvcheck::csSquareX);
  EXPECT_TRUE(a2->TabStop());
}

// ---- animated image ----

using Kvanimg::TkvAnimImage;

class AnimImageTest : public kvtest::FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    host = HeadlessHost();
    A = Place<TkvAnimImage>(10, 10);
    A->SetBounds(10, 10, 8, 8);
    A->OnFrameChange = [this](TObject*) { ++events; };
  }
  void TearDown() override {
    FormFixture::TearDown();
  }
  static TColor slotColour(Integer Slot) { return RGB(static_cast<Byte>(Slot * 10), 0x40, 0x80); }
  void fill(Integer Slot) {
    TBitmap* b = A->Glyphs()->GetGlyph(Slot);
    b->SetWidth(4);
    b->SetHeight(4);
    b->Canvas()->Brush()->SetColor(slotColour(Slot));
    b->Canvas()->FillRect(TRect{0, 0, 4, 4});
  }
  // The slot whose colour the picture shows at (1, 1), 0 for none.
  Integer shown() {
    TBitmap* p = A->Picture()->Bitmap();
    if (p->Empty()) return 0;
    TColor c = p->Canvas()->Pixels(1, 1);
    for (Integer s = 1; s <= 19; ++s)
      if (c == slotColour(s)) return s;
    return -1;
  }
  std::vector<Integer> ticks(Integer N) {
    std::vector<Integer> r;
    for (Integer i = 0; i < N; ++i) {
      host->AdvanceTime(static_cast<Cardinal>(A->Speed()));
      r.push_back(shown());
    }
    return r;
  }
  THeadlessHost* host = nullptr;
  TkvAnimImage* A = nullptr;
  int events = 0;
};

TEST_F(AnimImageTest, SlotOrderWithoutAList) {
  for (Integer s : {2, 5, 9}) fill(s);
  A->Glyphs()->GetGlyph(3);  // an empty slot in between is passed over
  A->SetFrame(2);
  EXPECT_EQ(A->Frame(), 0);
  A->SetAnimate(true);
  EXPECT_EQ(ticks(6), (std::vector<Integer>{2, 5, 9, 9, 2, 5}));
  EXPECT_EQ(events, 6);
  A->SetAnimate(false);
  EXPECT_EQ(A->Frame(), 0);
  EXPECT_EQ(ticks(2), (std::vector<Integer>{5, 5}));
  EXPECT_EQ(events, 6);
}

TEST_F(AnimImageTest, FrameListOrderAndBadLines) {
  for (Integer s : {1, 3}) fill(s);
  A->SetTransparent(false);
  A->Frames()->SetText("3\n1\nnot a number\n");
  A->SetAnimate(true);
  EXPECT_EQ(ticks(4), (std::vector<Integer>{3, 1, 1, 3}));
  EXPECT_EQ(events, 4);
  // A line naming a slot out of range or empty changes nothing and fires nothing; the next tick
  // moves on, and a counter past the end starts the list again.
  events = 0;
  A->SetAnimate(false);
  A->Frames()->SetText("1\n25\n7\n-3\n3\n19\n");
  A->SetAnimate(true);
  EXPECT_EQ(ticks(8), (std::vector<Integer>{1, 1, 1, 1, 3, 3, 3, 1}));
  EXPECT_EQ(events, 3);
  // Speed 0 stands still; a new speed takes effect at once.
  A->SetSpeed(0);
  host->AdvanceTime(1000);
  EXPECT_EQ(events, 3);
  A->SetSpeed(50);
  host->AdvanceTime(200);  // lines 2 to 5: only the fifth shows a picture
  EXPECT_EQ(events, 4);
}

TEST_F(AnimImageTest, TransparentFramesLeaveTheColourWhereTheBitmapIsTransparent) {
  fill(4);
  // The lower-left pixel is the transparent colour: a corner of slot 4 becomes see-through.
  TBitmap* b = A->Glyphs()->GetGlyph(4);
  b->Canvas()->SetPixels(0, 3, clOlive);
  b->Canvas()->SetPixels(3, 0, clOlive);
  A->Picture()->Bitmap()->SetWidth(4);
  A->Picture()->Bitmap()->SetHeight(4);
  A->SetColor(clYellow);
  A->Frames()->SetText("4");
  A->SetAnimate(true);
  host->AdvanceTime(100);
  TBitmap* p = A->Picture()->Bitmap();
  EXPECT_EQ(p->Canvas()->Pixels(3, 0), ColorToRGB(clYellow));
  EXPECT_EQ(p->Canvas()->Pixels(1, 1), slotColour(4));
  A->SetTransparent(false);
  host->AdvanceTime(100);
  EXPECT_EQ(A->Picture()->Bitmap()->Canvas()->Pixels(3, 0), ColorToRGB(clOlive));
}

TEST_F(AnimImageTest, FrameListsOfAnyContentFromAFormFile) {
  const AnsiString text =
      "object Form1: TForm\n"
      "  object Anim1: TkvAnimImage\n"
      "    Left = 4\n"
      "    Top = 4\n"
      "    Animate = True\n"
      "    Speed = 10\n"
      "    Frames.Strings = (\n"
      "      '0'\n"
      "      ''\n"
      "      '2147483648'\n"
      "      '  5  '\n"
      "      #1#2#3\n"
      "      '-1')\n"
      "  end\n"
      "end\n";
  RegisterClass<TkvAnimImage>();
  auto root = std::make_unique<TForm>(nullptr);
  TMemoryStream s;
  s.WriteBuffer(text.data(), static_cast<Longint>(text.size()));
  s.SetPosition(0);
  ReadComponent(s, root.get());
  auto* a = dynamic_cast<TkvAnimImage*>(root->FindComponent("Anim1"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Frames()->Count(), 6);
  EXPECT_TRUE(a->Animate());
  int n = 0;
  a->OnFrameChange = [&](TObject*) { ++n; };
  host->AdvanceTime(200);
  EXPECT_EQ(n, 0);  // no slot holds a picture
  TBitmap g;
  g.SetWidth(2);
  g.SetHeight(2);
  a->Glyphs()->SetGlyph(1, &g);
  host->AdvanceTime(200);
  EXPECT_GT(n, 0);  // the empty line counts as 1
}

}  // namespace
