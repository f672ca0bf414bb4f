// The form image control: showing a document in a control, printing it with its overlays, and
// its registration on the palette.
#include "forms/kvKfmImage.h"

#include <cmath>
#include <vector>

#include "platform/controls/Forms.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/printers/Printers.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/graphics/Metafile.h"
#include "platform/winapi/Windows.h"

namespace kvKfm {

using namespace vcl;

namespace {

// Climbs from the object's own class through its parents and compares names, so FillTo can
// recognise a class whose C++ type is not declared here. The name of the class itself counts as a
// match.
bool inheritsFromName(const TObject* Obj, const char* Name) {
  for (const TClassInfo* c = &Obj->ClassInfo(); c; c = c->Parent)
    if (SameText(c->Name, Name)) return true;
  return false;
}

// The bits are independent and combine: fbBold | fbUnderline gives the set {fsBold, fsUnderline},
// and 0 gives an empty set.
TFontStyles fontStylesOf(Byte Bits) {
  TFontStyles s;
  if (Bits & fbBold) s << fsBold;
  if (Bits & fbItalic) s << fsItalic;
  if (Bits & fbUnderline) s << fsUnderline;
  if (Bits & fbStrikeOut) s << fsStrikeOut;
  return s;
}

}  // namespace

// The document and both lists are created before the body runs, because SetBounds can come back
// through BoundsChanged and WMSize to UpdateKFM, which uses FKFM at once.
TkvKFMImage::TkvKFMImage(TComponent* AOwner)
    : TkvKFMControl(AOwner),
      FKFM(std::make_unique<TKFM>()),
      FFillList(std::make_unique<TStringList>()),
      FLogoList(std::make_unique<TStringList>()) {
  FFillList->Add("TLabel");
  FFillList->Add("TkvLabel");
  FFillList->Add("TDBText");
  FLogoList->Add("TImage");
  FLogoList->Add("TDBImage");
  SetBounds(Left(), Top(), 105, 105);
  FKFM->ShowFields = ComponentState().Contains(csDesigning);
  FKFM->OnChange = [this](TObject*) { KFMChanged(); };
}

// The handler holds this control's pointer, so it is taken off before the members go; the document
// then cannot call into a control that is being destroyed.
TkvKFMImage::~TkvKFMImage() { FKFM->OnChange = nullptr; }

void TkvKFMImage::Clear() { FKFM->Clear(); }

void TkvKFMImage::KFMRect(TRect& R) { FKFM->MakeRect(R); }

Smallint TkvKFMImage::GetPageWidth() const { return static_cast<Smallint>(FKFM->Header.PageWidth()); }
Smallint TkvKFMImage::GetPageHeight() const { return static_cast<Smallint>(FKFM->Header.PageHeight()); }

// Stretch takes precedence over Center, and Aspect counts only together with Stretch. With Aspect
// the height always fills the control and the width follows: a page of 850 x 1100 in a control of
// 200 x 100 becomes 77 wide, and centred it starts at (200 - 77) / 2 = 61. In a narrow control the
// width can exceed the control, which makes a centred Left negative.
void TkvKFMImage::CalcRect(TRect& R) {
  const Longint w = Width(), h = Height(), pw = GetPageWidth(), ph = GetPageHeight();
  if (FStretch)
    R = Rect(0, 0, w, h);
  else if (FCenter)
    R = Bounds((w - pw) / 2, (h - ph) / 2, pw, ph);
  else
    R = Rect(0, 0, pw, ph);
  if (FAspect && FStretch) {
    // A page without a height has no proportions to keep: nothing is drawn.
    if (ph == 0) {
      R = Rect(0, 0, 0, 0);
      return;
    }
    // The division is done in floating point: with integers, any control lower than the page would
    // give 0.
    Longint fw = ScaledTrunc(static_cast<long double>(h) / ph * pw);
    R = FCenter ? Bounds((w - fw) / 2, 0, fw, h) : Rect(0, 0, fw, h);
  }
}

// Renders the document anew for the current CalcRect; Paint only copies the result. Whatever
// changes the size, the placement flags or the document has to come through here. An empty
// document is neither rendered nor invalidated.
void TkvKFMImage::UpdateKFM() {
  if (FKFM->Empty()) return;
  TRect r;
  CalcRect(r);
  FKFM->ScaleDraw(r);
  Invalidate();
}

// Runs on the document's OnChange. The application's handler is called first, so it still sees the
// previous PaperSize and Orientation; afterwards both are taken from the header, replacing values
// set through the properties.
void TkvKFMImage::KFMChanged() {
  if (OnChange) OnChange(this);
  UpdateKFM();
  FPaperSize = FKFM->Header.PaperSize();
  FOrientation = FKFM->Header.Orientation();
}

// Takes over the contents of Value by Assign and keeps its own document object, so Value stays
// with the caller.
void TkvKFMImage::SetKFM(TKFM* Value) {
  FKFM->Assign(static_cast<const TKFM*>(Value));
  UpdateKFM();
  FPaperSize = FKFM->Header.PaperSize();
  FOrientation = FKFM->Header.Orientation();
  // Needed besides UpdateKFM, which returns before its own Invalidate when the new document is
  // empty.
  Invalidate();
}

// Only the flag and the rendering change here; the control takes the page's size in the next
// Paint.
void TkvKFMImage::SetAutoSize(bool Value) {
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  UpdateKFM();
}

void TkvKFMImage::SetCenter(bool Value) {
  if (Value == FCenter) return;
  FCenter = Value;
  UpdateKFM();
}

void TkvKFMImage::SetStretch(bool Value) {
  if (Value == FStretch) return;
  FStretch = Value;
  UpdateKFM();
}

void TkvKFMImage::SetAspect(bool Value) {
  if (Value == FAspect) return;
  FAspect = Value;
  UpdateKFM();
}

void TkvKFMImage::SetFillList(TStrings* Value) { FFillList->Assign(Value); }
void TkvKFMImage::SetLogoList(TStrings* Value) { FLogoList->Assign(Value); }

// Sets what the printer will be asked for through PaperCode; the document's header is left alone.
// The next change of the document overwrites this value. SetOrientation works the same way.
void TkvKFMImage::SetPaperSize(TPaperSize Value) {
  if (Value != FPaperSize) FPaperSize = Value;
}

void TkvKFMImage::SetOrientation(TOrientation Value) {
  if (Value != FOrientation) FOrientation = Value;
}

void TkvKFMImage::SetNumCopies(Smallint Value) {
  if (Value != FNumCopies) FNumCopies = Value;
}

// The back page is borrowed, not owned. The old one is released from notification before the
// pointer is replaced, and null simply removes the back page.
void TkvKFMImage::SetDuplexKFM(TkvKFMControl* Value) {
  if (Value == FDuplexKFM) return;
  if (FDuplexKFM) FDuplexKFM->RemoveFreeNotification(this);
  FDuplexKFM = Value;
  // Told when the back page goes, wherever it is owned.
  if (Value) Value->FreeNotification(this);
}

// The value is held twice, here for the property and in the document, so both are set together.
void TkvKFMImage::SetShadeStyle(TShadeStyle Value) {
  FShadeStyle = Value;
  FKFM->ShadeStyle = Value;
}

// Clears the pointer when the back page is destroyed, so DuplexCode and PrintDirect treat the
// sheet as single-sided instead of using a dead control.
void TkvKFMImage::Notification(TComponent* AComponent, TOperation Operation) {
  TkvKFMControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDuplexKFM) FDuplexKFM = nullptr;
}

