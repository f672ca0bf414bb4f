#include <gtest/gtest.h>

#include "controls/Kvextra.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/classes/TypInfo.h"
#include "platform/system/DateUtils.h"
#include "platform/system/FormatSettings.h"
#include "tests/controls/ControlsTestSupport.h"

using namespace vcl;
using namespace Kvextra;

namespace {

// The US settings for every test here; the captions follow the locale's separators and names.
class ExtraTest : public kvtest::FormFixture {
 protected:
  void SetUp() override {
    Saved = FormatSettings;
    FormatSettings = TFormatSettings::US();
    FormFixture::SetUp();
  }
  void TearDown() override {
    FormFixture::TearDown();
    FormatSettings = Saved;
  }
  TFormatSettings Saved;
};

// ---------------------------------------------------------------------------------------------
// TkvLabel

using LabelTest = ExtraTest;

TEST_F(LabelTest, InitialState) {
  auto* l = Place<TkvLabel>();
  EXPECT_EQ(l->Font()->Name(), "Courier New");
  EXPECT_EQ(l->Font()->Size(), 11);
  EXPECT_EQ(l->Font()->Color(), clBlack);
  EXPECT_FALSE(l->StoreFont());
  EXPECT_EQ(l->Format(), lfoText);
  EXPECT_EQ(l->Decimals(), 2);
  EXPECT_EQ(l->Digits(), 8);
  EXPECT_TRUE(l->AutoAlign());
  EXPECT_TRUE(l->AutoRound());
  EXPECT_FALSE(l->ShowZero());
  EXPECT_FALSE(l->ShowAccelChar());
  EXPECT_TRUE(l->AutoSize());
  EXPECT_TRUE(l->Transparent());
  // Any difference from the default font is written.
  l->Font()->SetStyle(TFontStyles{fsBold});
  EXPECT_TRUE(l->StoreFont());
  l->Font()->SetStyle(TFontStyles());
  l->Font()->SetName("courier new");
  EXPECT_TRUE(l->StoreFont());
  l->Font()->SetName("Courier New");
  l->Font()->SetSize(12);
  EXPECT_TRUE(l->StoreFont());
}

struct CaptionCase {
  TLFormat format;
  long double value;
  Smallint decimals;
  bool showZero;
  const char* caption;
  TAlignment alignment;
};

TEST_F(LabelTest, RunTimeCaptionsPerFormat) {
  const TDateTime d = EncodeDate(2024, 3, 7) + EncodeTime(14, 5, 9, 0);
  const CaptionCase cases[] = {
      {lfoReal, 1234.5678L, 2, false, "1234.57", taRightJustify},
      {lfoReal, -1234.5678L, 1, false, "-1234.6", taRightJustify},
      {lfoInteger, 1234.5678L, 2, false, "1235", taRightJustify},
      {lfoDollar, 1234.5L, 2, false, "$1,234.50", taRightJustify},
      {lfoDollar, -3.5L, 2, false, "($3.50)", taRightJustify},
      {lfoPercent, 0.125L, 1, false, "12.5%", taRightJustify},
      {lfoPctNoSign, 0.125L, 1, false, "12.5", taRightJustify},
      {lfoReal, 0.004L, 2, false, "", taRightJustify},
      {lfoReal, 0.004L, 2, true, "0.00", taRightJustify},
      {lfoDollar, 0, 2, false, "", taRightJustify},
      {lfoDate, d, 2, false, "03/07/24", taLeftJustify},
      {lfoDate, 0, 2, false, "", taLeftJustify},
      {lfoDate, -5, 2, false, "", taLeftJustify},
      {lfoFullDate, d, 2, false, "Mar 07, 2024", taLeftJustify},
      {lfoFullDate, 0, 2, false, "", taLeftJustify},
      {lfoTime, d, 2, false, "3/7/24 2:05:09 PM", taLeftJustify},
      {lfoTime, EncodeDate(2024, 3, 7), 2, false, "3/7/24", taLeftJustify},
  };
  auto* l = Place<TkvLabel>();
  for (const CaptionCase& c : cases) {
    l->SetShowZero(c.showZero);
    l->SetDecimals(c.decimals);
    l->SetValue(c.value);
    l->SetFormat(c.format);
    EXPECT_EQ(l->Caption(), c.caption) << int(c.format) << " " << double(c.value);
    EXPECT_EQ(l->Alignment(), c.alignment) << int(c.format);
  }
  l->SetFormat(lfoText);
  l->SetText("a & b");
  EXPECT_EQ(l->Caption(), "a & b");
  EXPECT_EQ(l->Alignment(), taLeftJustify);
  l->SetFormat(lfoCheckbox);
  EXPECT_EQ(l->Caption(), "");
  l->SetChecked(true);
  EXPECT_EQ(l->Caption(), "X");
}

TEST_F(LabelTest, CaptionsFollowTheLocale) {
  FormatSettings.DecimalSeparator = ',';
  FormatSettings.ThousandSeparator = '.';
  FormatSettings.DateSeparator = '-';
  FormatSettings.CurrencyString = "EUR";
  FormatSettings.CurrencyFormat = 3;
  FormatSettings.ShortMonthNames[2] = "mrt";
  auto* l = Place<TkvLabel>();
  l->SetValue(1234.5678L);
  l->SetFormat(lfoReal);
  EXPECT_EQ(l->Caption(), "1234,57");
  l->SetFormat(lfoDollar);
  EXPECT_EQ(l->Caption(), "1.234,57 EUR");
  l->SetDate(EncodeDate(2024, 3, 7));
  l->SetFormat(lfoDate);
  EXPECT_EQ(l->Caption(), "03-07-24");
  l->SetFormat(lfoFullDate);
  EXPECT_EQ(l->Caption(), "mrt 07, 2024");
}

TEST_F(LabelTest, DesignTimeCaptionsShowTheName) {
  auto* l = Place<TkvLabel>();
  l->SetName("Amount");
  l->SetDesigning(true);
  const struct {
    TLFormat format;
    const char* caption;
    TAlignment alignment;
  } cases[] = {
      {lfoText, "Amount", taRightJustify},     {lfoReal, "Amount", taRightJustify},
      {lfoDollar, "Amount", taRightJustify},   {lfoPctNoSign, "Amount", taRightJustify},
      {lfoDate, "Amount", taLeftJustify},      {lfoTime, "Amount", taLeftJustify},
      {lfoCheckbox, "X", taLeftJustify},
  };
  l->SetValue(12);
  for (const auto& c : cases) {
    l->SetFormat(c.format);
    EXPECT_EQ(l->Caption(), c.caption) << int(c.format);
    EXPECT_EQ(l->Alignment(), c.alignment) << int(c.format);
  }
  // Renaming shows the new name; the name never becomes the label's Text.
  l->SetFormat(lfoReal);
  l->SetName("Total");
  EXPECT_EQ(l->Caption(), "Total");
  EXPECT_EQ(l->Text(), "");
  l->SetDesigning(false);
  l->SetFormat(lfoText);
  EXPECT_EQ(l->Caption(), "");
}

TEST_F(LabelTest, AutoAlignOffKeepsTheUsersAlignment) {
  auto* l = Place<TkvLabel>();
  l->SetAutoAlign(false);
  l->SetAlignment(taCenter);
  l->SetFormat(lfoReal);
  l->SetFormat(lfoDate);
  EXPECT_EQ(l->Alignment(), taCenter);
}

TEST_F(LabelTest, RoundingHelpers) {
  const struct {
    long double x;
    Longint r;
  } rounds[] = {{2.5L, 3}, {-2.5L, -3}, {2.49L, 2}, {0.5L, 1}, {-0.5L, -1}, {-0.49L, 0}, {7, 7}, {2147483647.4L, 2147483647}};
  for (const auto& c : rounds) EXPECT_EQ(TkvLabel::TrueRound(c.x), c.r) << double(c.x);
  EXPECT_THROW(TkvLabel::TrueRound(2147483648.0L), Exception);
  EXPECT_THROW(TkvLabel::TrueRound(-3e9L), Exception);
  EXPECT_NEAR(double(TkvLabel::Pow10(3)), 1000.0, 1e-9);
  EXPECT_NEAR(double(TkvLabel::Pow10(-2)), 0.01, 1e-15);
  EXPECT_THROW(TkvLabel::Pow10(6000), Exception);
  EXPECT_NEAR(double(TkvLabel::RoundDigits(2, 1.235L)), 1.24, 1e-12);
  EXPECT_NEAR(double(TkvLabel::RoundDigits(0, -7.5L)), -8.0, 1e-12);
  EXPECT_NEAR(double(TkvLabel::RoundDigits(-2, 1250)), 1300.0, 1e-9);
  // 10^-32768 underflows to zero; dividing by it is a failure, not a NaN.
  EXPECT_THROW(TkvLabel::RoundDigits(-32768, 1234.5L), Exception);
}

TEST_F(LabelTest, FormatNumFallsBackToTheUnroundedValue) {
  auto* l = Place<TkvLabel>();
  l->SetDecimals(2);
  // 5e6 * 100 * 10^2 leaves the 32-bit range: the caption shows the value itself.
  l->SetValue(5000000);
  l->SetFormat(lfoPercent);
  EXPECT_EQ(l->Caption(), "5000000.00%");
  l->SetValue(50000);
  EXPECT_EQ(l->Caption(), "5000000.00%");  // in range: multiplied by 100
  l->SetFormat(lfoReal);
  l->SetDigits(15);
  l->SetValue(123456789.126L);
  EXPECT_EQ(l->Caption(), "123456789.13");  // unrounded, then formatted with two decimals
  l->SetAutoRound(false);
  l->SetValue(0.004L);
  EXPECT_EQ(l->Caption(), "0.00");  // not rounded to zero, so shown
  // Digits 0 becomes 15 as a number is formatted, and stays.
  l->SetDigits(0);
  EXPECT_EQ(l->Digits(), 15);
  l->SetFormat(lfoText);
  EXPECT_EQ(l->FormatNum(lfoText, 3), "");
  // A rounding position so far left that the power underflows: the value shows unrounded.
  l->SetAutoRound(true);
  l->SetDecimals(-32768);
  EXPECT_EQ(l->FormatNum(lfoReal, 1234.5678L), "1235");
  l->SetDecimals(-3);
  EXPECT_EQ(l->FormatNum(lfoReal, 1234.5678L), "1000");
}

TEST_F(LabelTest, DigitsLimitsTheIntegerPart) {
  auto* l = Place<TkvLabel>();
  l->SetAutoRound(false);
  l->SetDigits(4);
  l->SetValue(123456);
  l->SetFormat(lfoReal);
  EXPECT_EQ(l->Caption(), "1.235E5");  // the general form
}

// ---------------------------------------------------------------------------------------------
// TkvMeter

class CountingMeter : public TkvMeter {
 public:
  using TkvMeter::TkvMeter;
  int Paints = 0;

