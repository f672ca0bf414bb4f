/*
 * Hands one entry of a file list to the Windows sndPlaySound call and ties the component into the
 * designer. TkvWavePlayer reports each failed check as an EKVWaveError before any sound starts,
 * and TWaveEditor picks the property that a double-click opens.
 */
#include "helpers/Kvwave.h"

#include <cstring>

#include "platform/designer/DesignRegistry.h"
#include "platform/winapi/MMSystem.h"

namespace Kvwave {

TkvWavePlayer::TkvWavePlayer(TComponent* AOwner) : TComponent(AOwner), FWaveFiles(std::make_unique<TStringList>()) {}

TkvWavePlayer::~TkvWavePlayer() = default;

void TkvWavePlayer::Play(Longint Index) {
  if (waveOutGetNumDevs() == 0) throw EKVWaveError("No multimedia device found.");
  // With an empty list Count() - 1 is -1, so index 0 fails here too.
  if (Index < 0 || Index > FWaveFiles->Count() - 1) throw EKVWaveError("Play index out of bounds.");
  const AnsiString name = FWaveFiles->Strings(static_cast<Integer>(Index));
  if (!FileExists(name)) throw EKVWaveError("Wave file not found.");
  // The name goes over as a zero-terminated string of at most 255 characters.
  char buffer[256] = {};
  // Byte 255 is never written and keeps its zero, so a name cut at 255 characters still ends
  // properly.
  std::memcpy(buffer, name.data(), std::min<size_t>(name.size(), 255));
  (void)sndPlaySound(buffer, SND_ASYNC);
}

const TPropertyTable* TkvWavePlayer::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("WaveFiles", &TkvWavePlayer::WaveFiles, &TkvWavePlayer::SetWaveFiles),
  };
  return &t;
}

void TWaveEditor::EditProperty(TPropertyEditor& PropertyEditor, bool& Continue, bool& FreeEditor) {
  (void)FreeEditor;
  if (SameText(PropertyEditor.GetName(), "WaveFiles")) {
    PropertyEditor.Edit();
    // Ends the designer's walk through the properties at this one.
    Continue = false;
  }
}

void Register() {
  RegisterComponents("KV Extra", {ComponentClassOf<TkvWavePlayer>()});
  RegisterComponentEditor<TkvWavePlayer, TWaveEditor>();
}

}  // namespace Kvwave
