/*
 * Enters nine component classes in the class registry one after another, from the memo to the
 * action list and its actions, so that a form file can name them.
 */
#include "platform/stdctrls/StandardProps.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/controls/ActnList.h"
#include "platform/stdctrls/ComboBox.h"
#include "platform/stdctrls/ListBox.h"
#include "platform/stdctrls/Memo.h"
#include "platform/stdctrls/RadioGroup.h"
#include "platform/stdctrls/ScrollBar.h"

namespace vcl {

void RegisterStandardPageControls() {
  RegisterClass<TMemo>();
  RegisterClass<TListBox>();
  RegisterClass<TComboBox>();
  RegisterClass<TRadioButton>();
  RegisterClass<TGroupBox>();
  RegisterClass<TRadioGroup>();
  RegisterClass<TScrollBar>();
  RegisterClass<TActionList>();
  RegisterClass<TAction>();
}

}  // namespace vcl
