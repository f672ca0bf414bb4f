// The colour, font, find and replace dialogs: what they ask the dialog service, what a scripted
// answer does to them, their real forms driven through the headless host, and what form files
// keep of them.
#include <gtest/gtest.h>

#include "platform/classes/Filer.h"
#include "platform/graphics/FontList.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/ColorDialog.h"
#include "platform/stdctrls/ComboBox.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/stdctrls/FileCtrl.h"
#include "platform/stdctrls/FindDialog.h"
#include "platform/stdctrls/FontDialog.h"
#include "platform/stdctrls/ListBox.h"
#include "tests/platform/stdctrls/FormText.h"

using namespace vcl;
using formtext::toText;
using formtext::readInto;

namespace {

// Tests the dialogs along two routes. On the scripted route a test queues answers in
// HeadlessDialogs(), runs Execute and then reads back the request that was recorded. On the other
// it calls InstallFormDialogs and hands QueueModal a callback that works the real form while
// Execute is still waiting. Either way the queue has to be filled before Execute, which does not
// return until the dialog is answered. The find and replace dialogs are modeless, so their test
// simply carries on with the open form. The scripted service is shared between tests, so the
// fixture resets it on both sides of each one.
class DialogsPage : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &InstallHeadlessHost();
    // Requests recorded or answers left over by an earlier test would otherwise be taken for this
    // one's.
    HeadlessDialogs().Reset();
  }
  void TearDown() override {
    // Some tests install the form-based service and do not remove it themselves; clearing it here
    // keeps it from reaching the next test.
    SetDialogService(nullptr);
    HeadlessDialogs().Reset();
  }
  THeadlessHost* host = nullptr;
};

// Runs one dialog twice, first cancelled and then accepted, so the second half starts from the
// custom colours that the first half left in place.
TEST_F(DialogsPage, ColorDialogScriptedKeepsItsCustomColours) {
  TColorDialog d(nullptr);
  d.SetColor(clTeal);
  d.CustomColors()->Add("ColorA=0000FF");
  d.CustomColors()->Add("ColorC=00FF00");
  d.CustomColors()->Add("ColorZ=123456");  // not a slot: dropped
  d.CustomColors()->Add("junk");
  HeadlessDialogs().QueueSettingsAnswer(mrCancel);
  EXPECT_FALSE(d.Execute());
  EXPECT_EQ(d.Color(), clTeal);
  // Read this before the next Execute, which records a request of its own.
  const TSettingsDialogRequest& asked = HeadlessDialogs().SettingsShown().back();
  EXPECT_EQ(asked.Kind, "Color");
  EXPECT_EQ(asked.Get("Color"), "clTeal");
  // The hex digits run blue, green, red, so 0000FF in slot A is clRed and 00FF00 in slot C is
  // clLime. Slot B was not set and goes out as clWhite. The first 25 characters are enough to show
  // the order of the slots.
  EXPECT_EQ(asked.Get("CustomColors").substr(0, 25), "clRed,clWhite,clLime,clWh");
  // The answer names only the first two slots, which leaves slot C to show whether the merge keeps
  // the rest.
  HeadlessDialogs().QueueSettingsAnswer(mrOk, {{"Color", "$00123456"}, {"CustomColors", "clBlue,clYellow"}});
  EXPECT_TRUE(d.Execute());
  EXPECT_EQ(d.Color(), TColor(0x123456));
  // An accepted dialog writes out all sixteen slots, A to P, so the two unusable lines added above
  // are gone.
  ASSERT_EQ(d.CustomColors()->Count(), 16);
  EXPECT_EQ(d.CustomColors()->Strings(0), "ColorA=FF0000");
  EXPECT_EQ(d.CustomColors()->Strings(1), "ColorB=00FFFF");
  EXPECT_EQ(d.CustomColors()->Strings(2), "ColorC=00FF00");  // what the answer did not name stays
  // A slot that neither the program nor the answer filled is written as white.
  EXPECT_EQ(d.CustomColors()->Strings(15), "ColorP=FFFFFF");
}

