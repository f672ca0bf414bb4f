// The package as the designer sees it before loading any unit: its name, the description shown in
// the package list, that it is for design time only, the platform packages it needs, what it
// contains and the palette pages its components go to.
#pragma once

#include <vector>

#include "platform/system/Types.h"

namespace kelvane {

struct TPackageInfo {
  vcl::AnsiString Name;
  vcl::AnsiString Description;
  bool DesignOnly = false;
  // Loaded before this package, in this order.
  std::vector<vcl::AnsiString> Requires;
  // The units listed in the package itself; the registration unit pulls in the others.
  std::vector<vcl::AnsiString> Contains;
  std::vector<vcl::AnsiString> PalettePages;
};

const TPackageInfo& Package();

}  // namespace kelvane