void TkvKFMImage::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_SIZE) {
    WMSize(Message);
    // WMSize passes the message to the base class itself; going on from here would handle it
    // twice.
    return;
  }
  TkvKFMControl::Dispatch(Message);
}

void TkvKFMImage::WMSize(TMessage& Message) {
  // The base class goes first, so the rendering that follows works with a size it has already
  // dealt with.
  TkvKFMControl::Dispatch(Message);
  UpdateKFM();
}

// A size change travels through Perform, Dispatch and WMSize to UpdateKFM. A mere move skips this,
// since the rendered picture does not depend on the position.
void TkvKFMImage::BoundsChanged(bool Moved, bool Sized) {
  TkvKFMControl::BoundsChanged(Moved, Sized);
  // A control without a window of its own learns its new size as a window would.
  if (Sized) Perform(WM_SIZE, 0, MAKELONG(Word(Width()), Word(Height())));
}

void TkvKFMImage::Paint() {
  TAlign a = Align();
  // Other alignments leave the size to the parent, and a page without a width or height would
  // shrink the control to nothing. The resize comes before the drawing so that CalcRect below sees
  // the new bounds.
  if (FAutoSize && (a == alNone || a == alTop || a == alLeft) && GetPageWidth() > 0 && GetPageHeight() > 0) {
    SetWidth(GetPageWidth());
    SetHeight(GetPageHeight());
  }
  TCanvas* c = Canvas();
  if (ComponentState().Contains(csDesigning)) {
    c->Pen()->SetStyle(psDash);
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(0, 0, Width(), Height());
  }
  if (FKFM->Bitmap && !FKFM->Bitmap->Empty()) {
    TRect r;
    CalcRect(r);
    // The bitmap is copied unscaled to the corner of the rectangle; the scaling was done by
    // ScaleDraw. A centred page larger than the control starts outside it: 850 wide in 105 gives a
    // Left of -372.
    c->Draw(r.Left, r.Top, FKFM->Bitmap.get());
  }
}

