// The array loaders on arbitrary bytes: the extended and huge arrays from streams, all three
// from files (through a memory file), with element sizes taken from the first input byte. A load
// that raises keeps the records the array had.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "containers/Kvdynhug.h"
#include "containers/kvDynarr.h"
#include "containers/kvDynslm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int item = 1 + data[0] % 80;
  data++;
  size--;
  vcl::TMemoryStream in;
  if (size) in.WriteBuffer(data, static_cast<vcl::Longint>(size));
  in.SetPosition(size ? data[0] % (size + 1) : 0);  // loaders must cope with any position

  // Each array starts with one record of its own, which a load that raises must leave.
  const std::string mine(static_cast<size_t>(item), '\x5A');
  auto holdsMine = [&](const void* Memory, vcl::Longint Size) {
    return Size == item && std::memcmp(Memory, mine.data(), mine.size()) == 0;
  };
  kvDynarr::TkvDynArray ext(item);
  ext.Add(mine.data());
  try {
    ext.LoadFromStream(in);
    if (ext.Size() > static_cast<vcl::Longint>(size)) std::abort();
  } catch (const kvDynarr::EDynArrayFileError&) {
    if (size % static_cast<size_t>(item) == 0 || !holdsMine(ext.Memory(), ext.Size())) std::abort();
  } catch (const vcl::EReadError&) {
    if (!holdsMine(ext.Memory(), ext.Size())) std::abort();
  }
  if (ext.Size() != ext.Count() * item) std::abort();

  Kvdynhug::TkvDynHuge huge(item);
  huge.Add(mine.data());
  try {
    huge.LoadFromStream(in);
    if (huge.Size() != static_cast<vcl::Longint>(size)) std::abort();
  } catch (const Kvdynhug::EDynHugeStreamError&) {
    if (size % static_cast<size_t>(item) == 0 || !holdsMine(huge.Memory(), huge.Size())) std::abort();
  }

  int fd = ::memfd_create("fuzz", 0);
  if (fd < 0) return 0;
  if (size && ::write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  const size_t whole = size / static_cast<size_t>(item) * static_cast<size_t>(item);
  kvDynslm::TkvDynArray compact(item);
  compact.LoadFromFile(path);
  ext.LoadFromFile(path);
  if (static_cast<size_t>(compact.Size()) != whole || static_cast<size_t>(ext.Size()) != whole) std::abort();
  if (whole && (std::memcmp(compact.Memory(), data, whole) != 0 || std::memcmp(ext.Memory(), data, whole) != 0)) std::abort();
  if (huge.CheckFileSize(path) != (whole == size)) std::abort();
  if (compact.Count() >= 2) {
    // Any key kind but addresses, which arbitrary bytes cannot supply; keys wider than the record
    // are refused.
    const int kind = data[0] % 14 == kvDynarr::stPchar ? kvDynarr::stString : data[0] % 14;
    try {
      ext.Sort(0, static_cast<kvDynarr::TSortType>(kind));
    } catch (const kvDynarr::EDynArraySortError&) {
    }
  }
  ::close(fd);
  return 0;
}
