// Scripted designer runs over the package's palette: dropping, the inspector, component editors
// and verbs, saving and reopening, selection and the grid, clipboard, undo and the bad inputs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "containers/kvDyncmp.h"
#include "controls/kvFlyovr.h"
#include "controls/kvTabset.h"
#include "helpers/Kvhelp.h"
#include "package/KelvReg.h"
#include "platform/classes/DialogService.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/designer/FormDesigner.h"
#include "platform/designer/StandardEditors.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "tests/package/PaletteTestSupport.h"

using namespace vcl;
namespace fs = std::filesystem;

namespace {

// Runs whole designer sessions without a screen: components are dropped from the palette, changed
// through the inspector, verbs or dialogs, and the result is compared as form text, file bytes or
// undo steps. Each test makes its own designer, while the fixture supplies the host, the registry
// and a scratch directory. Every message or dialog a test provokes needs its answer queued
// beforehand, and the fixture fails a test that leaves one unused. Undo reads the form back from
// what was kept, so component pointers are looked up again after it.
std::string readFile(const fs::path& P) {
  std::ifstream in(P, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A component whose value cannot be written while Fail is set.
class TFaultyWriter : public TComponent {
  VCL_CLASS(TFaultyWriter, TComponent)
 public:
  using TComponent::TComponent;
  // Shared by all instances. It has to be cleared right after the failing save, or later reads of
  // the value would throw as well.
  static inline bool Fail = false;
  // Saving reads the published value through this getter, so the exception strikes while the form
  // is being written.
  Integer Value() const {
    if (Fail) throw EWriteError("disk full");
    return 1;
  }
  void SetValue(Integer) {}
  static const TPropertyTable* OwnPublishedProperties() {
    // Built on the first call and kept for the life of the program, so the returned pointer stays
    // valid.
    static const TPropertyTable t{Prop("Value", &TFaultyWriter::Value, &TFaultyWriter::SetValue)};
    return &t;
  }
};

// Two components with a Level of different ranges, so one can take a value the other refuses.
class TWideLevel : public TComponent {
  VCL_CLASS(TWideLevel, TComponent)
 public:
  using TComponent::TComponent;
  Integer Level() const { return FLevel; }
  // Takes any Integer, so 300 is accepted here and refused only by the narrower class.
  void SetLevel(Integer V) { FLevel = V; }
  static const TPropertyTable* OwnPublishedProperties() {
    static const TPropertyTable t{Prop("Level", &TWideLevel::Level, &TWideLevel::SetLevel)};
    return &t;
  }

 private:
  // Both classes start at 1, so a value that was put back can be told from one that was set.
  Integer FLevel = 1;
};
class TByteLevel : public TComponent {
  VCL_CLASS(TByteLevel, TComponent)
 public:
  using TComponent::TComponent;
  Byte Level() const { return FLevel; }
  // A Byte holds 0 to 255: 200 fits and 300 does not.
  void SetLevel(Byte V) { FLevel = V; }
  static const TPropertyTable* OwnPublishedProperties() {
    static const TPropertyTable t{Prop("Level", &TByteLevel::Level, &TByteLevel::SetLevel)};
    return &t;
  }

 private:
  Byte FLevel = 1;
};

// Sets up host, registry and an empty directory for each test. The process id in the directory's
// name keeps test programs running at the same time apart.
class DesignerRun : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = &InstallHeadlessHost();
    HeadlessDialogs().Reset();
    ClearDesignRegistry();
    RegisterStandardPropertyEditors();
    KelvReg::Register();
    dir_ = fs::temp_directory_path() / ("kv_designer_run_" + std::to_string(::getpid()));
    // Clears what an earlier run that ended early under the same process id may have left behind.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Fails a test whose expected message or dialog never appeared.
    EXPECT_EQ(HeadlessDialogs().PendingAnswers(), 0u);
    HeadlessDialogs().Reset();
    ClearDesignRegistry();
    fs::remove_all(dir_);
  }
  // The texts of the message boxes since the last reset, oldest first. Settings dialogs are
  // recorded separately and do not count here.
  std::vector<AnsiString> messages() const {
    std::vector<AnsiString> m;
    for (const auto& r : HeadlessDialogs().Shown()) m.push_back(r.Text);
    return m;
  }
  THeadlessHost* host_ = nullptr;
  fs::path dir_;
};

TEST_F(DesignerRun, DropEditSaveAndReopen) {
  TFormDesigner d;
  // Snapping goes to the nearest grid line, not always down: 21 becomes 24 and 18 becomes 16.
  TComponent* fly = d.Drop(kvtest::PaletteClass("TkvFlyOverButton"), nullptr, 21, 18);
  EXPECT_EQ(fly->Name(), "kvFlyOverButton1");
  EXPECT_TRUE(fly->ComponentState().Contains(csDesigning));
  auto* flyc = dynamic_cast<TControl*>(fly);
  EXPECT_EQ(flyc->Left(), 24);  // snapped to the 8-pixel grid
  EXPECT_EQ(flyc->Top(), 16);
  // A component without a window is not snapped: 100 is no multiple of 8, yet the saved file below
  // has Left = 100.
  TComponent* dyn = d.Drop(kvtest::PaletteClass("TkvDynComp"), nullptr, 100, 200);
  EXPECT_EQ(dyn->Name(), "kvDynComp1");
  EXPECT_EQ(d.ComponentAt(110, 210), dyn);
  EXPECT_EQ(d.ComponentAt(30, 20), fly);
  EXPECT_TRUE(d.IsModified());
  // The star marks unsaved changes. Until the first save the title shows the form's name,
  // afterwards the file's.
  EXPECT_EQ(d.Title(), "Form1*");

  // The inspector: sorted names, values through the editors.
  auto props = d.Inspect(dyn);
  std::vector<AnsiString> names;
  for (auto& p : props) names.push_back(p->GetName());
  // Names are compared without regard to case, as the inspector sorts them.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const AnsiString& a, const AnsiString& b) { return CompareText(a, b) < 0; }));
  EXPECT_TRUE(d.SetProperty(fly, "Caption", "Go"));
  EXPECT_TRUE(d.SetProperty(fly, "Width", "64"));
  EXPECT_TRUE(d.SetProperty(dyn, "ArrayType", "dtSmallint"));
  EXPECT_TRUE(d.SetProperty(dyn, "StartAt", "1"));
  EXPECT_EQ(d.GetProperty(dyn, "Defaults"), "(TStringList)");
  // Refused values leave the property and show why.
  HeadlessDialogs().QueueAnswer(mrOk);
  // The value 1 set above has to survive this. The refusal also shows a message, hence the queued
  // answer.
  EXPECT_FALSE(d.SetProperty(dyn, "StartAt", "300"));
  HeadlessDialogs().QueueAnswer(mrOk);
  EXPECT_FALSE(d.SetProperty(dyn, "ArrayType", "dtNothing"));
  EXPECT_EQ(d.GetProperty(dyn, "StartAt"), "1");
  EXPECT_EQ(d.GetProperty(dyn, "ArrayType"), "dtSmallint");

  // Double-click: the Defaults list editor.
  HeadlessDialogs().QueueSettingsAnswer(mrOk, {{"Lines", "5\n-3\nx"}});
  d.DoubleClick(dyn);
  EXPECT_EQ(HeadlessDialogs().SettingsShown().back().Caption, "kvDynComp1.Defaults");
  EXPECT_EQ(dynamic_cast<kvDyncmp::TkvDynComp*>(dyn)->Defaults()->Count(), 3);

  // A verb of a component editor.
  TComponent* tabs = d.Drop(kvtest::PaletteClass("TkvTabset"), nullptr, 8, 80);
  auto* tabset = dynamic_cast<kvTabset::TkvTabset*>(tabs);
  tabset->Tabs()->Add("One");
  tabset->Tabs()->Add("Two");
  // Starts on the first of two tabs, so that Next Tab has a tab to move to.
  tabset->SetTabIndex(0);
  EXPECT_EQ(d.Verbs(tabs), (std::vector<AnsiString>{"&Next Tab", "&Prev Tab"}));
  d.ExecuteVerb(tabs, 0);
  EXPECT_EQ(tabset->TabIndex(), 1);
  d.Select(tabs);
  // Taken away again so that the file compared below holds just the first two components.
  d.DeleteSelection();

  fs::path file = dir_ / "Form1.dfm";
  ASSERT_TRUE(d.Save(file.string()));
  EXPECT_FALSE(d.IsModified());
  EXPECT_EQ(d.Title(), "Form1.dfm");
  // Form files are written with CR LF line ends.
  const char* const lines[] = {
      "object Form1: TForm",
      "  Left = 200",
      "  Top = 120",
      "  Width = 400",
      "  Height = 300",
      "  Caption = 'Form1'",
      "  PixelsPerInch = 96",
      "  object kvFlyOverButton1: TkvFlyOverButton",
      "    Left = 24",
      "    Top = 16",
      "    Width = 64",
      "    Height = 40",
      "    Color = clBtnFace",
      "    Caption = 'Go'",
      "  end",
      "  object kvDynComp1: TkvDynComp",
      "    ArrayType = dtSmallint",
      "    Defaults.Strings = (",
      "      '5'",
      "      '-3'",
      "      'x')",
      "    StartAt = 1",
      "    Left = 100",  // the design position of a component without a window
      "    Top = 200",
      "  end",
      "end",
  };
  std::string expected;
  // The last line gets its CR LF too, since the whole file is compared byte for byte.
  for (const char* l : lines) expected += std::string(l) + "\r\n";
  EXPECT_EQ(readFile(file), expected);

  // Reopened, the form is the same and draws the same.
  TFormDesigner again;
  ASSERT_TRUE(again.Open(file.string()));
  EXPECT_EQ(again.FormText(), d.FormText());
  EXPECT_TRUE(again.Form()->FindComponent("kvDynComp1")->ComponentState().Contains(csDesigning));
  EXPECT_EQ(again.IconPos(again.Form()->FindComponent("kvDynComp1")).X, 100);
  EXPECT_EQ(again.IconPos(again.Form()->FindComponent("kvDynComp1")).Y, 200);
  // Both forms are shown before their pictures are taken and compared pixel by pixel.
  again.Form()->Show();
  d.Form()->Show();
  auto a = host_->Screenshot(d.Form());
  auto b = host_->Screenshot(again.Form());
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->Width(), b->Width());
  bool same = true;
  for (Integer y = 0; y < a->Height() && same; ++y)
    for (Integer x = 0; x < a->Width() && same; ++x) same = a->Canvas()->Pixels(x, y) == b->Canvas()->Pixels(x, y);
  EXPECT_TRUE(same);
  // The binary form reads back to the same form as well.
  fs::path bin = dir_ / "Form1b.dfm";
  // Written by the reopened designer, so the text compared at the end has been through a text file
  // and a binary one. Open is not told which format it gets.
  ASSERT_TRUE(again.Save(bin.string(), sfBinary));
  TFormDesigner third;
  ASSERT_TRUE(third.Open(bin.string()));
  EXPECT_EQ(third.FormText(), d.FormText());
}

