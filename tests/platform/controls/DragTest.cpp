// Dragging with the mouse: automatic and manual starts, the targets' acceptance, the drop and the
// end notice in their order, and a source freed by the drop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/Forms.h"
#include "platform/hosts/headless/HeadlessHost.h"

using namespace vcl;

namespace {

class DragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &InstallHeadlessHost();
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 308, 127);
    src = add("src", 10);
    accepts = add("accepts", 100);
    refuses = add("refuses", 200);
    accepts->OnDragOver = [this](TObject* S, TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
      static const char* states[] = {"enter", "leave", "move"};
      log.push_back(name(S) + " over " + states[State] + " from " + name(Source) + " at " + std::to_string(X) + "," +
                    std::to_string(Y));
      Accept = Source == src;
    };
    accepts->OnDragDrop = [this](TObject* S, TObject* Source, Integer X, Integer Y) {
      log.push_back(name(S) + " drop " + name(Source) + " at " + std::to_string(X) + "," + std::to_string(Y));
    };
    src->OnEndDrag = [this](TObject* S, TObject* Target, Integer, Integer) {
      log.push_back(name(S) + " end " + (Target ? name(Target) : "nothing"));
    };
    src->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, Integer, Integer) { log.push_back("src down"); };
    form->Show();
  }
  void TearDown() override { delete form; }
  TCustomControl* add(const char* Name, Integer X) {
    auto* c = new TCustomControl(form);
    c->SetName(Name);
    c->SetParent(form);
    c->SetBounds(X, 10, 50, 50);
    return c;
  }
  static std::string name(TObject* O) { return O ? static_cast<TComponent*>(O)->Name() : "null"; }
  THeadlessHost* host = nullptr;
  TForm* form = nullptr;
  TCustomControl *src = nullptr, *accepts = nullptr, *refuses = nullptr;
  std::vector<std::string> log;
};

TEST_F(DragTest, AutomaticDragGoesOverTheTargetsAndDropsWhereAccepted) {
  src->SetDragMode(dmAutomatic);
  host->MouseDown(src, 5, 5);
  EXPECT_TRUE(src->Dragging());
  EXPECT_TRUE(log.empty());  // an automatic drag takes the press: no mouse-down event
  host->MouseMove(form, 110, 20);
  EXPECT_EQ(Screen->Cursor(), src->DragCursor());
  host->MouseMove(form, 112, 25);
  host->MouseMove(form, 210, 20);  // over a control without OnDragOver: refused
  EXPECT_EQ(Screen->Cursor(), crNoDrop);
  host->MouseMove(form, 120, 30);
  host->MouseUp(form, 120, 30);  // where the pointer is: no drag step of its own
  EXPECT_FALSE(src->Dragging());
  EXPECT_EQ(Screen->Cursor(), crDefault);
  EXPECT_EQ(log, (std::vector<std::string>{
                     "accepts over enter from src at 10,10",
                     "accepts over move from src at 12,15",
                     "accepts over leave from src at 110,10",
                     "accepts over enter from src at 20,20",
                     "accepts drop src at 20,20",
                     "src end accepts",
                 }));
  // Released over a refusing control: no drop, and the end notice names no target.
  log.clear();
  host->MouseDown(src, 5, 5);
  host->MouseMove(form, 220, 20);
  host->MouseUp(form, 220, 20);
  EXPECT_EQ(log, std::vector<std::string>{"src end nothing"});
}

TEST_F(DragTest, ManualDragStartsFromBeginDragAndOnlyAfterTheMouseMovesAway) {
  EXPECT_EQ(src->DragMode(), dmManual);
  host->Click(src, 5, 5);
  EXPECT_EQ(log, std::vector<std::string>{"src down"});
  EXPECT_FALSE(src->Dragging());
  log.clear();
  src->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, Integer, Integer) { src->BeginDrag(false); };
  host->MouseDown(src, 5, 5);
  EXPECT_TRUE(src->Dragging());
  host->MouseMove(form, 17, 17);  // within the threshold: not yet a drag
  EXPECT_TRUE(log.empty());
  host->MouseMove(form, 105, 15);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "accepts over enter from src at 5,5");
  host->MouseUp(form, 105, 15);
  EXPECT_EQ(log.back(), "src end accepts");
  // Dropped before it ever moved far enough: nothing was dragged, nothing dropped.
  log.clear();
  host->MouseDown(src, 5, 5);
  host->MouseUp(form, 16, 16);
  EXPECT_EQ(log, std::vector<std::string>{"src end nothing"});
  // EndDrag from code ends it as a release would, here without dropping.
  log.clear();
  host->MouseDown(src, 5, 5);
  host->MouseMove(form, 110, 20);
  src->EndDrag(false);
  EXPECT_FALSE(src->Dragging());
  EXPECT_EQ(log.back(), "src end nothing");
}

TEST_F(DragTest, ASourceFreedByTheDropGetsNoEndNotice) {
  src->SetDragMode(dmAutomatic);
  accepts->OnDragDrop = [this](TObject*, TObject* Source, Integer, Integer) {
    log.push_back("drop");
    delete static_cast<TControl*>(Source);
  };
  TControlRef ref(src);
  host->MouseDown(src, 5, 5);
  host->MouseMove(form, 110, 20);
  host->MouseUp(form, 110, 20);
  EXPECT_FALSE(ref);
  EXPECT_EQ(log.back(), "drop");
  EXPECT_FALSE(Application->Dragging());
  // The next press on the spot works as usual.
  host->Click(form, 30, 30);
  EXPECT_FALSE(Application->Dragging());
}

}  // namespace
