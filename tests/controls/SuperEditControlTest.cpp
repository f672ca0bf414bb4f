// The formatted edit as a control, driven through the headless host: the swap between display
// and editable text on focus changes, the number keys, Enter, the grey inactive look, the focus
// colour and the alignment, with pixel probes of what is painted.
#include <gtest/gtest.h>

#include <algorithm>

#include "controls/kvEdit.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/system/DateUtils.h"
#include "platform/system/FormatSettings.h"
#include "tests/controls/ControlsTestSupport.h"

using namespace vcl;
using namespace kvEdit;

namespace {

class SuperEditControlTest : public kvtest::FormFixture {
 protected:
  void SetUp() override {
    saved = FormatSettings;
    FormatSettings = TFormatSettings::US();
    FormFixture::SetUp();
    host = HeadlessHost();
    ASSERT_NE(host, nullptr);
    e = Place<TkvSuperEdit>(10, 10);
    e->SetWidth(150);
    e->OnChange = [this](TObject*) { ++changes; };
    e->OnKeyPress = [this](TObject*, Char& K) { pressed += K; };
    next = Place<TkvSuperEdit>(10, 50);
    next->SetWidth(150);
    e->SetFocus();
  }
  void TearDown() override {
    FormFixture::TearDown();
    FormatSettings = saved;
  }
  // The colour at a client point of a control, after everything pending is painted.
  TColor at(TControl* C, Integer X, Integer Y) {
    auto px = Pixels();
    TPoint p = C->ClientToScreen(Point(X, Y));
    TPoint f = Form->ClientToScreen(Point(0, 0));
    return px->GetPixel(p.X - f.X, p.Y - f.Y);
  }
  // Columns of a control's client area that hold a pixel of the given colour.
  std::pair<Integer, Integer> inkSpan(TControl* C, TColor Ink) {
    auto px = Pixels();
    TPoint o = C->ClientToScreen(Point(0, 0));
    TPoint f = Form->ClientToScreen(Point(0, 0));
    Integer lo = -1, hi = -1;
    for (Integer x = 0; x < C->ClientWidth(); ++x)
      for (Integer y = 0; y < C->ClientHeight(); ++y)
        if (px->GetPixel(o.X - f.X + x, o.Y - f.Y + y) == Ink) {
          if (lo < 0) lo = x;
          hi = x;
        }
    return {lo, hi};
  }
  TFormatSettings saved;
  THeadlessHost* host = nullptr;
  TkvSuperEdit* e = nullptr;
  TkvSuperEdit* next = nullptr;
  int changes = 0;
  std::string pressed;
};

TEST_F(SuperEditControlTest, FocusSwapsDisplayAndEditableText) {
  next->SetFocus();
  e->SetFormat(foDollar);
  e->SetValue(1234.5L);
  EXPECT_EQ(e->Text(), "$1,234.50");
  changes = 0;
  e->SetFocus();
  EXPECT_EQ(e->Text(), "1234.50");
  EXPECT_EQ(e->SelText(), "1234.50");
  EXPECT_EQ(changes, 0) << "reformatting on entry fires no OnChange";
  host->TypeText("99");
  EXPECT_EQ(e->Text(), "99");
  EXPECT_EQ(changes, 2);
  host->PressKey(VK_TAB);
  EXPECT_TRUE(next->Focused());
  EXPECT_EQ(e->Value(), 99);
  EXPECT_EQ(e->Text(), "$99.00");
  EXPECT_EQ(changes, 2) << "nor the reformatting on leave";
  // Percent: typed 50 becomes 0.5, shown 50.00%, and 50.00 again when entered.
  e->SetFormat(foPercent);
  e->SetFocus();
  e->SelectAll();
  host->TypeText("50");
  next->SetFocus();
  EXPECT_EQ(e->Value(), 0.5L);
  EXPECT_EQ(e->Text(), "50.00%");
  e->SetFocus();
  EXPECT_EQ(e->Text(), "50.00");
}

TEST_F(SuperEditControlTest, ZeroStaysEmptyIdleAndFocused) {
  next->SetFocus();
  e->SetFormat(foReal);
  EXPECT_EQ(e->Text(), "");
  e->SetFocus();
  EXPECT_EQ(e->Text(), "");
  next->SetFocus();
  EXPECT_EQ(e->Text(), "");
  EXPECT_EQ(e->Value(), 0);
  // Leaving an emptied edit stores 0.
  e->SetValue(5);
  e->SetFocus();
  host->PressKey(VK_DELETE);  // all is selected
  next->SetFocus();
  EXPECT_EQ(e->Value(), 0);
  EXPECT_EQ(e->Text(), "");
}

TEST_F(SuperEditControlTest, NumberFormatsTakeOnlyDigitsSignAndPoint) {
  e->SetFormat(foReal);
  e->SetFocus();
  host->SetClipboardText("777");
  host->TypeText("1a,2-.x3");
  host->PressKey('V', {ssCtrl});
  host->PressKey('C', {ssCtrl});
  host->PressKey('X', {ssCtrl});
  EXPECT_EQ(e->Text(), "12-.3");
  EXPECT_EQ(pressed, "12-.3") << "dropped keys never reach OnKeyPress";
  EXPECT_EQ(host->ClipboardText(), "777");
  host->PressKey(VK_BACK);
  EXPECT_EQ(e->Text(), "12-.");
  // A wrong combination reads back as 0.
  next->SetFocus();
  EXPECT_EQ(e->Value(), 0);
  // Text formats take everything, the mask formats what their mask takes.
  e->SetFormat(foText);
  e->SetFocus();
  e->SelectAll();
  pressed.clear();
  host->TypeText("a,b");
  EXPECT_EQ(e->Text(), "a,b");
  EXPECT_EQ(pressed, "a,b");
  e->SetFormat(foZipCode);
  e->SetSelStart(0);
  Integer beeps = host->Beeps();
  host->TypeText("12a3456789");
  EXPECT_EQ(e->Text(), "12345-6789");
  EXPECT_EQ(host->Beeps() - beeps, 1);
}

TEST_F(SuperEditControlTest, EnterMovesOnValidatesAndIsNeverSeen) {
  const TFormat formats[] = {foText, foReal, foDate, foPhone};
  for (TFormat f : formats) {
    e->SetFormat(f);
    e->SetFocus();
    pressed.clear();
    host->PressKey(VK_RETURN);
    EXPECT_TRUE(next->Focused()) << int(f);
    EXPECT_EQ(pressed, "") << int(f);
  }
  // Validate runs again after the focus has moved: typed text shows formatted.
  e->SetFormat(foInteger);
  e->SetFocus();
  host->TypeText("41.6");
  host->PressKey(VK_RETURN);
  EXPECT_EQ(e->Value(), 42);
  EXPECT_EQ(e->Text(), "42");
  // Program text fires OnChange, the Enter key's Validate too.
  changes = 0;
  e->SetValue(7);
  EXPECT_EQ(changes, 1);
}

TEST_F(SuperEditControlTest, TypedDatesReachTheConversionsAtOnce) {
  e->SetFormat(foDate);
  e->SetFocus();
  e->SetSelStart(0);
  host->TypeText("072498");
  EXPECT_EQ(e->Text(), "07/24/98");
  EXPECT_EQ(e->AsDate(), 36000);
  e->SetFormat(foTime);
  e->SetText("");
  e->SetSelStart(0);
  host->TypeText("1830");
  EXPECT_NEAR(double(e->AsTime()), 18.5 / 24, 1e-9);
  // The value of a date format comes from the program only.
  EXPECT_EQ(e->Value(), 0);
}

TEST_F(SuperEditControlTest, InactiveEditsPaintGreyUnlessShowGrayIsOff) {
  const TColor face = ColorToRGB(clBtnFace), window = ColorToRGB(clWindow);
  next->SetFocus();
  e->SetText("");
  const Integer x = e->ClientWidth() - 4, y = e->ClientHeight() / 2;
  EXPECT_EQ(at(e, x, y), window);
  e->SetEnabled(false);
  EXPECT_EQ(at(e, x, y), face);
  EXPECT_EQ(e->Color(), clBtnFace);
  e->SetShowGray(false);
  EXPECT_EQ(at(e, x, y), window);
  e->SetShowGray(true);
  e->SetEnabled(true);
  e->SetReadOnly(true);
  EXPECT_EQ(at(e, x, y), face);
  // A read-only edit with the focus paints on the window colour.
  e->SetFocus();
  EXPECT_EQ(at(e, x, y), window);
  // A colour set by the program lasts until the next paint.
  next->SetFocus();
  e->SetReadOnly(false);
  e->SetColor(clYellow);
  EXPECT_EQ(at(e, x, y), window);
}

TEST_F(SuperEditControlTest, LocatorColoursTheFocusedEdit) {
  next->SetFocus();
  e->SetLocator(loFill);
  const Integer x = e->ClientWidth() - 4, y = e->ClientHeight() / 2;
  e->SetFocus();
  EXPECT_EQ(e->Color(), clAqua);
  EXPECT_EQ(at(e, x, y), TColor(0xFFFF00));
  next->SetFocus();
  EXPECT_EQ(at(e, x, y), ColorToRGB(clWindow));
  EXPECT_EQ(e->Color(), clWindow);
  e->SetLocColor(clLime);
  e->SetFocus();
  EXPECT_EQ(at(e, x, y), TColor(0x00FF00));
  // Without the locator the focused edit stays white.
  next->SetLocator(loNone);
  next->SetFocus();
  EXPECT_EQ(at(next, x, y), ColorToRGB(clWindow));
}

TEST_F(SuperEditControlTest, FormatsAlignTheirTextAndNegativesShowInMaroon) {
  next->SetFocus();
  e->SetFormat(foReal);
  e->SetValue(-12.5L);
  auto span = inkSpan(e, TColor(0x000080));
  ASSERT_GE(span.first, 0) << "maroon text";
  EXPECT_GT(span.first, e->ClientWidth() / 2) << "right-aligned";
  EXPECT_GE(span.second, e->ClientWidth() - 14);
  e->SetValue(12.5L);
  EXPECT_LT(inkSpan(e, TColor(0x000080)).first, 0);
  span = inkSpan(e, TColor(0x000000));
  EXPECT_GT(span.first, e->ClientWidth() / 2);
  e->SetFormat(foText);
  e->SetText("left");
  span = inkSpan(e, TColor(0x000000));
  EXPECT_LT(span.first, 6);
  EXPECT_LT(span.second, e->ClientWidth() / 2);
  // Centred, by the window style.
  e->SetAutoAlign(false);
  e->SetAlignment(taCenter);
  EXPECT_NE(e->WindowStyle() & ES_CENTER, 0u);
  span = inkSpan(e, TColor(0x000000));
  EXPECT_NEAR((span.first + span.second) / 2, e->ClientWidth() / 2, 4);
  // foCustom keeps the alignment it finds.
  e->SetAutoAlign(true);
  e->SetFormat(foReal);
  e->SetFormat(foCustom);
  EXPECT_EQ(e->Alignment(), taRightJustify);
  EXPECT_NE(e->WindowStyle() & ES_RIGHT, 0u);
  EXPECT_NE(e->WindowStyle() & ES_MULTILINE, 0u);
}

TEST_F(SuperEditControlTest, FormTagAboveTheSmallintRangeSwitchesTheLocatorOnWhenLoaded) {
  RegisterClass<TForm>();
  RegisterClass<TkvSuperEdit>();
  auto* root = new TForm(nullptr);
  root->SetName("Sheet");
  root->SetTag(40000);
  auto* a = new TkvSuperEdit(root);
  a->SetName("Amount");
  a->SetParent(root);
  a->SetFormat(foDollar);
  a->SetValue(12.5L);
  TMemoryStream s;
  WriteComponentBinary(root, s);
  delete root;
  s.SetPosition(0);
  std::unique_ptr<TComponent> back(ReadComponent(s, nullptr));
  auto* a2 = dynamic_cast<TkvSuperEdit*>(back->FindComponent("Amount"));
  ASSERT_NE(a2, nullptr);
  EXPECT_EQ(a2->Locator(), loFill);
  EXPECT_EQ(a2->Text(), "$12.50");
  EXPECT_EQ(a2->Value(), 12.5L);
  EXPECT_EQ(a2->Alignment(), taRightJustify);
}

// What the form file stores of a new edit, and the name never becoming the text.
TEST_F(SuperEditControlTest, StreamDefaultsAndNoCaptionFromTheName) {
  auto* n = Place<TkvSuperEdit>(10, 90);
  n->SetName("Edit7");
  EXPECT_EQ(n->Text(), "");
  const struct {
    const char* prop;
    bool stored;
  } cases[] = {
      {"Alignment", false}, {"AutoAlign", false}, {"Format", false},   {"Value", true},      {"MinValue", true},
      {"MaxValue", true},   {"RoundValue", false}, {"Decimals", false}, {"Digits", false},    {"ShowZero", false},
      {"ShowGray", false},  {"Epoch", false},     {"Locator", false},  {"LocColor", false},  {"CustomMask", true},
      {"AutoSelect", false}, {"AutoSize", false}, {"MaxLength", false}, {"Text", false},     {"BorderStyle", false},
      {"CharCase", false},  {"PasswordChar", false}, {"ReadOnly", false}, {"TabStop", false}, {"Color", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsStoredProp(n, FindPropInfo(n, c.prop)), c.stored) << c.prop;
  EXPECT_EQ(GetPropInfo(n, "HideSelection"), nullptr);
  EXPECT_EQ(GetPropInfo(n, "EditMask"), nullptr);
  SetPropText(n, "Format", "foPhoneExt");
  EXPECT_EQ(n->Format(), foPhoneExt);
  EXPECT_EQ(GetPropText(n, "LocColor"), "clAqua");
  // Own properties stream first, in their order.
  std::vector<std::string> names;
  for (const TPropInfo* p : GetPropList(n)) names.push_back(p->Name);
  auto pos = [&](const char* N) { return std::find(names.begin(), names.end(), N) - names.begin(); };
  EXPECT_LT(pos("Alignment"), pos("Format"));
  EXPECT_LT(pos("Format"), pos("Value"));
  EXPECT_LT(pos("Value"), pos("CustomMask"));
  EXPECT_LT(pos("CustomMask"), pos("Text"));
}

// Every mask format typed through the keyboard.
TEST_F(SuperEditControlTest, TypingIntoEachMaskFormat) {
  const struct {
    TFormat format;
    const char* keys;
    const char* text;
  } cases[] = {
      {foDate, "072498", "07/24/98"},
      {foDate, "7/4/98", " 7/ 4/98"},  // '!': a group closed early keeps its blanks in front
      {foFullDate, "07241998", "07/24/1998"},
      {foTime, "1830", "18:30 "},
      {foTime, "9:30", " 9:30 "},
      {foMTime, "183045", "18:30:45"},
      {foPhone, "5551234567", "(555)123-4567"},
      {foSocial, "123456789", "123-45-6789"},
      {foZipCode, "12345", "12345-    "},
      {foPhoneExt, "55512345671234", "(555)123-4567 x1234"},
      // Backspace steps back over a literal and blanks the position before it.
      {foSocial, "1234\b\b", "12 -  -    "},
  };
  for (const auto& c : cases) {
    e->SetFormat(c.format);
    e->SetText("");
    e->SetSelStart(0);
    for (const char* k = c.keys; *k; ++k) {
      if (k[0] == '\\' && k[1] == 'b') {
        host->PressKey(VK_BACK);
        ++k;
      } else {
        host->TypeText(AnsiString(1, *k));
      }
    }
    EXPECT_EQ(e->Text(), c.text) << int(c.format) << " " << c.keys;
  }
  e->SetFormat(foDate);
  e->SetText("");
  e->SetSelStart(0);
  host->TypeText("7/4/98");
  Word y, m, d;
  DecodeDate(e->AsDate(), y, m, d);
  EXPECT_EQ(y, 1998);
  EXPECT_EQ(m, 7);
  EXPECT_EQ(d, 4);
}

}  // namespace