TEST_F(DesignerRun, SelectMoveSizeAndUndo) {
  TFormDesigner d;
  TComponent* a = d.Drop(kvtest::PaletteClass("TkvFlyOverButton"), nullptr, 8, 8);
  TComponent* b = d.Drop(kvtest::PaletteClass("TkvFlyOverButton"), nullptr, 120, 8);
  TComponent* c = d.Drop(kvtest::PaletteClass("TkvFlyOverButton"), nullptr, 8, 160);
  EXPECT_EQ(c->Name(), "kvFlyOverButton3");
  // Touching the rectangle is enough: the buttons start at 8 and reach well below its bottom edge
  // at 20. The third button, at 160, lies outside.
  d.SelectRect(nullptr, TRect{0, 0, 200, 20});
  EXPECT_EQ(d.Selection(), (std::vector<TComponent*>{a, b}));
  d.Select(c, true);
  d.Select(a, true);  // Shift-click again takes it out
  EXPECT_EQ(d.Selection(), (std::vector<TComponent*>{b, c}));
  auto* bc = dynamic_cast<TControl*>(b);
  // Without the third argument the move ignores the grid, so 120 becomes 121.
  d.MoveSelection(1, 0);  // an arrow key: one pixel
  EXPECT_EQ(bc->Left(), 121);
  // 121 + 10 = 131 snaps to 128, and 8 + 3 = 11 snaps back to 8.
  d.MoveSelection(10, 3, true);  // a drag ends on the grid
  EXPECT_EQ(bc->Left(), 128);
  EXPECT_EQ(bc->Top(), 8);
  Integer w = bc->Width();
  d.SizeSelection(5, 0);
  EXPECT_EQ(bc->Width(), w + 5);
  // Undo takes back the last change only, and it can be redone.
  const size_t steps = d.UndoSteps();
  ASSERT_TRUE(d.Undo());
  // Undo has rebuilt the form, so the pointer from before no longer serves and the button is found
  // by name.
  bc = dynamic_cast<TControl*>(d.Form()->FindComponent("kvFlyOverButton2"));
  EXPECT_EQ(bc->Width(), w);
  // Still where the drag left it: only the sizing was taken back.
  EXPECT_EQ(bc->Left(), 128);
  EXPECT_EQ(d.UndoSteps(), steps - 1);
  EXPECT_TRUE(d.CanRedo());
  // Delete and undo brings it back.
  d.Select(bc);
  d.DeleteSelection();
  EXPECT_EQ(d.Form()->FindComponent("kvFlyOverButton2"), nullptr);
  ASSERT_TRUE(d.Undo());
  EXPECT_NE(d.Form()->FindComponent("kvFlyOverButton2"), nullptr);
  // Creation order.
  d.SetCreationOrder(d.Form()->FindComponent("kvFlyOverButton3"), 0);
  EXPECT_EQ(d.Form()->Components(0)->Name(), "kvFlyOverButton3");
}

