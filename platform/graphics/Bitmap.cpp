// TGraphic, TBitmap and TPicture: pixels in memory, their files, and a picture that holds any
// graphic class.
#include <algorithm>
#include <map>

#include "platform/classes/Filer.h"
#include "platform/graphics/Codecs.h"
#include "platform/graphics/Images.h"
#include "platform/graphics/Metafile.h"
#include "platform/system/ByteOrder.h"

namespace vcl {

using detail::ColorToPixel;
using detail::PixelToColor;

namespace {
// The bitmap's canvas tells its bitmap of every change, so OnChange of the bitmap fires.
class TBitmapCanvas : public TCanvas {
 public:
  // Owner is a plain back pointer: the bitmap owns this canvas and so outlives it.
  TBitmapCanvas(TBitmap* Owner, TCanvasDevice* Device) : TCanvas(Device), FOwner(Owner) {}

 protected:
  void Changed() override {
    TCanvas::Changed();
    FOwner->PixelsChanged();
  }

 private:
  TBitmap* FOwner;
};

// The extension in lower case without its dot: "a/Logo.BMP" gives "bmp". A dot before the last
// slash belongs to a folder, so "pics.old/logo" gives an empty string.
AnsiString lowerExt(const AnsiString& FileName) {
  size_t dot = FileName.find_last_of('.');
  size_t slash = FileName.find_last_of("/\\");
  if (dot == AnsiString::npos || (slash != AnsiString::npos && dot < slash)) return "";
  return LowerCase(FileName.substr(dot + 1));
}
}  // namespace

// ---- TGraphic ----

void TGraphic::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  // Transparency is how the graphic is drawn, not part of its file.
  PresentationChanged();
}

// Tells listeners without touching the kept source bytes or FModified, unlike Changed(), so a
// graphic that is merely drawn differently still saves the bytes it was read from.
void TGraphic::PresentationChanged() {
  if (OnChange) OnChange(this);
}

void TGraphic::KeepDamaged(std::vector<Byte> Bytes) {
  // An empty graphic of the class first (what the class's own clearing does), then the bytes.
  Assign(nullptr);
  // Has to follow the clearing: for a bitmap, Assign(nullptr) runs Changed(), which drops the
  // source and resets FDamaged.
  KeepSource(std::move(Bytes));
  FDamaged = true;
}

// The flag stands beside the bytes so that an empty source can be told from no source at all.
void TGraphic::KeepSource(std::vector<Byte> Bytes) {
  FSource = std::move(Bytes);
  FHasSource = true;
}

// Setting true is a full change, which drops the source and fires OnChange; setting false just
// clears the flag and keeps the source.
void TGraphic::SetModified(bool Value) {
  if (Value)
    Changed();
  else
    FModified = false;
}

// The content differs from the file it came from, so the source bytes go and the next save encodes
// afresh. Code that wants to keep a source must call KeepSource after this, not before.
void TGraphic::Changed() {
  DropSource();
  FDamaged = false;
  FModified = true;
  if (OnChange) OnChange(this);
}

void TGraphic::LoadFromFile(const AnsiString& FileName) {
  TFileStream s(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&s);
}

void TGraphic::SaveToFile(const AnsiString& FileName) {
  SaveFileReplacing(FileName, [&](TStream& s) { SaveToStream(&s); });
}

// ---- TBitmap ----

TBitmap::TBitmap() = default;

TBitmap::TBitmap(Integer AWidth, Integer AHeight) { resize(AWidth, AHeight); }

TBitmap::~TBitmap() = default;

