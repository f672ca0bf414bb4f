// Buttons with glyphs: what each kind sets, where glyph and caption go for each layout, the
// disabled look, the close kind, and what form files keep of them.
#include <gtest/gtest.h>

#include "platform/classes/Filer.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/Buttons.h"

using namespace vcl;

namespace {

// A single bitmap button on a form is driven through its kinds, layouts, enabled states and
// streaming, and then checked by its properties and by where its colours land in a screenshot.
// redGlyph supplies pictures in colours that are easy to find, boxOf locates one colour inside the
// button and textBox locates the caption. Both boxes are in button coordinates and are measured
// anew after each change, so a box taken earlier is stale. The form is not shown by SetUp: tests
// that look at pixels must call Show first. It owns the buttons, and TearDown deletes them with
// it.
class BitBtnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &InstallHeadlessHost();
    form = new TForm(nullptr);
    form->SetName("Form1");
    form->SetBounds(0, 0, 300, 200);
    button = new TBitBtn(form);
    button->SetName("BitBtn1");
    button->SetParent(form);
    button->SetBounds(20, 20, 120, 40);
  }
  void TearDown() override { delete form; }

  // A red square glyph whose lower-left pixel (olive) is the transparent colour.
  static std::unique_ptr<TBitmap> redGlyph(Integer Images = 1) {
    // The images lie side by side, 10 pixels wide each: two images give a 20 by 10 bitmap with red
    // at the left and blue at the right. No more than two are painted.
    auto g = std::make_unique<TBitmap>(10 * Images, 10);
    g->Canvas()->Brush()->SetColor(clRed);
    g->Canvas()->FillRect(Rect(0, 0, 10, 10));
    if (Images > 1) {
      g->Canvas()->Brush()->SetColor(clBlue);
      g->Canvas()->FillRect(Rect(10, 0, 20, 10));
    }
    // This comes after the fills, which would otherwise cover it. It marks the first image only.
    g->SetPixel(0, 9, clOlive);
    return g;
  }

  // The bounding box of pixels of colour C inside the button, in button coordinates.
  TRect boxOf(TColor C) {
    auto shot = host->Screenshot(form);
    // The box starts inside out so that the first match sets all four sides. Without a match Right
    // stays -1, which is how callers test that a colour is absent.
    TRect box = Rect(1000, 1000, -1, -1);
    for (Integer y = 0; y < button->Height(); ++y)
      for (Integer x = 0; x < button->Width(); ++x)
        if (shot->GetPixel(button->Left() + x, button->Top() + y) == C) {
          box.Left = std::min(box.Left, x);
          box.Top = std::min(box.Top, y);
          // Right and Bottom lie one past the last match, so columns 5 to 14 give 5 to 15 and a
          // width of 10.
          box.Right = std::max(box.Right, x + 1);
          box.Bottom = std::max(box.Bottom, y + 1);
        }
    return box;
  }

  // The caption's ink: what is neither face nor glyph inside the frame and the focus rectangle.
  TRect textBox() {
    auto shot = host->Screenshot(form);
    TRect box = Rect(1000, 1000, -1, -1);
    for (Integer y = 5; y < button->Height() - 5; ++y)
      for (Integer x = 5; x < button->Width() - 5; ++x) {
        TColor p = shot->GetPixel(button->Left() + x, button->Top() + y);
        // Only a red glyph is left out here. A glyph of another colour would be measured as part
        // of the caption.
        if (p == ColorToRGB(clBtnFace) || p == clRed) continue;
        box.Left = std::min(box.Left, x);
        box.Top = std::min(box.Top, y);
        box.Right = std::max(box.Right, x + 1);
        box.Bottom = std::max(box.Bottom, y + 1);
      }
    return box;
  }

  THeadlessHost* host = nullptr;
  TForm* form = nullptr;
  TBitBtn* button = nullptr;
};

