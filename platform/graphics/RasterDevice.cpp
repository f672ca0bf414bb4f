// The raster device: every canvas operation as pixels in a TBitmap, following the classic
// integer rules (half-open rectangles, line end points left out, the pen inside the box, hatch
// and text backgrounds left alone unless the brush is solid).
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <span>

#include "platform/graphics/Codecs.h"
#include "platform/graphics/FontEngine.h"
#include "platform/graphics/RasterKernels.h"

namespace vcl {

using detail::ColorToPixel;
using detail::PixelToColor;

// ---- default measuring for every device ----

TColor TCanvasDevice::GetPixel(const TDrawState&, Integer, Integer) { return CLR_INVALID; }

void TCanvasDevice::AlphaBlt(const TDrawState& S, const TRect& Dest, const TBitmap& Source, const TRect& SrcRect) {
  // Without blending (metafiles, pages): the pixels at half coverage and up, through a key colour
  // that no kept pixel has.
  constexpr std::uint32_t key = 0xFF00FF;
  TBitmap keyed;
  std::vector<std::uint32_t> px(Source.Bits(), Source.Bits() + size_t(Source.Width()) * size_t(Source.Height()));
  for (auto& v : px) v = (v >> 24) < 128 ? key : ((v & 0xFFFFFF) == key ? 0xFE00FF : (v & 0xFFFFFF));
  keyed.TakePixels(Source.Width(), Source.Height(), std::move(px), pf24bit);
  TransparentBlt(S, Dest, keyed, SrcRect, detail::PixelToColor(key));
}

TSize TCanvasDevice::TextExtent(const TFont& Font, const AnsiString& Text) {
  auto fi = detail::FontInstance(Font, PixelsPerInch());
  Integer w = 0;
  for (unsigned char c : Text) w += fi->Advance(c);
  return TSize{w, fi->CellHeight()};
}

TTextMetric TCanvasDevice::TextMetrics(const TFont& Font) {
  auto fi = detail::FontInstance(Font, PixelsPerInch());
  TTextMetric m;
  m.tmAscent = fi->Ascent;
  m.tmDescent = fi->Descent;
  m.tmHeight = fi->CellHeight();
  m.tmInternalLeading = std::max(0, m.tmHeight - fi->EmPixels);
  m.tmAveCharWidth = fi->AveCharWidth;
  m.tmMaxCharWidth = fi->MaxCharWidth;
  m.tmWeight = Font.Style().Contains(fsBold) ? 700 : 400;
  m.tmItalic = Font.Style().Contains(fsItalic);
  m.tmUnderlined = Font.Style().Contains(fsUnderline);
  m.tmStruckOut = Font.Style().Contains(fsStrikeOut);
  m.tmPitchAndFamily = fi->FixedPitch ? 0 : 1;  // the classic flag: set means variable pitch
  m.tmCharSet = Font.CharSet();
  return m;
}

std::vector<Integer> TCanvasDevice::CharAdvances(const TFont& Font, const AnsiString& Text) {
  auto fi = detail::FontInstance(Font, PixelsPerInch());
  std::vector<Integer> a;
  a.reserve(Text.size());
  for (unsigned char c : Text) a.push_back(fi->Advance(c));
  return a;
}

namespace {

constexpr std::uint32_t kMask = 0xFFFFFF;

std::uint32_t rop2(TPenMode m, std::uint32_t p, std::uint32_t d) {
  switch (m) {
    case pmBlack: return 0;
    case pmWhite: return kMask;
    case pmNop: return d;
    case pmNot: return ~d & kMask;
    case pmCopy: return p;
    case pmNotCopy: return ~p & kMask;
    case pmMergePenNot: return (p | ~d) & kMask;
    case pmMaskPenNot: return p & ~d & kMask;
    case pmMergeNotPen: return (~p | d) & kMask;
    case pmMaskNotPen: return ~p & d & kMask;
    case pmMerge: return p | d;
    case pmNotMerge: return ~(p | d) & kMask;
    case pmMask: return p & d;
    case pmNotMask: return ~(p & d) & kMask;
    case pmXor: return p ^ d;
    case pmNotXor: return ~(p ^ d) & kMask;
  }
  return p;
}

std::uint32_t rop3(Byte code, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  switch (code) {
    case 0xCC: return s;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0x33: return ~s & kMask;
    case 0x00: return 0;
    case 0xFF: return kMask;
    case 0x55: return ~d & kMask;
    case 0xF0: return p;
    default: break;
  }
  std::uint32_t r = 0;
  for (int i = 0; i < 8; ++i)
    if ((code >> i) & 1)
      r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  return r & kMask;
}

// 8 x 8 hatch patterns, aligned to the device origin.
bool hatchBit(TBrushStyle s, Integer x, Integer y) {
  x &= 7;
  y &= 7;
  switch (s) {
    case bsHorizontal: return y == 7;
    case bsVertical: return x == 7;
    case bsFDiagonal: return x == y;
    case bsBDiagonal: return x == 7 - y;
    case bsCross: return x == 7 || y == 7;
    case bsDiagCross: return x == y || x == 7 - y;
    default: return true;
  }
}

// The painting loops of this processor's instruction set.
inline void fillPixels(std::uint32_t* p, Integer n, std::uint32_t c) { detail::RasterKernels().Fill(p, size_t(n), c); }

inline void coverRow(std::uint32_t* d, const Byte* cov, Integer n, std::uint32_t c) {
  detail::RasterKernels().Cover(d, cov, size_t(n), c);
}

struct Span {
  Integer L = 0, R = 0;  // [L, R)
  bool empty() const { return R <= L; }
};

Span intersect(Span a, Span b) { return Span{std::max(a.L, b.L), std::min(a.R, b.R)}; }

// The painter: clipping and pixel writes for one operation.
class Painter {
 public:
  Painter(TBitmap* bmp, const TDrawState& s)
      : W(bmp->Width()), H(bmp->Height()), Px(bmp->Bits()), St(s), Ox(s.Origin.X), Oy(s.Origin.Y) {
    TRect full{0, 0, W, H};
    if (!s.Clip) {
      One = full;
      Clips = std::span<const TRect>(&One, 1);
    } else {
      for (const TRect& r : s.Clip->Rects()) {
        TRect c{std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, W), std::min(r.Bottom, H)};
        if (!IsRectEmpty(c)) Many.push_back(c);
      }
      if (Many.size() == 1) {
        One = Many[0];
        Clips = std::span<const TRect>(&One, 1);
      } else {
        Clips = std::span<const TRect>(Many.data(), Many.size());
      }
    }
    Single = Clips.size() == 1;
  }

  bool Visible(Integer x, Integer y) const {
    if (Single) return x >= One.Left && x < One.Right && y >= One.Top && y < One.Bottom;
    for (const TRect& r : Clips)
      if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return true;
    return false;
  }
  std::uint32_t* At(Integer x, Integer y) { return Px + size_t(y) * size_t(W) + size_t(x); }

  void Plot(Integer x, Integer y, std::uint32_t c, TPenMode m) {
    if (!Visible(x, y)) return;
    std::uint32_t* p = At(x, y);
    *p = m == pmCopy ? c : rop2(m, c, *p);
  }

