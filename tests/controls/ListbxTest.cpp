#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "controls/kvListbx.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "tests/controls/ControlsTestSupport.h"

using namespace vcl;
using namespace kvListbx;

namespace {

class ListbxTest : public kvtest::FormFixture {
 protected:
  TkvListBox* List(Integer X = 0, Integer Y = 0) {
    auto* l = Place<TkvListBox>(X, Y);
    l->SetBorderStyle(bsNone);
    l->SetBounds(X, Y, 200, 120);
    return l;
  }
  static std::vector<std::string> items(TkvListBox* L) {
    std::vector<std::string> out;
    for (Integer i = 0; i < L->Items()->Count(); ++i) out.push_back(L->Items()->Strings(i));
    return out;
  }
  // The check states as a string of 0 and 1, one per element of the check array.
  static std::string checks(TkvListBox* L) {
    std::string s;
    for (Integer i = 0; i < L->CheckArray()->Count(); ++i) s += L->GetChecks(i) ? '1' : '0';
    return s;
  }
  static std::string tmpPath(const char* Name) { return ::testing::TempDir() + Name; }
};

// ---- the item-text language ----

TEST_F(ListbxTest, StripIDRemovesEachMarkerWithItsCode) {
  auto* l = List();
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"^1Name~B", "Name"},  {"Name^", "Name^"},   {"~", "~"},      {"^", "^"},   {"^^1", "1"},
      {"a~Bb~", "ab~"},      {"~1Total\t~BSum", "Total\tSum"},    {"^x^1", ""}, {"", ""},
      {"plain", "plain"},    {"~~~", "~"},
  };
  for (const auto& c : cases) EXPECT_EQ(l->StripID(c.in), c.out) << c.in;
  // Other markers are other characters.
  l->SetGlyphIdent('#');
  l->SetStyleIdent('@');
  EXPECT_EQ(l->StripID("#1@Bx^1~B"), "x^1~B");
}

TEST_F(ListbxTest, GetNextIDWalksTheCodesOfOneMarker) {
  auto* l = List();
  AnsiString s = "a^1b^2^";
  Integer pos = 1;
  EXPECT_EQ(l->GetNextID('^', s, pos), '1');
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(l->GetNextID('^', s, pos), '2');
  EXPECT_EQ(pos, 6);
  // The marker in the last place has no code.
  EXPECT_EQ(l->GetNextID('^', s, pos), 0);
  pos = 1;
  EXPECT_EQ(l->GetNextID('~', s, pos), 0);
  // A line longer than a 16-bit position reaches its codes without wrapping.
  AnsiString longLine(40000, 'x');
  longLine += "^5";
  pos = 1;
  EXPECT_EQ(l->GetNextID('^', longLine, pos), '5');
  EXPECT_EQ(pos, 40002);
}

TEST_F(ListbxTest, LineFontReadsFontCodesUntilAnotherCode) {
  auto* l = List();
  const struct {
    const char* text;
    bool bold, italic, underline, strike;
    TColor color;
  } cases[] = {
      {"~1Total\t~BSum", true, false, false, false, TColor(0x000080)},
      {"~B~H", true, false, false, false, clBlack},
      {"~H~B", false, false, false, false, clBlack},
      {"~I~U~S~c", false, true, true, true, TColor(0xFF0000)},
      {"~f~9", false, false, false, false, TColor(0x0000FF)},
      {"~Z~B", false, false, false, false, clBlack},
      {"x~", false, false, false, false, clBlack},
  };
  for (const auto& c : cases) {
    TFont f;
    f.SetColor(clBlack);
    l->GetLineFont(c.text, &f);
    EXPECT_EQ(f.Style().Contains(fsBold), c.bold) << c.text;
    EXPECT_EQ(f.Style().Contains(fsItalic), c.italic) << c.text;
    EXPECT_EQ(f.Style().Contains(fsUnderline), c.underline) << c.text;
    EXPECT_EQ(f.Style().Contains(fsStrikeOut), c.strike) << c.text;
    EXPECT_EQ(f.Color(), c.color) << c.text;
  }
  // All sixteen colour codes.
  const char* codes = "0123456789abcdef";
  const TColor want[] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
                         0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(CodeColor(codes[i]), want[i]) << codes[i];
}

TEST_F(ListbxTest, SeparatorCodesAreAllRead) {
  auto* l = List();
  const struct {
    const char* text;
    bool first0, second0, first, second;
  } cases[] = {
      {"~H", false, false, true, false}, {"~h", true, true, false, true}, {"~V~v", false, false, false, false},
      {"~B~X~H~V", false, false, true, true}, {"text ~h more ~H", false, false, true, false},
  };
  for (const auto& c : cases) {
    bool f = c.first0, s = c.second0;
    l->GetSeperators(c.text, f, s);
    EXPECT_EQ(f, c.first) << c.text;
    EXPECT_EQ(s, c.second) << c.text;
  }
}

// ---- tab stops ----

