#include <gtest/gtest.h>

#include "controls/Kvextra.h"
#include "controls/Kvgraph.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "tests/controls/ControlsTestSupport.h"

using namespace vcl;
using namespace Kvextra;

namespace {

class FormFileTest : public kvtest::FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    RegisterClass<TForm>();
    RegisterClass<Kvgraph::TkvGraph>();
    RegisterClass<TkvLabel>();
    RegisterClass<TkvMeter>();
    RegisterClass<TkvComboBox>();
    RegisterClass<TkvScrollBox>();
    RegisterClass<TkvDragImage>();
  }
  static AnsiString textOf(TComponent* Root) {
    TMemoryStream s;
    WriteComponentText(Root, s);
    return AnsiString(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
  }
};

// What each property's stream default and stored rule make of the initial values.
TEST_F(FormFileTest, StreamDefaultsOfTheInitialValues) {
  auto* l = Place<TkvLabel>();
  auto* m = Place<TkvMeter>();
  auto* c = Place<TkvComboBox>();
  auto* g = Place<Kvgraph::TkvGraph>();
  const struct {
    TPersistent* obj;
    const char* prop;
    bool stored;
  } cases[] = {
      {l, "Font", false},     {l, "Text", false},      {l, "Value", false},    {l, "Checked", true},
      {l, "Format", false},   {l, "Decimals", false},  {l, "Digits", false},   {l, "ShowZero", false},
      {l, "AutoAlign", false}, {l, "AutoRound", false}, {l, "Date", false},
      {m, "Percent", true},   {m, "Style", true},      {m, "BGColor", true},   {m, "Color", true},
      {c, "Locator", false},  {c, "LocColor", false},
      {g, "BGColor", true},   {g, "AxisX", true},      {g, "AxisTicks", true}, {g, "Border", true},
  };
  for (const auto& k : cases) EXPECT_EQ(IsStoredProp(k.obj, FindPropInfo(k.obj, k.prop)), k.stored) << k.prop;
  l->Font()->SetSize(12);
  EXPECT_TRUE(IsStoredProp(l, FindPropInfo(l, "Font")));
  EXPECT_EQ(GetPropText(m, "Style"), "bvLowered");
  SetPropText(m, "Style", "bvRaised");
  EXPECT_EQ(m->Style(), bvRaised);
  EXPECT_THROW(SetPropValue(m, "Style", TValue::Ordinal(3)), Exception);
  SetPropText(l, "Format", "lfoPercent");
  EXPECT_EQ(l->Format(), lfoPercent);
  EXPECT_EQ(GetPropText(l, "Alignment"), "taRightJustify");
  l->SetAutoAlign(false);
  SetPropText(l, "Alignment", "taCenter");
  EXPECT_EQ(l->Alignment(), taCenter);
  EXPECT_TRUE(IsStoredProp(l, FindPropInfo(l, "Alignment")));
}

