// Byte images of the two floating types that files of the package store: the 10-byte x87
// extended value and the 6-byte real of the old compilers. Both codecs are exact and do not depend on
// the host's long double being x87.
#pragma once

#include <array>

#include "platform/system/Types.h"

namespace vcl {

using TExtended80 = std::array<Byte, 10>;
using TReal48 = std::array<Byte, 6>;

// 64-bit significand with explicit integer bit, 15-bit exponent biased by 16383, sign in the top bit
// of byte 9; little-endian. Values are rounded to nearest-even when the host type is wider or
// narrower; infinities and NaN keep their kind.
TExtended80 ExtendedToBytes(Extended Value);
Extended BytesToExtended(const TExtended80& Bytes);
Extended BytesToExtended(const Byte* Bytes);  // reads 10 bytes

// Byte 0: exponent biased by 129 (0 means the value is zero); bytes 1..5: the 39-bit fraction, low
// byte first, with the sign in the top bit of byte 5. 1.0 is 81 00 00 00 00 00. Values are rounded
// to nearest-even to 39 fraction bits; magnitudes too small become 0, too large raise EOverflow
// (infinity and NaN as well).
TReal48 ExtendedToReal48(Extended Value);
Extended Real48ToExtended(const TReal48& Bytes);
Extended Real48ToExtended(const Byte* Bytes);  // reads 6 bytes

// Largest and smallest positive values a 6-byte real holds.
Extended Real48Max();
Extended Real48MinPositive();

}  // namespace vcl
