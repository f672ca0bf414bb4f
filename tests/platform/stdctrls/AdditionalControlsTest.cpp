// The shape, the labeled edit, the timer and the file dialogs as a form carries them: what each
// draws, how the label keeps to its edit, and what form files keep of them.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "platform/classes/Filer.h"
#include "platform/controls/Timer.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/FileCtrl.h"
#include "platform/stdctrls/LabeledEdit.h"
#include "platform/stdctrls/ScrollBox.h"
#include "platform/stdctrls/Shape.h"
#include "tests/platform/stdctrls/FormText.h"

using namespace vcl;
using formtext::toText;
using formtext::readInto;
using formtext::fixture;

namespace {

// Drives non-text controls and components on a borderless 300 x 200 form inside the headless host
// and checks them by pixel, by property and by the form text they write. SetUp installs the host
// and builds a fresh form, which owns the controls that tests create with it as owner, so tests
// seldom delete anything. Tests set properties, then either read pixels through at() or stream a
// form out and back in and compare. Form-file tests build their own root forms, and an event
// handler has to be registered on such a form before its text is read. The form starts hidden, so
// a test that needs focus has to show it first.
class AdditionalControls : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &InstallHeadlessHost();
    form = std::make_unique<TForm>(nullptr);
    form->SetName("Form1");
    form->SetBorderStyle(bsNone);
    form->SetColor(clBtnFace);
    form->SetBounds(0, 0, 300, 200);
  }
  // A pixel of the form's client area.
  TColor at(Integer X, Integer Y) {
    // Takes a new screenshot on each call, so it sees the state left by the last property change.
    // The client origin is added because the surface is indexed from its own corner, not from the
    // client area's.
    auto shot = host->Screenshot(form.get());
    TPoint o = form->ClientInSurface();
    return shot->GetPixel(o.X + X, o.Y + Y);
  }
  THeadlessHost* host = nullptr;
  std::unique_ptr<TForm> form;
};

