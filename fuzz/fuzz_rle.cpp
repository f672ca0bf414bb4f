// The run-length decoder on arbitrary bytes, and the encoder's output decoding back to its input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "streams/kvStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vcl::TMemoryStream in;
  if (size) in.WriteBuffer(data, static_cast<vcl::Longint>(size));
  kvStream::TkvRLEStream decoded;
  decoded.LoadFromRLEStream(in);
  // One input byte may account for at most 63 decoded bytes, so 10 bytes of input allow no more
  // than 630.
  if (decoded.Size() > static_cast<vcl::Int64>(size) * 63) std::abort();

  kvStream::TkvRLEStream plain;
  if (size) plain.WriteBuffer(data, static_cast<vcl::Longint>(size));
  vcl::TMemoryStream code;
  plain.SavetoRLEStream(code);
  kvStream::TkvRLEStream back;
  back.LoadFromRLEStream(code);
  // The sizes are compared first, so memcmp reads only bytes both sides have, and empty input
  // skips it.
  if (back.Size() != static_cast<vcl::Int64>(size) || (size && std::memcmp(back.Memory(), data, size) != 0)) std::abort();
  return 0;
}