TEST_F(DesignerRun, ClipboardAsFormText) {
  TFormDesigner d;
  TComponent* dyn = d.Drop(kvtest::PaletteClass("TkvDynComp"), nullptr, 8, 8);
  d.SetProperty(dyn, "ArrayType", "dtWord");
  d.Select(dyn);
  AnsiString text = d.CopySelection();
  // Copied text has plain LF line ends, unlike a saved file, and starts without indentation.
  EXPECT_EQ(text, "object kvDynComp1: TkvDynComp\n  ArrayType = dtWord\n  Left = 8\n  Top = 8\nend\n");
  // The name is taken on this form, so the copy gets the next free number. It also becomes the
  // selection, which the checks below and the cut rely on.
  ASSERT_TRUE(d.Paste(text));
  ASSERT_EQ(d.Selection().size(), 1u);
  EXPECT_EQ(d.Selection()[0]->Name(), "kvDynComp2");
  EXPECT_EQ(d.GetProperty(d.Selection()[0], "ArrayType"), "dtWord");
  AnsiString cut = d.CutSelection();
  EXPECT_EQ(d.Form()->FindComponent("kvDynComp2"), nullptr);
  EXPECT_NE(cut.find("kvDynComp2"), std::string::npos);
  // Not form text, and a class that is not registered: refused, nothing changes.
  AnsiString before = d.FormText();
  HeadlessDialogs().QueueAnswer(mrOk);
  EXPECT_FALSE(d.Paste("hello world"));
  HeadlessDialogs().QueueAnswer(mrOk);
  EXPECT_FALSE(d.Paste("object X1: TNoSuchThing\nend\n"));
  EXPECT_EQ(d.FormText(), before);
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_EQ(messages()[0], "The clipboard does not hold components.");
  EXPECT_NE(messages()[1].find("TNoSuchThing"), std::string::npos) << messages()[1];
}

TEST_F(DesignerRun, BadFilesFailedSavesAndClosing) {
  TFormDesigner d;
  d.Drop(kvtest::PaletteClass("TkvDynComp"), nullptr, 8, 8);
  AnsiString before = d.FormText();
  fs::path bad = dir_ / "bad.dfm";
  // The bad value stands on the third line, which the message has to name.
  std::ofstream(bad) << "object Form1: TForm\n  Left = 8\n  Top = ?\nend\n";
  HeadlessDialogs().QueueAnswer(mrOk);
  EXPECT_FALSE(d.Open(bad.string()));
  EXPECT_EQ(d.FormText(), before);
  EXPECT_NE(messages().back().find("line 3"), std::string::npos) << messages().back();
  // Each string follows its length byte. The last one announces four characters, but the data ends
  // before them. The literal is split because the F of Form1 would otherwise count as another hex
  // digit. A binary file has no lines, so the message gives an offset.
  std::ofstream(bad, std::ios::binary) << std::string("TPF0\x05TForm\x05" "Form1\x04Le", 20);
  HeadlessDialogs().QueueAnswer(mrOk);
  EXPECT_FALSE(d.Open(bad.string()));
  EXPECT_NE(messages().back().find("offset"), std::string::npos) << messages().back();
  // A failed open leaves the form that was being edited in place.
  EXPECT_EQ(d.FormText(), before);

  // A save that fails keeps the previous file.
  fs::path file = dir_ / "keep.dfm";
  std::ofstream(file) << "previous";
  TComponent* faulty = d.Drop(ComponentClassOf<TFaultyWriter>(), nullptr, 60, 8);
  // Set only around the save, so that the drop before it and the deletion after it can read the
  // value.
  TFaultyWriter::Fail = true;
  HeadlessDialogs().QueueAnswer(mrOk);
  EXPECT_FALSE(d.Save(file.string()));
  TFaultyWriter::Fail = false;
  // The failure comes while the form is being written, yet the old contents are untouched.
  EXPECT_EQ(readFile(file), "previous");
  EXPECT_TRUE(d.IsModified());
  EXPECT_NE(messages().back().find("disk full"), std::string::npos) << messages().back();
  d.Select(faulty);
  d.DeleteSelection();

  // Closing with changes asks: Cancel stays, No closes, Yes saves.
  HeadlessDialogs().QueueAnswer(mrCancel);
  // False means that the form must stay open. The changes remain, so the next call asks again.
  EXPECT_FALSE(d.CloseQuery());
  EXPECT_EQ(HeadlessDialogs().Shown().back().Text, "Save changes to Form1?");
  HeadlessDialogs().QueueAnswer(mrNo);
  // No lets the form close without writing it. The form still counts as changed until the save
  // below.
  EXPECT_TRUE(d.CloseQuery());
  ASSERT_TRUE(d.Save(file.string()));
  EXPECT_TRUE(d.CloseQuery());  // nothing to ask
  d.Drop(kvtest::PaletteClass("TkvDynComp"), nullptr, 40, 8);
  HeadlessDialogs().QueueAnswer(mrYes);
  // Yes saves to the file of the last save without asking for a name, so the new component is
  // found there.
  EXPECT_TRUE(d.CloseQuery());
  EXPECT_NE(readFile(file).find("kvDynComp2"), std::string::npos);
}