// ---- printing ----

Smallint TkvKFMImage::PaperCode() const {
  // Goes by the control's own FPaperSize, not the document's header. Values without a case print
  // as Letter.
  switch (FPaperSize) {
    case psLegal: return DMPAPER_LEGAL;
    case psLetter: return DMPAPER_LETTER;
    case psA3: return DMPAPER_A3;
    case psA4: return DMPAPER_A4;
    case psA5: return DMPAPER_A5;
    default: return DMPAPER_LETTER;
  }
}

Smallint TkvKFMImage::OrientationCode() const {
  return FOrientation == orLandScape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
}

// Two-sided printing needs both a duplex type and a back page: dtVertical without a DuplexKFM
// still gives simplex.
Smallint TkvKFMImage::DuplexCode() const {
  if (FDuplexType == dtHorizontal && FDuplexKFM) return DMDUP_HORIZONTAL;
  if (FDuplexType == dtVertical && FDuplexKFM) return DMDUP_VERTICAL;
  return DMDUP_SIMPLEX;
}

// Writes the paper, orientation, copies and duplex choice straight into the mode record behind the
// printer's handle. It has to run before the job begins, which is why Print calls it ahead of
// PrintDirect.
void TkvKFMImage::ModPrintOptions() {
  TPrinter* p = vcl::Printer();
  AnsiString device, driver, port;
  HGLOBAL mode = nullptr;
  p->GetPrinter(device, driver, port, mode);
  p->SetPrinter(device, driver, port, mode);
  if (!mode) {
    // Without a mode handle the current printer is selected again and the handle asked for once
    // more. If there is still none, the job runs with the printer's existing settings.
    p->SetPrinterIndex(p->PrinterIndex());
    p->GetPrinter(device, driver, port, mode);
  }
  if (!mode) return;
  auto* dm = static_cast<TDeviceMode*>(GlobalLock(mode));
  if (!dm) return;
  dm->dmPaperSize = PaperCode();
  dm->dmOrientation = OrientationCode();
  dm->dmCopies = FNumCopies;
  dm->dmDuplex = DuplexCode();
  // A driver heeds only the members flagged in dmFields, so the four bits are added; OR keeps the
  // flags that were already set.
  dm->dmFields |= DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DUPLEX;
  GlobalUnlock(mode);
}

