// Rectangle helpers, DrawText with its prefix and alignment rules, tabbed text, and the DIB
// calls, all drawn through the canvas so every device (and the operation record) sees them.
#include <algorithm>
#include <cstring>

#include "platform/graphics/Codecs.h"
#include "platform/winapi/Windows.h"

namespace vcl {

BOOL SetRect(TRect& R, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  R = TRect{Left, Top, Right, Bottom};
  return true;
}

BOOL SetRectEmpty(TRect& R) {
  R = TRect{};
  return true;
}

BOOL InflateRect(TRect& R, Integer DX, Integer DY) {
  R.Left -= DX;
  R.Right += DX;
  R.Top -= DY;
  R.Bottom += DY;
  return true;
}

BOOL OffsetRect(TRect& R, Integer DX, Integer DY) {
  R.Left += DX;
  R.Right += DX;
  R.Top += DY;
  R.Bottom += DY;
  return true;
}

BOOL IntersectRect(TRect& Dest, const TRect& A, const TRect& B) {
  // The overlap is worked out in a local before Dest is written, so Dest may be the same object as
  // A or B. Rectangles that only share an edge, such as 0..10 and 10..20, count as not overlapping
  // and leave Dest all zero.
  TRect r{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom)};
  if (IsRectEmpty(r)) {
    Dest = TRect{};
    return false;
  }
  Dest = r;
  return true;
}

BOOL UnionRect(TRect& Dest, const TRect& A, const TRect& B) {
  bool ea = IsRectEmpty(A), eb = IsRectEmpty(B);
  if (ea && eb) {
    Dest = TRect{};
    return false;
  }
  if (ea) Dest = B;
  else if (eb) Dest = A;
  else Dest = TRect{std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right), std::max(A.Bottom, B.Bottom)};
  return true;
}

BOOL EqualRect(const TRect& A, const TRect& B) { return A == B; }

BOOL CopyRect(TRect& Dest, const TRect& Source) {
  Dest = Source;
  return true;
}

namespace {

struct Cell {
  char C;
  bool Underline;
};
using Line = std::vector<Cell>;

AnsiString textOf(const Line& l) {
  AnsiString s;
  s.reserve(l.size());
  for (const Cell& c : l) s += c.C;
  return s;
}

// '&x' marks x, '&&' is one '&', a trailing '&' is dropped.
Line prefixed(const AnsiString& s, bool prefix) {
  Line out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (prefix && s[i] == '&') {
      // Reached only when the '&' is the last character, so there is nothing to mark. With
      // prefixes on, "S&ave && go" yields the cells of "Save & go" with only the a underlined.
      if (i + 1 >= s.size()) break;
      if (s[i + 1] == '&') {
        out.push_back({'&', false});
        ++i;
        continue;
      }
      out.push_back({s[i + 1], true});
      ++i;
      continue;
    }
    out.push_back({s[i], false});
  }
  return out;
}

// The tab step and rounding must match the drawing loop in DrawText, or breaking, alignment and
// DT_CALCRECT disagree with the output.
Integer lineWidth(TCanvas* c, const Line& l, bool expandTabs) {
  if (!expandTabs) return c->TextWidth(textOf(l));
  Integer step = 8 * std::max(1, c->TextMetrics().tmAveCharWidth);
  Integer x = 0;
  AnsiString seg;
  for (const Cell& cell : l) {
    if (cell.C == '\t') {
      x += c->TextWidth(seg);
      seg.clear();
      // A tab moves on even from an exact stop: with a step of 64, x 70 goes to 128 and x 64 also
      // goes to 128.
      x = (x / step + 1) * step;
    } else {
      seg += cell.C;
    }
  }
  return x + c->TextWidth(seg);
}

