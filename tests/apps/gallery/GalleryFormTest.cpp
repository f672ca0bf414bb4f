// Each package component configured by properties alone in a text form file: the gallery program
// renders the file to a PNG, and the picture must equal that of the same form built in code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>

#include "controls/Kvextra.h"
#include "controls/Kvgraph.h"
#include "controls/kvEdit.h"
#include "platform/controls/Forms.h"
#include "platform/stdctrls/ExtCtrls.h"

using namespace vcl;
using namespace Kvextra;

namespace {

// Each test builds a form in code, shows it in this process and takes a snapshot, then has the
// gallery program render a text fixture of the same form to a PNG. Before the two pictures are
// compared pixel by pixel, expectDrawn checks that the one built in code is not blank. A property
// changed in a test must therefore be changed in its fixture as well, and the other way round. The
// two processes meet only in the environment, the fixture and the PNG.
class GalleryFormTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Set before the controls and Application start, and inherited by the gallery process that
    // std::system launches, so both sides run on the same host. The 1 replaces a value already in
    // the environment.
    setenv("KV_HOST", "headless", 1);
    InitControls();
    Application->Initialize();
  }
  static std::filesystem::path fixture(const char* Name) {
    return std::filesystem::path(KV_TEST_DATA) / "gallery" / "components" / Name;
  }
  // The client area of a form file as the gallery program renders it.
  static std::unique_ptr<TBitmap> rendered(const char* Name) {
    // The process id and fixture name keep test processes running side by side apart: graph.txt in
    // process 4711 gives kv_gallery_4711_graph.txt.png. Removing the file first keeps a leftover
    // from passing as this run's picture.
    std::filesystem::path out = std::filesystem::temp_directory_path() / (std::string("kv_gallery_") + std::to_string(::getpid()) + "_" + Name + ".png");
    std::filesystem::remove(out);
    std::string cmd = std::string("\"") + GALLERY + "\" --form \"" + fixture(Name).string() + "\" --png \"" +
                      out.string() + "\"";
    // An ASSERT cannot be used here, since it returns without a value and this function returns a
    // bitmap. After a failed run the code goes on to the load, so this is the first message to
    // read.
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    auto b = std::make_unique<TBitmap>();
    b->LoadFromFile(out.string());
    std::filesystem::remove(out);
    return b;
  }
  // A borderless form of the fixtures' shape; the test adds the components.
  static std::unique_ptr<TForm> sheet(Integer W, Integer H, TColor Color) {
    auto f = std::make_unique<TForm>(nullptr);
    f->SetBorderStyle(bsNone);
    f->SetBounds(0, 0, W, H);
    f->SetClientWidth(W);
    f->SetClientHeight(H);
    f->SetColor(Color);
    return f;
  }
  template <typename T>
  static T* put(TForm* F, const char* Name, Integer X, Integer Y, Integer W, Integer H) {
    // The form is both owner and parent: as owner it frees the component, so callers keep the
    // plain pointer only while the form lives and never delete it.
    auto* c = new T(F);
    c->SetName(Name);
    c->SetParent(F);
    c->SetBounds(X, Y, W, H);
    return c;
  }
  static std::unique_ptr<TBitmap> shown(TForm* F) {
    F->Show();
    // Messages queued by Show are handled before the snapshot is taken; the other order could
    // catch the form half painted.
    Application->ProcessMessages();
    return F->Snapshot();
  }
  // Same size and every pixel equal; the message names the first difference and how many.
  static void expectSame(const TBitmap& FromFile, const TBitmap& FromCode, const char* Name) {
    // Different sizes end the comparison here, because the loops below use one picture's size to
    // read both. Only this function returns; the calling test goes on.
    ASSERT_EQ(FromFile.Width(), FromCode.Width()) << Name;
    ASSERT_EQ(FromFile.Height(), FromCode.Height()) << Name;
    int differ = 0;
    std::string first;
    // The count goes up only at unequal pixels, and its old value is 0 just once, so the position
    // is recorded a single time. With differences at 5,2 and 1,3 the rows are scanned from the
    // top, giving a count of 2 and a first of 5,2.
    for (Integer y = 0; y < FromCode.Height(); ++y)
      for (Integer x = 0; x < FromCode.Width(); ++x)
        if (FromFile.GetPixel(x, y) != FromCode.GetPixel(x, y) && differ++ == 0)
          first = std::to_string(x) + "," + std::to_string(y);
    EXPECT_EQ(differ, 0) << Name << ": " << differ << " pixels differ, the first at " << first;
  }
  // The picture must show something besides the form's colour, or the comparison proves little.
  static void expectDrawn(const TBitmap& B, TColor FormColor, const char* Name) {
    int other = 0;
    // ColorToRGB turns system colours such as clBtnFace into the plain RGB value that a pixel
    // holds; without it every pixel would count as drawn.
    for (Integer y = 0; y < B.Height(); ++y)
      for (Integer x = 0; x < B.Width(); ++x) other += B.GetPixel(x, y) != ColorToRGB(FormColor);
    EXPECT_GT(other, 100) << Name;
  }
};