TEST_F(ListbxTest, TabStopsAreFourPixelUnitsAndAtMostFifty) {
  auto* l = List();
  l->TabList()->SetCommaText("25,abc,-3,10");
  l->SetTabList(l->TabList());
  ASSERT_EQ(l->TabCount(), 4);
  EXPECT_EQ(l->TabTable()[0], 100);
  EXPECT_EQ(l->TabTable()[1], 0);  // not a number
  EXPECT_EQ(l->TabTable()[2], -12);
  EXPECT_EQ(l->TabTable()[3], 40);
  TStringList sixty;
  for (int i = 1; i <= 60; ++i) sixty.Add(IntToStr(i * 2));
  l->SetTabList(&sixty);
  EXPECT_EQ(l->TabCount(), 50);
  EXPECT_EQ(l->TabTable()[49], 400);
  // Values too large for a pixel position are held, not wrapped.
  TStringList huge;
  huge.Add("2000000000");
  l->SetTabList(&huge);
  EXPECT_GT(l->TabTable()[0], 0);
}

TEST_F(ListbxTest, AutosizeTabsScaleWithTheWidthSinceLoading) {
  auto* l = List();
  l->TabList()->SetCommaText("30,45,7");
  l->Loaded();
  EXPECT_EQ(l->RememberedWidth(), 200);
  l->SetWidth(400);
  EXPECT_EQ(l->TabList()->CommaText(), "30,45,7");  // AutosizeTabs is off
  l->SetAutosizeTabs(true);
  l->SetWidth(400);  // no change of width: nothing
  l->SetWidth(401);
  l->SetWidth(400);
  l->SetWidth(200);
  l->SetWidth(400);
  EXPECT_EQ(l->TabList()->Strings(0), "60");
  EXPECT_EQ(l->TabList()->Strings(1), "90");
  EXPECT_EQ(l->TabList()->Strings(2), "14");
  EXPECT_EQ(l->TabTable()[0], 240);
  // Halves round to even: 7 x 1.5 = 10.5 -> 10, 5 x 1.5 = 7.5 -> 8.
  l->TabList()->SetCommaText("7,5");
  l->SetWidth(600);
  EXPECT_EQ(l->TabList()->CommaText(), "10,8");
}

// ---- columns ----

TEST_F(ListbxTest, ColumnTextAndSwaps) {
  auto* l = List();
  l->TabList()->SetCommaText("10,20");
  EXPECT_EQ(l->Gettabtext(3, "a\tb"), "");
  EXPECT_EQ(l->Gettabtext(2, "a\tb"), "b");
  EXPECT_EQ(l->Gettabtext(1, "a\tb"), "a");
  EXPECT_EQ(l->Gettabtext(0, "a\tb"), "a");
  EXPECT_EQ(l->Gettabtext(4, "a\tb\tc\td"), "");  // beyond TabList.Count + 1
  EXPECT_EQ(l->Gettabtext(2, "~Ba\t^1b"), "^1b");
  const struct {
    Integer c1, c2;
    const char* in;
    const char* out;
  } swaps[] = {
      {1, 3, "a\tb\tc\td", "c\tb\ta"}, {1, 1, "a\tb\tc\td", "a\tb\tc\td"}, {1, 4, "a\tb", "a\tb"},
      {2, 1, "x", "\tx\t"},            {3, 2, "a", "a\t\t"},
  };
  for (const auto& s : swaps) {
    AnsiString t = s.in;
    l->Exchangetabs(s.c1, s.c2, t);
    EXPECT_EQ(t, s.out) << s.in << " " << s.c1 << "<->" << s.c2;
  }
}

TEST_F(ListbxTest, SortByColumnOrdersAndClearsChecks) {
  auto* l = List();
  l->SetListStyle(lsCheckbox);
  l->TabList()->SetCommaText("10");
  l->Items()->Add("x\t2");
  l->Items()->Add("y\t1");
  l->SetChecks(0, true);
  l->Sortbytabstop(2);
  EXPECT_EQ(items(l), (std::vector<std::string>{"y\t1", "x\t2"}));
  EXPECT_EQ(checks(l), "00");
  // Ties in the sort column keep the other columns' order; case does not count.
  l->Items()->SetCommaText("");
  l->Items()->Clear();
  for (const char* s : {"b\tB", "a\tb", "c\ta", "d\tA"}) l->Items()->Add(s);
  l->Sortbytabstop(2);
  EXPECT_EQ(items(l), (std::vector<std::string>{"c\ta", "d\tA", "a\tb", "b\tB"}));
  // Beyond TabList.Count + 2 nothing happens; a line of other column counts comes back with as
  // many columns as the swap makes.
  l->Sortbytabstop(4);
  EXPECT_EQ(items(l)[0], "c\ta");
  l->Items()->Clear();
  l->Items()->Add("z");
  l->Items()->Add("y\t1\textra");
  l->Sortbytabstop(2);
  EXPECT_EQ(items(l), (std::vector<std::string>{"z\t", "y\t1"}));
  EXPECT_EQ(checks(l), "00");
}