  // Calls f(x0, x1) for the visible parts of row y, [x0, x1).
  template <typename F>
  void ForSpan(Integer y, Integer x0, Integer x1, F&& f) {
    if (x1 <= x0) return;
    for (const TRect& r : Clips) {
      if (y < r.Top || y >= r.Bottom) continue;
      Integer a = std::max(x0, r.Left), b = std::min(x1, r.Right);
      if (a < b) f(a, b);
    }
  }

  void SolidSpan(Integer y, Integer x0, Integer x1, std::uint32_t c, TPenMode m) {
    ForSpan(y, x0, x1, [&](Integer a, Integer b) {
      std::uint32_t* p = At(a, y);
      if (m == pmCopy)
        fillPixels(p, b - a, c);
      else
        for (Integer i = 0; i < b - a; ++i) p[i] = rop2(m, c, p[i]);
    });
  }

  // Colour c over box B (device coordinates, half-open), clipped: whole blocks to the kernels.
  void SolidBox(const TRect& B, std::uint32_t c, TPenMode m) {
    for (const TRect& r : Clips) {
      Integer l = std::max(B.Left, r.Left), rr = std::min(B.Right, r.Right);
      Integer t = std::max(B.Top, r.Top), b = std::min(B.Bottom, r.Bottom);
      if (l >= rr || t >= b) continue;
      if (m != pmCopy) {
        for (Integer y = t; y < b; ++y)
          for (std::uint32_t *p = At(l, y), *e = p + (rr - l); p < e; ++p) *p = rop2(m, c, *p);
      } else if (l == 0 && rr == W) {
        detail::RasterKernels().Fill(At(0, t), size_t(b - t) * size_t(W), c);  // whole rows: one run
      } else {
        detail::RasterKernels().FillRows(At(l, t), size_t(W), size_t(rr - l), size_t(b - t), c);
      }
    }
  }

  // The brush over box B (device coordinates, half-open).
  void BrushBox(const TRect& B, TPenMode m) {
    if (B.Left >= B.Right || B.Top >= B.Bottom) return;
    const TBrush& br = *St.Brush;
    if (br.Style() == bsSolid && !br.Bitmap()) {
      SolidBox(B, ColorToPixel(ColorToRGB(br.Color())), m);
      return;
    }
    for (Integer y = std::max(B.Top, 0); y < std::min(B.Bottom, H); ++y) BrushSpan(y, B.Left, B.Right, m);
  }

  // The brush over [x0, x1) of row y (device coordinates).
  void BrushSpan(Integer y, Integer x0, Integer x1, TPenMode m) {
    const TBrush& b = *St.Brush;
    if (b.Style() == bsClear && !b.Bitmap()) return;
    std::uint32_t c = ColorToPixel(ColorToRGB(b.Color()));
    if (const TBitmap* pat = b.Bitmap()) {
      ForSpan(y, x0, x1, [&](Integer a, Integer e) {
        std::uint32_t* p = At(a, y);
        Integer pw = std::min(pat->Width(), 8), ph = std::min(pat->Height(), 8);
        const std::uint32_t* row = pat->Bits() + size_t(y % ph) * size_t(pat->Width());
        for (Integer x = a; x < e; ++x, ++p) *p = rop2(m, row[x % pw], *p);
      });
      return;
    }
    if (b.Style() == bsSolid) {
      SolidSpan(y, x0, x1, c, m);
      return;
    }
    // The hatch repeats every 8 pixels: take the row's 8 bits once and visit only the set ones.
    TBrushStyle s = b.Style();
    unsigned bits = 0;
    for (Integer i = 0; i < 8; ++i)
      if (hatchBit(s, i, y)) bits |= 1u << i;
    if (!bits) return;
    ForSpan(y, x0, x1, [&](Integer a, Integer e) {
      std::uint32_t* row = At(0, y);
      // One strided pass per set bit: column k of every 8-pixel block.
      for (unsigned m8 = bits; m8; m8 &= m8 - 1) {
        const Integer k = std::countr_zero(m8);
        Integer x = (a & ~7) + k;
        if (x < a) x += 8;
        if (m == pmCopy)
          for (; x < e; x += 8) row[x] = c;
        else
          for (; x < e; x += 8) row[x] = rop2(m, c, row[x]);
      }
    });
  }

  Integer W, H;
  std::uint32_t* Px;
  const TDrawState& St;
  Integer Ox, Oy;
  // The clip rectangles, intersected with the bitmap; no allocation for the one-rectangle case.
  std::span<const TRect> Clips;
  std::vector<TRect> Many;
  TRect One{};
  bool Single = false;
};

// Dash lengths of the one-pixel styled pens: on, off, on, off, ...
const std::vector<Integer>& dashPattern(TPenStyle s) {
  static const std::vector<Integer> dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3},
      none{};
  switch (s) {
    case psDash: return dash;
    case psDot: return dot;
    case psDashDot: return dashDot;
    case psDashDotDot: return dashDotDot;
    default: return none;
  }
}

// Pen drawing state shared by the segments of one polyline (so dashes run on).
struct PenStroke {
  Painter& P;
  std::uint32_t Color;
  std::uint32_t Back;  // dash gaps with a solid brush
  bool OpaqueGaps;
  TPenMode Mode;
  Integer Width;
  const std::vector<Integer>* Pattern;
  size_t Seg = 0;
  Integer Left = 0;

  PenStroke(Painter& p, const TPen& pen, const TBrush& brush) : P(p) {
    Color = ColorToPixel(ColorToRGB(pen.Color()));
    Back = ColorToPixel(ColorToRGB(brush.Color()));
    OpaqueGaps = brush.Style() == bsSolid;
    Mode = pen.Mode();
    Width = std::max(pen.Width(), 1);
    Pattern = &dashPattern(pen.Style());
    // A styled pen wider than one pixel draws solid.
    if (Width > 1) Pattern = &dashPattern(psSolid);
    if (!Pattern->empty()) Left = (*Pattern)[0];
  }

  void Pixel(Integer x, Integer y) {
    if (Pattern->empty()) {
      P.Plot(x, y, Color, Mode);
      return;
    }
    bool on = (Seg % 2) == 0;
    if (on)
      P.Plot(x, y, Color, Mode);
    else if (OpaqueGaps)
      P.Plot(x, y, Back, Mode);
    if (--Left == 0) {
      Seg = (Seg + 1) % Pattern->size();
      Left = (*Pattern)[Seg];
    }
  }

  // Moves the dash pattern on by K pixels, as drawing them would.
  void Skip(long long K) {
    if (Pattern->empty() || K <= 0) return;
    long long period = 0;
    for (Integer v : *Pattern) period += v;
    K %= period;
    while (K >= Left) {
      K -= Left;
      Seg = (Seg + 1) % Pattern->size();
      Left = (*Pattern)[Seg];
    }
    Left -= static_cast<Integer>(K);
  }

  // Device coordinates; the end point is left out for one-pixel pens.
  void Segment(Integer x0, Integer y0, Integer x1, Integer y1) {
    if (Width > 1) {
      Thick(x0, y0, x1, y1);
      return;
    }
    Integer dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    Integer sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    if (!Pattern->empty() || Mode != pmCopy || !P.Single) {
      bresenham(x0, y0, dx, dy, sx, sy, [&](Integer x, Integer y) { Pixel(x, y); });
      return;
    }
    // Solid copy pen, one clip rectangle: straight pointer stepping.
    const TRect& c = P.One;
    std::uint32_t col = Color;
    bresenham(x0, y0, dx, dy, sx, sy, [&](Integer x, Integer y) {
      if (x >= c.Left && x < c.Right && y >= c.Top && y < c.Bottom) *P.At(x, y) = col;
    });
  }

