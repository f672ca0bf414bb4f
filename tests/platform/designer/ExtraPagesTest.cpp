// The Additional, System and Dialogs classes in the designer and in form files: edited through
// the inspector (sub-objects such as the shape's pen and the edit's label included), a form of
// one of each read, painted and written back the same, and a form of odd values read and painted
// without harm.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/classes/Filer.h"
#include "platform/controls/Timer.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/designer/FormDesigner.h"
#include "platform/designer/StandardEditors.h"
#include "platform/designer/StdPalette.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/printers/PrintDialogs.h"
#include "platform/stdctrls/CheckListBox.h"
#include "platform/stdctrls/ColorDialog.h"
#include "platform/stdctrls/LabeledEdit.h"
#include "platform/stdctrls/Shape.h"
#include "platform/stdctrls/Splitter.h"
#include "tests/platform/stdctrls/FormText.h"

using namespace vcl;
using formtext::toText;
using formtext::fixture;

namespace {

// The form has no owner, so the caller holds it through the pointer. Components found in it are
// valid only as long as that pointer lives.
std::unique_ptr<TForm> readForm(const AnsiString& Text) {
  auto form = std::make_unique<TForm>(nullptr);
  formtext::readInto(Text, form.get());
  return form;
}

class ExtraPages : public ::testing::Test {
 protected:
  // The design registry is shared by the whole process, so it is emptied before the editors and
  // the palette are registered. Otherwise the result would depend on which tests ran earlier.
  void SetUp() override {
    host = &InstallHeadlessHost();
    InitControls();
    ClearDesignRegistry();
    RegisterStandardPropertyEditors();
    RegisterPlatformPalette();
  }
  void TearDown() override { ClearDesignRegistry(); }
  // Borrowed from InstallHeadlessHost and not deleted here.
  THeadlessHost* host = nullptr;
};

// Compares the exact class name across all pages. An unknown name throws, so a misspelt case fails
// with that name in the message.
TComponentClass paletteClass(const char* Name) {
  for (const TPalettePage& p : PalettePages())
    for (const TPaletteItem& i : p.Items)
      if (i.Class.ClassName() == Name) return i.Class;
  throw Exception(AnsiString("not on the palette: ") + Name);
}

TEST_F(ExtraPages, TheInspectorEditsSubObjectsAndEnumerations) {
  struct Case {
    const char* Class;
    // A dot steps into a sub-object, as in Pen.Width, or picks one element of a set, as in
    // Options.ofFileMustExist, whose value is then True or False.
    const char* Path;
    const char* Value;
    const char* Written;  // the line the saved form then holds
  };
  const Case cases[] = {
      {"TShape", "Shape", "stCircle", "Shape = stCircle"},
      {"TShape", "Pen.Width", "4", "Pen.Width = 4"},
      {"TShape", "Brush.Color", "clRed", "Brush.Color = clRed"},
      {"TShape", "Brush.Style", "bsDiagCross", "Brush.Style = bsDiagCross"},
      {"TLabeledEdit", "EditLabel.Caption", "&Town:", "EditLabel.Caption = '&Town:'"},
      {"TLabeledEdit", "LabelPosition", "lpBelow", "LabelPosition = lpBelow"},
      {"TSplitter", "ResizeStyle", "rsLine", "ResizeStyle = rsLine"},
      {"TCheckListBox", "AllowGrayed", "True", "AllowGrayed = True"},
      {"TTimer", "Interval", "40", "Interval = 40"},
      {"TOpenDialog", "Options.ofFileMustExist", "True", "Options = [ofHideReadOnly, ofFileMustExist, ofEnableSizing]"},
      {"TColorDialog", "Color", "clLime", "Color = clLime"},
      {"TFindDialog", "FindText", "needle", "FindText = 'needle'"},
      {"TPrintDialog", "Copies", "3", "Copies = 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Class) + " " + c.Path);
    // A new designer for each case keeps the saved text free of what earlier cases dropped.
    TFormDesigner designer;
    TComponent* dropped = designer.Drop(paletteClass(c.Class), designer.Form(), 40, 48);
    ASSERT_NE(dropped, nullptr);
    designer.Select(dropped);
    ASSERT_TRUE(designer.SetProperty(dropped, c.Path, c.Value));
    EXPECT_EQ(designer.GetProperty(dropped, c.Path), c.Value);
    // A set is written whole. Switching on ofFileMustExist therefore gives a line that also lists
    // ofHideReadOnly and ofEnableSizing, which the dialog had from the start.
    AnsiString text = designer.FormText();
    EXPECT_NE(text.find(c.Written), AnsiString::npos) << text;
    // Read back, the value is there again.
    auto back = readForm(text);
    TComponent* again = back->FindComponent(dropped->Name());
    ASSERT_NE(again, nullptr);
    // Comparing the whole text also catches a neighbouring property that is lost or changed on the
    // way, not just the one that was set.
    EXPECT_EQ(toText(back.get()), text);
  }
  // Bad values are refused and change nothing.
  TFormDesigner designer;
  HeadlessDialogs().Reset();
  // Message boxes take their answers from this queue. Three answers cover the two refusals below,
  // and the closing Reset drops any left over, so they cannot answer a later test.
  for (int i = 0; i < 3; ++i) HeadlessDialogs().QueueAnswer(mrOk);
  TComponent* shape = designer.Drop(paletteClass("TShape"), designer.Form(), 40, 48);
  EXPECT_FALSE(designer.SetProperty(shape, "Shape", "stTriangle"));
  EXPECT_FALSE(designer.SetProperty(shape, "Pen.Width", "wide"));
  EXPECT_EQ(designer.GetProperty(shape, "Shape"), "stRectangle");
  HeadlessDialogs().Reset();
}

TEST_F(ExtraPages, ADesignedLabeledEditTakesItsNameAndATimerStaysStill) {
  TFormDesigner designer;
  auto* edit = dynamic_cast<TLabeledEdit*>(designer.Drop(paletteClass("TLabeledEdit"), designer.Form(), 40, 48));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->EditLabel()->Caption(), edit->Name());
  // The caption still equals the old name at this point, and the rename carries it along.
  ASSERT_TRUE(designer.SetProperty(edit, "Name", "Surname"));
  EXPECT_EQ(edit->EditLabel()->Caption(), "Surname");
  // The label lies on the form above the edit, not among the form's components.
  EXPECT_EQ(edit->EditLabel()->Parent(), designer.Form());
  EXPECT_EQ(designer.Form()->FindComponent("SubLabel"), nullptr);
  // The label ends 3 pixels above the edit: with the edit's top at 48, its bottom is at 45.
  EXPECT_EQ(edit->EditLabel()->BoundsRect().Bottom + 3, edit->Top());
  auto* timer = dynamic_cast<TTimer*>(designer.Drop(paletteClass("TTimer"), designer.Form(), 100, 100));
  ASSERT_NE(timer, nullptr);
  int ticks = 0;
  // A handler is attached so that a running timer would be noticed. The host's clock is moved by
  // hand, so the test does not wait.
  timer->OnTimer = [&](TObject*) { ++ticks; };
  host->AdvanceTime(5000);
  EXPECT_EQ(ticks, 0);
}

TEST_F(ExtraPages, OneOfEachReadsPaintsAndWritesBackTheSame) {
  auto form = readForm(fixture("one_of_each.dfm"));
  for (const char* name : {"Splitter1", "Shape1", "CheckListBox1", "StaticText1", "LabeledEdit1", "ApplicationEvents1",
                           "Timer1", "OpenDialog1", "SaveDialog1", "FontDialog1", "ColorDialog1", "PrintDialog1",
                           "PrinterSetupDialog1", "FindDialog1", "ReplaceDialog1"})
    EXPECT_NE(form->FindComponent(name), nullptr) << name;
  EXPECT_EQ(dynamic_cast<TPrintDialog*>(form->FindComponent("PrintDialog1"))->Copies(), 2);
  EXPECT_EQ(dynamic_cast<TSplitter*>(form->FindComponent("Splitter1"))->ResizeControl(), form->FindComponent("Panel1"));
  // The comparison is between two written texts, not with the fixture, whose layout may differ
  // from what the writer produces.
  AnsiString text = toText(form.get());
  auto copy = readForm(text);
  EXPECT_EQ(toText(copy.get()), text);
  form->Show();
  auto a = host->Screenshot(form.get());
  // The first form is hidden before its copy is shown, so each is painted while it is the only one
  // of the two on screen.
  form->Hide();
  copy->Show();
  auto b = host->Screenshot(copy.get());
  // The loop below runs over the bounds of the first picture and reads both, so the sizes must
  // agree before it starts.
  ASSERT_EQ(a->Width(), b->Width());
  ASSERT_EQ(a->Height(), b->Height());
  // Counting the pixels instead of stopping at the first tells a failing run how far apart the
  // pictures are.
  Integer differ = 0;
  for (Integer y = 0; y < a->Height(); ++y)
    for (Integer x = 0; x < a->Width(); ++x) differ += a->GetPixel(x, y) != b->GetPixel(x, y);
  EXPECT_EQ(differ, 0);
}

TEST_F(ExtraPages, OddValuesLoadAndPaint) {
  std::unique_ptr<TForm> form;
  // The form is declared outside the macro because a variable declared inside it would be gone
  // after the statement.
  ASSERT_NO_THROW(form = readForm(fixture("odd_values.dfm")));
  form->Show();
  EXPECT_NO_THROW(host->Screenshot(form.get()));
  auto* bar = dynamic_cast<TSplitter*>(form->FindComponent("Splitter1"));
  ASSERT_NE(bar, nullptr);
  EXPECT_GE(bar->MinSize(), 1);
  // A drag on a bar whose neighbour has no width moves nothing into the negative.
  host->MouseDown(form.get(), bar->Left(), 50);
  // Pulls 60 pixels to the left, which would take a neighbour of width 0 to -60 without a limit.
  // The bar's position is read anew for each event, so the points follow the bar if it moves
  // during the drag.
  host->MouseMove(form.get(), bar->Left() - 60, 50, {ssLeft});
  host->MouseUp(form.get(), bar->Left() - 60, 50);
  // The bar may have nothing to resize, and then there is no width to check.
  if (TControl* c = bar->ResizeControl()) {
    EXPECT_GE(c->Width(), 0);
  }
  auto* list = dynamic_cast<TCheckListBox*>(form->FindComponent("CheckListBox1"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Items()->Count(), 3);
  // Index 2 is the last of the three items.
  EXPECT_EQ(list->State(2), cbUnchecked);
  // The colour dialog shows the custom colours it could read and white for the rest.
  auto* colors = dynamic_cast<TColorDialog*>(form->FindComponent("ColorDialog1"));
  ASSERT_NE(colors, nullptr);
  HeadlessDialogs().Reset();
  // Even a cancelled dialog records the request it was shown with, and that record is what is
  // examined here. Execute answers false because of the Cancel.
  HeadlessDialogs().QueueSettingsAnswer(mrCancel);
  EXPECT_FALSE(colors->Execute());
  // The colours come as one comma-separated text, so these eight characters are the whole first
  // entry with its comma.
  EXPECT_EQ(HeadlessDialogs().SettingsShown().back().Get("CustomColors").substr(0, 8), "clWhite,");
  HeadlessDialogs().Reset();
  // Paints once more, now with the layout the drag left behind.
  EXPECT_NO_THROW(host->Screenshot(form.get()));
}

}  // namespace