TEST_F(DesignerRun, PreviewRunsACopy) {
  TFormDesigner d;
  TComponent* fly = d.Drop(kvtest::PaletteClass("TkvFlyOverButton"), nullptr, 8, 8);
  // No method of this name exists in the program. The designer keeps the handler as a name.
  d.SetProperty(fly, "OnClick", "kvFlyOverButton1Click");
  // Starts with the opposite of the expected value, so the check fails if the step never runs.
  bool designing = true;
  AnsiString caption;
  // Runs while the preview is open and ends it through the modal result; otherwise nothing would
  // close it.
  host_->QueueModal([&](TCustomForm& f) {
    TComponent* c = f.FindComponent("kvFlyOverButton1");
    ASSERT_NE(c, nullptr);
    designing = c->ComponentState().Contains(csDesigning);
    caption = f.Caption();
    f.SetModalResult(mrCancel);
  });
  d.Preview();
  EXPECT_FALSE(designing);
  EXPECT_EQ(caption, "Form1");
  EXPECT_EQ(host_->PendingSteps(), 0u);
  // The preview leaves the handler's name in the designed form.
  EXPECT_NE(d.FormText().find("OnClick = kvFlyOverButton1Click"), std::string::npos);
}

TEST_F(DesignerRun, EveryPaletteComponentDropsSavesAndReopensWithItsEditor) {
  TFormDesigner d;
  // Room for the grid of drops: six columns 140 apart and rows 130 apart. The last one, n = 21,
  // lands in column 3 of row 3, at 428, 398.
  d.Form()->SetBounds(0, 0, 900, 700);
  Integer n = 0;
  std::vector<std::pair<TComponent*, AnsiString>> dropped;
  for (const TPalettePage& page : PalettePages())
    for (const TPaletteItem& item : page.Items) {
      TComponent* c = d.Drop(item.Class, nullptr, 8 + (n % 6) * 140, 8 + (n / 6) * 130);
      ++n;
      ASSERT_NE(c, nullptr) << item.Class.ClassName();
      EXPECT_TRUE(c->ComponentState().Contains(csDesigning)) << item.Class.ClassName();
      // The editor the designer finds is the one registered after the component.
      AnsiString editor = "TDefaultEditor";
      for (const TRegistration& r : item.Editors)
        if (r.Kind == rkComponentEditor) editor = r.ComponentEditor.ClassName();
      auto e = GetComponentEditor(c, &d);
      EXPECT_EQ(e->ClassName(), editor) << item.Class.ClassName();
      EXPECT_EQ(d.Verbs(c).size(), size_t(e->GetVerbCount())) << item.Class.ClassName();
      dropped.push_back({c, item.Class.ClassName()});
      // The inspector can show every property of it.
      for (auto& p : d.Inspect(c)) (void)p->GetValue();
    }
  // Fixes the size of the palette: a component added or removed has to be counted here too.
  EXPECT_EQ(n, 22);
  fs::path file = dir_ / "all.dfm";
  ASSERT_TRUE(d.Save(file.string()));
  TFormDesigner again;
  ASSERT_TRUE(again.Open(file.string()));
  // Each component reads back to the same text.
  for (auto& [c, cls] : dropped) {
    TComponent* back = again.Form()->FindComponent(c->Name());
    ASSERT_NE(back, nullptr) << c->Name();
    EXPECT_EQ(back->ClassName(), cls);
    // Comparing one component at a time lets a failure name the class that does not survive the
    // file.
    d.Select(c);
    again.Select(back);
    EXPECT_EQ(again.CopySelection(), d.CopySelection()) << cls;
  }
}

TEST_F(DesignerRun, TheWavePlayersEditorOpensItsFileList) {
  TFormDesigner d;
  TComponent* wave = d.Drop(kvtest::PaletteClass("TkvWavePlayer"), nullptr, 8, 8);
  EXPECT_EQ(GetComponentEditor(wave, &d)->ClassName(), "TWaveEditor");
  // The double-click opens the list editor, which takes this answer. No message box follows, so
  // nothing more is queued.
  HeadlessDialogs().QueueSettingsAnswer(mrOk, {{"Lines", "ding.wav\ndong.wav"}});
  d.DoubleClick(wave);
  EXPECT_EQ(HeadlessDialogs().SettingsShown().back().Caption, "kvWavePlayer1.WaveFiles");
  EXPECT_NE(d.FormText().find("'dong.wav'"), std::string::npos) << d.FormText();
  // The change is one undo step.
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(d.FormText().find("ding.wav"), std::string::npos);
}

