/*
 * Hands out one constant description of the package, built on the first call and shared
 * afterwards.
 */
#include "package/kelvane.h"

namespace kelvane {

const TPackageInfo& Package() {
  static const TPackageInfo info{
      "kelvane",
      "Kelvane Components",
      true,
      {"VCLDB30", "VCLX30", "vcl30"},
      {"kelvane", "SysInit", "KelvReg"},
      {"KVD", "KV Extra"},
  };
  return info;
}

}  // namespace kelvane
