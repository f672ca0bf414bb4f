// Forms of standard controls through form files: a tree written as text (and binary) and read
// back is the same tree, a hand-written classic text form loads into a working form, and values
// equal to their defaults or taken from the parent stay out of the file.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "platform/classes/Filer.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"

using namespace vcl;

namespace {

// Forms are written to memory streams and read back, and the results are compared as text, as
// property sets and as working controls. toText and readInto turn a component tree into text and
// back, while propsOf picks out the properties of one object so that a test can tell what was
// written and what was left out. Reading fills a root form that the test has already created.
// Handlers are found by name, so a test registers them on that form before it reads. The forms
// belong to unique_ptrs and take their controls with them.
AnsiString toText(TComponent* Root) {
  TMemoryStream s;
  WriteComponentText(Root, s);
  return AnsiString(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
}

// The stream is rewound after writing because reading starts at the current position. Root is
// filled in place and stays with the caller, even when the read throws.
void readInto(const AnsiString& Text, TComponent* Root) {
  TMemoryStream s;
  s.WriteBuffer(Text.data(), static_cast<Longint>(Text.size()));
  s.SetPosition(0);
  ReadComponent(s, Root);
}

// The property names written directly inside `object NAME: ...` (not those of its children).
std::set<std::string> propsOf(const AnsiString& Text, const std::string& Name) {
  std::istringstream in(Text);
  std::string line;
  std::set<std::string> names;
  // The depth is -1 until the named object is found, 0 directly inside it and higher inside its
  // children. For Form1 holding Label1 it goes to 0, then to 1 at Label1, so that label's Left is
  // skipped; the first "end" returns it to 0 and the next one stops the scan.
  int depth = -1;
  while (std::getline(in, line)) {
    // Each line must hold something besides spaces: for a blank line the search gives npos and
    // substr throws.
    std::string t = line.substr(line.find_first_not_of(' '));
    if (t.rfind("object ", 0) == 0) {
      // This test has to come before the next one. The other way round, the named object's own
      // line would set the depth to 0 and raise it to 1 at once, and its properties would be taken
      // for a child's.
      if (depth >= 0) ++depth;
      // The colon ends the name, so a search for Edit1 does not stop at Edit10.
      if (depth < 0 && t.rfind("object " + Name + ":", 0) == 0) depth = 0;
    } else if (t == "end") {
      if (depth == 0) break;
      if (depth > 0) --depth;
    } else if (depth == 0 && t.find(" = ") != std::string::npos) {
      // Dotted names are kept whole: a line "Font.Name = 'Arial'" adds "Font.Name". Lines of
      // picture data have no " = " and are passed over.
      names.insert(t.substr(0, t.find(" = ")));
    }
  }
  return names;
}

class FormFileControlsTest : public ::testing::Test {
 protected:
  void SetUp() override { host = &InstallHeadlessHost(); }
  THeadlessHost* host = nullptr;
};

TEST_F(FormFileControlsTest, TreeWrittenAsTextAndBinaryReadsBackTheSame) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetName("Form1");
  form->SetAutoScroll(false);
  form->SetBorderStyle(bsDialog);
  form->SetClientWidth(300);
  form->SetClientHeight(200);
  form->SetCaption("Round trip");
  form->SetKeyPreview(true);
  form->SetPosition(poScreenCenter);
  int clicks = 0;
  // This counter belongs to the original form. It must still be 0 at the end, which shows that the
  // copies call their own handlers.
  form->RegisterMethod("Button1Click", [&](TObject*) { ++clicks; });

  auto* panel = new TPanel(form.get());
  panel->SetName("Panel1");
  panel->SetParent(form.get());
  panel->SetAlign(alTop);
  panel->SetHeight(60);
  panel->SetBevelOuter(bvLowered);
  panel->SetCaption("");
  auto* edit = new TEdit(form.get());
  edit->SetName("Edit1");
  edit->SetParent(panel);
  // Only the position and width are chosen here; the edit keeps the height it gave itself.
  edit->SetBounds(80, 10, 120, edit->Height());
  edit->SetText("abc");
  edit->SetMaxLength(10);
  auto* label = new TLabel(form.get());
  label->SetName("Label1");
  label->SetParent(panel);
  label->SetBounds(8, 14, 60, 13);
  label->SetCaption("&Name:");
  label->SetFocusControl(edit);
  // Changing the label's font ends its link to the parent's font, which the copy must reproduce as
  // ParentFont being false.
  label->Font()->SetStyle({fsBold});
  label->Font()->SetColor(clRed);
  auto* check = new TCheckBox(form.get());
  check->SetName("CheckBox1");
  check->SetParent(form.get());
  check->SetBounds(8, 70, 120, 17);
  check->SetAllowGrayed(true);
  check->SetState(cbGrayed);
  auto* button = new TButton(form.get());
  button->SetName("Button1");
  button->SetParent(form.get());
  button->SetBounds(210, 160, 75, 25);
  button->SetCaption("OK");
  button->SetDefault(true);
  button->SetModalResult(mrOk);
  // The event is bound by the name of a registered method, since a name is what the file can
  // store.
  SetEventHandler(button, FindPropInfo(button, "OnClick"), "Button1Click");
  // Moving the check box to 2 pushes the button down to 1, so a reader that merely numbered
  // controls as it met them would give the wrong order.
  check->SetTabOrder(2);  // after the button, against the order of creation
  auto* bevel = new TBevel(form.get());
  bevel->SetName("Bevel1");
  bevel->SetParent(form.get());
  bevel->SetBounds(8, 100, 150, 40);
  bevel->SetShape(bsFrame);
  bevel->SetStyle(bsRaised);
  auto* image = new TImage(form.get());
  image->SetName("Image1");
  image->SetParent(form.get());
  image->SetBounds(170, 100, 30, 30);
  image->SetStretch(true);
  TBitmap pic(4, 3);
  // Opposite corners are marked, so a picture read back upside down or mirrored would be noticed.
  pic.SetPixel(0, 0, clRed);
  pic.SetPixel(3, 2, clBlue);
  image->Picture()->SetGraphic(&pic);
  // The edit sits inside the panel, so the reference in the file has to reach a control that is
  // not a direct child of the form.
  form->SetActiveControl(edit);

  AnsiString text = toText(form.get());
  EXPECT_NE(text.find("Picture.Data = {"), AnsiString::npos) << text;
  EXPECT_NE(text.find("ActiveControl = Edit1"), AnsiString::npos);
  EXPECT_NE(text.find("OnClick = Button1Click"), AnsiString::npos);
  // The client size stands for the outer size without AutoScroll.
  EXPECT_TRUE(propsOf(text, "Form1").count("ClientWidth"));
  EXPECT_FALSE(propsOf(text, "Form1").count("Width"));

  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    auto copy = std::make_unique<TForm>(nullptr);
    int copyClicks = 0;
    // The file holds only the method's name, so the copy needs its own method of that name before
    // it is read.
    copy->RegisterMethod("Button1Click", [&](TObject*) { ++copyClicks; });
    TMemoryStream s;
    if (binary)
      WriteComponentBinary(form.get(), s, true);
    else
      WriteComponentText(form.get(), s);
    s.SetPosition(0);
    // The same call reads both formats; nothing tells it which one the stream holds.
    ReadComponent(s, copy.get());
    // Writing the copy must give exactly the original text, for the binary route too. The checks
    // that follow show that the values also work in the live controls.
    EXPECT_EQ(toText(copy.get()), text);

    auto* e = dynamic_cast<TEdit*>(copy->FindComponent("Edit1"));
    auto* l = dynamic_cast<TLabel*>(copy->FindComponent("Label1"));
    auto* p = dynamic_cast<TPanel*>(copy->FindComponent("Panel1"));
    auto* c = dynamic_cast<TCheckBox*>(copy->FindComponent("CheckBox1"));
    auto* b = dynamic_cast<TButton*>(copy->FindComponent("Button1"));
    auto* i = dynamic_cast<TImage*>(copy->FindComponent("Image1"));
    ASSERT_TRUE(e && l && p && c && b && i);
    // The parents show that nesting was kept: the edit and label are in the panel, the check box
    // is on the form itself.
    EXPECT_EQ(e->Parent(), p);
    EXPECT_EQ(l->Parent(), p);
    EXPECT_EQ(c->Parent(), copy.get());
    EXPECT_EQ(p->Align(), alTop);
    EXPECT_EQ(p->Width(), 300);  // aligned to the client width once loaded
    EXPECT_EQ(copy->ClientWidth(), 300);
    EXPECT_EQ(copy->FormBorderStyle(), bsDialog);
    EXPECT_EQ(l->FocusControl(), e);
    EXPECT_EQ(copy->ActiveControl(), e);
    EXPECT_FALSE(l->ParentFont());
    EXPECT_TRUE(l->Font()->Style().Contains(fsBold));
    EXPECT_EQ(l->Font()->Color(), clRed);
    EXPECT_EQ(c->State(), cbGrayed);
    EXPECT_EQ(b->TabOrder(), 1);
    EXPECT_EQ(c->TabOrder(), 2);
    EXPECT_EQ(b->ModalResult(), mrOk);
    ASSERT_NE(i->Picture()->Graphic(), nullptr);
    auto* bmp = dynamic_cast<TBitmap*>(i->Picture()->Graphic());
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->Width(), 4);
    EXPECT_EQ(bmp->GetPixel(0, 0), clRed);
    EXPECT_EQ(bmp->GetPixel(3, 2), clBlue);
    // Clicking proves that the event was connected to the copy's handler, not just that its name
    // was kept.
    b->Click();
    EXPECT_EQ(copyClicks, 1);
  }
  EXPECT_EQ(clicks, 0);
}

