// The package's registration entry: the designer calls Register once after loading the package.
#pragma once

namespace KelvReg {
void Register();
}
