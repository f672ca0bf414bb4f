// fontconfig + FreeType behind the canvas's text calls.
#include "platform/graphics/FontEngine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstring>
#include <cmath>
#include <list>
#include <map>
#include <tuple>

#include "platform/system/CodePage.h"

namespace vcl::detail {

namespace {

// The names the package's forms use, mapped to the metric-compatible faces we ship.
struct Alias {
  const char* Name;
  const char* Family;
};
constexpr Alias kAliases[] = {
    {"Arial", "Liberation Sans"},           {"Helvetica", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},   {"MS Shell Dlg", "Liberation Sans"},
    {"MS Shell Dlg 2", "Liberation Sans"},  {"System", "Liberation Sans"},
    {"Small Fonts", "Liberation Sans"},     {"Tahoma", "DejaVu Sans"},
    {"Verdana", "DejaVu Sans"},             {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},          {"MS Serif", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},     {"Courier", "Liberation Mono"},
    {"Fixedsys", "Liberation Mono"},        {"Terminal", "Liberation Mono"},
    {"Lucida Console", "DejaVu Sans Mono"},
};
constexpr const char* kDefaultFamily = "Liberation Sans";

bool gEngineAlive = false;

struct Engine {
  FT_Library Lib = nullptr;
  bool FcReady = false;
  std::map<std::tuple<AnsiString, bool, bool>, TFontMatch> Matches;
  std::map<std::pair<AnsiString, Integer>, FT_Face> Faces;
  using Key = std::tuple<AnsiString, Integer, Integer, bool, bool, bool>;
  std::list<std::pair<Key, std::shared_ptr<TFontInstance>>> Lru;  // most recent first
  size_t Bytes = 0;

  Engine() {
    FT_Init_FreeType(&Lib);
    FcReady = FcInit();
    gEngineAlive = true;
  }
  ~Engine() {
    Lru.clear();
    // Instances still held elsewhere lose their sizes with the faces below.
    gEngineAlive = false;
    for (auto& f : Faces) FT_Done_Face(f.second);
    if (Lib) FT_Done_FreeType(Lib);
  }

