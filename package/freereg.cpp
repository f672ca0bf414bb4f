#include "package/freereg.h"

namespace Kvwave { void Register(); }
namespace Kvhelp { void Register(); }
namespace Kvgraph { void Register(); }
namespace Kvextra { void Register(); }

namespace freereg {

// In this order: Kvwave, Kvhelp, Kvgraph, Kvextra. Each unit adds its call in its place when its
// components exist.
void Register() {
  Kvwave::Register();
  Kvhelp::Register();
  Kvgraph::Register();
  Kvextra::Register();
}

}  // namespace freereg