TEST_F(FormFileControlsTest, ValuesAtTheirDefaultsAreNotWritten) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetName("Form1");
  auto* label = new TLabel(form.get());
  label->SetName("Label1");
  label->SetParent(form.get());
  auto* edit = new TEdit(form.get());
  edit->SetName("Edit1");
  edit->SetParent(form.get());
  // The edit's text is emptied because an edit with text would write a Text property, which the
  // set expected below does not have.
  edit->SetText("");
  auto* button = new TButton(form.get());
  button->SetName("Button1");
  button->SetParent(form.get());
  auto* panel = new TPanel(form.get());
  panel->SetName("Panel1");
  panel->SetParent(form.get());
  AnsiString text = toText(form.get());
  using S = std::set<std::string>;
  // Whole sets are compared, so an extra property fails just as a missing one does. Position, size
  // and caption are expected although the test never sets them; TabOrder is expected for the edit,
  // button and panel but not for the label.
  EXPECT_EQ(propsOf(text, "Label1"), (S{"Left", "Top", "Width", "Height", "Caption"})) << text;
  EXPECT_EQ(propsOf(text, "Edit1"), (S{"Left", "Top", "Width", "Height", "TabOrder"})) << text;
  EXPECT_EQ(propsOf(text, "Button1"), (S{"Left", "Top", "Width", "Height", "Caption", "TabOrder"})) << text;
  EXPECT_EQ(propsOf(text, "Panel1"), (S{"Left", "Top", "Width", "Height", "Caption", "TabOrder"})) << text;
  S formProps = propsOf(text, "Form1");
  EXPECT_EQ(formProps, (S{"Left", "Top", "Width", "Height", "Caption", "PixelsPerInch"})) << text;
  // The form's own font once it differs from the standard one, with the identifiers of colours
  // and charsets; Size is carried by Height and the default pitch stays out.
  form->Font()->SetName("Arial");
  text = toText(form.get());
  formProps = propsOf(text, "Form1");
  EXPECT_TRUE(formProps.count("Font.Name") && formProps.count("Font.Height"));
  EXPECT_FALSE(formProps.count("Font.Size"));
  EXPECT_FALSE(formProps.count("Font.Pitch"));
  EXPECT_NE(text.find("Font.Charset = DEFAULT_CHARSET"), AnsiString::npos);
  EXPECT_NE(text.find("Font.Color = clWindowText"), AnsiString::npos);
  EXPECT_FALSE(propsOf(text, "Label1").count("Font.Name"));  // it follows the form's font

  // A changed value and a font of its own do get written; a label that follows its parent's
  // font again drops it.
  label->Font()->SetSize(14);
  edit->SetColor(clYellow);
  text = toText(form.get());
  EXPECT_TRUE(propsOf(text, "Label1").count("Font.Height"));
  EXPECT_TRUE(propsOf(text, "Label1").count("ParentFont"));
  EXPECT_NE(text.find("Color = clYellow"), AnsiString::npos);
  // Following the parent again discards the label's own font, so both entries must disappear from
  // the text.
  label->SetParentFont(true);
  text = toText(form.get());
  EXPECT_FALSE(propsOf(text, "Label1").count("Font.Height"));
  EXPECT_FALSE(propsOf(text, "Label1").count("ParentFont"));
}