  // Walks the line a step along its longer axis at a time, but only the steps whose place on
  // that axis lies on the bitmap: a line from a damaged file may run for millions of pixels
  // beyond it. The steps left out still move the shorter axis and the dash pattern on, so the
  // pixels drawn and the phase of the next segment are those of the whole walk.
  template <typename F>
  void bresenham(Integer x, Integer y, Integer dx, Integer dy, Integer sx, Integer sy, F&& f) {
    const bool alongX = dx >= dy;
    const long long n = alongX ? dx : dy, minor = alongX ? dy : dx;
    const long long from = alongX ? x : y, extent = alongX ? P.W : P.H, step = alongX ? sx : sy;
    // Steps i in [first, last) put the longer axis at from + step * i inside [0, extent).
    long long first = step > 0 ? -from : from - extent + 1, last = step > 0 ? extent - from : from + 1;
    first = std::clamp<long long>(first, 0, n);
    last = std::clamp<long long>(last, first, n);
    long long err = n / 2;
    if (first > 0) {
      // Over k steps err loses k * minor and gains n at each move of the shorter axis, staying in [0, n).
      const long long t = first * minor - err;
      const long long moves = t > 0 ? (t + n - 1) / n : 0;
      err = moves * n - t;
      if (alongX) {
        x += static_cast<Integer>(sx * first);
        y += static_cast<Integer>(sy * moves);
      } else {
        y += static_cast<Integer>(sy * first);
        x += static_cast<Integer>(sx * moves);
      }
      Skip(first);
    }
    Integer e = static_cast<Integer>(err);
    const Integer count = static_cast<Integer>(last - first);
    if (alongX) {
      for (Integer i = 0; i < count; ++i) {
        f(x, y);
        x += sx;
        e -= dy;
        if (e < 0) {
          y += sy;
          e += dx;
        }
      }
    } else {
      for (Integer i = 0; i < count; ++i) {
        f(x, y);
        y += sy;
        e -= dx;
        if (e < 0) {
          x += sx;
          e += dy;
        }
      }
    }
    Skip(n - last);
  }

  // A wide pen: round-capped stroke, convex, so one span per row.
  void Thick(Integer x0, Integer y0, Integer x1, Integer y1) {
    double r = Width / 2.0;
    Integer top = Integer(std::floor(std::min(y0, y1) + 0.5 - r)), bot = Integer(std::ceil(std::max(y0, y1) + 0.5 + r));
    double ax = x0 + 0.5, ay = y0 + 0.5, bx = x1 + 0.5, by = y1 + 0.5;
    double vx = bx - ax, vy = by - ay, len2 = vx * vx + vy * vy;
    Integer left = Integer(std::floor(std::min(x0, x1) + 0.5 - r)), right = Integer(std::ceil(std::max(x0, x1) + 0.5 + r));
    auto inside = [&](Integer x, double py) {
      double px = x + 0.5;
      double t = len2 > 0 ? std::clamp(((px - ax) * vx + (py - ay) * vy) / len2, 0.0, 1.0) : 0.0;
      double qx = ax + t * vx - px, qy = ay + t * vy - py;
      return qx * qx + qy * qy <= r * r;
    };
    const double vlen = std::sqrt(len2);
    for (Integer y = std::max(top, 0); y <= std::min(bot, P.H - 1); ++y) {
      // The stroke is convex: each row meets it in one interval, the union of what the two end
      // discs and the band between them give; the pixel test then settles the rounded ends.
      double py = y + 0.5, lo = 1e300, hi = -1e300;
      auto take = [&](double a, double b) {
        if (a <= b) {
          lo = std::min(lo, a);
          hi = std::max(hi, b);
        }
      };
      for (auto [cx, cy] : {std::pair{ax, ay}, std::pair{bx, by}}) {
        double d = r * r - (py - cy) * (py - cy);
        if (d >= 0) take(cx - std::sqrt(d), cx + std::sqrt(d));
      }
      if (len2 > 0) {
        double a = -1e300, b = 1e300, dy = py - ay;
        auto clip = [&](double k, double m0, double m1) {  // m0 <= (px - ax) * k <= m1
          if (k == 0) {
            if (m0 > 0 || m1 < 0) b = a - 1;
            return;
          }
          double u = m0 / k, w = m1 / k;
          if (u > w) std::swap(u, w);
          a = std::max(a, ax + u);
          b = std::min(b, ax + w);
        };
        clip(vx, -dy * vy, len2 - dy * vy);
        clip(vy, dy * vx - r * vlen, dy * vx + r * vlen);
        take(a, b);
      }
      if (lo > hi) continue;
      Integer l = std::max(left, Integer(std::ceil(lo - 0.5))), h = std::min(right, Integer(std::floor(hi - 0.5)));
      while (l > left && inside(l - 1, py)) --l;
      while (l <= h && !inside(l, py)) ++l;
      while (h < right && inside(h + 1, py)) ++h;
      while (h >= l && !inside(h, py)) --h;
      if (l <= h) P.SolidSpan(y, l, h + 1, Color, Mode);
    }
  }
};

// Row spans of an axis-aligned rounded box [L, R) x [T, B) with corner radii (rx, ry);
// rx = ry = 0 is a plain rectangle, rx = half width and ry = half height an ellipse.
struct RoundBox {
  double L, T, R, B, Rx, Ry;
  bool Valid() const { return R > L && B > T; }
  Span Row(Integer y) const {
    if (!Valid()) return {};
    double py = y + 0.5;
    if (py < T || py > B) return {};
    double dx;
    double cyTop = T + Ry, cyBot = B - Ry;
    if (Ry <= 0 || (py >= cyTop && py <= cyBot)) {
      dx = 0;
    } else {
      double cy = py < cyTop ? cyTop : cyBot;
      double t = (py - cy) / Ry;
      double q = 1 - t * t;
      if (q < 0) return {};
      dx = Rx - Rx * std::sqrt(q);
    }
    double a = L + dx, b = R - dx;
    Span s{Integer(std::ceil(a - 0.5 - 1e-9)), Integer(std::floor(b - 0.5 + 1e-9)) + 1};
    return s;
  }
};

// Paints a shape given its outer and inner boxes: ring with the pen (ring(y, x0, x1) for each
// run of it), inside with the brush. The inner span of a row is narrowed to the outer spans of
// the rows above and below, so a one-pixel outline stays connected where the curve is flat.
template <typename Inside, typename Ring>
void paintShape(Painter& P, const RoundBox& outer, const RoundBox& inner, bool pen, Integer top, Integer bottom,
                Inside&& inside, Ring&& ring) {
  for (Integer y = std::max(top, 0); y < std::min(bottom, P.H); ++y) {
    Span o = outer.Row(y);
    if (o.empty()) continue;
    Span i = inner.Row(y);
    if (pen && !i.empty()) {
      i = intersect(i, outer.Row(y - 1));
      i = intersect(i, outer.Row(y + 1));
    }
    if (!pen) {
      if (!i.empty()) inside(y, i.L, i.R);
      continue;
    }
    if (i.empty()) {
      ring(y, o.L, o.R);
    } else {
      ring(y, o.L, i.L);
      inside(y, i.L, i.R);
      ring(y, i.R, o.R);
    }
  }
}