 protected:
  void Paint() override {
    ++Paints;
    TkvMeter::Paint();
  }
};

using MeterTest = ExtraTest;

TEST_F(MeterTest, BlockCounts) {
  const struct {
    Longint width;
    Byte percent;
    Smallint blocks;
  } cases[] = {{100, 0, 0}, {100, 50, 4}, {100, 100, 8}, {120, 100, 10}, {120, 50, 5}, {100, 255, 21}, {12, 100, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(TkvMeter::BlockCount(c.width, c.percent), c.blocks) << c.width << " " << int(c.percent);
}

TEST_F(MeterTest, PaintsBlocksInsideTheBevel) {
  auto* m = Place<CountingMeter>(10, 10);
  EXPECT_EQ(m->Width(), 100);
  EXPECT_EQ(m->Height(), 17);
  EXPECT_EQ(m->Color(), clBlue);
  EXPECT_EQ(m->BGColor(), clBtnFace);
  EXPECT_EQ(m->Style(), bvLowered);
  m->SetWidth(120);
  m->SetPercent(100);
  std::vector<TCanvasOp> ops;
  m->Canvas()->ClearRecorded();
  m->Canvas()->StartRecording();
  m->Repaint();
  m->Canvas()->StopRecording();
  std::vector<std::string> rects, lines;
  for (const TCanvasOp& op : m->Canvas()->Recorded()) {
    if (op.Name == "Rectangle") {
      rects.push_back(op.ToString());
      EXPECT_EQ(op.BrushColor, clBlue);
    }
    if (op.Name == "LineTo") lines.push_back(op.ToString() + (op.PenColor == clBtnShadow ? " shadow" : " light"));
  }
  ASSERT_EQ(rects.size(), 10u);
  EXPECT_EQ(rects.front(), "Rectangle(2,2,12,15)");
  EXPECT_EQ(rects.back(), "Rectangle(110,2,120,15)");
  EXPECT_EQ(lines, (std::vector<std::string>{"LineTo(0,0) shadow", "LineTo(119,0) shadow", "LineTo(119,16) light",
                                              "LineTo(0,16) light"}));
  auto px = Pixels();
  EXPECT_EQ(px->GetPixel(10 + 115, 10 + 8), clBlue);    // inside the last block
  EXPECT_EQ(px->GetPixel(10 + 12, 10 + 8), TColor(0xC0C0C0));  // gap
  EXPECT_EQ(px->GetPixel(10 + 0, 10 + 8), TColor(0x808080));   // lowered bevel, left edge

  // Percent above 100: the blocks past the edge are clipped by the canvas.
  m->SetWidth(100);
  m->SetPercent(200);
  px = Pixels();
  EXPECT_EQ(px->GetPixel(10 + 100, 10 + 8), TColor(Form->Color() == clBtnFace ? 0xC0C0C0 : ColorToRGB(Form->Color())));
}

TEST_F(MeterTest, PercentPaintsAtOnceAndOnlyOnAChange) {
  auto* m = Place<CountingMeter>();
  Application->ProcessMessages();
  m->Paints = 0;
  m->SetPercent(40);
  EXPECT_EQ(m->Paints, 1);  // before any message is handled
  m->SetPercent(40);
  Application->ProcessMessages();
  EXPECT_EQ(m->Paints, 1);
  m->SetStyle(bvRaised);
  Application->ProcessMessages();
  EXPECT_EQ(m->Paints, 2);
}

// ---------------------------------------------------------------------------------------------
// TkvDragImage

using DragImageTest = ExtraTest;

// Through the host: a press and a release where the pointer already is bring no move of their
// own, so a drag that ends where the last move left it reports no extra step.
TEST_F(DragImageTest, ReleaseWhereThePointerRestsAddsNoDragStep) {
  auto* img = Place<TkvDragImage>(20, 20);
  img->SetBounds(20, 20, 100, 100);
  std::vector<std::string> log;
  auto rec = [&log](const char* name) {
    return [&log, name](TObject*, Longint X, Longint Y) {
      log.push_back(std::string(name) + "(" + std::to_string(X) + "," + std::to_string(Y) + ")");
    };
  };
  img->OnNewClick = rec("click");
  img->OnNewBeginDrag = rec("begin");
  img->OnNewDrag = rec("drag");
  img->OnNewEndDrag = rec("end");
  THeadlessHost& host = InstallHeadlessHost();
  host.MouseMove(img, 10, 10);
  host.MouseDown(img, 10, 10);
  host.MouseMove(img, 30, 40);
  host.MouseMove(img, 50, 60);
  host.MouseUp(img, 50, 60);
  EXPECT_EQ(log, (std::vector<std::string>{"click(10,10)", "begin(30,40)", "drag(50,60)", "end(50,60)"}));
  // A release somewhere else still moves the pointer there first: that is a real step.
  log.clear();
  host.MouseDown(img, 10, 10);
  host.MouseMove(img, 30, 40);
  host.MouseUp(img, 35, 45);
  EXPECT_EQ(log, (std::vector<std::string>{"click(10,10)", "begin(30,40)", "drag(35,45)", "end(35,45)"}));
}

TEST_F(DragImageTest, EventSequence) {
  auto* img = Place<TkvDragImage>(20, 20);
  img->SetBounds(20, 20, 100, 100);
  std::vector<std::string> log;
  auto rec = [&log](const char* name) {
    return [&log, name](TObject*, Longint X, Longint Y) {
      log.push_back(std::string(name) + "(" + std::to_string(X) + "," + std::to_string(Y) + ")");
    };
  };
  img->OnNewClick = rec("click");
  img->OnNewBeginDrag = rec("begin");
  img->OnNewDrag = rec("drag");
  img->OnNewEndDrag = rec("end");
  auto send = [&](UINT msg, int x, int y) { img->Perform(msg, msg == WM_MOUSEMOVE ? 0 : MK_LBUTTON, MakeLParam(x, y)); };

  send(WM_LBUTTONDOWN, 10, 10);
  EXPECT_EQ(img->DownX(), 10);
  send(WM_MOUSEMOVE, 14, 13);
  EXPECT_EQ(log, (std::vector<std::string>{"click(10,10)"}));
  send(WM_MOUSEMOVE, 15, 13);
  send(WM_MOUSEMOVE, 30, 40);
  send(WM_MOUSEMOVE, -3, 2);
  send(WM_LBUTTONUP, -3, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"click(10,10)", "begin(15,13)", "drag(30,40)", "drag(-3,2)", "end(-3,2)"}));
  EXPECT_FALSE(img->IsDragging());
  EXPECT_FALSE(img->IsMouseDown());
  EXPECT_EQ(img->DownX(), 0);

  // Upwards and leftwards count too; a release without a drag ends nothing; moves without the
  // button down start nothing.
  log.clear();
  send(WM_MOUSEMOVE, 50, 50);
  send(WM_LBUTTONDOWN, 50, 50);
  send(WM_MOUSEMOVE, 50, 46);
  send(WM_LBUTTONUP, 50, 46);
  send(WM_LBUTTONDOWN, 50, 50);
  send(WM_MOUSEMOVE, 50, 45);
  EXPECT_EQ(log, (std::vector<std::string>{"click(50,50)", "click(50,50)", "begin(50,45)"}));

  // Unassigned events are skipped, the state still changes.
  img->OnNewBeginDrag = nullptr;
  img->OnNewEndDrag = nullptr;
  send(WM_LBUTTONUP, 50, 45);
  send(WM_LBUTTONDOWN, 0, 0);
  send(WM_MOUSEMOVE, 9, 0);
  EXPECT_TRUE(img->IsDragging());
  send(WM_LBUTTONUP, 9, 0);
  EXPECT_FALSE(img->IsDragging());
}

// ---------------------------------------------------------------------------------------------
// TkvScrollBox

using ScrollBoxTest = ExtraTest;

TEST_F(ScrollBoxTest, OnScrollComesBeforeTheBoxMovesAndTheThumbIsTracked) {
  auto* box = Place<TkvScrollBox>(0, 0);
  box->SetBounds(0, 0, 200, 150);
  auto* child = new TkvMeter(Form);
  child->SetParent(box);
  child->SetBounds(0, 0, 600, 500);
  box->UpdateScrollBars();
  ASSERT_TRUE(box->HorzScrollBar()->IsScrollBarVisible());
  std::vector<std::pair<int, int>> seen;  // the child's position at each OnScroll
  box->OnScroll = [&](TObject* Sender) {
    EXPECT_EQ(Sender, box);
    seen.push_back({child->Left(), child->Top()});
  };
  box->Perform(WM_VSCROLL, MakeWParam(SB_THUMBTRACK, 120), 0);
  EXPECT_EQ(box->VertScrollBar()->Position(), 120);
  EXPECT_EQ(child->Top(), -120);
  box->Perform(WM_HSCROLL, MakeWParam(SB_THUMBTRACK, 70), 0);
  EXPECT_EQ(child->Left(), -70);
  box->Perform(WM_HSCROLL, MakeWParam(SB_LINEDOWN, 0), 0);
  EXPECT_EQ(child->Left(), -70 - box->HorzScrollBar()->Increment());
  box->Perform(WM_VSCROLL, MakeWParam(SB_ENDSCROLL, 0), 0);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 0}, {0, -120}, {-70, -120}, {-78, -120}}));
}

