// The classic multimedia calls: how many wave outputs there are and playing a wave file. The
// sound itself belongs to the host of the controls layer, which installs its sound system here;
// until one is installed there is no output and nothing plays.
#pragma once

#include "platform/winapi/Windows.h"

namespace vcl {

enum : UINT {
  SND_SYNC = 0x0000,       // returns once the sound has played
  SND_ASYNC = 0x0001,      // returns at once; the sound plays on
  SND_NODEFAULT = 0x0002,  // no default sound in place of one that cannot play (there is none here)
  SND_LOOP = 0x0008,       // over and over until stopped (with SND_ASYNC)
  SND_NOSTOP = 0x0010,     // do not cut off a sound that still plays: play nothing instead
};

// What the calls below are answered by.
class TSoundSystem {
 public:
  virtual UINT OutputDevices() = 0;
  // Plays the wave file (replacing what plays); false when there is no device, the file cannot be
  // read or is no sound this system plays.
  virtual bool PlayFile(const char* FileName, UINT Flags) = 0;
  virtual bool Playing() = 0;
  virtual void Stop() = 0;

 protected:
  ~TSoundSystem() = default;
};

// Installs the sound system (null: none); returns the one it replaces.
TSoundSystem* SetSoundSystem(TSoundSystem* System);
TSoundSystem* CurrentSoundSystem();

// The number of wave output devices.
UINT waveOutGetNumDevs();
// Plays the named wave file; a null name stops what plays. The file name is read as a
// zero-terminated string.
BOOL sndPlaySound(const char* lpszSoundName, UINT fuSound);

}  // namespace vcl