TEST_F(GalleryFormTest, GraphFromPropertiesAlone) {
  auto f = sheet(260, 150, clBtnFace);
  auto* g = put<Kvgraph::TkvGraph>(f.get(), "Graph1", 10, 5, 240, 140);
  g->SetBGColor(clYellow);
  g->SetDrawColor(clRed);
  g->SetDrawSize(3);
  g->SetAxisX(20);
  g->SetAxisY(30);
  g->SetAxesMid(false);
  g->SetAxisTicks(4);
  g->SetScaleX(1.5f);
  g->SetScaleY(0.5f);
  g->SetBorder(false);
  auto code = shown(f.get());
  expectDrawn(*code, clBtnFace, "graph");
  expectSame(*rendered("graph.txt"), *code, "graph");
}

TEST_F(GalleryFormTest, LabelsFromPropertiesAlone) {
  auto f = sheet(220, 90, clWhite);
  auto* amount = put<TkvLabel>(f.get(), "Amount", 8, 8, 200, 17);
  amount->SetFormat(lfoDollar);
  amount->SetValue(1234.5L);
  auto* share = put<TkvLabel>(f.get(), "Share", 8, 30, 200, 17);
  share->Font()->SetColor(clMaroon);
  share->Font()->SetHeight(-16);
  share->Font()->SetStyle(TFontStyles{fsBold});
  // Bounds after the font, as the reader applies them: an auto-sized label whose font changes
  // while its caption is still empty shrinks to nothing, and a right-aligned one then grows
  // leftwards from there.
  share->SetBounds(8, 30, 200, 17);
  share->SetFormat(lfoPercent);
  share->SetValue(0.125L);
  share->SetDecimals(1);
  auto* stamp = put<TkvLabel>(f.get(), "Stamp", 8, 60, 200, 17);
  stamp->SetChecked(true);
  stamp->SetFormat(lfoCheckbox);
  auto code = shown(f.get());
  expectDrawn(*code, clWhite, "label");
  expectSame(*rendered("label.txt"), *code, "label");
}

TEST_F(GalleryFormTest, MetersFromPropertiesAlone) {
  auto f = sheet(140, 60, clWhite);
  auto* m1 = put<TkvMeter>(f.get(), "Meter1", 10, 8, 120, 17);
  m1->SetPercent(75);
  m1->SetStyle(bvRaised);
  m1->SetBGColor(clSilver);
  m1->SetColor(clGreen);
  auto* m2 = put<TkvMeter>(f.get(), "Meter2", 10, 32, 100, 20);
  // Past the full 100 on purpose for the comparison: the value from the file and the one set in
  // code must be handled alike.
  m2->SetPercent(150);
  m2->SetStyle(bvNone);
  m2->SetBGColor(clBlack);
  m2->SetColor(clFuchsia);
  auto code = shown(f.get());
  expectDrawn(*code, clWhite, "meter");
  expectSame(*rendered("meter.txt"), *code, "meter");
}

