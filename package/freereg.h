// The second registration chain: the components of the "KV Extra" page.
#pragma once

namespace freereg {
void Register();
}
