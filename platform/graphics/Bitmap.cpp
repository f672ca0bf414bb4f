// TGraphic, TBitmap and TPicture: pixels in memory, their files, and a picture that holds any
// graphic class.
#include <algorithm>
#include <map>

#include "platform/classes/Filer.h"
#include "platform/graphics/Codecs.h"
#include "platform/graphics/Metafile.h"

namespace vcl {

using detail::ColorToPixel;
using detail::PixelToColor;

namespace {
// The bitmap's canvas tells its bitmap of every change, so OnChange of the bitmap fires.
class TBitmapCanvas : public TCanvas {
 public:
  TBitmapCanvas(TBitmap* Owner, TCanvasDevice* Device) : TCanvas(Device), FOwner(Owner) {}

 protected:
  void Changed() override {
    TCanvas::Changed();
    FOwner->PixelsChanged();
  }

 private:
  // Not owned. The bitmap owns this canvas through FCanvas, so the pointer stays valid for the
  // canvas's whole life.
  TBitmap* FOwner;
};

// The extension in lower case without its dot: "Photo.PNG" gives "png". A dot before the last
// slash belongs to a folder, so "a.b/file" gives empty text.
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
  Changed();
}

// True goes through Changed and fires OnChange even when the flag was already set; false clears
// the flag silently.
void TGraphic::SetModified(bool Value) {
  if (Value)
    Changed();
  else
    FModified = false;
}

void TGraphic::Changed() {
  // The flag is set before the event, so a handler already sees the graphic as modified.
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

// Keeps the overlapping top left part and fills the rest with white; negative sizes count as 0.
// The new buffer is complete before any field changes, so a failed allocation leaves the bitmap as
// it was. It does not call Changed: the setters do that, and the constructor needs no event.
void TBitmap::resize(Integer W, Integer H) {
  W = std::max(W, 0);
  H = std::max(H, 0);
  if (W == FWidth && H == FHeight) return;
  // Multiplied as Int64 because the product can exceed an Integer: 65536 x 65536 would not fit in
  // 32 bits and could slip past the limit.
  if (Int64(W) * Int64(H) > detail::kMaxImagePixels * 4)
    throw EOutOfMemory("Bitmap of " + std::to_string(W) + " x " + std::to_string(H) + " pixels is too large");
  std::vector<std::uint32_t> px(size_t(W) * size_t(H), 0xFFFFFF);
  // Rows are copied one at a time because the row length changes with the width. Going from 4 x 2
  // to 3 x 5 copies two rows of three pixels.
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

// Changes both sides with a single Changed, where SetWidth followed by SetHeight would reallocate
// and notify twice.
void TBitmap::SetSize(Integer AWidth, Integer AHeight) {
  if (AWidth == FWidth && AHeight == FHeight) return;
  resize(AWidth, AHeight);
  Changed();
}

void TBitmap::Assign(TPersistent* Source) {
  if (!Source) {
    // A null source empties the pixels but leaves the format, palette and transparency settings
    // alone.
    resize(0, 0);
    Changed();
    return;
  }
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    if (b == this) return;
    // Copies the image and its settings but not the canvas or device, which stay bound to their
    // own bitmap.
    FWidth = b->FWidth;
    FHeight = b->FHeight;
    FPixels = b->FPixels;
    FPixelFormat = b->FPixelFormat;
    FPalette = b->FPalette;
    FTransparentColor = b->FTransparentColor;
    FTransparentMode = b->FTransparentMode;
    // This setter fires Changed itself when the flag differs, so OnChange can come twice for one
    // Assign. It runs after the other fields are copied, so a handler sees the new image.
    if (Transparent() != b->Transparent()) TGraphic::SetTransparent(b->Transparent());
    Changed();
    return;
  }
  TGraphic::Assign(Source);
}

// Made on first use and kept. The device comes first because the canvas is built on a pointer to
// it.
TCanvas* TBitmap::Canvas() {
  if (!FCanvas) {
    FDevice = std::make_unique<TRasterDevice>(this);
    FCanvas = std::make_unique<TBitmapCanvas>(this, FDevice.get());
  }
  return FCanvas.get();
}

// The pixels in memory are not converted; the format is handed to the encoder when a BMP is
// written. Formats other than 1, 4 and 8 bit have no use for a palette, so it is dropped.
void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (Value == FPixelFormat) return;
  FPixelFormat = Value;
  if (Value != pf1bit && Value != pf4bit && Value != pf8bit) FPalette.clear();
  Changed();
}

void TBitmap::SetPalette(const std::vector<TPaletteEntry>& Value) {
  FPalette = Value;
  // An 8-bit index reaches at most 256 entries; the surplus is cut off.
  if (FPalette.size() > 256) FPalette.resize(256);
  Changed();
}

void TBitmap::Dormant() {
  // Nothing here is a scarce resource; give back spare capacity at least.
  FPixels.shrink_to_fit();
}

// Points straight into the pixel buffer, where each pixel takes 32 bits whatever the pixel format
// says. The pointer goes stale once the bitmap is resized, loaded or assigned. Writing through it
// fires no event, so the caller has to report the change.
Byte* TBitmap::ScanLine(Integer Row) {
  if (Row < 0 || Row >= FHeight) throw EInvalidGraphicOperation("Scan line index out of range");
  return reinterpret_cast<Byte*>(FPixels.data() + size_t(Row) * size_t(FWidth));
}

const Byte* TBitmap::ScanLine(Integer Row) const { return const_cast<TBitmap*>(this)->ScanLine(Row); }

// Rows lie one after another from the top: in a bitmap 5 wide, (2, 1) is entry 7. Outside the
// bitmap the result is CLR_INVALID, and SetPixel ignores such positions.
TColor TBitmap::GetPixel(Integer X, Integer Y) const {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return CLR_INVALID;
  return PixelToColor(FPixels[size_t(Y) * size_t(FWidth) + size_t(X)]);
}

void TBitmap::SetPixel(Integer X, Integer Y, TColor Color) {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return;
  // ColorToRGB comes first so that a system colour is stored as its actual RGB value.
  FPixels[size_t(Y) * size_t(FWidth) + size_t(X)] = ColorToPixel(ColorToRGB(Color));
}

// In automatic mode the colour is read from the bottom left pixel on each call, so it follows
// changes to the image. A bitmap 10 high uses row 9.
TColor TBitmap::TransparentColor() const {
  if (FTransparentMode == tmFixed) return FTransparentColor;
  if (Empty()) return clDefault;
  return GetPixel(0, FHeight - 1);
}

// clDefault means back to automatic; any other colour also switches the mode to fixed.
void TBitmap::SetTransparentColor(TColor Value) {
  if (Value == clDefault) {
    FTransparentMode = tmAuto;
  } else {
    FTransparentMode = tmFixed;
    FTransparentColor = Value;
  }
  Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (Value == FTransparentMode) return;
  // Freezes the colour in effect now. It must run before the mode changes, since in fixed mode
  // TransparentColor would return the old stored value.
  if (Value == tmFixed) FTransparentColor = TransparentColor();
  FTransparentMode = Value;
  Changed();
}

void TBitmap::Changed() { TGraphic::Changed(); }

void TBitmap::LoadFromMemory(const void* Data, size_t Size) {
  const Byte* d = static_cast<const Byte*>(Data);
  detail::TDecodedImage img;
  // The data itself decides: whatever is not recognised as PNG goes to the BMP decoder, which
  // throws if it cannot use it.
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
}

// Reads from the current position to the end of the stream, then sets the position just past the
// image. The bitmap changes only after a complete decode.
void TBitmap::LoadFromStream(TStream* Stream) {
  Int64 start = Stream->Position();
  Int64 avail = Stream->Size() - start;
  if (avail <= 0) throw EInvalidGraphic("Invalid bitmap image: no data");
  // The header says how much it needs; read the 26 bytes that tell before taking the rest.
  std::vector<Byte> buf(size_t(std::min<Int64>(avail, 26)));
  Stream->ReadBuffer(buf.data(), Longint(buf.size()));
  if (avail > Int64(buf.size())) {
    // Keeps the count within a Longint: at the limit of 2^31 bytes, the 26 already read leave
    // 2147483622, which still fits.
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
    // A failed decode puts the stream back where it started, so the caller can try the same bytes
    // another way.
    Stream->SetPosition(start);
    throw;
  }
  // Everything available was read, but only the image's own bytes count as used: starting at 100
  // with an image of 300 bytes, the position becomes 400.
  Stream->SetPosition(start + Int64(img.Consumed));
  FWidth = img.Width;
  FHeight = img.Height;
  FPixels = std::move(img.Pixels);
  FPixelFormat = img.Format;
  FPalette = std::move(img.Palette);
  Changed();
}

void TBitmap::SaveToBmpStream(TStream* Stream) {
  std::vector<Byte> v = detail::EncodeBmp(FWidth, FHeight, FPixels.data(), FPixelFormat, FPalette);
  Stream->WriteBuffer(v.data(), Longint(v.size()));
}

// Streams get BMP whatever the image was loaded from; PNG is written only by the PNG methods and
// by SaveToFile for a "png" name.
void TBitmap::SaveToStream(TStream* Stream) { SaveToBmpStream(Stream); }

// Only size and pixels reach the encoder, so pixel format and palette have no influence on a PNG.
void TBitmap::SaveToPngStream(TStream* Stream) {
  std::vector<Byte> v = detail::EncodePng(FWidth, FHeight, FPixels.data());
  Stream->WriteBuffer(v.data(), Longint(v.size()));
}

// LoadFromStream tells PNG from BMP by itself, so a BMP is accepted here too.
void TBitmap::LoadFromPngStream(TStream* Stream) { LoadFromStream(Stream); }

void TBitmap::SaveAsPng(const AnsiString& FileName) {
  SaveFileReplacing(FileName, [&](TStream& s) { SaveToPngStream(&s); });
}

void TBitmap::SaveToFile(const AnsiString& FileName) {
  if (lowerExt(FileName) == "png")
    SaveAsPng(FileName);
  else
    TGraphic::SaveToFile(FileName);
}

// The transparent path leaves out pixels by the transparent colour and does not use the canvas's
// CopyMode; the opaque path does.
void TBitmap::Draw(TCanvas* Canvas, const TRect& Rect) {
  if (Empty()) return;
  TRect src{0, 0, FWidth, FHeight};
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
// Built on first use, so formats can be registered during static initialisation elsewhere. Keys
// are lower case without a dot, as lowerExt and extKey produce them. "bmp" and "png" share TBitmap
// because it recognises both.
std::map<AnsiString, FileFormat>& formats() {
  static std::map<AnsiString, FileFormat> m = {
      {"bmp", {"Bitmaps", [] { return std::make_unique<TBitmap>(); }}},
      {"png", {"Portable network graphics", [] { return std::make_unique<TBitmap>(); }}},
      {"wmf", {"Metafiles", [] { return std::make_unique<TMetafile>(); }}},
      {"emf", {"Enhanced metafiles", [] { return std::make_unique<TMetafile>(); }}},
  };
  return m;
}
AnsiString extKey(const AnsiString& e) { return LowerCase(!e.empty() && e[0] == '.' ? e.substr(1) : e); }
}  // namespace

// Registering an extension again replaces its entry, the built-in ones included; ".JPG" and "jpg"
// are the same key.
void TPicture::RegisterFileFormat(const AnsiString& Extension, const AnsiString& Description,
                                  TGraphicFactory Factory) {
  formats()[extKey(Extension)] = FileFormat{Description, std::move(Factory)};
}

void TPicture::UnregisterFileFormat(const AnsiString& Extension) { formats().erase(extKey(Extension)); }

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed() {
  if (OnChange) OnChange(this);
}

// Takes ownership and destroys the graphic held before, so pointers obtained earlier from Bitmap
// or Graphic go stale. The graphic's OnChange is taken over to pass its changes on as the
// picture's own.
void TPicture::adopt(std::unique_ptr<TGraphic> G) {
  FGraphic = std::move(G);
  if (FGraphic) FGraphic->OnChange = [this](TObject*) { Changed(); };
  Changed();
}

// Stores a copy, so the caller keeps ownership of Value. The copy is finished before adopt, and an
// exception while copying leaves the old graphic in place. Setting the graphic already held does
// nothing.
void TPicture::SetGraphic(TGraphic* Value) {
  if (Value == FGraphic.get() && Value) return;
  if (!Value) {
    adopt(nullptr);
    return;
  }
  auto g = Value->NewEmpty();
  g->Assign(Value);
  adopt(std::move(g));
}

// Not a plain getter: when the picture holds no bitmap, whatever it does hold is discarded for a
// new empty one and OnChange fires.
TBitmap* TPicture::Bitmap() {
  if (auto* b = dynamic_cast<TBitmap*>(FGraphic.get())) return b;
  adopt(std::make_unique<TBitmap>());
  return static_cast<TBitmap*>(FGraphic.get());
}

void TPicture::Assign(TPersistent* Source) {
  if (!Source) {
    SetGraphic(nullptr);
  } else if (auto* p = dynamic_cast<TPicture*>(Source)) {
    // The other picture's graphic is copied through SetGraphic, so two pictures do not share one.
    if (p != this) SetGraphic(p->Graphic());
  } else if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    SetGraphic(g);
  } else {
    TPersistent::Assign(Source);
  }
}