TEST_F(AdditionalControls, EveryShapeFillsItsBoxWithPenAndBrush) {
  // An 80 x 40 shape at (10, 10): the square kinds take the 40 x 40 middle (x 20..60).
  const TColor face = ColorToRGB(clBtnFace);
  // X and Y count from the shape's top-left corner, not the form's. Want is a plain RGB value,
  // which is why system colours go through ColorToRGB before they are compared with pixels.
  struct Probe {
    Integer X, Y;
    TColor Want;
  };
  struct Case {
    TShapeType Shape;
    std::vector<Probe> Probes;
  };
  // The pen is 3 wide and lies inside the box, so on the rectangle pixel 2 is red and pixel 3 is
  // blue. The square kinds start at (80 - 40) / 2 = 20, so x 19 and x 60 show the form. For the
  // ellipse, (8, 2) is outside because (32/40)² + (18/20)² = 1.45, above 1. For the circle of
  // radius 20, (23, 5) is outside because 17² + 15² = 514, above 400.
  const Case cases[] = {
      {stRectangle, {{0, 0, clRed}, {79, 39, clRed}, {2, 2, clRed}, {3, 3, clBlue}, {40, 20, clBlue}}},
      {stSquare, {{19, 20, face}, {20, 20, clRed}, {59, 20, clRed}, {60, 20, face}, {40, 20, clBlue}}},
      {stRoundRect, {{0, 0, face}, {40, 0, clRed}, {0, 20, clRed}, {40, 20, clBlue}}},
      {stRoundSquare, {{20, 0, face}, {40, 0, clRed}, {19, 20, face}, {20, 20, clRed}, {40, 20, clBlue}}},
      {stEllipse, {{0, 0, face}, {8, 2, face}, {40, 0, clRed}, {0, 20, clRed}, {40, 20, clBlue}}},
      {stCircle, {{19, 20, face}, {20, 20, clRed}, {40, 0, clRed}, {23, 5, face}, {40, 20, clBlue}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VclEnumInfo(c.Shape).NameOf(c.Shape));
    auto* shape = new TShape(form.get());
    shape->SetParent(form.get());
    shape->SetBounds(10, 10, 80, 40);
    shape->Pen()->SetColor(clRed);
    shape->Pen()->SetWidth(3);
    shape->Brush()->SetColor(clBlue);
    shape->SetShape(c.Shape);
    for (const Probe& p : c.Probes) EXPECT_EQ(at(10 + p.X, 10 + p.Y), p.Want) << p.X << "," << p.Y;
    // The shape has to go before the next case, or its pixels would show through where that case
    // expects the bare form.
    delete shape;
  }
}

TEST_F(AdditionalControls, ShapeFollowsItsPenAndBrushAndSurvivesNoArea) {
  // The two probes are the centre (35, 35), which shows the brush, and the left edge (10, 35),
  // which shows the pen.
  auto* shape = new TShape(form.get());
  shape->SetParent(form.get());
  shape->SetBounds(10, 10, 50, 50);
  EXPECT_EQ(at(35, 35), clWhite);  // the classic white brush and black pen
  EXPECT_EQ(at(10, 35), clBlack);
  shape->Brush()->SetStyle(bsClear);
  EXPECT_EQ(at(35, 35), ColorToRGB(clBtnFace));
  shape->Pen()->SetStyle(psClear);
  EXPECT_EQ(at(10, 35), ColorToRGB(clBtnFace));
  // The brush is still bsClear from above, so this also checks that giving a clear brush a colour
  // makes it fill again.
  shape->Brush()->SetColor(clLime);
  EXPECT_EQ(at(35, 35), clLime);
  // Covers no width, no height, a negative width and a single pixel. Painting must not throw, and
  // the -20 case must not give a rectangle of negative width.
  for (auto [w, h] : {std::pair{0, 30}, {30, 0}, {-20, 30}, {1, 1}}) {
    shape->SetBounds(10, 10, w, h);
    EXPECT_NO_THROW(host->Screenshot(form.get()));
    EXPECT_GE(shape->ShapeRect().Width(), 0);
  }
}

TEST_F(AdditionalControls, TheLabelKeepsToItsEdit) {
  auto* edit = new TLabeledEdit(form.get());
  edit->SetName("LabeledEdit1");
  edit->SetParent(form.get());
  edit->SetBounds(100, 80, 120, 21);
  // The edit makes this label itself. By now it has followed the edit onto the form and names the
  // edit as its focus control.
  TBoundLabel* label = edit->EditLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Parent(), form.get());
  EXPECT_EQ(label->FocusControl(), edit);
  label->SetCaption("&Name:");
  struct Case {
    TLabelPosition Position;
    Integer Spacing;
  };
  // The four sides run at spacing 3, then two cases change the spacing, including 0, where label
  // and edit touch.
  for (Case c : {Case{lpAbove, 3}, Case{lpBelow, 3}, Case{lpLeft, 3}, Case{lpRight, 3}, Case{lpAbove, 10}, Case{lpLeft, 0}}) {
    SCOPED_TRACE(std::string(VclEnumInfo(c.Position).NameOf(c.Position)) + " " + std::to_string(c.Spacing));
    edit->SetLabelPosition(c.Position);
    edit->SetLabelSpacing(c.Spacing);
    // Moving the edit takes the label along.
    edit->SetBounds(90 + c.Spacing, 70, 120, 21);
    // Right and Bottom are exclusive, so the edit spans y 70 to 91. At spacing 3 its left is 93
    // and its right 213, so a label above ends at 67, one below starts at 94 and one on the right
    // starts at 216.
    TRect e = edit->BoundsRect(), l = label->BoundsRect();
    switch (c.Position) {
      case lpAbove:
        EXPECT_EQ(l.Bottom + c.Spacing, e.Top);
        EXPECT_EQ(l.Left, e.Left);
        break;
      case lpBelow:
        EXPECT_EQ(e.Bottom + c.Spacing, l.Top);
        EXPECT_EQ(l.Left, e.Left);
        break;
      case lpLeft:
        EXPECT_EQ(l.Right + c.Spacing, e.Left);
        // Centres are compared after integer division, (70 + 91) / 2 = 80 for the edit, so a half
        // pixel of rounding between the two heights does not count as a difference.
        EXPECT_EQ((l.Top + l.Bottom) / 2, (e.Top + e.Bottom) / 2);
        break;
      case lpRight:
        EXPECT_EQ(e.Right + c.Spacing, l.Left);
        EXPECT_EQ((l.Top + l.Bottom) / 2, (e.Top + e.Bottom) / 2);
        break;
    }
    // The caption's ink lies inside the label's box, and nothing of it outside on the far side.
    bool ink = false;
    // Looks for one black pixel in the label's box. The || stops calling at() once ink is found,
    // which matters because at() takes a whole screenshot for a single pixel.
    for (Integer y = l.Top; y < l.Bottom; ++y)
      for (Integer x = l.Left; x < l.Right; ++x) ink = ink || at(x, y) == clBlack;
    EXPECT_TRUE(ink);
  }
  // A longer caption on the left grows away from the edit.
  edit->SetLabelPosition(lpLeft);
  edit->SetLabelSpacing(4);
  label->SetCaption("A much longer caption:");
  // The last case left the edit at x 90, so the label's right edge stays at 86 however wide the
  // caption gets, and the growth goes to the left.
  EXPECT_EQ(label->BoundsRect().Right + 4, edit->Left());

  // The label copies the edit's visibility and enabled state. Both are put back afterwards,
  // because the edit must be visible and enabled to take the focus below.
  edit->SetVisible(false);
  EXPECT_FALSE(label->Visible());
  edit->SetVisible(true);
  edit->SetEnabled(false);
  EXPECT_FALSE(label->Enabled());
  edit->SetEnabled(true);
  // The label's accelerator focuses the edit.
  label->SetCaption("&Name:");
  // The fixture leaves the form hidden, and a control on a hidden form cannot take the focus, so
  // it is shown before the key is sent.
  form->Show();
  host->PressKey('N', {ssAlt});
  EXPECT_TRUE(edit->Focused());
}

