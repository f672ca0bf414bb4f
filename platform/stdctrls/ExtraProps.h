// Registration for form files of the controls of the Additional, System and Dialogs pages that
// live in this folder (shapes, labeled edits, the scroll box, the file controls, the dialogs).
#pragma once

namespace vcl {

// Done once; calling it again is harmless.
void RegisterExtraControls();

}  // namespace vcl
