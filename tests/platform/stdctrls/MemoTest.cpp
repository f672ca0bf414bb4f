// The memo through the headless host: its Lines as a list, editing across lines from the
// keyboard and the clipboard, word wrap and scrolling, what it paints, and form files (also
// damaged and huge ones).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/Memo.h"
#include "tests/platform/stdctrls/FormText.h"

using namespace vcl;

namespace {

class MemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &InstallHeadlessHost();
    host->SetClipboardText("");
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 400, 300);
    form->SetColor(clBtnFace);
    memo = new TMemo(form);
    memo->SetParent(form);
    memo->SetBounds(10, 10, 200, 100);
    memo->OnChange = [this](TObject*) { ++changes; };
  }
  void TearDown() override {
    // Keys pressed with modifiers leave them held in the host: let go before the next test.
    host->KeyUp(VK_SHIFT);
    delete form;
  }
  // Pixels in R (form client coordinates) that are neither of the two background colours.
  int inked(const TBitmap& Shot, TRect R, TColor Background = clWhite) {
    int n = 0;
    for (Integer y = R.Top; y < R.Bottom; ++y)
      for (Integer x = R.Left; x < R.Right; ++x) n += Shot.GetPixel(x, y) != ColorToRGB(Background);
    return n;
  }
  // The band of the memo's visual row Row (counted from the top of the view), in form coordinates.
  TRect rowBand(Integer Row) {
    TPoint o = memo->ClientOrigin();
    TPoint f = form->ClientOrigin();
    Integer h = memo->RowHeight();
    return TRect{o.X - f.X, o.Y - f.Y + Row * h, o.X - f.X + memo->ClientWidth(), o.Y - f.Y + (Row + 1) * h};
  }
  THeadlessHost* host = nullptr;
  TForm* form = nullptr;
  TMemo* memo = nullptr;
  int changes = 0;
};

TEST_F(MemoTest, LinesAreAListOfTheTextsLines) {
  struct Case {
    const char* name;
    std::function<void(TStrings*)> act;
    const char* text;
    int count;
  } cases[] = {
      {"add to an empty memo ends the line", [](TStrings* L) { L->Add("one"); }, "one\r\n", 1},
      {"add after a text without a break", [&](TStrings* L) { memo->SetText("a"); L->Add("b"); }, "a\r\nb", 2},
      {"adds in a row", [](TStrings* L) { L->Add("a"); L->Add("b"); L->Add("c"); }, "a\r\nb\r\nc\r\n", 3},
      {"insert before the first", [&](TStrings* L) { memo->SetText("b\r\nc"); L->Insert(0, "a"); }, "a\r\nb\r\nc", 3},
      {"delete the middle", [](TStrings* L) { L->SetText("a\r\nb\r\nc"); L->Delete(1); }, "a\r\nc", 2},
      {"put replaces one line", [](TStrings* L) { L->SetText("a\r\nb"); L->SetStrings(1, "B"); }, "a\r\nB", 2},
      {"a put with a break makes two lines", [](TStrings* L) { L->SetText("a\r\nb"); L->SetStrings(0, "x\ny"); }, "x\r\ny\r\nb", 3},
      {"lone LF and CR break lines too", [&](TStrings*) { memo->SetText("a\nb\rc"); }, "a\r\nb\r\nc", 3},
      {"clear", [](TStrings* L) { L->SetText("a\r\nb"); L->Clear(); }, "", 0},
      {"delete the only line", [](TStrings* L) { L->Add("x"); L->Delete(0); }, "", 0},
  };
  for (const Case& c : cases) {
    memo->SetText("");
    c.act(memo->Lines());
    EXPECT_EQ(memo->Text(), c.text) << c.name;
    EXPECT_EQ(memo->Lines()->Count(), c.count) << c.name;
    // Lines.Text always ends each line.
    AnsiString joined;
    for (Integer i = 0; i < memo->Lines()->Count(); ++i) joined += memo->Lines()->Strings(i) + "\r\n";
    EXPECT_EQ(memo->Lines()->Text(), joined) << c.name;
  }
  EXPECT_THROW(memo->Lines()->Strings(5), Exception);
  EXPECT_THROW(memo->Lines()->Delete(-1), Exception);
  // Each change by the program tells OnChange; a batch tells it once.
  memo->SetText("");
  changes = 0;
  memo->Lines()->Add("a");
  memo->Lines()->Add("b");
  EXPECT_EQ(changes, 2);
  memo->Lines()->BeginUpdate();
  for (int i = 0; i < 10; ++i) memo->Lines()->Add("x");
  memo->Lines()->EndUpdate();
  EXPECT_EQ(changes, 3);
}

