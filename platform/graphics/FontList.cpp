/*
 * Lists the scalable font families fontconfig knows, sorted and without repeats, and resolves a
 * requested name against that list before falling back to the font engine's matching.
 */
#include "platform/graphics/FontList.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "platform/graphics/FontEngine.h"
#include "platform/system/CodePage.h"

namespace vcl {

std::vector<AnsiString> InstalledFontFamilies(bool FixedPitchOnly) {
  std::vector<AnsiString> names;
  if (!FcInit()) return names;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  if (FixedPitchOnly) FcPatternAddInteger(pat, FC_SPACING, FC_MONO);
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* set = FcFontList(nullptr, pat, os);
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* fam = nullptr;
      // The first family name of a face is its own; later ones are translations.
      if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &fam) == FcResultMatch && fam)
        names.push_back(Utf8ToCp1252(reinterpret_cast<const char*>(fam)));
    }
    // The family strings belong to the set, so they have to be converted into names before it
    // goes.
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  // unique drops only neighbours, so spellings that differ just in case must be sorted together
  // first.
  std::sort(names.begin(), names.end(), [](const AnsiString& a, const AnsiString& b) { return AnsiCompareText(a, b) < 0; });
  names.erase(std::unique(names.begin(), names.end(), [](const AnsiString& a, const AnsiString& b) { return SameText(a, b); }),
              names.end());
  return names;
}

AnsiString InstalledFamilyFor(const AnsiString& Name) {
  for (const AnsiString& f : InstalledFontFamilies())
    if (SameText(f, Name)) return f;
  // Reached only when no installed family has this name: Tahoma then goes through the alias table
  // and gives DejaVu Sans if fontconfig finds it.
  return detail::MatchFont(Name, false, false).Family;
}

}  // namespace vcl