TEST_F(DesignerRun, DropsIntoAContainer) {
  TFormDesigner d;
  auto* box = dynamic_cast<TWinControl*>(d.Drop(kvtest::PaletteClass("TkvScrollBox"), nullptr, 40, 40));
  ASSERT_NE(box, nullptr);
  box->SetBounds(40, 40, 200, 150);
  // The position counts from the box's corner, so the button sits at 56, 56 on the form.
  TComponent* inner = d.Drop(kvtest::PaletteClass("TkvFlyOverButton"), box, 16, 16);
  auto* ctl = dynamic_cast<TControl*>(inner);
  EXPECT_EQ(ctl->Parent(), box);
  EXPECT_EQ(d.ComponentAt(40 + 20, 40 + 20), inner);
  // At 190, 160 the point is still inside the box but past the button, so the box itself is hit.
  EXPECT_EQ(d.ComponentAt(40 + 150, 40 + 120), box);
  // Drops go into containers only: over the button inside, the box takes it; elsewhere the form.
  EXPECT_EQ(d.ContainerAt(40 + 20, 40 + 20), box);
  EXPECT_EQ(d.ContainerAt(300, 250), d.Form());
  TComponent* list = d.Drop(kvtest::PaletteClass("TkvListBox"), nullptr, 280, 40);
  // A list box has a window but takes no drops, so the form behind it is the container.
  EXPECT_EQ(d.ContainerAt(285, 45), d.Form());
  d.Select(list);
  d.DeleteSelection();
  // The form text nests it; copying the container takes its child along.
  d.Select(box);
  AnsiString text = d.CopySelection();
  EXPECT_NE(text.find("  object kvFlyOverButton1: TkvFlyOverButton"), std::string::npos) << text;
  // Container and child both get new names, but only the container becomes the selection.
  ASSERT_TRUE(d.Paste(text));
  ASSERT_EQ(d.Selection().size(), 1u);
  auto* copy = dynamic_cast<TWinControl*>(d.Selection()[0]);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Name(), "kvScrollBox2");
  ASSERT_EQ(copy->ControlCount(), 1);
  EXPECT_EQ(copy->Controls(0)->Name(), "kvFlyOverButton2");
  // Deleting the container deletes what it holds.
  d.Select(copy);
  d.DeleteSelection();
  EXPECT_EQ(d.Form()->FindComponent("kvFlyOverButton2"), nullptr);
  // The first box and its button stay, so the deletion followed the copy's own child and not a
  // similar name.
  EXPECT_NE(d.Form()->FindComponent("kvFlyOverButton1"), nullptr);
}

}  // namespace

namespace {

// Turns rows into lines such as "  Style = [] -": two spaces per level, then a minus for an
// unfolded row or a plus for a folded one. Rows above FromDepth are left out; the default skips
// the top level.
std::vector<std::string> rowText(const std::vector<TInspectorRow>& Rows, Integer FromDepth = 1) {
  std::vector<std::string> out;
  for (const TInspectorRow& r : Rows)
    if (r.Depth >= FromDepth) out.push_back(std::string(size_t(r.Depth) * 2, ' ') + r.Name + " = " + r.Value + (r.Expandable ? (r.Expanded ? " -" : " +") : ""));
  return out;
}

// Finds a row by its full path, such as "Font.Style.fsBold", or returns null. The pointer leads
// into the given vector, so it is good only while that vector lives unchanged; with a temporary it
// must be used within the same expression.
const TInspectorRow* rowOf(const std::vector<TInspectorRow>& Rows, const char* Path) {
  for (const TInspectorRow& r : Rows)
    if (r.Path == Path) return &r;
  return nullptr;
}

TEST_F(DesignerRun, TheFontUnfoldsIntoItsPropertiesAndItsStyleIntoElements) {
  TFormDesigner d;
  TComponent* fly = d.Drop(kvtest::PaletteClass("TkvFlyOverButton"), nullptr, 8, 8);
  // The drop has left the new button selected, so its rows are shown without a Select.
  auto rows = d.InspectorRows();
  const TInspectorRow* font = rowOf(rows, "Font");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->Value, "(TFont)");
  EXPECT_TRUE(font->Expandable);
  EXPECT_FALSE(font->Expanded);
  EXPECT_TRUE(font->Attributes.Contains(paDialog));  // the font dialog stays
  // Nothing is unfolded yet, so there is no row below the top level.
  EXPECT_TRUE(rowText(rows).empty());
  EXPECT_FALSE(rowOf(rows, "Caption")->Expandable);

  d.SetExpanded("Font", true);
  d.SetExpanded("Font.Style", true);
  // Read anew because rows are a snapshot. The pointer to the font row above belongs to the old
  // list.
  rows = d.InspectorRows();
  EXPECT_EQ(rowText(rows), (std::vector<std::string>{
                               "  Charset = DEFAULT_CHARSET", "  Color = clWindowText", "  Height = -11",
                               "  Name = MS Sans Serif", "  Orientation = 0", "  Pitch = fpDefault", "  Quality = fqDefault",
                               "  Size = 8", "  Style = [] -",
                               "    fsBold = False", "    fsItalic = False", "    fsUnderline = False", "    fsStrikeOut = False"}));
  // The sub-rows sit right under their property.
  size_t at = size_t(rowOf(rows, "Font") - rows.data());
  EXPECT_EQ(rows[at + 1].Path, "Font.Charset");
  EXPECT_TRUE(rows[at].Expanded);

