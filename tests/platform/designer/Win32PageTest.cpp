// The Win32 page in the designer: each class drops and comes back from its saved form, the page
// control gets its pages from its verbs, a click on a tab turns the page (undoably) and a drop
// on the page goes onto the sheet that shows.
#include <gtest/gtest.h>

#include "platform/designer/DesignRegistry.h"
#include "platform/designer/FormDesigner.h"
#include "platform/designer/StandardEditors.h"
#include "platform/designer/StdPalette.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "tests/platform/stdctrls/FormText.h"

using namespace vcl;
using formtext::readInto;
using formtext::toText;

namespace {

// Drives a form designer under the headless host to check palette components at design time. The
// fixture fills the shared design registry before a test and empties it afterwards, and its lookup
// turns a class name into the class that a designer drops on its form. From there the tests act
// through the designer, by verbs, clicks, drops and undo, and look at the live controls. They also
// save the form as text, which two of them read into a fresh form and write again to compare.
class Win32Page : public ::testing::Test {
 protected:
  // The registry outlives a single test, so it is emptied before the editors and the palette are
  // registered; entries left by an earlier test can't mix with these.
  void SetUp() override {
    InstallHeadlessHost();
    InitControls();
    ClearDesignRegistry();
    RegisterStandardPropertyEditors();
    RegisterPlatformPalette();
  }
  void TearDown() override { ClearDesignRegistry(); }
  // Throws when the name is missing, so a class dropped from the palette fails the test by name
  // instead of handing the designer an empty class.
  static TComponentClass paletteClass(const char* Name) {
    for (const TPalettePage& p : PalettePages())
      if (p.Name == "Win32")
        for (const TPaletteItem& i : p.Items)
          if (i.Class.ClassName() == Name) return i.Class;
    throw Exception(AnsiString("not on the Win32 page: ") + Name);
  }
};

TEST_F(Win32Page, EachClassDropsSavesAndReadsBack) {
  for (const char* name : {"TPageControl", "TTrackBar", "TProgressBar", "TUpDown", "TStatusBar", "TImageList", "TToolBar"}) {
    SCOPED_TRACE(name);
    TFormDesigner designer;
    TComponent* c = designer.Drop(paletteClass(name), designer.Form(), 16, 16);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->ClassName(), name);
    const AnsiString text = designer.FormText();
    EXPECT_NE(text.find(AnsiString(": ") + name), AnsiString::npos) << text;
    auto back = std::make_unique<TForm>(nullptr);
    readInto(text, back.get());
    ASSERT_NE(back->FindComponent(c->Name()), nullptr);
    // Writing the reread form must give the same text, which catches a property lost or altered on
    // either way; finding the component by name alone would not.
    EXPECT_EQ(toText(back.get()), text);
  }
}

TEST_F(Win32Page, TheToolBarsVerbsAddButtonsAndSeparatorsAtItsEnd) {
  TFormDesigner designer;
  auto* bar = dynamic_cast<TToolBar*>(designer.Drop(paletteClass("TToolBar"), designer.Form(), 16, 16));
  ASSERT_NE(bar, nullptr);
  ASSERT_GE(designer.Verbs(bar).size(), 2u);
  designer.ExecuteVerb(bar, 0);
  designer.ExecuteVerb(bar, 1);
  designer.ExecuteVerb(bar, 0);
  ASSERT_EQ(bar->ButtonCount(), 3);
  const std::vector<TControl*> row = bar->Ordered();
  ASSERT_EQ(row.size(), 3u);
  struct Case {
    Integer Left;
    TToolButtonStyle Style;
  };
  // Each item starts where the one before it ends: the first button spans 0 to 23 and the
  // separator 23 to 31, so it is 8 wide.
  const Case cases[] = {{0, tbsButton}, {23, tbsSeparator}, {31, tbsButton}};
  for (size_t i = 0; i < row.size(); ++i) {
    SCOPED_TRACE(i);
    auto* b = dynamic_cast<TToolButton*>(row[i]);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Left(), cases[i].Left);
    EXPECT_EQ(b->Style(), cases[i].Style);
  }
  const AnsiString text = designer.FormText();
  auto back = std::make_unique<TForm>(nullptr);
  readInto(text, back.get());
  EXPECT_EQ(toText(back.get()), text);
}

TEST_F(Win32Page, TabsTurnPagesAndDropsGoOntoTheShownSheet) {
  TFormDesigner designer;
  auto* pc = dynamic_cast<TPageControl*>(designer.Drop(paletteClass("TPageControl"), designer.Form(), 16, 16));
  ASSERT_NE(pc, nullptr);
  const std::vector<AnsiString> verbs = designer.Verbs(pc);
  ASSERT_GE(verbs.size(), 3u);
  EXPECT_EQ(verbs[0], "Ne&w Page");
  designer.ExecuteVerb(pc, 0);
  designer.ExecuteVerb(pc, 0);
  ASSERT_EQ(pc->PageCount(), 2);
  EXPECT_EQ(pc->Pages(0)->Name(), "TabSheet1");
  EXPECT_EQ(pc->Pages(1)->Caption(), "TabSheet2");
  EXPECT_EQ(pc->ActivePageIndex(), 1) << "a new page shows";
  EXPECT_TRUE(pc->Pages(0)->ComponentState().Contains(csDesigning));

  struct Case {
    const char* Name;
    Integer Tab;  // -1: a press on the page
    Integer Want;
    bool Turned;
  };
  // The rows share one page control and depend on their order. Page 1 shows at the start, so the
  // first row turns to 0, the second finds 0 already showing, and the third turns back to 1. That
  // last turn is the one undone below.
  const Case cases[] = {
      {"the first tab", 0, 0, true},
      {"the same tab again", 0, 0, false},
      {"the second tab", 1, 1, true},
      {"the page itself", -1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TRect r = c.Tab >= 0 ? pc->TabRect(c.Tab) : pc->DisplayRect();
    // The tab and page rectangles are relative to the page control, so its own position is added
    // to get the form point at the middle of the rectangle.
    const Integer x = pc->Left() + (r.Left + r.Right) / 2, y = pc->Top() + (r.Top + r.Bottom) / 2;
    EXPECT_EQ(designer.TurnPageAt(x, y), c.Turned);
    EXPECT_EQ(pc->ActivePageIndex(), c.Want);
  }
  // Turning is a change of the form, undone as any other.
  ASSERT_TRUE(designer.Undo());
  // Looked up again by name, so the checks run on the control the form holds after the undo and
  // don't rely on the earlier pointer.
  pc = dynamic_cast<TPageControl*>(designer.Form()->FindComponent("PageControl1"));
  ASSERT_NE(pc, nullptr);
  EXPECT_EQ(pc->ActivePageIndex(), 0);

  const TRect d = pc->DisplayRect();
  TWinControl* into = designer.ContainerAt(pc->Left() + d.Left + 20, pc->Top() + d.Top + 20);
  EXPECT_EQ(into, pc->Pages(0));
  TComponent* b = designer.Drop(ComponentClassOf<TButton>(), into, 10, 10);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(dynamic_cast<TControl*>(b)->Parent(), pc->Pages(0));
  const AnsiString text = designer.FormText();
  EXPECT_NE(text.find("ActivePage = TabSheet1"), AnsiString::npos) << text;
  // Children are written inside their parent, so the button's place between the two sheets shows
  // that it was saved as part of the first.
  EXPECT_LT(text.find("object TabSheet1"), text.find("object Button1"));
  EXPECT_LT(text.find("object Button1"), text.find("object TabSheet2"));
}

}  // namespace