double angleOf(double x, double y, double cx, double cy) {
  double a = std::atan2(-(y - cy), x - cx);
  if (a < 0) a += 2 * M_PI;
  return a;
}

// A styled one-pixel outline of a curved shape: its ring pixels put in order counter-clockwise
// around the centre from angle From, so the dashes run along the curve. Only the columns of the
// bitmap are kept (rows are already limited), which bounds the work for huge shapes.
struct RingPixels {
  std::vector<std::pair<double, TPoint>> Px;
  Integer W;
  double Cx, Cy, From;
  RingPixels(Integer w, double cx, double cy, double from) : W(w), Cx(cx), Cy(cy), From(from) {}
  void Add(Integer y, Integer x0, Integer x1) {
    for (Integer x = std::max(x0, 0); x < std::min(x1, W); ++x) Add(x, y);
  }
  void Add(Integer x, Integer y) {
    double a = angleOf(x + 0.5, y + 0.5, Cx, Cy) - From;
    if (a < 0) a += 2 * M_PI;
    Px.emplace_back(a, TPoint{x, y});
  }
  template <typename Stroke>
  void Draw(Stroke& ps) {
    std::sort(Px.begin(), Px.end(), [](const auto& a, const auto& b) {
      return a.first < b.first || (a.first == b.first && (a.second.Y < b.second.Y ||
                                                          (a.second.Y == b.second.Y && a.second.X < b.second.X)));
    });
    for (const auto& e : Px) ps.Pixel(e.second.X, e.second.Y);
  }
};

}  // namespace

// ---- TRasterDevice ----

TRasterDevice::TRasterDevice(TBitmap* Target) : FTarget(Target) {}

TSize TRasterDevice::DeviceSize() const { return TSize{FTarget->Width(), FTarget->Height()}; }

TColor TRasterDevice::GetPixel(const TDrawState& S, Integer X, Integer Y) {
  Painter p(FTarget, S);
  Integer x = X + S.Origin.X, y = Y + S.Origin.Y;
  if (!p.Visible(x, y)) return CLR_INVALID;
  return PixelToColor(*p.At(x, y));
}

void TRasterDevice::SetPixel(const TDrawState& S, Integer X, Integer Y, TColor Color) {
  Painter p(FTarget, S);
  p.Plot(X + S.Origin.X, Y + S.Origin.Y, ColorToPixel(ColorToRGB(Color)), pmCopy);
}

void TRasterDevice::LineTo(const TDrawState& S, TPoint From, TPoint To) {
  if (S.Pen->Style() == psClear) return;
  Painter p(FTarget, S);
  PenStroke pen(p, *S.Pen, *S.Brush);
  pen.Segment(From.X + p.Ox, From.Y + p.Oy, To.X + p.Ox, To.Y + p.Oy);
}

void TRasterDevice::Polyline(const TDrawState& S, const TPoint* Pts, Integer Count) {
  if (S.Pen->Style() == psClear || Count < 2) return;
  Painter p(FTarget, S);
  PenStroke pen(p, *S.Pen, *S.Brush);
  for (Integer i = 1; i < Count; ++i)
    pen.Segment(Pts[i - 1].X + p.Ox, Pts[i - 1].Y + p.Oy, Pts[i].X + p.Ox, Pts[i].Y + p.Oy);
}

void TRasterDevice::Polygon(const TDrawState& S, const TPoint* Pts, Integer Count) {
  if (Count < 2) return;
  Painter p(FTarget, S);
  TPenMode mode = S.Pen->Mode();
  // Interior, alternate (even-odd) rule. Vertices name pixel centres, as they do for the outline
  // drawn over it: a pixel is inside when its centre is, left edges in and right edges out.
  Integer top = INT32_MAX, bot = INT32_MIN;
  for (Integer i = 0; i < Count; ++i) {
    top = std::min(top, Pts[i].Y + p.Oy);
    bot = std::max(bot, Pts[i].Y + p.Oy);
  }
  std::vector<double> xs;
  for (Integer y = std::max(top, 0); y < std::min(bot, p.H); ++y) {
    double py = y;
    xs.clear();
    for (Integer i = 0; i < Count; ++i) {
      const TPoint& a = Pts[i];
      const TPoint& b = Pts[(i + 1) % Count];
      double ay = a.Y + p.Oy, by = b.Y + p.Oy;
      if ((ay <= py && py < by) || (by <= py && py < ay))
        xs.push_back(a.X + p.Ox + (py - ay) * double(b.X - a.X) / (by - ay));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      Integer x0 = Integer(std::ceil(xs[k] - 1e-9)), x1 = Integer(std::ceil(xs[k + 1] - 1e-9));
      p.BrushSpan(y, x0, x1, mode);
    }
  }
  if (S.Pen->Style() == psClear) return;
  PenStroke pen(p, *S.Pen, *S.Brush);
  for (Integer i = 0; i < Count; ++i) {
    const TPoint& a = Pts[i];
    const TPoint& b = Pts[(i + 1) % Count];
    pen.Segment(a.X + p.Ox, a.Y + p.Oy, b.X + p.Ox, b.Y + p.Oy);
  }
}

namespace {
void shapeOp(TBitmap* target, const TDrawState& S, const TRect& R, double rx, double ry, bool ellipse) {
  Painter p(target, S);
  TRect r{R.Left + p.Ox, R.Top + p.Oy, R.Right + p.Ox, R.Bottom + p.Oy};
  bool pen = S.Pen->Style() != psClear;
  TPenMode mode = S.Pen->Mode();
  // Without a pen the filled shape is one pixel smaller to the right and bottom.
  if (!pen) {
    r.Right -= 1;
    r.Bottom -= 1;
  }
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  double w = r.Right - r.Left, h = r.Bottom - r.Top;
  if (ellipse) {
    rx = w / 2;
    ry = h / 2;
  } else {
    rx = std::min(rx, w / 2);
    ry = std::min(ry, h / 2);
  }
  Integer pw = pen ? std::max(S.Pen->Width(), 1) : 0;
  RoundBox outer{double(r.Left), double(r.Top), double(r.Right), double(r.Bottom), rx, ry};
  RoundBox inner{r.Left + double(pw), r.Top + double(pw), r.Right - double(pw), r.Bottom - double(pw),
                 std::max(0.0, rx - pw), std::max(0.0, ry - pw)};
  std::uint32_t pc = ColorToPixel(ColorToRGB(S.Pen->Color()));
  auto inside = [&](Integer y, Integer a, Integer b) { p.BrushSpan(y, a, b, mode); };
  const std::vector<Integer>& pattern = dashPattern(S.Pen->Style());
  if (!ellipse && (rx <= 0 || ry <= 0) && (pattern.empty() || pw > 1)) {
    // Plain rectangle: boxes of pen and brush, no curve arithmetic. Pen rows at the top and the
    // bottom, then between them a pen column either side of the brush; no pixel is in two boxes.
    Integer midTop = std::min(r.Top + pw, r.Bottom), midBottom = std::max(r.Bottom - pw, midTop);
    if (pw > 0) {
      p.SolidBox(TRect{r.Left, r.Top, r.Right, midTop}, pc, mode);
      p.SolidBox(TRect{r.Left, midBottom, r.Right, r.Bottom}, pc, mode);
      p.SolidBox(TRect{r.Left, midTop, std::min(r.Left + pw, r.Right), midBottom}, pc, mode);
      p.SolidBox(TRect{std::max(r.Right - pw, r.Left + pw), midTop, r.Right, midBottom}, pc, mode);
    }
    p.BrushBox(TRect{r.Left + pw, midTop, r.Right - pw, midBottom}, mode);
    return;
  }
  if (pen && pw == 1 && !pattern.empty() && !ellipse && rx == 0) {
    // Styled one-pixel outline of a plain rectangle: the dash runs round the frame.
    paintShape(p, inner, inner, false, r.Top, r.Bottom, inside, [](Integer, Integer, Integer) {});
    PenStroke ps(p, *S.Pen, *S.Brush);
    Integer l = r.Left, t = r.Top, rr = r.Right - 1, bb = r.Bottom - 1;
    if (rr == l || bb == t) {
      ps.Segment(l, t, rr + (rr == l ? 0 : 1), bb + (bb == t ? 0 : 1));
      if (rr == l && bb == t) ps.Pixel(l, t);
      return;
    }
    ps.Segment(l, t, rr, t);
    ps.Segment(rr, t, rr, bb);
    ps.Segment(rr, bb, l, bb);
    ps.Segment(l, bb, l, t);
    return;
  }
  if (pen && pw == 1 && !pattern.empty()) {
    RingPixels ring(p.W, (r.Left + r.Right) / 2.0, (r.Top + r.Bottom) / 2.0, 0);
    paintShape(p, outer, inner, true, r.Top, r.Bottom, inside,
               [&](Integer y, Integer a, Integer b) { ring.Add(y, a, b); });
    PenStroke ps(p, *S.Pen, *S.Brush);
    ring.Draw(ps);
    return;
  }
  paintShape(p, outer, inner, pen, r.Top, r.Bottom, inside,
             [&](Integer y, Integer a, Integer b) { p.SolidSpan(y, a, b, pc, mode); });
}
}  // namespace

