// The masked edit driven through the headless host's keyboard and clipboard: typing into masks,
// Backspace and Delete, paste, cut, undo, Escape, and the check on leaving.
#include <gtest/gtest.h>

#include "platform/classes/Filer.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/Mask.h"
#include "platform/system/FormatSettings.h"

using namespace vcl;

namespace {

class MaskEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = FormatSettings;
    FormatSettings = TFormatSettings::US();
    host = &InstallHeadlessHost();
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 300, 200);
    edit = new TMaskEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 200, edit->Height());
    edit->OnChange = [this](TObject*) { ++changes; };
    other = new TEdit(form);
    other->SetParent(form);
    other->SetBounds(10, 60, 200, other->Height());
    form->Show();
  }
  void TearDown() override {
    delete form;
    FormatSettings = saved;
  }
  // Plays a key script: {BS} {DEL} {LEFT} {RIGHT} {HOME} {END} {S-RIGHT} {S-END} {ESC} {^Z}
  // {^X} {^C} {^V}; any other character is typed.
  void play(const std::string& Script) {
    for (size_t i = 0; i < Script.size(); ++i) {
      if (Script[i] != '{') {
        host->TypeText(AnsiString(1, Script[i]));
        continue;
      }
      size_t end = Script.find('}', i);
      std::string k = Script.substr(i + 1, end - i - 1);
      i = end;
      if (k == "BS") host->PressKey(VK_BACK);
      else if (k == "DEL") host->PressKey(VK_DELETE);
      else if (k == "LEFT") host->PressKey(VK_LEFT);
      else if (k == "RIGHT") host->PressKey(VK_RIGHT);
      else if (k == "HOME") host->PressKey(VK_HOME);
      else if (k == "END") host->PressKey(VK_END);
      else if (k == "S-RIGHT") host->PressKey(VK_RIGHT, {ssShift});
      else if (k == "S-END") host->PressKey(VK_END, {ssShift});
      else if (k == "ESC") host->PressKey(VK_ESCAPE);
      else if (k == "^Z") host->PressKey('Z', {ssCtrl});
      else if (k == "^X") host->PressKey('X', {ssCtrl});
      else if (k == "^C") host->PressKey('C', {ssCtrl});
      else if (k == "^V") host->PressKey('V', {ssCtrl});
      else ADD_FAILURE() << "unknown key " << k;
    }
  }
  // Starts typing in an empty edit with the caret at the start.
  void start(const char* Mask) {
    edit->SetEditMask(Mask);
    edit->SetText("");
    edit->SetFocus();
    edit->SetSelStart(0);
  }
  TFormatSettings saved;
  THeadlessHost* host = nullptr;
  TForm* form = nullptr;
  TMaskEdit* edit = nullptr;
  TEdit* other = nullptr;
  int changes = 0;
};

TEST_F(MaskEditTest, TypingIntoMasks) {
  const struct {
    const char* mask;
    const char* keys;
    const char* editText;
    const char* text;
    int beeps;
  } cases[] = {
      // Literals are skipped; a character that does not fit is refused with a beep.
      {"!\\(999\\)999\\-9999;1;_", "5551234567", "(555)123-4567", "(555)123-4567", 0},
      {"!\\(999\\)999\\-9999;1;_", "555x12", "(555)12_-____", "(555)12 -    ", 1},
      {"000-0000;0;_", "5551234", "555-1234", "5551234", 0},
      // Without saved literals the blanks left at the end are no part of Text.
      {"999-9999;0;_", "12", "12_-____", "12", 0},
      {"999-9999;0;_", "12{RIGHT}4", "12_-4___", "12 4", 0},
      // Case conversion; optional and required letters and digits.
      {">LL<ll", "abCD", "ABcd", "ABcd", 0},
      {"LL00;1;_", "a1", "a___", "a   ", 1},
      {"llaa;1;_", "x9y", "xy__", "xy  ", 1},
      {"AAcc;1;_", "-a1 ", "a1 _", "a1  ", 1},
      {"#99;1;_", "-5+", "-5_", "-5 ", 1},
      // Blanks shown as spaces; the mask's end refuses more.
      {"999;1; ", "12", "12 ", "12 ", 0},
      {"99", "123", "12", "12", 1},
      // The literal closing a group ends it; with '!' the group moves to its right end.
      {"!99/99/99;1;_", "7/4/98", "_7/_4/98", " 7/ 4/98", 0},
      {"99/99/99;1;_", "7/4/98", "7_/4_/98", "7 /4 /98", 0},
      // Backspace and Delete blank positions and leave the literals.
      {"00-00;1;_", "123{BS}{BS}", "1_-__", "1 -  ", 0},
      {"00-00;1;_", "1234{HOME}{DEL}", "_2-34", " 2-34", 0},
      {"00-00;1;_", "1234{HOME}{RIGHT}{RIGHT}{DEL}", "12-_4", "12- 4", 0},
      // Typing over a selection clears it first; typing goes on from its start.
      {"00-00;1;_", "1234{HOME}{S-RIGHT}{S-RIGHT}{S-RIGHT}9", "9_-34", "9 -34", 0},
      {"00-00;1;_", "1234{HOME}{S-END}{DEL}", "__-__", "  -  ", 0},
      // Undo brings back the text before the last change.
      {"00-00;1;_", "12{^Z}", "1_-__", "1 -  ", 0},
  };
  for (const auto& c : cases) {
    start(c.mask);
    Integer beeps = host->Beeps();
    play(c.keys);
    EXPECT_EQ(edit->EditText(), c.editText) << c.mask << " / " << c.keys;
    EXPECT_EQ(edit->Text(), c.text) << c.mask << " / " << c.keys;
    EXPECT_EQ(host->Beeps() - beeps, c.beeps) << c.mask << " / " << c.keys;
  }
}