// Prints one job with the printer's settings as they stand. The logos come before the fill texts
// and field values, so text stays visible where it overlaps a logo.
void TkvKFMImage::PrintDirect() {
  TPrinter* p = vcl::Printer();
  p->BeginDoc();
  try {
    TCanvas* c = p->Canvas();
    TRect r = Rect(0, 0, p->PageWidth(), p->PageHeight());
    FKFM->DrawTo(r, c, true);
    if (FAutoLogo) LogoTo(c, r);
    if (FAutoFill) FillTo(c, r);
    if (FAutoFields) FieldsTo(c, r);
    if (FDuplexType != dtNone && FDuplexKFM) {
      p->NewPage();
      // The property accepts any TkvKFMControl, but only a TkvKFMImage has a document to print.
      // Another kind raises here, and the handler below aborts the job that is already open.
      auto* d = dynamic_cast<TkvKFMImage*>(FDuplexKFM);
      if (!d) throw EInvalidCast("Invalid class typecast");
      d->KFM()->DrawTo(r, c, true);
      // The back page goes by its own flags, lists and field handler; only the rectangle and the
      // canvas are shared with the front.
      if (d->AutoLogo()) d->LogoTo(c, r);
      if (d->AutoFill()) d->FillTo(c, r);
      if (d->AutoFields()) d->FieldsTo(c, r);
    }
  } catch (...) {
    // The error goes on to the caller; the printer must not stay in the middle of a job.
    p->Abort();
    throw;
  }
  // Stands outside the try block, so an error raised while ending the job does not lead to Abort
  // as well.
  p->EndDoc();
}

void TkvKFMImage::Print() {
  ModPrintOptions();
  PrintDirect();
}

// Draws on a canvas the caller has prepared: no job is started and no back page is added. Here the
// fill texts come before the logos, so a logo covers text beneath it, the reverse of PrintDirect.
void TkvKFMImage::PrintTo(TCanvas* Canvas, TRect R) {
  FKFM->DrawTo(R, Canvas, true);
  if (FAutoFill) FillTo(Canvas, R);
  if (FAutoLogo) LogoTo(Canvas, R);
  if (FAutoFields) FieldsTo(Canvas, R);
}

// The overlays are looked up among the form's components, so LogoTo and FillTo raise when this
// control is not owned directly by a form. FieldsTo does not depend on it.
TComponent* TkvKFMImage::formOwner() const {
  TComponent* o = Owner();
  if (!o || !dynamic_cast<TCustomForm*>(o)) throw EInvalidCast("Invalid class typecast");
  return o;
}

void TkvKFMImage::overlayOffsets(Longint& OffX, Longint& OffY) const {
  Longint sx = 0, sy = 0;
  if (auto* s = dynamic_cast<TScrollingWinControl*>(Parent())) {
    sx = s->HorzScrollBar()->Position();
    sy = s->VertScrollBar()->Position();
  }
  OffX = sx - Left();
  // Subtracting the control's own corner makes positions relative to it: with no scrolling, a
  // control at Left 10 and a label at Left 30 give an offset of -10 and a place of 20 on the page.
  OffY = sy - Top();
}

// A component is chosen by its exact class name, without regard to case, and must then also be a
// TImage; descendants need their own entry in the list. A name listed twice draws its components
// twice.
void TkvKFMImage::LogoTo(TCanvas* Canvas, TRect R) {
  TComponent* form = formOwner();
  Longint offX, offY;
  overlayOffsets(offX, offY);
  TKFMScale s = PageScale(R, FKFM->Header.PageWidth(), FKFM->Header.PageHeight());
  for (Integer i = 0; i < form->ComponentCount(); ++i) {
    TComponent* comp = form->Components(i);
    for (Integer n = 0; n < FLogoList->Count(); ++n) {
      if (!SameText(comp->ClassName(), FLogoList->Strings(n))) continue;
      auto* img = dynamic_cast<TImage*>(comp);
      if (!img) continue;
      Longint w = ScaledTrunc(s.X * img->Width()), h = ScaledTrunc(s.Y * img->Height());
      Longint x = ScaledTrunc(s.X * (img->Left() + offX)), y = ScaledTrunc(s.Y * (img->Top() + offY));
      // Hidden images and those starting beyond the right or bottom edge are skipped; one that
      // merely reaches over the edge is still drawn.
      if (x > R.Right || y > R.Bottom || !img->Visible()) continue;
      TGraphic* g = img->Picture()->Graphic();
      // Bitmaps go through DrawImage, metafiles are stretched as they are, and any other kind of
      // graphic is left out.
      if (auto* b = dynamic_cast<TBitmap*>(g); b && !b->Empty())
        DrawImage(Canvas, Rect(x, y, x + w, y + h), b);
      else if (auto* m = dynamic_cast<TMetafile*>(g); m && !m->Empty())
        Canvas->StretchDraw(Rect(x, y, x + w, y + h), m);
    }
  }
}

