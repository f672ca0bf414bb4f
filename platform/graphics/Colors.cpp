// The colour scheme behind system colours, and colour names for form files and the designer.
#include <array>
#include <cstdlib>

#include "platform/graphics/Graphics.h"

namespace vcl {

namespace {

// Resolves system colours to RGB and converts colours to and from text. ColorToRGB sends a value
// with the high bit set to GetSysColor, which reads one mutable table shared by the whole process;
// SetSysColor and ResetSysColors write that same table without locking. Text conversion scans the
// name list in either direction and falls back to hexadecimal or decimal numbers. The entries here
// are positional: each must sit at the index of its COLOR_ constant, so reordering either list
// gives system colours the wrong values.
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
};

// The function-local static is filled from the classic scheme on first use, so a call made during
// another file's static initialisation still finds a ready table. Callers get a reference and
// write through it.
std::array<TColor, COLOR_SYSCOUNT>& scheme() {
  static std::array<TColor, COLOR_SYSCOUNT> s = kClassicScheme;
  return s;
}

struct NamedColor {
  TColor Color;
  const char* Name;
};

// Each value appears once, so a name found for a colour converts back to the same colour. clLtGray
// and clDkGray equal clSilver and clGray and are not listed, so their names are not recognised.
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
    {clInfoBk, "clInfoBk"}, {clNone, "clNone"}, {clDefault, "clDefault"},
};

}  // namespace

TColor GetSysColor(Integer Index) {
  if (Index < 0 || Index >= COLOR_SYSCOUNT) return 0;
  return scheme()[static_cast<size_t>(Index)];
}

TColor SetSysColor(Integer Index, TColor Value) {
  // An index out of range changes nothing and returns 0, which a caller cannot tell from an old
  // value of black.
  if (Index < 0 || Index >= COLOR_SYSCOUNT) return 0;
  TColor old = scheme()[static_cast<size_t>(Index)];
  // The mask drops the system-colour bit. Passing clBtnFace ($8000000F) would store $00000F, not
  // the button face colour, so resolve such values with ColorToRGB first.
  scheme()[static_cast<size_t>(Index)] = Value & 0xFFFFFF;
  return old;
}

void ResetSysColors() { scheme() = kClassicScheme; }

TColor ColorToRGB(TColor Color) {
  std::uint32_t v = static_cast<std::uint32_t>(Color);
  // clWindow is $80000005, so index 5 is looked up. CLR_INVALID also has the high bit set; its
  // index 255 is out of range and gives black.
  if (v & 0x80000000u) return GetSysColor(Integer(v & 0xFF));
  // This test must come before the mask, which would turn clNone ($1FFFFFFF) into white.
  if (Color == clNone || Color == clDefault) return 0;
  return TColor(v & 0xFFFFFF);
}

bool ColorToIdent(TColor Color, AnsiString& Ident) {
  for (const auto& n : kNames)
    if (n.Color == Color) {
      Ident = n.Name;
      return true;
    }
  return false;
}

// Color is written only on a match; StringToColor relies on the result before reading it.
bool IdentToColor(const AnsiString& Ident, TColor& Color) {
  for (const auto& n : kNames)
    if (SameText(Ident, n.Name)) {
      Color = n.Color;
      return true;
    }
  return false;
}

AnsiString ColorToString(TColor Color) {
  AnsiString s;
  if (ColorToIdent(Color, s)) return s;
  char buf[16];
  // The unsigned cast prints negative values as their 32-bit pattern: -1 becomes $FFFFFFFF, which
  // StringToColor reads back as -1.
  std::snprintf(buf, sizeof buf, "$%08X", static_cast<unsigned>(Color));
  return buf;
}

TColor StringToColor(const AnsiString& S) {
  TColor c;
  if (IdentToColor(S, c)) return c;
  if (!S.empty()) {
    const char* p = S.c_str();
    int base = 10;
    bool neg = false;
    if (*p == '-') {
      neg = true;
      ++p;
    }
    if (*p == '$') {
      base = 16;
      ++p;
    } else if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
      base = 16;
      p += 2;
    }
    char* end = nullptr;
    // A lone "-", "$" or "0x" leaves no digits and falls through to the exception, as does an
    // empty string.
    if (*p) {
      unsigned long long v = std::strtoull(p, &end, base);
      // The whole string must be consumed, so "12abc" fails. Numbers too long for strtoull come
      // back as its maximum and fail the 32-bit limit.
      if (end && *end == 0 && v <= 0xFFFFFFFFull) {
        std::uint32_t u = static_cast<std::uint32_t>(v);
        // Negation is done in 64 bits, so "-1" gives CLR_INVALID. Without a sign the bits are
        // kept, so "$8000000F" gives clBtnFace.
        return neg ? TColor(-static_cast<std::int64_t>(u)) : TColorOf(u);
      }
    }
  }
  throw EConvertError("'" + S + "' is not a valid color value");
}

}  // namespace vcl

namespace vcl {

TIdentsOption ColorIdents() {
  // Built once and kept for the life of the process, because the returned option is made from a
  // pointer into this vector.
  static const std::vector<TIdentMapEntry> idents = [] {
    std::vector<TIdentMapEntry> v;
    for (const auto& n : kNames) v.push_back(TIdentMapEntry{n.Color, n.Name});
    return v;
  }();
  return TIdentsOption{idents.data(), idents.size()};
}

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
