/*
 * Builds the gallery's windows: one form per palette page, on which each component sits under a
 * caption with a demo set up, and windows for form files read from disk. A table ties a
 * component's class name to a caption, a size and a set-up function. BuildPages creates the
 * components from the palette, looks them up in that table and places them from left to right, and
 * only then runs the set-up functions, because these read the parent, position and size they were
 * given. Components without a picture get a panel instead, usually for a button that runs them.
 * Both ways of making windows first register the component classes, which happens once per run.
 */
#include "apps/gallery/Gallery.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>

#include "controls/Kvanimg.h"
#include "controls/Kvcheck.h"
#include "controls/Kvcombo.h"
#include "controls/kvFlyovr.h"
#include "controls/Kvextra.h"
#include "controls/kvListbx.h"
#include "controls/Kvgraph.h"
#include "forms/kvKfmImage.h"
#include "samples/OrderForm.h"
#include "controls/Kvpage.h"
#include "controls/kvTabset.h"
#include "controls/kvEdit.h"
#include "controls/KveditDB.h"
#include "helpers/Kvtip.h"
#include "platform/stdctrls/StandIn.h"
#include "helpers/Kvwave.h"
#include "helpers/kvFormg.h"
#include "package/KelvReg.h"
#include "package/kelvane.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/DataModule.h"
#include "platform/classes/Filer.h"
#include "platform/db/DB.h"
#ifdef KV_WITH_SQLITE
#include "platform/db/SQLite.h"
#endif
#include "platform/dbctrls/DBCtrls.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/designer/StdPalette.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/ComboBox.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/Grids.h"
#include "platform/stdctrls/Menus.h"
#include "platform/stdctrls/Notebook.h"
#include "platform/stdctrls/ScrollBox.h"
#include "platform/stdctrls/StdCtrls.h"

using namespace vcl;

