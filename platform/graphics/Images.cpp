// The image classes over their codecs: headers read at load, pixels decoded on the first draw and
// kept per variant (an icon's image, a JPEG scale), the file's bytes saved as they came.
#include "platform/graphics/Images.h"

#include <algorithm>
#include <cstdlib>

#include "platform/classes/Filer.h"
#include "platform/graphics/Codecs.h"
#include "platform/system/ByteOrder.h"

namespace vcl {

namespace {
// The frame that holds pixels the program gave (no file behind them).
constexpr Integer kProgramPixels = -1;

// Hands the decoded pixel buffer over by move, so the image passed in should not be used
// afterwards.
void fill(detail::TDecodedImage&& Img, TBitmap& Into) {
  Into.TakePixels(Img.Width, Img.Height, std::move(Img.Pixels), pf32bit);
}
}  // namespace

TRasterImage::TRasterImage() = default;
TRasterImage::~TRasterImage() = default;

void TRasterImage::SetWidth(Integer) {
  throw EInvalidGraphicOperation("Cannot change the size of a " + ClassName());
}
void TRasterImage::SetHeight(Integer) {
  throw EInvalidGraphicOperation("Cannot change the size of a " + ClassName());
}

// Calls probe before touching the picture's own fields, so a file whose header is refused throws
// and leaves the old size and frames standing. The bytes are copied at the end, and the caller may
// free its buffer after the call.
void TRasterImage::LoadFromMemory(const void* Data, size_t Size) {
  const Byte* d = static_cast<const Byte*>(Data);
  TSize size = probe(d, Size);
  FSize = size;
  // Drops pixels given by the program as well as decoded ones; otherwise frame would go on
  // returning the old picture, since it looks for program pixels first.
  FFrames.clear();
  FFailed = false;
  FDecodeError.clear();
  Changed();
  KeepSource(std::vector<Byte>(d, d + Size));
}

// Takes everything from the current position to the end of the stream as the image. If the bytes
// are refused, the position goes back to where it was, so the caller can try the same data another
// way.
void TRasterImage::LoadFromStream(TStream* Stream) {
  Int64 avail = Stream->Size() - Stream->Position();
  if (avail <= 0) throw EInvalidGraphic("Invalid " + ClassName() + " image: no data");
  if (avail > (Int64(1) << 31)) throw EInvalidGraphic("Invalid " + ClassName() + " image: stream is too large");
  std::vector<Byte> buf(static_cast<size_t>(avail));
  Int64 start = Stream->Position();
  Stream->ReadBuffer(buf.data(), Longint(avail));
  try {
    LoadFromMemory(buf.data(), buf.size());
  } catch (...) {
    Stream->SetPosition(start);
    throw;
  }
}

// Bytes from a file win over pixels, so loading and saving does not recompress. Only pixels given
// by the program are encoded, and with neither present nothing is written.
void TRasterImage::SaveToStream(TStream* Stream) {
  if (const std::vector<Byte>* src = SourceBytes()) {
    if (!src->empty()) Stream->WriteBuffer(src->data(), Longint(src->size()));
    return;
  }
  auto it = FFrames.find(kProgramPixels);
  if (it == FFrames.end() || !it->second) return;
  std::vector<Byte> v = encode(*it->second);
  Stream->WriteBuffer(v.data(), Longint(v.size()));
}

// Null empties the picture. A source of the same class is passed on as file bytes if it has them,
// or as its frame if not. A bitmap becomes program pixels, and other sources go to the base class.
void TRasterImage::Assign(TPersistent* Source) {
  if (!Source) {
    FSize = TSize{0, 0};
    FFrames.clear();
    FFailed = false;
    FDecodeError.clear();
    Changed();
    return;
  }
  if (Source == this) return;
  if (auto* r = dynamic_cast<TRasterImage*>(Source); r && r->ClassName() == ClassName()) {
    // The same file, read again: headers are cheap, and the pixels decode when drawn.
    if (const std::vector<Byte>* src = r->SourceBytes()) {
      if (r->Damaged()) {
        // Bytes already known to be damaged would make LoadFromMemory throw, so they are carried
        // over as they are.
        KeepDamaged(*src);
      } else {
        std::vector<Byte> copy = *src;
        LoadFromMemory(copy.data(), copy.size());
      }
      if (Transparent() != r->Transparent()) SetTransparent(r->Transparent());
      return;
    }
    if (const TBitmap* f = r->Frame()) {
      Assign(const_cast<TBitmap*>(f));
      return;
    }
  }
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    auto f = std::make_unique<TBitmap>();
    f->Assign(b);
    // Pixels from a bitmap are opaque; its transparent colour, when it is drawn transparently, is not.
    std::uint32_t key = b->Transparent() ? detail::ColorToPixel(ColorToRGB(b->TransparentColor())) : 0xFFFFFFFFu;
    std::uint32_t* px = f->Bits();
    // Both sides are compared without alpha. With no transparent colour the key is 0xFFFFFFFF,
    // which a value masked to 24 bits can never equal, so every pixel becomes opaque.
    for (size_t i = 0, n = size_t(f->Width()) * size_t(f->Height()); i < n; ++i) {
      std::uint32_t v = px[i] & 0xFFFFFF;
      px[i] = v == key ? v : (v | 0xFF000000u);
    }
    // Refused before anything changes when the class cannot write such pixels.
    (void)encode(*f);
    // Reached only if the trial encode succeeded. TGIFImage always throws there and TIcon throws
    // above 256 pixels a side, so in those cases the old picture survives.
    FSize = TSize{f->Width(), f->Height()};
    FFrames.clear();
    FFailed = false;
    FDecodeError.clear();
    FFrames[kProgramPixels] = std::move(f);
    Changed();
    return;
  }
  TGraphic::Assign(Source);
}

