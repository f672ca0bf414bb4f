// The form grower on forms read from form files and resized through the headless host: the
// snapshot taken at load, scaling from it on every resize (rounding halves to even, no drift),
// the growth directions, the exclusion tags, grid columns and rows, the previous resize handler,
// and the paint lock around the change.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "helpers/kvFormg.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/controls/WindowManager.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/Grids.h"
#include "platform/system/FloatCodec.h"

using namespace vcl;
using kvFormg::TkvFormGrow;

namespace {

const bool kClasses = [] {
  RegisterClass<TkvFormGrow>();
  return true;
}();

// A panel that notes whether the form's painting was locked each time it is moved or sized.
class TLockWatch : public TPanel {
  VCL_CLASS(TLockWatch, TPanel)
 public:
  using TPanel::TPanel;
  void SetBounds(Integer L, Integer T, Integer W, Integer H) override {
    if (Parent() && Parent()->HandleAllocated()) Locked.push_back(WindowManager().LockedWindow() == Parent()->WindowHandle());
    TPanel::SetBounds(L, T, W, H);
  }
  std::vector<bool> Locked;
};

class FormGrowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)kClasses;
    RegisterClass<TLockWatch>();
    host = &InstallHeadlessHost();
  }
  void TearDown() override { form.reset(); }
  // Reads a form of 400 x 300 with the given children and grower settings.
  void load(const std::string& Grower, const std::string& Children, const std::string& FormProps = "") {
    std::string text = "object Form1: TForm\n  BorderStyle = bsNone\n  Left = 0\n  Top = 0\n  Width = 400\n  Height = 300\n" +
                       FormProps + Children + "  object Grow1: TkvFormGrow\n" + Grower + "  end\nend\n";
    form = std::make_unique<TForm>(nullptr);
    form->RegisterMethod("FormResize", [this](TObject* Sender) {
      senders.push_back(Sender);
      leftsSeen.push_back(ctl("P1") ? ctl("P1")->Left() : -1);
    });
    TMemoryStream s;
    s.WriteBuffer(text.data(), static_cast<Longint>(text.size()));
    s.SetPosition(0);
    ReadComponent(s, form.get());
    form->Show();
    Application->ProcessMessages();
    grow = dynamic_cast<TkvFormGrow*>(form->FindComponent("Grow1"));
    ASSERT_NE(grow, nullptr);
  }
  TControl* ctl(const char* Name) { return dynamic_cast<TControl*>(form->FindComponent(Name)); }
  void resize(Integer W, Integer H) {
    Application->HostResize(form.get(), W, H);
    Application->ProcessMessages();
  }
  static std::string panel(const char* Name, int L, int T, int W, int H, int Tag = 0) {
    return std::string("  object ") + Name + ": TPanel\n    Left = " + std::to_string(L) + "\n    Top = " + std::to_string(T) +
           "\n    Width = " + std::to_string(W) + "\n    Height = " + std::to_string(H) + "\n    Tag = " + std::to_string(Tag) +
           "\n  end\n";
  }
  static TRect box(TControl* C) { return C->BoundsRect(); }
  THeadlessHost* host = nullptr;
  std::unique_ptr<TForm> form;
  TkvFormGrow* grow = nullptr;
  std::vector<TObject*> senders;
  std::vector<Integer> leftsSeen;
};

TEST_F(FormGrowTest, ScalesFromTheSnapshotAndReturnsExactly) {
  load("    GrowType = gtBoth\n", panel("P1", 10, 20, 100, 50) + panel("P2", 33, 7, 61, 17));
  EXPECT_TRUE(grow->Initialized());
  resize(600, 450);
  EXPECT_EQ(box(ctl("P1")), Bounds(15, 30, 150, 75));
  // Many odd sizes on the way, then the snapshot size again: every control is where it was.
  for (auto [w, h] : std::vector<std::pair<int, int>>{{517, 301}, {333, 299}, {401, 777}, {123, 45}}) resize(w, h);
  resize(400, 300);
  EXPECT_EQ(box(ctl("P1")), Bounds(10, 20, 100, 50));
  EXPECT_EQ(box(ctl("P2")), Bounds(33, 7, 61, 17));
}