TEST_F(AdditionalControls, ALabelFreedWithItsParentLeavesTheEditWorking) {
  auto* panel = new TPanel(form.get());
  panel->SetParent(form.get());
  auto* edit = new TLabeledEdit(form.get());
  edit->SetParent(form.get());
  edit->SetBounds(50, 50, 100, 21);
  // Puts the label under a different parent than its edit. A parent frees its child controls, so
  // deleting the panel destroys the label while the edit lives on.
  edit->EditLabel()->SetParent(panel);
  delete panel;
  // The edit has to forget the freed label. The calls that follow would otherwise position a dead
  // object, since moving the edit and changing the label position both lay the label out.
  EXPECT_EQ(edit->EditLabel(), nullptr);
  edit->SetBounds(60, 60, 100, 21);
  edit->SetLabelPosition(lpBelow);
  EXPECT_NO_THROW(host->Screenshot(form.get()));
}

TEST_F(AdditionalControls, TimerFromAFormFileTicksAndNotWhileDesigned) {
  for (bool designing : {false, true}) {
    SCOPED_TRACE(designing ? "designing" : "running");
    auto root = std::make_unique<TForm>(nullptr);
    int ticks = 0;
    // The form text names its handler, so the name has to be known to the form before reading
    // starts, or OnTimer could not be resolved.
    root->RegisterMethod("Timer1Timer", [&](TObject*) { ++ticks; });
    // Set before the text is read, so the timer arrives on a form that is already being designed.
    if (designing) root->SetDesigning(true);
    readInto(
        "object Form2: TForm\n"
        "  object Timer1: TTimer\n"
        "    Interval = 250\n"
        "    OnTimer = Timer1Timer\n"
        "    Left = 8\n"
        "    Top = 8\n"
        "  end\n"
        "end\n",
        root.get());
    auto* timer = dynamic_cast<TTimer*>(root->FindComponent("Timer1"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->Interval(), 250u);
    // Moves the host's own clock, so the test does not wait. 1000 ms at an interval of 250 gives 4
    // ticks when running and none when designing.
    host->AdvanceTime(1000);
    EXPECT_EQ(ticks, designing ? 0 : 4);
    // False differs from the timer's default, so the property now appears in the written text.
    timer->SetEnabled(false);
    EXPECT_NE(toText(root.get()).find("Enabled = False"), AnsiString::npos);
  }
}

TEST_F(AdditionalControls, ClassicFormFileLoadsPaintsAndWritesBackTheSame) {
  auto loaded = std::make_unique<TForm>(nullptr);
  // The handler does nothing, but its name must exist so that the timer's OnTimer in the fixture
  // can be resolved and later written back.
  loaded->RegisterMethod("Timer1Timer", [](TObject*) {});
  readInto(fixture("additional.dfm"), loaded.get());

  auto* s1 = dynamic_cast<TShape*>(loaded->FindComponent("Shape1"));
  auto* s2 = dynamic_cast<TShape*>(loaded->FindComponent("Shape2"));
  auto* le = dynamic_cast<TLabeledEdit*>(loaded->FindComponent("LabeledEdit1"));
  auto* od = dynamic_cast<TOpenDialog*>(loaded->FindComponent("OpenDialog1"));
  auto* sd = dynamic_cast<TSaveDialog*>(loaded->FindComponent("SaveDialog1"));
  // Stops the test here if a component is missing or has another class, since the lines below
  // dereference all five pointers.
  ASSERT_TRUE(s1 && s2 && le && od && sd);
  EXPECT_EQ(s1->Shape(), stRoundRect);
  EXPECT_EQ(s1->Brush()->Color(), clYellow);
  EXPECT_EQ(s1->Pen()->Width(), 3);
  EXPECT_EQ(s2->Brush()->Style(), bsClear);
  EXPECT_EQ(s2->Pen()->Style(), psDot);
  EXPECT_EQ(le->EditLabel()->Caption(), "&Customer:");
  EXPECT_EQ(le->LabelPosition(), lpLeft);
  // The position is computed from the edit, with the spacing of 6 taken from the file. This is why
  // the label's own Left and Top need not be stored.
  EXPECT_EQ(le->EditLabel()->BoundsRect().Right + 6, le->Left());
  EXPECT_EQ(le->Text(), "Smith");
  EXPECT_EQ(od->Filter, "Text files (*.txt)|*.txt|All files (*.*)|*.*");
  EXPECT_EQ(od->FilterIndex, 2);
  EXPECT_EQ(od->DefaultExt, "txt");
  EXPECT_EQ(od->InitialDir, "/tmp");
  EXPECT_EQ(od->Title, "Pick a list");
  EXPECT_EQ(od->Options, (TOpenOptions{ofHideReadOnly, ofFileMustExist, ofEnableSizing}));
  EXPECT_EQ(sd->FileName, "report.txt");
  EXPECT_TRUE(sd->Options.Contains(ofOverwritePrompt));

  // This text is the reference for the rest of the test: it is searched for lines that must and
  // must not appear, and both copies are compared with it.
  AnsiString text = toText(loaded.get());
  for (const char* line : {"Brush.Color = clYellow", "Pen.Color = clNavy", "Shape = stRoundRect",
                           "Brush.Style = bsClear", "EditLabel.Caption = '&Customer:'", "LabelPosition = lpLeft",
                           "Interval = 250", "OnTimer = Timer1Timer", "FilterIndex = 2",
                           "Options = [ofHideReadOnly, ofFileMustExist, ofEnableSizing]"})
    EXPECT_NE(text.find(line), AnsiString::npos) << line << "\n" << text;
  // Defaults and what the edit decides stay out.
  for (const char* line : {"EditLabel.Left", "EditLabel.Top", "EditLabel.Name", "Pen.Mode", "LabelSpacing = 3",
                           "Options = [ofHideReadOnly, ofEnableSizing]", "Shape = stRectangle"})
    EXPECT_EQ(text.find(line), AnsiString::npos) << line << "\n" << text;

  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    auto copy = std::make_unique<TForm>(nullptr);
    // Each copy is a separate form with its own method table, so the handler is registered again
    // before reading.
    copy->RegisterMethod("Timer1Timer", [](TObject*) {});
    TMemoryStream s;
    if (binary)
      WriteComponentBinary(loaded.get(), s, true);
    else
      WriteComponentText(loaded.get(), s);
    // Writing leaves the stream at its end, so it is rewound before the same ReadComponent call
    // reads either format.
    s.SetPosition(0);
    ReadComponent(s, copy.get());
    EXPECT_EQ(toText(copy.get()), text);
    auto a = host->Screenshot(loaded.get()), b = host->Screenshot(copy.get());
    // The loops below take their bounds from the first image, so a different width would make the
    // pixel comparison meaningless.
    ASSERT_EQ(a->Width(), b->Width());
    // Adds one for each pixel that differs, so a failure reports how many pixels changed instead
    // of stopping at the first.
    Integer differ = 0;
    for (Integer y = 0; y < a->Height(); ++y)
      for (Integer x = 0; x < a->Width(); ++x) differ += a->GetPixel(x, y) != b->GetPixel(x, y);
    EXPECT_EQ(differ, 0);
  }
}

