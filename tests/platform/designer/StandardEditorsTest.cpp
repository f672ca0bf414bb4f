// The designer's own editors: the string-list editor as a scripted request and as a real form
// driven through the headless host, and typed values refused with a message.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>

#include "platform/classes/DialogService.h"
#include "platform/classes/TypInfo.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/designer/StandardEditors.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/stdctrls/ListBox.h"
#include "platform/stdctrls/Memo.h"
#include "platform/stdctrls/StdCtrls.h"

using namespace vcl;

namespace {

// The smallest component with a string list and a ranged number to edit. The list has no setter,
// so an editor must change it in place through the pointer that Lines returns.
class TListHolder : public TComponent {
  VCL_CLASS(TListHolder, TComponent)
 public:
  using TComponent::TComponent;
  TStringList* Lines() const { return FLines.get(); }
  Smallint Width() const { return FWidth; }
  void SetWidth(Smallint V) { FWidth = V; }
  static const TPropertyTable* OwnPublishedProperties() {
    // Built on the first call and kept until the program ends, so the returned pointer stays valid
    // for each TPropInfo taken from it.
    static const TPropertyTable t{
        Prop("Lines", &TListHolder::Lines, nullptr),
        Prop("Width", &TListHolder::Width, &TListHolder::SetWidth),
    };
    return &t;
  }

 private:
  std::unique_ptr<TStringList> FLines = std::make_unique<TStringList>();
  // The refusal test expects this 10 to survive. A Smallint runs from -32768 to 32767.
  Smallint FWidth = 10;
};

// Carries one property for each kind of visual editor. Font, picture and glyph are edited in
// place, while the colour goes through its setter and takes its names from ColorIdents.
class TLook : public TComponent {
  VCL_CLASS(TLook, TComponent)
 public:
  using TComponent::TComponent;
  TFont* Font() const { return FFont.get(); }
  TPicture* Picture() const { return FPicture.get(); }
  TBitmap* Glyph() const { return FGlyph.get(); }
  TColor Color() const { return FColor; }
  void SetColor(TColor V) { FColor = V; }
  static const TPropertyTable* OwnPublishedProperties() {
    static const TPropertyTable t{
        Prop("Font", &TLook::Font, nullptr),
        Prop("Picture", &TLook::Picture, nullptr),
        Prop("Glyph", &TLook::Glyph, nullptr),
        Prop("Color", &TLook::Color, &TLook::SetColor, ColorIdents()),
    };
    return &t;
  }

