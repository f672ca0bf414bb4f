/*
 * Turns strips of bitmap into equal-sized pixel arrays with one visibility flag per pixel, draws
 * them, and converts them to and from the binary stream of a form file. AddMasked builds a mask
 * and hands over to Add, while Draw and GetBitmap both ask Opaque which pixels show. Edits to the
 * pictures end in changed(), which drops the bytes kept from loading and then notifies OnChange
 * and the registered clients. LoadFromBytes notifies on its own instead, because SaveToBytes
 * returns those kept bytes unchanged for as long as they exist.
 */
#include "platform/stdctrls/ImgList.h"

#include <algorithm>

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/stdctrls/ComCtrls.h"

namespace vcl {

namespace {

// The comma expression runs the registration during static initialization and yields true, so the
// constant exists only for that side effect.
const bool kRegistered = (RegisterWin32Controls(), true);

// The stream: "IL", version 0x0101, count, capacity, growth, width, height (16-bit words), the
// background colour (32 bits), flags, four overlay indexes; then the images as a BMP file four
// pictures wide, and, when the flags say masked, the mask as a one-bit BMP of the same size.
constexpr size_t kHeader = 28;
constexpr Word kMaskFlag = 0x0001;
// Used for writing only; loading takes the number of columns from the bitmap's own width.
constexpr Integer kColumns = 4;

// Assembled byte by byte, so neither the alignment of P nor the byte order of the machine matters.
Word le16(const Byte* P) { return Word(P[0] | (P[1] << 8)); }
Cardinal le32(const Byte* P) { return Cardinal(P[0]) | Cardinal(P[1]) << 8 | Cardinal(P[2]) << 16 | Cardinal(P[3]) << 24; }
void put16(std::vector<Byte>& V, Word W) {
  V.push_back(Byte(W));
  V.push_back(Byte(W >> 8));
}
void put32(std::vector<Byte>& V, Cardinal C) {
  put16(V, Word(C));
  put16(V, Word(C >> 16));
}

// How long the BMP file at P is. Writers of these streams leave the file size field at the
// header's size, so it comes from the info header: where the bits start and how many rows.
size_t bmpLength(const Byte* P, size_t Avail) {
  // 54 bytes are the 14-byte file header plus the 40-byte info header, so the fixed offsets read
  // below stay within the data. Zero means "no usable bitmap" to the callers.
  if (Avail < 54 || P[0] != 'B' || P[1] != 'M') return 0;
  const Cardinal off = le32(P + 10);
  const auto w = static_cast<Longint>(le32(P + 18));
  const auto h = static_cast<Longint>(le32(P + 22));
  const Word bpp = le16(P + 28);
  if (w <= 0 || h == 0 || bpp == 0 || bpp > 32) return 0;
  // Rows are padded to whole 32-bit words: 65 pixels at 1 bit give (65 + 31) / 32 = 3 words, 12
  // bytes.
  const Int64 stride = ((Int64(w) * bpp + 31) / 32) * 4;
  // A negative height marks rows stored top first. It is widened before the sign is turned, since
  // the lowest 32-bit value has no positive counterpart.
  const Int64 total = Int64(off) + stride * (h < 0 ? -Int64(h) : Int64(h));
  if (total > Int64(Avail)) return 0;
  return size_t(total);
}

// Swaps red and blue: a pixel is 0xRRGGBB and a TColor 0xBBGGRR, so 0xFF8000 becomes 0x0080FF.
TColor fromPixel(std::uint32_t P) { return TColor(((P >> 16) & 0xFF) | (P & 0xFF00) | ((P & 0xFF) << 16)); }
std::uint32_t toPixel(TColor C) {
  // System colours are resolved to real RGB first; their raw values hold no usable components.
  C = ColorToRGB(C);
  return std::uint32_t(GetRValue(C)) << 16 | std::uint32_t(GetGValue(C)) << 8 | GetBValue(C);
}

}  // namespace

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}
TCustomImageList::~TCustomImageList() = default;

