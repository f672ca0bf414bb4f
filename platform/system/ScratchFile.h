// A file for spilling data that would otherwise grow in memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/system/SysUtils.h"

namespace vcl {

// An anonymous file in the temporary folder (TMPDIR, else /tmp). It has no name once made, so
// nothing is left behind however the process ends.
class TScratchFile {
 public:
  // EInOutError with the system's reason when no such file can be made.
  TScratchFile();
  ~TScratchFile();
  TScratchFile(const TScratchFile&) = delete;
  TScratchFile& operator=(const TScratchFile&) = delete;

  // All Size bytes at Pos, or EInOutError with the system's reason (a full disk, a file size limit).
  void WriteAt(std::uint64_t Pos, const void* Data, size_t Size);
  // Up to Size bytes from Pos; fewer only where the file ends. EInOutError on a read error.
  size_t ReadAt(std::uint64_t Pos, void* Data, size_t Size) const;
  // Empties the file and gives its space back.
  void Clear();

 private:
  int FFd = -1;
};

}  // namespace vcl