 private:
  // The three objects are made with the component, so their getters never return null, even before
  // anything has been loaded.
  std::unique_ptr<TFont> FFont = std::make_unique<TFont>();
  std::unique_ptr<TPicture> FPicture = std::make_unique<TPicture>();
  std::unique_ptr<TBitmap> FGlyph = std::make_unique<TBitmap>();
  TColor FColor = clWindow;
};

// Stands in for the designer and counts its notifications. The tests rely on one call per accepted
// edit and none for a refused one.
struct TCountingDesigner : TDesigner {
  int modified = 0;
  void Modified() override { ++modified; }
};

class StandardEditors : public ::testing::Test {
 protected:
  // Scripted answers and the registry are global, so both start empty. No host is installed here;
  // the tests that show real forms do that themselves.
  void SetUp() override {
    HeadlessDialogs().Reset();
    ClearDesignRegistry();
    RegisterStandardPropertyEditors();
  }
  void TearDown() override {
    HeadlessDialogs().Reset();
    ClearDesignRegistry();
  }
};

TEST_F(StandardEditors, StringListEditorAsRequest) {
  TCountingDesigner d;
  TListHolder h(nullptr);
  h.SetName("Holder1");
  h.Lines()->Add("a");
  h.Lines()->Add("b");
  auto e = GetPropertyEditor(&h, *GetPropInfo(&h, "Lines"), &d);
  EXPECT_EQ(e->ClassName(), "TStringListProperty");
  EXPECT_TRUE(e->GetAttributes().Contains(paDialog));
  EXPECT_EQ(e->GetValue(), "(TStringList)");
  // The answer has to be queued before Edit, which asks for it during the call.
  HeadlessDialogs().QueueSettingsAnswer(mrOk, {{"Lines", "x\r\ny"}});
  e->Edit();
  // The request carries the lines joined by a bare line feed with none at the end. The answer may
  // use CR LF, and Text ends every line with CR LF.
  EXPECT_EQ(HeadlessDialogs().SettingsShown().back().Get("Lines"), "a\nb");
  EXPECT_EQ(h.Lines()->Text(), "x\r\ny\r\n");
  EXPECT_EQ(d.modified, 1);
}

TEST_F(StandardEditors, StringListEditorAsRealForm) {
  THeadlessHost& host = InstallHeadlessHost();
  // Replaces the dialog service of the whole process. The old one is kept so that the end of the
  // test can put it back for the tests that use scripted answers.
  TDialogService* previous = InstallFormDialogs();
  TListHolder h(nullptr);
  h.Lines()->Add("one");
  h.Lines()->Add("two");
  h.Lines()->Add("three");
  AnsiString caption;
  // A text to type in: Enter is a new line, Ctrl+Enter takes the lines.
  std::string counted;
  // The step is only queued here and runs once EditStringList shows its form. It fills caption and
  // counted by reference, so both must outlive that call. An ASSERT inside it leaves just the
  // step, not the test.
  host.QueueModal([&](TCustomForm& f) {
    caption = f.Caption();
    auto* memo = dynamic_cast<TMemo*>(f.FindComponent("Lines"));
    ASSERT_NE(memo, nullptr);
    ASSERT_EQ(memo->Lines()->Count(), 3);
    // Position 3 is the end of the first line. Enter opens an empty line there and the typing
    // fills it, so three lines become four and "two" stays whole.
    memo->SetSelStart(3);  // after "one"
    host.PressKey(VK_RETURN);
    host.TypeText("half");
    // Read before Ctrl+Enter closes the form, since the label goes with it.
    counted = dynamic_cast<TLabel*>(f.FindComponent("Count"))->Caption();
    host.PressKey(VK_RETURN, {ssCtrl});
  });
  EXPECT_TRUE(EditStringList(*h.Lines(), "Holder.Lines"));
  EXPECT_EQ(caption, "Holder.Lines");
  EXPECT_EQ(counted, "4 lines");
  EXPECT_EQ(h.Lines()->Text(), "one\r\nhalf\r\ntwo\r\nthree\r\n");
  // OK by the mouse takes them too; Escape drops what was typed.
  host.QueueModal([&](TCustomForm& f) {
    auto* memo = dynamic_cast<TMemo*>(f.FindComponent("Lines"));
    ASSERT_NE(memo, nullptr);
    // With everything selected, the typing replaces the text instead of adding to it.
    memo->SelectAll();
    host.TypeText("only");
    host.Click(dynamic_cast<TControl*>(f.FindComponent("OK")));
  });
  EXPECT_TRUE(EditStringList(*h.Lines(), "Holder.Lines"));
  EXPECT_EQ(h.Lines()->Text(), "only\r\n");
  host.QueueModal([&](TCustomForm& f) {
    dynamic_cast<TMemo*>(f.FindComponent("Lines"))->SelectAll();
    host.TypeText("gone");
    host.PressKey(VK_ESCAPE);
  });
  // False reports the Escape. The list still holds "only" from the second round, so the memo works
  // on a copy and the list is written only on acceptance.
  EXPECT_FALSE(EditStringList(*h.Lines(), "Holder.Lines"));
  EXPECT_EQ(h.Lines()->Text(), "only\r\n");
  // Nothing left in the queue proves that each step met a form.
  EXPECT_EQ(host.PendingSteps(), 0u);
  SetDialogService(previous);
}

TEST_F(StandardEditors, IllTypedAndOutOfRangeValuesKeepTheOldValue) {
  TCountingDesigner d;
  TListHolder h(nullptr);
  auto e = GetPropertyEditor(&h, *GetPropInfo(&h, "Width"), &d);
  // 40000 lies above the Smallint maximum and would wrap to -25536 if it were simply cut to 16
  // bits; -32769 is one below the minimum.
  for (const char* bad : {"abc", "40000", "-32769", ""}) {
    // Each refusal shows a message box, which needs an answer of its own.
    HeadlessDialogs().QueueAnswer(mrOk);
    EXPECT_FALSE(ApplyPropertyValue(*e, bad)) << bad;
    EXPECT_EQ(h.Width(), 10) << bad;
    // Calling back() on an empty list is undefined, so the test stops here if no message was
    // shown.
    ASSERT_FALSE(HeadlessDialogs().Shown().empty());
    EXPECT_EQ(HeadlessDialogs().Shown().back().DlgType, mtError);
  }
  EXPECT_EQ(d.modified, 0);
  // The lowest value a Smallint holds is still accepted, so the limit itself counts as in range.
  EXPECT_TRUE(ApplyPropertyValue(*e, "-32768"));
  EXPECT_EQ(h.Width(), -32768);
  EXPECT_EQ(d.modified, 1);
}

TEST_F(StandardEditors, ColoursFontsAndPictures) {
  TCountingDesigner d;
  TLook look(nullptr);
  // The editors keep working on look and d, so both are declared before them and outlive them.
  auto editor = [&](const char* Name) { return GetPropertyEditor(&look, *GetPropInfo(&look, Name), &d); };
  // Colours: the named ones as a value list; a name or a number is taken.
  auto color = editor("Color");
  EXPECT_TRUE(color->GetAttributes().Contains(paValueList));
  std::vector<AnsiString> names;
  color->GetValues([&](const AnsiString& n) { names.push_back(n); });
  EXPECT_NE(std::find(names.begin(), names.end(), "clRed"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "clBtnFace"), names.end());
  EXPECT_EQ(color->GetValue(), "clWindow");
  EXPECT_TRUE(ApplyPropertyValue(*color, "clRed"));
  EXPECT_EQ(look.Color(), clRed);
  HeadlessDialogs().QueueAnswer(mrOk);
  EXPECT_FALSE(ApplyPropertyValue(*color, "clNoSuchColour"));
  EXPECT_EQ(look.Color(), clRed);

  // Fonts through the font dialog; a bad size keeps the font.
  auto font = editor("Font");
  EXPECT_EQ(font->ClassName(), "TFontProperty");
  EXPECT_TRUE(font->GetAttributes().Contains(paDialog));
  look.Font()->SetName("Arial");
  look.Font()->SetSize(10);
  HeadlessDialogs().QueueSettingsAnswer(mrOk, {{"Name", "DejaVu Sans"}, {"Size", "14"}, {"Style", "fsBold,fsItalic"}, {"Color", "clNavy"}});
  font->Edit();
  // The dialog was opened with the font's own size, not with the 14 that came back.
  EXPECT_EQ(HeadlessDialogs().SettingsShown().back().Get("Size"), "10");
  EXPECT_EQ(look.Font()->Name(), "DejaVu Sans");
  EXPECT_EQ(look.Font()->Size(), 14);
  EXPECT_EQ(look.Font()->Style(), (TFontStyles{fsBold, fsItalic}));
  EXPECT_EQ(look.Font()->Color(), clNavy);
  // One for clRed and one for the font. Name, size, style and colour changed together but count as
  // a single edit, and the unknown colour added nothing.
  EXPECT_EQ(d.modified, 2);
  EXPECT_EQ(HeadlessDialogs().SettingsShown().back().Kind, "FontDialog");
  // The first is not a number, and the other two lie outside the sizes the editor takes. Each
  // answer says OK, so the value itself is what gets refused.
  for (const char* size : {"huge", "0", "5000"}) {
    HeadlessDialogs().QueueSettingsAnswer(mrOk, {{"Size", size}});
    font->Edit();
    EXPECT_EQ(look.Font()->Size(), 14) << size;
  }
  EXPECT_EQ(d.modified, 2);

  // Pictures and bitmaps through the open dialog; a damaged file keeps the old picture.
  std::string dir = ::testing::TempDir();
  // The process id keeps test runs that share a temporary directory from overwriting each other's
  // files.
  std::string good = dir + "kv_look_" + std::to_string(::getpid()) + ".bmp";
  std::string bad = dir + "kv_look_bad_" + std::to_string(::getpid()) + ".bmp";
  {
    TBitmap b;
    // Width and height differ, so mixing them up would show: the glyph is checked for 3 and the
    // picture for 2.
    b.SetSize(3, 2);
    b.SaveToFile(good);
    std::ofstream(bad) << "not a bitmap";
  }
  auto glyph = editor("Glyph");
  auto picture = editor("Picture");
  EXPECT_EQ(glyph->GetValue(), "(None)");
  HeadlessDialogs().QueueSettingsAnswer(mrOk, {{"FileName", good}});
  glyph->Edit();
  EXPECT_EQ(look.Glyph()->Width(), 3);
  EXPECT_EQ(glyph->GetValue(), "(TBitmap)");
  HeadlessDialogs().QueueSettingsAnswer(mrOk, {{"FileName", good}});
  picture->Edit();
  EXPECT_EQ(look.Picture()->Height(), 2);
  HeadlessDialogs().QueueSettingsAnswer(mrOk, {{"FileName", bad}});
  // A damaged file needs two answers: the open dialog takes the one above, and the error message
  // that follows takes this one.
  HeadlessDialogs().QueueAnswer(mrOk);
  glyph->Edit();
  EXPECT_EQ(look.Glyph()->Width(), 3);
  EXPECT_EQ(HeadlessDialogs().Shown().back().DlgType, mtError);
  EXPECT_EQ(HeadlessDialogs().SettingsShown().back().Kind, "OpenFile");
  // Two from the colour and the font, then one each for the glyph and the picture; the damaged
  // file adds none.
  EXPECT_EQ(d.modified, 4);
  std::remove(good.c_str());
  std::remove(bad.c_str());
}

TEST_F(StandardEditors, FontDialogAsRealForm) {
  THeadlessHost& host = InstallHeadlessHost();
  TDialogService* previous = InstallFormDialogs();
  TCountingDesigner d;
  TLook look(nullptr);
  look.Font()->SetSize(9);
  host.QueueModal([&](TCustomForm& f) {
    EXPECT_EQ(dynamic_cast<TEdit*>(f.FindComponent("Size"))->Text(), "9");
    dynamic_cast<TEdit*>(f.FindComponent("Size"))->SetText("12");
    host.Click(dynamic_cast<TControl*>(f.FindComponent("Underline")));
    host.Click(dynamic_cast<TControl*>(f.FindComponent("OK")));
  });
  // The temporary editor lives to the end of the statement, which is long enough because Edit
  // returns only after the queued step has closed the form.
  GetPropertyEditor(&look, *GetPropInfo(&look, "Font"), &d)->Edit();
  EXPECT_EQ(look.Font()->Size(), 12);
  EXPECT_EQ(look.Font()->Style(), (TFontStyles{fsUnderline}));
  EXPECT_EQ(host.PendingSteps(), 0u);
  SetDialogService(previous);
}

TEST_F(StandardEditors, SetsAsCheckLists) {
  THeadlessHost& host = InstallHeadlessHost();
  TCountingDesigner d;
  TLook look(nullptr);
  look.SetName("Look1");
  const TPropInfo& style = *GetPropInfo(look.Font(), "Style");
  // The property belongs to the font, not to the component, so the editor is built directly on the
  // TFont and its own property record.
  TPropertyEditor e(&d, look.Font(), &style);
  EXPECT_TRUE(e.GetAttributes().Contains(paDialog));
  look.Font()->SetStyle({fsItalic});
  // The answer replaces the set and is not merged into it: fsItalic is not listed, so it goes.
  HeadlessDialogs().QueueSettingsAnswer(mrOk, {{"Checked", "fsBold,fsUnderline"}});
  e.Edit();
  // Refers to an entry inside the dialog log, so it is used before another dialog is shown or the
  // log is reset.
  const TSettingsDialogRequest& shown = HeadlessDialogs().SettingsShown().back();
  EXPECT_EQ(shown.Kind, "Set");
  EXPECT_EQ(shown.Get("Checked"), "fsItalic");
  EXPECT_EQ(*shown.ChoicesOf("Elements"), (std::vector<AnsiString>{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}));
  EXPECT_EQ(look.Font()->Style(), (TFontStyles{fsBold, fsUnderline}));
  EXPECT_EQ(d.modified, 1);
  // The real form: one check box per element.
  TDialogService* previous = InstallFormDialogs();
  host.QueueModal([&](TCustomForm& f) {
    EXPECT_TRUE(dynamic_cast<TCheckBox*>(f.FindComponent("fsBold"))->Checked());
    EXPECT_FALSE(dynamic_cast<TCheckBox*>(f.FindComponent("fsStrikeOut"))->Checked());
    // Starting from bold and underline, one click clears bold and the next sets strike-out, which
    // leaves underline and strike-out.
    host.Click(dynamic_cast<TControl*>(f.FindComponent("fsBold")));
    host.Click(dynamic_cast<TControl*>(f.FindComponent("fsStrikeOut")));
    host.Click(dynamic_cast<TControl*>(f.FindComponent("OK")));
  });
  e.Edit();
  EXPECT_EQ(look.Font()->Style(), (TFontStyles{fsUnderline, fsStrikeOut}));
  host.QueueModal([&](TCustomForm& f) {
    host.Click(dynamic_cast<TControl*>(f.FindComponent("fsBold")));
    // Bold was ticked before Cancel, so an unchanged style shows that the boxes act on the font
    // only through OK.
    host.Click(dynamic_cast<TControl*>(f.FindComponent("Cancel")));
  });
  e.Edit();
  EXPECT_EQ(look.Font()->Style(), (TFontStyles{fsUnderline, fsStrikeOut}));
  EXPECT_EQ(host.PendingSteps(), 0u);
  SetDialogService(previous);
}

}  // namespace
