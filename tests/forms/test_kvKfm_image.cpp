// The form image control: its page rectangle, sizing, paper following the document, the mode
// codes it sets, printing one or two pages, and the three overlays.
#include <gtest/gtest.h>

#include <algorithm>

#include "samples/OrderForm.h"
#include "controls/Kvextra.h"
#include "forms/kvKfmImage.h"
#include "platform/controls/Forms.h"
#include "platform/printers/Printers.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "tests/forms/KfmTestSupport.h"
#include "tests/platform/printers/PdfTestSupport.h"

using namespace kvKfm;
using vcl::Rect;

namespace {

// The application's printer is a PDF file printer writing where the test says.
class PdfPrinterScope {
 public:
  // SetPrinter hands back the printer it replaces, which is kept for the destructor. The file name
  // is set afterwards, because only then does Printer() return the new PDF printer.
  explicit PdfPrinterScope(const std::string& File) {
    std::vector<std::unique_ptr<vcl::TPrintQueue>> q;
    q.push_back(vcl::CreatePdfFileQueue());
    FOld = vcl::SetPrinter(new vcl::TPrinter(std::move(q)));
    vcl::Printer()->SetFileName(File);
  }
  // The old printer goes back first and the PDF printer, returned by that call, is deleted after,
  // so the global never points at a deleted printer.
  ~PdfPrinterScope() { delete vcl::SetPrinter(FOld); }

 private:
  vcl::TPrinter* FOld;
};

// Gives each test a new 400 by 300 form with one image control on it and a loaded Sample. The form
// owns the control, so deleting the form in TearDown deletes the control too and tests must not do
// it themselves. Sample is a member and therefore outlives both.
class KfmImage : public ::testing::Test {
 protected:
  void SetUp() override {
    vcl::InitControls();
    vcl::Application->Initialize();
    Form = new vcl::TForm(vcl::Application);
    Form->SetBounds(0, 0, 400, 300);
    Image = new TkvKFMImage(Form);
    Image->SetParent(Form);
    OrderForm::Load(Sample);
  }
  void TearDown() override { delete Form; }
  vcl::TForm* Form = nullptr;
  TkvKFMImage* Image = nullptr;
  TKFM Sample;
};

// Copies the calls out, so a result can still be examined after the canvas has recorded something
// else.
std::vector<std::string> calls(vcl::TCanvas* C) {
  std::vector<std::string> out;
  for (const auto& s : C->RecordedCalls()) out.push_back(s);
  return out;
}

// Compares whole strings, so every coordinate in a call must match exactly.
bool has(const std::vector<std::string>& Calls, const std::string& Call) {
  return std::find(Calls.begin(), Calls.end(), Call) != Calls.end();
}

}  // namespace

TEST_F(KfmImage, StartsWithTheDefaults) {
  EXPECT_EQ(Image->Width(), 105);
  EXPECT_EQ(Image->Height(), 105);
  EXPECT_TRUE(Image->Aspect());
  EXPECT_FALSE(Image->Stretch() || Image->Center() || Image->AutoSize() || Image->AutoFill() ||
               Image->AutoLogo() || Image->AutoFields());
  EXPECT_EQ(Image->FillList()->Text(), "TLabel\r\nTkvLabel\r\nTDBText\r\n");
  EXPECT_EQ(Image->LogoList()->Text(), "TImage\r\nTDBImage\r\n");
  EXPECT_EQ(Image->PaperSize(), psLetter);
  EXPECT_EQ(Image->Orientation(), orPortrait);
  EXPECT_EQ(Image->NumCopies(), 1);
  EXPECT_EQ(Image->DuplexType(), dtNone);
  EXPECT_EQ(Image->DuplexKFM(), nullptr);
  EXPECT_FALSE(Image->KFM()->ShowFields);
}