TEST_F(FormGrowTest, DefaultGrowsOnlyHorizontally) {
  load("", panel("P1", 10, 20, 100, 50));
  resize(600, 450);
  EXPECT_EQ(box(ctl("P1")), Bounds(15, 20, 150, 50));
  load("    GrowType = gtVert\n", panel("P1", 10, 20, 100, 50));
  resize(600, 450);
  EXPECT_EQ(box(ctl("P1")), Bounds(10, 30, 100, 75));
}

TEST_F(FormGrowTest, HalvesRoundToTheEvenNeighbour) {
  // A ratio of 1.5: 3 -> 4.5 -> 4, 5 -> 7.5 -> 8, 7 -> 10.5 -> 10, 9 -> 13.5 -> 14.
  load("", panel("P1", 3, 0, 5, 10) + panel("P2", 7, 0, 9, 10));
  resize(600, 300);
  EXPECT_EQ(ctl("P1")->Left(), 4);
  EXPECT_EQ(ctl("P1")->Width(), 8);
  EXPECT_EQ(ctl("P2")->Left(), 10);
  EXPECT_EQ(ctl("P2")->Width(), 14);
}

TEST_F(FormGrowTest, TagsExcludeMovingSizingOrBoth) {
  load("    GrowType = gtBoth\n    TagExclSize = 4\n    TagExclMove = 5\n    TagExclBoth = 6\n",
       panel("S", 10, 20, 100, 50, 4) + panel("M", 10, 20, 100, 50, 5) + panel("B", 10, 20, 100, 50, 6) +
           panel("N", 10, 20, 100, 50, -1));
  resize(600, 450);
  EXPECT_EQ(box(ctl("S")), Bounds(15, 30, 100, 50));
  EXPECT_EQ(box(ctl("M")), Bounds(10, 20, 150, 75));
  EXPECT_EQ(box(ctl("B")), Bounds(10, 20, 100, 50));
  EXPECT_EQ(box(ctl("N")), Bounds(15, 30, 150, 75));
  // Left at -1, the three tags exclude only controls tagged -1, from everything.
  load("    GrowType = gtBoth\n", panel("N", 10, 20, 100, 50, -1) + panel("Z", 10, 20, 100, 50, 0));
  resize(600, 450);
  EXPECT_EQ(box(ctl("N")), Bounds(10, 20, 100, 50));
  EXPECT_EQ(box(ctl("Z")), Bounds(15, 30, 150, 75));
}

TEST_F(FormGrowTest, GridColumnsAndRowsScaleWithTheGrid) {
  const std::string grid =
      "  object G: TStringGrid\n    Left = 0\n    Top = 0\n    Width = 200\n    Height = 100\n    ColCount = 2\n"
      "    RowCount = 2\n    FixedCols = 0\n    FixedRows = 0\n    ColWidths = (\n      50\n      150)\n"
      "    RowHeights = (\n      30\n      70)\n  end\n";
  load("    GrowType = gtBoth\n", grid);
  auto* g = dynamic_cast<TStringGrid*>(ctl("G"));
  ASSERT_NE(g, nullptr);
  resize(600, 450);
  EXPECT_EQ(g->Width(), 300);
  EXPECT_EQ(g->ColWidths(0), 75);
  EXPECT_EQ(g->ColWidths(1), 225);
  EXPECT_EQ(g->RowHeights(0), 45);
  EXPECT_EQ(g->RowHeights(1), 105);
  // The record: a grid item with two ratio arrays of 6-byte reals (50/200 = 0.25).
  const auto* item = static_cast<const Byte*>(grow->Items()->GetItems(0));
  EXPECT_EQ(item[kvFormg::GrowItem::IsGrid], 1);
  Longint h = item[11] | item[12] << 8 | item[13] << 16 | item[14] << 24;
  kvDynslm::TkvDynArray* cols = grow->RatioArray(h);
  ASSERT_NE(cols, nullptr);
  EXPECT_EQ(cols->ItemSize(), 6);
  EXPECT_EQ(cols->Count(), 2);
  EXPECT_EQ(Real48ToExtended(static_cast<const Byte*>(cols->GetItems(0))), 0.25L);
  // Without AutoGrid the columns keep their widths.
  load("    AutoGrid = False\n", grid);
  g = dynamic_cast<TStringGrid*>(ctl("G"));
  resize(600, 300);
  EXPECT_EQ(g->Width(), 300);
  EXPECT_EQ(g->ColWidths(0), 50);
  EXPECT_EQ(g->ColWidths(1), 150);
  // A grid whose columns went since the snapshot raises the grid's index error.
  load("", grid);
  g = dynamic_cast<TStringGrid*>(ctl("G"));
  g->SetColCount(1);
  EXPECT_THROW(grow->Grow(), EInvalidGridOperation);
}

