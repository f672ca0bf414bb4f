#include "package/KelvReg.h"

#include "package/freereg.h"

// The units' registration routines (each unit's header declares its own as well), so that a unit
// joins the package with its one call line below.
namespace kvFormg { void Register(); }
namespace kvDyncmp { void Register(); }
namespace kvKfm { void Register(); }
namespace kvFlyovr { void Register(); }
namespace kvEdit { void Register(); }
namespace KveditDB { void Register(); }
namespace kvListbx { void Register(); }
namespace kvTabset { void Register(); }
namespace Kvcheck { void Register(); }
namespace Kvcombo { void Register(); }
namespace Kvanimg { void Register(); }
namespace Kvtip { void Register(); }
namespace Kvpage { void Register(); }

namespace KelvReg {

// The order is the order of the icons on the "KVD" page:
//   kvFormg, kvDyncmp, kvKfm, kvFlyovr, kvEdit, KveditDB, kvListbx, kvTabset, Kvcheck, Kvcombo,
//   Kvanimg, Kvtip, Kvpage, then freereg for the "KV Extra" page.
// Each unit adds its call in its place when its components exist.
void Register() {
  kvFormg::Register();
  kvDyncmp::Register();
  kvKfm::Register();
  kvFlyovr::Register();
  kvEdit::Register();
  KveditDB::Register();
  kvListbx::Register();
  kvTabset::Register();
  Kvcheck::Register();
  Kvcombo::Register();
  Kvanimg::Register();
  Kvtip::Register();
  Kvpage::Register();
  freereg::Register();
}

}  // namespace KelvReg