// Lets a picture be the source for a graphic. An empty picture, or a destination that is no
// graphic, falls through to the base class.
void TPicture::AssignTo(TPersistent* Dest) {
  if (auto* g = dynamic_cast<TGraphic*>(Dest); g && FGraphic) {
    g->Assign(FGraphic.get());
    return;
  }
  TPersistent::AssignTo(Dest);
}

// The extension picks the class and that class reads the file. The new graphic is adopted only
// after loading, so an unknown extension or an unreadable file leaves the picture as it was.
void TPicture::LoadFromFile(const AnsiString& FileName) {
  AnsiString ext = lowerExt(FileName);
  auto it = formats().find(ext);
  if (it == formats().end()) throw EInvalidGraphic("Unknown picture file extension (." + ext + ")");
  auto g = it->second.Factory();
  g->LoadFromFile(FileName);
  adopt(std::move(g));
}

void TPicture::SaveToFile(const AnsiString& FileName) {
  // An empty picture writes no file. The held graphic decides the format; the picture does not
  // convert by extension.
  if (FGraphic) FGraphic->SaveToFile(FileName);
}

// Stores the bitmap as a four-byte length, lowest byte first, followed by the BMP data. An empty
// bitmap is not stored.
void TBitmap::DefineProperties(TFiler* Filer) {
  auto read = [this](TStream& S) {
    Byte b[4];
    S.ReadBuffer(b, 4);
    // The top byte is widened to unsigned before its shift, so a length of 2^31 or more does not
    // turn negative. Bytes 0x36, 0x01, 0, 0 give 310.
    Int64 size = static_cast<Int64>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24));
    if (size < 0 || size > S.Size() - S.Position()) throw EReadError("Invalid bitmap data");
    // LoadFromStream reads to the end of its stream, so the payload is copied into one that ends
    // where the bitmap does.
    TMemoryStream payload;
    if (size > 0) payload.CopyFrom(S, size);
    payload.SetPosition(0);
    if (size > 0)
      LoadFromStream(&payload);
    else
      SetSize(0, 0);
  };
  auto write = [this](TStream& S) {
    // The length is written ahead of the data, so the image is first saved to memory to learn its
    // size.
    TMemoryStream payload;
    SaveToStream(&payload);
    auto size = static_cast<std::uint32_t>(payload.Size());
    Byte b[4] = {Byte(size), Byte(size >> 8), Byte(size >> 16), Byte(size >> 24)};
    S.WriteBuffer(b, 4);
    payload.SetPosition(0);
    if (size > 0) S.CopyFrom(payload, payload.Size());
  };
  Filer->DefineBinaryProperty("Data", read, write, !Empty());
}

