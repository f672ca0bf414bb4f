// Forms of later designer versions: a file with their properties reads in the strict run-time
// reader and writes back token for token, and what the properties mean holds in the running
// form: anchors on resize, the form's position when shown, the edit's text hint and digits-only
// typing, the panel's hidden caption and space bevel.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/classes/Filer.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/RadioGroup.h"
#include "platform/stdctrls/StdCtrls.h"

using namespace vcl;

namespace {

AnsiString readFixture(const char* Name) {
  std::ifstream in(std::string(KV_TEST_DATA) + "/laterforms/" + Name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

AnsiString toText(TComponent* Root) {
  TMemoryStream s;
  WriteComponentText(Root, s);
  AnsiString t(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
  std::erase(t, '\r');
  return t;
}

void readInto(const AnsiString& Text, TComponent* Root) {
  TMemoryStream s;
  s.WriteBuffer(Text.data(), static_cast<Longint>(Text.size()));
  s.SetPosition(0);
  ReadComponent(s, Root);
}

// Counts pixels of colour C inside R.
Integer countColor(const TBitmap& B, TColor C, TRect R) {
  Integer n = 0;
  for (Integer y = R.Top; y < R.Bottom; ++y)
    for (Integer x = R.Left; x < R.Right; ++x)
      if (B.GetPixel(x, y) == C) ++n;
  return n;
}

// Pixels inside R of red text, smoothed edges included.
Integer countReddish(const TBitmap& B, TRect R) {
  Integer n = 0;
  for (Integer y = R.Top; y < R.Bottom; ++y)
    for (Integer x = R.Left; x < R.Right; ++x) {
      TColor p = B.GetPixel(x, y);
      if (GetRValue(p) > GetGValue(p) + 60 && GetRValue(p) > GetBValue(p) + 60) ++n;
    }
  return n;
}

class LaterFormFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &InstallHeadlessHost();
    RegisterStdControls();
  }
  // The settings form as an application reads it: handlers bound, nothing forgiven.
  std::unique_ptr<TForm> readSettings() {
    auto f = std::make_unique<TForm>(nullptr);
    f->RegisterMethod("FormCreate", [this](TObject*) { ++created; });
    f->RegisterMethod("OkButtonClick", [this](TObject*) { ++okClicks; });
    readInto(readFixture("settings.txt"), f.get());
    return f;
  }
  template <typename T>
  static T* find(TComponent* Root, const char* Name) {
    auto* c = dynamic_cast<T*>(Root->FindComponent(Name));
    EXPECT_NE(c, nullptr) << Name;
    return c;
  }
  THeadlessHost* host = nullptr;
  int created = 0;
  int okClicks = 0;
};

TEST_F(LaterFormFileTest, ReadsStrictlyAndWritesBackTokenForTokenAsTextAndBinary) {
  const AnsiString original = readFixture("settings.txt");
  ASSERT_FALSE(original.empty());
  std::unique_ptr<TForm> f = readSettings();
  EXPECT_EQ(created, 1);
  EXPECT_EQ(toText(f.get()), original);

  // Through the binary form and back into a new form: the same text again.
  TMemoryStream bin;
  WriteComponentBinary(f.get(), bin);
  bin.SetPosition(0);
  auto again = std::make_unique<TForm>(nullptr);
  again->RegisterMethod("FormCreate", [](TObject*) {});
  again->RegisterMethod("OkButtonClick", [](TObject*) {});
  ReadComponent(bin, again.get());
  EXPECT_EQ(toText(again.get()), original);
}

TEST_F(LaterFormFileTest, ADesignerReadKeepsTheFilesOwnOrderAndNothingIsUnknown) {
  // The same form in the order the classic designer writes its properties.
  const AnsiString original = readFixture("settings_file_order.txt");
  ASSERT_FALSE(original.empty());
  auto f = std::make_unique<TForm>(nullptr);
  TMemoryStream in;
  in.WriteBuffer(original.data(), static_cast<Longint>(original.size()));
  in.SetPosition(0);
  TFormReadReport report;
  ReadComponent(in, f.get(), rmForgiving, &report);
  // The two handlers are the application's to bind; every property is known.
  for (const TFormReadNote& n : report.Notes) EXPECT_EQ(n.Kind, TFormReadNote::nkHandler) << n.Name;
  EXPECT_EQ(report.Notes.size(), 2u);
  EXPECT_EQ(toText(f.get()), original);
}

TEST_F(LaterFormFileTest, AFormOfTheLookAlikeDesignerReadsStrictlyAndWritesBackWhole) {
  const AnsiString original = readFixture("lookalike.txt");
  ASSERT_FALSE(original.empty());
  // Every property is known: the strict reader takes it.
  auto strict = std::make_unique<TForm>(nullptr);
  strict->RegisterMethod("FormCreate", [](TObject*) {});
  readInto(original, strict.get());
  EXPECT_EQ(strict->LCLVersion(), "2.2.6.0");
  EXPECT_EQ(strict->DesignTimePPI(), 120);
  EXPECT_EQ(strict->Position(), poOwnerFormCenter);
  EXPECT_EQ(strict->ChildSizing()->TopBottomSpacing(), 8);
  auto* box = find<TGroupBox>(strict.get(), "SourceBox");
  EXPECT_EQ(box->ChildSizing()->Layout(), cclLeftToRightThenTopToBottom);
  EXPECT_EQ(box->ChildSizing()->ShrinkVertical(), crsScaleChilds);
  EXPECT_EQ(box->BorderSpacing()->Around(), 6);
  EXPECT_EQ(box->StoredClientHeight(), 74);
  EXPECT_EQ(box->Height(), 96);  // the size the file kept is not this frame's
  EXPECT_EQ(find<TEdit>(strict.get(), "FileEdit")->BorderSpacing()->InnerBorder(), 2);
  // Aligned, both keep the form's spacing of 8 around its children (more than the box's own 6).
  EXPECT_EQ(box->BoundsRect(), Bounds(8, 8, 404, 96));
  EXPECT_EQ(find<TPanel>(strict.get(), "ButtonPanel")->BoundsRect(), Bounds(8, 250, 404, 42));
  box->BorderSpacing()->SetAround(10);
  EXPECT_EQ(box->BoundsRect(), Bounds(10, 10, 400, 96));

  // Read as a designer reads (keeping the file's order of properties), nothing is unknown and
  // the form writes back as it came.
  auto designed = std::make_unique<TForm>(nullptr);
  designed->RegisterMethod("FormCreate", [](TObject*) {});
  TMemoryStream in;
  in.WriteBuffer(original.data(), static_cast<Longint>(original.size()));
  in.SetPosition(0);
  TFormReadReport report;
  ReadComponent(in, designed.get(), rmForgiving, &report);
  EXPECT_TRUE(report.Empty()) << report.Summary();
  EXPECT_EQ(toText(designed.get()), original);
}

TEST_F(LaterFormFileTest, TheValuesReadAreTheControlsOwn) {
  std::unique_ptr<TForm> f = readSettings();
  EXPECT_EQ(f->Position(), poMainFormCenter);
  EXPECT_FALSE(f->Scaled());
  EXPECT_TRUE(f->ScreenSnap());
  EXPECT_TRUE(f->DoubleBuffered());
  EXPECT_EQ(f->TextHeight(), 15);
  EXPECT_EQ(f->Constraints()->MinWidth(), 360);
  EXPECT_EQ(f->Font()->Quality(), fqClearTypeNatural);
  EXPECT_TRUE(f->StyleElements() == (TStyleElements{seFont, seClient}));
  auto* panel = find<TPanel>(f.get(), "HeaderPanel");
  EXPECT_EQ(panel->BevelOuter(), bvSpace);
  EXPECT_FALSE(panel->ShowCaption());
  EXPECT_FALSE(panel->ParentBackground());
  EXPECT_EQ(panel->Color(), clSkyBlue);
  EXPECT_EQ(panel->Margins()->Bottom(), 0);
  EXPECT_EQ(panel->Padding()->Left(), 8);
  // Aligned with its margins: 3 from the form's edges.
  EXPECT_EQ(panel->BoundsRect(), Bounds(3, 3, 386, 44));
  auto* title = find<TLabel>(f.get(), "TitleLabel");
  EXPECT_EQ(title->Font()->Color(), TColor(0x4F4F2F));
  // Inside the panel's padding and its bevel of space.
  EXPECT_EQ(title->BoundsRect(), Bounds(9, 1, 368, 42));
  EXPECT_EQ(find<TEdit>(f.get(), "HostEdit")->TextHint(), "host name or address");
  EXPECT_TRUE(find<TEdit>(f.get(), "PortEdit")->NumbersOnly());
}

TEST_F(LaterFormFileTest, AnchoredControlsFollowTheFormWhenTheUserResizesIt) {
  std::unique_ptr<TForm> f = readSettings();
  f->Show();
  auto* host_ = find<TEdit>(f.get(), "HostEdit");
  auto* ok = find<TButton>(f.get(), "OkButton");
  auto* panel = find<TPanel>(f.get(), "HeaderPanel");
  f->HostResized(492, 301);
  EXPECT_EQ(f->ClientWidth(), 492);
  EXPECT_EQ(host_->BoundsRect(), Bounds(16, 72, 460, 23));
  EXPECT_EQ(ok->BoundsRect(), Bounds(320, 260, 75, 25));
  EXPECT_EQ(panel->Width(), 486);
  // Below the form's minimum width (of its outer size), the form stops there and so do its
  // controls.
  f->HostResized(200, 241);
  EXPECT_EQ(f->Width(), 360);
  const Integer cw = f->ClientWidth();
  ASSERT_LT(cw, 360);
  EXPECT_EQ(ok->Left(), 220 + cw - 392);
  EXPECT_EQ(host_->Width(), 360 + cw - 392);
  // Written back after the resize, the design size is the size there is now.
  EXPECT_NE(toText(f.get()).find("DesignSize = (\n    " + IntToStr(cw) + "\n    241)"), AnsiString::npos);
}

TEST_F(LaterFormFileTest, PositionCentresTheFormOnWhatItNames) {
  host->SetScreenSize(TSize{1000, 800});
  auto mainForm = std::make_unique<TForm>(nullptr);
  mainForm->SetBounds(100, 50, 400, 300);
  mainForm->Show();
  Application->SetMainForm(mainForm.get());
  auto ownerForm = std::make_unique<TForm>(nullptr);
  ownerForm->SetBounds(500, 400, 300, 200);
  ownerForm->Show();
  auto notAForm = std::make_unique<TComponent>(nullptr);
  struct Case {
    const char* Name;
    TPosition Position;
    TComponent* Owner;
    bool WithMainForm;
    TPoint Expected;
  };
  const Case cases[] = {
      {"designed", poDesigned, nullptr, true, {10, 20}},
      {"screen", poScreenCenter, nullptr, true, {400, 340}},
      {"desktop", poDesktopCenter, nullptr, true, {400, 340}},
      {"main form", poMainFormCenter, nullptr, true, {200, 140}},
      {"main form without one", poMainFormCenter, nullptr, false, {400, 340}},
      {"owner form", poOwnerFormCenter, ownerForm.get(), true, {550, 440}},
      {"owner not a form: the main form", poOwnerFormCenter, notAForm.get(), true, {200, 140}},
      {"no owner, no main form: the screen", poOwnerFormCenter, nullptr, false, {400, 340}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Application->SetMainForm(c.WithMainForm ? mainForm.get() : nullptr);
    auto* dialog = new TForm(c.Owner);
    dialog->SetBounds(10, 20, 200, 120);
    dialog->SetPosition(c.Position);
    dialog->Show();
    EXPECT_EQ(dialog->Left(), c.Expected.X);
    EXPECT_EQ(dialog->Top(), c.Expected.Y);
    delete dialog;
  }
  Application->SetMainForm(nullptr);
}

TEST_F(LaterFormFileTest, TheTextHintShowsGreyOnlyInAnEmptyEditWithoutTheFocus) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(0, 0, 300, 120);
  auto* other = new TEdit(form.get());
  other->SetParent(form.get());
  other->SetBounds(10, 60, 150, other->Height());
  auto* edit = new TEdit(form.get());
  edit->SetParent(form.get());
  edit->SetBounds(10, 10, 150, edit->Height());
  edit->SetTextHint("Search");
  form->Show();
  other->SetFocus();
  const TRect inside = Bounds(edit->Left() + 3, edit->Top() + 3, 100, edit->Height() - 6);
  auto pixels = [&] {
    std::unique_ptr<TBitmap> shot = host->Screenshot(form.get());
    std::vector<TColor> px;
    for (Integer y = inside.Top; y < inside.Bottom; ++y)
      for (Integer x = inside.Left; x < inside.Right; ++x) px.push_back(shot->GetPixel(x, y));
    return px;
  };
  struct Case {
    const char* Name;
    std::function<void()> Act;
    bool Hint;
  } cases[] = {
      {"empty, unfocused", [] {}, true},
      {"focused", [&] { edit->SetFocus(); }, false},
      {"unfocused again", [&] { other->SetFocus(); }, true},
      {"with text", [&] { edit->SetText("abc"); }, false},
      {"emptied", [&] { edit->SetText(""); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Act();
    std::vector<TColor> shown = pixels();
    if (c.Hint) {
      // Text is there, and none of it is darker than the grey of grey text.
      Integer ink = 0, darkest = 255;
      for (TColor p : shown)
        if (p != clWhite) {
          ++ink;
          darkest = std::min<Integer>(darkest, GetRValue(p));
        }
      EXPECT_GT(ink, 20);
      EXPECT_GE(darkest, GetRValue(ColorToRGB(clGrayText)) - 8);
    } else {
      // The same pixels as without any hint.
      AnsiString hint = edit->TextHint();
      edit->SetTextHint("");
      EXPECT_EQ(shown, pixels());
      edit->SetTextHint(hint);
    }
  }
}

TEST_F(LaterFormFileTest, ANumbersOnlyEditRefusesWhatIsNotADigit) {
  auto form = std::make_unique<TForm>(nullptr);
  auto* edit = new TEdit(form.get());
  edit->SetParent(form.get());
  edit->SetNumbersOnly(true);
  form->Show();
  edit->SetFocus();
  Integer beeps = host->Beeps();
  host->TypeText("12a3");
  EXPECT_EQ(edit->Text(), "123");
  EXPECT_EQ(host->Beeps(), beeps + 1);
  host->SetClipboardText("4x");
  edit->PasteFromClipboard();
  EXPECT_EQ(edit->Text(), "123");
  host->SetClipboardText("45");
  edit->PasteFromClipboard();
  EXPECT_EQ(edit->Text(), "12345");
  // The program is not held to it.
  edit->SetText("n/a");
  EXPECT_EQ(edit->Text(), "n/a");
  // Without the rule, letters go in.
  edit->SetNumbersOnly(false);
  host->TypeText("b");
  EXPECT_EQ(edit->Text(), "n/ab");
}

TEST_F(LaterFormFileTest, APanelCanHideItsCaptionAndKeepABevelOfSpace) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(0, 0, 300, 120);
  form->SetColor(clWhite);
  auto* panel = new TPanel(form.get());
  panel->SetParent(form.get());
  panel->SetBounds(10, 10, 200, 60);
  panel->SetCaption("WWWWWW");
  panel->Font()->SetColor(clRed);
  panel->SetBevelOuter(bvSpace);
  form->Show();
  const TColor face = ColorToRGB(clBtnFace);
  auto shot = host->Screenshot(form.get());
  EXPECT_GT(countReddish(*shot, Bounds(10, 10, 200, 60)), 20);
  // No edge: the bevel's pixels are the panel's own colour.
  EXPECT_EQ(countColor(*shot, face, Bounds(10, 10, 200, 1)), 200);
  EXPECT_EQ(countColor(*shot, face, Bounds(10, 69, 200, 1)), 200);
  // The caption's rows follow the vertical alignment: top third, middle, bottom third.
  struct Case {
    TVerticalAlignment Align;
    TRect Band;  // where the caption's pixels are, in form coordinates
  } cases[] = {
      {taAlignTop, Bounds(10, 10, 200, 20)},
      {taVerticalCenter, Bounds(10, 30, 200, 20)},
      {taAlignBottom, Bounds(10, 50, 200, 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(VclEnumInfo(c.Align).NameOf(c.Align));
    panel->SetVerticalAlignment(c.Align);
    shot = host->Screenshot(form.get());
    const Integer all = countReddish(*shot, Bounds(10, 10, 200, 60));
    EXPECT_GT(all, 20);
    EXPECT_EQ(countReddish(*shot, c.Band), all);
  }
  panel->SetShowCaption(false);
  shot = host->Screenshot(form.get());
  EXPECT_EQ(countReddish(*shot, Bounds(10, 10, 200, 60)), 0);
}

}  // namespace