TEST_F(ScrollBoxTest, DraggingTheThumbSendsTrackingMessages) {
  auto* box = Place<TkvScrollBox>(0, 0);
  box->SetBounds(0, 0, 200, 150);
  auto* child = new TkvMeter(Form);
  child->SetParent(box);
  child->SetBounds(0, 0, 150, 1000);
  box->UpdateScrollBars();
  ASSERT_TRUE(box->VertScrollBar()->IsScrollBarVisible());
  int scrolls = 0;
  box->OnScroll = [&](TObject*) { ++scrolls; };
  int kind = -1;
  Integer start = 0, len = 0;
  box->ScrollThumbExtent(SB_VERT, start, len);
  const int x = box->ClientWidth() + 8;
  EXPECT_EQ(box->ScrollBarPartAt(Point(x, start + 1), kind), TScrollBox::sbpThumb);
  EXPECT_EQ(kind, SB_VERT);
  box->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(x, start + 1));
  box->Perform(WM_MOUSEMOVE, MK_LBUTTON, MakeLParam(x, start + 41));
  EXPECT_GT(box->VertScrollBar()->Position(), 0);
  EXPECT_EQ(child->Top(), -box->VertScrollBar()->Position());  // the content follows while dragging
  box->Perform(WM_LBUTTONUP, 0, MakeLParam(x, start + 41));
  EXPECT_EQ(scrolls, 3);  // track, position, end
  // A click on the lower arrow scrolls by a line.
  Integer before = box->VertScrollBar()->Position();
  box->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(x, box->ClientHeight() - 3));
  EXPECT_EQ(box->VertScrollBar()->Position(), before + box->VertScrollBar()->Increment());
}