TEST_F(DialogsPage, ColorDialogAsRealForm) {
  InstallFormDialogs();
  TColorDialog d(nullptr);
  d.SetColor(BasicColors()[9]);  // yellow, on the basic grid
  std::vector<TColor> seen;
  // The callback runs inside Execute, so it collects colours in seen and the comparisons follow
  // once the dialog has closed.
  host->QueueModal([&](TCustomForm& f) {
    auto* basic = dynamic_cast<TColorCellGrid*>(f.FindComponent("Basic"));
    auto* custom = dynamic_cast<TColorCellGrid*>(f.FindComponent("Custom"));
    auto* red = dynamic_cast<TEdit*>(f.FindComponent("Red"));
    auto* sample = dynamic_cast<TControl*>(f.FindComponent("Sample"));
    // A failed ASSERT here leaves only the callback, not the test. The size check on seen after
    // Execute is what stops the test in that case.
    ASSERT_TRUE(basic && custom && red && sample);
    EXPECT_EQ(basic->Selected(), 9);
    EXPECT_EQ(red->Text(), "255");
    // A click on the third cell of the second row, then the right arrow.
    TRect r = basic->CellRect(10);
    // Cells are numbered row by row from zero. Index 10 is the third cell of the second row
    // because a row holds eight: 8 + 2 = 10.
    host->Click(basic, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    seen.push_back(sample->Color());
    // The arrow key moves on from the clicked cell, so the sample should now show cell 11.
    host->PressKey(VK_RIGHT);
    seen.push_back(sample->Color());
    // The edits make a colour of their own, which goes to the custom cells.
    dynamic_cast<TEdit*>(f.FindComponent("Green"))->SetText("16");
    host->Click(dynamic_cast<TControl*>(f.FindComponent("AddCustom")));
    // The cell shows it on screen.
    TRect c0 = custom->CellRect(0);
    // The screenshot covers the whole form, so the cell's position is built up from the client
    // area's offset, the grid's offset and the middle of the cell. Left and Top count from the
    // parent, so the sum holds only while the grid sits directly on the form.
    auto shot = host->Screenshot(&f);
    TPoint at = f.ClientInSurface();
    at.X += custom->Left() + (c0.Left + c0.Right) / 2;
    at.Y += custom->Top() + (c0.Top + c0.Bottom) / 2;
    seen.push_back(shot->GetPixel(at.X, at.Y));
    // The focused Add button would take Enter; OK is pressed.
    host->Click(dynamic_cast<TControl*>(f.FindComponent("OK")));
  });
  ASSERT_TRUE(d.Execute());
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], BasicColors()[10]);
  EXPECT_EQ(seen[1], BasicColors()[11]);
  // Green is the middle byte. The mask keeps red and blue from cell 11, and 16 << 8 puts 0x10 in
  // green's place; 0xFFFFFF, for example, would become 0xFF10FF.
  TColor mixed = TColor((BasicColors()[11] & 0xFF00FF) | (16 << 8));
  EXPECT_EQ(seen[2], mixed);
  EXPECT_EQ(d.Color(), mixed);
  EXPECT_EQ(d.CustomColors()->Strings(0), "ColorA=" + IntToHex(mixed, 6));
}

TEST_F(DialogsPage, ColorDialogWithoutMixingOffersOnlyItsCells) {
  InstallFormDialogs();
  // Both passes run the same checks, and the expected state is simply the opposite of prevent.
  for (bool prevent : {false, true}) {
    SCOPED_TRACE(prevent ? "cdPreventFullOpen" : "full");
    TColorDialog d(nullptr);
    if (prevent) d.SetOptions({cdPreventFullOpen});
    // Both start out false, so the pass without the option can succeed only if the callback really
    // ran and found the controls enabled.
    bool editable = false, addable = false;
    host->QueueModal([&](TCustomForm& f) {
      editable = dynamic_cast<TControl*>(f.FindComponent("Red"))->Enabled();
      addable = dynamic_cast<TControl*>(f.FindComponent("AddCustom"))->Enabled();
      // Setting the modal result ends the dialog without pressing a button, and Execute then
      // returns false.
      f.SetModalResult(mrCancel);
    });
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(editable, !prevent);
    EXPECT_EQ(addable, !prevent);
  }
}