TEST_F(MemoTest, KeyboardEditsAcrossLines) {
  form->Show();
  memo->SetFocus();
  ASSERT_TRUE(memo->Focused());
  struct Step {
    const char* name;
    std::function<void()> act;
    const char* text;
    int selStart, selLength;
  } steps[] = {
      {"type and break lines", [&] { host->TypeText("abc"); host->PressKey(VK_RETURN); host->TypeText("de"); }, "abc\r\nde", 7, 0},
      {"up keeps the column", [&] { host->PressKey(VK_UP); }, "abc\r\nde", 2, 0},
      {"end, right wraps to the next line", [&] { host->PressKey(VK_END); host->PressKey(VK_RIGHT); }, "abc\r\nde", 5, 0},
      {"left wraps back over the break", [&] { host->PressKey(VK_LEFT); }, "abc\r\nde", 3, 0},
      {"shift+down selects across the break", [&] { host->PressKey(VK_DOWN, {ssShift}); }, "abc\r\nde", 3, 4},
      {"typing replaces the selection", [&] { host->TypeText("X"); }, "abcX", 4, 0},
      {"enter, then backspace joins again", [&] { host->PressKey(VK_RETURN); host->PressKey(VK_BACK); }, "abcX", 4, 0},
      {"delete at a line's end joins the next",
       [&] { host->PressKey(VK_RETURN); host->TypeText("yz"); host->PressKey(VK_HOME); host->PressKey(VK_LEFT); host->PressKey(VK_DELETE); },
       "abcXyz", 4, 0},
      {"ctrl+home, shift+ctrl+end selects all", [&] { host->PressKey(VK_HOME, {ssCtrl}); host->PressKey(VK_END, {ssCtrl, ssShift}); }, "abcXyz", 0, 6},
      {"copy and paste two lines",
       [&] {
         memo->SetText("one\r\ntwo");
         memo->SelectAll();
         host->PressKey('C', {ssCtrl});
         host->PressKey(VK_END, {ssCtrl});
         host->PressKey(VK_RETURN);
         host->PressKey('V', {ssCtrl});
       },
       "one\r\ntwo\r\none\r\ntwo", 18, 0},
      {"undo takes the paste back", [&] { host->PressKey('Z', {ssCtrl}); }, "one\r\ntwo\r\n", 10, 0},
      {"undo again redoes it", [&] { host->PressKey('Z', {ssCtrl}); }, "one\r\ntwo\r\none\r\ntwo", 10, 8},
      {"cut", [&] { host->PressKey('X', {ssCtrl}); }, "one\r\ntwo\r\n", 10, 0},
      {"read only ignores keys", [&] { memo->SetReadOnly(true); host->TypeText("q"); host->PressKey(VK_BACK); host->PressKey(VK_RETURN); }, "one\r\ntwo\r\n", 10, 0},
      {"max length counts a break as two",
       [&] { memo->SetReadOnly(false); memo->SetMaxLength(12); host->TypeText("abcd"); }, "one\r\ntwo\r\nab", 12, 0},
      {"no room for a break", [&] { memo->SetMaxLength(13); host->PressKey(VK_RETURN); }, "one\r\ntwo\r\nab", 12, 0},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(memo->Text(), s.text) << s.name;
    EXPECT_EQ(memo->SelStart(), s.selStart) << s.name;
    EXPECT_EQ(memo->SelLength(), s.selLength) << s.name;
  }
  EXPECT_EQ(host->ClipboardText(), "one\r\ntwo");
  EXPECT_TRUE(memo->Modified());
  EXPECT_GE(host->Beeps(), 1);
}