// ---------------------------------------------------------------------------------------------
// TkvComboBox

using ComboTest = ExtraTest;

TEST_F(ComboTest, IndexByString) {
  auto* c = Place<TkvComboBox>();
  c->IndexByString("abc");  // empty list: nothing
  EXPECT_EQ(c->ItemIndex(), -1);
  c->Items()->Add("ABC");
  c->Items()->Add("abc");
  c->Items()->Add("abc");
  c->IndexByString("abc");
  EXPECT_EQ(c->ItemIndex(), 1);
  EXPECT_EQ(c->Text(), "abc");
  c->IndexByString("Abc");  // no match: unchanged
  EXPECT_EQ(c->ItemIndex(), 1);
  c->IndexByString("ABC");
  EXPECT_EQ(c->ItemIndex(), 0);
}

TEST_F(ComboTest, InitialStateTakesNoNameAsText) {
  auto* c = Place<TkvComboBox>();
  c->SetName("Combo1");
  EXPECT_EQ(c->Text(), "");
  EXPECT_EQ(c->Locator(), loNone);
  EXPECT_EQ(c->LocColor(), TColor(0xFFFF00));
  auto* plain = Place<TComboBox>();
  plain->SetName("Plain1");
  EXPECT_EQ(plain->Text(), "Plain1");
}

