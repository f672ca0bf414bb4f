// The 2500-object page of the form benchmarks and Cairo drawing the same primitives: shared by
// the raster benchmark (against an image surface) and the printing one (against a PDF surface).
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <utility>

#include "samples/OrderForm.h"

namespace kvbench {

using namespace kvKfm;


constexpr int kWidth = 2550, kHeight = 3300;

// The sample repeated until the document holds 2500 objects.
inline TKFM& page() {
  static TKFM doc;
  static bool made = false;
  if (!made) {
    TKFM sample;
    OrderForm::Load(sample);
    doc.Assign(&sample);
    while (doc.ObjCount() < MaxObjects) {
      for (Longint i = 0; i < sample.ObjCount() && doc.ObjCount() < MaxObjects; ++i) {
        TKFMRec r = sample.GetObj(i);
        if (r.HasStrings()) {
          r.SetTextIndex(static_cast<Word>(doc.AddString(sample.GetString(static_cast<Smallint>(r.TextIndex())))));
          r.SetFontIndex(static_cast<Word>(doc.AddString(sample.GetString(static_cast<Smallint>(r.FontIndex())))));
        }
        doc.Objects->Add(r.data());
      }
    }
    doc.ShowFields = true;
    made = true;
  }
  return doc;
}

inline void setColor(cairo_t* C, TColor Color) {
  cairo_set_source_rgb(C, (Color & 0xFF) / 255.0, ((Color >> 8) & 0xFF) / 255.0, ((Color >> 16) & 0xFF) / 255.0);
}

// The same objects at the same scale through Cairo: rectangles, rounded rectangles, ellipses,
// lines with dashes, and texts in their fonts, sizes and rotations.
// An 8 x 8 repeating tile of hatch lines, as a Cairo program would fill with a hatch.
inline cairo_pattern_t* hatchTile(TFillStyle Style, TColor Color) {
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_t* t = cairo_create(tile);
  cairo_set_source_rgb(t, (Color & 0xFF) / 255.0, ((Color >> 8) & 0xFF) / 255.0, ((Color >> 16) & 0xFF) / 255.0);
  cairo_set_line_width(t, 1);
  cairo_move_to(t, 0, 0);
  cairo_line_to(t, 8, 8);
  if (Style == fsHash) {
    cairo_move_to(t, 8, 0);
    cairo_line_to(t, 0, 8);
  }
  cairo_stroke(t);
  cairo_destroy(t);
  cairo_pattern_t* p = cairo_pattern_create_for_surface(tile);
  cairo_surface_destroy(tile);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
  return p;
}

// Hatches: false fills hatched shapes with their colour (the raster comparison), true with a
// repeating tile of hatch lines.
inline void drawPeer(cairo_t* C, TKFM& D, bool Hatches = false) {
  const double sx = double(kWidth) / D.Header.PageWidth(), sy = double(kHeight) / D.Header.PageHeight();
  cairo_set_antialias(C, CAIRO_ANTIALIAS_NONE);
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_NONE);
  cairo_set_font_options(C, fo);
  cairo_font_options_destroy(fo);
  cairo_set_source_rgb(C, 1, 1, 1);
  cairo_paint(C);
  for (Longint i = 0; i < D.ObjCount(); ++i) {
    TKFMRec o = D.GetObj(i);
    double x1 = std::trunc(sx * o.X()), y1 = std::trunc(sy * o.Y());
    double x2 = std::trunc(sx * (o.X() + o.ObjWidth())), y2 = std::trunc(sy * (o.Y() + o.ObjHeight()));
    switch (o.Kind()) {
      case kfText:
      case kfField: {
        AnsiString font = D.GetString(static_cast<Smallint>(o.FontIndex()));
        cairo_select_font_face(C, font.c_str(), (o.FontStyle() & fbItalic) ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                               (o.FontStyle() & fbBold) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        int fh = o.FontHeight() > 0 ? o.FontHeight() : o.ObjHeight();
        cairo_set_font_size(C, std::round(sx * fh));
        setColor(C, TKFM::ByteToColor(o.FontColor()));
        cairo_save(C);
        cairo_move_to(C, x1, y1 + sx * fh);
        if (o.Rotation() == 1) cairo_rotate(C, M_PI / 2);
        if (o.Rotation() == 2) cairo_rotate(C, -M_PI / 2);
        cairo_show_text(C, D.GetString(static_cast<Smallint>(o.TextIndex())).c_str());
        cairo_restore(C);
        break;
      }
      case kfFrame:
      case kfCkBox:
      case kfRoundRect:
      case kfEllipse: {
        double w = std::max(1.0, std::trunc(sx * o.LineWidth()));
        cairo_new_path(C);
        if (o.Kind() == kfEllipse) {
          cairo_save(C);
          cairo_translate(C, (x1 + x2) / 2, (y1 + y2) / 2);
          cairo_scale(C, std::max(1.0, (x2 - x1) / 2), std::max(1.0, (y2 - y1) / 2));
          cairo_arc(C, 0, 0, 1, 0, 2 * M_PI);
          cairo_restore(C);
        } else if (o.Radius() > 0 && o.Kind() != kfCkBox) {
          double r = sx * o.Radius() / 2;
          cairo_arc(C, x2 - r, y1 + r, r, -M_PI / 2, 0);
          cairo_arc(C, x2 - r, y2 - r, r, 0, M_PI / 2);
          cairo_arc(C, x1 + r, y2 - r, r, M_PI / 2, M_PI);
          cairo_arc(C, x1 + r, y1 + r, r, M_PI, 3 * M_PI / 2);
          cairo_close_path(C);
        } else {
          cairo_rectangle(C, x1 + w / 2, y1 + w / 2, x2 - x1 - w, y2 - y1 - w);
        }
        if (o.FillStyle() != fsClear && o.Kind() != kfCkBox) {
          if (Hatches && (o.FillStyle() == fsDiagonal || o.FillStyle() == fsHash)) {
            cairo_pattern_t* p = hatchTile(o.FillStyle(), TKFM::ByteToColor(o.FillColor()));
            cairo_set_source(C, p);
            cairo_fill_preserve(C);
            cairo_pattern_destroy(p);
          } else {
            setColor(C, TKFM::ByteToColor(o.FillColor()));
            cairo_fill_preserve(C);
          }
        }
        setColor(C, TKFM::ByteToColor(o.LineColor()));
        cairo_set_line_width(C, w);
        static const double dash[] = {18, 6};
        cairo_set_dash(C, dash, o.LineStyle() == 1 ? 2 : 0, 0);
        cairo_stroke(C);
        break;
      }
      case kfLine: {
        double cx = std::trunc((x2 - x1) / 2) + x1, cy = std::trunc((y2 - y1) / 2) + y1;
        double w = std::max(1.0, std::trunc(sx * o.LineWidth()));
        setColor(C, TKFM::ByteToColor(o.LineColor()));
        cairo_set_line_width(C, w);
        static const double dash[] = {18, 6};
        static const double dot[] = {3, 3};
        if (o.LineStyle() == 1) cairo_set_dash(C, dash, 2, 0);
        else if (o.LineStyle() == 2) cairo_set_dash(C, dot, 2, 0);
        else cairo_set_dash(C, dash, 0, 0);
        switch (o.LineType()) {
          case ltHorz: cairo_move_to(C, x1, cy + 0.5); cairo_line_to(C, x2, cy + 0.5); break;
          case ltVert: cairo_move_to(C, cx + 0.5, y1); cairo_line_to(C, cx + 0.5, y2); break;
          case ltDiagL: cairo_move_to(C, x1, y1); cairo_line_to(C, x2, y2); break;
          default: cairo_move_to(C, x2, y1); cairo_line_to(C, x1, y2); break;
        }
        cairo_stroke(C);
        break;
      }
      default:
        break;
    }
  }
}

// Processor time of this single-threaded process, so a busy machine does not tilt the ratio.
inline double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Ours and the peer alternate, so drift in the machine's load falls on both alike.
template <typename A, typename B>
std::pair<double, double> msPerRun(A&& Ours, B&& Peer, int Times) {
  Ours();  // warm the font caches
  Peer();
  double a = 0, b = 0;
  for (int i = 0; i < Times; ++i) {
    double t0 = cpuMs();
    Ours();
    double t1 = cpuMs();
    Peer();
    double t2 = cpuMs();
    a += t1 - t0;
    b += t2 - t1;
  }
  return {a / Times, b / Times};
}

}  // namespace kvbench