  // At 96 pixels per inch 12 points make 12 * 96 / 72 = 16 pixels, which the Height row shows as
  // -16.
  EXPECT_TRUE(d.SetRowValue("Font.Size", "12"));
  EXPECT_TRUE(d.SetRowValue("Font.Style.fsBold", "True"));
  EXPECT_TRUE(d.SetRowValue("Font.Style.fsItalic", "True"));
  // Turned on and off again, which leaves two separate undo steps for the check further down.
  EXPECT_TRUE(d.SetRowValue("Font.Style.fsItalic", "False"));
  EXPECT_TRUE(d.IsModified());
  rows = d.InspectorRows();
  EXPECT_EQ(rowOf(rows, "Font.Style")->Value, "[fsBold]");
  EXPECT_EQ(rowOf(rows, "Font.Style.fsBold")->Value, "True");
  EXPECT_EQ(rowOf(rows, "Font.Height")->Value, "-16");
  // Unfolding is kept over a refresh of the same selection, not for another one.
  EXPECT_TRUE(d.IsExpanded("Font.Style"));
  d.Select(fly);
  EXPECT_TRUE(rowOf(d.InspectorRows(), "Font")->Expanded);
  d.ClearSelection();
  EXPECT_FALSE(d.IsExpanded("Font"));
  d.Select(fly);
  EXPECT_FALSE(rowOf(d.InspectorRows(), "Font")->Expanded);
  // Unfolding belongs to the view: the undo below takes back the style change and not this.
  d.SetExpanded("Font", true);
  // The last change is the undo step: the italic element comes back.
  AnsiString saved = d.FormText();
  ASSERT_TRUE(d.Undo());
  fly = d.Form()->FindComponent("kvFlyOverButton1");
  EXPECT_EQ(d.GetProperty(fly, "Font.Style"), "[fsBold,fsItalic]");
  d.Select(fly);
  // Repeats the change that was undone, so the text has to match the saved one again.
  EXPECT_TRUE(d.SetRowValue("Font.Style.fsItalic", "False"));
  EXPECT_EQ(d.FormText(), saved);

  // Values a row cannot take are refused with a message, the old value kept.
  struct Bad {
    const char* path;
    const char* value;
    const char* message;
  } bad[] = {
      {"Font.Size", "0", "'0' is not a valid font size."},
      {"Font.Size", "1639", "'1639' is not a valid font size."},
      {"Font.Size", "twelve", "'twelve' is not a valid font size."},
      {"Font.Style.fsBold", "maybe", "Invalid property value"},
      {"Font.Color", "clNoSuchColour", "Invalid property value"},
  };
  for (const Bad& b : bad) {
    // GetProperty follows the same dotted paths as the rows, down to a single style element.
    AnsiString before = d.GetProperty(fly, b.path);
    HeadlessDialogs().QueueAnswer(mrOk);
    EXPECT_FALSE(d.SetRowValue(b.path, b.value)) << b.path << " " << b.value;
    EXPECT_EQ(d.GetProperty(fly, b.path), before) << b.path;
    EXPECT_EQ(messages().back(), b.message);
  }
  // Five refusals later the form's text is still the same.
  EXPECT_EQ(d.FormText(), saved);


  fs::path file = dir_ / "font.dfm";
  ASSERT_TRUE(d.Save(file.string()));
  std::string text = readFile(file);
  // The size is not written, as the height carries it. ParentFont = False goes along because the
  // button now has a font of its own.
  const char* block =
      "  object kvFlyOverButton1: TkvFlyOverButton\r\n"
      "    Left = 8\r\n"
      "    Top = 8\r\n"
      "    Width = 50\r\n"
      "    Height = 40\r\n"
      "    Color = clBtnFace\r\n"
      "    Font.Charset = DEFAULT_CHARSET\r\n"
      "    Font.Color = clWindowText\r\n"
      "    Font.Height = -16\r\n"
      "    Font.Name = 'MS Sans Serif'\r\n"
      "    Font.Style = [fsBold]\r\n"
      "    ParentFont = False\r\n"
      "    Caption = 'kvFlyOverButton1'\r\n"
      "  end\r\n";
  EXPECT_NE(text.find(block), std::string::npos) << text;
  TFormDesigner again;
  ASSERT_TRUE(again.Open(file.string()));
  // Worked out from the stored height: 16 * 72 / 96 = 12.
  EXPECT_EQ(again.GetProperty(again.Form()->FindComponent("kvFlyOverButton1"), "Font.Size"), "12");
}

TEST_F(DesignerRun, SeveralSelectedTakeARowTogether) {
  TFormDesigner d;
  TComponent* a = d.Drop(kvtest::PaletteClass("TkvFlyOverButton"), nullptr, 8, 8);
  TComponent* b = d.Drop(kvtest::PaletteClass("TkvFlyOverButton"), nullptr, 120, 8);
  TComponent* dyn = d.Drop(kvtest::PaletteClass("TkvDynComp"), nullptr, 8, 200);
  d.SetProperty(a, "Caption", "One");
  d.Select(a);
  // True adds to the selection instead of replacing it.
  d.Select(b, true);
  d.SetExpanded("Font", true);
  d.SetExpanded("Font.Style", true);
  auto rows = d.InspectorRows();
  EXPECT_EQ(rowOf(rows, "Name"), nullptr);  // names stay one's own
  ASSERT_NE(rowOf(rows, "Caption"), nullptr);
  EXPECT_EQ(rowOf(rows, "Caption")->Value, "");  // they differ
  EXPECT_EQ(rowOf(rows, "Width")->Value, "50");
  ASSERT_NE(rowOf(rows, "Font.Style.fsUnderline"), nullptr);

  EXPECT_TRUE(d.SetRowValue("Font.Style.fsUnderline", "True"));
  EXPECT_EQ(d.GetProperty(a, "Font.Style"), "[fsUnderline]");
  EXPECT_EQ(d.GetProperty(b, "Font.Style"), "[fsUnderline]");
  ASSERT_TRUE(d.Undo());  // one step for both
  EXPECT_EQ(d.FormText().find("fsUnderline"), std::string::npos);
  // The undo has rebuilt the form, so all three are looked up again.
  a = d.Form()->FindComponent("kvFlyOverButton1");
  b = d.Form()->FindComponent("kvFlyOverButton2");
  dyn = d.Form()->FindComponent("kvDynComp1");

  // With a component that lacks the font, the rows are what they share; a refusal keeps all.
  d.Select(a);
  d.Select(dyn, true);
  rows = d.InspectorRows();
  EXPECT_EQ(rowOf(rows, "Font"), nullptr);
  EXPECT_EQ(rowOf(rows, "Caption"), nullptr);
  ASSERT_NE(rowOf(rows, "Tag"), nullptr);
  AnsiString before = d.FormText();
  HeadlessDialogs().QueueAnswer(mrOk);
  EXPECT_FALSE(d.SetRowValue("Tag", "x"));
  EXPECT_EQ(d.FormText(), before);
  // Both components have the Tag row, so one entry sets it in each.
  EXPECT_TRUE(d.SetRowValue("Tag", "7"));
  EXPECT_EQ(d.GetProperty(a, "Tag"), "7");
  EXPECT_EQ(d.GetProperty(dyn, "Tag"), "7");
  // The second one refusing puts the first one back.
  TComponent* wide = d.Drop(ComponentClassOf<TWideLevel>(), nullptr, 200, 200);
  // The order of selection matters: the wide one comes first and accepts 300, so its value has to
  // be put back when this one refuses.
  TComponent* narrow = d.Drop(ComponentClassOf<TByteLevel>(), nullptr, 240, 200);
  d.Select(wide);
  d.Select(narrow, true);
  // Nothing changed in the end: a saved form stays saved.
  ASSERT_TRUE(d.Save((dir_ / "levels.kfm").string()));
  HeadlessDialogs().QueueAnswer(mrOk);
  EXPECT_FALSE(d.SetRowValue("Level", "300"));
  EXPECT_EQ(d.GetProperty(wide, "Level"), "1");
  EXPECT_FALSE(d.IsModified());
  EXPECT_TRUE(d.SetRowValue("Level", "200"));
  EXPECT_EQ(d.GetProperty(wide, "Level"), "200");
  EXPECT_EQ(d.GetProperty(narrow, "Level"), "200");

  // The font dialog from the ellipsis: the others take the font chosen for the first; a
  // cancelled dialog leaves every font as it was.
  d.Select(a);
  d.Select(b, true);
  d.SetRowValue("Font.Style.fsItalic", "True");
  // The second button alone gets another size, so the two fonts differ before the dialog is
  // opened.
  d.Select(b);
  d.SetRowValue("Font.Size", "20");
  d.Select(a);
  d.Select(b, true);
  before = d.FormText();
  HeadlessDialogs().QueueSettingsAnswer(mrCancel);
  d.EditRow("Font");
  EXPECT_EQ(d.FormText(), before);
  // The whole font of the first is handed on: the second loses its size of 20, and both lose the
  // italic set above.
  HeadlessDialogs().QueueSettingsAnswer(mrOk, {{"Size", "14"}, {"Style", "fsBold"}});
  d.EditRow("Font");
  for (TComponent* c : {a, b}) {
    EXPECT_EQ(d.GetProperty(c, "Font.Size"), "14") << c->Name();
    EXPECT_EQ(d.GetProperty(c, "Font.Style"), "[fsBold]") << c->Name();
  }
}

}  // namespace

