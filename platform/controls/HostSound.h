// The sound system of the multimedia calls, answered by the application's host: its audio
// outputs, and wave files read here and handed to the host's audio as PCM.
#pragma once

#include "platform/winapi/MMSystem.h"

namespace vcl {

TSoundSystem& HostSoundSystem();

}  // namespace vcl
