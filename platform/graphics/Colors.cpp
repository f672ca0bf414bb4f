// The colour scheme behind system colours, and colour names for form files and the designer.
#include <array>
#include <cstdlib>

#include "platform/graphics/Graphics.h"

namespace vcl {

namespace {

// Holds the table of system colours and translates colours to and from text. Values are laid out
// 0x00BBGGRR, so 0x800000 is navy and 0xE1FFFF a pale yellow. This constant is the starting
// scheme; a changeable copy of it serves GetSysColor and SetSysColor, and ColorToRGB resolves
// system colours through that copy. Names come from one table searched from the top in both
// directions, with a hexadecimal form for colours that have no name. The order of entries here is
// the system colour index, so entries must not be moved.
constexpr std::array<TColor, COLOR_SYSCOUNT> kClassicScheme = {
    0xC0C0C0,  // scroll bar
    0x808000,  // desktop
    0x800000,  // active caption
    0x808080,  // inactive caption
    0xC0C0C0,  // menu
    0xFFFFFF,  // window
    0x000000,  // window frame
    0x000000,  // menu text
    0x000000,  // window text
    0xFFFFFF,  // caption text
    0xC0C0C0,  // active border
    0xC0C0C0,  // inactive border
    0x808080,  // application work space
    0x800000,  // highlight
    0xFFFFFF,  // highlight text
    0xC0C0C0,  // button face
    0x808080,  // button shadow
    0x808080,  // grey text
    0x000000,  // button text
    0xC0C0C0,  // inactive caption text
    0xFFFFFF,  // button highlight
    0x000000,  // 3-D dark shadow
    0xC0C0C0,  // 3-D light
    0x000000,  // tooltip text
    0xE1FFFF,  // tooltip background
    0xC0C0C0,  // (no colour of its own)
    0x800000,  // hot-tracked item
    0xD08410,  // far end of the active caption's gradient
    0xB5B5B5,  // far end of the inactive caption's gradient
    0x800000,  // highlighted menu item
    0xC0C0C0,  // menu bar
};

// The one changeable copy, shared by the whole process. Being local to the function, it is set up
// on first use, so code that runs during static initialisation of other units can already ask for
// colours. It is returned by reference because SetSysColor and ResetSysColors write through it.
std::array<TColor, COLOR_SYSCOUNT>& scheme() {
  static std::array<TColor, COLOR_SYSCOUNT> s = kClassicScheme;
  return s;
}

// A colour written as the web writes it, 0xRRGGBB.
constexpr TColor webColor(std::uint32_t Rgb) { return RGB(Byte(Rgb >> 16), Byte(Rgb >> 8), Byte(Rgb)); }

// Pairs a colour with its identifier. The names are string literals, so the pointers stay valid
// for the life of the program.
struct NamedColor {
  TColor Color;
  const char* Name;
};

// Order matters: a lookup by value returns the first match, so new aliases belong after the name
// that should be written. clWebAqua and clWebCyan share one value, for example, and clWebCyan can
// be read but is never written. webColor swaps red and blue on the way in, so 0xFFA500 for
// clWebOrange is stored as 0x00A5FF.
constexpr NamedColor kNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"}, {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"}, {clMenu, "clMenu"}, {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"}, {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"}, {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"}, {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"}, {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"}, {clGrayText, "clGrayText"}, {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"}, {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"}, {clHotLight, "clHotLight"},
    {clMenuBar, "clMenuBar"}, {clMenuHighlight, "clMenuHighlight"},
    {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"}, {clMedGray, "clMedGray"},
    {clNone, "clNone"}, {clDefault, "clDefault"},
    // The web colours. Those equal to a colour above read by their own name and write by the
    // earlier one, as a value has one name in a file.
    {webColor(0xF0F8FF), "clWebAliceBlue"},
    {webColor(0xFAEBD7), "clWebAntiqueWhite"},
    {webColor(0x00FFFF), "clWebAqua"},
    {webColor(0x7FFFD4), "clWebAquamarine"},
    {webColor(0xF0FFFF), "clWebAzure"},
    {webColor(0xF5F5DC), "clWebBeige"},
    {webColor(0xFFE4C4), "clWebBisque"},
    {webColor(0x000000), "clWebBlack"},
    {webColor(0xFFEBCD), "clWebBlanchedAlmond"},
    {webColor(0x0000FF), "clWebBlue"},
    {webColor(0x8A2BE2), "clWebBlueViolet"},
    {webColor(0xA52A2A), "clWebBrown"},
    {webColor(0xDEB887), "clWebBurlyWood"},
    {webColor(0x5F9EA0), "clWebCadetBlue"},
    {webColor(0x7FFF00), "clWebChartreuse"},
    {webColor(0xD2691E), "clWebChocolate"},
    {webColor(0xFF7F50), "clWebCoral"},
    {webColor(0x6495ED), "clWebCornflowerBlue"},
    {webColor(0xFFF8DC), "clWebCornsilk"},
    {webColor(0xDC143C), "clWebCrimson"},
    {webColor(0x00FFFF), "clWebCyan"},
    {webColor(0x00008B), "clWebDarkBlue"},
    {webColor(0x008B8B), "clWebDarkCyan"},
    {webColor(0xB8860B), "clWebDarkGoldenrod"},
    {webColor(0xA9A9A9), "clWebDarkGray"},
    {webColor(0x006400), "clWebDarkGreen"},
    {webColor(0xBDB76B), "clWebDarkKhaki"},
    {webColor(0x8B008B), "clWebDarkMagenta"},
    {webColor(0x556B2F), "clWebDarkOliveGreen"},
    {webColor(0xFF8C00), "clWebDarkOrange"},
    {webColor(0x9932CC), "clWebDarkOrchid"},
    {webColor(0x8B0000), "clWebDarkRed"},
    {webColor(0xE9967A), "clWebDarkSalmon"},
    {webColor(0x8FBC8F), "clWebDarkSeaGreen"},
    {webColor(0x483D8B), "clWebDarkSlateBlue"},
    {webColor(0x2F4F4F), "clWebDarkSlategray"},
    {webColor(0x00CED1), "clWebDarkTurquoise"},
    {webColor(0x9400D3), "clWebDarkViolet"},
    {webColor(0xFF1493), "clWebDeepPink"},
    {webColor(0x00BFFF), "clWebDeepSkyBlue"},
    {webColor(0x696969), "clWebDimGray"},
    {webColor(0x1E90FF), "clWebDodgerBlue"},
    {webColor(0xB22222), "clWebFirebrick"},
    {webColor(0xFFFAF0), "clWebFloralWhite"},
    {webColor(0x228B22), "clWebForestGreen"},
    {webColor(0xFF00FF), "clWebFuchsia"},
    {webColor(0xDCDCDC), "clWebGainsboro"},
    {webColor(0xF8F8FF), "clWebGhostWhite"},
    {webColor(0xFFD700), "clWebGold"},
    {webColor(0xDAA520), "clWebGoldenrod"},
    {webColor(0x808080), "clWebGray"},
    {webColor(0x008000), "clWebGreen"},
    {webColor(0xADFF2F), "clWebGreenYellow"},
    {webColor(0xF0FFF0), "clWebHoneydew"},
    {webColor(0xFF69B4), "clWebHotPink"},
    {webColor(0xCD5C5C), "clWebIndianRed"},
    {webColor(0x4B0082), "clWebIndigo"},
    {webColor(0xFFFFF0), "clWebIvory"},
    {webColor(0xF0E68C), "clWebKhaki"},
    {webColor(0xE6E6FA), "clWebLavender"},
    {webColor(0xFFF0F5), "clWebLavenderBlush"},
    {webColor(0x7CFC00), "clWebLawnGreen"},
    {webColor(0xFFFACD), "clWebLemonChiffon"},
    {webColor(0xADD8E6), "clWebLightBlue"},
    {webColor(0xF08080), "clWebLightCoral"},
    {webColor(0xE0FFFF), "clWebLightCyan"},
    {webColor(0xFAFAD2), "clWebLightGoldenrodYellow"},
    {webColor(0x90EE90), "clWebLightGreen"},
    {webColor(0xD3D3D3), "clWebLightGrey"},
    {webColor(0xFFB6C1), "clWebLightPink"},
    {webColor(0xFFA07A), "clWebLightSalmon"},
    {webColor(0x20B2AA), "clWebLightSeaGreen"},
    {webColor(0x87CEFA), "clWebLightSkyBlue"},
    {webColor(0x778899), "clWebLightSlateGray"},
    {webColor(0xB0C4DE), "clWebLightSteelBlue"},
    {webColor(0xFFFFE0), "clWebLightYellow"},
    {webColor(0x00FF00), "clWebLime"},
    {webColor(0x32CD32), "clWebLimeGreen"},
    {webColor(0xFAF0E6), "clWebLinen"},
    {webColor(0xFF00FF), "clWebMagenta"},
    {webColor(0x800000), "clWebMaroon"},
    {webColor(0x66CDAA), "clWebMediumAquamarine"},
    {webColor(0x0000CD), "clWebMediumBlue"},
    {webColor(0xBA55D3), "clWebMediumOrchid"},
    {webColor(0x9370DB), "clWebMediumPurple"},
    {webColor(0x3CB371), "clWebMediumSeaGreen"},
    {webColor(0x7B68EE), "clWebMediumSlateBlue"},
    {webColor(0x00FA9A), "clWebMediumSpringGreen"},
    {webColor(0x48D1CC), "clWebMediumTurquoise"},
    {webColor(0xC71585), "clWebMediumVioletRed"},
    {webColor(0x191970), "clWebMidnightBlue"},
    {webColor(0xF5FFFA), "clWebMintCream"},
    {webColor(0xFFE4E1), "clWebMistyRose"},
    {webColor(0xFFE4B5), "clWebMoccasin"},
    {webColor(0xFFDEAD), "clWebNavajoWhite"},
    {webColor(0x000080), "clWebNavy"},
    {webColor(0xFDF5E6), "clWebOldLace"},
    {webColor(0x808000), "clWebOlive"},
    {webColor(0x6B8E23), "clWebOliveDrab"},
    {webColor(0xFFA500), "clWebOrange"},
    {webColor(0xFF4500), "clWebOrangeRed"},
    {webColor(0xDA70D6), "clWebOrchid"},
    {webColor(0xEEE8AA), "clWebPaleGoldenrod"},
    {webColor(0x98FB98), "clWebPaleGreen"},
    {webColor(0xAFEEEE), "clWebPaleTurquoise"},
    {webColor(0xDB7093), "clWebPaleVioletRed"},
    {webColor(0xFFEFD5), "clWebPapayaWhip"},
    {webColor(0xFFDAB9), "clWebPeachPuff"},
    {webColor(0xCD853F), "clWebPeru"},
    {webColor(0xFFC0CB), "clWebPink"},
    {webColor(0xDDA0DD), "clWebPlum"},
    {webColor(0xB0E0E6), "clWebPowderBlue"},
    {webColor(0x800080), "clWebPurple"},
    {webColor(0xFF0000), "clWebRed"},
    {webColor(0xBC8F8F), "clWebRosyBrown"},
    {webColor(0x4169E1), "clWebRoyalBlue"},
    {webColor(0x8B4513), "clWebSaddleBrown"},
    {webColor(0xFA8072), "clWebSalmon"},
    {webColor(0xF4A460), "clWebSandyBrown"},
    {webColor(0x2E8B57), "clWebSeaGreen"},
    {webColor(0xFFF5EE), "clWebSeashell"},
    {webColor(0xA0522D), "clWebSienna"},
    {webColor(0xC0C0C0), "clWebSilver"},
    {webColor(0x87CEEB), "clWebSkyBlue"},
    {webColor(0x6A5ACD), "clWebSlateBlue"},
    {webColor(0x708090), "clWebSlateGray"},
    {webColor(0xFFFAFA), "clWebSnow"},
    {webColor(0x00FF7F), "clWebSpringGreen"},
    {webColor(0x4682B4), "clWebSteelBlue"},
    {webColor(0xD2B48C), "clWebTan"},
    {webColor(0x008080), "clWebTeal"},
    {webColor(0xD8BFD8), "clWebThistle"},
    {webColor(0xFF6347), "clWebTomato"},
    {webColor(0x40E0D0), "clWebTurquoise"},
    {webColor(0xEE82EE), "clWebViolet"},
    {webColor(0xF5DEB3), "clWebWheat"},
    {webColor(0xFFFFFF), "clWebWhite"},
    {webColor(0xF5F5F5), "clWebWhiteSmoke"},
    {webColor(0xFFFF00), "clWebYellow"},
    {webColor(0x9ACD32), "clWebYellowGreen"},
};

}  // namespace

// An index outside the table gives black instead of failing, so the result alone does not tell a
// bad index from a black entry.
TColor GetSysColor(Integer Index) {
  if (Index < 0 || Index >= COLOR_SYSCOUNT) return 0;
  return scheme()[static_cast<size_t>(Index)];
}

// Returns the previous colour so a caller can put it back later. A bad index changes nothing and
// returns 0. Nothing is notified from here, so whoever changes the scheme has to see to
// repainting.
TColor SetSysColor(Integer Index, TColor Value) {
  if (Index < 0 || Index >= COLOR_SYSCOUNT) return 0;
  TColor old = scheme()[static_cast<size_t>(Index)];
  // The top byte is removed so that entries are plain RGB and ColorToRGB needs only one lookup. A
  // system colour passed as Value is cut down, not resolved, so resolve it with ColorToRGB
  // beforehand.
  scheme()[static_cast<size_t>(Index)] = Value & 0xFFFFFF;
  return old;
}

// Copies the constant scheme over the live one, which undoes every SetSysColor at once.
void ResetSysColors() { scheme() = kClassicScheme; }

// Reduces a colour to plain 0x00BBGGRR, following the scheme as it stands at the time of the call.
// Keep the symbolic colour and resolve it when drawing if later scheme changes should show.
TColor ColorToRGB(TColor Color) {
  std::uint32_t v = static_cast<std::uint32_t>(Color);
  // The top bit marks a system colour and the low byte is its index: 0x8000000F looks up entry 15,
  // the button face, which is 0xC0C0C0 in the starting scheme. An index past the table comes back
  // black.
  if (v & 0x80000000u) return GetSysColor(Integer(v & 0xFF));
  // These two markers are not real colours. They are tested before the masking below, which would
  // otherwise turn their low bits into a colour.
  if (Color == clNone || Color == clDefault) return 0;
  // Drops remaining flag bits in the top byte: 0x02123456 becomes 0x123456.
  return TColor(v & 0xFFFFFF);
}

// Compares exact values and resolves nothing, so a system colour is found by its own name and not
// by that of the colour it currently shows. Ident is left alone when there is no match.
bool ColorToIdent(TColor Color, AnsiString& Ident) {
  for (const auto& n : kNames)
    if (n.Color == Color) {
      Ident = n.Name;
      return true;
    }
  return false;
}

bool IdentToColor(const AnsiString& Ident, TColor& Color) {
  // Case is ignored, so clred and clRed read alike. Color is written only on success.
  for (const auto& n : kNames)
    if (SameText(Ident, n.Name)) {
      Color = n.Color;
      return true;
    }
  return false;
}

// The result can be read back by StringToColor: either a name from the table or a dollar sign with
// eight hexadecimal digits.
AnsiString ColorToString(TColor Color) {
  AnsiString s;
  if (ColorToIdent(Color, s)) return s;
  char buf[16];
  // Goes through unsigned so that colours with the top bit set print as eight digits, not as a
  // negative number. The text takes 9 characters and a terminator, which fits the buffer.
  std::snprintf(buf, sizeof buf, "$%08X", static_cast<unsigned>(Color));
  return buf;
}

// Tries the names first, then a decimal number or one in hexadecimal after $ or 0x, with an
// optional leading minus. Text that is neither, including an empty string, throws EConvertError.
TColor StringToColor(const AnsiString& S) {
  // Left unset on purpose to be filled by IdentToColor; it is read only when that returns true.
  TColor c;
  if (IdentToColor(S, c)) return c;
  if (!S.empty()) {
    const char* p = S.c_str();
    int base = 10;
    bool neg = false;
    // System colours are negative as signed decimals: -2147483633 is the same 32 bits as
    // 0x8000000F.
    if (*p == '-') {
      neg = true;
      ++p;
    }
    // The prefix is removed here and the base given explicitly, so a plain leading zero does not
    // switch to octal: 010 is ten.
    if (*p == '$') {
      base = 16;
      ++p;
    } else if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
      base = 16;
      p += 2;
    }
    char* end = nullptr;
    // A sign or prefix with no digits after it, such as a lone $, falls through to the exception.
    if (*p) {
      unsigned long long v = std::strtoull(p, &end, base);
      // The whole text must be consumed, so 12ab is refused. The limit rejects values beyond 32
      // bits, including the maximum that strtoull returns on overflow.
      if (end && *end == 0 && v <= 0xFFFFFFFFull) {
        std::uint32_t u = static_cast<std::uint32_t>(v);
        return neg ? TColor(-static_cast<std::int64_t>(u)) : TColorOf(u);
      }
    }
  }
  throw EConvertError("'" + S + "' is not a valid color value");
}

}  // namespace vcl

