// Registration for form files of the Standard page's controls that live in their own files here
// (the memo, list and combo boxes, radio buttons and groups).
#pragma once

namespace vcl {

// Done once; calling it again is harmless.
void RegisterStandardPageControls();

}  // namespace vcl
