// The main job of ./kv demo: what the package offers, as far as it is built.
#include <cstdio>

#include "package/KelvReg.h"

int main() {
  KelvReg::Register();
  std::puts("Kelvane Components");
  return 0;
}