void TRasterDevice::Rectangle(const TDrawState& S, const TRect& R) { shapeOp(FTarget, S, R, 0, 0, false); }

void TRasterDevice::RoundRect(const TDrawState& S, const TRect& R, Integer CornerW, Integer CornerH) {
  shapeOp(FTarget, S, R, CornerW / 2.0, CornerH / 2.0, false);
}

void TRasterDevice::Ellipse(const TDrawState& S, const TRect& R) { shapeOp(FTarget, S, R, 0, 0, true); }

void TRasterDevice::Arc(const TDrawState& S, TArcKind Kind, const TRect& R, TPoint Start, TPoint End) {
  Painter p(FTarget, S);
  TRect r{R.Left + p.Ox, R.Top + p.Oy, R.Right + p.Ox, R.Bottom + p.Oy};
  bool pen = S.Pen->Style() != psClear;
  if (!pen && Kind == akArc) return;
  if (!pen) {
    r.Right -= 1;
    r.Bottom -= 1;
  }
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  double cx = (r.Left + r.Right) / 2.0, cy = (r.Top + r.Bottom) / 2.0;
  double rx = (r.Right - r.Left) / 2.0, ry = (r.Bottom - r.Top) / 2.0;
  double sx = Start.X + p.Ox + 0.5, sy = Start.Y + p.Oy + 0.5, ex = End.X + p.Ox + 0.5, ey = End.Y + p.Oy + 0.5;
  double a0 = angleOf(sx, sy, cx, cy), a1 = angleOf(ex, ey, cx, cy);
  double sweep = a1 - a0;
  if (sweep <= 0) sweep += 2 * M_PI;
  auto inSweep = [&](double x, double y) {
    double d = angleOf(x, y, cx, cy) - a0;
    if (d < 0) d += 2 * M_PI;
    return d <= sweep;
  };
  // Where the radials through Start and End meet the ellipse.
  auto onEllipse = [&](double x, double y) {
    double dx = x - cx, dy = y - cy;
    double k = std::sqrt((dx / rx) * (dx / rx) + (dy / ry) * (dy / ry));
    if (k == 0) return TPoint{Integer(std::floor(cx + rx - 0.5)), Integer(std::floor(cy))};
    return TPoint{Integer(std::floor(cx + dx / k)), Integer(std::floor(cy + dy / k))};
  };
  TPoint p0 = onEllipse(sx, sy), p1 = onEllipse(ex, ey);
  // Which side of the chord is inside: the side of the arc's middle.
  double mid = a0 + sweep / 2;
  double mx = cx + rx * std::cos(mid), my = cy - ry * std::sin(mid);
  double chx = p1.X - p0.X, chy = p1.Y - p0.Y;
  auto sideOf = [&](double x, double y) { return chx * (y - (p0.Y + 0.5)) - chy * (x - (p0.X + 0.5)); };
  double arcSide = sideOf(mx, my);
  auto inFill = [&](double x, double y) {
    if (Kind == akPie) return inSweep(x, y);
    double s = sideOf(x, y);
    return (s > 0) == (arcSide > 0) || s == 0;
  };
  Integer pw = pen ? std::max(S.Pen->Width(), 1) : 0;
  RoundBox outer{double(r.Left), double(r.Top), double(r.Right), double(r.Bottom), rx, ry};
  RoundBox inner{r.Left + double(pw), r.Top + double(pw), r.Right - double(pw), r.Bottom - double(pw),
                 std::max(0.0, rx - pw), std::max(0.0, ry - pw)};
  std::uint32_t pc = ColorToPixel(ColorToRGB(S.Pen->Color()));
  TPenMode mode = S.Pen->Mode();
  // A styled one-pixel pen runs its dashes from the start of the arc on through the radials
  // or the chord; the arc's pixels are gathered first and drawn in order.
  const bool styled = pen && pw == 1 && !dashPattern(S.Pen->Style()).empty();
  RingPixels arc(p.W, cx, cy, a0);
  for (Integer y = std::max(r.Top, 0); y < std::min(r.Bottom, p.H); ++y) {
    Span o = outer.Row(y);
    if (o.empty()) continue;
    Span i = inner.Row(y);
    if (pen && !i.empty()) i = intersect(intersect(i, outer.Row(y - 1)), outer.Row(y + 1));
    // Only the bitmap's columns: the pixel tests below cost too much to run over huge arcs.
    for (Integer x = std::max(o.L, 0); x < std::min(o.R, p.W); ++x) {
      double px = x + 0.5, py = y + 0.5;
      bool ring = pen && (i.empty() || x < i.L || x >= i.R);
      if (ring) {
        if (!inSweep(px, py)) {
          if (Kind != akArc && inFill(px, py)) p.BrushSpan(y, x, x + 1, mode);
        } else if (!styled) {
          p.Plot(x, y, pc, mode);
        } else {
          arc.Add(x, y);
        }
      } else if (Kind != akArc && inFill(px, py)) {
        p.BrushSpan(y, x, x + 1, mode);
      }
    }
  }
  if (!pen) return;
  PenStroke ps(p, *S.Pen, *S.Brush);
  if (styled) arc.Draw(ps);
  if (Kind == akArc) return;
  if (Kind == akPie) {
    TPoint c{Integer(std::floor(cx)), Integer(std::floor(cy))};
    if (styled) {
      ps.Segment(p1.X, p1.Y, c.X, c.Y);
      ps.Segment(c.X, c.Y, p0.X, p0.Y);
    } else {
      ps.Segment(p0.X, p0.Y, c.X, c.Y);
      ps.Segment(c.X, c.Y, p1.X, p1.Y);
    }
  } else {
    ps.Segment(p1.X, p1.Y, p0.X, p0.Y);
  }
}

