// The designer's editor of an action list: a new action from its context menu, and each action
// of the list to select and edit in the inspector (actions do not show on the form).
#pragma once

#include "platform/designer/DesignEditors.h"

namespace vcl {

class TActionListEditor : public TComponentEditor {
  VCL_CLASS(TActionListEditor, TComponentEditor)
 public:
  using TComponentEditor::TComponentEditor;
  // A double-click makes a new action.
  void Edit() override { ExecuteVerb(0); }
  Integer GetVerbCount() override;
  AnsiString GetVerb(Integer Index) override;
  void ExecuteVerb(Integer Index) override;
};

}  // namespace vcl
