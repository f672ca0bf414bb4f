#include "package/KelvReg.h"

namespace KelvReg {
void Register() {}
}  // namespace KelvReg