TEST_F(FormFileTest, TextFormRoundTripRunsLoaded) {
  auto* root = new TForm(nullptr);
  root->SetName("Sheet");
  root->SetTag(40000);
  auto* l = new TkvLabel(root);
  l->SetName("Amount");
  l->SetParent(root);
  l->SetFormat(lfoDollar);
  l->SetValue(12.5L);
  auto* m = new TkvMeter(root);
  m->SetName("Meter1");
  m->SetParent(root);
  m->SetPercent(40);
  m->SetStyle(bvRaised);
  auto* g = new Kvgraph::TkvGraph(root);
  g->SetName("Graph1");
  g->SetParent(root);
  g->SetAxisX(25);
  auto* c = new TkvComboBox(root);
  c->SetName("Combo1");
  c->SetParent(root);
  c->Items()->SetCommaText("One,Two");
  AnsiString text = textOf(root);
  delete root;
  EXPECT_EQ(text.find("Font"), AnsiString::npos) << text;  // the label's font is the default
  EXPECT_NE(text.find("Style = bvRaised"), AnsiString::npos) << text;
  EXPECT_NE(text.find("Format = lfoDollar"), AnsiString::npos) << text;

  TMemoryStream in;
  in.Write(text.data(), static_cast<Longint>(text.size()));
  in.SetPosition(0);
  std::unique_ptr<TComponent> back(ReadComponent(in, nullptr));
  ASSERT_NE(back, nullptr);
  auto* l2 = dynamic_cast<TkvLabel*>(back->FindComponent("Amount"));
  auto* m2 = dynamic_cast<TkvMeter*>(back->FindComponent("Meter1"));
  auto* g2 = dynamic_cast<Kvgraph::TkvGraph*>(back->FindComponent("Graph1"));
  auto* c2 = dynamic_cast<TkvComboBox*>(back->FindComponent("Combo1"));
  ASSERT_TRUE(l2 && m2 && g2 && c2);
  EXPECT_EQ(l2->Caption(), "$12.50");  // made by Loaded
  EXPECT_EQ(l2->Font()->Name(), "Courier New");
  EXPECT_EQ(m2->Percent(), 40);
  EXPECT_EQ(m2->Style(), bvRaised);
  EXPECT_EQ(g2->AxisX(), 25.0f);
  EXPECT_EQ(c2->Items()->Count(), 2);
  EXPECT_EQ(c2->Locator(), loFill);  // the form's tag switched it on in Loaded
}

// The label's extended value comes back from either form of the file to the last bit, and so
// does its caption; Date, a 64-bit view of the same value, is not written beside it.
TEST_F(FormFileTest, LabelValueSurvivesTheFormFileExactly) {
  const Extended value = 2.4999999999999999L;  // 2.5 once narrowed to 64 bits
  for (TFormFileFormat format : {sfText, sfBinary}) {
    auto* root = new TForm(nullptr);
    root->SetName("Sheet");
    auto* l = new TkvLabel(root);
    l->SetName("Amount");
    l->SetParent(root);
    l->SetFormat(lfoReal);
    l->SetDecimals(0);
    l->SetValue(value);
    EXPECT_EQ(l->Caption(), "2");
    TMemoryStream s;
    if (format == sfText) WriteComponentText(root, s);
    else WriteComponentBinary(root, s);
    AnsiString text = textOf(root);
    delete root;
    EXPECT_EQ(text.find("Date"), AnsiString::npos) << text;
    s.SetPosition(0);
    std::unique_ptr<TComponent> back(ReadComponent(s, nullptr));
    auto* l2 = dynamic_cast<TkvLabel*>(back->FindComponent("Amount"));
    ASSERT_NE(l2, nullptr);
    EXPECT_EQ(l2->Value(), value) << format;
    EXPECT_EQ(l2->Caption(), "2") << format;
  }
}

// Files written before carry Value and then Date; the extended Value wins. A Date alone still sets
// the value.
TEST_F(FormFileTest, LabelValueWinsOverADateInTheSameFile) {
  auto read = [](const AnsiString& Props) {
    AnsiString text = "object Sheet: TForm\n  object Amount: TkvLabel\n    Format = lfoReal\n    Decimals = 0\n" +
                      Props + "  end\nend\n";
    TMemoryStream in;
    in.Write(text.data(), static_cast<Longint>(text.size()));
    in.SetPosition(0);
    std::unique_ptr<TComponent> back(ReadComponent(in, nullptr));
    auto* l = dynamic_cast<TkvLabel*>(back->FindComponent("Amount"));
    return std::make_pair(l->Value(), l->Caption());
  };
  auto both = read("    Value = 2.4999999999999999\n    Date = 2.5\n");
  EXPECT_EQ(both.first, 2.4999999999999999L);
  EXPECT_EQ(both.second, "2");
  auto dateOnly = read("    Date = 2.5\n");
  EXPECT_EQ(dateOnly.first, 2.5L);
  EXPECT_EQ(dateOnly.second, "3");
  // The rule holds for one load only: a Date set afterwards sets the value again.
  auto* l = Place<TkvLabel>();
  l->SetValue(1);
  l->SetDate(4);
  EXPECT_EQ(l->Value(), 4);
}

