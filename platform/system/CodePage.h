// Windows-1252, the code page every AnsiString is shown in, and its one conversion to and from
// Unicode, UTF-8 and UTF-16. Every layer that crosses between the library's bytes and the host's
// Unicode text (locale names, form files, metafile text, glyph lookup, window titles, keyboard
// text, the clipboard) goes through these routines, so they all give the same answer.
//
// The rule for what has no counterpart:
//   - Every byte has a code point. The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F,
//     0x90, 0x9D) stand for the C1 control code points of the same value, so any byte string
//     survives a trip to Unicode and back unchanged.
//   - A code point the code page cannot show (a letter of another alphabet, a symbol, anything past
//     U+FFFF, a lone surrogate, the C1 controls other than those five) becomes '?'.
//   - In UTF-8 input, every byte that does not begin a well-formed sequence becomes one '?' and
//     decoding resumes at the next byte. Well-formed means the shortest form of a code point up to
//     U+10FFFF that is not a surrogate: overlong forms, encoded surrogates, values past U+10FFFF,
//     stray continuation bytes and sequences cut short are all ill-formed.
//   - In UTF-16 input, a high surrogate followed by a low one is one character (shown as '?');
//     a lone surrogate is one '?'.
#pragma once

#include <string>
#include <cstddef>
#include <string_view>

#include "platform/system/Types.h"

namespace vcl {

// What a code point without a byte becomes.
constexpr Char kUnmappedChar = '?';

// The code point a Windows-1252 byte stands for.
char32_t Cp1252ToUnicode(Byte C);

// The byte of a code point; false (and Out untouched) where the code page has none.
bool TryUnicodeToCp1252(char32_t Cp, Char& Out);

// The byte of a code point, kUnmappedChar where the code page has none.
Char UnicodeToCp1252(char32_t Cp);

// One step of UTF-8 decoding from P (P < End). A well-formed sequence gives its code point, moves P
// past it and returns true; otherwise Cp is the first byte's value, P moves one byte and the result
// is false.
bool DecodeUtf8(const char*& P, const char* End, char32_t& Cp);

// Appends the UTF-8 form of a code point up to U+10FFFF.
void AppendUtf8(std::string& Out, char32_t Cp);

std::string Cp1252ToUtf8(std::string_view Text);
// Whether every byte of Text belongs to a well-formed UTF-8 sequence (plain ASCII is).
bool IsValidUtf8(std::string_view Text);
// Text from an outside store that may hold either encoding: valid UTF-8 is converted, anything
// else is taken as Windows-1252 bytes already, so text written by older programs stays readable.
AnsiString Utf8OrCp1252ToCp1252(std::string_view Text);
AnsiString Utf8ToCp1252(std::string_view Text);
AnsiString Utf16ToCp1252(const Word* Units, size_t Count);

}  // namespace vcl