namespace {
// Keys are upper case, and lookups convert the stored name the same way. A class must be
// registered here before a stream naming it is read, or reading throws.
std::map<AnsiString, TPicture::TGraphicFactory>& graphicClasses() {
  static std::map<AnsiString, TPicture::TGraphicFactory> m = {
      {"TBITMAP", [] { return std::make_unique<TBitmap>(); }},
  };
  return m;
}
}  // namespace

void TPicture::RegisterGraphicClass(const AnsiString& ClassName, TGraphicFactory Factory) {
  graphicClasses()[UpperCase(ClassName)] = std::move(Factory);
}

// Layout: one byte for the length of the class name, the name, then the graphic's data. A bitmap's
// data carries its own four-byte length as in TBitmap::DefineProperties; for other classes it runs
// to the end of the stream.
void TPicture::DefineProperties(TFiler* Filer) {
  auto read = [this](TStream& S) {
    Byte len = 0;
    // No data or an empty class name stands for a picture without a graphic.
    if (S.Read(&len, 1) != 1 || len == 0) {
      adopt(nullptr);
      return;
    }
    AnsiString cls(len, '\0');
    S.ReadBuffer(cls.data(), len);
    auto it = graphicClasses().find(UpperCase(cls));
    if (it == graphicClasses().end()) throw EReadError("Class " + cls + " not found");
    auto g = it->second();
    TMemoryStream payload;
    if (dynamic_cast<TBitmap*>(g.get())) {
      Byte b[4];
      S.ReadBuffer(b, 4);
      Int64 size = static_cast<Int64>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24));
      if (size < 0 || size > S.Size() - S.Position()) throw EReadError("Invalid bitmap data");
      if (size > 0) payload.CopyFrom(S, size);
    } else if (S.Size() > S.Position()) {
      payload.CopyFrom(S, S.Size() - S.Position());
    }
    payload.SetPosition(0);
    if (payload.Size() > 0) g->LoadFromStream(&payload);
    // Adopted only after loading, so a read error leaves the previous graphic in place.
    adopt(std::move(g));
  };
  auto write = [this](TStream& S) {
    // Uses FGraphic without a check, relying on the last argument of DefineBinaryProperty, which
    // is true only when a graphic that is not empty is held.
    AnsiString cls = FGraphic->ClassName();
    auto len = static_cast<Byte>(cls.size());
    S.WriteBuffer(&len, 1);
    S.WriteBuffer(cls.data(), len);
    TMemoryStream payload;
    FGraphic->SaveToStream(&payload);
    if (dynamic_cast<TBitmap*>(FGraphic.get())) {
      auto size = static_cast<std::uint32_t>(payload.Size());
      Byte b[4] = {Byte(size), Byte(size >> 8), Byte(size >> 16), Byte(size >> 24)};
      S.WriteBuffer(b, 4);
    }
    payload.SetPosition(0);
    if (payload.Size() > 0) S.CopyFrom(payload, payload.Size());
  };
  Filer->DefineBinaryProperty("Data", read, write, FGraphic && !FGraphic->Empty());
}

}  // namespace vcl
