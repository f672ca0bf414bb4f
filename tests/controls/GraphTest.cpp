/*
 * Checks the graph control from three sides: the canvas operations it records, the pixels it
 * leaves and the bytes it stores. Ops() records one repaint, Lines() reduces that recording to
 * grid segments, and the text builders below the fixture spell out the segments expected. Pixels()
 * serves where it matters which layer ends on top. Tests that count paints run the message loop
 * themselves, because adding a record only invalidates, while several other calls paint at once.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "controls/Kvgraph.h"
#include "tests/controls/ControlsTestSupport.h"

using namespace vcl;
using Kvgraph::TGraphRec;
using Kvgraph::TkvGraph;

namespace {

class GraphTest : public kvtest::FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    G = Place<TkvGraph>();
  }
  std::vector<std::string> Calls() { return PaintCalls(G, G->Canvas()); }
  // Only the recorded operations with this name, with their pen style.
  std::vector<std::string> Lines(const std::vector<TCanvasOp>& Ops, TPenStyle Style) {
    std::vector<std::string> out;
    // Each MoveTo is paired with the operation right after it. Writing the bound as i + 1 lets an
    // empty recording end the loop, where size() - 1 would wrap around. The grey pen test keeps
    // out lines drawn by records in other colours.
    for (size_t i = 0; i + 1 < Ops.size(); ++i)
      if (Ops[i].Name == "MoveTo" && Ops[i + 1].Name == "LineTo" && Ops[i + 1].PenStyle == Style &&
          Ops[i + 1].PenColor == 0xC0C0C0)
        out.push_back(Ops[i].ToString() + " " + Ops[i + 1].ToString());
    return out;
  }
  // Clears before recording, so operations of an earlier paint cannot mix in, and returns a copy
  // that stays valid when the next call clears the canvas again.
  std::vector<TCanvasOp> Ops() {
    G->Canvas()->ClearRecorded();
    G->Canvas()->StartRecording();
    G->Repaint();
    G->Canvas()->StopRecording();
    return G->Canvas()->Recorded();
  }
  // The running test's name is part of the path, so tests do not overwrite each other's files.
  // Nothing is created here, and the caller removes what it writes.
  std::filesystem::path Temp(const char* Name) {
    return std::filesystem::temp_directory_path() /
           (std::string("kvgraph_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + Name);
  }
  TkvGraph* G = nullptr;
};

// The text must match Lines() exactly, with one space between the two operations: vert({25}, 20)
// gives "MoveTo(25,0) LineTo(25,20)".
std::vector<std::string> vert(std::initializer_list<int> xs, int h) {
  std::vector<std::string> out;
  for (int x : xs)
    out.push_back("MoveTo(" + std::to_string(x) + ",0) LineTo(" + std::to_string(x) + "," + std::to_string(h) + ")");
  return out;
}
// Comparison is by order too, so ys are listed as they are drawn, from the bottom edge upwards.
std::vector<std::string> horz(std::initializer_list<int> ys, int w) {
  std::vector<std::string> out;
  for (int y : ys)
    out.push_back("MoveTo(0," + std::to_string(y) + ") LineTo(" + std::to_string(w) + "," + std::to_string(y) + ")");
  return out;
}
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// With the default step of 50, vertical lines count from the left and horizontal ones from the
// bottom: 169, 119, 69, 19. Dotted lines lie half a step between them, at 169 - 25 = 144, then 94
// and 44.
TEST_F(GraphTest, InitialStateAndGridOfTheDefaultControl) {
  EXPECT_EQ(G->Width(), 305);
  EXPECT_EQ(G->Height(), 169);
  EXPECT_EQ(G->BGColor(), TColor(0xFFFFFF));
  EXPECT_EQ(G->DrawSize(), 1);
  EXPECT_FALSE(G->Updating());
  std::vector<TCanvasOp> ops = Ops();
  ASSERT_FALSE(ops.empty());
  EXPECT_EQ(ops.front().ToString(), "FillRect(0,0,305,169)");
  EXPECT_EQ(ops.front().BrushColor, TColor(0xFFFFFF));
  EXPECT_EQ(Lines(ops, psSolid),
            concat(vert({0, 50, 100, 150, 200, 250, 300}, 169), horz({169, 119, 69, 19}, 305)));
  EXPECT_EQ(Lines(ops, psDot), concat(vert({25, 75, 125, 175, 225, 275}, 169), horz({144, 94, 44}, 305)));
  // The frame comes last, over the grid, and its clear brush keeps it from filling over the
  // drawing.
  EXPECT_EQ(ops.back().ToString(), "Rectangle(0,0,305,169)");
  EXPECT_EQ(ops.back().PenColor, clBlack);
  EXPECT_EQ(ops.back().BrushStyle, bsClear);

  auto px = Pixels();
  EXPECT_EQ(px->GetPixel(50, 100), TColor(0xC0C0C0));   // grid line
  EXPECT_EQ(px->GetPixel(51, 100), TColor(0xFFFFFF));   // background
  EXPECT_EQ(px->GetPixel(0, 100), clBlack);             // frame over the grid
  EXPECT_EQ(px->GetPixel(304, 10), clBlack);
}

// Directions whose step is below a pixel, or runs backwards, get no grid at all.
TEST_F(GraphTest, GridDirectionsWithoutAUsableStep) {
  // Axis times scale is the step in pixels: 50 x 0.01 is half a pixel and gives no lines, 1 x 1 is
  // just enough, and 50 x -1 runs backwards. The two directions are judged separately.
  struct Case {
    float axisX, axisY, scaleX, scaleY;
    bool vertical, horizontal;
  } cases[] = {
      {0, 50, 1, 1, false, true},      {50, 0, 1, 1, true, false},   {-5, 50, 1, 1, false, true},
      {50, 50, 0.01f, 1, false, true}, {50, 50, 1, -1, true, false}, {0.5f, 0.5f, 1, 1, false, false},
      {50, 50, -2, -2, false, false},  {1, 1, 1, 1, true, true},
  };
  // Every case sets all four values, so none depends on the one before. The count after the loop
  // does rely on the last case, which leaves both steps at one pixel.
  for (const Case& c : cases) {
    G->SetAxisX(c.axisX);
    G->SetAxisY(c.axisY);
    G->SetScaleX(c.scaleX);
    G->SetScaleY(c.scaleY);
    std::vector<TCanvasOp> ops = Ops();
    bool v = false, h = false;
    // Horizontal lines start at x 0, but so does the first vertical one, "MoveTo(0,0) ". The
    // search for ",0) " tells them apart, which holds as long as no horizontal line lies at y 0.
    for (const std::string& l : Lines(ops, psSolid)) (l.rfind("MoveTo(0,", 0) == 0 && l.find(",0) ") == std::string::npos ? h : v) = true;
    EXPECT_EQ(v, c.vertical) << c.axisX << " x " << c.scaleX;
    EXPECT_EQ(h, c.horizontal) << c.axisY << " x " << c.scaleY;
  }
  // A step of one pixel draws a line in every column.
  EXPECT_EQ(Lines(Ops(), psSolid).size(), size_t(305 + 169));
}

TEST_F(GraphTest, NarrowControlStillGetsItsFirstGridLines) {
  G->SetBounds(0, 0, 30, 20);
  std::vector<TCanvasOp> ops = Ops();
  EXPECT_EQ(Lines(ops, psSolid), concat(vert({0}, 20), horz({20}, 30)));
  // The first dotted horizontal line is expected even outside the control, at 20 - 25 = -5,
  // whereas the default size expects none at -6 after its earlier ones.
  EXPECT_EQ(Lines(ops, psDot), concat(vert({25}, 20), horz({-5}, 30)));
}

// Record coordinates grow upwards from the bottom edge: y 10 in a height of 169 lands on pixel row
// 159.
TEST_F(GraphTest, RecordsMapToPixels) {
  // Zero axes remove the grid and the border goes too; otherwise their LineTo and Rectangle calls
  // would join the shapes collected below.
  G->SetAxisX(0);
  G->SetAxisY(0);
  G->SetBorder(false);
  G->AddPoint(10, 10);
  auto px = Pixels();
  EXPECT_EQ(px->GetPixel(10, 159), clBlack);
  EXPECT_EQ(px->GetPixel(11, 159), TColor(0xFFFFFF));
  EXPECT_EQ(px->GetPixel(10, 160), TColor(0xFFFFFF));

  G->Clear();
  G->SetScaleX(2);
  G->SetDrawColor(clRed);
  G->SetDrawSize(3);
  G->AddLine(0, 0, 100, 50);
  // Size belongs to each record: the line added before this still paints with width 3.
  G->SetDrawSize(1);
  G->AddBox(10, 10, 20, 30);
  G->AddCircle(-5.9f, 1.5f, 5.9f, 2.5f);
  // For text the draw size is the font size in points, here 14 x 96 / 72 = 18.67, rounded to 19.
  G->SetDrawSize(14);
  G->AddText("label", 30, 100);
  std::vector<TCanvasOp> ops = Ops();
  std::vector<std::string> shapes;
  for (const TCanvasOp& op : ops)
    if (op.Name == "LineTo" || op.Name == "Rectangle" || op.Name == "Ellipse" || op.Name == "TextOut") {
      shapes.push_back(op.ToString());
      if (op.Name == "LineTo") {
        EXPECT_EQ(op.PenWidth, 3);
      }
      EXPECT_EQ(op.Name == "TextOut" ? op.FontColor : op.PenColor, clRed) << op.ToString();
    }
  // Products truncate toward zero: -5.9 * 2 gives -11, 1.5 gives 1.
  EXPECT_EQ(shapes, (std::vector<std::string>{"LineTo(200,119)", "Rectangle(20,159,40,139)",
                                              "Ellipse(-11,168,11,167)", "TextOut(60,69,'label')"}));
  for (const TCanvasOp& op : ops)
    if (op.Name == "TextOut") {
      EXPECT_EQ(op.FontHeight, -19);  // 14 points at 96 pixels per inch
      EXPECT_EQ(op.BrushStyle, bsClear);
    }
}

TEST_F(GraphTest, RecordLayoutAndLongTexts) {
  G->SetDrawColor(TColor(0x00123456));
  G->SetDrawSize(7);
  G->AddLine(1.5f, -2, 3, 4);
  G->AddText(std::string(50, 'a') + "tail", 8, 9);
  ASSERT_EQ(G->Count(), 2);
  TGraphRec line = G->Records(0);
  // Fixed offsets are checked because records are saved in this form: kind at 0, colour from 4
  // with the low byte first, size at 8, the first point from 12, text from 28 up to 68.
  const Byte* b = line.Data();
  EXPECT_EQ(b[0], Kvgraph::grtLine);
  EXPECT_EQ((std::vector<Byte>(b + 1, b + 4)), (std::vector<Byte>{0, 0, 0}));
  EXPECT_EQ((std::vector<Byte>(b + 4, b + 9)), (std::vector<Byte>{0x56, 0x34, 0x12, 0x00, 7}));
  EXPECT_EQ((std::vector<Byte>(b + 12, b + 16)), (std::vector<Byte>{0x00, 0x00, 0xC0, 0x3F}));  // 1.5f
  EXPECT_EQ((std::vector<Byte>(b + 16, b + 20)), (std::vector<Byte>{0x00, 0x00, 0x00, 0xC0}));  // -2.0f
  EXPECT_EQ(std::vector<Byte>(b + 28, b + 68), std::vector<Byte>(40, 0));
  TGraphRec text = G->Records(1);
  EXPECT_EQ(text.RecText(), std::string(39, 'a'));
  // A length byte precedes the characters, so the 40-byte text field holds 39 of the 54 given.
  EXPECT_EQ(text.Data()[28], 39);
  EXPECT_EQ(text.X2(), 0.0f);
  EXPECT_EQ(text.Y2(), 0.0f);
}

TEST_F(GraphTest, FileOfThreeRecordsRoundTrips) {
  G->AddPoint(1, 2);
  G->SetDrawColor(clBlue);
  G->AddCircle(10, 10, 40, 30);
  G->AddText("hello", 5, 150);
  auto file = Temp(".grf");
  G->SaveToFile(file.string());
  // Three records of 68 bytes make 204, so the file has no header.
  EXPECT_EQ(std::filesystem::file_size(file), 204u);

  TkvGraph* other = Place<TkvGraph>(0, 0);
  other->LoadFromFile(file.string());
  ASSERT_EQ(other->Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(other->Records(i), G->Records(i)) << i;
  // The loaded graph paints what the first one paints.
  std::vector<std::string> a = PaintCalls(G, G->Canvas()), b = PaintCalls(other, other->Canvas());
  EXPECT_EQ(a, b);
  std::filesystem::remove(file);
}

TEST_F(GraphTest, LoadingAFileOfTheWrongLengthRaisesAndKeepsTheRecords) {
  G->AddPoint(1, 2);
  auto file = Temp(".bad");
  {
    // The enclosing block closes the stream, so all 100 bytes are on disk before loading. 100 is
    // not a multiple of 68.
    std::ofstream out(file, std::ios::binary);
    out << std::string(100, 'x');
  }
  try {
    G->LoadFromFile(file.string());
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Dynamic Array: Element size or file invalid.");
  }
  // The drawing the user had is still there.
  ASSERT_EQ(G->Count(), 1);
  EXPECT_EQ(G->Records(0).X1(), 1);
  EXPECT_EQ(G->Records(0).Y1(), 2);
  EXPECT_NO_THROW(PaintCalls(G, G->Canvas()));
  EXPECT_FALSE(PaintCalls(G, G->Canvas()).empty());
  std::filesystem::remove(file);
}

TEST_F(GraphTest, UpdatingSuppressesRepaintsUntilEndUpdate) {
  int paints = 0;
  G->OnPaint = [&](TObject*) { ++paints; };
  // Lets the paint still pending from set-up happen, then starts the count from zero.
  Application->ProcessMessages();
  paints = 0;
  // Adds invalidate: one paint when the application next paints, however many records came.
  G->AddPoint(1, 1);
  EXPECT_EQ(paints, 0);
  G->AddPoint(2, 2);
  G->AddLine(0, 0, 5, 5);
  EXPECT_EQ(paints, 0);
  Application->ProcessMessages();
  EXPECT_EQ(paints, 1);
  G->BeginUpdate();
  G->BeginUpdate();
  for (int i = 0; i < 1000; ++i) G->AddPoint(float(i % 300), float(i % 160));
  Application->ProcessMessages();
  EXPECT_EQ(paints, 1);
  EXPECT_TRUE(G->Updating());
  // One call ends both BeginUpdate calls and paints immediately, without the message loop.
  G->EndUpdate();  // not counted
  EXPECT_FALSE(G->Updating());
  EXPECT_EQ(paints, 2);
  EXPECT_EQ(G->Count(), 1003);
  G->BeginUpdate();
  G->Clear();  // repaints even while updating
  EXPECT_EQ(paints, 3);
  // Setters repaint only on a change.
  G->EndUpdate();
  paints = 0;
  // These three values equal the current ones, so no paint may follow.
  G->SetAxisX(50);
  G->SetBorder(true);
  G->SetAxisTicks(0);
  EXPECT_EQ(paints, 0);
  G->SetAxisTicks(4);
  G->SetScaleY(2);
  EXPECT_EQ(paints, 2);
}

// OnPaint's drawing lies under the background the graph fills.
TEST_F(GraphTest, OnPaintRunsFirstAndIsCovered) {
  G->OnPaint = [this](TObject*) {
    G->Canvas()->Brush()->SetColor(clRed);
    G->Canvas()->FillRect(Rect(0, 0, 40, 40));
  };
  // The point (10,10) lies inside the red square but on no grid line, so white there can only be
  // the background fill.
  auto px = Pixels();
  EXPECT_EQ(px->GetPixel(10, 10), TColor(0xFFFFFF));
}

}  // namespace