TEST_F(KfmImage, CalcRectTable) {
  Image->SetKFM(&Sample);  // 800 x 1035
  Image->SetBounds(0, 0, 200, 100);
  // The page is 800 x 1035 and the control 200 x 100. Keeping proportions, the height limits: 800
  // * 100 / 1035 gives 77. Centred, (200 - 77) / 2 gives 61 and the right edge 138. Unscaled and
  // centred, the offsets are (200 - 800) / 2 = -300 and (100 - 1035) / 2 = -467, cut toward zero.
  // Stretching without proportions fills the control, so centring changes nothing there.
  struct Case {
    bool Stretch, Aspect, Center;
    vcl::TRect R;
  } cases[] = {
      {true, true, false, Rect(0, 0, 77, 100)},      {true, true, true, Rect(61, 0, 138, 100)},
      {false, true, true, Rect(-300, -467, 500, 568)}, {true, false, false, Rect(0, 0, 200, 100)},
      {false, false, false, Rect(0, 0, 800, 1035)},    {true, false, true, Rect(0, 0, 200, 100)},
  };
  for (const Case& c : cases) {
    Image->SetStretch(c.Stretch);
    Image->SetAspect(c.Aspect);
    Image->SetCenter(c.Center);
    vcl::TRect r;
    Image->CalcRect(r);
    EXPECT_EQ(r, c.R) << c.Stretch << c.Aspect << c.Center;
    // The cached bitmap has the width of the page rectangle, not of the control: unscaled it is
    // 800 wide although the control is 200.
    EXPECT_EQ(Image->KFM()->Bitmap->Width(), c.R.Width()) << "the cache follows each change";
  }
  // A page without a height cannot keep its proportions: no size, nothing drawn, no fault.
  TKFM flat;
  flat.Assign(&Sample);
  // Center is still on from the last row of the table, so the empty rectangle must also stay at
  // 0,0 and not move to the middle of the control.
  flat.Header.SetPageHeight(0);
  Image->SetStretch(true);
  Image->SetAspect(true);
  Image->SetKFM(&flat);
  vcl::TRect r;
  Image->CalcRect(r);
  EXPECT_EQ(r, Rect(0, 0, 0, 0));
  EXPECT_TRUE(Image->KFM()->Bitmap->Empty());
}

TEST_F(KfmImage, ResizingRendersAgain) {
  Image->SetKFM(&Sample);
  Image->SetStretch(true);
  Image->SetAspect(false);
  // The bounds change last, after both switches, so a bitmap of 160 x 90 can only come from the
  // resize.
  Image->SetBounds(0, 0, 160, 90);
  EXPECT_EQ(Image->KFM()->Bitmap->Width(), 160);
  EXPECT_EQ(Image->KFM()->Bitmap->Height(), 90);
}

TEST_F(KfmImage, AutoSizeFollowsThePageUnlessAligned) {
  Image->SetKFM(&Sample);
  Form->Show();
  Image->SetAutoSize(true);
  // With alClient the parent decides both sides, so the page size must give way although AutoSize
  // is on.
  Image->SetAlign(vcl::alClient);
  Image->Repaint();
  EXPECT_EQ(Image->Width(), Form->ClientWidth());
  EXPECT_EQ(Image->Height(), Form->ClientHeight());
  // Aligned to the top the parent keeps the width; the height becomes the page's.
  Image->SetAlign(vcl::alTop);
  Image->Repaint();
  EXPECT_EQ(Image->Height(), 1035);
  Image->SetAlign(vcl::alNone);
  // A size that is plainly not the page's, so the 800 x 1035 below must come from AutoSize.
  Image->SetBounds(0, 0, 10, 10);
  Image->Repaint();
  EXPECT_EQ(Image->Width(), 800);
  EXPECT_EQ(Image->Height(), 1035);
}

TEST_F(KfmImage, PaperAndOrientationFollowTheDocument) {
  int changes = 0;
  Image->OnChange = [&](vcl::TObject* S) {
    EXPECT_EQ(S, Image);
    ++changes;
  };
  TKFM a4;
  // Works on a copy, so Sample stays a portrait letter document and can be assigned below to bring
  // the paper back.
  a4.Assign(&Sample);
  a4.Header.SetPaperSize(psA4);
  a4.Header.SetOrientation(orLandScape);
  Image->SetKFM(&a4);
  // One SetKFM gives two notifications here, as both the paper and the orientation differ from the
  // control's defaults.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(Image->PaperSize(), psA4);
  EXPECT_EQ(Image->Orientation(), orLandScape);
  // Set apart from the document, they hold until it changes again.
  Image->SetPaperSize(psLegal);
  EXPECT_EQ(Image->PaperSize(), psLegal);
  Image->KFM()->Assign(&Sample);
  EXPECT_EQ(Image->PaperSize(), psLetter);
  Image->SetShadeStyle(shGray);
  EXPECT_EQ(Image->KFM()->ShadeStyle, shGray);
}

