// The common controls of the Win32 palette page: page control and tab sheets, status bar,
// progress bar, track bar, up-down buttons, image lists and the tool bar.
#pragma once

#include "platform/stdctrls/PageControl.h"
#include "platform/stdctrls/ImgList.h"
#include "platform/stdctrls/ProgressBar.h"
#include "platform/stdctrls/StatusBar.h"
#include "platform/stdctrls/ToolBar.h"
#include "platform/stdctrls/TrackBar.h"
#include "platform/stdctrls/UpDown.h"

namespace vcl {

// Registers the classes for form files; done once, calling it again is harmless.
void RegisterWin32Controls();

}  // namespace vcl