// Looks for program pixels, then a cached frame, and decodes only when both are missing. The
// returned bitmap belongs to FFrames and lasts until a load or an Assign clears the map, so
// callers must not keep the pointer beyond that.
const TBitmap* TRasterImage::frame(Integer Variant) const {
  auto prog = FFrames.find(kProgramPixels);
  if (prog != FFrames.end()) return prog->second.get();
  auto it = FFrames.find(Variant);
  if (it != FFrames.end()) return it->second.get();
  const std::vector<Byte>* src = SourceBytes();
  if (!src || FFailed || Damaged()) return nullptr;
  auto b = std::make_unique<TBitmap>();
  try {
    decode(src->data(), src->size(), Variant, *b);
  } catch (const Exception& e) {
    // A damaged picture draws as nothing; it stays what it was read as.
    FFailed = true;
    FDecodeError = e.Message();
    return nullptr;
  }
  // Stored only after decode has returned, so a half-filled bitmap never enters the cache.
  return (FFrames[Variant] = std::move(b)).get();
}

const TBitmap* TRasterImage::Frame() const { return frame(variantFor(FSize)); }

void TRasterImage::Draw(TCanvas* Canvas, const TRect& Rect) {
  if (Empty() || !Canvas) return;
  // Absolute values, because a rectangle with its edges swapped still needs a variant of its true
  // size; the canvas gets Rect unchanged.
  TSize target{std::abs(Rect.Right - Rect.Left), std::abs(Rect.Bottom - Rect.Top)};
  if (target.cx == 0 || target.cy == 0) return;
  const TBitmap* f = frame(variantFor(target));
  if (!f || f->Empty()) return;
  TRect src{0, 0, f->Width(), f->Height()};
  // Program pixels may hold alpha 0 where Assign found the transparent colour, so they are blended
  // even in a class that reports no alpha.
  if (hasAlpha() || FFrames.count(kProgramPixels))
    Canvas->AlphaBitmap(Rect, *f, src);
  else
    Canvas->StretchBitmap(Rect, *f, src, Canvas->CopyMode());
}

void TRasterImage::DefineProperties(TFiler* Filer) {
  auto read = [this](TStream& S) {
    Int64 n = S.Size() - S.Position();
    std::vector<Byte> all(static_cast<size_t>(std::max<Int64>(n, 0)));
    if (n > 0) S.ReadBuffer(all.data(), Longint(n));
    size_t skip = 0;
    // The length prefix is skipped only if it fits the data: 104 bytes starting with the number
    // 100 lose their first 4. A larger number is taken as the start of an image without a prefix.
    if (sizePrefixed() && all.size() >= 4 && GetLE32(all.data()) <= all.size() - 4) skip = 4;
    try {
      if (all.size() <= skip) throw EInvalidGraphic("no data");
      LoadFromMemory(all.data() + skip, all.size() - skip);
    } catch (const EInvalidGraphic&) {
      // Data that cannot be read is kept instead of failing the whole load, so it can be written
      // out again. Only EInvalidGraphic is treated this way; other exceptions pass through.
      KeepDamaged(std::vector<Byte>(all.begin() + std::ptrdiff_t(skip), all.end()));
    }
  };
  auto write = [this](TStream& S) {
    // The payload is built in memory first because its length has to be written ahead of it.
    TMemoryStream payload;
    SaveToStream(&payload);
    if (sizePrefixed()) {
      Byte b[4];
      PutLE32(b, Cardinal(payload.Size()));
      S.WriteBuffer(b, 4);
    }
    payload.SetPosition(0);
    if (payload.Size() > 0) S.CopyFrom(payload, payload.Size());
  };
  // The second condition lets a picture that counts as empty still write the source bytes it
  // holds.
  Filer->DefineBinaryProperty("Data", read, write, !Empty() || SourceBytes() != nullptr);
}

// ---- TIcon ----

TSize TIcon::probe(const Byte* Data, size_t Size) {
  detail::TIconDirectory dir = detail::ReadIconDirectory(Data, Size);
  std::vector<Entry> entries;
  for (size_t i = 0; i < dir.Entries.size(); ++i) {
    const detail::TIconEntry& e = dir.Entries[i];
    entries.push_back(Entry{e.Width, e.Height, e.Bits, e.HotX, e.HotY, i});
  }
  // Set only after the whole directory has been read, so a bad file leaves the old entries alone.
  // It must come before variantFor, which searches FEntries; the entry nearest 32 by 32 then gives
  // the icon its nominal size.
  FEntries = std::move(entries);
  FCursor = dir.Cursor;
  const Entry& e = FEntries[size_t(variantFor(TSize{32, 32}))];
  return TSize{e.W, e.H};
}