TEST_F(KfmImage, ModeCodesAndDuplexPages) {
  pdftest::Scratch dir;
  PdfPrinterScope printer(dir.File("out.pdf"));
  auto* back = new TkvKFMImage(Form);
  back->SetKFM(&Sample);
  Image->SetKFM(&Sample);
  struct Case {
    TDuplexType Type;
    bool Back;
    vcl::Smallint Code;
    int Pages;
  } cases[] = {{dtNone, true, vcl::DMDUP_SIMPLEX, 1},
               {dtVertical, false, vcl::DMDUP_SIMPLEX, 1},
               {dtVertical, true, vcl::DMDUP_VERTICAL, 2},
               {dtHorizontal, true, vcl::DMDUP_HORIZONTAL, 2}};
  // Two pages need both a duplex type and a back image; with either one missing the job is simplex
  // with one page. Each round prints to the same file name, so the page count must be read before
  // the next round.
  for (const Case& c : cases) {
    Image->SetDuplexType(c.Type);
    Image->SetDuplexKFM(c.Back ? back : nullptr);
    Image->SetPaperSize(psA5);
    Image->SetOrientation(orLandScape);
    Image->SetNumCopies(1);
    Image->Print();
    AnsiString dev, drv, port;
    vcl::HGLOBAL h = nullptr;
    vcl::Printer()->GetPrinter(dev, drv, port, h);
    // The handle has to be locked to get a pointer to the mode, and m may be used only until the
    // GlobalUnlock below.
    auto* m = static_cast<vcl::TDeviceMode*>(vcl::GlobalLock(h));
    EXPECT_EQ(m->dmDuplex, c.Code);
    EXPECT_EQ(m->dmPaperSize, vcl::DMPAPER_A5);
    EXPECT_EQ(m->dmOrientation, vcl::DMORIENT_LANDSCAPE);
    // A member of the device mode counts only when its bit is set in dmFields, so the four bits
    // are checked besides the values. The mask leaves other bits free to vary.
    EXPECT_EQ(m->dmFields & (vcl::DM_DUPLEX | vcl::DM_PAPERSIZE | vcl::DM_ORIENTATION | vcl::DM_COPIES),
              vcl::DM_DUPLEX | vcl::DM_PAPERSIZE | vcl::DM_ORIENTATION | vcl::DM_COPIES);
    vcl::GlobalUnlock(h);
    pdftest::PdfInfo info = pdftest::Info(dir.File("out.pdf"));
    EXPECT_EQ(info.Pages, c.Pages) << int(c.Type) << c.Back;
    ASSERT_FALSE(info.Sizes.empty());
    // The long side of A5 is 210 mm, and 210 / 25.4 * 72 gives 595.28 points. Finding it as the
    // width shows that the page really lies in landscape.
    EXPECT_NEAR(info.Sizes[0].W, 595.28, 0.05);
  }
  struct Paper {
    TPaperSize Size;
    // The value 9 made by a cast must give code 1, the same as psLetter.
    vcl::Smallint Code;
  } papers[] = {{psLegal, 5}, {psLetter, 1}, {psA3, 8}, {psA4, 9}, {psA5, 11}, {TPaperSize(9), 1}};
  for (const Paper& p : papers) {
    Image->SetPaperSize(p.Size);
    EXPECT_EQ(Image->PaperCode(), p.Code);
  }
  // Removing the back page from the form clears the reference.
  Image->SetDuplexKFM(back);
  // Deleting an owned component also takes it off its owner's list, so TearDown does not free it a
  // second time.
  delete back;
  EXPECT_EQ(Image->DuplexKFM(), nullptr);
}

TEST_F(KfmImage, FieldsPrintOnlyWhatTheHandlerReturnsWhereTheFieldsAre) {
  Image->SetKFM(&Sample);
  // Exactly double the 800 x 1035 page, so field positions scale by two without rounding.
  vcl::TBitmap page(1600, 2070);
  vcl::TCanvas* c = page.Canvas();
  c->StartRecording();
  Image->FieldsTo(c, Rect(0, 0, 1600, 2070));
  c->StopRecording();
  // No handler is assigned yet, so the fields must put no text on the canvas at all.
  for (const std::string& call : calls(c)) EXPECT_EQ(call.find("TextOut"), std::string::npos) << call;

  std::vector<std::string> asked;
  Image->OnPrintField = [&](vcl::TObject* Sender, const AnsiString& Name, TFieldFormat Format, AnsiString& Text) {
    EXPECT_EQ(Sender, nullptr);
    EXPECT_EQ(Text, "");
    // Every request is noted, also where Text stays empty, so the count covers all 33 fields and
    // not just the check boxes.
    asked.push_back(Name);
    if (Format == ffCheckBox) Text = "X";
  };
  c->StartRecording();
  Image->FieldsTo(c, Rect(0, 0, 1600, 2070));
  c->StopRecording();
  auto got = calls(c);
  EXPECT_EQ(asked.size(), 33u);
  EXPECT_EQ(asked.front(), "OrderNo");
  // PayCash, PayCheque, PayCard at (47, 562), (47, 588), (47, 614), twice the size.
  EXPECT_TRUE(has(got, "TextOut(94,1124,'X')"));
  EXPECT_TRUE(has(got, "TextOut(94,1176,'X')"));
  EXPECT_TRUE(has(got, "TextOut(94,1228,'X')"));
}