// Keeps the top left part that both sizes share and fills the rest with white: going from 4 x 4 to
// 6 x 3 copies three rows of four pixels and leaves columns 4 and 5 white. Negative sizes count as
// 0. It doesn't call Changed(); the setters do that.
void TBitmap::resize(Integer W, Integer H) {
  W = std::max(W, 0);
  H = std::max(H, 0);
  if (W == FWidth && H == FHeight) return;
  // Multiplied as Int64, since 70000 x 70000 would overflow 32 bits and slip past the limit.
  if (Int64(W) * Int64(H) > detail::kMaxImagePixels * 4)
    throw EOutOfMemory("Bitmap of " + std::to_string(W) + " x " + std::to_string(H) + " pixels is too large");
  // The new pixels are built aside and swapped in at the end, so a failed allocation leaves the
  // bitmap as it was.
  std::vector<std::uint32_t> px(size_t(W) * size_t(H), 0xFFFFFF);
  Integer cw = std::min(W, FWidth), ch = std::min(H, FHeight);
  for (Integer y = 0; y < ch; ++y)
    std::copy_n(FPixels.data() + size_t(y) * size_t(FWidth), cw, px.data() + size_t(y) * size_t(W));
  FPixels.swap(px);
  FWidth = W;
  FHeight = H;
}

void TBitmap::SetWidth(Integer Value) {
  if (Value == FWidth) return;
  resize(Value, FHeight);
  Changed();
}

void TBitmap::SetHeight(Integer Value) {
  if (Value == FHeight) return;
  resize(FWidth, Value);
  Changed();
}

void TBitmap::SetSize(Integer AWidth, Integer AHeight) {
  if (AWidth == FWidth && AHeight == FHeight) return;
  resize(AWidth, AHeight);
  Changed();
}

void TBitmap::Assign(TPersistent* Source) {
  if (!Source) {
    resize(0, 0);
    Changed();
    return;
  }
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    // Leaves before Changed(), which would throw away this bitmap's own source bytes.
    if (b == this) return;
    FWidth = b->FWidth;
    FHeight = b->FHeight;
    FPixels = b->FPixels;
    FPixelFormat = b->FPixelFormat;
    FPalette = b->FPalette;
    FTransparentColor = b->FTransparentColor;
    FTransparentMode = b->FTransparentMode;
    if (Transparent() != b->Transparent()) TGraphic::SetTransparent(b->Transparent());
    // Changed() drops the source, clears FDataValue and resets the damaged flag, so all three are
    // copied after it.
    Changed();
    // A copy of a picture read from a file is still that file's picture.
    if (const std::vector<Byte>* src = b->SourceBytes()) {
      KeepSource(*src);
      FDataValue = b->FDataValue;
    }
    SetDamaged(b->Damaged());
    return;
  }
  TGraphic::Assign(Source);
}

// Made at first use, the device before the canvas that draws through it. The bitmap owns both, so
// callers must not delete the canvas or use it after the bitmap is gone.
TCanvas* TBitmap::Canvas() {
  if (!FCanvas) {
    FDevice = std::make_unique<TRasterDevice>(this);
    FCanvas = std::make_unique<TBitmapCanvas>(this, FDevice.get());
  }
  return FCanvas.get();
}

// The pixels in memory stay 32 bits each whatever the format; it takes effect when SaveToBmpStream
// encodes them. Changed() drops the source so that the next save does encode.
void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (Value == FPixelFormat) return;
  FPixelFormat = Value;
  if (Value != pf1bit && Value != pf4bit && Value != pf8bit) FPalette.clear();
  Changed();
}

void TBitmap::SetPalette(const std::vector<TPaletteEntry>& Value) {
  FPalette = Value;
  // An 8-bit pixel can address no more than 256 entries.
  if (FPalette.size() > 256) FPalette.resize(256);
  Changed();
}

void TBitmap::Dormant() {
  // Nothing here is a scarce resource; give back spare capacity at least.
  FPixels.shrink_to_fit();
}

// The caller may write through the pointer without further notice, so the source is dropped now,
// before any write. OnChange does not fire. A row is FWidth pixels of 4 bytes each, whatever
// PixelFormat says, and the pointer dies when the size changes.
Byte* TBitmap::ScanLine(Integer Row) {
  if (Row < 0 || Row >= FHeight) throw EInvalidGraphicOperation("Scan line index out of range");
  pixelsTouched();
  return reinterpret_cast<Byte*>(FPixels.data() + size_t(Row) * size_t(FWidth));
}