TEST_F(GalleryFormTest, ComboBoxesFromPropertiesAlone) {
  auto f = sheet(180, 70, clBtnFace);
  auto* plain = put<TkvComboBox>(f.get(), "Plain", 10, 10, 160, 21);
  plain->SetColor(clYellow);
  plain->Items()->SetCommaText("One,Two,Three");
  plain->SetText("Two");
  auto* located = put<TkvComboBox>(f.get(), "Located", 10, 40, 160, 21);
  located->Items()->SetCommaText("Red,Green");
  located->SetText("Green");
  located->SetLocator(loFill);
  located->SetLocColor(clLime);
  // Located was created second but goes first in the tab order, so it is the one to take the focus
  // when the form is shown.
  located->SetTabOrder(0);
  plain->SetTabOrder(1);
  auto code = shown(f.get());
  expectDrawn(*code, clBtnFace, "combo");
  expectSame(*rendered("combo.txt"), *code, "combo");
}

TEST_F(GalleryFormTest, ScrollBoxFromPropertiesAlone) {
  auto f = sheet(200, 130, clBtnFace);
  auto* box = put<TkvScrollBox>(f.get(), "Box1", 10, 10, 180, 110);
  // The meters belong to the form but sit inside the box, which put cannot express because it uses
  // one form for both roles.
  auto* wide = new TkvMeter(f.get());
  wide->SetParent(box);
  wide->SetBounds(4, 4, 400, 17);
  wide->SetPercent(100);
  auto* low = new TkvMeter(f.get());
  low->SetParent(box);
  low->SetBounds(4, 200, 100, 17);
  low->SetPercent(50);
  low->SetColor(clRed);
  // The file holds the box scrolled down by 40, its children where that leaves them.
  box->UpdateScrollBars();
  // The scroll range has to be current before a position is set. The lower meter ends at 200 + 17
  // = 217 in a box 110 high, which leaves room to scroll by 40.
  box->VertScrollBar()->SetPosition(40);
  // Scrolling moves the children themselves: 4 - 40 = -36. Without that shift the comparison would
  // be about an unscrolled box.
  ASSERT_EQ(wide->Top(), -36);
  auto code = shown(f.get());
  ASSERT_TRUE(box->HorzScrollBar()->IsScrollBarVisible());
  ASSERT_TRUE(box->VertScrollBar()->IsScrollBarVisible());
  expectDrawn(*code, clBtnFace, "scroll box");
  expectSame(*rendered("scrollbox.txt"), *code, "scroll box");
}

TEST_F(GalleryFormTest, DragImagesFromPropertiesAlone) {
  auto f = sheet(160, 70, clTeal);
  TBitmap pic(16, 12);
  // Four blocks of 8 by 6 pixels in different colours, so a mirrored or flipped picture shows:
  // pixel 7,6 is yellow and pixel 8,5 is blue.
  for (Integer y = 0; y < 12; ++y)
    for (Integer x = 0; x < 16; ++x) pic.SetPixel(x, y, x < 8 ? (y < 6 ? clRed : clYellow) : (y < 6 ? clBlue : clBlack));
  auto* plain = put<TkvDragImage>(f.get(), "Plain", 8, 8, 40, 30);
  plain->Picture()->SetBitmap(&pic);
  auto* stretched = put<TkvDragImage>(f.get(), "Stretched", 60, 8, 90, 54);
  stretched->Picture()->SetBitmap(&pic);
  stretched->SetStretch(true);
  auto code = shown(f.get());
  expectDrawn(*code, clTeal, "drag image");
  expectSame(*rendered("dragimage.txt"), *code, "drag image");
}

}  // namespace

#include "controls/Kvcombo.h"
#include "controls/kvListbx.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"

