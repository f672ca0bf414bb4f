/*
 * Shows a modal tip dialog built in code and keeps its state between runs in an ini file. The tips
 * lie in one flat string list, where separator lines divide one tip from the next, and FIndex is
 * the number of the current tip. Execute reads the ini file, builds the dialog, connects its
 * buttons, waits for it to close and then writes back the next index and the check box. The button
 * handlers move FIndex and refill the labels through AssignLines, which needs FDialog, set only
 * while Execute runs.
 */
#include "helpers/Kvtip.h"

#include "platform/classes/IniFiles.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/printers/Printers.h"
#include "platform/winapi/WinBase.h"

namespace Kvtip {

// CreateForm1 loads these bytes as the bitmap of Image1. It passes the last index, 741, as a
// literal, so a change of the array's size must be made there too.
const THex TipPicture[742] = {
    _42, _4D, _E6, _02, _00, _00, _00, _00, _00, _00, _76, _00, _00, _00, _28, _00,
    _00, _00, _1F, _00, _00, _00, _27, _00, _00, _00, _01, _00, _04, _00, _00, _00,
    _00, _00, _70, _02, _00, _00, _C4, _0E, _00, _00, _C4, _0E, _00, _00, _10, _00,
    _00, _00, _00, _00, _00, _00, _00, _00, _00, _00, _00, _00, _80, _00, _00, _80,
    _00, _00, _00, _80, _80, _00, _80, _00, _00, _00, _80, _00, _80, _00, _80, _80,
    _00, _00, _C0, _C0, _C0, _00, _80, _80, _80, _00, _00, _00, _FF, _00, _00, _FF,
    _00, _00, _00, _FF, _FF, _00, _FF, _00, _00, _00, _FF, _00, _FF, _00, _FF, _FF,
    _00, _00, _FF, _FF, _FF, _00, _FF, _FF, _FF, _FF, _FF, _FF, _FF, _FF, _FF, _FF,
    _FF, _FF, _FF, _FF, _FF, _F0, _FF, _FF, _FF, _FF, _FF, _FF, _F0, _00, _00, _FF,
    _FF, _FF, _FF, _FF, _FF, _F0, _FF, _FF, _FF, _FF, _FF, _FF, _F8, _88, _88, _FF,
    _FF, _FF, _FF, _FF, _FF, _F0, _FF, _FF, _FF, _FF, _FF, _88, _88, _88, _88, _88,
    _8F, _FF, _FF, _FF, _FF, _F0, _FF, _FF, _FF, _FF, _FF, _77, _77, _77, _77, _77,
    _7F, _FF, _FF, _FF, _FF, _F0, _FF, _FF, _FF, _FF, _FF, _88, _88, _88, _88, _88,
    _8F, _FF, _FF, _FF, _FF, _F0, _FF, _FF, _FF, _FF, _FF, _77, _77, _77, _77, _77,
    _7F, _FF, _FF, _FF, _FF, _F0, _FF, _FF, _FF, _FF, _FF, _88, _88, _88, _88, _88,
    _8F, _FF, _FF, _FF, _FF, _F0, _FF, _FF, _FF, _FF, _FF, _77, _77, _77, _77, _77,
    _7F, _FF, _FF, _FF, _FF, _F0, _FF, _FF, _FF, _FF, _FF, _88, _88, _88, _88, _88,
    _8F, _FF, _FF, _FF, _FF, _F0, _FF, _FF, _FF, _FF, _FF, _77, _77, _77, _77, _77,
    _7F, _FF, _FF, _FF, _FF, _F0, _FF, _FF, _FF, _FF, _FF, _3B, _BB, _BB, _BB, _BB,
    _3F, _FF, _FF, _FF, _FF, _F0, _FF, _FF, _FF, _FF, _FF, _3B, _BB, _BB, _BB, _BB,
    _3F, _FF, _FF, _FF, _FF, _F0, _FF, _FF, _FF, _FF, _FF, _3B, _BB, _BB, _BB, _BB,
    _3F, _FF, _FF, _FF, _FF, _F0, _FF, _FF, _FF, _FF, _FF, _3B, _BB, _B3, _BB, _BB,
    _3F, _FF, _FF, _FF, _FF, _F0, _FF, _FF, _FF, _FF, _FF, _33, _33, _3B, _33, _33,
    _3F, _FF, _FF, _FF, _FF, _F0, _FF, _FF, _FF, _FF, _F3, _3B, _3B, _BB, _BB, _3B,
    _33, _FF, _FF, _FF, _FF, _F0, _FF, _FF, _FF, _FF, _3B, _BB, _3B, _BB, _BB, _3B,
    _BB, _3F, _FF, _FF, _FF, _F0, _FF, _FF, _FF, _F3, _BB, _BB, _3B, _BB, _BB, _3B,
    _BB, _B3, _FF, _FF, _FF, _F0, _FF, _FF, _FF, _3B, _BB, _BB, _3B, _BB, _BB, _3B,
    _BB, _BB, _3F, _FF, _FF, _F0, _FF, _FF, _FF, _3B, _BB, _BB, _3B, _BB, _BB, _3B,
    _BB, _BB, _3F, _FF, _FF, _F0, _FF, _FF, _F3, _BB, _BB, _BB, _3B, _BB, _BB, _3B,
    _BB, _BB, _B3, _FF, _FF, _F0, _FF, _FF, _F3, _BB, _BB, _BB, _3B, _BB, _BB, _3B,
    _BB, _BB, _B3, _FF, _FF, _F0, _FF, _FF, _F3, _BB, _BB, _BB, _33, _33, _33, _3B,
    _BB, _BB, _B3, _FF, _FF, _F0, _FF, _FF, _F3, _BB, _BB, _BB, _BB, _BB, _BB, _BB,
    _BB, _BB, _B3, _FF, _FF, _F0, _FF, _FF, _3B, _BB, _BB, _BB, _BB, _BB, _BB, _BB,
    _BB, _BB, _BB, _3F, _FF, _F0, _FF, _FF, _F3, _BB, _BB, _BB, _BB, _BB, _BB, _BB,
    _BB, _BB, _B3, _FF, _FF, _F0, _FF, _FF, _F3, _BB, _BB, _BB, _BB, _BB, _BB, _BB,
    _BB, _BB, _B3, _FF, _FF, _F0, _FF, _FF, _F3, _BB, _FB, _BB, _BB, _BB, _BB, _BB,
    _BB, _BB, _B3, _FF, _FF, _F0, _FF, _FF, _F3, _BB, _BF, _BB, _BB, _BB, _BB, _BB,
    _BB, _BB, _B3, _FF, _FF, _F0, _FF, _FF, _FF, _3B, _BF, _BB, _BB, _BB, _BB, _BB,
    _BB, _BB, _3F, _FF, _FF, _F0, _FF, _FF, _FF, _3B, _BB, _FB, _BB, _BB, _BB, _BB,
    _BB, _BB, _3F, _FF, _FF, _F0, _FF, _FF, _FF, _F3, _BB, _BF, _BB, _BB, _BB, _BB,
    _BB, _B3, _FF, _FF, _FF, _F0, _FF, _FF, _FF, _FF, _3B, _BB, _BB, _BB, _BB, _BB,
    _BB, _3F, _FF, _FF, _FF, _F0, _FF, _FF, _FF, _FF, _F3, _3B, _BB, _BB, _BB, _BB,
    _33, _FF, _FF, _FF, _FF, _F0, _FF, _FF, _FF, _FF, _FF, _F3, _33, _3B, _33, _33,
    _FF, _FF, _FF, _FF, _FF, _F0, _FF, _FF, _FF, _FF, _FF, _FF, _FF, _F3, _FF, _FF,
    _FF, _FF, _FF, _FF, _FF, _F0, _FF, _FF, _FF, _FF, _FF, _FF, _FF, _FF, _FF, _FF,
    _FF, _FF, _FF, _FF, _FF, _F0, _FF, _FF, _FF, _FF, _FF, _FF, _FF, _FF, _FF, _FF,
    _FF, _FF, _FF, _FF, _FF, _F0,
};

// LastIndex is inclusive: 741 copies 742 bytes, and a negative value gives an empty stream. The
// caller owns the stream returned.
TMemoryStream* HexToStream(const THex* Data, Integer LastIndex) {
  auto* s = new TMemoryStream();
  for (Integer i = 0; i <= LastIndex; ++i) {
    const Byte b = static_cast<Byte>(Data[i]);
    s->WriteBuffer(&b, 1);
  }
  // Writing leaves the position at the end, so without this a reader would find nothing to read.
  s->SetPosition(0);
  return s;
}

// ---- the dialog ----

TProc_fmWelcome::TProc_fmWelcome() : Stream(std::make_unique<TMemoryStream>()) {}

// The controls were created with the form as their owner and go with it, which leaves the control
// pointers of this class dangling from here on.
TProc_fmWelcome::~TProc_fmWelcome() { delete Form; }

namespace {

// Detaches the control from its parent's font and then sets each attribute. A negative height is
// the character height in pixels: at 96 pixels per inch, -11 is about 8 points (11 * 72 / 96) and
// -27 about 20.
void ownFont(TControl* C, Integer Height, const char* Name, bool Bold) {
  C->SetParentFont(false);
  C->Font()->SetColor(clBlack);
  C->Font()->SetHeight(Height);
  C->Font()->SetName(Name);
  C->Font()->SetStyle(Bold ? TFontStyles{fsBold} : TFontStyles{});
}

// The form owns the new control and so frees it, while Parent is the container it is drawn in. The
// position is relative to Parent, so 16, 16 on Panel1 is 32, 64 on the form.
template <typename T>
T* make(TForm* Form, TWinControl* Parent, const char* Name, Integer L, Integer T_, Integer W, Integer H) {
  T* c = new T(Form);
  c->SetName(Name);
  c->SetParent(Parent);
  c->SetBounds(L, T_, W, H);
  return c;
}

}  // namespace

// Must run before any control pointer is used, since the constructor only makes the stream. The
// application is the form's owner, but the destructor here deletes the form earlier.
void TProc_fmWelcome::CreateForm1() {
  Form = TForm::CreateNew(Application);
  Form->SetBorderStyle(bsDialog);
  Form->SetCaption("Welcome");
  Form->Font()->SetColor(clBlack);
  Form->Font()->SetHeight(-11);
  Form->Font()->SetName("MS Sans Serif");
  Form->Font()->SetStyle(TFontStyles{});
  Form->SetPixelsPerInch(96);
  Form->SetPosition(poScreenCenter);
  // The client area is sized, not the outer window, because the bounds below are counted in it:
  // the buttons end at 352 + 120 = 472, which leaves 12 pixels on the right.
  Form->SetClientWidth(484);
  Form->SetClientHeight(252);

  Bevel1 = make<TBevel>(Form, Form, "Bevel1", 352, 200, 120, 11);
  Bevel1->SetShape(bsTopLine);
  logo = make<TImage>(Form, Form, "logo", 164, 0, 309, 48);
  labTitle = make<TLabel>(Form, Form, "labTitle", 16, 8, 152, 31);
  labTitle->SetCaption("Welcome to");
  ownFont(labTitle, -27, "Times New Roman", false);
  ckShowAgain = make<TCheckBox>(Form, Form, "ckShowAgain", 16, 216, 289, 17);
  ckShowAgain->SetCaption(" &Show this welcome screen next time the program starts");
  ckShowAgain->SetChecked(true);
  Panel1 = make<TPanel>(Form, Form, "Panel1", 16, 48, 329, 153);
  Panel1->SetBevelOuter(bvLowered);
  Panel1->SetCaption(" ");
  Panel1->SetParentColor(false);
  Panel1->SetColor(TColor(0x00E8FFFF));
  Image1 = make<TImage>(Form, Panel1, "Image1", 16, 16, 30, 43);
  Image1->SetAutoSize(true);
  // Replaces the empty stream from the constructor. The bytes are needed only while the bitmap
  // loads, so the stream is released straight afterwards.
  Stream.reset(HexToStream(TipPicture, 741));
  Image1->Picture()->Bitmap()->LoadFromStream(Stream.get());
  Stream.reset();
  Label1 = make<TLabel>(Form, Panel1, "Label1", 56, 32, 90, 13);
  Label1->SetCaption("Did you know...");
  ownFont(Label1, -11, "MS Sans Serif", true);
  Label1->SetTransparent(true);
  // Addresses of the members, so that the loop can fill them in. The rows are 12 pixels apart:
  // line1 is at 56 and line6 at 56 + 12 * 5 = 116, ending at 129 within the panel's height of 153.
  TLabel** lines[] = {&line1, &line2, &line3, &line4, &line5, &line6};
  for (int i = 0; i < 6; ++i) {
    const AnsiString name = "line" + IntToStr(i + 1);
    *lines[i] = make<TLabel>(Form, Panel1, name.c_str(), 56, 56 + 12 * i, 22, 13);
    (*lines[i])->SetCaption("");
    ownFont(*lines[i], -11, "MS Sans Serif", false);
    (*lines[i])->SetTransparent(true);
  }
  btnClose = make<TButton>(Form, Form, "btnClose", 352, 212, 120, 25);
  btnClose->SetCaption("&Close");
  // Escape presses this button, and its modal result ends ShowModal. The other buttons are given
  // no modal result here, so the dialog stays open while the user browses.
  btnClose->SetCancel(true);
  btnClose->SetModalResult(mrOk);
  btnPrev = make<TButton>(Form, Form, "btnPrev", 352, 160, 120, 25);
  btnPrev->SetCaption("&Previous Tip");
  btnNext = make<TButton>(Form, Form, "btnNext", 352, 128, 120, 25);
  btnNext->SetCaption("&Next Tip");
  btnNew = make<TButton>(Form, Form, "btnNew", 352, 48, 120, 25);
  btnNew->SetCaption("What's &New");
  btnPrint = make<TButton>(Form, Form, "btnPrint", 352, 80, 120, 25);
  btnPrint->SetCaption("&Print Tips");
  // The tab order differs from the order of creation, so it is set once all these controls exist,
  // from the lowest number up.
  ckShowAgain->SetTabOrder(0);
  Panel1->SetTabOrder(1);
  btnClose->SetTabOrder(2);
  btnPrev->SetTabOrder(3);
  btnNext->SetTabOrder(4);
  btnNew->SetTabOrder(5);
  btnPrint->SetTabOrder(6);
  // Focus starts on the close button although the check box comes first in the tab order.
  Form->SetActiveControl(btnClose);
}

// ---- the component ----

TkvTip::TkvTip(TComponent* AOwner)
    : TComponent(AOwner), FTips(std::make_unique<TStringList>()), FLogo(std::make_unique<TBitmap>()) {}

TkvTip::~TkvTip() = default;

// Waits until the component has been read from its stream, because Execute needs the tips,
// captions and ini name that are set by then. In the designer the dialog does not pop up.
void TkvTip::Loaded() {
  TComponent::Loaded();
  if (FAutoExecute && !ComponentState().Contains(csDesigning)) Execute();
}

AnsiString TkvTip::IniPath() const { return WindowsDirectory() + "/" + FIniFile; }

// Counts separators plus one, so a separator at the very end adds an empty last tip. Valid indices
// run from 0 to this count less one, and an empty list has none.
Smallint TkvTip::GetTipCount() const {
  if (FTips->Count() == 0) return 0;
  Smallint n = 1;
  for (Integer i = 0; i < FTips->Count(); ++i)
    if (isSeparator(FTips->Strings(i))) n = static_cast<Smallint>(n + 1);
  return n;
}

// Passes AIndex separators and then copies up to the next one. With the lines A, separator, B, C
// and index 1, the first loop stops with i at 2 and the tip is B and C.
void TkvTip::GetTip(Integer AIndex, TStrings* Lines) const {
  Lines->Clear();
  const Integer count = FTips->Count();
  if (count == 0) return;
  Integer k = 0, i = 0;
  for (Integer step = 0; step < count; ++step) {
    if (k == AIndex) break;
    if (isSeparator(FTips->Strings(i))) ++k;
    ++i;
  }
  // A negative index, or one past the last tip, never reaches its tip: no lines.
  if (k != AIndex) return;
  for (; i < count && !isSeparator(FTips->Strings(i)); ++i) Lines->Add(FTips->Strings(i));
}

// Fills all six labels each time, so a short tip clears what a longer one left behind. Lines of a
// tip after the sixth are not shown.
void TkvTip::AssignLines() {
  if (!FDialog) return;
  TStringList tip;
  GetTip(FIndex, &tip);
  TLabel* lines[] = {FDialog->line1, FDialog->line2, FDialog->line3, FDialog->line4, FDialog->line5, FDialog->line6};
  for (Integer i = 0; i < 6; ++i) lines[i]->SetCaption(i < tip.Count() ? tip.Strings(i) : AnsiString());
}

// Returns whether the dialog should be shown. Without an ini file the answer is yes and FIndex
// keeps its value.
bool TkvTip::ReadINI() {
  const AnsiString path = IniPath();
  if (!FileExists(path)) return true;
  TIniFile ini(path);
  const bool show = ini.ReadBool("Tips", "ShowAgain", true);
  // Kept as a Longint until the range is checked: narrowed first, 70000 would turn into 4464 and
  // could pass for a valid tip. With five tips, a stored 7 gives 0.
  const Longint index = ini.ReadInteger("Tips", "Index", 0);
  // An index that names no tip (a negative one too) starts again at the first.
  FIndex = index < 0 || index > GetTipCount() - 1 ? Smallint(0) : static_cast<Smallint>(index);
  return show;
}

void TkvTip::UpdateINI(bool ShowAgain) {
  const AnsiString path = IniPath();
  // The directory may not exist yet when the first settings are saved.
  ForceDirectories(WindowsDirectory());
  TIniFile ini(path);
  ini.WriteBool("Tips", "ShowAgain", ShowAgain);
  ini.WriteInteger("Tips", "Index", FIndex);
}

// Also turns the dialog back on for a user who had cleared the check box.
void TkvTip::Reset() {
  FIndex = 0;
  UpdateINI(true);
}

void TkvTip::Execute() {
  if (!ReadINI()) return;
  // Browsing changes FIndex, but the next run follows the tip this one began with: starting at tip
  // 1 and browsing to 3 still saves 2.
  const Smallint start = FIndex;
  FDialog = std::make_unique<TProc_fmWelcome>();
  FDialog->CreateForm1();
  TProc_fmWelcome& d = *FDialog;
  d.Form->SetCaption(FCaption);
  d.labTitle->SetCaption(FTitle);
  d.btnNext->OnClick = [this](TObject* S) { NextTipClick(S); };
  d.btnPrev->OnClick = [this](TObject* S) { PrevTipClick(S); };
  d.btnPrint->OnClick = [this](TObject* S) { PrintTipClick(S); };
  d.btnNew->OnClick = [this](TObject* S) { WhatsNewClick(S); };
  d.logo->Picture()->Bitmap()->Assign(FLogo.get());
  if (GetTipCount() > 0) AssignLines();
  try {
    d.Form->ShowModal();
  } catch (...) {
    // The dialog is dropped before the exception goes on, so AssignLines cannot find a stale one.
    // The ini file is not written in this case.
    FDialog.reset();
    throw;
  }
  // After the last tip the first comes again: with five tips, a start at 4 saves 0. Without tips
  // the index is 0 as well.
  FIndex = start + 1 > GetTipCount() - 1 ? Smallint(0) : static_cast<Smallint>(start + 1);
  // Read before the reset below, which destroys the form and leaves d referring to nothing.
  const bool again = d.ckShowAgain->Checked();
  FDialog.reset();
  UpdateINI(again);
}

// Wraps from the last tip to the first: with five tips, 4 becomes 5 and then 0.
void TkvTip::NextTipClick(TObject* Sender) {
  (void)Sender;
  FIndex = static_cast<Smallint>(FIndex + 1);
  if (FIndex > GetTipCount() - 1) FIndex = 0;
  AssignLines();
}

// Wraps from the first tip to the last: with five tips, 0 becomes -1 and then 4. Without tips it
// stays at -1, for which GetTip gives no lines, and Execute sets it anew after the dialog closes.
void TkvTip::PrevTipClick(TObject* Sender) {
  (void)Sender;
  FIndex = static_cast<Smallint>(FIndex - 1);
  if (FIndex < 0) FIndex = static_cast<Smallint>(GetTipCount() - 1);
  AssignLines();
}

void TkvTip::WhatsNewClick(TObject* Sender) {
  (void)Sender;
  // The handler receives the component as its sender, not the button that was clicked.
  if (OnWhatsNew) OnWhatsNew(this);
}

// Prints the whole list, not just the tip on show. AssignPrn ties the text file to the printer, so
// each Writeln prints a line and CloseFile ends the job.
void TkvTip::PrintTipClick(TObject* Sender) {
  (void)Sender;
  TextFile f;
  AssignPrn(f);
  Rewrite(f);
  // Set between Rewrite and the first Writeln, so the title and all tips are printed in the same
  // font.
  TFont* font = Printer()->Canvas()->Font();
  font->SetName("Arial");
  font->SetSize(12);
  font->SetStyle(TFontStyles{});
  if (!FTitle.empty()) {
    Writeln(f, FTitle);
    // One dash for each byte of the title, so "Tips" is underlined with four.
    Writeln(f, AnsiString(FTitle.size(), '-'));
  }
  for (Integer i = 0; i < FTips->Count(); ++i) Writeln(f, isSeparator(FTips->Strings(i)) ? AnsiString(" ") : FTips->Strings(i));
  CloseFile(f);
}

// The table is built on the first call and shared by all instances.
const TPropertyTable* TkvTip::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("AutoExecute", &TkvTip::AutoExecute, &TkvTip::SetAutoExecute, Stored(true)),
      Prop("Caption", &TkvTip::Caption, &TkvTip::SetCaption, Stored(true)),
      Prop("IniFile", &TkvTip::IniFile, &TkvTip::SetIniFile, Stored(true)),
      Prop("Logo", &TkvTip::Logo, &TkvTip::SetLogo),
      Prop("Separator", &TkvTip::Separator, &TkvTip::SetSeparator, Stored(true)),
      Prop("Tips", &TkvTip::Tips, &TkvTip::SetTips),
      Prop("Title", &TkvTip::Title, &TkvTip::SetTitle, Stored(true)),
      Event("OnWhatsNew", &TkvTip::OnWhatsNew),
  };
  return &t;
}

void Register() { RegisterComponents("KVD", {ComponentClassOf<TkvTip>()}); }

}  // namespace Kvtip
