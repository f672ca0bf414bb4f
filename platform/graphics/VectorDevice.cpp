// The vector device behind the printer canvas. Every operation keeps the raster device's
// geometry: one-pixel lines run through pixel centres and leave their end point out, shapes keep
// the pen inside their box, a shape without a pen loses its last row and column, hatches are the
// same 8 x 8 cells aligned to the page origin, and text advances are the font engine's hinted
// advances at the page resolution. Only the edges differ: they are drawn smooth.
#include "platform/graphics/VectorDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include "platform/graphics/Codecs.h"
#include "platform/graphics/FontEngine.h"
#include "platform/graphics/PdfJoin.h"
#include "platform/system/CodePage.h"

#if KV_WITH_CAIRO
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#endif

namespace vcl {

#if KV_WITH_CAIRO

bool VectorDeviceAvailable() { return true; }

namespace {

void setColor(cairo_t* C, TColor Color) {
  TColor c = ColorToRGB(Color);
  cairo_set_source_rgb(C, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// Dash lengths of the one-pixel styled pens, as the raster device steps them.
int dashOf(TPenStyle S, const double*& Out) {
  static const double dash[] = {18, 6}, dot[] = {3, 3}, dashDot[] = {9, 6, 3, 6}, dashDotDot[] = {9, 3, 3, 3, 3, 3};
  switch (S) {
    case psDash: Out = dash; return 2;
    case psDot: Out = dot; return 2;
    case psDashDot: Out = dashDot; return 4;
    case psDashDotDot: Out = dashDotDot; return 6;
    default: Out = nullptr; return 0;
  }
}

// The raster operations a page description can express: the copy, and the mask, merge and
// invert operations as the blend modes that give the same result on black and white.
enum class Blend { Skip, Over, Multiply, Lighten, Difference };

Blend penBlend(TPenMode M, TColor& Color) {
  switch (M) {
    case pmNop: return Blend::Skip;
    case pmBlack: Color = clBlack; return Blend::Over;
    case pmWhite: Color = clWhite; return Blend::Over;
    case pmNot: Color = clWhite; return Blend::Difference;
    case pmXor:
    case pmNotXor: return Blend::Difference;
    case pmMask:
    case pmMaskPenNot:
    case pmMaskNotPen: return Blend::Multiply;
    case pmMerge:
    case pmMergePenNot:
    case pmMergeNotPen: return Blend::Lighten;
    default: return Blend::Over;
  }
}

void setBlend(cairo_t* C, Blend B) {
  switch (B) {
    case Blend::Multiply: cairo_set_operator(C, CAIRO_OPERATOR_MULTIPLY); break;
    case Blend::Lighten: cairo_set_operator(C, CAIRO_OPERATOR_LIGHTEN); break;
    case Blend::Difference: cairo_set_operator(C, CAIRO_OPERATOR_DIFFERENCE); break;
    default: cairo_set_operator(C, CAIRO_OPERATOR_OVER); break;
  }
}

void ellipsePath(cairo_t* C, double Cx, double Cy, double Rx, double Ry) {
  if (Rx <= 0 || Ry <= 0) return;
  cairo_save(C);
  cairo_translate(C, Cx, Cy);
  cairo_scale(C, Rx, Ry);
  cairo_new_sub_path(C);
  cairo_arc(C, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(C);
  cairo_restore(C);
}

void cornerArc(cairo_t* C, double Cx, double Cy, double Rx, double Ry, double A0, double A1) {
  cairo_save(C);
  cairo_translate(C, Cx, Cy);
  cairo_scale(C, Rx, Ry);
  cairo_arc(C, 0, 0, 1, A0, A1);
  cairo_restore(C);
}

void roundRectPath(cairo_t* C, double L, double T, double R, double B, double Rx, double Ry) {
  Rx = std::min(Rx, (R - L) / 2);
  Ry = std::min(Ry, (B - T) / 2);
  if (Rx <= 0 || Ry <= 0) {
    cairo_rectangle(C, L, T, R - L, B - T);
    return;
  }
  cairo_new_sub_path(C);
  cornerArc(C, R - Rx, T + Ry, Rx, Ry, -M_PI / 2, 0);
  cornerArc(C, R - Rx, B - Ry, Rx, Ry, 0, M_PI / 2);
  cornerArc(C, L + Rx, B - Ry, Rx, Ry, M_PI / 2, M_PI);
  cornerArc(C, L + Rx, T + Ry, Rx, Ry, M_PI, 3 * M_PI / 2);
  cairo_close_path(C);
}

}  // namespace

struct TVectorDevice::TImpl {
  TWriteFunc Write;
  Integer Copies = 1;
  // Every part embeds its own font subsets: parts of a thousand pages keep that within a few
  // per cent of the file, and what Cairo keeps per page of a part to well under a megabyte.
  Integer PagesPerPart = 1024;
  std::string Title;  // UTF-8, for the document information
  // The part being drawn: a document of up to PagesPerPart pages, spooled to Parts from
  // PartStart on, and joined to the printed document when it is full.
  cairo_surface_t* Pdf = nullptr;
  cairo_t* Cr = nullptr;
  Integer PartPages = 0;
  std::unique_ptr<TScratchFile> Parts;
  std::uint64_t PartStart = 0, PartEnd = 0;  // PartEnd counts what waits in Spooled too
  std::string Spooled;
  // With copies the parts stay in Parts and are joined again for every further copy.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> KeptParts;
  std::unique_ptr<TPdfJoiner> Join;
  bool GivingUp = false;
  AnsiString Error;
  bool Finished = false;
  std::map<std::tuple<AnsiString, Integer, bool, bool>, cairo_font_face_t*> Faces;
  std::map<std::tuple<AnsiString, bool, bool>, cairo_font_face_t*> FacesByName;  // not owned: Faces holds them

  ~TImpl() {
    if (Cr) cairo_destroy(Cr);
    for (auto& f : Faces) cairo_font_face_destroy(f.second);
    for (auto& h : HatchTiles) cairo_surface_destroy(h.second);
    if (Pdf) {
      // A document given up half way: Cairo's last words are not wanted.
      GivingUp = true;
      cairo_surface_destroy(Pdf);
    }
  }

  void fail(const AnsiString& Message) {
    if (Error.empty()) Error = Message;
  }

  static cairo_status_t spoolCb(void* Closure, const unsigned char* Data, unsigned int Length) {
    auto* self = static_cast<TImpl*>(Closure);
    if (self->GivingUp || !self->Error.empty()) return CAIRO_STATUS_WRITE_ERROR;
    // Cairo writes in small pieces: they go to the file in larger ones.
    self->Spooled.append(reinterpret_cast<const char*>(Data), Length);
    self->PartEnd += Length;
    if (self->Spooled.size() >= 64 * 1024 && !self->flushSpool()) return CAIRO_STATUS_WRITE_ERROR;
    return CAIRO_STATUS_SUCCESS;
  }

  bool flushSpool() {
    try {
      Parts->WriteAt(PartEnd - Spooled.size(), Spooled.data(), Spooled.size());
    } catch (const Exception& e) {
      fail("The printed document could not be spooled: " + e.Message());
      return false;
    }
    Spooled.clear();
    return true;
  }

  bool output(const unsigned char* Data, size_t Size) {
    if (Write(Data, Size)) return true;
    fail("The printed document could not be written");
    return false;
  }

  void openPart(double W, double H) {
    try {
      if (!Parts) Parts = std::make_unique<TScratchFile>();
    } catch (const Exception& e) {
      fail("The printed document could not be spooled: " + e.Message());
      throw EVectorDevice(Error);
    }
    PartStart = PartEnd;
    PartPages = 0;
    Pdf = cairo_pdf_surface_create_for_stream(&TImpl::spoolCb, this, W, H);
    cairo_pdf_surface_restrict_to_version(Pdf, CAIRO_PDF_VERSION_1_5);
    // The joined document keeps the first part's information, so the title goes there.
    if (PartStart == 0 && !Title.empty()) cairo_pdf_surface_set_metadata(Pdf, CAIRO_PDF_METADATA_TITLE, Title.c_str());
  }

  // Appends a spooled part to the printed document.
  void join(std::uint64_t Start, std::uint64_t End) {
    if (!Error.empty()) return;
    try {
      if (!Join) Join = std::make_unique<TPdfJoiner>([this](const unsigned char* D, size_t N) { return output(D, N); });
      Join->AddPart(*Parts, Start, End);
    } catch (const Exception& e) {
      fail(e.Message());
    }
  }

  void closePart() {
    cairo_surface_finish(Pdf);
    note(cairo_surface_status(Pdf));
    cairo_surface_destroy(Pdf);
    Pdf = nullptr;
    if (Error.empty()) flushSpool();
    Spooled.clear();
    join(PartStart, PartEnd);
    if (Copies > 1) {
      KeptParts.emplace_back(PartStart, PartEnd);
      return;
    }
    // Written out: the space can go back.
    PartStart = PartEnd = 0;
    try {
      Parts->Clear();
    } catch (const Exception& e) {
      fail("The printed document could not be spooled: " + e.Message());
    }
  }

  void note(cairo_status_t St) {
    if (St != CAIRO_STATUS_SUCCESS && Error.empty()) Error = AnsiString("PDF output failed: ") + cairo_status_to_string(St);
  }

  cairo_font_face_t* face(const detail::TFontMatch& M) {
    auto key = std::make_tuple(M.File, M.Index, M.SynthBold, M.SynthItalic);
    auto it = Faces.find(key);
    if (it != Faces.end()) return it->second;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FILE, reinterpret_cast<const FcChar8*>(M.File.c_str()));
    FcPatternAddInteger(pat, FC_INDEX, M.Index);
    cairo_font_face_t* f = cairo_ft_font_face_create_for_pattern(pat);
    FcPatternDestroy(pat);
    unsigned synth = (M.SynthBold ? CAIRO_FT_SYNTHESIZE_BOLD : 0) | (M.SynthItalic ? CAIRO_FT_SYNTHESIZE_OBLIQUE : 0);
    if (synth) cairo_ft_font_face_set_synthesize(f, synth);
    Faces[key] = f;
    return f;
  }

  // The face of a font as the canvas names it; the name's match is looked up once.
  cairo_font_face_t* faceFor(const TFont& F) {
    auto key = std::make_tuple(F.Name(), F.Style().Contains(fsBold), F.Style().Contains(fsItalic));
    auto it = FacesByName.find(key);
    if (it != FacesByName.end()) return it->second;
    cairo_font_face_t* f = face(detail::MatchFont(F.Name(), std::get<1>(key), std::get<2>(key)));
    FacesByName[key] = f;
    return f;
  }

  // A hatch as lines one device pixel wide on the 8-pixel cells of the page origin, over the
  // current path (kept); the background between them is left alone. Lines rather than a tiled
  // picture: readers draw tiny tiles at rounded sizes and lose lines. The cells repeat every 8
  // pixels, so one kept rectangle of lines, placed on the 8-pixel grid, covers the whole shape:
  // one reference per shape, and each rectangle is written into the document once. Their sides
  // are rounded up to powers of two so shapes of about the same size share one; the lines
  // Cairo looks through at every use stay close to those the shape needs.
  struct HatchKey {
    Integer Style;
    std::uint32_t Color;
    long W, H;
    bool operator<(const HatchKey& O) const {
      return std::tie(Style, Color, W, H) < std::tie(O.Style, O.Color, O.W, O.H);
    }
  };
  std::map<HatchKey, cairo_surface_t*> HatchTiles;

  cairo_surface_t* hatchTile(TBrushStyle S, TColor Color, long W, long H) {
    const HatchKey key{Integer(S), detail::ColorToPixel(ColorToRGB(Color)), W, H};
    auto it = HatchTiles.find(key);
    if (it != HatchTiles.end()) return it->second;
    cairo_rectangle_t ext{0, 0, double(W), double(H)};
    cairo_surface_t* tile = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &ext);
    cairo_t* c = cairo_create(tile);
    setColor(c, Color);
    const double w = double(W), h = double(H);
    if (S == bsHorizontal || S == bsCross) {
      for (long y = 7; y < H; y += 8) cairo_rectangle(c, 0, double(y), w, 1);
      cairo_fill(c);
    }
    if (S == bsVertical || S == bsCross) {
      for (long x = 7; x < W; x += 8) cairo_rectangle(c, double(x), 0, 1, h);
      cairo_fill(c);
    }
    if (S == bsFDiagonal || S == bsBDiagonal || S == bsDiagCross) {
      // Through the centres of the cells' pixels: x - y = 8k going down, x + y = 8k going up; as
      // wide as one pixel across a row; a pixel past the edges so the ends are cut square.
      cairo_set_line_width(c, M_SQRT1_2);
      cairo_set_line_cap(c, CAIRO_LINE_CAP_BUTT);
      if (S != bsBDiagonal)
        for (long k = -H; k <= W; k += 8) {
          cairo_move_to(c, double(k) - 1, -1);
          cairo_line_to(c, double(k) + h + 1, h + 1);
        }
      if (S != bsFDiagonal)
        for (long k = 0; k <= W + H; k += 8) {
          cairo_move_to(c, double(k) + 1, -1);
          cairo_line_to(c, double(k) - h - 1, h + 1);
        }
      cairo_stroke(c);
    }
    cairo_destroy(c);
    HatchTiles[key] = tile;
    return tile;
  }

  void hatchFill(TBrushStyle S, TColor Color) {
    cairo_save(Cr);
    cairo_clip_preserve(Cr);
    // What can show: the shape, cut to the clip and the page.
    double x1, y1, x2, y2;
    cairo_clip_extents(Cr, &x1, &y1, &x2, &y2);
    if (x2 > x1 && y2 > y1) {
      auto grid = [](double V) { return long(std::floor(V / 8)) * 8; };
      auto side = [](long N) {
        long s = 64;
        while (s < N) s *= 2;
        return s;
      };
      const long l = grid(x1), t = grid(y1);
      const long w = side(long(std::ceil(x2)) - l), h = side(long(std::ceil(y2)) - t);
      cairo_set_source_surface(Cr, hatchTile(S, Color, w, h), double(l), double(t));
      cairo_paint(Cr);
    }
    cairo_restore(Cr);
  }

  // Fills the current path with the brush and keeps the path.
  void fill(const TBrush& B) {
    if (!B.Bitmap() && B.Style() != bsSolid && B.Style() != bsClear) {
      hatchFill(B.Style(), B.Color());
      return;
    }
    if (brush(B)) cairo_fill_preserve(Cr);
  }

  // Sets the brush as the source; false for a clear brush.
  bool brush(const TBrush& B) {
    if (const TBitmap* bmp = B.Bitmap()) {
      Integer w = std::min(bmp->Width(), 8), h = std::min(bmp->Height(), 8);
      if (w > 0 && h > 0) {
        cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        cairo_surface_flush(tile);
        unsigned char* data = cairo_image_surface_get_data(tile);
        int stride = cairo_image_surface_get_stride(tile);
        for (Integer y = 0; y < h; ++y)
          std::memcpy(data + y * stride, bmp->Bits() + size_t(y) * size_t(bmp->Width()), size_t(w) * 4);
        cairo_surface_mark_dirty(tile);
        cairo_pattern_t* p = cairo_pattern_create_for_surface(tile);
        cairo_surface_destroy(tile);
        cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
        cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
        cairo_set_source(Cr, p);
        cairo_pattern_destroy(p);
        return true;
      }
    }
    if (B.Style() == bsClear) return false;
    if (B.Style() == bsSolid) {
      setColor(Cr, B.Color());
      return true;
    }
    // Hatches are drawn by fill(); a hatched source would be the brush's colour.
    setColor(Cr, B.Color());
    return true;
  }

  // The clip of the operation, in device pixels; false when nothing can be painted.
  // Operations that move the coordinates or clip save the drawing state (Always); shapes without
  // a clip only reset what they change, as a saved state costs a copy per operation.
  bool begin(const TDrawState& S, bool Always = false) {
    if (!Cr) throw EInvalidOperation("Printer is not currently printing");
    if (S.Clip && S.Clip->Empty()) return false;
    Saved = Always || S.Clip;
    if (!Saved) return true;
    cairo_save(Cr);
    if (S.Clip) {
      for (const TRect& r : S.Clip->Rects()) cairo_rectangle(Cr, r.Left, r.Top, r.Width(), r.Height());
      cairo_clip(Cr);
    }
    return true;
  }
  void end() {
    if (Saved) {
      cairo_restore(Cr);
      Saved = false;
      return;
    }
    cairo_set_operator(Cr, CAIRO_OPERATOR_OVER);
    cairo_set_fill_rule(Cr, CAIRO_FILL_RULE_WINDING);
  }
  bool Saved = false;

  // Strokes the current path with the pen; thin pens as the raster steps them. Keeps the path.
  void stroke(const TDrawState& S, bool Closed) {
    const TPen& pen = *S.Pen;
    if (pen.Style() == psClear) return;
    TColor color = pen.Color();
    Blend b = penBlend(pen.Mode(), color);
    if (b == Blend::Skip) return;
    Integer w = std::max(pen.Width(), 1);
    const double* dash = nullptr;
    int n = w == 1 ? dashOf(pen.Style(), dash) : 0;
    cairo_set_line_width(Cr, w);
    cairo_set_line_cap(Cr, w == 1 ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(Cr, w == 1 ? CAIRO_LINE_JOIN_MITER : CAIRO_LINE_JOIN_ROUND);
    setBlend(Cr, b);
    if (n && S.Brush->Style() == bsSolid) {
      // The gaps of a styled pen show the background colour, as an opaque background mode does.
      setColor(Cr, S.Brush->Color());
      cairo_set_dash(Cr, nullptr, 0, 0);
      cairo_stroke_preserve(Cr);
    }
    cairo_set_dash(Cr, dash, n, 0);
    setColor(Cr, color);
    cairo_stroke_preserve(Cr);
    cairo_set_dash(Cr, nullptr, 0, 0);
    cairo_set_operator(Cr, CAIRO_OPERATOR_OVER);
    (void)Closed;
  }

  // An open run of device points: one-pixel pens leave the last point out and cover the first.
  void linePath(const TDrawState& S, const std::vector<std::pair<double, double>>& P) {
    cairo_new_path(Cr);
    if (P.size() < 2) return;
    Integer w = std::max(S.Pen->Width(), 1);
    auto pt = [&](size_t i) { return std::make_pair(P[i].first + 0.5, P[i].second + 0.5); };
    auto back = [&](std::pair<double, double> A, std::pair<double, double> B) {
      // Half a pixel back along A -> B.
      double dx = B.first - A.first, dy = B.second - A.second, len = std::hypot(dx, dy);
      if (len == 0) return std::make_pair(0.0, 0.0);
      return std::make_pair(-0.5 * dx / len, -0.5 * dy / len);
    };
    auto p0 = pt(0);
    if (w == 1) {
      auto d = back(pt(0), pt(1));
      cairo_move_to(Cr, p0.first + d.first, p0.second + d.second);
    } else {
      cairo_move_to(Cr, p0.first, p0.second);
    }
    for (size_t i = 1; i < P.size(); ++i) {
      auto p = pt(i);
      if (w == 1 && i + 1 == P.size()) {
        auto d = back(pt(i - 1), p);
        cairo_line_to(Cr, p.first + d.first, p.second + d.second);
      } else {
        cairo_line_to(Cr, p.first, p.second);
      }
    }
  }

  void newPage(double W, double H, Integer Dpi) {
    if (!Pdf) openPart(W, H);
    else cairo_pdf_surface_set_size(Pdf, W, H);
    Cr = cairo_create(Pdf);
    cairo_scale(Cr, 72.0 / Dpi, 72.0 / Dpi);
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(Cr, fo);
    cairo_font_options_destroy(fo);
  }

  void endPage() {
    if (!Cr) return;
    cairo_show_page(Cr);
    note(cairo_status(Cr));
    cairo_destroy(Cr);
    Cr = nullptr;
    note(cairo_surface_status(Pdf));
    if (++PartPages >= PagesPerPart) closePart();
  }

  void finish() {
    if (Finished) return;
    Finished = true;
    if (!Pdf && KeptParts.empty() && !Join && Error.empty()) {
      // A job without pages still makes a document: one empty letter page.
      openPart(612, 792);
      cairo_t* c = cairo_create(Pdf);
      cairo_show_page(c);
      cairo_destroy(c);
    }
    if (Pdf) closePart();
    for (Integer copy = 1; copy < Copies; ++copy)
      for (const auto& part : KeptParts) join(part.first, part.second);
    if (!Error.empty()) return;
    try {
      Join->Finish();
    } catch (const Exception& e) {
      fail(e.Message());
    }
  }
};

TVectorDevice::TVectorDevice(TWriteFunc Write, Integer PixelsPerInch, Integer Copies)
    : FImpl(std::make_unique<TImpl>()), FPixelsPerInch(std::max(PixelsPerInch, 1)) {
  FImpl->Write = std::move(Write);
  FImpl->Copies = std::max(Copies, 1);
}

TVectorDevice::~TVectorDevice() = default;

void TVectorDevice::BeginPage(double WidthPt, double HeightPt) {
  if (FInPage) EndPage();
  if (FImpl->Finished) throw EVectorDevice("The document is finished");
  Check();
  FImpl->newPage(WidthPt, HeightPt, FPixelsPerInch);
  FSize = TSize{Integer(std::lround(WidthPt * FPixelsPerInch / 72.0)), Integer(std::lround(HeightPt * FPixelsPerInch / 72.0))};
  FInPage = true;
}

void TVectorDevice::SetPagesPerPart(Integer Pages) { FImpl->PagesPerPart = std::max(Pages, 1); }
void TVectorDevice::SetTitle(const AnsiString& Title) { FImpl->Title = Cp1252ToUtf8(Title); }

void TVectorDevice::EndPage() {
  if (!FInPage) return;
  FInPage = false;
  ++FPages;
  FImpl->endPage();
  Check();
}

void TVectorDevice::Finish() {
  if (FInPage) EndPage();
  FImpl->finish();
  Check();
}

void TVectorDevice::Check() const {
  if (!FImpl->Error.empty()) throw EVectorDevice(FImpl->Error);
}

void TVectorDevice::SetPixel(const TDrawState& S, Integer X, Integer Y, TColor Color) {
  if (!FImpl->begin(S)) return;
  cairo_t* c = FImpl->Cr;
  setColor(c, Color);
  cairo_rectangle(c, X + S.Origin.X, Y + S.Origin.Y, 1, 1);
  cairo_fill(c);
  FImpl->end();
}

void TVectorDevice::LineTo(const TDrawState& S, TPoint From, TPoint To) {
  if (S.Pen->Style() == psClear || (From.X == To.X && From.Y == To.Y)) return;
  if (!FImpl->begin(S)) return;
  FImpl->linePath(S, {{From.X + S.Origin.X, From.Y + S.Origin.Y}, {To.X + S.Origin.X, To.Y + S.Origin.Y}});
  FImpl->stroke(S, false);
  cairo_new_path(FImpl->Cr);
  FImpl->end();
}

void TVectorDevice::Polyline(const TDrawState& S, const TPoint* Points, Integer Count) {
  if (S.Pen->Style() == psClear || Count < 2) return;
  if (!FImpl->begin(S)) return;
  std::vector<std::pair<double, double>> p;
  p.reserve(size_t(Count));
  for (Integer i = 0; i < Count; ++i) p.emplace_back(Points[i].X + S.Origin.X, Points[i].Y + S.Origin.Y);
  FImpl->linePath(S, p);
  FImpl->stroke(S, false);
  cairo_new_path(FImpl->Cr);
  FImpl->end();
}

void TVectorDevice::Polygon(const TDrawState& S, const TPoint* Points, Integer Count) {
  if (Count < 2) return;
  if (!FImpl->begin(S)) return;
  cairo_t* c = FImpl->Cr;
  cairo_new_path(c);
  // Vertices name pixel centres, as they do for the raster device.
  for (Integer i = 0; i < Count; ++i)
    cairo_line_to(c, Points[i].X + S.Origin.X + 0.5, Points[i].Y + S.Origin.Y + 0.5);
  cairo_close_path(c);
  cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
  FImpl->fill(*S.Brush);
  FImpl->stroke(S, true);
  cairo_new_path(c);
  FImpl->end();
}

namespace {
// The box of a shape in device pixels, and the pen's width inside it (0: no pen).
struct ShapeBox {
  double L, T, R, B;
  double Pw;
};

ShapeBox shapeBox(const TDrawState& S, const TRect& R) {
  bool pen = S.Pen->Style() != psClear;
  ShapeBox b{double(R.Left + S.Origin.X), double(R.Top + S.Origin.Y), double(R.Right + S.Origin.X),
             double(R.Bottom + S.Origin.Y), pen ? double(std::max(S.Pen->Width(), 1)) : 0.0};
  // Without a pen the filled shape is one pixel smaller to the right and bottom.
  if (!pen) {
    b.R -= 1;
    b.B -= 1;
  }
  return b;
}
}  // namespace

void TVectorDevice::Rectangle(const TDrawState& S, const TRect& R) {
  ShapeBox b = shapeBox(S, R);
  if (b.R <= b.L || b.B <= b.T) return;
  if (!FImpl->begin(S)) return;
  cairo_t* c = FImpl->Cr;
  double h = b.Pw / 2;
  if (b.Pw > 0 && (b.R - b.L <= 2 * b.Pw || b.B - b.T <= 2 * b.Pw)) {
    // All pen: the bands meet.
    TColor color = S.Pen->Color();
    Blend bl = penBlend(S.Pen->Mode(), color);
    if (bl != Blend::Skip) {
      setBlend(c, bl);
      setColor(c, color);
      cairo_rectangle(c, b.L, b.T, b.R - b.L, b.B - b.T);
      cairo_fill(c);
    }
  } else {
    cairo_rectangle(c, b.L + h, b.T + h, b.R - b.L - b.Pw, b.B - b.T - b.Pw);
    FImpl->fill(*S.Brush);
    FImpl->stroke(S, true);
    cairo_new_path(c);
  }
  FImpl->end();
}

void TVectorDevice::RoundRect(const TDrawState& S, const TRect& R, Integer CornerW, Integer CornerH) {
  ShapeBox b = shapeBox(S, R);
  if (b.R <= b.L || b.B <= b.T) return;
  if (!FImpl->begin(S)) return;
  cairo_t* c = FImpl->Cr;
  double h = b.Pw / 2;
  double rx = std::min(CornerW / 2.0, (b.R - b.L) / 2), ry = std::min(CornerH / 2.0, (b.B - b.T) / 2);
  cairo_new_path(c);
  roundRectPath(c, b.L + h, b.T + h, b.R - h, b.B - h, std::max(0.0, rx - h), std::max(0.0, ry - h));
  FImpl->fill(*S.Brush);
  FImpl->stroke(S, true);
  cairo_new_path(c);
  FImpl->end();
}

void TVectorDevice::Ellipse(const TDrawState& S, const TRect& R) {
  ShapeBox b = shapeBox(S, R);
  if (b.R <= b.L || b.B <= b.T) return;
  if (!FImpl->begin(S)) return;
  cairo_t* c = FImpl->Cr;
  double h = b.Pw / 2;
  cairo_new_path(c);
  ellipsePath(c, (b.L + b.R) / 2, (b.T + b.B) / 2, (b.R - b.L) / 2 - h, (b.B - b.T) / 2 - h);
  FImpl->fill(*S.Brush);
  FImpl->stroke(S, true);
  cairo_new_path(c);
  FImpl->end();
}

void TVectorDevice::Arc(const TDrawState& S, TArcKind Kind, const TRect& R, TPoint Start, TPoint End) {
  ShapeBox b = shapeBox(S, R);
  if (b.Pw == 0 && Kind == akArc) return;
  if (b.R <= b.L || b.B <= b.T) return;
  if (!FImpl->begin(S)) return;
  cairo_t* c = FImpl->Cr;
  double h = b.Pw / 2;
  double cx = (b.L + b.R) / 2, cy = (b.T + b.B) / 2;
  double rx = (b.R - b.L) / 2 - h, ry = (b.B - b.T) / 2 - h;
  if (rx > 0 && ry > 0) {
    double sx = Start.X + S.Origin.X + 0.5 - cx, sy = Start.Y + S.Origin.Y + 0.5 - cy;
    double ex = End.X + S.Origin.X + 0.5 - cx, ey = End.Y + S.Origin.Y + 0.5 - cy;
    // Angles on the unit circle the ellipse is scaled from; counter-clockwise on the page is
    // decreasing angle in the page's downward y.
    double a0 = std::atan2(sy / ry, sx / rx), a1 = std::atan2(ey / ry, ex / rx);
    double sweep = a0 - a1;
    while (sweep <= 1e-12) sweep += 2 * M_PI;
    while (sweep > 2 * M_PI) sweep -= 2 * M_PI;
    cairo_new_path(c);
    if (Kind == akPie) cairo_move_to(c, cx, cy);
    cairo_save(c);
    cairo_translate(c, cx, cy);
    cairo_scale(c, rx, ry);
    cairo_arc_negative(c, 0, 0, 1, a0, a0 - sweep);
    cairo_restore(c);
    if (Kind != akArc) {
      cairo_close_path(c);
      FImpl->fill(*S.Brush);
    }
    FImpl->stroke(S, Kind != akArc);
    cairo_new_path(c);
  }
  FImpl->end();
}

void TVectorDevice::FillRect(const TDrawState& S, const TRect& R) {
  if (R.Right <= R.Left || R.Bottom <= R.Top) return;
  if (!FImpl->begin(S)) return;
  cairo_t* c = FImpl->Cr;
  cairo_rectangle(c, R.Left + S.Origin.X, R.Top + S.Origin.Y, R.Width(), R.Height());
  FImpl->fill(*S.Brush);
  cairo_new_path(c);
  FImpl->end();
}

void TVectorDevice::FrameRect(const TDrawState& S, const TRect& R) {
  if (R.Right <= R.Left || R.Bottom <= R.Top) return;
  if (!FImpl->begin(S)) return;
  cairo_t* c = FImpl->Cr;
  {
    double l = R.Left + S.Origin.X, t = R.Top + S.Origin.Y, w = R.Width(), hh = R.Height();
    cairo_rectangle(c, l, t, w, hh);
    if (w > 2 && hh > 2) cairo_rectangle(c, l + 1, t + hh - 1, w - 2, -(hh - 2));  // the hole, wound the other way
    cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
    FImpl->fill(*S.Brush);
    cairo_new_path(c);
  }
  FImpl->end();
}

void TVectorDevice::DrawFocusRect(const TDrawState& S, const TRect& R) {
  if (R.Right <= R.Left || R.Bottom <= R.Top) return;
  if (!FImpl->begin(S, true)) return;
  cairo_t* c = FImpl->Cr;
  static const double dots[] = {1, 1};
  cairo_set_operator(c, CAIRO_OPERATOR_DIFFERENCE);
  cairo_set_source_rgb(c, 1, 1, 1);
  cairo_set_line_width(c, 1);
  cairo_set_dash(c, dots, 2, 0);
  cairo_rectangle(c, R.Left + S.Origin.X + 0.5, R.Top + S.Origin.Y + 0.5, R.Width() - 1, R.Height() - 1);
  cairo_stroke(c);
  FImpl->end();
}

void TVectorDevice::ExtTextOut(const TDrawState& S, Integer X, Integer Y, Cardinal Options, const TRect* Rect,
                               const AnsiString& Text, const Integer* Dx) {
  if (!FImpl->begin(S, true)) return;
  cairo_t* c = FImpl->Cr;
  const TFont& font = *S.Font;
  auto fi = detail::FontInstance(font, FPixelsPerInch);
  const double ox = X + S.Origin.X, oy = Y + S.Origin.Y;
  if (Rect) {
    double l = Rect->Left + S.Origin.X, t = Rect->Top + S.Origin.Y;
    if (Options & ETO_OPAQUE) {
      setColor(c, S.Brush->Color());
      cairo_rectangle(c, l, t, Rect->Width(), Rect->Height());
      cairo_fill(c);
    }
    if (Options & ETO_CLIPPED) {
      cairo_rectangle(c, l, t, Rect->Width(), Rect->Height());
      cairo_clip(c);
    }
  }
  const bool opaqueCell = (Options & ETO_OPAQUE) && !Rect;
  std::vector<double> pos(Text.size() + 1, 0);
  for (size_t i = 0; i < Text.size(); ++i)
    pos[i + 1] = pos[i] + (Dx ? Dx[i] : fi->Advance(static_cast<unsigned char>(Text[i])));
  const double width = pos.back();
  const double ascent = fi->Ascent, cell = fi->CellHeight();
  cairo_translate(c, ox, oy);
  Integer esc = ((font.Escapement() % 3600) + 3600) % 3600;
  if (esc) cairo_rotate(c, -esc * M_PI / 1800.0);
  if (opaqueCell) {
    setColor(c, S.Brush->Color());
    cairo_rectangle(c, 0, 0, width, cell);
    cairo_fill(c);
  }
  setColor(c, font.Color());
  if (!Text.empty() && !fi->File.empty()) {
    cairo_set_font_face(c, FImpl->faceFor(font));
    cairo_set_font_size(c, fi->EmPixels);
    const std::string utf8 = Cp1252ToUtf8(Text);
    cairo_glyph_t* glyphs = nullptr;
    int nGlyphs = 0;
    cairo_text_cluster_t* clusters = nullptr;
    int nClusters = 0;
    cairo_text_cluster_flags_t flags{};
    cairo_status_t st = cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(c), 0, ascent, utf8.data(),
                                                         int(utf8.size()), &glyphs, &nGlyphs, &clusters, &nClusters,
                                                         &flags);
    if (st == CAIRO_STATUS_SUCCESS) {
      // One glyph per character: the engine's advances place them, as on the screen.
      for (int i = 0; i < nGlyphs && size_t(i) < Text.size(); ++i) {
        glyphs[i].x = pos[size_t(i)];
        glyphs[i].y = ascent;
      }
      cairo_show_text_glyphs(c, utf8.data(), int(utf8.size()), glyphs, nGlyphs, clusters, nClusters, flags);
    } else {
      FImpl->note(st);
    }
    cairo_glyph_free(glyphs);
    cairo_text_cluster_free(clusters);
  }
  if (font.Style().Contains(fsUnderline)) {
    cairo_rectangle(c, 0, ascent + fi->UnderlinePos, width, fi->UnderlineThickness);
    cairo_fill(c);
  }
  if (font.Style().Contains(fsStrikeOut)) {
    cairo_rectangle(c, 0, ascent - fi->StrikePos, width, fi->UnderlineThickness);
    cairo_fill(c);
  }
  FImpl->end();
}

namespace {
// The source rectangle of a bitmap as an image Cairo can place, cut to the bitmap.
cairo_surface_t* imageOf(const TBitmap& Source, TRect& Src, TColor Transparent, bool Keyed) {
  TRect s{std::max(Src.Left, 0), std::max(Src.Top, 0), std::min(Src.Right, Source.Width()),
          std::min(Src.Bottom, Source.Height())};
  if (s.Right <= s.Left || s.Bottom <= s.Top) return nullptr;
  cairo_surface_t* img =
      cairo_image_surface_create(Keyed ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, s.Width(), s.Height());
  cairo_surface_flush(img);
  unsigned char* data = cairo_image_surface_get_data(img);
  int stride = cairo_image_surface_get_stride(img);
  std::uint32_t key = detail::ColorToPixel(ColorToRGB(Transparent));
  for (Integer y = 0; y < s.Height(); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    const std::uint32_t* src = Source.Bits() + size_t(s.Top + y) * size_t(Source.Width()) + size_t(s.Left);
    for (Integer x = 0; x < s.Width(); ++x) {
      std::uint32_t v = src[x] & 0xFFFFFF;
      row[x] = Keyed ? (v == key ? 0u : (0xFF000000u | v)) : v;
    }
  }
  cairo_surface_mark_dirty(img);
  Src = s;
  return img;
}
}  // namespace

void TVectorDevice::StretchBlt(const TDrawState& S, const TRect& Dest, const TBitmap& Source, const TRect& SrcRect,
                               TCopyMode Rop) {
  Byte code = Byte((std::uint32_t(Rop) >> 16) & 0xFF);
  Integer dw = Dest.Right - Dest.Left, dh = Dest.Bottom - Dest.Top;
  if (dw == 0 || dh == 0) return;
  if (!FImpl->begin(S, true)) return;
  cairo_t* c = FImpl->Cr;
  double dl = Dest.Left + S.Origin.X, dt = Dest.Top + S.Origin.Y;
  bool usesSource = ((code >> 2) & 0x33) != (code & 0x33);
  if (!usesSource) {
    // Fills: black, white, the brush, or the destination inverted.
    cairo_rectangle(c, std::min(dl, dl + dw), std::min(dt, dt + dh), std::abs(dw), std::abs(dh));
    if (code == 0x00) cairo_set_source_rgb(c, 0, 0, 0);
    else if (code == 0xFF) cairo_set_source_rgb(c, 1, 1, 1);
    else if (code == 0x55) {
      cairo_set_operator(c, CAIRO_OPERATOR_DIFFERENCE);
      cairo_set_source_rgb(c, 1, 1, 1);
    } else {
      FImpl->fill(*S.Brush);
      cairo_new_path(c);
      FImpl->end();
      return;
    }
    cairo_fill(c);
    FImpl->end();
    return;
  }
  TRect src = SrcRect;
  Integer sw = src.Right - src.Left, sh = src.Bottom - src.Top;
  if (sw <= 0 || sh <= 0) {
    FImpl->end();
    return;
  }
  TRect cut = src;
  cairo_surface_t* img = imageOf(Source, cut, clBlack, false);
  if (!img) {
    FImpl->end();
    return;
  }
  if (code == 0x33) {
    // NOTSRCCOPY: the inverted picture.
    cairo_t* inv = cairo_create(img);
    cairo_set_operator(inv, CAIRO_OPERATOR_DIFFERENCE);
    cairo_set_source_rgb(inv, 1, 1, 1);
    cairo_paint(inv);
    cairo_destroy(inv);
  }
  switch (code) {
    case 0x88: cairo_set_operator(c, CAIRO_OPERATOR_MULTIPLY); break;
    case 0xEE: cairo_set_operator(c, CAIRO_OPERATOR_LIGHTEN); break;
    case 0x66: cairo_set_operator(c, CAIRO_OPERATOR_DIFFERENCE); break;
    default: break;
  }
  cairo_rectangle(c, std::min(dl, dl + dw), std::min(dt, dt + dh), std::abs(dw), std::abs(dh));
  cairo_clip(c);
  cairo_translate(c, dl, dt);
  cairo_scale(c, double(dw) / sw, double(dh) / sh);
  cairo_set_source_surface(c, img, cut.Left - src.Left, cut.Top - src.Top);
  cairo_pattern_set_filter(cairo_get_source(c), CAIRO_FILTER_NEAREST);
  cairo_paint(c);
  cairo_surface_destroy(img);
  FImpl->end();
}

void TVectorDevice::TransparentBlt(const TDrawState& S, const TRect& Dest, const TBitmap& Source,
                                   const TRect& SrcRect, TColor Transparent) {
  Integer dw = Dest.Right - Dest.Left, dh = Dest.Bottom - Dest.Top;
  Integer sw = SrcRect.Right - SrcRect.Left, sh = SrcRect.Bottom - SrcRect.Top;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  if (!FImpl->begin(S, true)) return;
  cairo_t* c = FImpl->Cr;
  TRect cut = SrcRect;
  cairo_surface_t* img = imageOf(Source, cut, Transparent, true);
  if (img) {
    double dl = Dest.Left + S.Origin.X, dt = Dest.Top + S.Origin.Y;
    cairo_rectangle(c, dl, dt, dw, dh);
    cairo_clip(c);
    cairo_translate(c, dl, dt);
    cairo_scale(c, double(dw) / sw, double(dh) / sh);
    cairo_set_source_surface(c, img, cut.Left - SrcRect.Left, cut.Top - SrcRect.Top);
    cairo_pattern_set_filter(cairo_get_source(c), CAIRO_FILTER_NEAREST);
    cairo_paint(c);
    cairo_surface_destroy(img);
  }
  FImpl->end();
}

#else  // no Cairo

bool VectorDeviceAvailable() { return false; }

struct TVectorDevice::TImpl {};

namespace {
[[noreturn]] void noCairo() { throw EVectorDevice("PDF pages need Cairo, which this build leaves out"); }
}  // namespace

TVectorDevice::TVectorDevice(TWriteFunc, Integer PixelsPerInch, Integer) : FPixelsPerInch(PixelsPerInch) { noCairo(); }
TVectorDevice::~TVectorDevice() = default;
void TVectorDevice::BeginPage(double, double) { noCairo(); }
void TVectorDevice::EndPage() {}
void TVectorDevice::SetPagesPerPart(Integer) {}
void TVectorDevice::SetTitle(const AnsiString&) {}
void TVectorDevice::Finish() {}
void TVectorDevice::Check() const {}
void TVectorDevice::SetPixel(const TDrawState&, Integer, Integer, TColor) { noCairo(); }
void TVectorDevice::LineTo(const TDrawState&, TPoint, TPoint) { noCairo(); }
void TVectorDevice::Polyline(const TDrawState&, const TPoint*, Integer) { noCairo(); }
void TVectorDevice::Polygon(const TDrawState&, const TPoint*, Integer) { noCairo(); }
void TVectorDevice::Rectangle(const TDrawState&, const TRect&) { noCairo(); }
void TVectorDevice::RoundRect(const TDrawState&, const TRect&, Integer, Integer) { noCairo(); }
void TVectorDevice::Ellipse(const TDrawState&, const TRect&) { noCairo(); }
void TVectorDevice::Arc(const TDrawState&, TArcKind, const TRect&, TPoint, TPoint) { noCairo(); }
void TVectorDevice::FillRect(const TDrawState&, const TRect&) { noCairo(); }
void TVectorDevice::FrameRect(const TDrawState&, const TRect&) { noCairo(); }
void TVectorDevice::DrawFocusRect(const TDrawState&, const TRect&) { noCairo(); }
void TVectorDevice::ExtTextOut(const TDrawState&, Integer, Integer, Cardinal, const TRect*, const AnsiString&,
                               const Integer*) {
  noCairo();
}
void TVectorDevice::StretchBlt(const TDrawState&, const TRect&, const TBitmap&, const TRect&, TCopyMode) { noCairo(); }
void TVectorDevice::TransparentBlt(const TDrawState&, const TRect&, const TBitmap&, const TRect&, TColor) {
  noCairo();
}

#endif

}  // namespace vcl
