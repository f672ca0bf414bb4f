// The font families installed on the machine, as fontconfig lists them, for font dialogs and
// pickers: scalable faces only, each family once, sorted without regard to case.
#pragma once

#include <vector>

#include "platform/system/SysUtils.h"

namespace vcl {

// FixedPitchOnly keeps the families whose every character is as wide as the others.
std::vector<AnsiString> InstalledFontFamilies(bool FixedPitchOnly = false);
// The installed family a font name is drawn with: the name itself when installed, else the
// family fontconfig substitutes for it.
AnsiString InstalledFamilyFor(const AnsiString& Name);

}  // namespace vcl