TEST_F(MemoTest, ReturnsAndTabsGoToTheMemoOnlyWhenItWantsThem) {
  auto* other = new TMemo(form);
  other->SetParent(form);
  other->SetBounds(220, 10, 100, 60);
  auto* ok = new TButton(form);
  ok->SetParent(form);
  ok->SetBounds(220, 200, 75, 25);
  ok->SetDefault(true);
  int clicks = 0;
  ok->OnClick = [&](TObject*) { ++clicks; };
  form->Show();
  struct Case {
    bool wantReturns, wantTabs;
    Word key;
    TShiftState shift;
    const char* text;
    bool stays;
    int clicks;
  } cases[] = {
      {true, false, VK_RETURN, {}, "\r\n", true, 0},
      {false, false, VK_RETURN, {}, "", true, 1},
      {false, false, VK_RETURN, {ssCtrl}, "\r\n", true, 0},
      {true, false, VK_TAB, {}, "", false, 0},
      {true, true, VK_TAB, {}, "\t", true, 0},
  };
  for (const Case& c : cases) {
    memo->SetText("");
    memo->SetWantReturns(c.wantReturns);
    memo->SetWantTabs(c.wantTabs);
    memo->SetFocus();
    clicks = 0;
    host->PressKey(c.key, c.shift);
    EXPECT_EQ(memo->Text(), c.text) << c.key << " " << c.wantReturns << c.wantTabs;
    EXPECT_EQ(memo->Focused(), c.stays) << c.key << " " << c.wantReturns << c.wantTabs;
    EXPECT_EQ(clicks, c.clicks) << c.key << " " << c.wantReturns << c.wantTabs;
  }
}

TEST_F(MemoTest, WordWrapRowsAndTheCaretOnThem) {
  form->Show();
  memo->SetFocus();
  const AnsiString words = "the quick brown fox jumps over the lazy dog and runs on and on";
  memo->SetText(words);
  const Integer wrapped = memo->RowCount();
  EXPECT_GT(wrapped, 1);
  // Every row but the last ends at a blank: no word is cut.
  {
    Integer row = 1;
    for (Integer i = 1; i < static_cast<Integer>(words.size()); ++i) {
      TMemoPos p = memo->PosAt(2, row * memo->RowHeight() + 1);
      if (p.Col == i) {
        EXPECT_EQ(words[static_cast<size_t>(i) - 1], ' ') << "row " << row << " starts inside a word at " << i;
        ++row;
      }
    }
    EXPECT_EQ(row, wrapped);
  }
  // Down moves a visual row inside the one line; End stops at the row's end.
  memo->SetSelStart(0);
  host->PressKey(VK_DOWN);
  EXPECT_EQ(memo->CaretPos().Y, 0);
  EXPECT_GT(memo->CaretPos().X, 0);
  // A narrower memo wraps into more rows; without wrap there is one and the view scrolls sideways.
  memo->SetWidth(120);
  EXPECT_GT(memo->RowCount(), wrapped);
  memo->SetWordWrap(false);
  EXPECT_EQ(memo->RowCount(), 1);
  host->PressKey(VK_END);
  auto shot = host->Screenshot(form);
  // The line's end is in view: the last word's pixels are in the row, its start scrolled away.
  EXPECT_GT(inked(*shot, rowBand(0)), 0);
  memo->SetText("x");
  auto start = host->Screenshot(form);
  TRect first = rowBand(0);
  first.Right = first.Left + 12;
  EXPECT_GT(inked(*start, first), 0) << "a short text starts at the left again";
}

TEST_F(MemoTest, PaintsRowsSelectionCaretAndDisabledText) {
  memo->SetText("first\r\nsecond\r\nthird");
  form->Show();
  memo->SetFocus();
  memo->SetSelStart(2);
  memo->SetSelLength(9);  // "rst\r\nseco"
  auto shot = host->Screenshot(form);
  TRect r0 = rowBand(0), r1 = rowBand(1), r2 = rowBand(2), r3 = rowBand(3);
  EXPECT_GT(inked(*shot, r0), 0);
  EXPECT_GT(inked(*shot, r2), 0);
  EXPECT_EQ(inked(*shot, r3), 0) << "nothing below the last line";
  auto highlighted = [&](TRect R) {
    int n = 0;
    for (Integer y = R.Top; y < R.Bottom; ++y)
      for (Integer x = R.Left; x < R.Right; ++x) n += shot->GetPixel(x, y) == ColorToRGB(clHighlight);
    return n;
  };
  EXPECT_GT(highlighted(r0), 0);
  EXPECT_GT(highlighted(r1), 0);
  EXPECT_EQ(highlighted(r2), 0);
  // The selection on the first line starts after "fi", and on the second runs from the left.
  EXPECT_NE(shot->GetPixel(r0.Left + 3, r0.Top + 2), ColorToRGB(clHighlight));
  EXPECT_EQ(shot->GetPixel(r1.Left + 2, r1.Top + 2), ColorToRGB(clHighlight));

  // Without focus the selection hides; disabled text is grey.
  memo->SetSelLength(0);
  memo->SetEnabled(false);
  auto off = host->Screenshot(form);
  int grey = 0, black = 0;
  for (Integer y = r0.Top; y < r2.Bottom; ++y)
    for (Integer x = r0.Left; x < r0.Right; ++x) {
      grey += off->GetPixel(x, y) == ColorToRGB(clGrayText);
      black += off->GetPixel(x, y) == 0;
    }
  EXPECT_GT(grey, 0);
  EXPECT_EQ(black, 0);

  // Right alignment moves short rows to the right edge.
  memo->SetEnabled(true);
  memo->SetAlignment(taRightJustify);
  auto right = host->Screenshot(form);
  TRect leftHalf = r0, rightHalf = r0;
  leftHalf.Right = rightHalf.Left = (r0.Left + r0.Right) / 2;
  EXPECT_EQ(inked(*right, leftHalf), 0);
  EXPECT_GT(inked(*right, rightHalf), 0);
}