TEST_F(FormFileControlsTest, HandWrittenClassicFormLoadsIntoAWorkingForm) {
  // The text is awkward on purpose in two places. Label1 names Edit1 before that control appears,
  // so the reference can only be settled later. Button2 stands before Button1 with the higher
  // TabOrder, so the final order must come from the numbers and not from the sequence.
  const char* text =
      "object Form1: TForm\n"
      "  Left = 200\n"
      "  Top = 108\n"
      "  BorderStyle = bsDialog\n"
      "  Caption = 'Hand made'\n"
      "  ClientHeight = 120\n"
      "  ClientWidth = 250\n"
      "  Color = clBtnFace\n"
      "  Font.Charset = DEFAULT_CHARSET\n"
      "  Font.Color = clWindowText\n"
      "  Font.Height = -11\n"
      "  Font.Name = 'MS Sans Serif'\n"
      "  Font.Style = []\n"
      "  OldCreateOrder = False\n"
      "  Position = poScreenCenter\n"
      "  OnCreate = FormCreate\n"
      "  PixelsPerInch = 96\n"
      "  TextHeight = 13\n"
      "  object Label1: TLabel\n"
      "    Left = 8\n"
      "    Top = 12\n"
      "    Width = 100\n"
      "    Height = 13\n"
      "    Caption = '&Value:'\n"
      "    FocusControl = Edit1\n"
      "  end\n"
      "  object Edit1: TEdit\n"
      "    Left = 60\n"
      "    Top = 8\n"
      "    Width = 121\n"
      "    Height = 21\n"
      "    TabOrder = 0\n"
      "    Text = 'x'\n"
      "  end\n"
      "  object Button2: TButton\n"
      "    Left = 8\n"
      "    Top = 80\n"
      "    Width = 75\n"
      "    Height = 25\n"
      "    Cancel = True\n"
      "    Caption = 'Cancel'\n"
      "    ModalResult = 2\n"
      "    TabOrder = 2\n"
      "  end\n"
      "  object Button1: TButton\n"
      "    Left = 160\n"
      "    Top = 80\n"
      "    Width = 75\n"
      "    Height = 25\n"
      "    Caption = 'OK'\n"
      "    Default = True\n"
      "    ModalResult = 1\n"
      "    TabOrder = 1\n"
      "    OnClick = Button1Click\n"
      "  end\n"
      "end\n";
  auto form = std::make_unique<TForm>(nullptr);
  int created = 0, okClicks = 0;
  // The starting value of -1 can't be a real width, so it shows if the creation handler ran
  // without finding the label.
  Integer labelWidthAtCreate = -1;
  form->RegisterMethod("FormCreate", [&](TObject*) {
    ++created;
    if (auto* l = dynamic_cast<TLabel*>(form->FindComponent("Label1"))) labelWidthAtCreate = l->Width();
  });
  form->RegisterMethod("Button1Click", [&](TObject*) { ++okClicks; });
  // Both methods are registered by now. FormCreate has to be, because it runs during this call, as
  // the count of 1 below shows.
  readInto(text, form.get());
  EXPECT_EQ(created, 1);
  auto* label = dynamic_cast<TLabel*>(form->FindComponent("Label1"));
  auto* edit = dynamic_cast<TEdit*>(form->FindComponent("Edit1"));
  auto* ok = dynamic_cast<TButton*>(form->FindComponent("Button1"));
  auto* cancel = dynamic_cast<TButton*>(form->FindComponent("Button2"));
  ASSERT_TRUE(label && edit && ok && cancel);
  // Loaded ran on the controls before the form's creation event: the label sized itself.
  EXPECT_NE(label->Width(), 100);
  // Equal widths mean that the label had already resized when FormCreate ran, so code in such a
  // handler can rely on final sizes.
  EXPECT_EQ(labelWidthAtCreate, label->Width());
  EXPECT_FALSE(label->ComponentState().Contains(csLoading));
  EXPECT_EQ(form->Caption(), "Hand made");
  EXPECT_EQ(form->ClientWidth(), 250);
  EXPECT_EQ(form->ClientHeight(), 120);
  EXPECT_EQ(form->Position(), poScreenCenter);
  EXPECT_EQ(label->FocusControl(), edit);
  EXPECT_EQ(edit->Text(), "x");
  // The tab orders match the numbers in the text although Button2 was read first.
  EXPECT_EQ(ok->TabOrder(), 1);
  EXPECT_EQ(cancel->TabOrder(), 2);

  // Enter reaches the default button, Escape the cancel button.
  host->QueueStep([&] { host->PressKey(VK_RETURN); });
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(okClicks, 1);
  host->QueueStep([&] { host->PressKey(VK_ESCAPE); });
  EXPECT_EQ(form->ShowModal(), mrCancel);
  // The count is still 1, so Escape went to the cancel button without touching the OK button's
  // handler.
  EXPECT_EQ(okClicks, 1);
}

TEST_F(FormFileControlsTest, BadValuesInAFormFileFailWithTheirLine) {
  auto form = std::make_unique<TForm>(nullptr);
  const char* text =
      "object Form1: TForm\n"
      "  object Bevel1: TBevel\n"
      "    Shape = bsRound\n"
      "  end\n"
      "end\n";
  // Only a read error is caught. An exception of another type leaves the test and fails it, and
  // FAIL covers a read that raises nothing.
  try {
    readInto(text, form.get());
    FAIL() << "no error";
  } catch (const EReadError& e) {
    // The message must name both the component and the property, here Bevel1.Shape, so that the
    // bad entry can be found in a long form file.
    EXPECT_NE(e.Message().find("Bevel1.Shape"), AnsiString::npos) << e.Message();
    // bsRound stands on the third line of the text, counting from 1.
    EXPECT_NE(e.Message().find("line 3"), AnsiString::npos) << e.Message();
  }
  // The error came while Bevel1 was being read, yet the form must be left without a half-loaded
  // control.
  EXPECT_EQ(form->ComponentCount(), 0);
}

}  // namespace