namespace {

// The topics of a help project file as "name context parent form", one per record.
std::vector<std::string> topics(const fs::path& File) {
  std::string bytes = readFile(File);
  std::vector<std::string> out;
  // Steps through whole records of 605 bytes and stops before an incomplete one.
  for (size_t at = 0; at + 605 <= bytes.size(); at += 605) {
    const auto* r = reinterpret_cast<const Byte*>(bytes.data() + at);
    using namespace Kvhelp;
    std::int32_t context = 0;
    // The number is stored with its lowest byte first, so it is put together from the highest
    // index down: 2A 00 00 00 gives 42.
    for (int i = 3; i >= 0; --i) context = std::int32_t(std::uint32_t(context) << 8 | r[Topic::ContextNumber + size_t(i)]);
    out.push_back(std::string(TopicField(r, Topic::TopicName, Topic::NameField)) + " " + std::to_string(context) + " " +
                  std::string(TopicField(r, Topic::ParentName, Topic::NameField)) + " " +
                  std::string(TopicField(r, Topic::FormName, Topic::NameField)));
  }
  // A rest that makes no whole record becomes an extra entry, so the comparison with the expected
  // list fails.
  if (bytes.size() % 605 != 0) out.push_back("a partial record");
  return out;
}

// A record as the help tool writes it back, with the context number the author chose.
std::string topicRecord(const std::string& Name, std::int32_t Context, const std::string& Form) {
  // Fields not filled in stay zero. The parent's name is one of them and reads back as empty.
  std::string r(605, '\0');
  // Writes a length byte and then the characters. It replaces as many bytes as it writes, so the
  // record keeps its size; the caller has to see that the text fits its field.
  auto put = [&](size_t At, const std::string& S) {
    r[At] = char(S.size());
    r.replace(At + 1, S.size(), S);
  };
  put(Kvhelp::Topic::TopicName, Name);
  // Lowest byte first, the order in which the topics are read back above.
  for (int i = 0; i < 4; ++i) r[Kvhelp::Topic::ContextNumber + size_t(i)] = char(std::uint32_t(Context) >> (8 * i));
  put(Kvhelp::Topic::TopicTitle, Name);
  put(Kvhelp::Topic::FormName, Form);
  return r;
}

TEST_F(DesignerRun, TheHelpAssistantsVerbsRunFromTheDesigner) {
  TFormDesigner d;
  auto* box = dynamic_cast<TWinControl*>(d.Drop(kvtest::PaletteClass("TkvScrollBox"), nullptr, 8, 8));
  ASSERT_NE(box, nullptr);
  box->SetBounds(8, 8, 200, 150);
  // Sits in the box, so the box and not the form becomes its parent topic.
  d.Drop(kvtest::PaletteClass("TkvListBox"), box, 8, 8);
  d.Drop(kvtest::PaletteClass("TkvFlyOverButton"), nullptr, 240, 8);  // no window: no topic
  d.Drop(kvtest::PaletteClass("TkvListBox"), nullptr, 240, 80);
  TComponent* help = d.Drop(kvtest::PaletteClass("TkvHelp"), nullptr, 300, 200);
  fs::path project = dir_ / "help.prj";
  ASSERT_TRUE(d.SetProperty(help, "ProjectFile", project.string()));
  EXPECT_EQ(d.Verbs(help), (std::vector<AnsiString>{"Build project topics for this form", "Remove project topics for this form",
                                                    "Set component context numbers"}));
  // Saved now, so that the check after the build can show that the verb leaves the form unmarked.
  ASSERT_TRUE(d.Save((dir_ / "help.dfm").string()));

  // Build: no project yet, so it asks to start one (for the check and for the build), writes a
  // topic per windowed control in the form's component order and says so. The form is as it was.
  const std::vector<std::string> built{"kvScrollBox1 0 Form1 Form1", "kvListBox1 0 kvScrollBox1 Form1", "kvListBox2 1 Form1 Form1"};
  AnsiString form = d.FormText();
  // Two answers for the two questions about creating the file and one for the closing message.
  for (TModalResult a : {mrYes, mrYes, mrOk}) HeadlessDialogs().QueueAnswer(a);
  d.ExecuteVerb(help, 0);
  EXPECT_EQ(topics(project), built);
  const std::string ask = "File does not exist : " + project.string() + ", create?";
  EXPECT_EQ(messages(), (std::vector<AnsiString>{ask, ask, "File saved, proceed to Topicsmith Pro"}));
  EXPECT_FALSE(d.IsModified());
  EXPECT_EQ(d.FormText(), form);

  // Building again asks to remove the form's topics first; No keeps them beside the new ones.
  for (TModalResult a : {mrNo, mrOk}) HeadlessDialogs().QueueAnswer(a);
  d.ExecuteVerb(help, 0);
  EXPECT_EQ(messages()[3], "There are declarations for this form already included in the project, remove?");
  std::vector<std::string> twice = built;
  twice.insert(twice.end(), built.begin(), built.end());
  EXPECT_EQ(topics(project), twice);

  // Remove: the counts before and after, another form's topics kept, the closing message.
  {
    // The block closes the stream, so the record is in the file before the verb reads it.
    std::ofstream(project, std::ios::binary | std::ios::app) << topicRecord("Other1", 5, "Form2");
  }
  // Also empties the record of messages, so the next comparison covers the removal alone.
  HeadlessDialogs().Reset();
  for (TModalResult a : {mrOk, mrOk, mrOk}) HeadlessDialogs().QueueAnswer(a);
  d.ExecuteVerb(help, 1);
  // Two builds of three topics and the added one make 7. Only the added one, of the other form,
  // remains.
  EXPECT_EQ(messages(), (std::vector<AnsiString>{"7", "1", "File saved, proceed to Topicsmith Pro"}));
  // The two spaces in a row enclose the empty parent name.
  EXPECT_EQ(topics(project), (std::vector<std::string>{"Other1 5  Form2"}));  // no parent

  // Set context numbers: the author's numbers go into the controls (a topic of a control that is
  // gone and one of another form are passed over); the file is not written; the designer sees
  // the change, marks the form and can take it back.
  const std::string numbered = topicRecord("kvListBox1", 42, "form1") + topicRecord("Gone1", 9, "Form1") +
                               topicRecord("kvListBox2", 77, "Form2") + topicRecord("kvScrollBox1", 3, "Form1");
  { std::ofstream(project, std::ios::binary | std::ios::trunc) << numbered; }
  HeadlessDialogs().Reset();
  // The first record says form1 in lower case and still counts for Form1, so form names match
  // without regard to case.
  d.ExecuteVerb(help, 2);
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(readFile(project), numbered);
  EXPECT_EQ(d.GetProperty(d.Form()->FindComponent("kvListBox1"), "HelpContext"), "42");
  EXPECT_EQ(d.GetProperty(d.Form()->FindComponent("kvScrollBox1"), "HelpContext"), "3");
  // The record for this control names another form, so its 77 is not taken over.
  EXPECT_EQ(d.GetProperty(d.Form()->FindComponent("kvListBox2"), "HelpContext"), "0");
  EXPECT_TRUE(d.IsModified());
  EXPECT_EQ(d.Title(), "help.dfm*");
  EXPECT_NE(d.FormText().find("HelpContext = 42"), std::string::npos);
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(d.FormText().find("HelpContext"), std::string::npos);

  // Switched off, no verb does or shows anything; a double-click builds as the first verb does.
  help = d.Form()->FindComponent("kvHelp1");
  ASSERT_TRUE(d.SetProperty(help, "Enabled", "False"));
  HeadlessDialogs().Reset();
  // No answers are queued, so a verb that did ask something would show up in the messages.
  for (Integer v = 0; v < 3; ++v) d.ExecuteVerb(help, v);
  d.DoubleClick(help);
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(readFile(project), numbered);
  ASSERT_TRUE(d.SetProperty(help, "Enabled", "True"));
  // Without the file, the double-click meets the same two questions as the first build.
  fs::remove(project);
  for (TModalResult a : {mrYes, mrYes, mrOk}) HeadlessDialogs().QueueAnswer(a);
  d.DoubleClick(help);
  EXPECT_EQ(topics(project), built);
}

TEST_F(DesignerRun, APastedHelpAssistantWorksOnTheFormItWasPastedInto) {
  TFormDesigner d;
  d.Drop(kvtest::PaletteClass("TkvListBox"), nullptr, 8, 8);
  TComponent* help = d.Drop(kvtest::PaletteClass("TkvHelp"), nullptr, 300, 200);
  fs::path project = dir_ / "pasted.prj";
  d.SetProperty(help, "ProjectFile", project.string());
  d.Select(help);
  // The cut has freed the name, so the pasted assistant is kvHelp1 again and can be looked up
  // under it.
  ASSERT_TRUE(d.Paste(d.CutSelection()));
  TComponent* pasted = d.Form()->FindComponent("kvHelp1");
  ASSERT_NE(pasted, nullptr);
  // The link to the form is not part of the text and has to be made anew by the paste. The verb
  // below depends on it to find the controls.
  EXPECT_EQ(dynamic_cast<Kvhelp::TkvHelp*>(pasted)->Form(), d.Form());
  for (TModalResult a : {mrYes, mrYes, mrOk}) HeadlessDialogs().QueueAnswer(a);
  d.ExecuteVerb(pasted, 0);
  // The assistant has no window, so the list box is the only topic.
  EXPECT_EQ(topics(project), (std::vector<std::string>{"kvListBox1 0 Form1 Form1"}));
}

}  // namespace