void TCustomImageList::changed() {
  // Must go whenever the content differs from what was read, or SaveToBytes would write the old
  // list.
  FSource.clear();
  if (OnChange) OnChange(this);
  // Iterates over a copy, so a callback may register or unregister clients without invalidating
  // the loop.
  auto clients = FClients;
  for (auto& c : clients) c.second();
}

void TCustomImageList::RegisterChanges(TObject* Client, std::function<void()> Changed) {
  // Removing an earlier entry first keeps one callback per client.
  UnRegisterChanges(Client);
  FClients.emplace_back(Client, std::move(Changed));
}

void TCustomImageList::UnRegisterChanges(TObject* Client) {
  std::erase_if(FClients, [&](const auto& c) { return c.first == Client; });
}

void TCustomImageList::SetWidth(Integer Value) {
  if (Value < 1 || Value == FWidth) return;
  FWidth = Value;
  // During loading only the field is set, so a size property read after the picture data does not
  // empty the list.
  if (ComponentState().Contains(csLoading)) return;
  FImages.clear();
  changed();
}

void TCustomImageList::SetHeight(Integer Value) {
  if (Value < 1 || Value == FHeight) return;
  FHeight = Value;
  if (ComponentState().Contains(csLoading)) return;
  FImages.clear();
  changed();
}

void TCustomImageList::SetBkColor(TColor Value) {
  if (Value == FBkColor) return;
  FBkColor = Value;
  changed();
}

void TCustomImageList::SetMasked(bool Value) {
  if (Value == FMasked) return;
  // The visibility flags stay in the pictures; only Opaque consults FMasked, so switching it off
  // and on again loses nothing.
  FMasked = Value;
  changed();
}

Integer TCustomImageList::Add(TBitmap* Image, TBitmap* Mask) {
  if (!Image || Image->Width() < FWidth || Image->Height() < FHeight) return -1;
  const Integer first = Count();
  // Whole pictures only: a 70-pixel strip at width 16 gives 4, and the last 6 columns are dropped.
  // Rows below FHeight are ignored as well.
  const Integer n = Image->Width() / FWidth;
  for (Integer i = 0; i < n; ++i) {
    Picture p;
    p.Pixels.resize(size_t(FWidth) * FHeight);
    p.Shown.resize(p.Pixels.size(), true);
    for (Integer y = 0; y < FHeight; ++y)
      for (Integer x = 0; x < FWidth; ++x) {
        const size_t k = size_t(y) * FWidth + x;
        p.Pixels[k] = toPixel(Image->GetPixel(i * FWidth + x, y));
        if (Mask) p.Shown[k] = ColorToRGB(Mask->GetPixel(i * FWidth + x, y)) != clWhite;
      }
    FImages.push_back(std::move(p));
  }
  changed();
  return first;
}

Integer TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
  if (!Image) return -1;
  TBitmap mask(Image->Width(), Image->Height());
  // Both sides of the comparison go through ColorToRGB, so a system colour can serve as the mask
  // colour.
  const TColor key = ColorToRGB(MaskColor);
  for (Integer y = 0; y < Image->Height(); ++y)
    for (Integer x = 0; x < Image->Width(); ++x)
      mask.SetPixel(x, y, ColorToRGB(Image->GetPixel(x, y)) == key ? clWhite : clBlack);
  return Add(Image, &mask);
}

void TCustomImageList::Delete(Integer Index) {
  if (Index < 0 || Index >= Count()) return;
  // Pictures after Index move down by one, so indexes held elsewhere then point at a different
  // picture.
  FImages.erase(FImages.begin() + Index);
  changed();
}

void TCustomImageList::Clear() {
  // After a failed load there are no pictures but the source bytes remain, and clearing has to
  // drop those too.
  if (FImages.empty() && FSource.empty()) return;
  FImages.clear();
  changed();
}