TEST_F(DialogsPage, FontDialogOffersTheInstalledFamilies) {
  std::vector<AnsiString> families = InstalledFontFamilies();
  ASSERT_FALSE(families.empty());
  // Strictly less than zero asks for two things at once: the names are sorted without regard to
  // case, and no name appears twice.
  for (size_t i = 1; i < families.size(); ++i) EXPECT_LT(AnsiCompareText(families[i - 1], families[i]), 0);
  TFontDialog d(nullptr);
  // The standard font name is not installed here; the dialog opens on what draws it.
  HeadlessDialogs().QueueSettingsAnswer(mrCancel);
  EXPECT_FALSE(d.Execute());
  const TSettingsDialogRequest& asked = HeadlessDialogs().SettingsShown().back();
  EXPECT_EQ(asked.Kind, "FontDialog");
  EXPECT_EQ(*asked.ChoicesOf("Names"), families);
  // The request carries an installed family, while the dialog's own font still has its old name
  // after Cancel, as checked below.
  EXPECT_NE(std::find(families.begin(), families.end(), asked.Get("Name")), families.end()) << asked.Get("Name");
  EXPECT_EQ(asked.Get("Size"), "8");
  EXPECT_EQ(d.Font()->Name(), "MS Sans Serif");  // Cancel changes nothing

  // The rows share one dialog, so a refused size shows up as the size from the row before. The
  // first row sets 12; then 0, abc and 2000 are refused and 12 stays. With the limit on, 30 lies
  // outside 10 to 24 and is refused too, while 20 is taken. The style is replaced in every row,
  // even when the size is not.
  struct Case {
    const char* Size;
    const char* Style;
    bool Limit;
    Integer WantSize;
    TFontStyles WantStyle;
  };
  for (Case c : {Case{"12", "fsBold,fsItalic", false, 12, {fsBold, fsItalic}}, Case{"0", "", false, 12, {}},
                 Case{"abc", "fsUnderline", false, 12, {fsUnderline}}, Case{"2000", "", false, 12, {}},
                 Case{"30", "", true, 12, {}}, Case{"20", "fsStrikeOut", true, 20, {fsStrikeOut}}}) {
    SCOPED_TRACE(c.Size);
    d.SetOptions(c.Limit ? TFontDialogOptions{fdEffects, fdLimitSize} : TFontDialogOptions{fdEffects});
    d.SetMinFontSize(10);
    d.SetMaxFontSize(24);
    HeadlessDialogs().QueueSettingsAnswer(mrOk, {{"Name", "DejaVu Sans"}, {"Size", c.Size}, {"Style", c.Style}, {"Color", "clRed"}});
    EXPECT_TRUE(d.Execute());
    EXPECT_EQ(d.Font()->Name(), "DejaVu Sans");
    EXPECT_EQ(d.Font()->Size(), c.WantSize);
    EXPECT_EQ(d.Font()->Style(), c.WantStyle);
    EXPECT_EQ(d.Font()->Color(), clRed);
  }
}