// Breaks a line at spaces so each piece fits Width (a single word wider than that stays whole).
std::vector<Line> wordBreak(TCanvas* c, const Line& l, Integer Width, bool expandTabs) {
  std::vector<Line> out;
  Line cur;
  size_t i = 0;
  while (i < l.size()) {
    // Next word with the spaces before it.
    size_t j = i;
    while (j < l.size() && l[j].C == ' ') ++j;
    while (j < l.size() && l[j].C != ' ') ++j;
    Line cand = cur;
    cand.insert(cand.end(), l.begin() + std::ptrdiff_t(i), l.begin() + std::ptrdiff_t(j));
    // An empty cur takes the word whatever its width, which keeps an overlong first word whole and
    // puts no empty line before it.
    if (!cur.empty() && lineWidth(c, cand, expandTabs) > Width) {
      out.push_back(cur);
      // The spaces at the break go with it.
      size_t k = i;
      while (k < j && l[k].C == ' ') ++k;
      cur.assign(l.begin() + std::ptrdiff_t(k), l.begin() + std::ptrdiff_t(j));
    } else {
      cur.swap(cand);
    }
    i = j;
  }
  out.push_back(cur);
  return out;
}

}  // namespace

// Works in stages on a list of lines: split and resolve prefixes, break at words, shorten for the
// ellipsis, measure, then report the size or draw. Each stage sees the result of the one before,
// so DT_CALCRECT measures the broken and shortened lines.
Integer DrawText(HDC DC, const AnsiString& Text, Integer Count, TRect& Rect, UINT Format) {
  if (!DC) return 0;
  AnsiString text = Count < 0 ? Text : Text.substr(0, size_t(std::min<Integer>(Count, Integer(Text.size()))));
  DC->Record("DrawText", {Rect.Left, Rect.Top, Rect.Right, Rect.Bottom, Longint(Format)}, text);
  TCanvas::TNested nested(*DC);
  bool single = Format & DT_SINGLELINE, prefix = !(Format & DT_NOPREFIX), tabs = Format & DT_EXPANDTABS;
  std::vector<Line> lines;
  if (single) {
    lines.push_back(prefixed(text, prefix));
  } else {
    size_t start = 0;
    // The loop runs one past the end so the last line is closed too; text ending in a line break
    // therefore adds an empty last line.
    for (size_t i = 0; i <= text.size(); ++i) {
      if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
        Line l = prefixed(text.substr(start, i - start), prefix);
        if (Format & DT_WORDBREAK) {
          for (Line& piece : wordBreak(DC, l, Rect.Right - Rect.Left, tabs)) lines.push_back(std::move(piece));
        } else {
          lines.push_back(std::move(l));
        }
        if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
      }
    }
  }
  if (Format & DT_END_ELLIPSIS) {
    // Lines too wide for the rectangle lose characters at the end for "...".
    const Integer room = Rect.Right - Rect.Left;
    for (Line& l : lines) {
      if (lineWidth(DC, l, tabs) <= room) continue;
      Line dots{{'.', false}, {'.', false}, {'.', false}};
      // Characters go one at a time until the rest plus the dots fits. If not even the dots fit,
      // the line ends up as the dots alone.
      while (!l.empty()) {
        l.pop_back();
        Line t = l;
        t.insert(t.end(), dots.begin(), dots.end());
        if (lineWidth(DC, t, tabs) <= room) break;
      }
      l.insert(l.end(), dots.begin(), dots.end());
    }
  }
  TTextMetric tm = DC->TextMetrics();
  Integer lh = tm.tmHeight + ((Format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  Integer total = lh * Integer(lines.size());
  std::vector<Integer> widths;
  Integer maxw = 0;
  for (const Line& l : lines) {
    widths.push_back(lineWidth(DC, l, tabs));
    maxw = std::max(maxw, widths.back());
  }
  if (Format & DT_CALCRECT) {
    Rect.Right = Rect.Left + maxw;
    Rect.Bottom = Rect.Top + total;
    return total;
  }
  Integer y = Rect.Top;
  // Vertical placement applies to DT_SINGLELINE only, and centring wins over DT_BOTTOM. A 40-high
  // rectangle with a line height of 16 starts 12 down.
  if (single && (Format & DT_VCENTER)) y = Rect.Top + (Rect.Bottom - Rect.Top - lh) / 2;
  else if (single && (Format & DT_BOTTOM)) y = Rect.Bottom - lh;
  TCanvasState saved = DC->SaveState();
  if (!(Format & DT_NOCLIP)) DC->IntersectClipRect(Rect);
  bool opaque = DC->Brush()->Style() == bsSolid;
  TFont* font = DC->Font();
  TTextMetric metrics = tm;
  for (size_t li = 0; li < lines.size(); ++li, y += lh) {
    const Line& l = lines[li];
    Integer x = Rect.Left;
    if (Format & DT_CENTER) x = Rect.Left + (Rect.Right - Rect.Left - widths[li]) / 2;
    else if (Format & DT_RIGHT) x = Rect.Right - widths[li];
    // Segments between tabs, then the underlines of prefixed characters.
    Integer step = 8 * std::max(1, metrics.tmAveCharWidth);
    Integer cx = x;
    AnsiString seg;
    std::vector<std::pair<Integer, Integer>> underlines;  // x, width
    // Draws the pending run at cx and moves cx past it; it must run before a tab moves cx and once
    // more after the last cell.
    auto flush = [&] {
      if (seg.empty()) return;
      DC->ExtTextOut(cx, y, opaque ? ETO_OPAQUE : 0, nullptr, seg);
      cx += DC->TextWidth(seg);
      seg.clear();
    };
    for (const Cell& cell : l) {
      if (tabs && cell.C == '\t') {
        flush();
        // Stops count from the line's own start x, not from Rect.Left, so a centred or
        // right-aligned line takes the width that lineWidth gave it.
        cx = x + ((cx - x) / step + 1) * step;
        continue;
      }
      if (cell.Underline) {
        // seg does not hold this cell yet, so its width is the distance from cx to the character's
        // left edge.
        Integer before = DC->TextWidth(seg);
        underlines.push_back({cx + before, DC->TextWidth(AnsiString(1, cell.C))});
      }
      seg += cell.C;
    }
    flush();
    // Drawn after the line's text, so that an opaque text background cannot cover the bars.
    if (!underlines.empty()) {
      // A one-pixel bar below the baseline in the text colour.
      TBrush keep;
      keep.Assign(DC->Brush());
      DC->Brush()->SetStyle(bsSolid);
      DC->Brush()->SetColor(font->Color());
      Integer uy = y + metrics.tmAscent + 1;
      for (auto [ux, uw] : underlines) DC->FillRect(TRect{ux, uy, ux + uw, uy + 1});
      DC->Brush()->Assign(&keep);
    }
  }
  DC->RestoreState(saved);
  // After the single pass y lies one line further down, so the result is the offset from Rect.Top
  // to the bottom of the text: a line of height 16 that starts 12 down returns 28.
  return (single && (Format & (DT_VCENTER | DT_BOTTOM))) ? y - Rect.Top : total;
}

namespace {
// Picks where a tab at cur lands. Without usable stops it uses multiples of defStep from origin. A
// single positive stop repeats as a step, so 50 sends 120 to 150 with origin 0. Several stops are
// tried in order and should ascend; past the last one the tab is a space wide.
Integer nextStop(Integer cur, Integer origin, Integer n, const Integer* stops, Integer defStep, Integer space) {
  if (n <= 0 || !stops || (n == 1 && stops[0] <= 0)) {
    return origin + ((cur - origin) / defStep + 1) * defStep;
  }
  if (n == 1) {
    Integer step = stops[0];
    return origin + ((cur - origin) / step + 1) * step;
  }
  for (Integer i = 0; i < n; ++i)
    if (origin + stops[i] > cur) return origin + stops[i];
  return cur + space;
}

// Shared by drawing and measuring, so both advance in the same way; draw only switches the output
// on. Runs between tabs are placed at cur, and nextStop moves it on.
DWORD tabbed(HDC DC, Integer X, Integer Y, const AnsiString& Text, Integer Count, Integer n, const Integer* stops,
             Integer origin, bool draw) {
  AnsiString text = Count < 0 ? Text : Text.substr(0, size_t(std::min<Integer>(Count, Integer(Text.size()))));
  TTextMetric tm = DC->TextMetrics();
  Integer defStep = 8 * std::max(1, tm.tmAveCharWidth);
  Integer space = DC->TextWidth(" ");
  bool opaque = DC->Brush()->Style() == bsSolid;
  Integer cur = X;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\t') continue;
    AnsiString seg = text.substr(start, i - start);
    if (!seg.empty()) {
      if (draw) DC->ExtTextOut(cur, Y, opaque ? ETO_OPAQUE : 0, nullptr, seg);
      cur += DC->TextWidth(seg);
    }
    if (i < text.size()) {
      Integer next = nextStop(cur, origin, n, stops, defStep, space);
      // The gap a tab leaves is background too.
      if (draw && opaque && next > cur) DC->FillRect(TRect{cur, Y, next, Y + tm.tmHeight});
      cur = next;
    }
    start = i + 1;
  }
  return MAKELONG(Word(std::clamp(cur - X, 0, 0xFFFF)), Word(tm.tmHeight));
}
}  // namespace