TEST_F(BitBtnTest, KindsSetCaptionResultRoleAndGlyph) {
  struct Case {
    TBitBtnKind kind;
    const char* caption;
    TModalResult result;
    bool isDefault, isCancel;
  } cases[] = {
      {bkOK, "OK", mrOk, true, false},          {bkCancel, "Cancel", mrCancel, false, true},
      {bkHelp, "&Help", mrNone, false, false},  {bkYes, "&Yes", mrYes, true, false},
      {bkNo, "&No", mrNo, false, true},         {bkClose, "&Close", mrNone, false, false},
      {bkAbort, "Abort", mrAbort, false, false}, {bkRetry, "&Retry", mrRetry, false, false},
      {bkIgnore, "&Ignore", mrIgnore, false, false}, {bkAll, "&All", mrAll, false, false},
  };
  // One button goes through all the kinds, so each kind must also clear what the one before it
  // set: after bkOK, bkCancel has to turn Default off again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    button->SetKind(c.kind);
    EXPECT_EQ(button->Kind(), c.kind);
    EXPECT_EQ(button->Caption(), c.caption);
    EXPECT_EQ(button->ModalResult(), c.result);
    EXPECT_EQ(button->Default(), c.isDefault);
    EXPECT_EQ(button->Cancel(), c.isCancel);
    ASSERT_FALSE(button->Glyph()->Empty());
    // The kind's picture has ink on its transparent olive ground.
    bool ink = false;
    for (Integer y = 0; y < button->Glyph()->Height(); ++y)
      for (Integer x = 0; x < button->Glyph()->Width(); ++x) ink = ink || button->Glyph()->GetPixel(x, y) != clOlive;
    EXPECT_TRUE(ink);
  }
  // Changing what the kind set makes the button custom; its caption may change freely.
  button->SetKind(bkOK);
  button->SetCaption("&Go");
  EXPECT_EQ(button->Kind(), bkOK);
  // mrYes differs from the mrOk that bkOK had set, which is enough to drop the kind.
  button->SetModalResult(mrYes);
  EXPECT_EQ(button->Kind(), bkCustom);
  // The button needs a real kind again, or the check after SetGlyph would pass without the glyph
  // having any effect.
  button->SetKind(bkYes);
  auto g = redGlyph();
  button->SetGlyph(g.get());
  EXPECT_EQ(button->Kind(), bkCustom);
}

TEST_F(BitBtnTest, GlyphAndCaptionFollowLayoutMarginAndSpacing) {
  auto g = redGlyph();
  button->SetGlyph(g.get());
  button->SetCaption("Wide caption");
  form->Show();

  // Centred together, glyph left of the text with 4 pixels between.
  TRect glyph = boxOf(clRed), text = textBox();
  ASSERT_GT(glyph.Right, 0);
  ASSERT_GT(text.Right, 0);
  EXPECT_EQ(glyph.Width(), 10);
  EXPECT_LT(glyph.Right, text.Left);
  // The space left of the glyph is compared with the space right of the text. Ink seldom fills its
  // cell exactly, hence the two pixels.
  EXPECT_LE(std::abs(glyph.Left - (button->Width() - text.Right)), 2);  // centred as a group
  EXPECT_EQ((glyph.Top + glyph.Bottom) / 2, button->Height() / 2);
  // The transparent pixel shows the face.
  EXPECT_EQ(host->Screenshot(form)->GetPixel(button->Left() + glyph.Left, button->Top() + glyph.Bottom - 1),
            ColorToRGB(clBtnFace));

  button->SetMargin(5);
  glyph = boxOf(clRed);
  // A margin that is not negative fixes the distance from the edge on the glyph's side and ends
  // the centring.
  EXPECT_EQ(glyph.Left, 5);
  EXPECT_GE(textBox().Left - glyph.Right, 4) << "spacing";
  EXPECT_LE(textBox().Left - glyph.Right, 5) << "spacing";

  button->SetLayout(blGlyphRight);
  glyph = boxOf(clRed), text = textBox();
  // With the glyph on the right the margin counts from the right edge: 120 - 5 = 115.
  EXPECT_EQ(glyph.Right, button->Width() - 5);
  EXPECT_LT(text.Right, glyph.Left);

  // A margin of -1 brings back centring, so the glyph's middle can be compared with the button's
  // middle below.
  button->SetMargin(-1);
  button->SetLayout(blGlyphTop);
  button->SetHeight(60);
  glyph = boxOf(clRed), text = textBox();
  EXPECT_LT(glyph.Bottom, text.Top);
  EXPECT_LE(std::abs((glyph.Left + glyph.Right) / 2 - button->Width() / 2), 1);
  button->SetLayout(blGlyphBottom);
  glyph = boxOf(clRed), text = textBox();
  EXPECT_GT(glyph.Top, text.Bottom);
}

