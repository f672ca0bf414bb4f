// The wave player: a non-visual component with a list of sound files that plays one of them by
// its line number and returns at once, cutting off whatever still plays. Its designer editor
// opens the list editor of the file list on a double-click.
#pragma once

#include <memory>

#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
#include "platform/designer/DesignEditors.h"

namespace Kvwave {

using namespace vcl;

VCL_DECLARE_EXCEPTION(EKVWaveError, Exception);

class TkvWavePlayer : public TComponent {
  VCL_CLASS(TkvWavePlayer, TComponent)
 public:
  explicit TkvWavePlayer(TComponent* AOwner);
  ~TkvWavePlayer() override;

  TStrings* WaveFiles() const { return FWaveFiles.get(); }
  void SetWaveFiles(TStrings* Value) { FWaveFiles->Assign(Value); }

  // Checks in this order: a wave output device, the index, the file; then plays it without
  // waiting. Raises EKVWaveError, playing nothing, when a check fails.
  void Play(Longint Index);

  static const TPropertyTable* OwnPublishedProperties();

 private:
  std::unique_ptr<TStringList> FWaveFiles;
};

class TWaveEditor : public TDefaultEditor {
  VCL_CLASS(TWaveEditor, TDefaultEditor)
 public:
  using TDefaultEditor::TDefaultEditor;

 protected:
  void EditProperty(TPropertyEditor& PropertyEditor, bool& Continue, bool& FreeEditor) override;
};

void Register();

}  // namespace Kvwave