TEST_F(MaskEditTest, CaretSkipsLiteralsAndTheLocaleSeparatorsStandIn) {
  FormatSettings.TimeSeparator = '.';
  start("!99:99;1;_");
  EXPECT_EQ(edit->EditText(), "__.__");
  play("12");
  EXPECT_EQ(edit->SelStart(), 3);  // past the separator
  play("3");
  EXPECT_EQ(edit->EditText(), "12.3_");
  EXPECT_EQ(edit->SelStart(), 4);
  EXPECT_TRUE(edit->Modified());
  EXPECT_GE(changes, 3);
}

TEST_F(MaskEditTest, PasteGoesInWholeOrIsRefused) {
  const struct {
    const char* clip;
    const char* keys;
    const char* editText;
    int beeps;
  } cases[] = {
      {"5551234567", "{^V}", "(555)123-4567", 0},
      {"(555) 123", "{^V}", "(___)___-____", 1},  // the space fits nowhere: nothing goes in
      {"555-abc", "{^V}", "(___)___-____", 1},
      {"555123456789999", "{^V}", "(555)123-4567", 0},  // too long: cut at the mask's end
      {"123", "999{^V}", "(999)123-____", 0},
      // Over a selection: the selection is cleared, the paste starts where it started.
      {"77", "5551234567{HOME}{RIGHT}{S-RIGHT}{S-RIGHT}{^V}", "(775)123-4567", 0},
      {"7x", "5551234567{HOME}{RIGHT}{S-RIGHT}{S-RIGHT}{^V}", "(555)123-4567", 1},
  };
  for (const auto& c : cases) {
    start("!\\(999\\)999\\-9999;1;_");
    host->SetClipboardText(c.clip);
    Integer beeps = host->Beeps();
    play(c.keys);
    EXPECT_EQ(edit->EditText(), c.editText) << c.clip;
    EXPECT_EQ(host->Beeps() - beeps, c.beeps) << c.clip;
  }
  // Cut puts the selected edit text on the clipboard and blanks its positions.
  start("00-00;1;_");
  play("1234{HOME}{S-RIGHT}{S-RIGHT}{S-RIGHT}{S-RIGHT}{^X}");
  EXPECT_EQ(host->ClipboardText(), "12-3");
  EXPECT_EQ(edit->EditText(), "__-_4");
  // Read-only takes nothing.
  edit->SetReadOnly(true);
  host->SetClipboardText("99");
  play("5{^V}{DEL}{BS}");
  EXPECT_EQ(edit->EditText(), "__-_4");
}

TEST_F(MaskEditTest, EscapeBringsBackTheTextOfEntry) {
  edit->SetEditMask("00-00;1;_");
  edit->SetText("1234");
  other->SetFocus();
  edit->SetFocus();
  edit->SetSelStart(0);
  play("99");
  EXPECT_EQ(edit->EditText(), "99-34");
  play("{ESC}");
  EXPECT_EQ(edit->EditText(), "12-34");
  EXPECT_FALSE(edit->Modified());
}

TEST_F(MaskEditTest, LeavingWithARequiredPositionEmptyRaisesAndKeepsTheFocus) {
  start("00/00;1;_");
  play("1");
  try {
    other->SetFocus();
    FAIL() << "no error";
  } catch (const EDBEditError& e) {
    EXPECT_STREQ(e.what(), "Invalid input value.  Use escape key to abandon changes");
  }
  EXPECT_TRUE(edit->Focused());
  EXPECT_FALSE(other->Focused());
  EXPECT_EQ(edit->SelStart(), 1);  // the caret on the first empty required position
  play("2/34");
  EXPECT_EQ(edit->EditText(), "12/34");
  other->SetFocus();
  EXPECT_TRUE(other->Focused());
  // Optional positions may stay empty.
  start("99/99;1;_");
  play("1");
  other->SetFocus();
  EXPECT_TRUE(other->Focused());
  EXPECT_NO_THROW(edit->ValidateEdit());
}