// Read access leaves the pixels alone, so the source bytes stay valid and are kept.
const Byte* TBitmap::ScanLine(Integer Row) const {
  if (Row < 0 || Row >= FHeight) throw EInvalidGraphicOperation("Scan line index out of range");
  return reinterpret_cast<const Byte*>(FPixels.data() + size_t(Row) * size_t(FWidth));
}

void TBitmap::pixelsTouched() { DropSource(); }

void TBitmap::TakePixels(Integer AWidth, Integer AHeight, std::vector<std::uint32_t>&& Pixels, TPixelFormat Format) {
  // Checked before anything is assigned, so a mismatch leaves the bitmap untouched. Negative sizes
  // are ruled out first because the cast to size_t would make them huge.
  if (AWidth < 0 || AHeight < 0 || Pixels.size() != size_t(AWidth) * size_t(AHeight))
    throw EInvalidGraphicOperation("Pixels do not match the bitmap's size");
  FWidth = AWidth;
  FHeight = AHeight;
  FPixels = std::move(Pixels);
  FPixelFormat = Format;
  FPalette.clear();
  Changed();
}

TColor TBitmap::GetPixel(Integer X, Integer Y) const {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return CLR_INVALID;
  return PixelToColor(FPixels[size_t(Y) * size_t(FWidth) + size_t(X)]);
}

// Points outside are ignored, where GetPixel answers CLR_INVALID. The source is dropped but
// OnChange does not fire, unlike drawing through Canvas().
void TBitmap::SetPixel(Integer X, Integer Y, TColor Color) {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return;
  pixelsTouched();
  // ColorToRGB first turns system colours such as clBtnFace into real ones, since a pixel holds
  // plain RGB.
  FPixels[size_t(Y) * size_t(FWidth) + size_t(X)] = ColorToPixel(ColorToRGB(Color));
}

// In automatic mode this is the bottom left pixel, (0, 15) in a 16 x 16 bitmap, read afresh at
// each call so that it follows changes to the pixels.
TColor TBitmap::TransparentColor() const {
  if (FTransparentMode == tmFixed) return FTransparentColor;
  if (Empty()) return clDefault;
  return GetPixel(0, FHeight - 1);
}

void TBitmap::SetTransparentColor(TColor Value) {
  // clDefault is no colour here but the request to go back to automatic mode.
  if (Value == clDefault) {
    FTransparentMode = tmAuto;
  } else {
    FTransparentMode = tmFixed;
    FTransparentColor = Value;
  }
  PresentationChanged();
}

void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (Value == FTransparentMode) return;
  // Freezes the colour in use. It must run while the mode is still tmAuto; after the switch
  // TransparentColor() would return the old fixed colour instead of the corner pixel.
  if (Value == tmFixed) FTransparentColor = TransparentColor();
  FTransparentMode = Value;
  PresentationChanged();
}

void TBitmap::Changed() {
  // FDataValue is the streamed value with its size prefix, good just for the content it came with.
  // It goes before the base class fires OnChange, so handlers don't meet a stale one.
  FDataValue.clear();
  TGraphic::Changed();
}

void TBitmap::LoadFromMemory(const void* Data, size_t Size) {
  const Byte* d = static_cast<const Byte*>(Data);
  detail::TDecodedImage img;
  if (detail::IsPng(d, Size))
    img = detail::DecodePng(d, Size);
  else
    img = detail::DecodeBmp(d, Size);
  // Decoded completely: only now does the bitmap change.
  FWidth = img.Width;
  FHeight = img.Height;
  FPixels = std::move(img.Pixels);
  FPixelFormat = img.Format;
  FPalette = std::move(img.Palette);
  Changed();
  // After Changed(), which would drop it again. Bytes behind the image are not kept: if the
  // decoder consumed 58 of 70 bytes, the first 58 are.
  if (!detail::IsPng(d, Size)) KeepSource(std::vector<Byte>(d, d + std::min(img.Consumed, Size)));
}