bool TCustomImageList::Opaque(Integer Index, Integer X, Integer Y) const {
  if (Index < 0 || Index >= Count() || X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return false;
  return !FMasked || FImages[size_t(Index)].Shown[size_t(Y) * FWidth + X];
}

bool TCustomImageList::GetBitmap(Integer Index, TBitmap* Image) const {
  if (!Image || Index < 0 || Index >= Count()) return false;
  Image->SetSize(FWidth, FHeight);
  // Image is resized and every pixel of it written, so nothing of its former content remains.
  const TColor face = FBkColor == clNone ? clWhite : FBkColor;
  const Picture& p = FImages[size_t(Index)];
  for (Integer y = 0; y < FHeight; ++y)
    for (Integer x = 0; x < FWidth; ++x)
      Image->SetPixel(x, y, Opaque(Index, x, y) ? fromPixel(p.Pixels[size_t(y) * FWidth + x]) : face);
  return true;
}

void TCustomImageList::Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, bool Enabled) const {
  if (!Canvas || Index < 0 || Index >= Count()) return;
  const Picture& p = FImages[size_t(Index)];
  // With clNone, transparent pixels are skipped and the canvas shows through.
  const bool fill = FBkColor != clNone;
  if (Enabled) {
    for (Integer y = 0; y < FHeight; ++y)
      for (Integer x = 0; x < FWidth; ++x) {
        if (Opaque(Index, x, y))
          Canvas->SetPixels(X + x, Y + y, fromPixel(p.Pixels[size_t(y) * FWidth + x]));
        else if (fill)
          Canvas->SetPixels(X + x, Y + y, FBkColor);
      }
    return;
  }
  // Disabled, only the shapes remain: the pixels that show and are darker than a light grey, so
  // white highlights inside a picture fall away as they do on a grey command.
  auto shape = [&](Integer x, Integer y) {
    if (!Opaque(Index, x, y)) return false;
    const std::uint32_t c = p.Pixels[size_t(y) * FWidth + x];
    // The weights add up to 100, so grey stays within 0 to 255. Pure green gives 150 and counts as
    // shape; yellow gives 226 and falls away.
    const Integer grey = (Integer((c >> 16) & 0xFF) * 30 + Integer((c >> 8) & 0xFF) * 59 + Integer(c & 0xFF) * 11) / 100;
    return grey < 192;
  };
  if (fill)
    for (Integer y = 0; y < FHeight; ++y)
      for (Integer x = 0; x < FWidth; ++x) Canvas->SetPixels(X + x, Y + y, FBkColor);
  // The highlight goes first over the whole picture, so that the shadow pass wins where the two
  // overlap.
  for (Integer y = 0; y < FHeight; ++y)
    for (Integer x = 0; x < FWidth; ++x)
      if (shape(x, y)) Canvas->SetPixels(X + x + 1, Y + y + 1, clBtnHighlight);
  for (Integer y = 0; y < FHeight; ++y)
    for (Integer x = 0; x < FWidth; ++x)
      if (shape(x, y)) Canvas->SetPixels(X + x, Y + y, clBtnShadow);
}

