// The help context assistant: a non-visual component that ties the windowed controls of its form
// to topics of a help project kept by an outside help-authoring tool. At design time its editor
// writes one topic record per windowed control into the project file, removes the form's records
// again, or copies the context numbers the author gave back into the controls.
#pragma once

#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/designer/DesignEditors.h"

namespace Kvhelp {

using namespace vcl;

// One topic record of the project file: 605 bytes, strings length-prefixed in fixed fields.
constexpr Longint kTopicSize = 605;
namespace Topic {
constexpr size_t TopicName = 0, ContextNumber = 101, TopicTitle = 105, ParentName = 361, FormName = 462;
constexpr size_t NameField = 101, TitleField = 256;
}  // namespace Topic

// The text of a length-prefixed field (a length beyond the field reads as the whole field).
AnsiString TopicField(const Byte* Record, size_t Offset, size_t FieldSize);

class TkvHelp : public TComponent {
  VCL_CLASS(TkvHelp, TComponent)
 public:
  explicit TkvHelp(TComponent* AOwner);

  bool AutoActive() const { return FAutoActive; }
  void SetAutoActive(bool Value) { FAutoActive = Value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  // At most 255 characters, as the short string it is kept in.
  const AnsiString& ProjectFile() const { return FProjectFile; }
  void SetProjectFile(const AnsiString& Value) { FProjectFile = Value.substr(0, 255); }
  // The form that owns it now: a designer moves pasted components to another form after they
  // were made.
  TForm* Form() const { return dynamic_cast<TForm*>(Owner()); }

  bool Execute();
  bool Checkformtopics();
  void Removeformtopics(bool ShowDone);
  void FillList();
  void Setcontextnumbers();

  static const TPropertyTable* OwnPublishedProperties();

 private:
  bool FAutoActive = true;
  bool FEnabled = true;
  AnsiString FProjectFile;
};

class TkvHelpEditor : public TComponentEditor {
  VCL_CLASS(TkvHelpEditor, TComponentEditor)
 public:
  using TComponentEditor::TComponentEditor;
  void Edit() override;
  void ExecuteVerb(Integer Index) override;
  AnsiString GetVerb(Integer Index) override;
  Integer GetVerbCount() override { return 3; }

 private:
  TkvHelp* help() const;
};

void Register();

}  // namespace Kvhelp