void TRasterDevice::FillRect(const TDrawState& S, const TRect& R) {
  Painter p(FTarget, S);
  Integer l = R.Left + p.Ox, t = R.Top + p.Oy, r = R.Right + p.Ox, b = R.Bottom + p.Oy;
  t = std::max(t, 0);
  b = std::min(b, p.H);
  p.BrushBox(TRect{l, t, r, b}, pmCopy);
}

void TRasterDevice::FrameRect(const TDrawState& S, const TRect& R) {
  Painter p(FTarget, S);
  Integer l = R.Left + p.Ox, t = R.Top + p.Oy, r = R.Right + p.Ox, b = R.Bottom + p.Oy;
  if (r <= l || b <= t) return;
  p.BrushSpan(t, l, r, pmCopy);
  if (b - 1 > t) p.BrushSpan(b - 1, l, r, pmCopy);
  for (Integer y = t + 1; y < b - 1; ++y) {
    p.BrushSpan(y, l, l + 1, pmCopy);
    if (r - 1 > l) p.BrushSpan(y, r - 1, r, pmCopy);
  }
}

void TRasterDevice::DrawFocusRect(const TDrawState& S, const TRect& R) {
  Painter p(FTarget, S);
  Integer l = R.Left + p.Ox, t = R.Top + p.Oy, r = R.Right + p.Ox, b = R.Bottom + p.Oy;
  if (r <= l || b <= t) return;
  // Every other pixel of the frame inverted; each frame pixel is visited once.
  auto inv = [&](Integer x, Integer y) {
    if (((x + y) & 1) == 0) p.Plot(x, y, kMask, pmXor);
  };
  for (Integer x = l; x < r; ++x) {
    inv(x, t);
    if (b - 1 > t) inv(x, b - 1);
  }
  for (Integer y = t + 1; y < b - 1; ++y) {
    inv(l, y);
    if (r - 1 > l) inv(r - 1, y);
  }
}