TEST_F(FormGrowTest, ThePreviousResizeHandlerRunsAfterTheScalingWithTheForm) {
  load("", panel("P1", 10, 20, 100, 50), "  OnResize = FormResize\n");
  senders.clear();
  leftsSeen.clear();
  resize(600, 300);
  resize(800, 300);
  EXPECT_EQ(senders, (std::vector<TObject*>{form.get(), form.get()}));
  EXPECT_EQ(leftsSeen, (std::vector<Integer>{15, 20}));
  // Called directly with another sender, the old handler still hears the form.
  grow->FormResize(nullptr);
  EXPECT_EQ(senders.back(), form.get());
}

TEST_F(FormGrowTest, WithoutAutoGrowOrAutoInitNothingHappensUntilAsked) {
  load("    AutoGrow = False\n", panel("P1", 10, 20, 100, 50));
  resize(600, 300);
  EXPECT_EQ(ctl("P1")->Left(), 10);
  grow->Grow();
  EXPECT_EQ(ctl("P1")->Left(), 15);
  load("    AutoInit = False\n", panel("P1", 10, 20, 100, 50));
  EXPECT_FALSE(grow->Initialized());
  resize(600, 300);
  EXPECT_EQ(ctl("P1")->Left(), 10);
  // Init takes the layout of now as the snapshot.
  grow->Init();
  resize(1200, 300);
  EXPECT_EQ(ctl("P1")->Left(), 20);
}

TEST_F(FormGrowTest, AZeroSnapshotWidthScalesNothingAcross) {
  load("    GrowType = gtBoth\n    AutoGrow = False\n", panel("P1", 10, 20, 100, 50));
  form->SetWidth(0);
  grow->Init();
  form->SetBounds(0, 0, 500, 600);
  grow->Grow();
  EXPECT_EQ(box(ctl("P1")), Bounds(10, 40, 100, 100));
}

TEST_F(FormGrowTest, TheFormPaintsOnceAfterTheChangeNotDuringIt) {
  load("    GrowType = gtBoth\n", "  object W: TLockWatch\n    Left = 10\n    Top = 10\n    Width = 50\n    Height = 50\n  end\n");
  auto* w = dynamic_cast<TLockWatch*>(ctl("W"));
  ASSERT_NE(w, nullptr);
  w->Locked.clear();
  resize(600, 450);
  ASSERT_FALSE(w->Locked.empty());
  for (bool l : w->Locked) EXPECT_TRUE(l);
  EXPECT_EQ(WindowManager().LockedWindow(), 0u);
}

TEST_F(FormGrowTest, OwnersAndSnapshotRecords) {
  TComponent plain(nullptr);
  EXPECT_THROW(TkvFormGrow{&plain}, EInvalidCast);
  TkvFormGrow orphan(nullptr);
  orphan.Init();
  EXPECT_FALSE(orphan.Initialized());
  EXPECT_EQ(orphan.Form(), nullptr);
  load("", panel("P1", 10, 20, 100, 50));
  // One record per control (the grower itself is no control), 19 bytes each.
  ASSERT_EQ(grow->Items()->Count(), 1);
  EXPECT_EQ(grow->Items()->ItemSize(), 19);
  const auto* item = static_cast<const Byte*>(grow->Items()->GetItems(0));
  const std::vector<Byte> want{0, 0, 10, 0, 20, 0, 50, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<Byte>(item, item + 19), want);
  // At design time Init takes no snapshot.
  TkvFormGrow designed(form.get());
  designed.SetComponentStateFlag(csDesigning, true);
  designed.Init();
  EXPECT_FALSE(designed.Initialized());
}

}  // namespace