TEST_F(ListbxTest, ClipTabsShortensCellsToTheirColumns) {
  auto* l = List();
  l->Canvas()->Font()->Assign(l->Font());
  const Integer xw = l->Canvas()->TextWidth("X");
  const Integer cell = l->Canvas()->TextWidth("WWWWWWWWWW");
  l->TabList()->Add(IntToStr((cell / 2) / 4));
  l->SetTabList(l->TabList());
  const Integer avail = l->TabTable()[0];
  AnsiString clipped = l->ClipTabs("WWWWWWWWWW\tlast cell stays");
  const Integer cut = (cell - avail + xw - 1) / xw + 1;
  EXPECT_EQ(clipped, AnsiString(10 - cut, 'W') + "\tlast cell stays");
  // A cell that fits stays; the last cell is never cut; a cell without a stop stays.
  EXPECT_EQ(l->ClipTabs("W\tWWWWWWWWWWWWWWWWWWWW"), "W\tWWWWWWWWWWWWWWWWWWWW");
  EXPECT_EQ(l->ClipTabs("a\tWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW\tb"), "a\tWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW\tb");
  // The check margin counts against the first column.
  l->SetListStyle(lsCheckbox);
  AnsiString withMargin = l->ClipTabs("WWWWWWWWWW\tx");
  EXPECT_LT(withMargin.find('\t'), clipped.find('\t'));
}

// ---- the check states in step with the items ----

TEST_F(ListbxTest, ChecksFollowEveryKindOfChange) {
  auto* l = List();
  l->SetListStyle(lsCheckbox);
  for (const char* s : {"a", "b", "c"}) l->Items()->Add(s);
  l->SetChecks(1, true);
  EXPECT_EQ(checks(l), "010");
  l->Items()->Insert(0, "z");
  EXPECT_EQ(checks(l), "0010");  // the check moved with b
  EXPECT_EQ(l->Items()->Strings(2), "b");
  l->Items()->Delete(0);
  EXPECT_EQ(checks(l), "010");
  l->Items()->Move(1, 2);
  EXPECT_EQ(items(l), (std::vector<std::string>{"a", "c", "b"}));
  EXPECT_EQ(checks(l), "001");
  l->Items()->Exchange(0, 2);
  EXPECT_EQ(checks(l), "100");
  l->Items()->SetStrings(0, "B");
  EXPECT_EQ(checks(l), "100");
  // Inserting at the end rebuilds the array: every state unchecked.
  l->Items()->Insert(3, "d");
  EXPECT_EQ(checks(l), "0000");
  l->SetChecks(3, true);
  l->Items()->Add("e");
  EXPECT_EQ(checks(l), "00010");
  TStringList other;
  other.SetCommaText("p,q");
  l->Items()->Assign(&other);
  EXPECT_EQ(checks(l), "00");
  l->Items()->Clear();
  EXPECT_EQ(checks(l), "");
  EXPECT_EQ(l->GetCheckedCount(), 0);
}

TEST_F(ListbxTest, SortedListInsertsTheStateAtTheItemsPlace) {
  auto* l = List();
  l->SetSorted(true);
  l->Items()->Add("m");
  l->Items()->Add("z");
  l->SetChecks(1, true);
  l->Items()->Add("a");
  EXPECT_EQ(items(l), (std::vector<std::string>{"a", "m", "z"}));
  EXPECT_EQ(checks(l), "001");
}

TEST_F(ListbxTest, CheckOperationsAndOutOfRangeIndices) {
  auto* l = List();
  l->Items()->SetCommaText("a,b,c,d");
  l->CheckAll();
  EXPECT_EQ(l->GetCheckedCount(), 4);
  l->UnCheckAll();
  EXPECT_EQ(l->GetCheckedCount(), 0);
  l->SetChecks(-1, true);
  l->SetChecks(4, true);
  EXPECT_FALSE(l->GetChecks(-1));
  EXPECT_FALSE(l->GetChecks(4));
  EXPECT_EQ(checks(l), "0000");
  EXPECT_EQ(l->GetNewItems(7), "");
  // MultiCheck off: the new check takes the place of the old one, and a second toggle of the
  // checked item keeps it checked.
  l->SetMultiCheck(false);
  l->SetItemIndex(0);
  l->DoCheck();
  l->SetItemIndex(2);
  l->DoCheck();
  EXPECT_EQ(checks(l), "0010");
  l->DoCheck();
  EXPECT_EQ(checks(l), "0010");
  l->SetMultiCheck(true);
  l->DoCheck();
  EXPECT_EQ(checks(l), "0000");
  l->SetItemIndex(-1);
  l->DoCheck();
  EXPECT_EQ(checks(l), "0000");
}

TEST_F(ListbxTest, SavedStatesLoadOnlyIntoAListOfTheSameLength) {
  auto* l = List();
  const std::string path = tmpPath("kvlistbx_checks.dat");
  std::remove(path.c_str());
  try {
    l->SaveChecks(path);
    FAIL() << "saving no items must fail";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Dynamic Array: No elements to save.");
  }
  l->Items()->SetCommaText("a,b,c");
  l->SetChecks(0, true);
  l->SetChecks(2, true);
  l->SaveChecks(path);
  l->UnCheckAll();
  l->LoadChecks(path);
  EXPECT_EQ(checks(l), "101");
  // A file of another count, a missing file, an empty file: nothing changes.
  l->SetChecks(1, true);
  for (const std::string& bytes : {std::string("\x01\x01", 2), std::string(40000, '\x01'), std::string()}) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    l->LoadChecks(path);
    EXPECT_EQ(checks(l), "111") << bytes.size();
  }
  std::remove(path.c_str());
  l->LoadChecks(path);
  EXPECT_EQ(checks(l), "111");
  // Bytes other than 0 and 1 count as checked.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string("\x00\x07\xFF", 3);
  l->LoadChecks(path);
  EXPECT_EQ(checks(l), "011");
  EXPECT_EQ(l->GetCheckedCount(), 2);
  std::remove(path.c_str());
}