void TBitmap::LoadFromStream(TStream* Stream) {
  Int64 start = Stream->Position();
  Int64 avail = Stream->Size() - start;
  if (avail <= 0) throw EInvalidGraphic("Invalid bitmap image: no data");
  // The header says how much it needs; read the 26 bytes that tell before taking the rest.
  std::vector<Byte> buf(size_t(std::min<Int64>(avail, 26)));
  Stream->ReadBuffer(buf.data(), Longint(buf.size()));
  if (avail > Int64(buf.size())) {
    // One read takes a Longint count. With 26 bytes already read, a stream of exactly 2^31 bytes
    // still fits.
    if (avail > (Int64(1) << 31)) throw EInvalidGraphic("Invalid bitmap image: stream is too large");
    size_t have = buf.size();
    buf.resize(size_t(avail));
    Stream->ReadBuffer(buf.data() + have, Longint(avail - Int64(have)));
  }
  detail::TDecodedImage img;
  try {
    img = detail::IsPng(buf.data(), buf.size()) ? detail::DecodePng(buf.data(), buf.size())
                                                : detail::DecodeBmp(buf.data(), buf.size());
  } catch (...) {
    // Decoding went into img, so on failure the bitmap is unchanged; putting the stream back lets
    // the caller try something else from the same place.
    Stream->SetPosition(start);
    throw;
  }
  // The whole rest of the stream was read, so the position is moved back to just behind the image,
  // where whatever follows it can be read.
  Stream->SetPosition(start + Int64(img.Consumed));
  FWidth = img.Width;
  FHeight = img.Height;
  FPixels = std::move(img.Pixels);
  FPixelFormat = img.Format;
  FPalette = std::move(img.Palette);
  Changed();
  // The BMP itself is kept for saving; a PNG read into a bitmap is saved as a BMP, as it always was.
  if (!detail::IsPng(buf.data(), buf.size())) {
    buf.resize(std::min(img.Consumed, buf.size()));
    KeepSource(std::move(buf));
  }
}

void TBitmap::SaveToBmpStream(TStream* Stream) {
  std::vector<Byte> v = detail::EncodeBmp(FWidth, FHeight, FPixels.data(), FPixelFormat, FPalette);
  Stream->WriteBuffer(v.data(), Longint(v.size()));
}

void TBitmap::SaveToStream(TStream* Stream) {
  // A bitmap unchanged since it was read goes out byte for byte, even one whose bytes could not be
  // decoded. Otherwise the pixels are encoded.
  if (const std::vector<Byte>* src = SourceBytes()) {
    if (!src->empty()) Stream->WriteBuffer(src->data(), Longint(src->size()));
    return;
  }
  SaveToBmpStream(Stream);
}

// Encodes the pixels without looking at kept source bytes, the pixel format or the palette.
void TBitmap::SaveToPngStream(TStream* Stream) {
  std::vector<Byte> v = detail::EncodePng(FWidth, FHeight, FPixels.data());
  Stream->WriteBuffer(v.data(), Longint(v.size()));
}

// LoadFromStream tells PNG from BMP by signature, so this accepts either.
void TBitmap::LoadFromPngStream(TStream* Stream) { LoadFromStream(Stream); }

void TBitmap::SaveAsPng(const AnsiString& FileName) {
  SaveFileReplacing(FileName, [&](TStream& s) { SaveToPngStream(&s); });
}

// The extension picks the encoding: "png" in any case writes PNG, and other names get what
// SaveToStream writes.
void TBitmap::SaveToFile(const AnsiString& FileName) {
  if (lowerExt(FileName) == "png")
    SaveAsPng(FileName);
  else
    TGraphic::SaveToFile(FileName);
}