namespace {

// The list, its header and the combo of the gallery page, configured by properties alone.
std::unique_ptr<TForm> listSheet() {
  auto f = std::make_unique<TForm>(nullptr);
  f->SetName("ListSheet");
  f->SetBorderStyle(bsNone);
  f->SetBounds(0, 0, 320, 200);
  f->SetClientWidth(320);
  f->SetClientHeight(200);
  f->SetColor(clBtnFace);
  auto* h = new kvListbx::TkvListHeader(f.get());
  h->SetName("Header1");
  h->SetParent(f.get());
  // The header ends at 10 + 19 = 29, where the list begins, and has the same left edge and width.
  h->SetBounds(10, 10, 300, 19);
  h->SetCaption("Name\tCity\tState");
  auto* l = new kvListbx::TkvListBox(f.get());
  l->SetName("List1");
  l->SetParent(f.get());
  l->SetBounds(10, 29, 300, 110);
  l->SetListStyle(kvListbx::lsCheckbox);
  l->SetSeparators(kvListbx::spBoth);
  l->SetCheckStyle(kvListbx::csSquareCheck);
  // The stops are edited in place, so the list is then passed to its own setter to make that run
  // with the new content.
  l->TabList()->SetCommaText("28,52");
  l->SetTabList(l->TabList());
  TBitmap g(6, 6);
  // The sums 0, 5 and 10 give olive: two opposite corners and the diagonal between the other two,
  // 8 of the 36 pixels.
  for (Integer y = 0; y < 6; ++y)
    for (Integer x = 0; x < 6; ++x) g.SetPixel(x, y, (x + y) % 5 == 0 ? clOlive : clRed);
  l->Glyphs()->SetGlyph(1, &g);
  // Two tabs in each string make three columns, as in the header's caption.
  for (const char* s : {"~BCustomer\tCity\tState", "^1    Baker\tBern\tOpen", "~4    Miller\tBasel\t~9Late",
                        "~I~H~v    Smith\tZurich\tOpen"})
    l->Items()->Add(s);
  l->SetKelvListHeader(h);
  auto* c = new Kvcombo::TkvSuperCombo(f.get());
  c->SetName("Days");
  c->SetParent(f.get());
  c->SetBounds(10, 150, 200, 24);
  c->Items()->SetCommaText("Monday,Tuesday,Friday");
  c->SetText("Monday,Friday");
  return f;
}

TEST_F(GalleryFormTest, FormattedEditsFromPropertiesAlone) {
  using namespace kvEdit;
  auto f = sheet(330, 130, clBtnFace);
  auto* amount = put<TkvSuperEdit>(f.get(), "Amount", 10, 10, 150, 21);
  amount->SetFormat(foDollar);
  amount->SetValue(1234.5L);
  // Qualified because the file-wide using directives already make another loFill visible, the one
  // the combo box test uses.
  amount->SetLocator(kvEdit::loFill);
  auto* loss = put<TkvSuperEdit>(f.get(), "Loss", 170, 10, 150, 21);
  loss->SetFormat(foReal);
  loss->SetValue(-42.125L);
  loss->SetDecimals(3);
  auto* share = put<TkvSuperEdit>(f.get(), "Share", 10, 40, 150, 21);
  share->SetFormat(foPercent);
  share->SetValue(0.125L);
  share->SetDecimals(1);
  auto* day = put<TkvSuperEdit>(f.get(), "Day", 170, 40, 150, 21);
  day->SetFormat(foDate);
  day->SetValue(36000);
  day->SetEnabled(false);
  auto* phone = put<TkvSuperEdit>(f.get(), "Phone", 10, 70, 150, 21);
  phone->SetFormat(foPhone);
  phone->SetText("5551234567");
  phone->SetReadOnly(true);
  auto* code = put<TkvSuperEdit>(f.get(), "Code", 170, 70, 150, 21);
  code->SetFormat(foCustom);
  // The mask goes in before the text, which is then fitted to it.
  code->SetCustomMask(">ll\\-9999;1;_");
  code->SetText("ab12");
  code->SetReadOnly(true);
  code->SetShowGray(false);
  auto* title = put<TkvSuperEdit>(f.get(), "Title", 10, 100, 310, 21);
  title->SetAlignment(taCenter);
  title->SetAutoAlign(false);
  title->SetText("centred text");
  // The file gives no heights: each edit takes the height of its font.
  for (TkvSuperEdit* e : {amount, loss, share, day, phone, code, title}) e->SetAutoSize(true);
  auto built = shown(f.get());
  expectDrawn(*built, clBtnFace, "formatted edits");
  // The states the file sets: the focused one in aqua and editable, the disabled one grey.
  EXPECT_EQ(amount->Text(), "1234.50");
  // TColor holds blue, green and red from the high byte down, so 0xFFFF00 is aqua. The three
  // points lie 10 pixels below the tops of Amount, Day and Code, inside edits whose height follows
  // the font. Code is read-only, yet white because of SetShowGray(false).
  EXPECT_EQ(built->GetPixel(20, 20), TColor(0xFFFF00));
  EXPECT_EQ(built->GetPixel(310, 50), TColor(0xC0C0C0));
  EXPECT_EQ(built->GetPixel(310, 80), TColor(0xFFFFFF));
  EXPECT_EQ(loss->Text(), "-42.125");
  // From "ab12": the > raises the letters, the escaped hyphen is put in and kept in the text, and
  // 12 fills two of the four digit places. The other two come back as spaces, 7 characters in all.
  EXPECT_EQ(code->Text(), "AB-12  ");
  expectSame(*rendered("superedit.txt"), *built, "formatted edits");
}

}  // namespace