TEST_F(ListbxTest, OnItemChangeFiresForTheProgramsSelection) {
  auto* l = List();
  l->Items()->SetCommaText("a,b,c");
  int fired = 0;
  l->OnItemChange = [&](TObject*) { ++fired; };
  l->SetItemIndex(1);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(l->ItemIndex(), 1);
  auto* host = dynamic_cast<THeadlessHost*>(Application->Host());
  ASSERT_NE(host, nullptr);
  host->Click(l, 100, l->ItemHeight() * 2 + 2);
  Application->ProcessMessages();
  EXPECT_EQ(l->ItemIndex(), 2);
  EXPECT_EQ(fired, 1);  // the user's choice does not send it
}

// ---- form files ----

TEST_F(ListbxTest, AFormFileOfAnyContentNeverBreaksTheList) {
  RegisterClass<TForm>();
  RegisterClass<TkvListBox>();
  auto load = [](const std::string& text) -> std::unique_ptr<TComponent> {
    TMemoryStream in;
    in.Write(text.data(), static_cast<Longint>(text.size()));
    in.SetPosition(0);
    return std::unique_ptr<TComponent>(ReadComponent(in, nullptr));
  };
  std::string big(32 * 1024, 'w');
  const std::string text =
      "object F: TForm\n"
      "  object L: TkvListBox\n"
      "    Left = 0\n    Top = 0\n    Width = 200\n    Height = 100\n"
      "    TabList.Strings = (\n      'x'\n      '-7'\n      '99999999999'\n      '30')\n"
      "    Items.Strings = (\n      '^'\n      '~'\n      '^9^x^1~B~Z'\n      '" + big + "'\n      'a'#9'b')\n"
      "    ListStyle = lsCheckbox\n"
      "  end\n"
      "end\n";
  auto root = load(text);
  ASSERT_NE(root, nullptr);
  auto* l = dynamic_cast<TkvListBox*>(root->FindComponent("L"));
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->Items()->Count(), 5);
  EXPECT_EQ(l->CheckArray()->Count(), 5);
  EXPECT_EQ(l->TabCount(), 4);
  EXPECT_EQ(l->TabTable()[0], 0);
  EXPECT_EQ(l->TabTable()[1], -28);
  EXPECT_EQ(l->TabTable()[3], 120);
  EXPECT_EQ(l->GetNewItems(0), "^");
  EXPECT_EQ(l->GetNewItems(2), "");
  // Painted on a form, with the long line too, and toggled without trouble.
  auto* f = static_cast<TForm*>(root.get());
  f->SetBorderStyle(bsNone);
  f->Show();
  Application->ProcessMessages();
  l->SetHorzScrollBar(true);
  EXPECT_GT(l->WidestLine(), 0);
  l->SetItemIndex(3);
  l->DoCheck();
  EXPECT_TRUE(l->GetChecks(3));
  l->Repaint();
}

}  // namespace