void TBitmap::Draw(TCanvas* Canvas, const TRect& Rect) {
  if (Empty() || Damaged()) return;
  TRect src{0, 0, FWidth, FHeight};
  // The canvas's CopyMode counts for opaque bitmaps alone; the transparent path does not consult
  // it.
  if (Transparent())
    Canvas->TransparentBitmap(Rect, *this, src, TransparentColor());
  else
    Canvas->StretchBitmap(Rect, *this, src, Canvas->CopyMode());
}

// ---- TPicture ----

namespace {
struct FileFormat {
  AnsiString Description;
  TPicture::TGraphicFactory Factory;
};
// A static inside a function is built at first use, so a format may be registered from another
// file's static initialiser whatever order those run in.
std::map<AnsiString, FileFormat>& formats() {
  static std::map<AnsiString, FileFormat> m = {
      {"bmp", {"Bitmaps", [] { return std::make_unique<TBitmap>(); }}},
      {"png", {"Portable network graphics", [] { return std::make_unique<TBitmap>(); }}},
      {"ico", {"Icons", [] { return std::make_unique<TIcon>(); }}},
      {"cur", {"Cursors", [] { return std::make_unique<TIcon>(); }}},
      {"jpg", {"JPEG images", [] { return std::make_unique<TJPEGImage>(); }}},
      {"jpeg", {"JPEG images", [] { return std::make_unique<TJPEGImage>(); }}},
      {"gif", {"GIF images", [] { return std::make_unique<TGIFImage>(); }}},
      {"wmf", {"Metafiles", [] { return std::make_unique<TMetafile>(); }}},
      {"emf", {"Enhanced metafiles", [] { return std::make_unique<TMetafile>(); }}},
  };
  return m;
}
// Brings ".PNG", "PNG" and "png" to the one key "png", the form lowerExt looks up.
AnsiString extKey(const AnsiString& e) { return LowerCase(!e.empty() && e[0] == '.' ? e.substr(1) : e); }
}  // namespace

void TPicture::RegisterFileFormat(const AnsiString& Extension, const AnsiString& Description,
                                  TGraphicFactory Factory) {
  // An extension already known, built in or not, gets the new description and factory.
  formats()[extKey(Extension)] = FileFormat{Description, std::move(Factory)};
}

void TPicture::UnregisterFileFormat(const AnsiString& Extension) { formats().erase(extKey(Extension)); }

TPicture::TPicture() = default;
TPicture::TPicture(TPersistent* Owner, const AnsiString& PropName) : FOwner(Owner), FPropName(PropName) {}
TPicture::~TPicture() = default;

void TPicture::Changed() {
  if (OnChange) OnChange(this);
}

void TPicture::adopt(std::unique_ptr<TGraphic> G) {
  // Another graphic is not the one read: what is saved from now on is the graphic.
  FHasOriginal = false;
  FOriginal.clear();
  FProblem.clear();
  FStreamClass.clear();
  // The previous graphic is destroyed here, and with it any pointer handed out by Bitmap() or
  // Icon().
  FGraphic = std::move(G);
  // The picture takes over the graphic's OnChange to pass changes on. The handler holds this,
  // which is sound because the picture owns the graphic.
  if (FGraphic) FGraphic->OnChange = [this](TObject*) { Changed(); };
  Changed();
}

void TPicture::SetGraphic(TGraphic* Value) {
  // Null is let through even when there is no graphic, because the picture may still hold the
  // original bytes of an unsupported format, which adopt must clear.
  if (Value == FGraphic.get() && Value) return;
  if (!Value) {
    adopt(nullptr);
    return;
  }
  // The picture takes a copy; Value stays with the caller.
  auto g = Value->NewEmpty();
  g->Assign(Value);
  adopt(std::move(g));
}