// A font that differs from the label's default is written and comes back; positions too.
TEST_F(FormFileTest, ChangedLabelFontIsWritten) {
  auto* root = new TForm(nullptr);
  root->SetName("Sheet");
  auto* l = new TkvLabel(root);
  l->SetName("Total");
  l->SetParent(root);
  l->SetBounds(30, 40, 120, 20);
  l->Font()->SetStyle(TFontStyles{fsBold});
  l->SetFormat(lfoReal);
  l->SetValue(2.5L);
  auto* m = new TkvMeter(root);
  m->SetName("Meter1");
  m->SetParent(root);
  m->SetColor(clWindow);  // the platform's default colour, which the meter must still write
  const TRect where = l->BoundsRect();  // AutoSize has fitted it to "2.50" by now
  AnsiString text = textOf(root);
  delete root;
  EXPECT_NE(text.find("Font.Style = [fsBold]"), AnsiString::npos) << text;
  EXPECT_NE(text.find("Font.Name = 'Courier New'"), AnsiString::npos) << text;
  TMemoryStream in;
  in.Write(text.data(), static_cast<Longint>(text.size()));
  in.SetPosition(0);
  std::unique_ptr<TComponent> back(ReadComponent(in, nullptr));
  auto* l2 = dynamic_cast<TkvLabel*>(back->FindComponent("Total"));
  auto* m2 = dynamic_cast<TkvMeter*>(back->FindComponent("Meter1"));
  ASSERT_TRUE(l2 && m2);
  EXPECT_EQ(l2->Font()->Style(), TFontStyles{fsBold});
  EXPECT_EQ(l2->Font()->Name(), "Courier New");
  EXPECT_EQ(l2->BoundsRect(), where);
  EXPECT_EQ(l2->Top(), 40);
  EXPECT_EQ(l2->Caption(), "2.50");
  EXPECT_EQ(m2->Color(), clWindow);
}

}  // namespace

namespace {

// A box scrolled when it was written comes back scrolled the same way: the stored position is
// read before the children that give the bar its range.
TEST_F(FormFileTest, ScrolledBoxKeepsItsPositionThroughAFormFile) {
  auto* root = new TForm(nullptr);
  root->SetName("Sheet");
  root->SetBounds(0, 0, 300, 200);
  auto* box = new TkvScrollBox(root);
  box->SetName("Box1");
  box->SetParent(root);
  box->SetBounds(0, 0, 150, 100);
  auto* inner = new TkvMeter(root);
  inner->SetName("Inner");
  inner->SetParent(box);
  inner->SetBounds(4, 4, 400, 300);
  box->UpdateScrollBars();
  box->HorzScrollBar()->SetPosition(60);
  box->VertScrollBar()->SetPosition(30);
  ASSERT_EQ(inner->Left(), 4 - 60);
  AnsiString text = textOf(root);
  delete root;
  EXPECT_NE(text.find("HorzScrollBar.Position = 60"), AnsiString::npos) << text;
  TMemoryStream in;
  in.Write(text.data(), static_cast<Longint>(text.size()));
  in.SetPosition(0);
  std::unique_ptr<TComponent> back(ReadComponent(in, nullptr));
  auto* box2 = dynamic_cast<TkvScrollBox*>(back->FindComponent("Box1"));
  auto* inner2 = dynamic_cast<TkvMeter*>(back->FindComponent("Inner"));
  ASSERT_TRUE(box2 && inner2);
  EXPECT_EQ(box2->HorzScrollBar()->Position(), 60);
  EXPECT_EQ(box2->VertScrollBar()->Position(), 30);
  EXPECT_EQ(inner2->Left(), 4 - 60);
  EXPECT_EQ(inner2->Top(), 4 - 30);
  // Scrolling back home shows the content where it was placed.
  box2->HorzScrollBar()->SetPosition(0);
  box2->VertScrollBar()->SetPosition(0);
  EXPECT_EQ(inner2->Left(), 4);
  EXPECT_EQ(inner2->Top(), 4);
}

}  // namespace