namespace gallery {

namespace {

// Draws between BeginUpdate and EndUpdate so that the many records count as one change. The cast
// is unchecked, here and in the other demos: the table entry that names the function must name the
// class it casts to.
void demoGraph(TComponent* C) {
  auto* g = static_cast<Kvgraph::TkvGraph*>(C);
  g->BeginUpdate();
  g->SetDrawColor(clBlue);
  g->SetDrawSize(2);
  // A hundred short segments make the curve, each starting where the last one ended. The height
  // swings 60 either side of 84, so it runs from 24 to 144 and x ends at 300, within the 305 by
  // 169 of the table entry.
  for (int x = 0; x < 300; x += 3) g->AddLine(float(x), 84 + 60 * std::sin(x / 30.0f), float(x + 3), 84 + 60 * std::sin((x + 3) / 30.0f));
  g->SetDrawSize(1);
  g->SetDrawColor(clRed);
  g->AddBox(20, 20, 90, 60);
  g->SetDrawColor(clGreen);
  g->AddCircle(200, 100, 280, 150);
  for (int i = 0; i < 12; ++i) g->AddPoint(float(110 + 5 * i), 30);
  g->SetDrawColor(clBlack);
  g->SetDrawSize(9);
  g->AddText("sin(x)", 230, 40);
  g->EndUpdate();
}

// The contents are larger than the box on purpose. The last meter ends at x 368 and the counter at
// y 310, while the box is 220 by 140, so there is something to scroll both ways.
void demoScrollBox(TComponent* C) {
  auto* box = static_cast<Kvextra::TkvScrollBox*>(C);
  for (int i = 0; i < 6; ++i) {
    // The owner is the box's own owner, which frees the meter; the box is only the parent that
    // shows it.
    auto* m = new Kvextra::TkvMeter(box->Owner());
    m->SetParent(box);
    m->SetBounds(8 + 40 * i, 8 + 45 * i, 160, 17);
    // Runs from 15 for the first meter to 90 for the sixth, so the value stays within a percentage
    // and within a Byte.
    m->SetPercent(Byte(15 * (i + 1)));
  }
  auto* counter = new Kvextra::TkvLabel(box->Owner());
  counter->SetParent(box);
  counter->SetBounds(8, 290, 200, 20);
  counter->SetFormat(Kvextra::lfoInteger);
  counter->SetShowZero(true);
  counter->SetValue(0);
  // OnScroll counts the scroll messages.
  box->OnScroll = [counter](TObject*) { counter->SetValue(counter->Value() + 1); };
}

// Paints a picture of the image's own size, then installs two handlers: the click handler notes
// where the image was gripped and the drag handler moves it from there. The grip point is held by
// a shared pointer because it must outlive this function and be seen by both handlers.
void demoDragImage(TComponent* C) {
  auto* img = static_cast<Kvextra::TkvDragImage*>(C);
  TBitmap* b = img->Picture()->Bitmap();
  b->SetSize(img->Width(), img->Height());
  TCanvas* cv = b->Canvas();
  cv->Brush()->SetColor(clYellow);
  cv->FillRect(Rect(0, 0, b->Width(), b->Height()));
  cv->Pen()->SetColor(clMaroon);
  cv->Brush()->SetColor(clRed);
  cv->Ellipse(10, 10, b->Width() - 10, b->Height() - 10);
  // With a clear brush the text is drawn over the disc without a filled background.
  cv->Brush()->SetStyle(bsClear);
  cv->TextOut(12, 2, "drag me");
  img->Picture()->SetBitmap(b);
  // The image follows its own drag gestures.
  auto grab = std::make_shared<TPoint>();
  // Picked up, it lies above the other controls without a window (captions, labels).
  img->OnNewClick = [img, grab](TObject*, Longint X, Longint Y) {
    *grab = Point(X, Y);
    img->BringToFront();
  };
  img->OnNewDrag = [img, grab](TObject*, Longint X, Longint Y) {
    // An image has no window: it would slide out of the page or under a control that has one
    // and be lost from view. It stops at their edges instead, sliding along them.
    TWinControl* page = img->Parent();
    // True when the image, with its top left at L and T, would lie wholly in the page's client
    // area and overlap no visible control that has a window. Controls without a window are
    // ignored, so the image may pass over labels.
    auto free = [&](Integer L, Integer T) {
      const TRect r = Rect(L, T, L + img->Width(), T + img->Height());
      if (r.Left < 0 || r.Top < 0 || r.Right > page->ClientWidth() || r.Bottom > page->ClientHeight()) return false;
      for (Integer i = 0; i < page->ControlCount(); ++i) {
        auto* w = dynamic_cast<TWinControl*>(page->Controls(i));
        TRect both;
        if (w && w->Visible() && IntersectRect(both, r, w->BoundsRect())) return false;
      }
      return true;
    };
    // X and Y count from the image's own corner, so the distance from the grip point is the step
    // to take. With Left at 100, a grip at 10 and the mouse now at 25, the target is 115.
    const Integer l = img->Left() + X - grab->X, t = img->Top() + Y - grab->Y;
    auto clamp = [](Integer V, Integer Lo, Integer Hi) { return std::max(Lo, std::min(V, Hi)); };
    // The target is first held inside the page. If the page is narrower than the image the upper
    // limit is negative, and the outer max still gives 0.
    const Integer cl = clamp(l, 0, page->ClientWidth() - img->Width()), ct = clamp(t, 0, page->ClientHeight() - img->Height());
    // The whole step, else as far as it goes along each axis, pixel by pixel.
    Integer nl = img->Left(), nt = img->Top();
    // Only the end position is tested here. If it is blocked, the loops below move a pixel at a
    // time, first across and then down from the column reached, so a block on one axis still lets
    // the image slide along the other.
    if (free(cl, ct)) {
      nl = cl;
      nt = ct;
    } else {
      while (nl != cl && free(nl + (cl > nl ? 1 : -1), nt)) nl += cl > nl ? 1 : -1;
      while (nt != ct && free(nl, nt + (ct > nt ? 1 : -1))) nt += ct > nt ? 1 : -1;
    }
    img->SetBounds(nl, nt, img->Width(), img->Height());
  };
}

void demoMeter(TComponent* C) {
  auto* m = static_cast<Kvextra::TkvMeter*>(C);
  m->SetPercent(60);
  // Steps by ten and wraps after 100: 60 gives 70, 100 gives 110 and so 0. The remainder by 110
  // rather than 100 is what lets the full meter show.
  m->OnClick = [m](TObject*) { m->SetPercent(Byte((m->Percent() + 10) % 110)); };
}

void demoCombo(TComponent* C) {
  auto* c = static_cast<Kvextra::TkvComboBox*>(C);
  c->Items()->SetCommaText("One,Two,Three,Four,Five,Six,Seven,Eight,Nine,Ten");
  c->SetLocator(Kvextra::loFill);
  // Called for its effect, as the result is dropped; the items have to be in the list before one
  // can be looked up.
  c->IndexByString("Two");
}

void demoLabel(TComponent* C) {
  auto* l = static_cast<Kvextra::TkvLabel*>(C);
  l->SetFormat(Kvextra::lfoDollar);
  l->SetValue(1234.5L);
}

// A 12 x 12 glyph: a filled disc of Colour on olive, the colour its lower-left pixel makes
// transparent.
void makeGlyph(TBitmap& B, TColor Colour) {
  // Sets the size each time, so a caller can pass the same bitmap again for another colour, as
  // fillList does.
  B.SetSize(12, 12);
  TCanvas* c = B.Canvas();
  c->Brush()->SetColor(clOlive);
  c->FillRect(Rect(0, 0, 12, 12));
  c->Brush()->SetColor(Colour);
  c->Pen()->SetColor(clBlack);
  // The disc keeps a pixel's distance from the edges, which leaves the lower-left corner pixel
  // olive. A shape that covered that corner would change the transparent colour.
  c->Ellipse(1, 1, 11, 11);
}

// Fills the list with three cells per row, separated by tabs. Glyphs 1 and 2 are set before the
// rows that carry ^1 and ^2 are added.
void fillList(kvListbx::TkvListBox* L) {
  L->SetListStyle(kvListbx::lsCheckbox);
  L->SetSeparators(kvListbx::spBoth);
  L->TabList()->SetCommaText("28,52");
  L->SetTabList(L->TabList());
  TBitmap g;
  makeGlyph(g, clLime);
  L->Glyphs()->SetGlyph(1, &g);
  makeGlyph(g, clRed);
  L->Glyphs()->SetGlyph(2, &g);
  for (const char* s : {"~BCustomer\tCity\tState", "^1    Baker & Sons\tBern\tOpen", "~4^2    Miller Ltd\tBasel\tLate",
                        "~I    Smith\tZurich\tOpen", "~c~v    Jones\tGeneva\tClosed", "    Brown\tLucerne\t~9Late"})
    L->Items()->Add(s);
  // Rows count from 0 and row 0 holds the column names, so these check Baker & Sons and Smith. The
  // rows have to be there first.
  L->SetChecks(1, true);
  L->SetChecks(3, true);
}

// Splits the cell the list was given: the header takes the top 19 pixels and the list the rest, so
// a height of 140 becomes 19 and 121. The list must already have its parent and bounds.
void demoListBox(TComponent* C) {
  auto* l = static_cast<kvListbx::TkvListBox*>(C);
  fillList(l);
  // Its header sits above it and follows its columns.
  auto* h = new kvListbx::TkvListHeader(l->Owner());
  h->SetParent(l->Parent());
  // Reads the list's position before the next line moves the list down; swapped, the header would
  // lie over the first rows.
  h->SetBounds(l->Left(), l->Top(), l->Width(), 19);
  l->SetBounds(l->Left(), l->Top() + 19, l->Width(), l->Height() - 19);
  h->SetCaption("Name\tCity\tState");
  l->SetKelvListHeader(h);
}

void demoListHeader(TComponent* C) {
  static_cast<kvListbx::TkvListHeader*>(C)->SetCaption("An unlinked header");
}

void demoSuperCombo(TComponent* C) {
  auto* c = static_cast<Kvcombo::TkvSuperCombo*>(C);
  c->Items()->SetCommaText("Monday,Tuesday,Wednesday,Thursday,Friday,Saturday,Sunday");
  // Indices start at 0, so the checked days are Monday and Friday.
  c->SetChecks(0, true);
  c->SetChecks(4, true);
}

void demoKfm(TComponent* C) {
  auto* k = static_cast<kvKfm::TkvKFMImage*>(C);
  kvKfm::TKFM sample;
  OrderForm::Load(sample);
  k->SetStretch(true);
  // The sample is a local object, so the pointer is good only until this function returns.
  k->SetKFM(&sample);
}

// A single-line tab set over a notebook whose pages each hold a label.
void demoTabset(TComponent* C) {
  auto* t = static_cast<kvTabset::TkvTabset*>(C);
  auto* nb = new TNotebook(t->Owner());
  nb->SetParent(t->Parent());
  // The notebook takes all but the lowest 25 pixels and the tab set moves below it. From a height
  // of 110 that leaves 85 for the pages.
  nb->SetBounds(t->Left(), t->Top(), t->Width(), t->Height() - 25);
  nb->Pages()->SetCommaText("Orders,Invoices,Customers,Stock,Reports");
  // The pages come from the names just set, so the labels can only be made after that line.
  for (Integer i = 0; i < nb->PageCount(); ++i) {
    auto* l = new TLabel(t->Owner());
    l->SetParent(nb->Page(i));
    l->SetBounds(8, 8, 200, 17);
    l->SetCaption("The " + nb->Pages()->Strings(i) + " page");
  }
  t->SetBounds(t->Left(), t->Top() + nb->Height(), t->Width(), 25);
  // The tab set gets no tab names of its own here, so it is linked to the notebook before a tab is
  // picked.
  t->SetNotebook(nb);
  t->SetTabIndex(1);
}

// A multi-row tab set driving a page box whose pages are forms the application makes.
void demoPageBox(TComponent* C) {
  auto* box = static_cast<Kvpage::TkvPageBox*>(C);
  box->Pages()->SetCommaText("Name,Address,Phone,Notes,Terms,Totals,Extra");
  box->SetCenterHorz(true);
  // Makes a page's form on request and hands it back through NewForm. The form belongs to the page
  // box's owner and so lives as long as the gallery page. The handler is installed before the tab
  // set is linked and a tab is picked, since picking one may ask for its page.
  box->OnCreatePage = [](TObject* Sender, Integer, const AnsiString& Name, TForm*& NewForm, bool& Scroll) {
    auto* f = new TForm(static_cast<TComponent*>(Sender)->Owner());
    f->SetColor(clWindow);
    auto* l = new TLabel(f);
    l->SetParent(f);
    l->SetBounds(8, 8, 120, 17);
    l->SetCaption(Name + ":");
    auto* e = new TEdit(f);
    e->SetParent(f);
    e->SetBounds(8, 28, 160, 21);
    e->SetText(Name + " of the customer");
    Scroll = false;
    NewForm = f;
  };
  auto* t = new kvTabset::TkvTabset(box->Owner());
  t->SetParent(box->Parent());
  // The tab set takes the upper 62 pixels and the box keeps the rest, 88 of the entry's 150. At a
  // tab width of 90 no more than three tabs fit across 320, so the seven names need three rows.
  t->SetBounds(box->Left(), box->Top(), box->Width(), 62);
  t->SetMultiLine(true);
  t->SetTabWidth(90);
  box->SetBounds(box->Left(), box->Top() + 62, box->Width(), box->Height() - 62);
  t->SetPageBox(box);
  t->SetTabIndex(4);
}

// One formatted edit per format, each under its format's name, in three columns; the edit the
// page created takes the first format and the others join it on its parent.
void demoSuperEdit(TComponent* C) {
  auto* first = static_cast<kvEdit::TkvSuperEdit*>(C);
  first->SetAutoSize(true);  // back to one line from the height of the cell
  TWinControl* parent = first->Parent();
  // Position is saved before the loop because the first edit is itself moved down by 14, below its
  // caption, on the first pass.
  const Integer left = first->Left(), top = first->Top(), w = 210, h = 40;
  // A sample is shown either by Text or by Value, and none sets both. A null Text and a Value of 0
  // both mean not set, so a sample with the value zero would stay blank.
  const struct {
    kvEdit::TFormat Format;
    Extended Value;
    const char* Text;
  } samples[] = {
      {kvEdit::foText, 0, "free text"},    {kvEdit::foReal, -1234.5L, nullptr},   {kvEdit::foInteger, 42.7L, nullptr},
      {kvEdit::foDollar, 1234.5L, nullptr}, {kvEdit::foPercent, 0.125L, nullptr}, {kvEdit::foPctNS, 0.5L, nullptr},
      {kvEdit::foDate, 36000, nullptr},    {kvEdit::foFullDate, 36000, nullptr}, {kvEdit::foTime, 0.75L, nullptr},
      {kvEdit::foMTime, 0.5L, nullptr},    {kvEdit::foPhone, 0, "5551234567"},   {kvEdit::foSocial, 0, "123456789"},
      {kvEdit::foZipCode, 0, "123456789"}, {kvEdit::foPhoneExt, 0, "55512345671234"},
      {kvEdit::foCustom, 0, "AB1234"},
  };
  Integer i = 0;
  for (const auto& s : samples) {
    // Fills row by row: sample 4 lands in column 1 of row 1, at left + 222 and top + 40. Three
    // columns of 210 with two gaps of 12 give 654 and five rows of 40 give 200, the size in the
    // table entry; a sixteenth sample would need a taller entry.
    const Integer x = left + (i % 3) * (w + 12), y = top + (i / 3) * h;
    auto* caption = new TLabel(first->Owner());
    caption->SetParent(parent);
    caption->SetBounds(x, y, w, 14);
    caption->SetCaption(VclEnumInfo(s.Format).NameOf(s.Format));
    auto* e = i == 0 ? first : new kvEdit::TkvSuperEdit(first->Owner());
    e->SetParent(parent);
    e->SetBounds(x, y + 14, w, e->Height());
    e->SetLocator(kvEdit::loFill);
    // The mask goes in before the format is switched to foCustom, so it is there when the format
    // takes effect, and the text follows last.
    if (s.Format == kvEdit::foCustom) e->SetCustomMask(">ll\\-9999;1;_");
    e->SetFormat(s.Format);
    if (s.Text) e->SetText(s.Text);
    if (s.Value != 0) e->SetValue(s.Value);
    ++i;
  }
}


// ---- the form helpers: buttons in their cells ----

TButton* cellButton(TWinControl* Cell, const AnsiString& Caption) {
  // The button belongs to the cell's owner, so the cell must have one; the page form then frees
  // the button. It is returned so that the caller can attach the click.
  auto* b = new TButton(Cell->Owner());
  b->SetParent(Cell);
  b->SetBounds(0, 0, Cell->Width(), 25);
  b->SetCaption(Caption);
  return b;
}

// A form read from form text, as an application's forms are, so the grower takes its snapshot
// and hooks the resize when it is loaded: a grid and a few controls that keep their proportions.
const char* const kGrowForm =
    "object GrowDemo: TForm\n"
    "  Left = 120\n  Top = 120\n  Width = 420\n  Height = 300\n  Caption = 'Resize me: the form grower keeps the proportions'\n"
    "  object Grid: TStringGrid\n    Left = 8\n    Top = 8\n    Width = 396\n    Height = 200\n    ColCount = 4\n"
    "    RowCount = 200\n    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, "
    "goColSizing, goRowSizing, goEditing, goTabs]\n    ColWidths = (\n      64\n      120\n      100\n      90)\n  end\n"
    "  object Note: TEdit\n    Left = 8\n    Top = 216\n    Width = 290\n    Height = 21\n    Text = 'Type into the grid, drag its dividers'\n  end\n"
    "  object Close: TButton\n    Left = 312\n    Top = 214\n    Width = 92\n    Height = 25\n    Caption = 'Close'\n"
    "    ModalResult = 1\n    Tag = 7\n  end\n"
    "  object Grow: TkvFormGrow\n    GrowType = gtBoth\n    TagExclSize = 7\n  end\n"
    "end\n";

// Each click builds a new form from the text above, fills its grid and shows it modally. The
// handler keeps only the owner, since the grower on the page plays no part: the form read from
// text brings its own.
void demoFormGrow(TComponent* C, TWinControl* Cell) {
  TComponent* owner = C->Owner();
  cellButton(Cell, "Open a resizable form")->OnClick = [owner](TObject*) {
    // The reader needs the classes named in the text; a repeat call returns at once.
    RegisterFormClasses();
    TMemoryStream s;
    s.WriteBuffer(kGrowForm, static_cast<Longint>(std::strlen(kGrowForm)));
    // Writing left the position at the end of the stream, so it goes back to the start before
    // reading.
    s.SetPosition(0);
    // The form is freed when the handler ends, after ShowModal has returned. It is made here and
    // the text is then read into it.
    std::unique_ptr<TForm> f(new TForm(owner));
    ReadComponent(s, f.get());
    // A grid that is missing or of another class gives null, and the form is then shown without
    // the filling.
    if (auto* g = dynamic_cast<TStringGrid*>(f->FindComponent("Grid"))) {
      const char* heads[] = {"#", "Item", "Amount", "Due"};
      for (Longint c = 0; c < 4; ++c) g->SetCells(c, 0, heads[c]);
      for (Longint r = 1; r < g->RowCount(); ++r) {
        g->SetCells(0, r, IntToStr(r));
        g->SetCells(1, r, "Item " + IntToStr(r));
        // Spreads the amounts over 0 to 999: row 60 gives 1020 and so 20.00. The day on the next
        // line stays within 1 to 28, so row 28 gives 1 again.
        g->SetCells(2, r, IntToStr(r * 17 % 1000) + ".00");
        g->SetCells(3, r, IntToStr(1 + r % 28) + ".12.");
      }
    }
    f->ShowModal();
  };
}

void demoTip(TComponent* C, TWinControl* Cell) {
  auto* tip = static_cast<Kvtip::TkvTip*>(C);
  tip->SetTitle("Kelvane Components");
  // The lines holding just ~ stand between the tips, so these strings make four tips.
  for (const char* s : {"Drag the dividers of a grid's fixed cells", "to size its columns and rows.", "~",
                        "A form grower keeps the controls of a form", "in proportion when the form is resized.", "~",
                        "The wave player plays its sounds", "without waiting for them to end.", "~",
                        "Print Tips prints every tip at once."})
    tip->Tips()->Add(s);
  tip->OnWhatsNew = [](TObject*) { ShowMessage("Grids, a form grower, tips of the day and a wave player."); };
  cellButton(Cell, "Tip of the day")->OnClick = [tip](TObject*) {
    tip->Reset();  // show it whatever was chosen last time
    tip->Execute();
  };
}

// A short tone written as a wave file, so the player has something to play.
AnsiString toneFile() {
  // Uses one fixed name in the temporary directory and returns a file already there without
  // looking into it. After a change to the tone below, the old file has to be deleted before the
  // new sound is heard.
  const AnsiString path = (std::filesystem::temp_directory_path() / "kelvane-gallery-tone.wav").string();
  if (FileExists(path)) return path;
  // Half a second of sound: 11025 frames of one 16-bit sample each, 22050 bytes of data.
  const Cardinal rate = 22050, frames = rate / 2;
  TMemoryStream s;
  // Both helpers write the value's bytes as they lie in memory, which matches the little-endian
  // fields of a wave file on a little-endian machine.
  auto put32 = [&](Cardinal v) { s.WriteBuffer(&v, 4); };
  auto put16 = [&](Word v) { s.WriteBuffer(&v, 2); };
  s.WriteBuffer("RIFF", 4);
  // The size of what follows this field: 4 bytes for WAVE, 24 for the format chunk and 8 for the
  // data chunk's header, then the samples. Here that is 22086.
  put32(36 + frames * 2);
  s.WriteBuffer("WAVEfmt ", 8);
  // The format chunk has 16 bytes in fixed order: PCM, one channel, the sample rate, bytes per
  // second, bytes per frame and bits per sample. Changing the channels or the sample width means
  // changing the dependent fields and both data sizes too.
  put32(16);
  put16(1);
  put16(1);
  put32(rate);
  put32(rate * 2);
  put16(2);
  put16(16);
  s.WriteBuffer("data", 4);
  put32(frames * 2);
  for (Cardinal i = 0; i < frames; ++i) {
    // Falls evenly from 1 to nearly 0, so the tone dies away instead of breaking off with a click.
    const double fade = 1.0 - static_cast<double>(i) / frames;
    // A 660 Hz sine with a peak of 8000, well inside 16 bits. The value goes through Smallint
    // first because converting a negative floating-point number straight to an unsigned type is
    // undefined.
    put16(static_cast<Word>(static_cast<Smallint>(8000 * fade * std::sin(2 * 3.14159265358979 * 660 * i / rate))));
  }
  s.SaveToFile(path);
  return path;
}

void demoWave(TComponent* C, TWinControl* Cell) {
  auto* player = static_cast<Kvwave::TkvWavePlayer*>(C);
  cellButton(Cell, "Play a sound")->OnClick = [player](TObject*) {
    try {
      // The file is made on the first click rather than while the page is built, and the count
      // check keeps later clicks from adding it again. A platform exception from here or from Play
      // ends in a message.
      if (player->WaveFiles()->Count() == 0) player->WaveFiles()->Add(toneFile());
      player->Play(0);
    } catch (const Exception& e) {
      ShowMessage(e.Message());
    }
  };
}

// A 16 by 16 picture on olive (the transparent colour): a filled shape in the given colour.
std::unique_ptr<TBitmap> toolGlyph(TColor Colour, int Shape) {
  auto b = std::make_unique<TBitmap>();
  b->SetWidth(16);
  b->SetHeight(16);
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(clOlive);
  c->FillRect(TRect{0, 0, 16, 16});
  c->Brush()->SetColor(Colour);
  c->Pen()->SetColor(clBlack);
  // Shapes 0 to 3 are drawn and another number leaves plain olive. They all stay clear of the
  // lower-left pixel, so that corner keeps the background colour.
  if (Shape == 0) c->Ellipse(2, 2, 14, 14);
  if (Shape == 1) c->Rectangle(2, 2, 14, 14);
  if (Shape == 2) c->Polygon({Point(8, 1), Point(15, 14), Point(1, 14)});
  if (Shape == 3) c->RoundRect(1, 4, 15, 12, 4, 4);
  return b;
}

// A toolbar: the first button opens a menu under itself, the next three latch as a radio group,
// the last one repeats while held.
void demoFlyOver(TComponent* C) {
  // Turns the one button made by the page into a toolbar: it becomes the first of five, and the
  // others are added on its parent. The menu is built before the buttons because the first one
  // takes it.
  auto* first = static_cast<kvFlyovr::TkvFlyOverButton*>(C);
  TWinControl* parent = first->Parent();
  auto* menu = new TPopupMenu(first->Owner());
  for (const char* caption : {"&New", "&Open...", "-", "&Recent"}) {
    auto* i = new TMenuItem(first->Owner());
    i->SetCaption(caption);
    menu->Items()->Add(i);
  }
  menu->Items()->Items(0)->SetShortCut(ShortCut('N', {ssCtrl}));
  // The separator counts as an item, so Recent has index 3. Adding items to it gives it a submenu.
  TMenuItem* recent = menu->Items()->Items(3);
  for (const char* caption : {"order.kfm", "invoice.kfm"}) {
    auto* i = new TMenuItem(first->Owner());
    i->SetCaption(caption);
    recent->Add(i);
  }
  const struct {
    const char* Caption;
    TColor Colour;
    int Shape;
    Smallint Group;
  } tools[] = {{"&File", clYellow, 3, 0}, {"Left", clRed, 0, 1}, {"Centre", clLime, 1, 1}, {"Right", clBlue, 2, 1},
               {"Zoom", clAqua, 0, 0}};
  Integer x = first->Left();
  for (size_t i = 0; i < std::size(tools); ++i) {
    auto* b = i == 0 ? first : new kvFlyovr::TkvFlyOverButton(first->Owner());
    b->SetParent(parent);
    // Buttons 56 wide at steps of 58 leave gaps of 2; five of them end at 4 * 58 + 56 = 288, the
    // width in the table entry.
    b->SetBounds(x, first->Top(), 56, 40);
    b->SetCaption(tools[i].Caption);
    b->SetTransparent(true);
    auto g = toolGlyph(tools[i].Colour, tools[i].Shape);
    // The bitmap is freed at the end of this pass of the loop, so the pointer is good only until
    // then.
    b->SetGlyphActive(g.get());
    b->SetGroupID(tools[i].Group);
    if (i == 0) {
      b->SetPopupMenu(menu);
      b->SetAutoPopMenu(true);
    }
    // Centre starts pressed. This comes after SetGroupID, so the button already belongs to group 1
    // when it goes down.
    if (i == 2) b->SetState(kvFlyovr::bsGroupDown);
    if (i == 4) {
      auto* zoom = b;
      // Switches the caption back and forth so that each repeat can be seen while the button is
      // held.
      b->OnHoldDown = [zoom](TObject*) { zoom->SetCaption(zoom->Caption() == "Zoom" ? "Zoom+" : "Zoom"); };
    }
    x += 58;
  }
}

// Square boxes with a cross and a tick, round ones as a group of radio buttons.
void demoSuperCheck(TComponent* C) {
  auto* first = static_cast<Kvcheck::TkvSuperCheck*>(C);
  TWinControl* parent = first->Parent();
  const struct {
    const char* Caption;
    Kvcheck::TCheckStyle Style;
    Smallint Group;
    bool Checked;
  } boxes[] = {{"Cross", Kvcheck::csSquareX, 0, true},      {"Tick", Kvcheck::csSquareCheck, 0, true},
               {"Unchecked", Kvcheck::csSquareX, 0, false}, {"Small", Kvcheck::csRound, 1, false},
               {"Medium", Kvcheck::csRound, 1, true},       {"Large", Kvcheck::csRound, 1, false}};
  const Integer left = first->Left(), top = first->Top();
  for (size_t i = 0; i < std::size(boxes); ++i) {
    auto* b = i == 0 ? first : new Kvcheck::TkvSuperCheck(first->Owner());
    b->SetParent(parent);
    // Fills column by column, three boxes to each: box 4, Medium, lands in column 1 and row 1, at
    // left + 110 and top + 22. The square boxes thus form the first column and the round group the
    // second.
    b->SetLeft(left + static_cast<Integer>(i / 3) * 110);
    b->SetTop(top + static_cast<Integer>(i % 3) * 22);
    b->SetCaption(boxes[i].Caption);
    b->SetCheckStyle(boxes[i].Style);
    b->SetGroupID(boxes[i].Group);
    // Set after the group, so that Medium is already one of group 1 when it is checked.
    b->SetChecked(boxes[i].Checked);
    if (boxes[i].Style == Kvcheck::csRound) b->SetColorCheck(clNavy);
  }
}

// A dot running around a square, one frame every 150 ms.
void demoAnimImage(TComponent* C) {
  auto* a = static_cast<Kvanimg::TkvAnimImage*>(C);
  const TPoint spots[] = {Point(4, 4), Point(20, 4), Point(20, 20), Point(4, 20)};
  for (Integer i = 0; i < 4; ++i) {
    // Glyphs are numbered from 1 while the loop counts from 0. The frame is drawn directly into
    // the image's own bitmap.
    TBitmap* g = a->Glyphs()->GetGlyph(i + 1);
    g->SetWidth(40);
    g->SetHeight(40);
    g->Canvas()->Brush()->SetColor(clWhite);
    g->Canvas()->FillRect(TRect{0, 0, 40, 40});
    g->Canvas()->Brush()->SetColor(i % 2 ? clRed : clBlue);
    g->Canvas()->Ellipse(spots[i].X, spots[i].Y, spots[i].X + 16, spots[i].Y + 16);
  }
  // Copies the first frame into the picture so that the image shows something before the first
  // change of frame.
  a->Picture()->Bitmap()->Assign(a->Glyphs()->GetGlyph(1));
  a->SetSpeed(150);
  // Switched on last, when the frames and the speed are in place.
  a->SetAnimate(true);
}

// The data-aware formatted edit over a one-row memory table: an amount shown as money.
void demoDBSuperEdit(TComponent* C) {
#ifdef KV_WITH_SQLITE
  // Database, table and data source belong to the edit's owner and so live as long as the page. An
  // in-memory database exists only while its connection does, so the database object has to stay.
  // Without SQLite the edit is shown unconnected.
  auto* e = static_cast<KveditDB::TkvDBSuperEdit*>(C);
  auto* db = new TSQLiteDatabase(e->Owner());
  db->SetFileName(":memory:");
  db->ExecSQL("CREATE TABLE prices (amount CURRENCY); INSERT INTO prices VALUES (1234.5)");
  auto* table = new TSQLiteTable(e->Owner());
  table->SetDatabase(db);
  table->SetTableName("prices");
  auto* src = new TDataSource(e->Owner());
  src->SetDataSet(table);
  e->SetFormat(kvEdit::foDollar);
  e->SetDataSource(src);
  e->SetDataField("amount");
  // Opened after the edit is linked to its field, so the link is in place when the row becomes
  // available.
  table->Open();
#else
  (void)C;
#endif
}

// The layout measures of BuildPages. With a gap on both sides, a row offers 676 pixels, which the
// widest entry in this table, 654, still fits.
constexpr Integer PageWidth = 700;
constexpr Integer Gap = 12;
constexpr Integer CaptionHeight = 18;

}  // namespace

// Controls have a Setup function; components that are not controls have null there and a
// CellSetup, which also gets a panel of the given size. The order of entries does not matter, as
// the palette decides what appears where. The table is static, so pointers to its entries stay
// valid.
const std::vector<TDemoEntry>& DemoEntries() {
  static const std::vector<TDemoEntry> entries{
      {"TkvFlyOverButton", "Fly-over buttons: a menu, a radio group, a held repeat", 288, 40, demoFlyOver},
      {"TkvSuperEdit", "Formatted edit: one per format, aqua while focused", 654, 200, demoSuperEdit},
      {"TkvDBSuperEdit", "Data-aware formatted edit: a table's amount", 160, 21, demoDBSuperEdit},
      {"TkvSuperCheck", "Super check boxes: cross, tick, round group", 220, 64, demoSuperCheck},
      {"TkvAnimImage", "Animated image: frames on the timer", 40, 40, demoAnimImage},
      {"TkvListBox", "Column list box: checks, glyphs, colours, separators, its header", 300, 140, demoListBox},
      {"TkvListHeader", "List header on its own", 160, 19, demoListHeader},
      {"TkvSuperCombo", "Checked drop-down combo: the checked days", 200, 24, demoSuperCombo},
      {"TkvKFMImage", "Form image: the sample order form, stretched", 232, 300, demoKfm},
      {"TkvTabset", "Tab set over a notebook", 320, 110, demoTabset},
      {"TkvPageBox", "Page box under a multi-row tab set", 320, 150, demoPageBox},
      {"TkvGraph", "Vector graph: records over a grid", 305, 169, demoGraph},
      {"TkvScrollBox", "Scroll box: OnScroll counts, the thumb is tracked", 220, 140, demoScrollBox},
      {"TkvDragImage", "Drag image: press and drag it", 120, 80, demoDragImage},
      {"TkvMeter", "Meter: click to step the percentage", 160, 17, demoMeter},
      {"TkvComboBox", "Locating combo box: aqua while focused", 145, 21, demoCombo},
      {"TkvLabel", "Formatted label: a currency value", 160, 20, demoLabel},
      {"TkvFormGrow", "Form grower: a grid that grows with its form", 200, 25, nullptr, demoFormGrow},
      {"TkvTip", "Tip of the day", 160, 25, nullptr, demoTip},
      {"TkvWavePlayer", "Wave player: a short tone", 160, 25, nullptr, demoWave},
  };
  return entries;
}

// Registers the palette and the classes that form files may name. Callers can call it freely,
// since the flag lets the work run once; it is set before the work starts.
void RegisterFormClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  // The platform's pages first, as the designer shows them.
  RegisterPlatformPalette();
  KelvReg::Register();
  RegisterClass<TForm>();
  RegisterClass<TLabel>();
  RegisterClass<TButton>();
  RegisterClass<TEdit>();
  RegisterClass<TCheckBox>();
  RegisterClass<TPanel>();
  RegisterClass<TBevel>();
  RegisterClass<TPaintBox>();
  RegisterClass<TImage>();
  RegisterClass<TScrollBox>();
  RegisterClass<TComboBox>();
  RegisterClass<TNotebook>();
  RegisterClass<TPage>();
  RegisterClass<TSpeedButton>();
  RegisterDBControls();
  RegisterFormStandIns();
}