// Asking is enough to convert: if the graphic isn't a bitmap, it is replaced by an empty one, its
// content is lost and OnChange fires. Icon() does the same for icons.
TBitmap* TPicture::Bitmap() {
  if (auto* b = dynamic_cast<TBitmap*>(FGraphic.get())) return b;
  adopt(std::make_unique<TBitmap>());
  return static_cast<TBitmap*>(FGraphic.get());
}

TIcon* TPicture::Icon() {
  if (auto* i = dynamic_cast<TIcon*>(FGraphic.get())) return i;
  adopt(std::make_unique<TIcon>());
  return static_cast<TIcon*>(FGraphic.get());
}

void TPicture::Assign(TPersistent* Source) {
  if (!Source) {
    SetGraphic(nullptr);
  } else if (auto* p = dynamic_cast<TPicture*>(Source)) {
    if (p == this) return;
    // SetGraphic comes first because adopt clears the original bytes, the stream class and the
    // problem, which are then copied below.
    SetGraphic(p->Graphic());
    // A copy of a picture as read is that picture, down to the bytes it saves.
    if (p->FHasOriginal && (!p->FGraphic || p->FGraphic->SourceBytes())) {
      FHasOriginal = true;
      FOriginal = p->FOriginal;
      FStreamClass = p->FStreamClass;
      FProblem = p->FProblem;
    }
  } else if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    SetGraphic(g);
  } else {
    TPersistent::Assign(Source);
  }
}

void TPicture::AssignTo(TPersistent* Dest) {
  if (auto* g = dynamic_cast<TGraphic*>(Dest); g && FGraphic) {
    g->Assign(FGraphic.get());
    return;
  }
  TPersistent::AssignTo(Dest);
}

void TPicture::LoadFromFile(const AnsiString& FileName) {
  AnsiString ext = lowerExt(FileName);
  auto it = formats().find(ext);
  if (it == formats().end()) throw EInvalidGraphic("Unknown picture file extension (." + ext + ")");
  // Loaded in full before adopt, so a file that fails to load leaves the current picture in place.
  auto g = it->second.Factory();
  g->LoadFromFile(FileName);
  adopt(std::move(g));
}

void TPicture::SaveToFile(const AnsiString& FileName) {
  // A picture without a graphic writes no file.
  if (FGraphic) FGraphic->SaveToFile(FileName);
}

namespace {
// Does no bounds check: the caller makes sure that four bytes are there.
Cardinal le32(const std::vector<Byte>& v, size_t at) { return GetLE32(v.data() + at); }
void putSize(TStream& S, Int64 Size) {
  Byte b[4];
  PutLE32(b, Cardinal(Size));
  S.WriteBuffer(b, 4);
}
std::vector<Byte> readAll(TStream& S) {
  Int64 n = S.Size() - S.Position();
  std::vector<Byte> v(static_cast<size_t>(std::max<Int64>(n, 0)));
  if (n > 0) S.ReadBuffer(v.data(), Longint(n));
  return v;
}
}  // namespace

// True when the reader is set to forgive or the root component is being designed. Picture data of
// an unknown class is then kept instead of raising an error.
bool ForgivingRead(TFiler* Filer) {
  if (auto* r = dynamic_cast<TReader*>(Filer); r && r->Mode == rmForgiving) return true;
  TComponent* root = Filer ? Filer->Root() : nullptr;
  return root && root->ComponentState().Contains(csDesigning);
}

