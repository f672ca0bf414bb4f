// The palette's classes by name, for tests that drop components as the designer's palette does.
#pragma once

#include <vector>

#include "platform/designer/DesignRegistry.h"

namespace kvtest {

// The registered class of that name; raises when no palette page holds it. The class records are
// kept, so the reference stays good while the registry is rebuilt between tests.
inline const vcl::TComponentClass& PaletteClass(const char* Name) {
  static std::vector<vcl::TComponentClass> keep;
  for (const vcl::TPalettePage& p : vcl::PalettePages())
    for (const vcl::TPaletteItem& i : p.Items)
      if (i.Class.ClassName() == Name) {
        keep.push_back(i.Class);
        return keep.back();
      }
  throw vcl::Exception(vcl::AnsiString("not on the palette: ") + Name);
}

}  // namespace kvtest
