#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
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
