// Movable memory blocks: a handle owns its bytes and counts its locks.
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/winapi/Windows.h"

namespace vcl {

namespace {
struct Block {
  size_t Size;
  int Locks;
  unsigned char* Data;
};
constexpr size_t kMaxBlock = size_t(1) << 30;
}  // namespace

HGLOBAL GlobalAlloc(UINT, size_t Bytes) {
  if (Bytes > kMaxBlock) return nullptr;
  // Zero bytes still allocates one, so an empty block locks to a real address; Size keeps the 0
  // that was asked for.
  auto* data = static_cast<unsigned char*>(std::calloc(Bytes ? Bytes : 1, 1));
  if (!data) return nullptr;
  auto* b = new (std::nothrow) Block{Bytes, 0, data};
  // Without a handle nothing else would free the bytes.
  if (!b) std::free(data);
  return b;
}

void* GlobalLock(HGLOBAL Mem) {
  if (!Mem) return nullptr;
  auto* b = static_cast<Block*>(Mem);
  ++b->Locks;
  return b->Data;
}

BOOL GlobalUnlock(HGLOBAL Mem) {
  if (!Mem) return false;
  auto* b = static_cast<Block*>(Mem);
  // The count stops at zero. After two locks the first unlock returns true, as one lock is left,
  // and the second returns false.
  if (b->Locks > 0) --b->Locks;
  return b->Locks > 0;
}

size_t GlobalSize(HGLOBAL Mem) { return Mem ? static_cast<Block*>(Mem)->Size : 0; }

HGLOBAL GlobalFree(HGLOBAL Mem) {
  if (!Mem) return nullptr;
  auto* b = static_cast<Block*>(Mem);
  std::free(b->Data);
  delete b;
  return nullptr;
}

}  // namespace vcl