TEST_F(ComboTest, FocusColourOnAFormTaggedAbove32767) {
  const struct {
    Longint tag;
    bool colours;
  } cases[] = {{40000, true}, {32767, false}, {0, false}};
  for (const auto& t : cases) {
    Form->SetTag(t.tag);
    auto* c = Place<TkvComboBox>(10, 10);
    auto* other = Place<TComboBox>(10, 60);
    c->SetColor(clYellow);
    c->SetComponentStateFlag(csLoading, true);
    c->SetLocator(loNone);  // what the form file says
    c->SetComponentStateFlag(csLoading, false);
    c->Loaded();
    EXPECT_EQ(c->Locator(), t.colours ? loFill : loNone) << t.tag;
    c->SetFocus();
    Application->ProcessMessages();
    ASSERT_TRUE(c->Focused());
    EXPECT_EQ(c->Color(), t.colours ? TColor(clAqua) : TColor(clYellow)) << t.tag;
    other->SetFocus();
    Application->ProcessMessages();
    EXPECT_EQ(c->Color(), clYellow) << t.tag;
    delete c;
    delete other;
  }
}

TEST_F(ComboTest, ComboBoxListAndEvents) {
  auto* c = Place<TComboBox>(10, 10);
  c->Items()->SetCommaText("one,two,three");
  int changes = 0, drops = 0;
  c->OnChange = [&](TObject*) { ++changes; };
  c->OnDropDown = [&](TObject*) { ++drops; };
  c->SetItemIndex(1);
  EXPECT_EQ(c->Text(), "two");
  EXPECT_EQ(changes, 0);  // set from code
  c->SetFocus();
  Word key = VK_DOWN;
  c->Perform(WM_KEYDOWN, key, 0);
  EXPECT_EQ(c->ItemIndex(), 2);
  EXPECT_EQ(changes, 1);
  c->Perform(WM_KEYDOWN, VK_DOWN, 0);  // stays at the last
  EXPECT_EQ(c->ItemIndex(), 2);
  // The button drops the list; a click on the first item picks it.
  TRect b = c->ButtonRect();
  c->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(b.Left + 2, b.Top + 2));
  c->Perform(WM_LBUTTONUP, 0, MakeLParam(b.Left + 2, b.Top + 2));
  ASSERT_TRUE(c->DroppedDown());
  EXPECT_EQ(drops, 1);
  // The list lies over the form below the box; a click on its first row picks "one".
  TControl* list = Form->ControlAtPos(Point(12, 10 + c->Height() + 3), false);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list, c);
  list->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(2, 3));
  list->Perform(WM_LBUTTONUP, 0, MakeLParam(2, 3));
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(c->ItemIndex(), 0);
  EXPECT_EQ(c->Text(), "one");
  EXPECT_EQ(changes, 2);
  c->SetStyle(csDropDownList);
  c->SetText("nothing");
  EXPECT_EQ(c->ItemIndex(), -1);
  EXPECT_EQ(c->Text(), "");
  c->SetText("one");
  EXPECT_EQ(c->ItemIndex(), 0);
}

}  // namespace