bool TCustomImageList::LoadFromBytes(const Byte* Data, size_t Size) {
  FImages.clear();
  // Kept before anything is checked, so a stream that fails below can still be written back.
  FSource.assign(Data, Data + Size);
  // Notifies without calling changed(), which would discard the bytes just stored.
  auto fail = [&] {
    if (OnChange) OnChange(this);
    for (auto& c : FClients) c.second();
    return false;
  };
  if (Size < kHeader || Data[0] != 'I' || Data[1] != 'L') return fail();
  const Integer count = le16(Data + 4);
  const Integer cx = le16(Data + 10), cy = le16(Data + 12);
  const Cardinal bk = le32(Data + 14);
  const Word flags = le16(Data + 18);
  if (cx < 1 || cy < 1) return fail();
  const Byte* at = Data + kHeader;
  size_t left = Size - kHeader;
  const size_t imageLen = bmpLength(at, left);
  if (imageLen == 0) return fail();
  TBitmap image;
  TBitmap mask;
  const bool masked = flags & kMaskFlag;
  // The list's size, mask setting and background are assigned only after both bitmaps have
  // decoded, so a failure leaves those as they were.
  try {
    image.LoadFromMemory(at, imageLen);
    if (masked) {
      const size_t maskLen = bmpLength(at + imageLen, left - imageLen);
      if (maskLen == 0) return fail();
      mask.LoadFromMemory(at + imageLen, maskLen);
    }
  } catch (const Exception&) {
    return fail();
  }
  // Pictures the bitmap does not hold are not made up: a count past its rows is cut to them.
  const Integer rows = image.Height() / cy;
  const Integer columns = image.Width() / cx;
  // A 64 x 48 bitmap of 16 x 16 pictures has room for 4 * 3 = 12. If the bitmap is narrower than
  // one picture, columns is 0, n is 0, and the divisions by columns in the loop never run.
  const Integer n = std::min(count, rows * columns);
  FWidth = cx;
  FHeight = cy;
  FMasked = masked;
  FBkColor = bk == 0xFFFFFFFFu ? clNone : TColor(bk & 0xFFFFFF);
  for (Integer i = 0; i < n; ++i) {
    // Pictures run left to right, then down: with 4 columns of 16 x 16, picture 5 starts at 16,
    // 16.
    const Integer ox = (i % columns) * cx, oy = (i / columns) * cy;
    Picture p;
    p.Pixels.resize(size_t(cx) * cy);
    p.Shown.resize(p.Pixels.size(), true);
    for (Integer y = 0; y < cy; ++y)
      for (Integer x = 0; x < cx; ++x) {
        const size_t k = size_t(y) * cx + x;
        p.Pixels[k] = image.Bits()[size_t(oy + y) * image.Width() + ox + x] & 0xFFFFFF;
        if (masked) p.Shown[k] = ColorToRGB(mask.GetPixel(ox + x, oy + y)) != clWhite;
      }
    FImages.push_back(std::move(p));
  }
  if (OnChange) OnChange(this);
  for (auto& c : FClients) c.second();
  return true;
}

std::vector<Byte> TCustomImageList::SaveToBytes() const {
  if (!FSource.empty()) return FSource;
  const Integer count = Count();
  // Rounded up to a multiple of the growth step, and at least one step: with a step of 4, 5
  // pictures give 8 and none give 4. SetAllocBy keeps the divisor at 1 or more.
  const Integer capacity = std::max<Integer>(((count + FAllocBy - 1) / FAllocBy) * FAllocBy, FAllocBy);
  const Integer rows = (capacity + kColumns - 1) / kColumns;
  const Integer w = FWidth * kColumns, h = FHeight * rows;
  std::vector<Byte> v;
  v.push_back('I');
  v.push_back('L');
  put16(v, 0x0101);
  put16(v, Word(count));
  put16(v, Word(capacity));
  put16(v, Word(FAllocBy));
  put16(v, Word(FWidth));
  put16(v, Word(FHeight));
  put32(v, FBkColor == clNone ? 0xFFFFFFFFu : Cardinal(ColorToRGB(FBkColor)));
  // Colours as the device has them, masked when the list is.
  put16(v, Word(0x10FE | (FMasked ? kMaskFlag : 0)));
  for (int i = 0; i < 4; ++i) put16(v, 0xFFFF);
  // The sheet has room for the whole capacity, so places past the last picture yield null and both
  // loops below must handle that.
  auto pictureAt = [&](Integer X, Integer Y) -> const Picture* {
    const Integer i = (Y / FHeight) * kColumns + X / FWidth;
    return i < count ? &FImages[size_t(i)] : nullptr;
  };
  auto bmpHeader = [&](Word Bpp, Cardinal Colors, Cardinal ImageSize) {
    // The pixels follow the headers and a palette of 4 bytes per colour: offset 54 for the images,
    // 62 for the two-colour mask.
    const Cardinal off = 54 + Colors * 4;
    v.push_back('B');
    v.push_back('M');
    put32(v, off + ImageSize);
    put32(v, 0);
    put32(v, off);
    put32(v, 40);
    put32(v, Cardinal(w));
    put32(v, Cardinal(h));
    put16(v, 1);
    put16(v, Bpp);
    put32(v, 0);
    put32(v, ImageSize);
    put32(v, 0);
    put32(v, 0);
    put32(v, Colors);
    put32(v, 0);
  };
  // The images, 32 bits a pixel, rows bottom first.
  bmpHeader(32, 0, Cardinal(w) * h * 4);
  for (Integer y = h - 1; y >= 0; --y)
    for (Integer x = 0; x < w; ++x) {
      const Picture* p = pictureAt(x, y);
      const std::uint32_t c = p ? p->Pixels[size_t(y % FHeight) * FWidth + x % FWidth] : 0;
      put32(v, c & 0xFFFFFF);
    }
  if (FMasked) {
    // The mask: set bits are transparent; empty places are wholly so.
    const Integer stride = ((w + 31) / 32) * 4;
    bmpHeader(1, 2, Cardinal(stride) * h);
    // Palette entry 0 is black and entry 1 white, so a set bit reads back as white, which
    // LoadFromBytes takes as transparent.
    put32(v, 0);
    put32(v, 0x00FFFFFF);
    for (Integer y = h - 1; y >= 0; --y) {
      std::vector<Byte> row(size_t(stride), 0);
      for (Integer x = 0; x < w; ++x) {
        const Picture* p = pictureAt(x, y);
        const bool shown = p && p->Shown[size_t(y % FHeight) * FWidth + x % FWidth];
        // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
        if (!shown) row[size_t(x / 8)] |= Byte(0x80 >> (x % 8));
      }
      v.insert(v.end(), row.begin(), row.end());
    }
  }
  return v;
}