// Returns one form per palette page, in palette order. Owner owns the forms; with a null Owner
// that duty falls to the caller.
std::vector<TForm*> BuildPages(TComponent* Owner) {
  RegisterFormClasses();
  std::vector<TForm*> forms;
  std::vector<AnsiString> pageNames;
  for (const TPalettePage& p : PalettePages()) pageNames.push_back(p.Name);
  for (const AnsiString& pageName : pageNames) {
    auto* form = new TForm(Owner);
    form->SetCaption(pageName + " - " + kelvane::Package().Description);
    form->SetColor(clBtnFace);
    const TPalettePage* page = nullptr;
    // A copy that must last for the whole pass, because page points into it.
    std::vector<TPalettePage> pages = PalettePages();
    for (const TPalettePage& p : pages)
      if (SameText(p.Name, pageName)) page = &p;
    Integer x = Gap, y = Gap, rowHeight = 0;
    // Reserves a cell W wide and H high under a caption and returns where the component goes. The
    // captured x, y and rowHeight carry the position from one call to the next.
    auto place = [&](const AnsiString& Caption, Integer W, Integer H) {
      // Starts a new row when the cell would pass 688. After two cells of 300, x is 636, so one of
      // 160 wraps. The test on x keeps a cell that is too wide for a whole row from leaving an
      // empty row above it.
      if (x > Gap && x + W > PageWidth - Gap) {
        x = Gap;
        y += rowHeight + Gap;
        rowHeight = 0;
      }
      auto* cap = new TLabel(form);
      cap->SetParent(form);
      cap->SetBounds(x, y, W, CaptionHeight);
      cap->SetCaption(Caption);
      TPoint at = Point(x, y + CaptionHeight);
      // Moves past the wider of cell and caption, so a long caption does not run into the next
      // one.
      x += std::max(W, cap->Width()) + Gap;
      rowHeight = std::max(rowHeight, H + CaptionHeight);
      return at;
    };
    if (!page || page->Items.empty()) place("No components on this page yet", 200, 0);
    if (page)
      for (const TPaletteItem& item : page->Items) {
        const TDemoEntry* entry = nullptr;
        // Both tables are searched to the end, so with a class name in both, the platform's entry
        // wins. Without a match, entry stays null and the component appears at its own size under
        // its class name.
        for (const auto* list : {&DemoEntries(), &PlatformDemoEntries()})
          for (const TDemoEntry& e : *list)
            if (item.Class.ClassName() == e.ClassName) entry = &e;
        TComponent* comp = item.Class.Create(form);
        auto* control = dynamic_cast<TControl*>(comp);
        Integer w = entry ? entry->Width : control ? control->Width() : 120;
        Integer h = entry ? entry->Height : control ? control->Height() : 0;
        AnsiString caption = entry ? AnsiString(entry->Caption) : item.Class.ClassName();
        if (!control) caption += " (non-visual)";
        const bool cell = !control && entry && entry->CellSetup;
        // Components that are neither controls nor given a panel take no height and show only
        // their caption.
        TPoint at = place(caption, w, control || cell ? h : 0);
        if (control) {
          // Parent and bounds come before Setup: several demos divide up the bounds or add
          // neighbours on the parent.
          control->SetParent(form);
          control->SetBounds(at.X, at.Y, w, h);
        }
        if (entry && entry->Setup) entry->Setup(comp);
        if (cell) {
          // A flat panel without text, so that only what CellSetup puts in it shows. Its owner is
          // the form, which cellButton passes on to its buttons.
          auto* panel = new TPanel(form);
          panel->SetParent(form);
          panel->SetBevelOuter(bvNone);
          panel->SetCaption("");
          panel->SetBounds(at.X, at.Y, w, h);
          entry->CellSetup(comp, panel);
        }
      }
    form->SetClientWidth(PageWidth);
    // Known only now: y is the top of the last row, to which its height and the lower margin are
    // added.
    form->SetClientHeight(y + rowHeight + Gap);
    forms.push_back(form);
  }
  return forms;
}