namespace {

// Clicks from the host reach the bars even where the content lies under them.
TEST_F(ScrollBoxTest, HostClicksOnTheBarsScroll) {
  auto* host = dynamic_cast<THeadlessHost*>(Application->Host());
  ASSERT_NE(host, nullptr);
  auto* box = Place<TkvScrollBox>(10, 10);
  box->SetBounds(10, 10, 200, 150);
  auto* child = new TkvMeter(Form);
  child->SetParent(box);
  child->SetBounds(0, 0, 600, 1000);
  box->UpdateScrollBars();
  int scrolls = 0;
  box->OnScroll = [&](TObject*) { ++scrolls; };
  TPoint origin = Form->ScreenToClient(box->ClientToScreen(Point(0, 0)));
  // The lower arrow of the vertical bar.
  const int x = origin.X + box->ClientWidth() + 8, y = origin.Y + box->ClientHeight() - 4;
  host->MouseDown(Form, x, y);
  host->MouseUp(Form, x, y);
  Application->ProcessMessages();
  EXPECT_EQ(box->VertScrollBar()->Position(), box->VertScrollBar()->Increment());
  EXPECT_EQ(scrolls, 2);  // the line, then the end of the scroll
  // Dragging the horizontal thumb moves the content along.
  Integer start = 0, len = 0;
  box->ScrollThumbExtent(SB_HORZ, start, len);
  const int hy = origin.Y + box->ClientHeight() + 8;
  host->MouseDown(Form, origin.X + start + 2, hy);
  host->MouseMove(Form, origin.X + start + 40, hy, TShiftState{ssLeft});
  EXPECT_GT(box->HorzScrollBar()->Position(), 0);
  EXPECT_EQ(child->Left(), -box->HorzScrollBar()->Position());
  host->MouseUp(Form, origin.X + start + 40, hy);
  Application->ProcessMessages();
  EXPECT_FALSE(box->MouseCapture());
}

// A held arrow repeats on the application clock; each repeat raises OnScroll before the content
// moves, and the release raises it once more for the end of the scroll.
TEST_F(ScrollBoxTest, AHeldArrowRaisesOnScrollBeforeEachStep) {
  auto* host = dynamic_cast<THeadlessHost*>(Application->Host());
  ASSERT_NE(host, nullptr);
  auto* box = Place<TkvScrollBox>(10, 10);
  box->SetBounds(10, 10, 200, 150);
  auto* child = new TkvMeter(Form);
  child->SetParent(box);
  child->SetBounds(0, 0, 100, 1000);
  box->UpdateScrollBars();
  std::vector<Integer> tops;  // the child's top at each OnScroll
  box->OnScroll = [&](TObject*) { tops.push_back(child->Top()); };
  const Integer inc = box->VertScrollBar()->Increment();
  TPoint at = Form->ScreenToClient(box->ClientToScreen(Point(box->ClientWidth() + 8, box->ClientHeight() - 4)));
  host->MouseDown(Form, at.X, at.Y);
  host->AdvanceTime(500);  // the first step, one after the pause, one more at the steady rate
  host->MouseUp(Form, at.X, at.Y);
  EXPECT_EQ(tops, (std::vector<Integer>{0, -inc, -2 * inc, -3 * inc}));
  EXPECT_EQ(child->Top(), -3 * inc);
  EXPECT_EQ(box->VertScrollBar()->Position(), 3 * inc);
}

}  // namespace

