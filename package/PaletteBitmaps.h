// The designer's palette icons of the package's components: one 24 x 24, 16-colour bitmap per
// component that has its own icon, found by the component's class name in upper case.
#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/Graphics.h"

namespace PaletteBitmaps {

// The names that have a bitmap ("TKVANIMIMAGE", …), in alphabetical order.
const std::vector<vcl::AnsiString>& Names();
// A new bitmap for the class (the name is upper-cased first); null when the class has none.
std::unique_ptr<vcl::TBitmap> Find(const vcl::AnsiString& ClassName);
// The bitmap as the bytes of a BMP file (4 bits per pixel, uncompressed); empty when none.
std::vector<vcl::Byte> FindResource(const vcl::AnsiString& ClassName);

}  // namespace PaletteBitmaps