TEST_F(MemoTest, ScrollBarsWheelAndTheCaretKeepTheViewRight) {
  memo->SetScrollBars(ssVertical);
  for (int i = 0; i < 50; ++i) memo->Lines()->Add("line " + IntToStr(i));
  form->Show();
  memo->SetFocus();
  // The bar takes its width off the client area and paints a 3-D arrow button at the top right.
  EXPECT_EQ(memo->ClientWidth(), 200 - 4 - TWindowScrollBars::BarSize);
  auto shot = host->Screenshot(form);
  const Integer barX = 10 + 2 + memo->ClientWidth();
  EXPECT_EQ(shot->GetPixel(barX + 1, 13), ColorToRGB(clBtnHighlight)) << "arrow button's light edge";
  EXPECT_EQ(shot->GetPixel(barX + 3, 24), ColorToRGB(clBtnFace)) << "arrow button face";

  struct Step {
    const char* name;
    std::function<void()> act;
    Integer top;
  } steps[] = {
      {"wheel down a notch: three rows", [&] { host->MouseWheel(memo, 50, 50, -WHEEL_DELTA); }, 3},
      {"wheel up past the top stops there", [&] { host->MouseWheel(memo, 50, 50, 5 * WHEEL_DELTA); }, 0},
      {"the bar's down arrow: one row", [&] { host->Click(memo, memo->ClientWidth() + 8, memo->ClientHeight() - 5); }, 1},
      {"ctrl+end shows the last line", [&] { host->PressKey(VK_END, {ssCtrl}); }, 51 - memo->VisibleRows()},
      {"page up", [&] { host->PressKey(VK_PRIOR); }, 51 - memo->VisibleRows() - (memo->VisibleRows() - 1)},
      {"ctrl+home", [&] { host->PressKey(VK_HOME, {ssCtrl}); }, 0},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(memo->TopRow(), s.top) << s.name;
  }
  // A click on a row puts the caret on that row's line.
  memo->SetTopRow(10);
  host->Click(memo, 30, memo->RowHeight() * 2 + 2);
  EXPECT_EQ(memo->CaretPos().Y, 12);
  // Dragging selects from there.
  host->MouseDown(memo, 2, memo->RowHeight() * 2 + 2);
  host->MouseMove(memo, 2, memo->RowHeight() * 4 + 2, {ssLeft});
  host->MouseUp(memo, 2, memo->RowHeight() * 4 + 2);
  EXPECT_EQ(memo->SelText(), "line 12\r\nline 13\r\n");
}

// Reads Text into Into and gives the form written back, with bare line ends.
AnsiString readForm(const AnsiString& Text, TForm* Into) {
  formtext::readInto(Text, Into);
  AnsiString r = formtext::toText(Into);
  r.erase(std::remove(r.begin(), r.end(), '\r'), r.end());
  return r;
}