  // Opens a face once and keeps it until the engine is destroyed, even after the instances using
  // it are evicted. A failed open is stored as null, so a bad file is not tried again.
  FT_Face face(const AnsiString& file, Integer index) {
    auto k = std::make_pair(file, index);
    auto it = Faces.find(k);
    if (it != Faces.end()) return it->second;
    FT_Face f = nullptr;
    if (FT_New_Face(Lib, file.c_str(), index, &f) != 0) f = nullptr;
    Faces[k] = f;
    return f;
  }
};

Engine& engine() {
  static Engine e;
  return e;
}

// Drops the least recently used instance from the cache. Whoever still holds it keeps a working
// instance; its glyphs just stop counting against the bound.
void dropLast(Engine& e) {
  auto& victim = e.Lru.back();
  // The minimum keeps the unsigned total from wrapping below zero.
  e.Bytes -= std::min(e.Bytes, victim.second->FBytes);
  // From here on, glyphs rendered by a holder of this instance no longer add to the engine's
  // total.
  victim.second->FCached = false;
  e.Lru.pop_back();
}

// Keeps the glyph bytes within the bound after Owner rendered glyph Keep: other instances go
// first, least recently used first; when Owner alone is over, its other glyphs are let go
// (they are rendered again when asked for; callers use one glyph at a time).
void trimGlyphs(TFontInstance* Owner, Byte Keep) {
  Engine& e = engine();
  while (e.Bytes > kGlyphCacheLimit && e.Lru.size() > 1) {
    // Owner is in the middle of Glyph, and dropping it could destroy the glyph about to be
    // returned. Moving it to the front makes some other instance the victim, which the size check
    // guarantees exists.
    if (e.Lru.back().second.get() == Owner) e.Lru.splice(e.Lru.begin(), e.Lru, std::prev(e.Lru.end()));
    dropLast(e);
  }
  if (e.Bytes <= kGlyphCacheLimit) return;
  for (int c = 0; c < 256; ++c) {
    TGlyphImage& g = Owner->FGlyphs[size_t(c)];
    // Keep is the glyph whose reference Glyph is about to return. Blank glyphs such as the space
    // have no coverage to free, so they stay loaded and counted.
    if (c == Keep || !g.Loaded || g.Coverage.empty()) continue;
    // This must be the same sum that Glyph added, or the totals drift.
    size_t bytes = g.Coverage.size() + sizeof(TGlyphImage);
    // The advance outlives the image, so Advance still answers without loading the outline again.
    Owner->FAdvance[size_t(c)] = g.Advance;
    Owner->FHasAdvance[size_t(c)] = true;
    g = TGlyphImage{};
    Owner->FBytes -= std::min(Owner->FBytes, bytes);
    e.Bytes -= std::min(e.Bytes, bytes);
  }
}

// Asks fontconfig for the nearest scalable face. Any answer with a file and a family is written to
// out, even when the result is false because the family differs; MatchFont's last resort depends
// on this.
bool fcMatch(const AnsiString& family, bool bold, bool italic, TFontMatch& out) {
  Engine& e = engine();
  if (!e.FcReady) return false;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  // Both substitutions have to run before FcFontMatch, which expects a pattern already completed
  // with the configured rules and defaults.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern* m = FcFontMatch(nullptr, pat, &res);
  FcPatternDestroy(pat);
  if (!m) return false;
  FcChar8* file = nullptr;
  FcChar8* fam = nullptr;
  int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  bool ok = FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetString(m, FC_FAMILY, 0, &fam) == FcResultMatch;
  FcPatternGetInteger(m, FC_INDEX, 0, &index);
  FcPatternGetInteger(m, FC_WEIGHT, 0, &weight);
  FcPatternGetInteger(m, FC_SLANT, 0, &slant);
  if (ok) {
    // file and fam point into m, so they are used before m is destroyed.
    out.File = reinterpret_cast<const char*>(file);
    out.Family = reinterpret_cast<const char*>(fam);
    out.Index = index;
    // Bold is imitated only if the face found is lighter than demibold, and slant only if it is
    // upright, so a face that already has the style is not altered twice.
    out.SynthBold = bold && weight < FC_WEIGHT_DEMIBOLD;
    out.SynthItalic = italic && slant == FC_SLANT_ROMAN;
    // fontconfig always answers something; only the family asked for counts as found.
    ok = SameText(out.Family, family);
  }
  FcPatternDestroy(m);
  return ok;
}

}  // namespace

// Resolves a name through the alias table, then tries that family, the default family, DejaVu Sans
// and finally sans-serif, stopping at the first exact family. For example, "Tahoma" asks for
// DejaVu Sans first. The upper-case key matches the case-insensitive alias comparison.
TFontMatch MatchFont(const AnsiString& Name, bool Bold, bool Italic) {
  Engine& e = engine();
  auto key = std::make_tuple(UpperCase(Name), Bold, Italic);
  auto it = e.Matches.find(key);
  if (it != e.Matches.end()) return it->second;
  AnsiString family = Name;
  for (const Alias& a : kAliases)
    if (SameText(Name, a.Name)) family = a.Family;
  TFontMatch m;
  if (!fcMatch(family, Bold, Italic, m) && !fcMatch(kDefaultFamily, Bold, Italic, m) &&
      !fcMatch("DejaVu Sans", Bold, Italic, m)) {
    // Whatever fontconfig offers for sans-serif, as a last resort.
    fcMatch("sans-serif", Bold, Italic, m);
  }
  // Failures are remembered too. An empty File tells FontInstance to use placeholder boxes, and
  // fonts installed later are not noticed for a name already looked up.
  e.Matches[key] = m;
  return m;
}

TFontInstance::~TFontInstance() {
  if (FSize && gEngineAlive) FT_Done_Size(static_cast<FT_Size>(FSize));
}

size_t GlyphCacheBytes() { return engine().Bytes; }

Integer TFontInstance::Advance(Byte C) {
  if (FGlyphs[C].Loaded) return FGlyphs[C].Advance;
  if (FHasAdvance[C]) return FAdvance[C];
  FHasAdvance[C] = true;
  FT_Face face = static_cast<FT_Face>(FFace);
  if (!face) return FAdvance[C] = 0;
  // The same loading as Glyph, so both give the same advance.
  FT_Activate_Size(static_cast<FT_Size>(FSize));
  FT_Int32 flags = FT_LOAD_DEFAULT | (FMono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
  FT_UInt gi = FT_Get_Char_Index(face, Cp1252ToUnicode(C));
  if (FT_Load_Glyph(face, gi, flags) != 0) return FAdvance[C] = 0;
  FT_GlyphSlot slot = face->glyph;
  if (FSynthItalic) FT_GlyphSlot_Oblique(slot);
  if (FSynthBold) FT_GlyphSlot_Embolden(slot);
  return FAdvance[C] = Integer((slot->advance.x + 32) >> 6);
}

const TGlyphImage& TFontInstance::Glyph(Byte C) {
  TGlyphImage& g = FGlyphs[C];
  if (g.Loaded) return g;
  g.Loaded = true;
  FT_Face face = static_cast<FT_Face>(FFace);
  if (!face) return g;
  FT_Activate_Size(static_cast<FT_Size>(FSize));
  FT_Int32 flags = FT_LOAD_DEFAULT | (FMono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
  FT_UInt gi = FT_Get_Char_Index(face, Cp1252ToUnicode(C));
  if (FT_Load_Glyph(face, gi, flags) != 0) return g;
  FT_GlyphSlot slot = face->glyph;
  if (FSynthItalic) FT_GlyphSlot_Oblique(slot);
  if (FSynthBold) FT_GlyphSlot_Embolden(slot);
  g.Advance = Integer((slot->advance.x + 32) >> 6);
  if (FT_Render_Glyph(slot, FMono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return g;
  const FT_Bitmap& bm = slot->bitmap;
  g.Left = slot->bitmap_left;
  g.Top = slot->bitmap_top;
  g.Width = Integer(bm.width);
  g.Height = Integer(bm.rows);
  g.Coverage.assign(size_t(g.Width) * size_t(g.Height), 0);
  for (Integer y = 0; y < g.Height; ++y) {
    const unsigned char* row = bm.buffer + std::ptrdiff_t(y) * bm.pitch;
    if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
      std::memcpy(g.Coverage.data() + size_t(y) * size_t(g.Width), row, size_t(g.Width));
      continue;
    }
    for (Integer x = 0; x < g.Width; ++x) {
      Byte v = bm.pixel_mode == FT_PIXEL_MODE_MONO ? Byte(((row[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0)
                                                   : Byte(row[x]);
      g.Coverage[size_t(y) * size_t(g.Width) + size_t(x)] = v;
    }
  }
  FBytes += g.Coverage.size() + sizeof(TGlyphImage);
  if (FCached) {
    engine().Bytes += g.Coverage.size() + sizeof(TGlyphImage);
    trimGlyphs(this, C);
  }
  return g;
}

void TFontInstance::GlyphPart(Byte C, const TRect& Box, TGlyphImage& Out) {
  Out = TGlyphImage{};
  Out.Loaded = true;
  FT_Face face = static_cast<FT_Face>(FFace);
  const Integer w = Box.Right - Box.Left, h = Box.Bottom - Box.Top;
  if (!face || w <= 0 || h <= 0) return;
  FT_Activate_Size(static_cast<FT_Size>(FSize));
  FT_Int32 flags = FT_LOAD_DEFAULT | (FMono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
  FT_UInt gi = FT_Get_Char_Index(face, Cp1252ToUnicode(C));
  if (FT_Load_Glyph(face, gi, flags) != 0) return;
  FT_GlyphSlot slot = face->glyph;
  if (FSynthItalic) FT_GlyphSlot_Oblique(slot);
  if (FSynthBold) FT_GlyphSlot_Embolden(slot);
  Out.Advance = Integer((slot->advance.x + 32) >> 6);
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) {
    // Bitmap strikes are small by nature: cut them from the whole glyph.
    const TGlyphImage& g = Glyph(C);
    Out.Advance = g.Advance;
    Out.Left = Box.Left;
    Out.Top = -Box.Top;
    Out.Width = w;
    Out.Height = h;
    Out.Coverage.assign(size_t(w) * size_t(h), 0);
    for (Integer y = 0; y < h; ++y)
      for (Integer x = 0; x < w; ++x) {
        Integer gx = Box.Left + x - g.Left, gy = Box.Top + y + g.Top;
        if (gx >= 0 && gx < g.Width && gy >= 0 && gy < g.Height)
          Out.Coverage[size_t(y) * size_t(w) + size_t(x)] = g.Coverage[size_t(gy) * size_t(g.Width) + size_t(gx)];
      }
    return;
  }
  // Loading presets the box a whole rendering would fill; pixels outside it stay empty there, so
  // they stay empty here too.
  const TRect full{slot->bitmap_left, -slot->bitmap_top, slot->bitmap_left + Integer(slot->bitmap.width),
                   -slot->bitmap_top + Integer(slot->bitmap.rows)};
  const TRect cut{std::max(Box.Left, full.Left), std::max(Box.Top, full.Top), std::min(Box.Right, full.Right),
                  std::min(Box.Bottom, full.Bottom)};
  if (cut.Right <= cut.Left || cut.Bottom <= cut.Top) return;
  const Integer cw = cut.Right - cut.Left, ch = cut.Bottom - cut.Top;
  // Whole-pixel moves of the outline leave the rasteriser's coverage unchanged, so the box's
  // pixels come out as the whole glyph would have them: its bottom-left corner goes to (0, 0).
  FT_Outline_Translate(&slot->outline, -FT_Pos(cut.Left) * 64, FT_Pos(cut.Bottom) * 64);
  FT_Bitmap bm;
  FT_Bitmap_Init(&bm);
  bm.width = unsigned(cw);
  bm.rows = unsigned(ch);
  bm.pixel_mode = FMono ? FT_PIXEL_MODE_MONO : FT_PIXEL_MODE_GRAY;
  bm.num_grays = 256;
  bm.pitch = FMono ? (cw + 7) / 8 : cw;
  std::vector<unsigned char> buffer(size_t(bm.pitch) * size_t(ch), 0);
  bm.buffer = buffer.data();
  if (FT_Outline_Get_Bitmap(engine().Lib, &slot->outline, &bm) != 0) return;
  Out.Left = cut.Left;
  Out.Top = -cut.Top;
  Out.Width = cw;
  Out.Height = ch;
  if (!FMono) {
    Out.Coverage = std::move(buffer);
    return;
  }
  Out.Coverage.assign(size_t(cw) * size_t(ch), 0);
  for (Integer y = 0; y < ch; ++y)
    for (Integer x = 0; x < cw; ++x)
      Out.Coverage[size_t(y) * size_t(cw) + size_t(x)] = ((buffer[size_t(y) * size_t(bm.pitch) + size_t(x >> 3)] >> (7 - (x & 7))) & 1) ? 255 : 0;
}

std::shared_ptr<TFontInstance> FontInstance(const TFont& Font, Integer PixelsPerInch) {
  Engine& e = engine();
  bool bold = Font.Style().Contains(fsBold), italic = Font.Style().Contains(fsItalic);
  bool mono = Font.Quality() == fqNonAntialiased || Font.Quality() == fqDraft;
  // Height is stated at the font's own resolution; scale it to the device's.
  Integer h = Font.Height();
  if (h == 0) h = -11;
  if (PixelsPerInch != Font.PixelsPerInch() && Font.PixelsPerInch() > 0)
    h = Integer(std::lround(double(h) * PixelsPerInch / Font.PixelsPerInch()));
  h = std::clamp(h, -4000, 4000);
  Engine::Key key{UpperCase(Font.Name()), h, 0, bold, italic, mono};
  for (auto it = e.Lru.begin(); it != e.Lru.end(); ++it)
    if (it->first == key) {
      if (it != e.Lru.begin()) e.Lru.splice(e.Lru.begin(), e.Lru, it);
      return e.Lru.front().second;
    }

  TFontMatch m = MatchFont(Font.Name(), bold, italic);
  auto inst = std::make_shared<TFontInstance>();
  inst->Family = m.Family;
  inst->File = m.File;
  inst->FMono = mono;
  inst->FSynthBold = m.SynthBold;
  inst->FSynthItalic = m.SynthItalic;
  inst->Bold = bold;
  inst->Italic = italic;
  FT_Face face = m.File.empty() ? nullptr : e.face(m.File, m.Index);
  inst->FFace = face;
  FT_Size size = nullptr;
  if (face && FT_New_Size(face, &size) != 0) face = nullptr, inst->FFace = nullptr;
  inst->FSize = size;
  if (face) {
    double upem = face->units_per_EM ? face->units_per_EM : 2048;
    TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    double asc = os2 && os2->usWinAscent ? os2->usWinAscent : face->ascender;
    double desc = os2 && os2->usWinDescent ? os2->usWinDescent : -face->descender;
    Integer em = h < 0 ? -h : Integer(std::lround(h * upem / (asc + desc)));
    em = std::max(em, 1);
    inst->EmPixels = em;
    FT_Activate_Size(size);
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(em));
    inst->Ascent = Integer(std::ceil(asc * em / upem - 1e-9));
    inst->Descent = Integer(std::ceil(desc * em / upem - 1e-9));
    if (h > 0) inst->Descent = std::max(0, h - inst->Ascent);  // the cell is exactly what was asked
    inst->UnderlinePos = std::max(1, Integer(std::lround(-face->underline_position * em / upem)));
    inst->UnderlineThickness = std::max(1, Integer(std::lround(face->underline_thickness * em / upem)));
    inst->StrikePos = os2 && os2->yStrikeoutPosition ? Integer(std::lround(os2->yStrikeoutPosition * em / upem))
                                                     : inst->Ascent / 3;
    inst->FixedPitch = FT_IS_FIXED_WIDTH(face);
    // Average width as the classic metric: the advance of 'x' weighed like the lower case.
    inst->AveCharWidth = inst->Advance('x');
    // The face's own widest advance: asking each glyph would hint ninety-five of them for every
    // new size, which for a page of many sizes is most of the drawing.
    inst->MaxCharWidth = std::max(inst->AveCharWidth, Integer(std::lround(face->max_advance_width * double(em) / upem)));
  } else {
    // No face at all (no fonts installed): boxes of a plausible size keep layout working.
    Integer em = h < 0 ? -h : h;
    inst->EmPixels = em;
    inst->Ascent = em;
    inst->Descent = em / 4;
    inst->AveCharWidth = inst->MaxCharWidth = std::max(1, em / 2);
    for (auto& g : inst->FGlyphs) {
      g.Loaded = true;
      g.Advance = inst->AveCharWidth;
    }
  }

  e.Lru.emplace_front(key, inst);
  // Bound the cache: instances by count, glyph bytes by total, least recently used first.
  while (e.Lru.size() > kMaxFontInstances) dropLast(e);
  while (e.Bytes > kGlyphCacheLimit && e.Lru.size() > 1) dropLast(e);
  return inst;
}

}  // namespace vcl::detail
