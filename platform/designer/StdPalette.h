// The platform's own palette pages: the everyday controls a form puts beside the package's
// components. Each page has one function that names its classes; RegisterPlatformPalette calls
// them in the order the pages show, and the designer calls it before any package's registration
// so these pages come first.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/Graphics.h"

namespace vcl {

// Every platform page, in palette order. A page with a class already on the palette skips it.
void RegisterPlatformPalette();

void RegisterStandardPage();
void RegisterAdditionalPage();
void RegisterWin32Page();
void RegisterSystemPage();
void RegisterDialogsPage();

// The 24 x 24 palette icon of a platform class (any case of its name); null for classes the
// platform draws none for.
std::unique_ptr<TBitmap> PlatformPaletteIcon(const AnsiString& ClassName);
// The class names that have an icon, upper case, in alphabetical order.
std::vector<AnsiString> PlatformPaletteIconNames();
// The icons drawn in ExtraPaletteIcons.cpp, which PlatformPaletteIcon also answers with.
std::unique_ptr<TBitmap> ExtraPaletteIcon(const AnsiString& ClassName);
std::vector<AnsiString> ExtraPaletteIconNames();
// A 24 x 24 palette icon: Draw paints on the palette's grey face, the result keeps its 16 colours.
std::unique_ptr<TBitmap> PaintPaletteIcon(const std::function<void(TCanvas*)>& Draw);
// The Win32 page's icons, drawn in Win32Palette.cpp.
std::unique_ptr<TBitmap> Win32PaletteIcon(const AnsiString& ClassName);
std::vector<AnsiString> Win32PaletteIconNames();

}  // namespace vcl