void TkvKFMImage::FillTo(TCanvas* Canvas, TRect R) {
  // A clear brush keeps TextOut from painting a background box over the form beneath the text.
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->Pen()->SetColor(clBlack);
  Canvas->Pen()->SetStyle(psSolid);
  Canvas->Pen()->SetWidth(1);
  TComponent* form = formOwner();
  Longint offX, offY;
  overlayOffsets(offX, offY);
  TKFMScale s = PageScale(R, FKFM->Header.PageWidth(), FKFM->Header.PageHeight());
  auto print = [&](TCustomLabel* L) {
    Longint x = ScaledTrunc(s.X * (L->Left() + 1 + offX)), y = ScaledTrunc(s.Y * (L->Top() + 2 + offY));
    AnsiString caption = L->Caption();
    if (x > R.Right || y > R.Bottom || !L->Visible() || caption.empty()) return;
    Canvas->Font()->SetName(L->Font()->Name());
    Canvas->Font()->SetStyle(L->Font()->Style());
    Canvas->Font()->SetColor(L->Font()->Color());
    // The sign of the height is kept, and with it its meaning: -13 at a scale of 6 becomes -78,
    // still a character height.
    Canvas->Font()->SetHeight(ScaledTrunc(L->Font()->Height() * s.X));
    // Must follow the font settings, because TextWidth measures with the canvas font. A label 100
    // wide at a scale of 6 spans 600; a text of 400 then moves right by 100.
    if (L->Alignment() == taCenter) x += ScaledTrunc((s.X * L->Width() - Canvas->TextWidth(caption)) * 0.5L);
    Canvas->TextOut(x, y, caption);
  };
  for (Integer i = 0; i < form->ComponentCount(); ++i) {
    TComponent* comp = form->Components(i);
    for (Integer n = 0; n < FFillList->Count(); ++n) {
      if (!SameText(comp->ClassName(), FFillList->Strings(n))) continue;
      if (auto* l = dynamic_cast<TLabel*>(comp)) print(l);
      // The ancestor is tested by name, and the cast to TCustomLabel then gives access to the
      // caption, font and position.
      if (inheritsFromName(comp, "TkvLabel"))
        if (auto* l = dynamic_cast<TCustomLabel*>(comp)) print(l);
    }
  }
}

