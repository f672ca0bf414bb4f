/*
 * Converts text between Windows-1252 bytes and Unicode, with kHigh supplying the 32 code points
 * that differ from Latin-1. The single-character routines do the mapping, and the string routines
 * loop over them. DecodeUtf8 is the shared UTF-8 step: it moves the caller's pointer forward on
 * success and on failure alike, which lets IsValidUtf8 and Utf8ToCp1252 agree on what is well
 * formed.
 */
#include "platform/system/CodePage.h"

namespace vcl {

namespace {

// 0x80..0x9F; the rest of the code page is Latin-1, byte value = code point.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

char32_t Cp1252ToUnicode(Byte C) { return C >= 0x80 && C < 0xA0 ? kHigh[C - 0x80] : C; }

bool TryUnicodeToCp1252(char32_t Cp, Char& Out) {
  // Code points 0x80 to 0x9F are left to the table search, which finds just the five that stand
  // for themselves there.
  if (Cp < 0x80 || (Cp >= 0xA0 && Cp <= 0xFF)) {
    Out = static_cast<Char>(Cp);
    return true;
  }
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == Cp) {
      Out = static_cast<Char>(0x80 + i);
      return true;
    }
  return false;
}

Char UnicodeToCp1252(char32_t Cp) {
  Char c = kUnmappedChar;
  // The result can be ignored because a failed lookup leaves c at kUnmappedChar.
  TryUnicodeToCp1252(Cp, c);
  return c;
}

bool DecodeUtf8(const char*& P, const char* End, char32_t& Cp) {
  auto lead = static_cast<unsigned char>(*P);
  Cp = lead;
  if (lead < 0x80) {
    ++P;
    return true;
  }
  // The lead byte fixes the length and the range the second byte may take (which is where the
  // overlong forms, the surrogates and the values past U+10FFFF are ruled out).
  int extra;
  unsigned char lo = 0x80, hi = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    // E0 A0 80 is U+0800, the first code point that needs three bytes; a smaller second byte would
    // spell a shorter form.
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    ++P;
    return false;
  }
  // The sequence takes extra + 1 bytes, so this must be checked before P[1] is read.
  if (End - P <= extra) {
    ++P;
    return false;
  }
  auto second = static_cast<unsigned char>(P[1]);
  if (second < lo || second > hi) {
    ++P;
    return false;
  }
  // Keeps the payload bits of the lead byte. For E2 82 AC extra is 2 and the mask 0x0F, so v goes
  // from 0x2 to 0x82 to 0x20AC.
  char32_t v = lead & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    auto b = static_cast<unsigned char>(P[i]);
    if (!isContinuation(b)) {
      // Moves one byte only, so a valid character that starts inside the broken sequence is still
      // found.
      ++P;
      return false;
    }
    v = v << 6 | (b & 0x3F);
  }
  Cp = v;
  P += extra + 1;
  return true;
}

// Each branch takes the shortest form: 0xE9 is below 0x800 and gives C3 A9.
void AppendUtf8(std::string& Out, char32_t Cp) {
  if (Cp < 0x80) {
    Out += static_cast<char>(Cp);
  } else if (Cp < 0x800) {
    Out += static_cast<char>(0xC0 | (Cp >> 6));
    Out += static_cast<char>(0x80 | (Cp & 0x3F));
  } else if (Cp < 0x10000) {
    Out += static_cast<char>(0xE0 | (Cp >> 12));
    Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Cp & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (Cp >> 18));
    Out += static_cast<char>(0x80 | ((Cp >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Cp & 0x3F));
  }
}

std::string Cp1252ToUtf8(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (char ch : Text) AppendUtf8(out, Cp1252ToUnicode(static_cast<Byte>(ch)));
  return out;
}

bool IsValidUtf8(std::string_view Text) {
  const char* p = Text.data();
  const char* end = p + Text.size();
  while (p < end) {
    if (static_cast<unsigned char>(*p) < 0x80) {
      ++p;
      continue;
    }
    char32_t cp;
    if (!DecodeUtf8(p, end, cp)) return false;
  }
  return true;
}

AnsiString Utf8OrCp1252ToCp1252(std::string_view Text) {
  bool ascii = true;
  for (char c : Text)
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  // A lone E9 byte is not valid UTF-8, so such text is returned unchanged, while C3 A9 goes on to
  // become E9.
  if (ascii || !IsValidUtf8(Text)) return AnsiString(Text);
  return Utf8ToCp1252(Text);
}

AnsiString Utf8ToCp1252(std::string_view Text) {
  AnsiString out;
  out.reserve(Text.size());
  const char* p = Text.data();
  const char* end = p + Text.size();
  while (p < end) {
    char32_t cp;
    out += DecodeUtf8(p, end, cp) ? UnicodeToCp1252(cp) : kUnmappedChar;
  }
  return out;
}

AnsiString Utf16ToCp1252(const Word* Units, size_t Count) {
  AnsiString out;
  out.reserve(Count);
  for (size_t i = 0; i < Count; ++i) {
    Word u = Units[i];
    // The bound on i + 1 guards the look at the next unit. A lone surrogate fails this test and
    // becomes one '?' through UnicodeToCp1252.
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < Count && Units[i + 1] >= 0xDC00 && Units[i + 1] <= 0xDFFF) {
      ++i;  // a character past U+FFFF, which the code page never has
      out += kUnmappedChar;
      continue;
    }
    out += UnicodeToCp1252(u);
  }
  return out;
}

}  // namespace vcl
