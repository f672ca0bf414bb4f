// The package's registration entry: the designer calls Register once after loading the package,
// and it runs every unit's registration in the order the palette shows their components.
#pragma once

namespace KelvReg {
void Register();
}