TEST_F(GalleryFormTest, ListBoxHeaderAndComboFromPropertiesAlone) {
  auto f = listSheet();
  auto code = shown(f.get());
  expectDrawn(*code, clBtnFace, "list box");
  expectSame(*rendered("listbox.txt"), *code, "list box");
}

// A form of another program shows as a viewer shows it: its unknown control as a framed
// placeholder at its bounds, its known controls as themselves, and the unknown classes named on
// stderr.
TEST_F(GalleryFormTest, FormOfAnotherProgramShowsPlaceholders) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kv_gallery_foreign_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string out = (dir / "orders.png").string(), err = (dir / "err.txt").string();
  std::string cmd = std::string("\"") + GALLERY + "\" --form \"" + KV_TEST_DATA + "/forms/orders.dfm\" --png \"" + out +
                    "\" 2>\"" + err + "\" >/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream e(err);
  std::string message((std::istreambuf_iterator<char>(e)), std::istreambuf_iterator<char>());
  EXPECT_NE(message.find("TSalesChart (1)"), std::string::npos) << message;
  TBitmap b;
  b.LoadFromFile(out);
  std::filesystem::remove_all(dir);
  // The chart's placeholder at (8, 40), 300 x 160: a grey double frame round the button face.
  EXPECT_EQ(b.Canvas()->Pixels(8, 120), clGray);
  EXPECT_EQ(b.Canvas()->Pixels(9, 120), clGray);
  EXPECT_EQ(b.Canvas()->Pixels(307, 120), clGray);
  EXPECT_EQ(b.Canvas()->Pixels(158, 199), clGray);
  EXPECT_EQ(b.Canvas()->Pixels(158, 170), TColor(0xC0C0C0));
  EXPECT_NE(b.Canvas()->Pixels(7, 120), clGray);
}

// A data module shows as a window of its design size with a box where each component was put.
TEST_F(GalleryFormTest, DataModuleShowsItsComponentsWhereTheyWerePut) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kv_gallery_module_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string out = (dir / "ledger.png").string();
  std::string cmd = std::string("\"") + GALLERY + "\" --form \"" + KV_TEST_DATA + "/forms/ledger.dfm\" --png \"" + out +
                    "\" 2>/dev/null >/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  TBitmap b;
  b.LoadFromFile(out);
  std::filesystem::remove_all(dir);
  EXPECT_EQ(b.Width(), 420);
  EXPECT_EQ(b.Height(), 260);
  // LedgerDb at (32, 16) and RefreshTimer at (32, 80): the face of a box; between them the window.
  for (TPoint p : {TPoint{46, 30}, TPoint{46, 94}, TPoint{222, 30}}) EXPECT_EQ(b.Canvas()->Pixels(p.X, p.Y), TColor(0xC0C0C0));
  EXPECT_EQ(b.Canvas()->Pixels(46, 70), ColorToRGB(clWindow));
  EXPECT_EQ(b.Canvas()->Pixels(300, 200), ColorToRGB(clWindow));
}