namespace {

// ---- painting and input ----

class ListbxPaintTest : public ListbxTest {
 protected:
  void SetUp() override {
    ListbxTest::SetUp();
    L = List();
    L->SetAutoHeight(false);
    L->SetItemHeight(16);
    L->SetListStyle(lsCheckbox);
    L->SetColor(TColor(0x00FFFF));
  }
  // The canvas calls of one paint with the given name.
  std::vector<TCanvasOp> ops(const char* Name) {
    L->Canvas()->ClearRecorded();
    L->Canvas()->StartRecording();
    L->Repaint();
    L->Canvas()->StopRecording();
    std::vector<TCanvasOp> out;
    for (const TCanvasOp& op : L->Canvas()->Recorded())
      if (op.Name == Name) out.push_back(op);
    return out;
  }
  TColor at(Integer X, Integer Y) { return Pixels()->GetPixel(X, Y); }
  TkvListBox* L = nullptr;
};

const TColor kWhite = 0xFFFFFF, kBlack = 0, kShadow = 0x808080, kFace = 0xC0C0C0, kYellow = 0x00FFFF;

TEST_F(ListbxPaintTest, CheckBoxesFlatAndSunken) {
  L->Items()->SetCommaText("a,b");
  // Sunken: the outer ring white, a grey and black edge at the top left, white and face at the
  // bottom right, the inside white.
  EXPECT_EQ(at(0, 5), kWhite);
  EXPECT_EQ(at(15, 5), kWhite);
  EXPECT_EQ(at(1, 5), kShadow);
  EXPECT_EQ(at(5, 1), kShadow);
  EXPECT_EQ(at(2, 5), kBlack);
  EXPECT_EQ(at(14, 5), kWhite);
  EXPECT_EQ(at(13, 5), kFace);
  EXPECT_EQ(at(5, 13), kFace);
  EXPECT_EQ(at(7, 7), kWhite);
  EXPECT_EQ(at(16, 5), kYellow);  // beyond the box: the item background
  // Flat: the outer ring in the item background, a black frame round a white square.
  L->SetCheck3D(false);
  EXPECT_EQ(at(0, 5), kYellow);
  EXPECT_EQ(at(1, 5), kBlack);
  EXPECT_EQ(at(14, 5), kBlack);
  EXPECT_EQ(at(2, 5), kWhite);
  EXPECT_EQ(at(7, 7), kWhite);
}

TEST_F(ListbxPaintTest, CheckMarksOfEachStyle) {
  L->Items()->SetCommaText("a,b");
  L->SetChecks(0, true);
  const struct {
    TCheckStyle style;
    TPoint black[2];
    TPoint white[2];
  } cases[] = {
      {csSquareX, {{8, 8}, {6, 10}}, {{3, 3}, {5, 9}}},
      {csThinX, {{3, 3}, {12, 4}}, {{8, 3}, {3, 8}}},
      {csSquareCheck, {{5, 9}, {9, 7}}, {{10, 10}, {7, 5}}},
  };
  for (const auto& c : cases) {
    L->SetCheckStyle(c.style);
    auto px = Pixels();
    for (const TPoint& p : c.black) EXPECT_EQ(px->GetPixel(p.X, p.Y), kBlack) << int(c.style) << " " << p.X << "," << p.Y;
    for (const TPoint& p : c.white) EXPECT_EQ(px->GetPixel(p.X, p.Y), kWhite) << int(c.style) << " " << p.X << "," << p.Y;
    // The unchecked row below has no mark.
    EXPECT_EQ(px->GetPixel(8, 16 + 8), kWhite);
  }
}

TEST_F(ListbxPaintTest, TextAtTheMarginInTheLinesFont) {
  L->Items()->Add("~1Total\t~BSum");
  L->Items()->Add("~9Red");
  L->TabList()->Add("25");
  L->SetTabList(L->TabList());
  L->SetItemIndex(1);
  auto text = ops("TabbedTextOut");
  ASSERT_EQ(text.size(), 2u);
  EXPECT_EQ(text[0].Args[0], 22);
  EXPECT_EQ(text[0].Args[1], 0);
  EXPECT_EQ(text[0].Text, "Total\tSum");
  EXPECT_TRUE(text[0].FontStyle.Contains(fsBold));
  EXPECT_EQ(text[0].FontColor, TColor(0x000080));
  // The selected item: highlight behind, highlight text in front whatever its colour code.
  EXPECT_EQ(text[1].Args[1], 16);
  EXPECT_EQ(ColorToRGB(text[1].FontColor), ColorToRGB(clHighlightText));
  EXPECT_EQ(at(150, 24), ColorToRGB(clHighlight));
  EXPECT_EQ(at(150, 8), kYellow);
  // The standard style has no box and no margin.
  L->SetListStyle(lsStandard);
  text = ops("TabbedTextOut");
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text[0].Args[0], 2);
  EXPECT_EQ(at(1, 5), kYellow);
}

TEST_F(ListbxPaintTest, SeparatorsAtTheStopsAndUnderTheLines) {
  L->TabList()->Add("10");
  L->SetTabList(L->TabList());
  L->Items()->Add("a");
  L->Items()->Add("~vb");
  L->Items()->Add("c");
  L->SetSeparators(spBoth);
  auto px = Pixels();
  EXPECT_EQ(px->GetPixel(37, 4), kFace);       // vertical line at 4 x 10 - 3
  EXPECT_EQ(px->GetPixel(150, 15), kFace);     // under the first line
  EXPECT_EQ(px->GetPixel(37, 16 + 4), kFace);  // the second line keeps its vertical lines ...
  EXPECT_EQ(px->GetPixel(150, 31), kYellow);   // ... but has no line under it
  L->SetSeparators(spNone);
  L->Items()->SetStrings(0, "~Ha");
  px = Pixels();
  EXPECT_EQ(px->GetPixel(37, 4), kYellow);
  EXPECT_EQ(px->GetPixel(150, 15), kYellow);
  // A code cannot bring back a kind the list does not draw.
  L->SetSeparators(spHorz);
  L->Items()->SetStrings(2, "~Hc");
  px = Pixels();
  EXPECT_EQ(px->GetPixel(37, 32 + 4), kYellow);
  EXPECT_EQ(px->GetPixel(150, 47), kFace);
}