TEST_F(MemoTest, FormFilesCarryLinesAndTheMemosProperties) {
  RegisterStdControls();
  const AnsiString text =
      "object Form1: TForm\n"
      "  Left = 0\n  Top = 0\n  Width = 300\n  Height = 200\n"
      "  object Memo1: TMemo\n"
      "    Left = 8\n    Top = 8\n    Width = 185\n    Height = 89\n"
      "    Alignment = taCenter\n"
      "    Lines.Strings = (\n      'First line'\n      ''\n      'It''s the third')\n"
      "    MaxLength = 200\n"
      "    ReadOnly = True\n"
      "    ScrollBars = ssBoth\n"
      "    TabOrder = 0\n"
      "    WantReturns = False\n"
      "    WantTabs = True\n"
      "    WordWrap = False\n"
      "  end\n"
      "end\n";
  TForm loaded(nullptr);
  int changed = 0;
  AnsiString back = readForm(text, &loaded);
  auto* m = dynamic_cast<TMemo*>(loaded.FindComponent("Memo1"));
  ASSERT_NE(m, nullptr);
  m->OnChange = [&](TObject*) { ++changed; };
  EXPECT_EQ(m->Text(), "First line\r\n\r\nIt's the third\r\n");
  EXPECT_EQ(m->Lines()->Count(), 3);
  EXPECT_EQ(m->Alignment(), taCenter);
  EXPECT_EQ(m->MaxLength(), 200);
  EXPECT_TRUE(m->ReadOnly());
  EXPECT_EQ(m->ScrollBars(), ssBoth);
  EXPECT_FALSE(m->WantReturns());
  EXPECT_TRUE(m->WantTabs());
  EXPECT_FALSE(m->WordWrap());
  EXPECT_EQ(changed, 0);
  // Written back: the lines as a list, no Text, defaults left out.
  // Read as '' and written back as #39, the way the classic designer writes an apostrophe.
  EXPECT_NE(back.find("Lines.Strings = (\n      'First line'\n      ''\n      'It'#39's the third')"), AnsiString::npos) << back;
  for (const char* absent : {"Text =", "AutoSize", "WordWrap = True", "CharCase"})
    EXPECT_EQ(back.find(absent), AnsiString::npos) << absent << "\n" << back;

  // A fresh memo stores neither its empty lines nor its default switches.
  TForm fresh(nullptr);
  fresh.SetName("Form2");
  auto* plain = new TMemo(&fresh);
  plain->SetName("Memo2");
  plain->SetParent(&fresh);
  plain->SetText("");
  const AnsiString written = formtext::toText(&fresh);
  for (const char* absent : {"Lines", "ScrollBars", "WantReturns", "WordWrap", "Alignment"})
    EXPECT_EQ(written.find(absent), AnsiString::npos) << absent << "\n" << written;
}

// Damaged or outsized input loads and paints: negative sizes, a line of a megabyte, 100,000 lines.
TEST_F(MemoTest, BadAndHugeFormFilesLoadAndPaint) {
  RegisterStdControls();
  AnsiString many = "object Form1: TForm\n  Width = 300\n  Height = 200\n  object Memo1: TMemo\n    Left = 8\n    Top = 8\n"
                    "    Width = -40\n    Height = -7\n    ScrollBars = ssVertical\n    Lines.Strings = (\n";
  for (int i = 0; i < 100000; ++i) many += "      'Line " + std::to_string(i) + "'\n";
  many += "      '" + AnsiString(1 << 20, 'w') + "')\n  end\n";
  many += "  object Memo2: TMemo\n    Left = 8\n    Top = 100\n    Width = 100\n    Height = 60\n    WordWrap = False\n"
          "    Lines.Strings = (\n      '" + AnsiString(300000, 'x') + "'\n      #9#9#0'tabbed')\n  end\nend\n";
  TForm f(nullptr);
  readForm(many, &f);
  auto* m = dynamic_cast<TMemo*>(f.FindComponent("Memo1"));
  auto* m2 = dynamic_cast<TMemo*>(f.FindComponent("Memo2"));
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m2, nullptr);
  EXPECT_EQ(m->Lines()->Count(), 100001);
  f.Show();
  m->SetBounds(8, 8, 200, 80);
  m->SetFocus();
  host->PressKey(VK_END, {ssCtrl});
  // After the last line's break: the empty line the text ends with.
  EXPECT_EQ(m->CaretPos().Y, 100001);
  host->PressKey(VK_HOME, {ssCtrl});
  host->PressKey(VK_NEXT);
  EXPECT_GT(m->TopRow(), 0);
  auto shot = host->Screenshot(&f);
  ASSERT_NE(shot, nullptr);
  m2->SetFocus();
  host->PressKey(VK_END, {ssCtrl});
  EXPECT_EQ(m2->Lines()->Strings(1).size(), 9u);
  EXPECT_EQ(m2->CaretPos().Y, 2);
  EXPECT_GT(m2->Lines()->Strings(0).size(), 299999u);
  EXPECT_NE(host->Screenshot(&f), nullptr);
}

}  // namespace
