#include <gtest/gtest.h>

#include "controls/Kvpage.h"
#include "controls/kvTabset.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/Notebook.h"
#include "platform/stdctrls/StdCtrls.h"
#include "tests/controls/ControlsTestSupport.h"

using namespace vcl;
using namespace kvTabset;

namespace {

class TabsetTest : public kvtest::FormFixture {
 protected:
  TkvTabset* make(std::initializer_list<const char*> Captions, Integer Width = 400) {
    auto* t = Place<TkvTabset>(0, 0);
    t->SetWidth(Width);
    t->Tabs()->Clear();
    for (const char* c : Captions) t->Tabs()->Add(c);
    return t;
  }
  THeadlessHost* host() { return dynamic_cast<THeadlessHost*>(Application->Host()); }
  static TColor rgb(TColor C) { return ColorToRGB(C); }
};

TEST(TabsetText, AmpersandsMarkersAndTheNextMarker) {
  EXPECT_EQ(StripAmpersands("&File"), "File");
  EXPECT_EQ(StripAmpersands("A&&B"), "A&B");
  EXPECT_EQ(StripAmpersands("end&"), "end");
  TkvTabset t(nullptr);
  EXPECT_EQ(t.StripID("^1 Word"), " Word");
  EXPECT_EQ(t.StripID("abc^"), "abc^");  // a marker at the end is text
  EXPECT_EQ(t.StripID("^0^1a"), "a");
  Integer p = 1;
  EXPECT_EQ(TkvTabset::GetNextID('^', "ab^3c", p), '3');
  EXPECT_EQ(p, 4);  // now on the digit
  EXPECT_EQ(TkvTabset::GetNextID('^', "ab^3c", p), '\0');
}

// Widths 70, 72 (selected), 70: the selected tab starts a pixel early and covers both gaps.
TEST_F(TabsetTest, SingleLineMetricsAndHitZones) {
  TkvTabset* t = make({"a", "b", "c"});
  TCanvas* c = t->Canvas();
  c->SetFont(t->Font());
  t->SetTabIndex(1);
  EXPECT_EQ(t->GetTabWidth(c, 0), 70);
  EXPECT_EQ(t->GetTabWidth(c, 1), 72);
  EXPECT_EQ(t->GetTabLeft(c, 0), 0);
  EXPECT_EQ(t->GetTabLeft(c, 1), 70);
  EXPECT_EQ(t->GetTabLeft(c, 2), 142);
  EXPECT_EQ(t->GetTabHeight(c, 1), 23);
  for (auto [x, tab] : std::vector<std::pair<Integer, Integer>>{{0, 0}, {69, 0}, {70, 1}, {141, 1}, {142, 2}, {211, 2}, {212, -1}})
    EXPECT_EQ(t->FindSTab(x), tab) << "x " << x;
  t->SetTabIndex(-1);
  EXPECT_EQ(t->GetTabLeft(c, 1), 71);
  EXPECT_EQ(t->GetTabLeft(c, 2), 142);

  // A caption wider than TabWidth sizes its tab while AutoSize is on.
  AnsiString wide = "A caption much wider than seventy";
  t->Tabs()->SetStrings(0, wide);
  Integer text = c->TextWidth(wide);
  ASSERT_GT(text + 4, 70);
  EXPECT_EQ(t->GetTabWidth(c, 0), text + 4);
  t->SetAutoSize(false);
  EXPECT_EQ(t->GetTabWidth(c, 0), 70);
}

TEST_F(TabsetTest, MultiLineRowsShowTheSelectedRowNextToThePage) {
  TkvTabset* t = make({"0", "1", "2", "3", "4", "5", "6"}, 200);
  t->SetMultiLine(true);
  t->SetTabIndex(1);
  Smallint rows, sel, per;
  t->GetRowCount(rows, sel, per);
  EXPECT_EQ(per, 2);
  EXPECT_EQ(rows, 4);
  EXPECT_EQ(sel, 1);
  struct Row { Smallint First, Count, Width; };
  const Row want[] = {{2, 2, 99}, {4, 2, 99}, {6, 1, 199}, {0, 2, 99}};
  for (Smallint r = 1; r <= 4; ++r) {
    Smallint first, count, width;
    t->GetRow(r, first, count, width);
    EXPECT_EQ(first, want[r - 1].First) << "row " << r;
    EXPECT_EQ(count, want[r - 1].Count) << "row " << r;
    EXPECT_EQ(width, want[r - 1].Width) << "row " << r;
  }
  t->SetTabIndex(-1);
  for (Smallint r = 1; r <= 4; ++r) {
    Smallint first, count, width;
    t->GetRow(r, first, count, width);
    EXPECT_EQ(first, (r - 1) * 2) << "natural order, row " << r;
  }
}

TEST_F(TabsetTest, SwitchingToSeveralLines) {
  TkvTabset* t = make({"a"});
  t->SetTabOrient(toBottom);
  t->SetTextAlign(taLeftJustify);
  t->SetTabWidth(30);
  t->SetTabHeight(12);
  t->SetMultiLine(true);
  EXPECT_EQ(t->TabWidth(), 70);
  EXPECT_EQ(t->TabHeight(), 12);
  EXPECT_EQ(t->TabOrient(), toTop);
  EXPECT_EQ(t->TextAlign(), taCenter);
  EXPECT_FALSE(t->AutoSize());
  t->SetAutoSize(true);
  EXPECT_FALSE(t->AutoSize());  // ignored while multi-line
  t->SetMultiLine(false);
  t->SetTabWidth(100);
  t->SetMultiLine(true);
  EXPECT_EQ(t->TabWidth(), 100);
  t->SetTabWidth(0);
  EXPECT_EQ(t->TabWidth(), 1);
}

// Height 45, TabHeight 20, two rows: top0 is 4.
TEST_F(TabsetTest, MultiLineHitTest) {
  TkvTabset* t = make({"a", "b", "c", "d"}, 140);
  t->SetHeight(45);
  t->SetMultiLine(true);
  t->SetTabIndex(3);  // the second row is shown next to the page
  EXPECT_EQ(t->FindMTab(10, 3), -1);
  EXPECT_EQ(t->FindMTab(10, 10), 0);
  EXPECT_EQ(t->FindMTab(80, 10), 1);
  EXPECT_EQ(t->FindMTab(10, 30), 2);
  EXPECT_EQ(t->FindMTab(80, 43), 3);
  // A click in the top row selects through the change protocol.
  host()->Click(Form, 80, 10);
  EXPECT_EQ(t->TabIndex(), 1);
}

TEST_F(TabsetTest, ScrollButtonsMoveTheRowByOneTab) {
  TkvTabset* t = make({"a", "b", "c", "d", "e"}, 150);
  t->SetTabIndex(-1);
  Application->ProcessMessages();
  ASSERT_TRUE(t->LButton()->Visible());
  ASSERT_TRUE(t->RButton()->Visible());
  EXPECT_EQ(t->LButton()->Left(), 150 - 32);
  EXPECT_EQ(t->RButton()->Left(), 150 - 16);
  EXPECT_EQ(t->RButton()->Top(), 0);
  TCanvas* c = t->Canvas();
  c->SetFont(t->Font());
  t->LClick(nullptr);
  EXPECT_EQ(t->ScrollOffset(), 0);  // nothing left of the first tab
  host()->Click(t->RButton());
  EXPECT_EQ(t->ScrollOffset(), t->GetTabLeft(c, 1));
  host()->Click(t->LButton());
  EXPECT_EQ(t->ScrollOffset(), 0);
  // Fewer tabs: the next paint hides the buttons; no tabs: they stay as they are.
  t->Tabs()->Clear();
  t->Tabs()->Add("a");
  Application->ProcessMessages();
  EXPECT_FALSE(t->RButton()->Visible());
  EXPECT_EQ(t->RButton()->Top(), -20);
}

TEST_F(TabsetTest, IndexErrorsAndTheChangeProtocol) {
  TkvTabset* t = make({"a", "b", "c"});
  auto* nb = new TNotebook(Form);
  nb->SetParent(Form);
  nb->SetBounds(0, 40, 200, 100);
  nb->Pages()->Clear();
  for (const char* p : {"P0", "P1"}) nb->Pages()->Add(p);
  t->SetNotebook(nb);
  EXPECT_EQ(t->Tabs()->CommaText(), "P0,P1");  // the names follow the notebook
  nb->Pages()->Add("P2");
  t->SetTabIndex(0);
  try {
    t->SetTabIndex(3);
    FAIL() << "no error";
  } catch (const EIndexError& e) {
    EXPECT_EQ(e.Message(), "Tabs: Index out of bounds.");
  }
  EXPECT_THROW(t->SetTabIndex(-2), EIndexError);
  EXPECT_EQ(t->TabIndex(), 0);

  std::vector<Integer> asked;
  bool allow = false;
  t->OnChange = [&](TObject*, Integer NewTab, bool& Allow) {
    asked.push_back(NewTab);
    Allow = allow;
  };
  host()->Click(Form, 80, 10);  // tab 1
  EXPECT_EQ(t->TabIndex(), 0);
  EXPECT_EQ(nb->PageIndex(), 0);
  allow = true;
  host()->Click(Form, 80, 10);
  EXPECT_EQ(t->TabIndex(), 1);
  EXPECT_EQ(nb->PageIndex(), 1);
  EXPECT_TRUE(nb->Page(1)->Visible());
  EXPECT_FALSE(nb->Page(0)->Visible());
  host()->Click(Form, 80, 10);  // the selected tab again still asks
  EXPECT_EQ(asked, (std::vector<Integer>{1, 1, 1}));
  // The notebook going away clears the binding; the names stay.
  delete nb;
  EXPECT_EQ(t->Notebook(), nullptr);
  EXPECT_EQ(t->Tabs()->Count(), 3);
}

TEST_F(TabsetTest, AcceleratorsSelectTheFirstMatchingEnabledTab) {
  TkvTabset* t = make({"&One", "&Two", "&two again"});
  EXPECT_EQ(t->Perform(CM_DIALOGCHAR, 't', 0), 1);
  EXPECT_EQ(t->TabIndex(), 1);
  t->SetTabIndex(0);
  t->SetEnabled(false);
  EXPECT_EQ(t->Perform(CM_DIALOGCHAR, 'T', 0), 0);
  EXPECT_EQ(t->TabIndex(), 0);
  t->SetEnabled(true);
  EXPECT_EQ(t->Perform(CM_DIALOGCHAR, 'x', 0), 0);
  // From the keyboard, with the focus on another control of the form.
  auto* edit = Place<TEdit>(0, 100);
  edit->SetFocus();
  host()->PressKey('T', {ssAlt});
  EXPECT_EQ(t->TabIndex(), 1);
  EXPECT_TRUE(edit->Focused());
}

TEST_F(TabsetTest, EditorVerbsWrapAround) {
  TkvTabset* t = make({"a", "b", "c"});
  ClearDesignRegistry();
  kvTabset::Register();
  std::unique_ptr<TComponentEditor> ed = GetComponentEditor(t, nullptr);
  ASSERT_NE(dynamic_cast<TkvTabsetEditor*>(ed.get()), nullptr);
  ASSERT_EQ(ed->GetVerbCount(), 2);
  EXPECT_EQ(ed->GetVerb(0), "&Next Tab");
  EXPECT_EQ(ed->GetVerb(1), "&Prev Tab");
  t->SetTabIndex(2);
  ed->ExecuteVerb(0);
  EXPECT_EQ(t->TabIndex(), 0);
  ed->ExecuteVerb(1);
  EXPECT_EQ(t->TabIndex(), 2);
  ed->ExecuteVerb(1);
  EXPECT_EQ(t->TabIndex(), 1);
  t->Tabs()->Clear();
  t->SetTabIndex(-1);
  ed->ExecuteVerb(0);
  EXPECT_EQ(t->TabIndex(), -1);
  ed->ExecuteVerb(1);
  EXPECT_EQ(t->TabIndex(), -1);
  ClearDesignRegistry();
}

// Tabs 70, 72 (selected), 70 on top of their page: the selected tab reaches into the page's line.
TEST_F(TabsetTest, PaintsTabsOnTopOfThePage) {
  TkvTabset* t = make({"", "", ""});
  t->SetTabIndex(1);
  auto px = Pixels();
  const TColor face = rgb(clBtnFace), light = rgb(clBtnHighlight), shadow = rgb(clBtnShadow), black = 0;
  EXPECT_EQ(px->GetPixel(10, 24), light);   // the page line
  EXPECT_EQ(px->GetPixel(100, 24), face);   // open under the selected tab
  EXPECT_EQ(px->GetPixel(10, 2), face);     // above the lower tab: background
  EXPECT_EQ(px->GetPixel(10, 4), light);    // tab 0: top edge at y 4
  EXPECT_EQ(px->GetPixel(0, 10), light);    // its left edge
  EXPECT_EQ(px->GetPixel(69, 4), black);    // its top-right corner
  EXPECT_EQ(px->GetPixel(69, 10), shadow);
  EXPECT_EQ(px->GetPixel(100, 2), light);   // tab 1: top edge at y 2
  EXPECT_EQ(px->GetPixel(141, 2), black);
  EXPECT_EQ(px->GetPixel(142, 10), black);  // its right edge lies over tab 2's left
  EXPECT_EQ(px->GetPixel(100, 1), face);
}

TEST_F(TabsetTest, PaintsTabsHangingBelowThePage) {
  TkvTabset* t = make({"", "", ""});
  t->SetTabOrient(toBottom);
  t->SetTabIndex(1);
  auto px = Pixels();
  const TColor face = rgb(clBtnFace), light = rgb(clBtnHighlight), shadow = rgb(clBtnShadow), black = 0;
  EXPECT_EQ(px->GetPixel(250, 0), shadow);  // the page lines, right of the tabs
  EXPECT_EQ(px->GetPixel(250, 1), black);
  EXPECT_EQ(px->GetPixel(10, 0), shadow);   // above tab 0, which starts below them
  EXPECT_EQ(px->GetPixel(10, 1), face);
  EXPECT_EQ(px->GetPixel(100, 0), face);   // the selected tab (top 0) covers them
  EXPECT_EQ(px->GetPixel(100, 1), face);
  EXPECT_EQ(px->GetPixel(0, 10), light);   // tab 0: left edge
  EXPECT_EQ(px->GetPixel(10, 21), light);  // its lower edge at top + height
  EXPECT_EQ(px->GetPixel(69, 10), shadow);
  EXPECT_EQ(px->GetPixel(70, 10), light);   // the selected tab's left edge
  EXPECT_EQ(px->GetPixel(142, 10), black);  // the selected tab's right edge
  EXPECT_EQ(px->GetPixel(100, 23), light);  // its lower edge at 0 + 23
}

TEST_F(TabsetTest, GlyphMarkersDrawTheirBitmap) {
  TkvTabset* t = make({"^1 Word"});
  t->SetTabIndex(-1);
  t->SetAutoSize(false);
  TBitmap glyph(6, 6);
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(Rect(0, 0, 6, 6));
  glyph.Canvas()->SetPixels(0, 5, clLime);  // lower-left: the transparent colour
  t->Glyphs()->SetGlyph(1, &glyph);
  auto px = Pixels();
  // The tab: left 0, width 70, top 25 - 20 - 1 = 4, height 20; the text starts where the
  // centred caption, markers measured as text, would.
  TCanvas* c = t->Canvas();
  c->SetFont(t->Font());
  Integer left = (70 - c->TextWidth("^1 Word")) / 2;
  Integer top = 4 + (20 - 6) / 2;
  EXPECT_EQ(px->GetPixel(left, top), rgb(clRed));
  EXPECT_EQ(px->GetPixel(left + 5, top + 5), rgb(clRed));
  EXPECT_EQ(px->GetPixel(left, top + 5), rgb(clBtnFace));  // transparent corner
  EXPECT_NE(px->GetPixel(left - 1, top), rgb(clRed));

  // A marker with 0 ends glyph drawing: no red anywhere.
  t->Tabs()->SetStrings(0, "^0^1a");
  px = Pixels();
  bool red = false;
  for (Integer y = 0; y < 25; ++y)
    for (Integer x = 0; x < 80; ++x) red |= px->GetPixel(x, y) == rgb(clRed);
  EXPECT_FALSE(red);
}

TEST_F(TabsetTest, FormFileKeepsEveryPropertyAndBadIndexesLoad) {
  RegisterClass<TkvTabset>();
  RegisterClass<TForm>();
  auto* root = new TForm(nullptr);
  root->SetName("Sheet");
  auto* t = new TkvTabset(root);
  t->SetName("Tabs1");
  t->SetParent(root);
  t->Tabs()->SetCommaText("One,Two,Three");
  t->SetMultiLine(true);
  t->SetTabOrient(toBottom);  // stored while multi-line
  t->SetTabWidth(100);
  t->SetTabIndex(2);
  t->SetGlyphIdent('#');
  TBitmap glyph(3, 3);
  glyph.Canvas()->Brush()->SetColor(clBlue);
  glyph.Canvas()->FillRect(Rect(0, 0, 3, 3));
  t->Glyphs()->SetGlyph(4, &glyph);
  TMemoryStream s;
  WriteComponentText(root, s);
  delete root;
  AnsiString text(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
  EXPECT_EQ(text.find("Glyph1"), AnsiString::npos) << text;  // empty slots are not written
  s.SetPosition(0);
  std::unique_ptr<TComponent> back(ReadComponent(s, nullptr));
  auto* t2 = dynamic_cast<TkvTabset*>(back->FindComponent("Tabs1"));
  ASSERT_NE(t2, nullptr);
  EXPECT_TRUE(t2->MultiLine());
  EXPECT_EQ(t2->TabOrient(), toBottom);
  EXPECT_EQ(t2->TabWidth(), 100);
  EXPECT_EQ(t2->TabIndex(), 2);
  EXPECT_EQ(t2->GlyphIdent(), '#');
  EXPECT_EQ(t2->Tabs()->CommaText(), "One,Two,Three");
  ASSERT_NE(t2->Glyphs()->Slot(4), nullptr);
  EXPECT_EQ(t2->Glyphs()->Slot(4)->GetPixel(1, 1), rgb(clBlue));
  EXPECT_EQ(t2->Glyphs()->Slot(1), nullptr);

  // A TabIndex beyond the tabs does not stop the form from loading.
  AnsiString bad =
      "object Sheet: TForm\n  object Tabs1: TkvTabset\n    Tabs.Strings = (\n      'A'\n      'B')\n"
      "    TabIndex = 7\n  end\nend\n";
  TMemoryStream in;
  in.Write(bad.data(), static_cast<Longint>(bad.size()));
  in.SetPosition(0);
  std::unique_ptr<TComponent> loaded(ReadComponent(in, nullptr));
  auto* t3 = dynamic_cast<TkvTabset*>(loaded->FindComponent("Tabs1"));
  ASSERT_NE(t3, nullptr);
  EXPECT_EQ(t3->Tabs()->Count(), 2);
  EXPECT_EQ(t3->TabIndex(), 0);
}

}  // namespace
