// Little-endian integers at a byte address, for the fixed record layouts that files of the package
// keep whatever the host's own byte order.
#pragma once

#include "platform/system/Types.h"

namespace vcl {

inline Word GetLE16(const Byte* P) { return static_cast<Word>(P[0] | P[1] << 8); }
inline void PutLE16(Byte* P, Word V) {
  P[0] = static_cast<Byte>(V);
  P[1] = static_cast<Byte>(V >> 8);
}
inline Cardinal GetLE32(const Byte* P) {
  return static_cast<Cardinal>(P[0]) | static_cast<Cardinal>(P[1]) << 8 | static_cast<Cardinal>(P[2]) << 16 |
         static_cast<Cardinal>(P[3]) << 24;
}
inline Smallint GetLEInt16(const Byte* P) { return static_cast<Smallint>(GetLE16(P)); }
inline Longint GetLEInt32(const Byte* P) { return static_cast<Longint>(GetLE32(P)); }
// Signed values go in as their two's-complement bit patterns.
inline void PutLE32(Byte* P, Cardinal V) {
  for (int i = 0; i < 4; ++i) P[i] = static_cast<Byte>(V >> (8 * i));
}

}  // namespace vcl