namespace {

// The box used as a user would: a click focuses it and drops the list, a click on a row picks
// that row, the arrow keys step through the items.
TEST_F(ComboTest, UsedThroughTheHost) {
  auto* host = dynamic_cast<THeadlessHost*>(Application->Host());
  ASSERT_NE(host, nullptr);
  auto* c = Place<TkvComboBox>(20, 20);
  c->Items()->SetCommaText("Red,Green,Blue");
  c->SetLocator(loFill);
  std::vector<std::string> log;
  c->OnChange = [&](TObject*) { log.push_back("change " + c->Text()); };
  c->OnDropDown = [&](TObject*) { log.push_back("drop"); };
  TRect b = c->ButtonRect();
  host->Click(Form, 20 + b.Left + 3, 20 + b.Top + 3);
  Application->ProcessMessages();
  EXPECT_TRUE(c->Focused());
  EXPECT_EQ(c->Color(), TColor(clAqua));
  ASSERT_TRUE(c->DroppedDown());
  auto px = Pixels();
  // The list lies below the box: rows of the item height, the second one is "Green".
  TControl* list = Form->ControlAtPos(Point(25, 20 + c->Height() + 2), false);
  ASSERT_NE(list, nullptr);
  Integer rowH = static_cast<TComboDropList*>(list)->ItemHeight();
  EXPECT_EQ(px->GetPixel(21, 20 + c->Height() + 1 + rowH / 2), ColorToRGB(clWindow));
  host->Click(Form, 25, 20 + c->Height() + 1 + rowH + rowH / 2);
  Application->ProcessMessages();
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(c->Text(), "Green");
  host->PressKey(VK_DOWN);
  Application->ProcessMessages();
  EXPECT_EQ(c->ItemIndex(), 2);
  EXPECT_EQ(log, (std::vector<std::string>{"drop", "change Green", "change Blue"}));
  // Typing edits the text of a drop-down box; a list-only box jumps to the item by its initial.
  log.clear();
  host->TypeText("s");
  host->PressKey(VK_BACK);
  host->PressKey(VK_BACK);
  Application->ProcessMessages();
  EXPECT_EQ(c->Text(), "Blu");
  EXPECT_EQ(c->ItemIndex(), -1);
  EXPECT_EQ(log, (std::vector<std::string>{"change Blues", "change Blue", "change Blu"}));
  c->SetStyle(csDropDownList);
  host->TypeText("g");
  Application->ProcessMessages();
  EXPECT_EQ(c->Text(), "Green");
  EXPECT_EQ(c->ItemIndex(), 1);
}

}  // namespace
