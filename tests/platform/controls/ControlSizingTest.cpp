// Where a parent puts its children beyond plain alignment: anchors when the parent resizes,
// size constraints, margins and padding in alignment, alCustom, and the design size and
// explicit bounds that form files carry for them.
#include <gtest/gtest.h>

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/controls/Forms.h"
#include "platform/hosts/headless/HeadlessHost.h"

using namespace vcl;

namespace {

class TSizingBox : public TWinControl {
  VCL_CLASS(TSizingBox, TWinControl)
 public:
  using TWinControl::TWinControl;
};

class TSizingPaint : public TGraphicControl {
  VCL_CLASS(TSizingPaint, TGraphicControl)
 public:
  using TGraphicControl::TGraphicControl;
};

// A control whose constructor gives its size, as most classes do.
class TSizedByItself : public TGraphicControl {
  VCL_CLASS(TSizedByItself, TGraphicControl)
 public:
  explicit TSizedByItself(TComponent* AOwner) : TGraphicControl(AOwner) {
    FWidth = 64;
    FHeight = 16;
  }
};

struct Box {
  Integer L, T, W, H;
  friend bool operator==(const Box&, const Box&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "(" << b.L << ", " << b.T << ", " << b.W << ", " << b.H << ")";
  }
};
Box boundsOf(const TControl* C) { return Box{C->Left(), C->Top(), C->Width(), C->Height()}; }

// The text form with its line ends as "\n".
AnsiString toText(TComponent* Root) {
  TMemoryStream s;
  WriteComponentText(Root, s);
  AnsiString t(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
  std::erase(t, '\r');
  return t;
}

TComponent* fromText(const AnsiString& Text) {
  TMemoryStream s;
  s.WriteBuffer(Text.data(), static_cast<Longint>(Text.size()));
  s.SetPosition(0);
  return ReadComponent(s, nullptr);
}

class ControlSizingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallHeadlessHost();
    RegisterClass<TForm>();
    RegisterClass<TSizingBox>();
    RegisterClass<TSizingPaint>();
    parent = std::make_unique<TSizingBox>(nullptr);
    parent->SetBounds(0, 0, 200, 100);
  }
  // A child of the parent, windowed or not, at (20, 30) sized 50 x 20.
  TControl* child(bool Windowed, TAnchors Anchors) {
    TControl* c = Windowed ? static_cast<TControl*>(new TSizingBox(parent.get())) : new TSizingPaint(parent.get());
    c->SetParent(parent.get());
    c->SetBounds(20, 30, 50, 20);
    c->SetAnchors(Anchors);
    return c;
  }
  std::unique_ptr<TSizingBox> parent;
};

TEST_F(ControlSizingTest, AnchorsKeepTheDistancesToTheEdgesTheyName) {
  struct Case {
    const char* Name;
    TAnchors Anchors;
    Integer NewW, NewH;
    Box Expected;
  };
  const Case cases[] = {
      {"left top stays", {akLeft, akTop}, 300, 160, {20, 30, 50, 20}},
      {"right keeps its distance", {akTop, akRight}, 300, 160, {120, 30, 50, 20}},
      {"left and right stretch", {akLeft, akTop, akRight}, 300, 160, {20, 30, 150, 20}},
      {"top and bottom stretch", {akLeft, akTop, akBottom}, 300, 160, {20, 30, 50, 80}},
      {"bottom right corner", {akRight, akBottom}, 300, 160, {120, 90, 50, 20}},
      {"all four stretch both ways", {akLeft, akTop, akRight, akBottom}, 300, 160, {20, 30, 150, 80}},
      // The centre (45, 40) moves in proportion: 45 * 300 / 200 = 67.5 -> 68, 40 * 160 / 100 = 64.
      {"none centres in proportion", {}, 300, 160, {43, 54, 50, 20}},
      {"top only centres across", {akTop}, 300, 160, {43, 30, 50, 20}},
      {"shrinking moves a right anchor left", {akTop, akRight}, 150, 80, {-30, 30, 50, 20}},
      {"shrinking past the width leaves nothing", {akLeft, akTop, akRight, akBottom}, 120, 60, {20, 30, 0, 0}},
  };
  for (bool windowed : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (windowed ? " (windowed)" : " (graphic)"));
      SetUp();
      TControl* ctl = child(windowed, c.Anchors);
      parent->SetBounds(0, 0, c.NewW, c.NewH);
      EXPECT_EQ(boundsOf(ctl), c.Expected);
      // Back to the first size: the control is where it began, nothing drifted.
      parent->SetBounds(0, 0, 200, 100);
      EXPECT_EQ(boundsOf(ctl), (Box{20, 30, 50, 20}));
    }
}