void TRasterDevice::ExtTextOut(const TDrawState& S, Integer X, Integer Y, Cardinal Options, const TRect* Rect,
                               const AnsiString& Text, const Integer* Dx) {
  TDrawState clipped = S;
  TRegion clipRegion;
  if ((Options & ETO_CLIPPED) && Rect) {
    clipRegion = S.Clip ? *S.Clip : TRegion(TRect{0, 0, FTarget->Width(), FTarget->Height()});
    clipRegion.Intersect(TRect{Rect->Left + S.Origin.X, Rect->Top + S.Origin.Y, Rect->Right + S.Origin.X,
                               Rect->Bottom + S.Origin.Y});
    clipped.Clip = &clipRegion;
  }
  Painter p(FTarget, clipped);
  const TFont& font = *S.Font;
  auto fi = detail::FontInstance(font, PixelsPerInch());
  std::uint32_t fg = ColorToPixel(ColorToRGB(font.Color()));
  std::uint32_t bg = ColorToPixel(ColorToRGB(S.Brush->Color()));
  Integer ox = X + p.Ox, oy = Y + p.Oy;
  Integer ascent = fi->Ascent, cell = fi->CellHeight();
  bool opaque = (Options & ETO_OPAQUE) != 0;
  // Pen positions of the characters along the baseline (upright text space).
  std::vector<Integer> pos(Text.size() + 1, 0);
  for (size_t i = 0; i < Text.size(); ++i)
    pos[i + 1] = pos[i] + (Dx ? Dx[i] : fi->Advance(static_cast<unsigned char>(Text[i])));
  Integer width = pos.back();
  if (opaque && Rect) {
    TRect d{Rect->Left + p.Ox, Rect->Top + p.Oy, Rect->Right + p.Ox, Rect->Bottom + p.Oy};
    for (Integer y = std::max(d.Top, 0); y < std::min(d.Bottom, p.H); ++y) p.SolidSpan(y, d.Left, d.Right, bg, pmCopy);
    opaque = false;  // the rectangle was the background
  }
  bool underline = font.Style().Contains(fsUnderline), strike = font.Style().Contains(fsStrikeOut);
  Integer esc = ((font.Escapement() % 3600) + 3600) % 3600;

  auto blend = [](std::uint32_t d, std::uint32_t c, unsigned a) { return detail::CoverPixel(d, c, a); };

  if (esc == 0) {
    if (opaque)
      for (Integer y = std::max(oy, 0); y < std::min(oy + cell, p.H); ++y) p.SolidSpan(y, ox, ox + width, bg, pmCopy);
    Integer base = oy + ascent;
    // Glyphs far off the bitmap are not rendered at all (a glyph stays within a few em of its
    // pen position); huge fonts would otherwise cost their whole bitmaps.
    const Integer reach = 2 * fi->EmPixels + 2;
    const bool rowsOff = oy - reach >= p.H || oy + cell + reach <= 0;
    // A huge glyph is rendered only where it can show: the bitmap (or the one clip rectangle)
    // within the glyph's reach, so its cost is what shows rather than its whole bitmap.
    const bool huge = fi->EmPixels > detail::HugeGlyphEm;
    const TRect visible = p.Single ? p.One : TRect{0, 0, p.W, p.H};
    detail::TGlyphImage part;
    for (size_t i = 0; i < Text.size(); ++i) {
      if (rowsOff || ox + pos[i] - reach >= p.W || ox + pos[i + 1] + reach <= 0) continue;
      const Integer penX = ox + pos[i];
      if (huge) {
        TRect box{std::max(visible.Left, penX - reach) - penX, std::max(visible.Top, base - reach) - base,
                  std::min(visible.Right, penX + reach) - penX, std::min(visible.Bottom, base + reach) - base};
        fi->GlyphPart(static_cast<unsigned char>(Text[i]), box, part);
      }
      const detail::TGlyphImage& g = huge ? part : fi->Glyph(static_cast<unsigned char>(Text[i]));
      Integer gx = penX + g.Left, gy = base - g.Top;
      if (p.Single) {
        // One clip rectangle: cut the glyph box once and blend row by row.
        const TRect& cl = p.One;
        Integer r0 = std::max(0, cl.Top - gy), r1 = std::min(g.Height, cl.Bottom - gy);
        Integer c0 = std::max(0, cl.Left - gx), c1 = std::min(g.Width, cl.Right - gx);
        for (Integer r = r0; r < r1 && c0 < c1; ++r) {
          coverRow(p.At(gx + c0, gy + r), g.Coverage.data() + size_t(r) * size_t(g.Width) + size_t(c0), c1 - c0, fg);
        }
        continue;
      }
      for (Integer r = 0; r < g.Height; ++r) {
        Integer y = gy + r;
        if (y < 0 || y >= p.H) continue;
        const Byte* cov = g.Coverage.data() + size_t(r) * size_t(g.Width);
        p.ForSpan(y, gx, gx + g.Width, [&](Integer a, Integer b) {
          std::uint32_t* d = p.At(a, y);
          for (Integer x = a; x < b; ++x, ++d) {
            unsigned c = cov[x - gx];
            if (c) *d = blend(*d, fg, c);
          }
        });
      }
    }
    auto bar = [&](Integer y0, Integer th) {
      for (Integer y = y0; y < y0 + th; ++y)
        if (y >= 0 && y < p.H) p.SolidSpan(y, ox, ox + width, fg, pmCopy);
    };
    if (underline) bar(base + fi->UnderlinePos, fi->UnderlineThickness);
    if (strike) bar(base - fi->StrikePos, fi->UnderlineThickness);
    return;
  }

  // Turned text: draw the upright line into a coverage buffer, then map every device pixel of
  // the turned box back into it. Multiples of 90 degrees map pixel for pixel. The buffer covers
  // upright coordinates [U0, U0 + bw) x [V0, V0 + bh): the text box with a margin, cut down to
  // what can land on the bitmap, so huge or far-off texts cost only their visible part.
  Integer margin = fi->EmPixels + 2;
  double cs, sn;
  switch (esc) {
    case 900: cs = 0; sn = 1; break;
    case 1800: cs = -1; sn = 0; break;
    case 2700: cs = 0; sn = -1; break;
    default: {
      double a = esc * M_PI / 1800.0;
      cs = std::cos(a);
      sn = std::sin(a);
    }
  }
  Integer U0 = -margin, V0 = -margin, U1 = width + margin, V1 = cell + margin;
  {
    double ulo = 1e18, uhi = -1e18, vlo = 1e18, vhi = -1e18;
    for (double dx : {double(-ox), double(p.W - ox)})
      for (double dy : {double(-oy), double(p.H - oy)}) {
        double u = dx * cs - dy * sn, v = dx * sn + dy * cs;
        ulo = std::min(ulo, u), uhi = std::max(uhi, u), vlo = std::min(vlo, v), vhi = std::max(vhi, v);
      }
    U0 = Integer(std::max<double>(U0, std::floor(ulo) - 2));
    U1 = Integer(std::min<double>(U1, std::ceil(uhi) + 2));
    V0 = Integer(std::max<double>(V0, std::floor(vlo) - 2));
    V1 = Integer(std::min<double>(V1, std::ceil(vhi) + 2));
  }
  if (U1 <= U0 || V1 <= V0) return;
  Integer bw = U1 - U0, bh = V1 - V0;
  std::vector<Byte> buf(size_t(bw) * size_t(bh), 0);
  Integer base = ascent - V0;
  const Integer reach = 2 * fi->EmPixels + 2;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (pos[i] - reach >= U1 || pos[i + 1] + reach <= U0) continue;
    const detail::TGlyphImage& g = fi->Glyph(static_cast<unsigned char>(Text[i]));
    Integer gx = pos[i] + g.Left - U0, gy = base - g.Top;
    const Integer c0 = std::max<Integer>(0, -gx), c1 = std::min(g.Width, bw - gx);
    const Integer r0 = std::max<Integer>(0, -gy), r1 = std::min(g.Height, bh - gy);
    for (Integer r = r0; r < r1; ++r) {
      // gx may be negative; index from the row start so no pointer leaves the buffer.
      Byte* row = buf.data() + size_t(gy + r) * size_t(bw);
      const Byte* src = g.Coverage.data() + size_t(r) * size_t(g.Width);
      for (Integer c = c0; c < c1; ++c) row[gx + c] = std::max(row[gx + c], src[c]);
    }
  }
  auto bar = [&](Integer y0, Integer th) {
    Integer a = std::max(0, U0) - U0, b = std::min(width, U1) - U0;
    for (Integer y = y0; y < y0 + th; ++y)
      if (y >= 0 && y < bh && a < b) std::fill_n(buf.begin() + std::ptrdiff_t(size_t(y) * size_t(bw) + size_t(a)), b - a, 255);
  };
  if (underline) bar(base + fi->UnderlinePos, fi->UnderlineThickness);
  if (strike) bar(base - fi->StrikePos, fi->UnderlineThickness);

  // A quarter turn maps buffer pixels one to one onto device pixels: walk the buffer with
  // integers (the same pixels the general mapping below picks).
  if ((esc == 900 || esc == 2700) && p.Single && !opaque) {
    // Device rows are buffer columns: gather each row's coverage once, then lay it like an
    // upright glyph row. 90 degrees: x = ox + V0 + by, y = oy - 1 - U0 - bx; 270 degrees:
    // x = ox - 1 - V0 - by, y = oy + U0 + bx.
    const bool up = esc == 900;
    const TRect& cl = p.One;
    Integer xa = up ? ox + V0 : ox - V0 - bh, ya = up ? oy - U0 - bw : oy + U0;
    Integer xb = std::min(xa + bh, cl.Right), yb = std::min(ya + bw, cl.Bottom);
    xa = std::max(xa, cl.Left);
    ya = std::max(ya, cl.Top);
    if (xa >= xb || ya >= yb) return;
    std::vector<Byte> row(size_t(xb - xa));
    for (Integer y = ya; y < yb; ++y) {
      const Integer bx = up ? oy - 1 - U0 - y : y - oy - U0;
      const Byte* column = buf.data() + bx;
      for (Integer x = xa; x < xb; ++x) {
        const Integer by = up ? x - ox - V0 : ox - 1 - V0 - x;
        row[size_t(x - xa)] = column[size_t(by) * size_t(bw)];
      }
      coverRow(p.At(xa, y), row.data(), xb - xa, fg);
    }
    return;
  }
  if (esc == 900 || esc == 2700) {
    for (Integer by = 0; by < bh; ++by) {
      Integer iv = by + V0;
      const Byte* row = buf.data() + size_t(by) * size_t(bw);
      for (Integer bx = 0; bx < bw; ++bx) {
        Integer iu = bx + U0;
        unsigned c = row[bx];
        bool back = opaque && iu >= 0 && iu < width && iv >= 0 && iv < cell;
        if (!c && !back) continue;
        Integer x = esc == 900 ? ox + iv : ox - iv - 1;
        Integer y = esc == 900 ? oy - iu - 1 : oy + iu;
        if (x < 0 || y < 0 || x >= p.W || y >= p.H || !p.Visible(x, y)) continue;
        std::uint32_t* d = p.At(x, y);
        if (back) *d = bg;
        if (c) *d = blend(*d, fg, c);
      }
    }
    return;
  }
  // Device box of the turned upright box (-margin .. width+margin, -margin .. cell+margin).
  double us[2] = {double(-margin), double(width + margin)}, vs[2] = {double(-margin), double(cell + margin)};
  double minx = 1e18, maxx = -1e18, miny = 1e18, maxy = -1e18;
  for (double u : us)
    for (double v : vs) {
      double dx = u * cs + v * sn, dy = -u * sn + v * cs;
      minx = std::min(minx, dx);
      maxx = std::max(maxx, dx);
      miny = std::min(miny, dy);
      maxy = std::max(maxy, dy);
    }
  Integer x0 = Integer(std::floor(minx)) + ox, x1 = Integer(std::ceil(maxx)) + ox;
  Integer y0 = Integer(std::floor(miny)) + oy, y1 = Integer(std::ceil(maxy)) + oy;
  for (Integer y = std::max(y0, 0); y < std::min(y1, p.H); ++y)
    for (Integer x = std::max(x0, 0); x < std::min(x1, p.W); ++x) {
      if (!p.Visible(x, y)) continue;
      double dx = x - ox + 0.5, dy = y - oy + 0.5;
      double u = dx * cs - dy * sn, v = dx * sn + dy * cs;
      Integer iu = Integer(std::floor(u + 1e-9)), iv = Integer(std::floor(v + 1e-9));
      std::uint32_t* d = p.At(x, y);
      if (opaque && iu >= 0 && iu < width && iv >= 0 && iv < cell) *d = bg;
      Integer bx = iu - U0, by = iv - V0;
      if (bx < 0 || by < 0 || bx >= bw || by >= bh) continue;
      unsigned c = buf[size_t(by) * size_t(bw) + size_t(bx)];
      if (c) *d = blend(*d, fg, c);
    }
}