Integer TIcon::variantFor(TSize Target) const {
  // Nearest in size; of equals, the deepest colours; of those, the larger image (it shrinks well).
  Integer best = 0;
  auto score = [&](const Entry& e) { return std::abs(e.W - Target.cx) + std::abs(e.H - Target.cy); };
  // For a 32 by 32 target, entries of 16, 32 at 4 bits, 32 at 32 bits and 48 score 32, 0, 0 and
  // 32, and the third wins on depth. For 40 by 40, sizes 32 and 48 both score 16, so at equal
  // depth 48 wins. A complete tie keeps the earlier entry.
  for (size_t i = 1; i < FEntries.size(); ++i) {
    const Entry& a = FEntries[i];
    const Entry& b = FEntries[size_t(best)];
    if (score(a) < score(b) || (score(a) == score(b) && (a.Bits > b.Bits || (a.Bits == b.Bits && a.W > b.W))))
      best = Integer(i);
  }
  return best;
}

// Reads the directory again because FEntries does not keep offsets. Variant is an index in file
// order, the same order that probe stored.
void TIcon::decode(const Byte* Data, size_t Size, Integer Variant, TBitmap& Into) const {
  detail::TIconDirectory dir = detail::ReadIconDirectory(Data, Size);
  if (Variant < 0 || size_t(Variant) >= dir.Entries.size()) throw EInvalidGraphic("Invalid icon image: no such image");
  fill(detail::DecodeIconEntry(Data, Size, dir.Entries[size_t(Variant)]), Into);
}

std::vector<Byte> TIcon::encode(const TBitmap& Frame) const {
  return detail::EncodeIco(Frame.Width(), Frame.Height(), Frame.Bits());
}

TSize TIcon::ImageSize(Integer Index) const {
  if (Index < 0 || Index >= ImageCount()) return TSize{0, 0};
  return TSize{FEntries[size_t(Index)].W, FEntries[size_t(Index)].H};
}

Integer TIcon::ImageBits(Integer Index) const {
  return Index < 0 || Index >= ImageCount() ? 0 : FEntries[size_t(Index)].Bits;
}

// Chooses with the picture's own size, as Frame does, so the hot spot belongs to the image Frame
// returns. Entries from an icon file, as opposed to a cursor, have it at 0, 0.
TPoint TIcon::HotSpot() const {
  if (FEntries.empty()) return TPoint{0, 0};
  const Entry& e = FEntries[size_t(variantFor(TSize{Width(), Height()}))];
  return TPoint{e.HotX, e.HotY};
}

// ---- TPngImage ----

TSize TPngImage::probe(const Byte* Data, size_t Size) { return detail::ProbePng(Data, Size); }

void TPngImage::decode(const Byte* Data, size_t Size, Integer, TBitmap& Into) const {
  fill(detail::DecodePngAlpha(Data, Size), Into);
}

std::vector<Byte> TPngImage::encode(const TBitmap& Frame) const {
  return detail::EncodePngAlpha(Frame.Width(), Frame.Height(), Frame.Bits());
}

// ---- TJPEGImage ----

TSize TJPEGImage::probe(const Byte* Data, size_t Size) { return detail::ProbeJpeg(Data, Size); }

// Returns the divisor handed to DecodeJpeg. For a 4000 by 3000 picture, a 500 by 375 target gives
// 8, while 600 by 400 gives 4 because an eighth is only 500 wide. Sizes are rounded up, so 1001 at
// an eighth counts as 126.
Integer TJPEGImage::variantFor(TSize Target) const {
  // The smallest scale that still gives at least the pixels the drawing needs.
  for (Integer d : {8, 4, 2})
    if ((Width() + d - 1) / d >= Target.cx && (Height() + d - 1) / d >= Target.cy) return d;
  return 1;
}

void TJPEGImage::decode(const Byte* Data, size_t Size, Integer Variant, TBitmap& Into) const {
  fill(detail::DecodeJpeg(Data, Size, Variant), Into);
}

// Uses the quality in force at the time of the call. For program pixels that is the moment of
// saving, since the result of the trial encode in Assign is thrown away.
std::vector<Byte> TJPEGImage::encode(const TBitmap& Frame) const {
  return detail::EncodeJpeg(Frame.Width(), Frame.Height(), Frame.Bits(), FQuality);
}

// ---- TGIFImage ----

TSize TGIFImage::probe(const Byte* Data, size_t Size) { return detail::ProbeGif(Data, Size); }

void TGIFImage::decode(const Byte* Data, size_t Size, Integer, TBitmap& Into) const {
  fill(detail::DecodeGif(Data, Size), Into);
}

// Because Assign tries encode first, this also keeps a bitmap from being assigned to a GIF.
std::vector<Byte> TGIFImage::encode(const TBitmap&) const {
  throw EInvalidGraphicOperation("GIF images cannot be written; only a GIF read from a file is saved");
}

}  // namespace vcl