TEST_F(ControlSizingTest, MovingAnAnchoredControlMeasuresItsDistancesAgain) {
  TControl* c = child(false, {akTop, akRight});
  parent->SetBounds(0, 0, 300, 100);
  ASSERT_EQ(c->Left(), 120);
  c->SetLeft(200);  // 50 from the right edge now
  parent->SetBounds(0, 0, 260, 100);
  EXPECT_EQ(c->Left(), 160);
}

TEST_F(ControlSizingTest, ConstraintsHoldInSetBoundsAnchoringAndAlignment) {
  // Direct sizing.
  TControl* a = child(false, {akLeft, akTop, akRight, akBottom});
  a->Constraints()->SetMinWidth(30);
  a->Constraints()->SetMaxHeight(40);
  a->SetBounds(20, 30, 10, 90);
  EXPECT_EQ(boundsOf(a), (Box{20, 30, 30, 40}));
  // A constraint set later takes effect at once.
  a->SetBounds(20, 30, 50, 20);
  a->Constraints()->SetMaxWidth(45);
  EXPECT_EQ(a->Width(), 45);
  // Anchors stretch only as far as the constraints allow.
  a->Constraints()->SetMaxWidth(0);
  a->SetBounds(20, 30, 50, 20);
  parent->SetBounds(0, 0, 120, 300);
  EXPECT_EQ(boundsOf(a), (Box{20, 30, 30, 40}));

  // Alignment: a client-aligned control with a maximum stays at the corner with its maximum size;
  // a top-aligned one with a minimum height pushes the next one down by that height.
  SetUp();
  auto* top = new TSizingPaint(parent.get());
  top->SetParent(parent.get());
  top->SetHeight(5);
  top->Constraints()->SetMinHeight(12);
  top->SetAlign(alTop);
  auto* client = new TSizingPaint(parent.get());
  client->SetParent(parent.get());
  client->Constraints()->SetMaxWidth(80);
  client->SetAlign(alClient);
  EXPECT_EQ(boundsOf(top), (Box{0, 0, 200, 12}));
  EXPECT_EQ(boundsOf(client), (Box{0, 12, 80, 88}));
}