DWORD TabbedTextOut(HDC DC, Integer X, Integer Y, const AnsiString& Text, Integer Count, Integer TabPositions,
                    const Integer* TabStops, Integer TabOrigin) {
  if (!DC) return 0;
  AnsiString text = Count < 0 ? Text : Text.substr(0, size_t(std::min<Integer>(Count, Integer(Text.size()))));
  DC->Record("TabbedTextOut", {X, Y, TabPositions, TabOrigin}, text);
  TCanvas::TNested nested(*DC);
  return tabbed(DC, X, Y, text, -1, TabPositions, TabStops, TabOrigin, true);
}

DWORD GetTabbedTextExtent(HDC DC, const AnsiString& Text, Integer Count, Integer TabPositions,
                          const Integer* TabStops) {
  if (!DC) return 0;
  return tabbed(DC, 0, 0, Text, Count, TabPositions, TabStops, 0, false);
}

BOOL TextOut(HDC DC, Integer X, Integer Y, const AnsiString& Text, Integer Count) {
  if (!DC) return false;
  DC->TextOut(X, Y, Count < 0 ? Text : Text.substr(0, size_t(std::min<Integer>(Count, Integer(Text.size())))));
  return true;
}

BOOL GetTextExtentPoint32(HDC DC, const AnsiString& Text, Integer Count, TSize& Size) {
  if (!DC) return false;
  Size = DC->TextExtent(Count < 0 ? Text : Text.substr(0, size_t(std::min<Integer>(Count, Integer(Text.size())))));
  return true;
}