void TCustomImageList::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  auto read = [this](TStream& S) {
    // The data carries no overall length, so everything from the current position to the end of
    // the stream is taken.
    const Int64 n = std::max<Int64>(S.Size() - S.Position(), 0);
    std::vector<Byte> all(static_cast<size_t>(n));
    if (n > 0) S.ReadBuffer(all.data(), Longint(n));
    LoadFromBytes(all.data(), all.size());
  };
  auto write = [this](TStream& S) {
    const std::vector<Byte> bytes = SaveToBytes();
    if (!bytes.empty()) S.WriteBuffer(bytes.data(), Longint(bytes.size()));
  };
  // Source bytes count as content even with no pictures, so a stream that could not be read is
  // still written.
  Filer->DefineBinaryProperty("Bitmap", read, write, Count() > 0 || !FSource.empty());
}

const TPropertyTable* TCustomImageList::OwnPublishedProperties() {
  (void)kRegistered;
  // The defaults repeat the initial values of the fields in the class; change the two together.
  static const TPropertyTable t{
      Prop("AllocBy", &TCustomImageList::AllocBy, &TCustomImageList::SetAllocBy, Default(Integer(4))),
      Prop("BkColor", &TCustomImageList::BkColor, &TCustomImageList::SetBkColor, Default(clNone)),
      Prop("BlendColor", &TCustomImageList::BlendColor, &TCustomImageList::SetBlendColor, Default(clNone)),
      Prop("ColorDepth", &TCustomImageList::ColorDepth, &TCustomImageList::SetColorDepth, Default(cdDeviceDepth)),
      Prop("DrawingStyle", &TCustomImageList::DrawingStyle, &TCustomImageList::SetDrawingStyle, Default(dsNormal)),
      Prop("Height", &TCustomImageList::Height, &TCustomImageList::SetHeight, Default(Integer(16))),
      Prop("ImageType", &TCustomImageList::ImageType, &TCustomImageList::SetImageType, Default(itImage)),
      Prop("Masked", &TCustomImageList::Masked, &TCustomImageList::SetMasked, Default(true)),
      Prop("ShareImages", &TCustomImageList::ShareImages, &TCustomImageList::SetShareImages, Default(false)),
      Prop("Width", &TCustomImageList::Width, &TCustomImageList::SetWidth, Default(Integer(16))),
      Event("OnChange", &TCustomImageList::OnChange),
  };
  return &t;
}

}  // namespace vcl