// Prints the fields of the document itself. Their positions are already page coordinates, so only
// the scale is applied, with no form or offsets involved.
void TkvKFMImage::FieldsTo(TCanvas* Canvas, TRect R) {
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->Pen()->SetColor(clBlack);
  Canvas->Pen()->SetStyle(psSolid);
  Canvas->Pen()->SetWidth(1);
  TKFMScale s = PageScale(R, FKFM->Header.PageWidth(), FKFM->Header.PageHeight());
  for (Longint i = 0; i < FKFM->ObjCount(); ++i) {
    TKFMRec o = FKFM->GetObj(i);
    if (o.Kind() != kfField) continue;
    Longint x = ScaledTrunc(s.X * o.X()), y = ScaledTrunc(s.Y * o.Y());
    // Without a handler there is nothing to print: field names never reach the page.
    if (!OnPrintField) continue;
    AnsiString text;
    // The handler supplies the text for a field name and format. The sender is null, and text left
    // untouched prints as an empty string.
    OnPrintField(nullptr, FKFM->GetString(static_cast<Smallint>(o.TextIndex())), o.Format(), text);
    TFont* f = Canvas->Font();
    f->SetName(FKFM->GetString(static_cast<Smallint>(o.FontIndex())));
    f->SetStyle(fontStylesOf(o.FontStyle()));
    f->SetColor(TKFM::ByteToColor(o.FontColor()));
    Smallint fh = o.FontHeight();
    // A negative height asks for the character height without internal leading. A stored height of
    // 12 at a scale of 2 gives -24; without one the object's own height is used, so 20 gives -40.
    f->SetHeight(-ScaledRound(s.X * (fh > 0 ? fh : o.ObjHeight())));
    Longint dx = 0, dy = 0, esc = 0;
    // Escapement is in tenths of a degree. Rotation 1 is 270 degrees: the text runs downwards and
    // therefore starts at the right edge of the box. Rotation 2 is 90 degrees: it runs upwards
    // from the bottom edge.
    if (o.Rotation() == 1) {
      esc = 2700;
      dx = ScaledTrunc(s.X * o.ObjWidth());
    } else if (o.Rotation() == 2) {
      esc = 900;
      dy = ScaledTrunc(s.Y * o.ObjHeight());
    }
    if (esc) {
      Longint previous = f->Escapement();
      f->SetEscapement(esc);
      Canvas->TextOut(x + dx, y + dy, text);
      // The canvas font is shared by all fields, so the angle is put back or the next upright
      // field would be tilted.
      f->SetEscapement(previous);
    } else {
      Canvas->TextOut(x + dx, y + dy, text);
    }
  }
}

// Sends the pixels as a device-independent bitmap, since one made for the screen may not suit a
// printer canvas. The sizes are asked for first to allocate both buffers; if GetDIB fails, nothing
// is drawn. The height is passed as an absolute value because a top-down bitmap stores it as
// negative.
void TkvKFMImage::DrawImage(TCanvas* Canvas, TRect R, TBitmap* Bitmap) {
  Cardinal infoSize = 0, imageSize = 0;
  GetDIBSizes(Bitmap, infoSize, imageSize);
  std::vector<Byte> info(infoSize), bits(imageSize);
  if (!GetDIB(Bitmap, nullptr, info.data(), bits.data())) return;
  auto* bi = reinterpret_cast<const BITMAPINFO*>(info.data());
  StretchDIBits(Canvas, R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top, 0, 0, bi->bmiHeader.biWidth,
                std::abs(bi->bmiHeader.biHeight), bits.data(), bi, DIB_RGB_COLORS, SRCCOPY);
}

// ---- the designer's side ----

TPropertyAttributes TKFMProperty::GetAttributes() { return TPropertyAttributes{paDialog}; }

AnsiString TKFMProperty::GetValue() { return "(KelvForm Image)"; }

void TKFMEditor::EditProperty(TPropertyEditor& PropertyEditor, bool& Continue, bool&) {
  if (SameText(PropertyEditor.GetName(), "KFM")) {
    PropertyEditor.Edit();
    // Stops the default editor from going on to further properties once KFM has been edited.
    Continue = false;
  }
}