namespace vcl {

// Builds the list from kNames once, on the first call, so a colour added there appears here
// without further work. Aliases with equal values are all present, in table order.
TIdentsOption ColorIdents() {
  static const std::vector<TIdentMapEntry> idents = [] {
    std::vector<TIdentMapEntry> v;
    for (const auto& n : kNames) v.push_back(TIdentMapEntry{n.Color, n.Name});
    return v;
  }();
  // Hands out a pointer into the static vector, not a copy. It remains valid because the vector is
  // never changed after it is built.
  return TIdentsOption{idents.data(), idents.size()};
}

// Names for the Windows character set numbers, such as 204 for RUSSIAN_CHARSET. The array is
// static so that its entries outlive the call.
TIdentsOption CharsetIdents() {
  static const TIdentMapEntry idents[] = {
      {ANSI_CHARSET, "ANSI_CHARSET"}, {DEFAULT_CHARSET, "DEFAULT_CHARSET"}, {SYMBOL_CHARSET, "SYMBOL_CHARSET"},
      {77, "MAC_CHARSET"},            {128, "SHIFTJIS_CHARSET"},            {129, "HANGEUL_CHARSET"},
      {130, "JOHAB_CHARSET"},         {134, "GB2312_CHARSET"},              {136, "CHINESEBIG5_CHARSET"},
      {161, "GREEK_CHARSET"},         {162, "TURKISH_CHARSET"},             {163, "VIETNAMESE_CHARSET"},
      {177, "HEBREW_CHARSET"},        {178, "ARABIC_CHARSET"},              {186, "BALTIC_CHARSET"},
      {204, "RUSSIAN_CHARSET"},       {222, "THAI_CHARSET"},                {238, "EASTEUROPE_CHARSET"},
      {OEM_CHARSET, "OEM_CHARSET"},
  };
  return IntIdents(idents);
}

}  // namespace vcl
