/*
 * Forwards the wave calls to one shared sound system, which is held but not owned, so its
 * installer must keep it alive until it is replaced; with none installed they report failure.
 */
#include "platform/winapi/MMSystem.h"

namespace vcl {

namespace {
TSoundSystem* gSound = nullptr;
}

TSoundSystem* SetSoundSystem(TSoundSystem* System) {
  TSoundSystem* old = gSound;
  gSound = System;
  return old;
}

TSoundSystem* CurrentSoundSystem() { return gSound; }

UINT waveOutGetNumDevs() { return gSound ? gSound->OutputDevices() : 0; }

BOOL sndPlaySound(const char* lpszSoundName, UINT fuSound) {
  if (!gSound) return false;
  if (!lpszSoundName) {
    gSound->Stop();
    return true;
  }
  if ((fuSound & SND_NOSTOP) && gSound->Playing()) return false;
  return gSound->PlayFile(lpszSoundName, fuSound);
}

}  // namespace vcl