TEST_F(ControlSizingTest, MarginsAndPaddingShapeAlignment) {
  struct Case {
    const char* Name;
    bool WithMargins;
    Integer Padding;
    Box Top, Left, Client;
  };
  const Case cases[] = {
      {"neither", false, 0, {0, 0, 200, 10}, {0, 10, 30, 90}, {30, 10, 170, 90}},
      // Margins of 3 on every side of every aligned control.
      {"margins", true, 0, {3, 3, 194, 10}, {3, 19, 30, 78}, {39, 19, 158, 78}},
      {"padding", false, 5, {5, 5, 190, 10}, {5, 15, 30, 80}, {35, 15, 160, 80}},
      {"both", true, 5, {8, 8, 184, 10}, {8, 24, 30, 68}, {44, 24, 148, 68}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetUp();
    parent->Padding()->SetBounds(c.Padding, c.Padding, c.Padding, c.Padding);
    auto make = [&](TAlign A, Integer W, Integer H) {
      auto* x = new TSizingPaint(parent.get());
      x->SetParent(parent.get());
      x->SetBounds(0, 0, W, H);
      x->SetAlignWithMargins(c.WithMargins);
      x->SetAlign(A);
      return x;
    };
    TControl* top = make(alTop, 50, 10);
    TControl* left = make(alLeft, 30, 50);
    TControl* client = make(alClient, 10, 10);
    EXPECT_EQ(boundsOf(top), c.Top);
    EXPECT_EQ(boundsOf(left), c.Left);
    EXPECT_EQ(boundsOf(client), c.Client);
  }
  // A change of the margins realigns at once.
  SetUp();
  auto* x = new TSizingPaint(parent.get());
  x->SetParent(parent.get());
  x->SetAlignWithMargins(true);
  x->SetAlign(alClient);
  x->Margins()->SetLeft(10);
  EXPECT_EQ(boundsOf(x), (Box{10, 3, 187, 94}));
}

TEST_F(ControlSizingTest, CustomAlignmentLeavesTheControlWhereItIs) {
  TControl* c = child(false, {akLeft, akTop});
  c->SetAlign(alCustom);
  parent->SetBounds(0, 0, 300, 200);
  parent->Realign();
  EXPECT_EQ(boundsOf(c), (Box{20, 30, 50, 20}));
}

TEST_F(ControlSizingTest, AFormsConstraintsHoldWhenTheUserResizesItsWindow) {
  auto form = std::make_unique<TForm>(nullptr);
  form->Constraints()->SetMinWidth(200);
  form->Constraints()->SetMaxHeight(300);
  form->Show();
  form->HostResized(50, 900);
  EXPECT_EQ(form->Width(), 200);
  EXPECT_EQ(form->Height(), 300);
}

TEST_F(ControlSizingTest, AFileReadAtAnotherSizeMovesTheAnchoredChildrenFromTheirDesignSize) {
  // The box was designed at 200 x 100 but the file makes it 240 wide: the button anchored to
  // the right edge keeps its 10 pixels to that edge; the one anchored left stays.
  const AnsiString text =
      "object Root: TSizingBox\n"
      "  Width = 400\n"
      "  Height = 300\n"
      "  object Panel: TSizingBox\n"
      "    Width = 240\n"
      "    Height = 100\n"
      "    DesignSize = (\n"
      "      200\n"
      "      100)\n"
      "    object Right: TSizingBox\n"
      "      Left = 150\n"
      "      Top = 60\n"
      "      Width = 40\n"
      "      Height = 30\n"
      "      Anchors = [akRight, akBottom]\n"
      "    end\n"
      "    object Stays: TSizingBox\n"
      "      Left = 8\n"
      "      Top = 8\n"
      "      Width = 40\n"
      "      Height = 30\n"
      "    end\n"
      "  end\n"
      "end\n";
  std::unique_ptr<TComponent> root(fromText(text));
  auto* right = dynamic_cast<TControl*>(root->FindComponent("Right"));
  auto* stays = dynamic_cast<TControl*>(root->FindComponent("Stays"));
  ASSERT_TRUE(right && stays);
  EXPECT_EQ(boundsOf(right), (Box{190, 60, 40, 30}));
  EXPECT_EQ(boundsOf(stays), (Box{8, 8, 40, 30}));
  // Written back, the positions belong to the size the box has now, and the bounds the file gave
  // stay as the explicit ones: read again, nothing moves further.
  AnsiString again = toText(root.get());
  EXPECT_NE(again.find("DesignSize = (\n      240\n      100)"), AnsiString::npos) << again;
  EXPECT_NE(again.find("ExplicitLeft = 150"), AnsiString::npos) << again;
  std::unique_ptr<TComponent> second(fromText(again));
  EXPECT_EQ(boundsOf(dynamic_cast<TControl*>(second->FindComponent("Right"))), (Box{190, 60, 40, 30}));
  EXPECT_EQ(toText(second.get()), again);
}

TEST_F(ControlSizingTest, AlignedControlsKeepTheirExplicitBoundsThroughAFile) {
  auto root = std::make_unique<TSizingBox>(nullptr);
  root->SetName("Root");
  root->SetBounds(0, 0, 300, 200);
  auto* bar = new TSizingBox(root.get());
  bar->SetName("Bar");
  bar->SetParent(root.get());
  bar->SetBounds(10, 20, 120, 40);
  bar->SetAlign(alBottom);
  EXPECT_EQ(boundsOf(bar), (Box{0, 160, 300, 40}));
  EXPECT_EQ((Box{bar->ExplicitLeft(), bar->ExplicitTop(), bar->ExplicitWidth(), bar->ExplicitHeight()}),
            (Box{10, 20, 120, 40}));
  AnsiString text = toText(root.get());
  EXPECT_NE(text.find("ExplicitLeft = 10\n    ExplicitTop = 20\n    ExplicitWidth = 120\n"), AnsiString::npos)
      << text;
  // The height is the alignment's own: not written twice.
  EXPECT_EQ(text.find("ExplicitHeight"), AnsiString::npos) << text;
  // An aligned control writes no anchors: they follow from the alignment.
  EXPECT_EQ(text.find("Anchors"), AnsiString::npos) << text;
  // A control aligned at the size its class gave it has that size as its explicit one.
  auto* strip = new TSizedByItself(root.get());
  strip->SetParent(root.get());
  strip->SetAlign(alTop);
  EXPECT_EQ(boundsOf(strip), (Box{0, 0, 300, 16}));
  EXPECT_EQ(strip->ExplicitWidth(), 64);
  delete strip;

  std::unique_ptr<TComponent> back(fromText(text));
  auto* b = dynamic_cast<TControl*>(back->FindComponent("Bar"));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->ExplicitWidth(), 120);
  EXPECT_TRUE(b->Anchors() == AnchorAlign(alBottom));
  EXPECT_EQ(toText(back.get()), text);
}

}  // namespace