namespace {
// A name's position is its enum value, so dtVertical is 2; the order must follow the enum
// declaration. enumProp keeps references to these tables, so they have to outlive the property
// table.
const TEnumInfo PaperNames{"TPaperSize", {"psLegal", "psLetter", "psA3", "psA4", "psA5"}};
const TEnumInfo OrientationNames{"TOrientation", {"orPortrait", "orLandScape"}};
const TEnumInfo DuplexNames{"TDuplexType", {"dtNone", "dtHorizontal", "dtVertical"}};
const TEnumInfo ShadeNames{"TShadeStyle", {"shDefault", "shNone", "shGray"}};

// Publishes an enum property as a Byte: the getter and setter are wrapped in casts, and the kind
// and names are added afterwards, because Prop itself sees only the Byte.
template <typename E, typename G, typename S>
TPropInfo enumProp(const char* Name, const TEnumInfo& Names, G Getter, S Setter) {
  TPropInfo p = Prop(
      Name, [Getter](TkvKFMImage* O) { return static_cast<Byte>((O->*Getter)()); },
      [Setter, &Names](TkvKFMImage* O, Byte V) {
        // Checked before the cast, so no value outside the enum reaches the setter: with the two
        // orientation names, 2 is refused.
        if (V >= Names.Names.size()) throw EPropertyError("Invalid property value");
        (O->*Setter)(static_cast<E>(V));
      },
      Stored(true));
  p.Kind = pkEnumeration;
  p.EnumType = &Names;
  return p;
}
}  // namespace

const TPropertyTable* TkvKFMImage::OwnPublishedProperties() {
  // Built on the first call and kept for the life of the program, so the returned pointer stays
  // valid. KFM and the two lists have no setter here because the control owns those objects and
  // hands them out to be changed in place.
  static const TPropertyTable t{
      Prop("AutoSize", &TkvKFMImage::AutoSize, &TkvKFMImage::SetAutoSize, Default(false)),
      Prop("AutoFill", &TkvKFMImage::AutoFill, &TkvKFMImage::SetAutoFill, Default(false)),
      Prop("AutoLogo", &TkvKFMImage::AutoLogo, &TkvKFMImage::SetAutoLogo, Default(false)),
      Prop("AutoFields", &TkvKFMImage::AutoFields, &TkvKFMImage::SetAutoFields, Default(false)),
      Prop("Center", &TkvKFMImage::Center, &TkvKFMImage::SetCenter, Default(false)),
      Prop("Stretch", &TkvKFMImage::Stretch, &TkvKFMImage::SetStretch, Default(false)),
      Prop("Aspect", &TkvKFMImage::Aspect, &TkvKFMImage::SetAspect, Default(true)),
      Prop("KFM", [](TkvKFMImage* I) { return I->KFM(); }, nullptr),
      Prop("FillList", [](TkvKFMImage* I) { return I->FillList(); }, nullptr),
      Prop("LogoList", [](TkvKFMImage* I) { return I->LogoList(); }, nullptr),
      enumProp<TPaperSize>("PaperSize", PaperNames, &TkvKFMImage::PaperSize, &TkvKFMImage::SetPaperSize),
      enumProp<TOrientation>("Orientation", OrientationNames, &TkvKFMImage::Orientation, &TkvKFMImage::SetOrientation),
      Prop("NumCopies", &TkvKFMImage::NumCopies, &TkvKFMImage::SetNumCopies, Stored(true)),
      Prop(
          "DuplexKFM", [](TkvKFMImage* I) { return static_cast<TComponent*>(I->DuplexKFM()); },
          [](TkvKFMImage* I, TComponent* C) {
            auto* k = dynamic_cast<TkvKFMControl*>(C);
            // Null passes and clears the back page; only a component of the wrong class is
            // refused.
            if (C && !k) throw EPropertyError("Invalid property value");
            I->SetDuplexKFM(k);
          }),
      enumProp<TDuplexType>("DuplexType", DuplexNames, &TkvKFMImage::DuplexType, &TkvKFMImage::SetDuplexType),
      enumProp<TShadeStyle>("ShadeStyle", ShadeNames, &TkvKFMImage::ShadeStyle, &TkvKFMImage::SetShadeStyle),
      Event("OnChange", &TkvKFMImage::OnChange),
  };
  return &t;
}

void Register() {
  RegisterComponents("KVD", {ComponentClassOf<TkvKFMImage>()});
  // Registered by property type rather than for one component class, so other components with a
  // TKFM property get the same editor.
  RegisterPropertyEditor(PropertyTypeOf<TKFM>(), nullptr, "", PropertyEditorClassOf<TKFMProperty>());
  RegisterComponentEditor<TkvKFMImage, TKFMEditor>();
}

}  // namespace kvKfm