TEST_F(ListbxPaintTest, GlyphsWhereTheirCodesStand) {
  TBitmap g;
  g.SetWidth(4);
  g.SetHeight(4);
  g.Canvas()->Brush()->SetColor(TColor(0x0000FF));
  g.Canvas()->FillRect(TRect{0, 0, 4, 4});
  g.Canvas()->SetPixels(0, 3, TColor(0x00FF00));  // the transparent colour
  L->Glyphs()->SetGlyph(1, &g);
  L->Glyphs()->Glyph(3);  // read: created, but empty
  L->SetListStyle(lsStandard);
  L->Items()->Add("^3^1Name");
  L->Items()->Add("ab^");
  L->Items()->Add("^x^1");
  auto px = Pixels();
  // Glyph 3 is empty: nothing for it; glyph 1 at the start, centred in the row.
  EXPECT_EQ(px->GetPixel(1, 7), TColor(0x0000FF));
  EXPECT_EQ(px->GetPixel(1, 5), kYellow);
  EXPECT_EQ(px->GetPixel(0, 9), kYellow);  // its transparent corner shows the background
  // A marker in the last place is text, not a glyph; ^x stops the glyph scan.
  for (Integer x = 0; x < 60; ++x) {
    EXPECT_NE(px->GetPixel(x, 16 + 7), TColor(0x0000FF)) << x;
    EXPECT_NE(px->GetPixel(x, 32 + 7), TColor(0x0000FF)) << x;
  }
  // Selected: the glyph's background in highlight.
  L->SetItemIndex(0);
  px = Pixels();
  EXPECT_EQ(px->GetPixel(0, 9), ColorToRGB(clHighlight));
  // After a text the glyph goes where the code stands.
  L->Items()->SetStrings(1, "ab^1x");
  L->Canvas()->Font()->Assign(L->Font());
  const Integer x = L->Canvas()->TextWidth("ab");
  px = Pixels();
  EXPECT_EQ(px->GetPixel(x + 1, 16 + 7), TColor(0x0000FF));
}

TEST_F(ListbxPaintTest, ClicksAndSpaceToggleChecks) {
  auto* host = dynamic_cast<THeadlessHost*>(Application->Host());
  ASSERT_NE(host, nullptr);
  L->Items()->SetCommaText("a,b,c");
  host->Click(L, 20, 16 + 5);
  Application->ProcessMessages();
  EXPECT_EQ(L->ItemIndex(), 1);
  EXPECT_EQ(checks(L), "010");
  host->Click(L, 21, 5);
  Application->ProcessMessages();
  EXPECT_EQ(L->ItemIndex(), 0);
  EXPECT_EQ(checks(L), "010");
  host->TypeText(" ");
  Application->ProcessMessages();
  EXPECT_EQ(checks(L), "110");
  L->SetAutoCheck(true);
  host->Click(L, 150, 32 + 5);
  Application->ProcessMessages();
  EXPECT_EQ(checks(L), "111");
  // The toggled row shows its mark at once.
  EXPECT_EQ(at(8, 32 + 8), kBlack);
}

// ---- the header ----

class HeaderTest : public ListbxTest {
 protected:
  void SetUp() override {
    ListbxTest::SetUp();
    H = Place<TkvListHeader>(0, 0);
    H->SetBorderStyle(bsNone);
    H->SetBounds(0, 0, 300, 19);
    L = List(0, 19);
  }
  TkvListHeader* H = nullptr;
  TkvListBox* L = nullptr;
};

TEST_F(HeaderTest, UnlinkedPaintsAsARaisedPanel) {
  EXPECT_EQ(H->Caption(), "kvListHeader");
  EXPECT_EQ(H->Height(), 19);
  auto px = Pixels();
  EXPECT_EQ(px->GetPixel(0, 5), kWhite);
  EXPECT_EQ(px->GetPixel(299, 5), kShadow);
  EXPECT_EQ(px->GetPixel(150, 18), kShadow);
}

TEST_F(HeaderTest, SectionsAtTheListsStopsAndTheirClicks) {
  L->TabList()->SetCommaText("20,40");
  L->SetTabList(L->TabList());
  L->SetSeparators(spVert);
  L->SetKelvListHeader(H);
  EXPECT_EQ(H->ListBox(), L);
  H->SetCaption("One\tTwo\tThree");
  auto px = Pixels();
  EXPECT_EQ(px->GetPixel(77, 5), kBlack);   // divider after section 1
  EXPECT_EQ(px->GetPixel(157, 5), kBlack);  // divider after section 2
  EXPECT_EQ(px->GetPixel(78, 5), kWhite);   // section 2's raised left edge
  EXPECT_EQ(px->GetPixel(150, 18), kBlack);  // the black bottom
  auto* host = dynamic_cast<THeadlessHost*>(Application->Host());
  ASSERT_NE(host, nullptr);
  std::vector<Integer> got;
  H->OnClickSection = [&](TObject*, Integer s) { got.push_back(s); };
  for (Integer x : {50, 100, 200, 79, 80}) {
    host->MouseDown(H, x, 5);
    if (x == 100) {
      // While pressed the section is sunken: its left edge in shadow.
      px = Pixels();
      EXPECT_EQ(px->GetPixel(78, 5), kShadow);
    }
    host->MouseUp(H, x, 5);
  }
  Application->ProcessMessages();
  EXPECT_EQ(got, (std::vector<Integer>{1, 2, 3, 1, 2}));
  EXPECT_EQ(H->PressedSection(), -1);
  // No black bottom: sections reach the bottom edge; horizontal separators: no sections.
  H->SetBlackBottom(false);
  px = Pixels();
  EXPECT_NE(px->GetPixel(150, 18), kBlack);
  L->SetSeparators(spHorz);
  px = Pixels();
  EXPECT_NE(px->GetPixel(77, 5), kBlack);
}