BOOL GetTextMetrics(HDC DC, TTextMetric& Metrics) {
  if (!DC) return false;
  Metrics = DC->TextMetrics();
  return true;
}

// Only the first single '&' counts. In "A&&B&c" the pair is skipped and c decides the answer,
// compared without regard to case. Just the low byte of VK is used, and a trailing '&' marks
// nothing.
bool IsAccel(Cardinal VK, const AnsiString& Str) {
  for (size_t i = 0; i + 1 < Str.size(); ++i) {
    if (Str[i] != '&') continue;
    if (Str[i + 1] == '&') {
      ++i;
      continue;
    }
    return AnsiUpperChar(Str[i + 1]) == AnsiUpperChar(Char(VK & 0xFF));
  }
  return false;
}

// ---- DIBs ----

void GetDIBSizes(TBitmap* Bitmap, Cardinal& InfoHeaderSize, Cardinal& ImageSize) {
  InfoHeaderSize = ImageSize = 0;
  if (!Bitmap) return;
  std::vector<Byte> v = detail::EncodeBmp(Bitmap->Width(), Bitmap->Height(), Bitmap->Bits(), Bitmap->PixelFormat(),
                                          Bitmap->Palette());
  // Bytes 10 to 13 of a BMP file hold the little-endian offset of the pixels. Taking off the
  // 14-byte file header leaves the info header with its colours: an offset of 54 gives 40.
  Cardinal off = Cardinal(v[10] | (v[11] << 8) | (v[12] << 16) | (Cardinal(v[13]) << 24));
  InfoHeaderSize = off - 14;
  ImageSize = Cardinal(v.size()) - off;
}