TEST_F(DialogsPage, FontDialogOptionsNarrowWhatTheUserMayChange) {
  const std::vector<AnsiString> fixed = InstalledFontFamilies(true);
  ASSERT_FALSE(fixed.empty());
  // This relies on the fonts of the test machine: a fixed-pitch family without Mono in its name
  // would fail here.
  for (const AnsiString& f : fixed) EXPECT_NE(f.find("Mono"), AnsiString::npos) << f;
  EXPECT_LT(fixed.size(), InstalledFontFamilies().size());
  struct Case {
    const char* Name;
    TFontDialogOptions Options;
    std::vector<std::vector<std::pair<AnsiString, AnsiString>>> Answers;  // one per showing
    size_t WantMessages;
    const char* WantName;
    Integer WantSize;
    TFontStyles WantStyle;
  };
  // Both answers ask for size 20 and bold, while each dialog starts at size 10 and italic. A value
  // that an option protects can therefore be told from one that was taken over.
  const std::vector<std::pair<AnsiString, AnsiString>> made = {{"Name", "No Such Face"}, {"Size", "20"}, {"Style", "fsBold"}};
  const std::vector<std::pair<AnsiString, AnsiString>> real = {{"Name", "DejaVu Serif"}, {"Size", "20"}, {"Style", "fsBold"}};
  const Case cases[] = {
      {"anything goes", {}, {made}, 0, "No Such Face", 20, {fsBold}},
      {"the face must exist", {fdForceFontExist}, {made, real}, 1, "DejaVu Serif", 20, {fsBold}},
      {"no size choice", {fdNoSizeSel}, {real}, 0, "DejaVu Serif", 10, {fsBold}},
      {"no style choice", {fdNoStyleSel}, {real}, 0, "DejaVu Serif", 20, {fsItalic}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The counts below are exact, so each case has to start from an empty record.
    HeadlessDialogs().Reset();
    TFontDialog d(nullptr);
    d.Font()->SetSize(10);
    d.Font()->SetStyle({fsItalic});
    d.SetOptions(c.Options);
    for (auto& a : c.Answers) HeadlessDialogs().QueueSettingsAnswer(mrOk, a);
    // Message boxes take their answers through QueueAnswer and the dialog itself through
    // QueueSettingsAnswer. With fdForceFontExist the unknown face brings up one message, and the
    // dialog is then shown again for the second answer.
    for (size_t i = 0; i < c.WantMessages; ++i) HeadlessDialogs().QueueAnswer(mrOk);
    EXPECT_TRUE(d.Execute());
    // Shown holds the message boxes and SettingsShown the showings of the dialog, so the forced
    // case must give 1 and 2.
    EXPECT_EQ(HeadlessDialogs().Shown().size(), c.WantMessages);
    EXPECT_EQ(HeadlessDialogs().SettingsShown().size(), c.Answers.size());
    EXPECT_EQ(d.Font()->Name(), c.WantName);
    EXPECT_EQ(d.Font()->Size(), c.WantSize);
    EXPECT_EQ(d.Font()->Style(), c.WantStyle);
  }
  TFontDialog mono(nullptr);
  mono.SetOptions({fdFixedPitchOnly});
  HeadlessDialogs().Reset();
  HeadlessDialogs().QueueSettingsAnswer(mrCancel);
  mono.Execute();
  EXPECT_EQ(*HeadlessDialogs().SettingsShown().back().ChoicesOf("Names"), fixed);
}

TEST_F(DialogsPage, FontDialogAsRealForm) {
  InstallFormDialogs();
  TFontDialog d(nullptr);
  d.Font()->SetName("Liberation Serif");
  d.Font()->SetSize(10);
  Integer inkPlain = 0, inkBold = 0;
  host->QueueModal([&](TCustomForm& f) {
    auto* names = dynamic_cast<TListBox*>(f.FindComponent("Names"));
    auto* faces = dynamic_cast<TListBox*>(f.FindComponent("Faces"));
    auto* sizeEdit = dynamic_cast<TEdit*>(f.FindComponent("Size"));
    auto* sample = dynamic_cast<TControl*>(f.FindComponent("Sample"));
    ASSERT_TRUE(names && faces && sizeEdit && sample);
    EXPECT_EQ(names->Items()->Strings(names->ItemIndex()), "Liberation Serif");
    // Counts the pure black pixels inside the sample. The difference between the two screen
    // positions places the sample within the form's client area, however deeply it is nested, and
    // o moves that into the screenshot.
    auto ink = [&] {
      auto shot = host->Screenshot(&f);
      TPoint o = f.ClientInSurface();
      TPoint p = sample->ClientToScreen(Point(0, 0));
      TPoint fp = f.ClientToScreen(Point(0, 0));
      Integer n = 0;
      for (Integer y = 0; y < sample->Height(); ++y)
        for (Integer x = 0; x < sample->Width(); ++x)
          n += shot->GetPixel(o.X + p.X - fp.X + x, o.Y + p.Y - fp.Y + y) == clBlack;
      return n;
    };
    inkPlain = ink();
    host->Click(faces, 10, faces->ItemRect(2).Top + 3);  // Bold
    // The size is typed after the face is chosen, so the second measurement covers both changes.
    sizeEdit->SetText("14");
    inkBold = ink();
    host->PressKey(VK_RETURN);
  });
  ASSERT_TRUE(d.Execute());
  // Without this floor an empty sample would count as zero, and the comparison below would pass
  // with hardly any ink at all.
  EXPECT_GT(inkPlain, 20);
  EXPECT_GT(inkBold, inkPlain * 3 / 2);  // bigger and bolder: clearly more ink
  EXPECT_EQ(d.Font()->Style(), TFontStyles{fsBold});
  EXPECT_EQ(d.Font()->Size(), 14);
  EXPECT_EQ(d.Font()->Name(), "Liberation Serif");
}

TEST_F(DialogsPage, FindAndReplaceAreModelessFormsThatReportEachPress) {
  auto owner = std::make_unique<TForm>(nullptr);
  auto* find = new TReplaceDialog(owner.get());
  find->SetFindText("needle");
  find->SetOptions({frDown, frMatchCase});
  std::vector<std::string> log;
  // Makes a handler that logs its label, the options that are set and both texts. The label is
  // copied because it is a parameter of record and is gone by the time the handler runs; the
  // dialog and the log live as long as the test and are held by reference.
  auto record = [&](const char* What) {
    return [&, What](TObject*) {
      std::string o = What;
      // The options are tried in a fixed order, so the same set gives the same log line each time.
      for (TFindOption opt : {frFindNext, frReplace, frReplaceAll, frDown, frMatchCase, frWholeWord})
        if (find->Options().Contains(opt)) o += std::string(" ") + VclEnumInfo(opt).NameOf(opt);
      log.push_back(o + " " + find->FindText() + "/" + find->ReplaceText());
    };
  };
  find->OnFind = record("find");
  find->OnReplace = record("replace");
  int closed = 0;
  find->OnClose = [&](TObject*) { ++closed; };
  EXPECT_TRUE(find->Execute());  // returns at once: the form stays up
  TForm* f = find->DialogForm();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->Visible());
  EXPECT_EQ(dynamic_cast<TEdit*>(f->FindComponent("FindText"))->Text(), "needle");
  auto press = [&](const char* Name) { host->Click(dynamic_cast<TControl*>(f->FindComponent(Name))); };
  press("FindNext");
  dynamic_cast<TEdit*>(f->FindComponent("ReplaceText"))->SetText("pin");
  // Item 0 of Direction is the upward search, which is why frDown is missing from the later log
  // lines.
  dynamic_cast<TComboBox*>(f->FindComponent("Direction"))->SetItemIndex(0);
  host->Click(dynamic_cast<TControl*>(f->FindComponent("WholeWord")));
  press("Replace");
  press("ReplaceAll");
  // Each press reports its own action option and drops the previous one: frFindNext gives way to
  // frReplace, and that to frReplaceAll. The text typed after the first press appears from the
  // second line on.
  EXPECT_EQ(log, (std::vector<std::string>{"find frFindNext frDown frMatchCase needle/",
                                           "replace frReplace frMatchCase frWholeWord needle/pin",
                                           "replace frReplaceAll frMatchCase frWholeWord needle/pin"}));
  // Nothing to find, nothing to press.
  dynamic_cast<TEdit*>(f->FindComponent("FindText"))->SetText("");
  EXPECT_FALSE(dynamic_cast<TControl*>(f->FindComponent("FindNext"))->Enabled());
  // Escape hides the form but does not destroy it, so f can still be used below.
  host->PressKey(VK_ESCAPE);
  EXPECT_FALSE(f->Visible());
  EXPECT_EQ(closed, 1);
  // Shown again, it is the same form with what was set meanwhile.
  find->SetFindText("hay");
  find->Execute();
  EXPECT_EQ(find->DialogForm(), f);
  EXPECT_TRUE(f->Visible());
  EXPECT_EQ(dynamic_cast<TEdit*>(f->FindComponent("FindText"))->Text(), "hay");
  // Closing from code fires OnClose just as Escape did, which brings the count to two.
  find->CloseDialog();
  EXPECT_EQ(closed, 2);
}