TEST_F(HeaderTest, CaptionInTheListsFontAndTheLinkBothWays) {
  L->TabList()->SetCommaText("20");
  L->SetTabList(L->TabList());
  L->SetKelvListHeader(H);
  H->SetCaption("~BName\tValue");
  H->Canvas()->ClearRecorded();
  H->Canvas()->StartRecording();
  H->Repaint();
  H->Canvas()->StopRecording();
  bool seen = false;
  for (const TCanvasOp& op : H->Canvas()->Recorded())
    if (op.Name == "TabbedTextOut") {
      seen = true;
      EXPECT_EQ(op.Text, "Name\tValue");
      EXPECT_TRUE(op.FontStyle.Contains(fsBold));
      EXPECT_EQ(op.FontName, L->Font()->Name());
    }
  EXPECT_TRUE(seen);
  EXPECT_EQ(H->Alignment(), taLeftJustify);
  // Only a list header can be linked; freeing either side clears the other's reference.
  auto* panel = Place<TkvCustomHeader>();
  EXPECT_THROW(L->SetKelvListHeader(panel), EInvalidCast);
  EXPECT_EQ(L->KelvListHeader(), H);
  delete H;
  EXPECT_EQ(L->KelvListHeader(), nullptr);
  auto* h2 = Place<TkvListHeader>();
  L->SetKelvListHeader(h2);
  delete L;
  EXPECT_EQ(h2->ListBox(), nullptr);
  h2->Repaint();
}

}  // namespace

namespace {

// The column sort gives the string list's order for lines of any bytes: the same as a stable
// sort of the swapped lines by AnsiCompareText; objects stay with their lines.
TEST_F(ListbxTest, SortByColumnMatchesTheStringListsOrder) {
  auto* l = List();
  l->TabList()->SetCommaText("10,20");
  std::mt19937 rng(5);
  const char alphabet[] = {'a', 'A', 'b', 'B', '\0', '\xE9', '\xC9', '\t', 'z', '~'};
  std::vector<AnsiString> lines;
  for (int i = 0; i < 400; ++i) {
    AnsiString s = "sameprefix";
    s.resize(rng() % 12);
    for (unsigned k = rng() % 14; k > 0; --k) s += alphabet[rng() % sizeof(alphabet)];
    lines.push_back(s);
  }
  std::vector<std::pair<AnsiString, Integer>> want;
  for (size_t i = 0; i < lines.size(); ++i) {
    l->Items()->AddObject(lines[i], reinterpret_cast<TObject*>(i + 1));
    AnsiString k = lines[i];
    l->Exchangetabs(1, 2, k);
    want.emplace_back(k, static_cast<Integer>(i));
  }
  std::stable_sort(want.begin(), want.end(), [](const auto& a, const auto& b) { return AnsiCompareText(a.first, b.first) < 0; });
  l->Sortbytabstop(2);
  ASSERT_EQ(l->Items()->Count(), 400);
  for (size_t j = 0; j < want.size(); ++j) {
    AnsiString back = want[j].first;
    l->Exchangetabs(1, 2, back);
    EXPECT_EQ(l->Items()->Strings(static_cast<Integer>(j)), back) << j;
    EXPECT_EQ(l->Items()->Objects(static_cast<Integer>(j)), reinterpret_cast<TObject*>(want[j].second + 1)) << j;
  }
}

}  // namespace

#include "platform/printers/Printers.h"
#include "tests/platform/printers/PdfTestSupport.h"

namespace {

// The list printed as text: the title, a rule as long as it, then each item without its codes,
// read back from the PDF page.
TEST_F(ListbxTest, PrintWritesTheItemsAsTextLines) {
  pdftest::Scratch dir;
  std::vector<std::unique_ptr<TPrintQueue>> q;
  q.push_back(CreatePdfFileQueue());
  std::unique_ptr<TPrinter> old(SetPrinter(new TPrinter(std::move(q))));
  Printer()->SetFileName(dir.File("list.pdf"));
  auto* l = List();
  l->Items()->Add("~BAlpha^1");
  l->Items()->Add("~9Beta\tGamma");
  l->Print("Report");
  std::string text = pdftest::Run("pdftotext -layout " + pdftest::Quote(dir.File("list.pdf")) + " -");
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t nl = text.find('\n', at);
    std::string line = text.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\f')) line.pop_back();
    while (!line.empty() && line.front() == '\f') line.erase(0, 1);
    if (!line.empty()) lines.push_back(line);
    if (nl == std::string::npos) break;
    at = nl + 1;
  }
  ASSERT_GE(lines.size(), 4u) << text;
  EXPECT_EQ(lines[0], "Report");
  EXPECT_EQ(lines[1], "------");
  EXPECT_EQ(lines[2], "Alpha");
  EXPECT_EQ(lines[3].substr(0, 4), "Beta");
  EXPECT_NE(lines[3].find("Gamma"), std::string::npos);
  EXPECT_EQ(lines.size(), 4u) << text;
  delete SetPrinter(old.release());
}

}  // namespace