TEST_F(BitBtnTest, DisabledGlyphIsEmbossedOrTheSecondImage) {
  auto g = redGlyph();
  button->SetGlyph(g.get());
  form->Show();
  button->SetEnabled(false);
  EXPECT_EQ(boxOf(clRed).Right, -1) << "no colour left";
  // Shadow pixels may also belong to the button's frame, so the box is only required to be at
  // least as wide as the glyph.
  EXPECT_EQ(boxOf(ColorToRGB(clBtnShadow)).Width() >= 10, true);

  auto two = redGlyph(2);
  button->SetGlyph(two.get());
  // The 20 pixel bitmap now counts as two images of 10. The disabled button draws the second, blue
  // one, and enabling it brings back the red one.
  button->SetNumGlyphs(2);
  EXPECT_EQ(boxOf(clBlue).Width(), 10);
  button->SetEnabled(true);
  EXPECT_EQ(boxOf(clRed).Width(), 10);
  EXPECT_EQ(boxOf(clBlue).Right, -1);
}

TEST_F(BitBtnTest, CloseKindClosesItsFormAndResultKindsAnswerShowModal) {
  button->SetKind(bkClose);
  form->Show();
  ASSERT_TRUE(form->Visible());
  // The click hides the form but does not free it; the same form is shown again below.
  host->Click(button);
  EXPECT_FALSE(form->Visible());

  button->SetKind(bkRetry);
  // ShowModal does not return until the form has a result, so the click has to be queued before
  // the call.
  host->QueueStep([&] { host->Click(button); });
  EXPECT_EQ(form->ShowModal(), mrRetry);
}

TEST_F(BitBtnTest, FormFilesKeepTheKindAndCustomGlyphs) {
  button->SetKind(bkOK);
  auto* custom = new TBitBtn(form);
  custom->SetName("BitBtn2");
  custom->SetParent(form);
  auto g = redGlyph(2);
  custom->SetGlyph(g.get());
  custom->SetNumGlyphs(2);
  custom->SetLayout(blGlyphTop);
  custom->SetCaption("Red");
  TMemoryStream s;
  WriteComponentText(form, s);
  AnsiString text(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
  size_t first = text.find("object BitBtn1"), second = text.find("object BitBtn2");
  ASSERT_NE(second, AnsiString::npos);
  // BitBtn1 was created first and is written first, so the cut at the second object leaves only
  // its own properties.
  AnsiString okPart = text.substr(first, second - first);
  EXPECT_NE(okPart.find("Kind = bkOK"), AnsiString::npos) << okPart;
  // These values follow from the kind, so the file leaves them out and reading Kind has to bring
  // them back.
  for (const char* absent : {"Caption", "ModalResult", "Default", "Glyph"})
    EXPECT_EQ(okPart.find(absent), AnsiString::npos) << absent << "\n" << okPart;
  EXPECT_NE(text.find("Glyph.Data = {"), AnsiString::npos);
  EXPECT_NE(text.find("NumGlyphs = 2"), AnsiString::npos);

  auto copy = std::make_unique<TForm>(nullptr);
  s.SetPosition(0);
  ReadComponent(s, copy.get());
  auto* ok = dynamic_cast<TBitBtn*>(copy->FindComponent("BitBtn1"));
  auto* red = dynamic_cast<TBitBtn*>(copy->FindComponent("BitBtn2"));
  ASSERT_TRUE(ok && red);
  EXPECT_EQ(ok->Kind(), bkOK);
  EXPECT_EQ(ok->Caption(), "OK");
  EXPECT_TRUE(ok->Default());
  EXPECT_EQ(red->Kind(), bkCustom);
  EXPECT_EQ(red->Layout(), blGlyphTop);
  // Both images survive: 15,2 lies in the blue half, and 0,9 is still the transparent pixel.
  ASSERT_EQ(red->Glyph()->Width(), 20);
  EXPECT_EQ(red->Glyph()->GetPixel(15, 2), clBlue);
  EXPECT_EQ(red->Glyph()->GetPixel(0, 9), clOlive);

  // A caption read before the kind stays.
  const char* hand =
      "object Form1: TForm\n"
      "  object Stop: TBitBtn\n"
      "    Caption = '&Stop'\n"
      "    Kind = bkCancel\n"
      "  end\n"
      "end\n";
  auto third = std::make_unique<TForm>(nullptr);
  TMemoryStream in;
  in.WriteBuffer(hand, static_cast<Longint>(strlen(hand)));
  in.SetPosition(0);
  ReadComponent(in, third.get());
  auto* stop = dynamic_cast<TBitBtn*>(third->FindComponent("Stop"));
  ASSERT_NE(stop, nullptr);
  // The caption stands before Kind in the text. Reading bkCancel must not replace it with
  // "Cancel", yet must still set the cancel role and the result.
  EXPECT_EQ(stop->Caption(), "&Stop");
  EXPECT_EQ(stop->Kind(), bkCancel);
  EXPECT_TRUE(stop->Cancel());
  EXPECT_EQ(stop->ModalResult(), mrCancel);
}

}  // namespace