bool GetDIB(TBitmap* Bitmap, HPALETTE, void* BitmapInfo, void* Bits) {
  if (!Bitmap || !BitmapInfo || !Bits) return false;
  std::vector<Byte> v = detail::EncodeBmp(Bitmap->Width(), Bitmap->Height(), Bitmap->Bits(), Bitmap->PixelFormat(),
                                          Bitmap->Palette());
  Cardinal off = Cardinal(v[10] | (v[11] << 8) | (v[12] << 16) | (Cardinal(v[13]) << 24));
  // No buffer lengths are passed in, so the caller must provide the two sizes that GetDIBSizes
  // reports for the unchanged bitmap.
  std::memcpy(BitmapInfo, v.data() + 14, off - 14);
  std::memcpy(Bits, v.data() + off, v.size() - off);
  return true;
}

Integer StretchDIBits(HDC DC, Integer XDest, Integer YDest, Integer DestWidth, Integer DestHeight, Integer XSrc,
                      Integer YSrc, Integer SrcWidth, Integer SrcHeight, const void* Bits, const BITMAPINFO* Info,
                      UINT, DWORD Rop) {
  if (!DC || !Bits || !Info) return 0;
  const BITMAPINFOHEADER& h = Info->bmiHeader;
  if (h.biSize < 40 || h.biWidth <= 0 || h.biHeight == 0) return 0;
  // Widened before the sign change, since negating the lowest 32-bit value would overflow.
  Int64 absH = h.biHeight < 0 ? -Int64(h.biHeight) : Int64(h.biHeight);
  if (Int64(h.biWidth) * absH > detail::kMaxImagePixels) return 0;
  // An explicit count wins; otherwise up to 8 bits per pixel means a full table, 16 entries for 4
  // bits, and deeper images have none.
  size_t colors = h.biClrUsed ? h.biClrUsed : (h.biBitCount <= 8 ? (size_t(1) << h.biBitCount) : 0);
  if (h.biCompression == BI_BITFIELDS) colors = 3;  // the three masks sit where colours would
  // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, or 30 bytes, and take 32.
  size_t rowBytes = ((size_t(h.biWidth) * h.biBitCount + 31) / 32) * 4;
  // Run-length rows vary in length, so their size comes from the header; the caller's Bits must
  // hold that many bytes.
  size_t bitsSize = (h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4) ? h.biSizeImage : rowBytes * size_t(absH);
  // The DIB as a BMP file in memory: one decoder for files and memory alike.
  std::vector<Byte> file(14 + 40 + colors * 4 + bitsSize);
  file[0] = 'B';
  file[1] = 'M';
  Cardinal off = Cardinal(14 + 40 + colors * 4);
  std::memcpy(&file[10], &off, 4);
  // The rebuilt file carries a 40-byte header even when the caller's is longer; fields not copied
  // stay zero from the vector.
  Cardinal hs = 40;
  std::memcpy(&file[14], &hs, 4);
  std::memcpy(&file[18], &h.biWidth, 4);
  std::memcpy(&file[22], &h.biHeight, 4);
  std::memcpy(&file[26], &h.biPlanes, 2);
  std::memcpy(&file[28], &h.biBitCount, 2);
  std::memcpy(&file[30], &h.biCompression, 4);
  std::memcpy(&file[34], &h.biSizeImage, 4);
  std::memcpy(&file[46], &h.biClrUsed, 4);
  if (colors) std::memcpy(&file[54], reinterpret_cast<const Byte*>(Info) + h.biSize, colors * 4);
  std::memcpy(&file[off], Bits, bitsSize);
  TBitmap bmp;
  try {
    bmp.LoadFromMemory(file.data(), file.size());
  } catch (const EInvalidGraphic&) {
    return 0;
  }
  // Source Y counts from the bottom row in bottom-up images.
  Integer top = h.biHeight > 0 ? Integer(absH) - (YSrc + SrcHeight) : YSrc;
  // For 100 rows with YSrc 10 and SrcHeight 20, a bottom-up image gives a top of 70; a top-down
  // one uses YSrc as it is.
  DC->StretchBitmap(TRect{XDest, YDest, XDest + DestWidth, YDest + DestHeight}, bmp,
                    TRect{XSrc, top, XSrc + SrcWidth, top + SrcHeight}, TCopyMode(Rop));
  return SrcHeight;
}

}  // namespace vcl