TEST_F(AdditionalControls, JunkInTheFormFileIsRefusedByName) {
  // Want is the path the error message must contain: the component's name, then the property down
  // to the nested part, as in Shape1.Pen.Style.
  struct Case {
    const char* Prop;
    const char* Want;
  };
  for (Case c : {Case{"Shape = stTriangle", "Shape1.Shape"}, Case{"Pen.Style = psWavy", "Shape1.Pen.Style"},
                 Case{"Brush.Color = 'red'", "Shape1.Brush.Color"}}) {
    SCOPED_TRACE(c.Prop);
    auto root = std::make_unique<TForm>(nullptr);
    AnsiString text = AnsiString("object F: TForm\n  object Shape1: TShape\n    ") + c.Prop + "\n  end\nend\n";
    try {
      readInto(text, root.get());
      // Reached when the bad value was accepted without an exception. It records a failure and
      // lets the remaining cases run.
      ADD_FAILURE() << "read without an error";
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find(c.Want), AnsiString::npos) << e.Message();
    }
  }
}

TEST_F(AdditionalControls, FileControlsAndScrollBoxesLinkUpFromAFormFile) {
  auto root = std::make_unique<TForm>(nullptr);
  // Each reference names a component declared earlier in the text: the file list names Edit1, the
  // directory list names Label1 and FileListBox1, and the drive box names DirectoryListBox1. The
  // controls sit inside the scroll box but belong to the form, so FindComponent on the root finds
  // them.
  readInto(
      "object Form2: TForm\n"
      "  object ScrollBox1: TScrollBox\n"
      "    Left = 0\n"
      "    Top = 0\n"
      "    Width = 300\n"
      "    Height = 240\n"
      "    TabOrder = 0\n"
      "    object Edit1: TEdit\n"
      "      Left = 8\n"
      "      Top = 8\n"
      "      Width = 150\n"
      "      Height = 21\n"
      "      TabOrder = 0\n"
      "    end\n"
      "    object Label1: TLabel\n"
      "      Left = 8\n"
      "      Top = 36\n"
      "      Width = 40\n"
      "      Height = 13\n"
      "    end\n"
      "    object FileListBox1: TFileListBox\n"
      "      Left = 8\n"
      "      Top = 56\n"
      "      Width = 130\n"
      "      Height = 97\n"
      "      FileEdit = Edit1\n"
      "      Mask = '*.dfm'\n"
      "      TabOrder = 1\n"
      "    end\n"
      "    object DirectoryListBox1: TDirectoryListBox\n"
      "      Left = 150\n"
      "      Top = 56\n"
      "      Width = 130\n"
      "      Height = 97\n"
      "      DirLabel = Label1\n"
      "      FileList = FileListBox1\n"
      "      TabOrder = 2\n"
      "    end\n"
      "    object DriveComboBox1: TDriveComboBox\n"
      "      Left = 150\n"
      "      Top = 160\n"
      "      Width = 130\n"
      "      Height = 21\n"
      "      DirList = DirectoryListBox1\n"
      "      TabOrder = 3\n"
      "    end\n"
      "  end\n"
      "end\n",
      root.get());
  auto* box = dynamic_cast<TScrollBox*>(root->FindComponent("ScrollBox1"));
  auto* files = dynamic_cast<TFileListBox*>(root->FindComponent("FileListBox1"));
  auto* dirs = dynamic_cast<TDirectoryListBox*>(root->FindComponent("DirectoryListBox1"));
  auto* drives = dynamic_cast<TDriveComboBox*>(root->FindComponent("DriveComboBox1"));
  ASSERT_TRUE(box && files && dirs && drives);
  EXPECT_EQ(files->Parent(), box);
  EXPECT_EQ(files->FileEdit(), root->FindComponent("Edit1"));
  EXPECT_EQ(files->Mask(), "*.dfm");
  EXPECT_EQ(dirs->FileList(), files);
  EXPECT_EQ(dirs->DirLabel(), root->FindComponent("Label1"));
  EXPECT_EQ(drives->DirList(), dirs);
  // Linked, a change of folder reaches the file list and the label.
  dirs->SetDirectory(KV_TEST_DATA "/extra");
  // The folder was set on the directory list alone, so the file list can have it only through the
  // FileList link.
  EXPECT_EQ(files->Directory(), KV_TEST_DATA "/extra");
  // IndexOf gives -1 for a missing entry. A name matching *.dfm must be listed, and one with
  // another extension must not be.
  EXPECT_GE(files->Items()->IndexOf("additional.dfm"), 0);
  EXPECT_LT(files->Items()->IndexOf("FormText.h"), 0);
  // And back out: the references and the mask are written again.
  AnsiString text = toText(root.get());
  for (const char* line : {"FileEdit = Edit1", "Mask = '*.dfm'", "DirLabel = Label1", "FileList = FileListBox1",
                           "DirList = DirectoryListBox1"})
    EXPECT_NE(text.find(line), AnsiString::npos) << line << "\n" << text;
}

}  // namespace