// Tab checks only an edit the user changed; Escape gives the change back and lets the user go.
TEST_F(MaskEditTest, TabChecksOnlyWhatTheUserChanged) {
  const struct {
    const char* why;
    const char* programText;  // set before the edit is entered
    const char* keys;         // typed in the edit
    bool staysWithError;
  } cases[] = {
      {"untouched and empty", "", "", false},
      {"an incomplete text of the program", "12", "", false},
      {"caret moves only", "12", "{END}{HOME}", false},
      {"typed, then given back with Escape", "", "1{ESC}", false},
      {"typed over the program's text, then Escape", "12", "9{ESC}", false},
      {"typed and incomplete", "", "1", true},
      {"completed by the user", "555123", "{END}4", false},
  };
  for (const auto& c : cases) {
    // The program's text also ends what a case before left unfinished.
    edit->SetEditMask("000-0000;1;_");
    edit->SetText(c.programText);
    other->SetFocus();
    const AnsiString before = edit->EditText();
    edit->SetFocus();
    edit->SetSelStart(0);
    play(c.keys);
    const Integer beeps = host->Beeps();
    bool raised = false;
    try {
      host->PressKey(VK_TAB);
    } catch (const EDBEditError& e) {
      raised = true;
      EXPECT_STREQ(e.what(), SMaskEditErr) << c.why;
    }
    EXPECT_EQ(raised, c.staysWithError) << c.why;
    EXPECT_EQ(edit->Focused(), c.staysWithError) << c.why;
    EXPECT_EQ(other->Focused(), !c.staysWithError) << c.why;
    EXPECT_EQ(host->Beeps() - beeps, c.staysWithError ? 1 : 0) << c.why;
    if (std::string(c.keys).find("{ESC}") != std::string::npos) {
      EXPECT_EQ(edit->EditText(), before) << c.why;
    }
  }
}

TEST_F(MaskEditTest, ProgramTextFitsTheMaskAndAnEmptyMaskIsAPlainEdit) {
  edit->SetEditMask("!\\(999\\)999\\-9999;0;_");
  changes = 0;
  edit->SetText("5551234567");
  EXPECT_EQ(edit->EditText(), "(555)123-4567");
  EXPECT_EQ(edit->Text(), "5551234567");
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(edit->IsMasked());
  edit->SetEditText("(12x)4");
  EXPECT_EQ(edit->EditText(), "(12_)4__-____");
  // Removing the mask keeps what is shown; a plain edit then takes any text.
  edit->SetEditMask("");
  EXPECT_FALSE(edit->IsMasked());
  EXPECT_EQ(edit->Text(), "(12_)4__-____");
  edit->SetFocus();
  edit->SelectAll();
  play("free text");
  EXPECT_EQ(edit->Text(), "free text");
}

// In a running application the error shows in a box and the program goes on.
TEST_F(MaskEditTest, TheApplicationShowsTheErrorAndRunsOn) {
  HeadlessDialogs().Reset();
  HeadlessDialogs().QueueAnswer(mrOk);
  Application->SetMainForm(form);
  start("00;1;_");
  host->QueueStep([&] {
    play("1");
    other->SetFocus();
  });
  host->QueueStep([&] {
    EXPECT_TRUE(edit->Focused());
    play("2");
    other->SetFocus();
    EXPECT_TRUE(other->Focused());
    form->Close();
  });
  Application->Run();
  EXPECT_EQ(host->PendingSteps(), 0u);
  ASSERT_EQ(HeadlessDialogs().Shown().size(), 1u);
  EXPECT_EQ(HeadlessDialogs().Shown()[0].DlgType, mtError);
  EXPECT_EQ(HeadlessDialogs().Shown()[0].Text, SMaskEditErr);
  Application->SetMainForm(nullptr);
  Application->ResetTerminated();
}

// The mask goes to the form file before the text, so the text comes back into its mask.
TEST_F(MaskEditTest, FormFileKeepsMaskAndText) {
  edit->SetName("Number");
  edit->SetEditMask("!\\(999\\)999\\-9999;0;_");
  edit->SetText("5551234567");
  TMemoryStream s;
  WriteComponentText(form, s);
  AnsiString text(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
  size_t mask = text.find("EditMask = '!\\(999\\)999\\-9999;0;_'"), value = text.find("Text = '5551234567'");
  ASSERT_NE(mask, AnsiString::npos) << text;
  ASSERT_NE(value, AnsiString::npos) << text;
  EXPECT_LT(mask, value);
  s.SetPosition(0);
  std::unique_ptr<TComponent> back(ReadComponent(s, nullptr));
  auto* e = dynamic_cast<TMaskEdit*>(back->FindComponent("Number"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->EditText(), "(555)123-4567");
  EXPECT_EQ(e->Text(), "5551234567");
}

}  // namespace