TEST_F(KfmImage, OverlaysKeepTheirPlacesWhenThePageMoves) {
  Image->SetKFM(&Sample);
  // The control has the page's own size at the form's origin, so page units and form coordinates
  // agree one to one.
  Image->SetBounds(0, 0, 800, 1035);
  Image->SetAutoFill(true);
  Image->SetAutoFields(true);
  Image->SetAutoLogo(true);
  // Each control tests one condition: this label should print, the next is invisible, the third
  // has no caption, and the fourth starts at 900, to the right of the 800 wide image.
  auto* shown = new vcl::TLabel(Form);
  shown->SetParent(Form);
  shown->SetBounds(100, 40, 80, 16);
  shown->SetCaption("Shown");
  auto* hidden = new vcl::TLabel(Form);
  hidden->SetParent(Form);
  hidden->SetBounds(100, 80, 80, 16);
  hidden->SetCaption("Hidden");
  hidden->SetVisible(false);
  auto* empty = new vcl::TLabel(Form);
  empty->SetParent(Form);
  empty->SetBounds(100, 120, 80, 16);
  auto* far = new vcl::TLabel(Form);
  far->SetParent(Form);
  far->SetBounds(900, 40, 80, 16);
  far->SetCaption("Far");
  auto* kv = new Kvextra::TkvLabel(Form);
  kv->SetParent(Form);
  kv->SetBounds(300, 40, 80, 16);
  kv->SetText("KvText");
  auto* logo = new vcl::TImage(Form);
  logo->SetParent(Form);
  logo->SetBounds(10, 10, 20, 10);
  vcl::TBitmap pic(4, 2);
  logo->Picture()->SetBitmap(&pic);
  Image->OnPrintField = [](vcl::TObject*, const AnsiString& Name, TFieldFormat, AnsiString& Text) {
    if (Name == "OrderNo") Text = "4711";
  };

  vcl::TBitmap page(900, 1100);
  vcl::TCanvas* c = page.Canvas();
  c->StartRecording();
  // The target has the same 800 x 1035 size but is shifted by 50 both ways, so an overlay that
  // followed the page would show up 50 off.
  Image->PrintTo(c, Rect(50, 50, 850, 1085));
  c->StopRecording();
  auto got = calls(c);
  // The page itself moves by (50, 50); the overlays do not.
  EXPECT_TRUE(has(got, "FillRect(50,50,850,1085)"));
  // Label text starts one unit right of and two below the label's corner: (100, 40) becomes (101,
  // 42), and the TkvLabel at (300, 40) gives (301, 42).
  EXPECT_TRUE(has(got, "TextOut(101,42,'Shown')"));
  EXPECT_TRUE(has(got, "TextOut(301,42,'KvText')"));
  EXPECT_TRUE(has(got, "TextOut(600,40,'4711')"));
  // The 4 x 2 picture is stretched over the whole image control, from its corner (10, 10) to (30,
  // 20).
  EXPECT_TRUE(has(got, "StretchBlt(10,10,30,20,0,0,4,2,13369376)"));
  for (const std::string& call : got) {
    EXPECT_EQ(call.find("Hidden"), std::string::npos);
    EXPECT_EQ(call.find("Far"), std::string::npos);
    EXPECT_EQ(call.find("TextOut(101,122"), std::string::npos) << "an empty caption prints nothing";
  }
  // Fill texts come before logos on any canvas, logos first on the printer.
  auto at = [&](const std::string& s) { return std::find(got.begin(), got.end(), s) - got.begin(); };
  EXPECT_LT(at("TextOut(101,42,'Shown')"), at("StretchBlt(10,10,30,20,0,0,4,2,13369376)"));

  // An owner that is not a form cannot give logos or fill texts.
  TkvKFMImage loose(nullptr);
  loose.SetKFM(&Sample);
  EXPECT_THROW(loose.LogoTo(c, Rect(0, 0, 800, 1035)), vcl::EInvalidCast);
  EXPECT_THROW(loose.FillTo(c, Rect(0, 0, 800, 1035)), vcl::EInvalidCast);
}