namespace {

TEST_F(ListbxTest, HorizontalExtentFollowsTheWidestLine) {
  auto* l = List();
  l->SetListStyle(lsCheckbox);
  l->Items()->Add("short");
  l->SetHorzScrollBar(true);
  EXPECT_TRUE(l->ScrollBarShown(SB_HORZ) == false || l->HorizontalExtent() == 0);
  EXPECT_EQ(l->HorizontalExtent(), 0);
  const AnsiString wide(80, 'W');
  l->Items()->Add("~B" + wide);
  l->Canvas()->Font()->Assign(l->Font());
  l->Canvas()->Font()->SetStyle(TFontStyles{fsBold});
  const Integer w = l->Canvas()->TextWidth(wide);
  EXPECT_EQ(l->WidestLine(), w);  // measured in the line's own font, without its codes
  EXPECT_EQ(l->HorizontalExtent(), w + 20);
  EXPECT_TRUE(l->ScrollBarShown(SB_HORZ));
  // Deleting the widest line measures all the others again.
  l->Items()->Delete(1);
  EXPECT_EQ(l->HorizontalExtent(), 0);
  EXPECT_FALSE(l->ScrollBarShown(SB_HORZ));
  l->SetHorzScrollBar(false);
  l->Items()->Add(wide);
  EXPECT_EQ(l->HorizontalExtent(), 0);
}

// Switched off while a line is wider than the box, the bar goes, with or without tab stops.
TEST_F(ListbxTest, HorzScrollBarOffAtRunTimeHidesTheBar) {
  for (bool tabStops : {false, true}) {
    auto* l = List();
    l->SetTabStops(tabStops);
    l->SetHorzScrollBar(true);
    l->Items()->Add(AnsiString(80, 'W'));
    ASSERT_TRUE(l->ScrollBarShown(SB_HORZ)) << tabStops;
    const Integer clientHeight = l->ClientHeight();
    l->SetHorzScrollBar(false);
    EXPECT_FALSE(l->ScrollBarShown(SB_HORZ)) << "tab stops " << tabStops;
    EXPECT_GT(l->ClientHeight(), clientHeight) << "the bar's strip is the list's again";
    l->SetHorzScrollBar(true);
    EXPECT_TRUE(l->ScrollBarShown(SB_HORZ)) << "and on again, tab stops " << tabStops;
    delete l;
  }
}

TEST_F(ListbxTest, ItemHeightFollowsTheFontAndTheMargin) {
  auto* l = List();
  l->Canvas()->Font()->Assign(l->Font());
  const Integer h = l->Canvas()->TextHeight("X");
  EXPECT_EQ(l->ItemHeight(), h);
  l->SetItemMargin(4);
  EXPECT_EQ(l->ItemHeight(), h + 4);
  l->Font()->SetSize(20);
  l->Canvas()->Font()->Assign(l->Font());
  EXPECT_EQ(l->ItemHeight(), l->Canvas()->TextHeight("X") + 4);
  const Integer big = l->ItemHeight();
  l->SetAutoHeight(false);
  l->Font()->SetSize(8);
  EXPECT_EQ(l->ItemHeight(), big);
}

TEST_F(ListbxTest, RecreatingTheWindowKeepsItemsAndClearsChecks) {
  auto* l = List();
  l->Items()->SetCommaText("a,b,c");
  l->SetChecks(1, true);
  l->SetTabStops(false);
  EXPECT_EQ(items(l), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(checks(l), "000");
  EXPECT_FALSE(l->WindowStyle() & WS_HSCROLL);
  l->SetTabStops(true);
  EXPECT_TRUE(l->WindowStyle() & WS_HSCROLL);
}

}  // namespace

namespace {

TEST_F(HeaderTest, GlyphsOfTheCaptionAtTheTopWhereTheirCodesStand) {
  TBitmap g;
  g.SetWidth(4);
  g.SetHeight(4);
  g.Canvas()->Brush()->SetColor(TColor(0xFF0000));
  g.Canvas()->FillRect(TRect{0, 0, 4, 4});
  g.Canvas()->SetPixels(0, 3, TColor(0x00FF00));  // the transparent colour
  L->Glyphs()->SetGlyph(1, &g);
  L->TabList()->SetCommaText("20");
  L->SetTabList(L->TabList());
  L->SetListStyle(lsCheckbox);
  L->SetKelvListHeader(H);
  H->SetCaption("^1\tName");
  auto px = Pixels();
  // The check margin goes before it, no centring: from the top edge down.
  EXPECT_EQ(px->GetPixel(21, 0), TColor(0xFF0000));
  EXPECT_EQ(px->GetPixel(21, 3), TColor(0xFF0000));
  EXPECT_NE(px->GetPixel(21, 5), TColor(0xFF0000));
  EXPECT_NE(px->GetPixel(19, 1), TColor(0xFF0000));
  EXPECT_EQ(px->GetPixel(20, 3), ColorToRGB(clBtnFace));
  // The caption text starts at the first stop.
  bool dark = false;
  for (Integer x = 80; x < 120 && !dark; ++x)
    for (Integer y = 2; y < 15 && !dark; ++y) dark = px->GetPixel(x, y) == kBlack;
  EXPECT_TRUE(dark);
}

}  // namespace