TEST_F(DialogsPage, DialogsInFormFiles) {
  auto root = std::make_unique<TForm>(nullptr);
  // The name has to be registered before the form is read, so that the OnFind line finds a method
  // to bind to.
  root->RegisterMethod("FindDialog1Find", [](TObject*) {});
  readInto(
      "object Form1: TForm\n"
      "  object ColorDialog1: TColorDialog\n"
      "    Color = clNavy\n"
      "    CustomColors.Strings = (\n"
      "      'ColorA=FFFFFF'\n"
      "      'ColorB=C0C0C0')\n"
      "    Options = [cdFullOpen]\n"
      "    Left = 8\n"
      "    Top = 8\n"
      "  end\n"
      "  object FontDialog1: TFontDialog\n"
      "    Font.Charset = DEFAULT_CHARSET\n"
      "    Font.Color = clWindowText\n"
      "    Font.Height = -13\n"
      "    Font.Name = 'Arial'\n"
      "    Font.Style = [fsItalic]\n"
      "    MinFontSize = 6\n"
      "    MaxFontSize = 30\n"
      "    Options = [fdEffects, fdLimitSize]\n"
      "    Left = 40\n"
      "    Top = 8\n"
      "  end\n"
      "  object FindDialog1: TFindDialog\n"
      "    FindText = 'abc'\n"
      "    Options = [frDown, frHideUpDown]\n"
      "    OnFind = FindDialog1Find\n"
      "    Left = 72\n"
      "    Top = 8\n"
      "  end\n"
      "  object ReplaceDialog1: TReplaceDialog\n"
      "    ReplaceText = 'xyz'\n"
      "    Left = 104\n"
      "    Top = 8\n"
      "  end\n"
      "end\n",
      root.get());
  auto* cd = dynamic_cast<TColorDialog*>(root->FindComponent("ColorDialog1"));
  auto* fd = dynamic_cast<TFontDialog*>(root->FindComponent("FontDialog1"));
  auto* find = dynamic_cast<TFindDialog*>(root->FindComponent("FindDialog1"));
  auto* rd = dynamic_cast<TReplaceDialog*>(root->FindComponent("ReplaceDialog1"));
  ASSERT_TRUE(cd && fd && find && rd);
  EXPECT_EQ(cd->Color(), clNavy);
  // Reading keeps just the two lines in the file; the filling up to sixteen slots comes with an
  // accepted dialog.
  EXPECT_EQ(cd->CustomColors()->Count(), 2);
  EXPECT_TRUE(cd->Options().Contains(cdFullOpen));
  EXPECT_EQ(fd->Font()->Name(), "Arial");
  EXPECT_EQ(fd->Font()->Style(), TFontStyles{fsItalic});
  EXPECT_EQ(fd->MaxFontSize(), 30);
  EXPECT_EQ(find->FindText(), "abc");
  EXPECT_TRUE(find->Options().Contains(frHideUpDown));
  EXPECT_TRUE(static_cast<bool>(find->OnFind));
  EXPECT_EQ(rd->ReplaceText(), "xyz");
  // Writes the loaded form back to text, so the lines below have to survive a full round trip.
  AnsiString text = toText(root.get());
  for (const char* line : {"Color = clNavy", "'ColorB=C0C0C0'", "Font.Name = 'Arial'", "Options = [fdEffects, fdLimitSize]",
                           "Options = [frDown, frHideUpDown]", "OnFind = FindDialog1Find", "ReplaceText = 'xyz'"})
    EXPECT_NE(text.find(line), AnsiString::npos) << line << "\n" << text;
  // The replace dialog's options are at their default and stay out.
  AnsiString own = text.substr(text.find("object ReplaceDialog1"));
  // The search runs to the end of the text, which works because ReplaceDialog1 is the last
  // component. Another dialog with options after it would be found here by mistake.
  EXPECT_EQ(own.find("Options"), AnsiString::npos) << own;
}