void TBitmap::DefineProperties(TFiler* Filer) {
  // "Data": a 32-bit size, then the BMP file. A value that does not read is kept as it came and
  // the bitmap draws as nothing (a damaged glyph must not cost the form).
  auto read = [this](TStream& S) {
    std::vector<Byte> all = readAll(S);
    Cardinal size = all.size() >= 4 ? le32(all, 0) : 0;
    // Exactly four zero bytes are a valid empty bitmap, not a damaged one.
    if (all.size() >= 4 && size == 0 && all.size() == 4) {
      SetSize(0, 0);
      return;
    }
    try {
      // The length is tested first so that all.size() - 4 cannot wrap below zero.
      if (all.size() < 4 || size > all.size() - 4) throw EInvalidGraphic("Invalid bitmap data");
      LoadFromMemory(all.data() + 4, size);
      // Keeps the full payload of the stated size, where LoadFromMemory keeps what the decoder
      // consumed and, for a PNG, nothing.
      KeepSource(std::vector<Byte>(all.begin() + 4, all.begin() + 4 + std::ptrdiff_t(size)));
      // Set last, because loading runs Changed(), which clears FDataValue.
      FDataValue = std::move(all);
    } catch (const EInvalidGraphic&) {
      KeepDamaged(all);
      FDataValue = std::move(all);
    }
  };
  auto write = [this](TStream& S) {
    // SetPixel and ScanLine drop the source but leave FDataValue, so the source must still be
    // there for the old value to be written.
    if (SourceBytes() && !FDataValue.empty()) {
      S.WriteBuffer(FDataValue.data(), Longint(FDataValue.size()));
      return;
    }
    // Saved to memory first, since the size has to be written ahead of the data.
    TMemoryStream payload;
    SaveToStream(&payload);
    putSize(S, payload.Size());
    payload.SetPosition(0);
    if (payload.Size() > 0) S.CopyFrom(payload, payload.Size());
  };
  // A damaged bitmap is empty but still has its kept value, so the second test is what stops its
  // bytes vanishing from the form.
  Filer->DefineBinaryProperty("Data", read, write, !Empty() || (SourceBytes() && !FDataValue.empty()));
}

namespace {
struct GraphicClass {
  TPicture::TGraphicFactory Factory;
  // True when a 32-bit size stands between the class name and the file data.
  bool SizePrefix = false;
};
std::map<AnsiString, GraphicClass>& graphicClasses() {
  static std::map<AnsiString, GraphicClass> m = {
      {"TBITMAP", {[] { return std::make_unique<TBitmap>(); }, true}},
      {"TMETAFILE", {[] { return std::make_unique<TMetafile>(); }, true}},
      {"TICON", {[] { return std::make_unique<TIcon>(); }, false}},
      {"TPNGIMAGE", {[] { return std::make_unique<TPngImage>(); }, false}},
      {"TPNGOBJECT", {[] { return std::make_unique<TPngImage>(); }, false}},
      {"TJPEGIMAGE", {[] { return std::make_unique<TJPEGImage>(); }, true}},
      {"TGIFIMAGE", {[] { return std::make_unique<TGIFImage>(); }, true}},
  };
  return m;
}
}  // namespace

void TPicture::RegisterGraphicClass(const AnsiString& ClassName, TGraphicFactory Factory, bool SizePrefix) {
  graphicClasses()[UpperCase(ClassName)] = GraphicClass{std::move(Factory), SizePrefix};
}

// With an owner path of "Image1" and the property "Picture" this gives "Image1.Picture"; without
// an owner path, just the property name.
AnsiString TPicture::GetNamePath() const {
  if (!FOwner) return FPropName;
  AnsiString owner = FOwner->GetNamePath();
  return owner.empty() ? FPropName : owner + "." + FPropName;
}