TEST_F(KfmImage, FieldValuesReadBackWhereFieldsToPutsThem) {
  pdftest::Scratch dir;
  PdfPrinterScope printer(dir.File("fields.pdf"));
  Image->SetKFM(&Sample);
  Image->SetAutoFields(true);
  Image->OnPrintField = [](vcl::TObject*, const AnsiString& Name, TFieldFormat, AnsiString& Text) {
    // The added V ties each value to its field and keeps a plain field name in the page text from
    // matching.
    Text = "V" + Name;
  };
  Image->Print();
  auto words = pdftest::Words(dir.File("fields.pdf"));
  // Page units to points: a letter page of 612 points holds the 800 units.
  const double k = 612.0 / 800.0;
  int found = 0;
  for (vcl::Longint i = 0; i < Sample.ObjCount(); ++i) {
    TKFMRec o = Sample.GetObj(i);
    if (o.Kind() != kfField) continue;
    std::string value = "V" + Sample.GetString(static_cast<vcl::Smallint>(o.TextIndex()));
    // The search does not stop at the first match, so a value drawn twice is counted twice and
    // shows in the total.
    for (const auto& w : words)
      if (w.Text == value) {
        ++found;
        EXPECT_NEAR(w.XMin, o.X() * k, 1.5) << value;
        EXPECT_NEAR(w.YMin, o.Y() * 792.0 / 1035.0, 3.0) << value;
      }
  }
  EXPECT_EQ(found, 33);
}

TEST_F(KfmImage, AnErrorWhilePrintingAbortsTheJob) {
  pdftest::Scratch dir;
  PdfPrinterScope printer(dir.File("err.pdf"));
  Image->SetKFM(&Sample);
  Image->SetAutoFields(true);
  Image->OnPrintField = [](vcl::TObject*, const AnsiString&, TFieldFormat, AnsiString&) {
    // The exception leaves the handler in the middle of the print job, so Print has to end the job
    // before passing the error on.
    throw vcl::Exception("no data");
  };
  EXPECT_THROW(Image->Print(), vcl::Exception);
  EXPECT_FALSE(vcl::Printer()->Printing());
  EXPECT_FALSE(pdftest::Exists(dir.File("err.pdf")));
  // The same printer and file name are used again without the handler, which shows that the
  // aborted job left the printer ready for another.
  Image->OnPrintField = nullptr;
  Image->Print();
  EXPECT_EQ(pdftest::Info(dir.File("err.pdf")).Pages, 1);
}

TEST(KfmRegistration, PublishedDefaultsAndTheEditors) {
  TkvKFMImage image(nullptr);
  kvKfm::TKFMProperty prop(nullptr, &image, nullptr);
  EXPECT_EQ(prop.GetValue(), "(KelvForm Image)");
  EXPECT_TRUE(prop.GetAttributes().Contains(vcl::paDialog));
}

TEST_F(KfmImage, PaintShowsTheCachedPageAndADashedOutlineWhileDesigned) {
  Form->Show();
  Image->SetKFM(&Sample);
  Image->SetBounds(10, 10, 200, 100);
  Image->SetStretch(true);
  Image->SetCenter(true);
  vcl::TCanvas* c = Image->Canvas();
  c->StartRecording();
  Image->Repaint();
  c->StopRecording();
  auto got = calls(c);
  // The place is the centred one for a 200 x 100 control, 61 from the left and 77 wide, counted
  // from the control's own corner and not from its position (10, 10) on the form.
  EXPECT_TRUE(has(got, "Draw(61,0,77,100)")) << "the cache drawn unscaled at the page's place";
  EXPECT_FALSE(has(got, "Rectangle(0,0,200,100)"));
  Image->SetDesigning(true);
  c->StartRecording();
  Image->Repaint();
  c->StopRecording();
  got = calls(c);
  // This must be an assertion: without a matching call the loop below would check nothing and
  // still pass.
  ASSERT_TRUE(has(got, "Rectangle(0,0,200,100)"));
  for (const auto& op : c->Recorded())
    if (op.ToString() == "Rectangle(0,0,200,100)") {
      // The text of a call holds only its coordinates, so the pen and brush are read from the
      // recorded operation. A clear brush lets the page show through the outline.
      EXPECT_EQ(op.PenStyle, vcl::psDash);
      EXPECT_EQ(op.BrushStyle, vcl::bsClear);
    }
}