TEST_F(DialogsPage, EveryDialogTellsWhenItIsUpAndWhenItGoes) {
  TOpenDialog open(nullptr);
  TSaveDialog save(nullptr);
  TColorDialog color(nullptr);
  TFontDialog font(nullptr);
  open.InitialDir = save.InitialDir = "/tmp";
  for (TCommonDialog* d : std::vector<TCommonDialog*>{&open, &save, &color, &font}) {
    for (TModalResult answer : {mrOk, mrCancel}) {
      SCOPED_TRACE(d->ClassName() + (answer == mrOk ? " OK" : " Cancel"));
      std::vector<std::string> log;
      // The handlers refer to this pass's log, so both are set anew before each Execute.
      d->OnShow = [&](TObject* S) {
        EXPECT_EQ(S, d);
        log.push_back("show, asked " + std::to_string(HeadlessDialogs().SettingsShown().size()));
      };
      d->OnClose = [&](TObject*) { log.push_back("close, asked " + std::to_string(HeadlessDialogs().SettingsShown().size())); };
      HeadlessDialogs().Reset();
      // The same answer goes to all four dialogs, although only the open and save dialogs have a
      // file name to fill.
      HeadlessDialogs().QueueSettingsAnswer(answer, {{"FileName", "x"}});
      EXPECT_EQ(d->Execute(), answer == mrOk);
      // The number of requests recorded so far fixes the order: OnShow comes before the service is
      // asked, OnClose after it has answered, and both come on Cancel too.
      EXPECT_EQ(log, (std::vector<std::string>{"show, asked 0", "close, asked 1"}));
    }
  }
}

}  // namespace