// The value is a length byte, the class name, for some classes a 32-bit size, then the file. For
// "TBitmap" the length is 7, the size starts at offset 8 and the file at 12. An empty value or a
// zero length means no graphic.
void TPicture::readData(TStream& S, bool Forgiving) {
  std::vector<Byte> all = readAll(S);
  std::unique_ptr<TGraphic> g;
  AnsiString cls, problem;
  if (!all.empty() && all[0] != 0) {
    size_t len = all[0];
    if (1 + len > all.size()) {
      problem = "damaged picture data in " + GetNamePath();
    } else {
      cls.assign(reinterpret_cast<const char*>(all.data() + 1), len);
      auto it = graphicClasses().find(UpperCase(cls));
      if (it == graphicClasses().end()) {
        AnsiString msg = "unsupported picture format " + cls + " in " + GetNamePath();
        // Thrown before adopt, so the picture keeps what it had. In forgiving mode it ends up
        // without a graphic but with the original bytes.
        if (!Forgiving) throw EReadError(msg);
        problem = msg;
      } else {
        g = it->second.Factory();
        size_t at = 1 + len;
        // Some writers of GIF images leave the size out; the file's own signature tells.
        bool prefixed = it->second.SizePrefix && !detail::IsGif(all.data() + at, all.size() - at);
        size_t end = all.size();
        if (prefixed) {
          // A size that claims more than is left counts as damage: at moves to the end, the
          // payload comes out empty and the "no data" error below takes over. Bytes beyond a valid
          // size are not decoded but stay in FOriginal.
          if (all.size() - at >= 4 && le32(all, at) <= all.size() - at - 4) {
            end = at + 4 + le32(all, at);
            at += 4;
          } else {
            at = all.size();
          }
        }
        std::vector<Byte> payload(all.begin() + std::ptrdiff_t(at), all.begin() + std::ptrdiff_t(end));
        try {
          if (payload.empty()) throw EInvalidGraphic("no data");
          TMemoryStream ms;
          ms.WriteBuffer(payload.data(), Longint(payload.size()));
          ms.SetPosition(0);
          g->LoadFromStream(&ms);
        } catch (const Exception& e) {
          problem = "damaged picture data in " + GetNamePath() + ": " + e.Message();
          // The graphic holds the bad bytes as its source, so writeData sees it as unchanged and
          // writes the original value back.
          g->KeepDamaged(std::move(payload));
        }
      }
    }
  }
  // First, because adopt clears the four fields set after it.
  adopt(std::move(g));
  FStreamClass = cls;
  FProblem = problem;
  FOriginal = std::move(all);
  FHasOriginal = true;
}

void TPicture::writeData(TStream& S) {
  // Unchanged since it was read: the same bytes, whatever they were.
  if (FHasOriginal && (!FGraphic || FGraphic->SourceBytes())) {
    if (!FOriginal.empty()) S.WriteBuffer(FOriginal.data(), Longint(FOriginal.size()));
    return;
  }
  if (!FGraphic) return;
  AnsiString cls = FGraphic->ClassName();
  // The name the file used, when it stands for this class (either name of the PNG class).
  if (!FStreamClass.empty()) {
    auto it = graphicClasses().find(UpperCase(FStreamClass));
    if (it != graphicClasses().end() && it->second.Factory()->ClassName() == cls) cls = FStreamClass;
  }
  auto it = graphicClasses().find(UpperCase(cls));
  bool prefixed = it != graphicClasses().end() && it->second.SizePrefix;
  // The length is a single byte, so a class name can have at most 255 characters.
  auto len = static_cast<Byte>(cls.size());
  S.WriteBuffer(&len, 1);
  S.WriteBuffer(cls.data(), len);
  TMemoryStream payload;
  FGraphic->SaveToStream(&payload);
  if (prefixed) putSize(S, payload.Size());
  payload.SetPosition(0);
  if (payload.Size() > 0) S.CopyFrom(payload, payload.Size());
}

void TPicture::DefineProperties(TFiler* Filer) {
  bool forgiving = ForgivingRead(Filer);
  auto* reader = dynamic_cast<TReader*>(Filer);
  // FHasOriginal in the last argument gets a picture written even without a graphic, so data in an
  // unsupported format survives saving the form.
  Filer->DefineBinaryProperty(
      "Data",
      [this, forgiving, reader](TStream& S) {
        readData(S, forgiving);
        // The person opening the form hears of a picture that will show as nothing.
        // The note names the object and property itself: its value says only what is wrong.
        if (reader && !FProblem.empty()) reader->NoteKept(FProblem.substr(0, FProblem.find(" in ")));
      },
      [this](TStream& S) { writeData(S); }, FHasOriginal || (FGraphic && !FGraphic->Empty()));
}

}  // namespace vcl