namespace {

// A data module has no window of its own: it shows as a window of its design size with a box
// and the name of each component where the designer put it, those without a place in a row
// along the top. The form owns the module, so the components live as long as the window.
TForm* dataModuleWindow(std::unique_ptr<TComponent> Module) {
  // The cast is unchecked; LoadForm has already tested that the root is a data module.
  auto* dm = static_cast<TDataModule*>(Module.get());
  TForm* form = TForm::CreateNew(nullptr);
  form->SetCaption(dm->Name() + ": " + dm->StreamedClassName());
  form->SetColor(clWindow);
  form->SetClientWidth(dm->DesignSize().X);
  form->SetClientHeight(dm->DesignSize().Y);
  Integer row = 0;
  std::vector<TComponent*> shown;
  // Components that report a parent component are left out, since they belong inside another one
  // and have no place of their own.
  for (Integer i = 0; i < dm->ComponentCount(); ++i)
    if (!dm->Components(i)->GetParentComponent()) shown.push_back(dm->Components(i));
  for (TComponent* c : shown) {
    // The design position is packed into one number, x in the low 16 bits and y in the high 16:
    // 0x00300050 means x 80, y 48. Zero means no position, and such components go along the top at
    // x 8, 72, 136 and so on.
    const Longint at = c->DesignInfo();
    const Integer x = at ? static_cast<Integer>(at & 0xFFFF) : 8 + 64 * row;
    const Integer y = at ? static_cast<Integer>((at >> 16) & 0xFFFF) : 8;
    if (!at) ++row;
    auto* box = new TPanel(form);
    box->SetParent(form);
    box->SetBounds(x, y, 28, 28);
    box->SetCaption("");
    box->SetHint(c->ClassName());
    box->SetShowHint(true);
    auto* name = new TLabel(form);
    name->SetParent(form);
    name->SetCaption(c->Name());
    // Centres the name under the 28-pixel box, whose middle is at x + 14. The caption is set first
    // because the label's width follows from it.
    name->SetLeft(x + 14 - name->Width() / 2);
    name->SetTop(y + 30);
  }
  // Hands the module to the form. Until this line the smart pointer would free it if something
  // above threw.
  form->InsertComponent(Module.release());
  return form;
}

}  // namespace

TCustomForm* LoadForm(const AnsiString& FileName, TComponent* Owner, TFormReadReport* Report) {
  RegisterFormClasses();
  // Shown as a viewer shows other programs' forms: what it does not know is drawn as placeholders.
  std::unique_ptr<TComponent> root(ReadComponentFile(FileName, nullptr, rmForgiving, Report));
  TCustomForm* form = dynamic_cast<TCustomForm*>(root.get());
  if (!form && dynamic_cast<TDataModule*>(root.get())) {
    form = dataModuleWindow(std::move(root));
  } else {
    // Thrown while root still owns the component, so it is freed on the way out. Ownership is
    // given up only once the root is known to be a form.
    if (!form) throw EReadError("The file holds a " + root->ClassName() + ", not a form");
    root.release();
  }
  if (Owner) Owner->InsertComponent(form);
  return form;
}

}  // namespace gallery