void TRasterDevice::StretchBlt(const TDrawState& S, const TRect& Dest, const TBitmap& Source, const TRect& SrcRect,
                               TCopyMode Rop) {
  Byte code = Byte((std::uint32_t(Rop) >> 16) & 0xFF);
  // A copy of the source when it is the target itself: overlapping moves stay right.
  TBitmap copy;
  const TBitmap* src = &Source;
  bool usesSource = ((code >> 2) & 0x33) != (code & 0x33);
  if (&Source == FTarget && usesSource) {
    copy.Assign(const_cast<TBitmap*>(&Source));
    src = &copy;
  }
  Painter p(FTarget, S);
  // Rectangles from files may span more than 32 bits can count: no bitmap is that big, so such a
  // copy is refused rather than computed with wrapped extents.
  constexpr Int64 kMaxExtent = Int64(1) << 30;
  const Int64 dl64 = Int64(Dest.Left) + p.Ox, dt64 = Int64(Dest.Top) + p.Oy, dr64 = Int64(Dest.Right) + p.Ox,
              db64 = Int64(Dest.Bottom) + p.Oy;
  const Int64 sw64 = Int64(SrcRect.Right) - SrcRect.Left, sh64 = Int64(SrcRect.Bottom) - SrcRect.Top;
  for (Int64 v : {dl64, dt64, dr64, db64, dr64 - dl64, db64 - dt64, sw64, sh64})
    if (v > kMaxExtent || v < -kMaxExtent) return;
  Integer dl = Integer(dl64), dt = Integer(dt64), dr = Integer(dr64), db = Integer(db64);
  Integer dw = dr - dl, dh = db - dt, sw = Integer(sw64), sh = Integer(sh64);
  if (dw == 0 || dh == 0 || (usesSource && (sw == 0 || sh == 0))) return;
  std::uint32_t pat = ColorToPixel(ColorToRGB(S.Brush->Color()));
  Integer xa = std::min(dl, dr), xb = std::max(dl, dr), ya = std::min(dt, db), yb = std::max(dt, db);
  const std::uint32_t* sp = src->Bits();
  Integer SW = src->Width(), SH = src->Height();
  for (Integer y = std::max(ya, 0); y < std::min(yb, p.H); ++y) {
    // Nearest source row for this destination row (mirrored when the extents differ in sign).
    Int64 sy = SrcRect.Top + Int64(y - dt) * sh / dh;
    if (dh < 0) sy = SrcRect.Top + Int64(dt - 1 - y) * sh / -dh;
    bool rowOk = usesSource ? (sy >= 0 && sy < SH) : true;
    if (!rowOk) continue;
    const std::uint32_t* srow = usesSource ? sp + size_t(sy) * size_t(SW) : nullptr;
    p.ForSpan(y, xa, xb, [&](Integer a, Integer b) {
      std::uint32_t* d = p.At(a, y);
      if (code == 0xCC && dw == sw && dw > 0) {
        Integer s0 = SrcRect.Left + (a - dl);
        Integer lo = std::max<Integer>(0, -s0), hi = std::min<Integer>(b - a, SW - s0);
        if (hi > lo) std::memcpy(d + lo, srow + s0 + lo, size_t(hi - lo) * 4);
        return;
      }
      for (Integer x = a; x < b; ++x, ++d) {
        std::uint32_t sv = 0;
        if (usesSource) {
          Int64 sx = dw > 0 ? SrcRect.Left + Int64(x - dl) * sw / dw : SrcRect.Left + Int64(dl - 1 - x) * sw / -dw;
          if (sx < 0 || sx >= SW) continue;
          sv = srow[sx] & kMask;
        }
        *d = rop3(code, pat, sv, *d & kMask);
      }
    });
  }
}

namespace {
// Walks the pixels of Dest (logical, stretched from SrcRect of Source, nearest pixel) that the
// clip lets through, handing each destination pixel and its source pixel to Put.
template <class TPut>
void eachStretchedPixel(TBitmap* Target, const TDrawState& S, const TRect& Dest, const TBitmap& Source,
                        const TRect& SrcRect, TPut Put) {
  Painter p(Target, S);
  Integer dl = Dest.Left + p.Ox, dt = Dest.Top + p.Oy, dr = Dest.Right + p.Ox, db = Dest.Bottom + p.Oy;
  Integer dw = dr - dl, dh = db - dt, sw = SrcRect.Right - SrcRect.Left, sh = SrcRect.Bottom - SrcRect.Top;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  const std::uint32_t* sp = Source.Bits();
  Integer SW = Source.Width(), SH = Source.Height();
  for (Integer y = std::max(dt, 0); y < std::min(db, p.H); ++y) {
    Int64 sy = SrcRect.Top + Int64(y - dt) * sh / dh;
    if (sy < 0 || sy >= SH) continue;
    const std::uint32_t* srow = sp + size_t(sy) * size_t(SW);
    p.ForSpan(y, dl, dr, [&](Integer a, Integer b) {
      std::uint32_t* d = p.At(a, y);
      for (Integer x = a; x < b; ++x, ++d) {
        Int64 sx = SrcRect.Left + Int64(x - dl) * sw / dw;
        if (sx >= 0 && sx < SW) Put(*d, srow[sx]);
      }
    });
  }
}
}  // namespace

void TRasterDevice::TransparentBlt(const TDrawState& S, const TRect& Dest, const TBitmap& Source, const TRect& SrcRect,
                                   TColor Transparent) {
  TBitmap copy;
  const TBitmap* src = &Source;
  if (&Source == FTarget) {
    copy.Assign(const_cast<TBitmap*>(&Source));
    src = &copy;
  }
  std::uint32_t key = ColorToPixel(ColorToRGB(Transparent));
  eachStretchedPixel(FTarget, S, Dest, *src, SrcRect, [key](std::uint32_t& d, std::uint32_t v) {
    v &= kMask;
    if (v != key) d = v;
  });
}

void TRasterDevice::AlphaBlt(const TDrawState& S, const TRect& Dest, const TBitmap& Source, const TRect& SrcRect) {
  if (&Source == FTarget) return;
  eachStretchedPixel(FTarget, S, Dest, Source, SrcRect, [](std::uint32_t& d, std::uint32_t v) {
    std::uint32_t al = v >> 24;
    if (al == 255) {
      d = v & kMask;
    } else if (al) {
      std::uint32_t o = d, r = 0;
      for (int sh8 = 0; sh8 < 24; sh8 += 8) {
        std::uint32_t sc = (v >> sh8) & 0xFF, dc = (o >> sh8) & 0xFF;
        r |= ((sc * al + dc * (255 - al) + 127) / 255) << sh8;
      }
      d = r;
    }
  });
}

}  // namespace vcl
