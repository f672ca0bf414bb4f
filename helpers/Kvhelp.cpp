/*
 * Moves data between a form's windowed controls and the fixed-size records of a project file. Each
 * operation loads the whole file into a list, works on the records whose form name matches the
 * owner form without regard to case, and, if it changes records, saves the whole list back.
 * FillList appends records, Removeformtopics deletes them, and Setcontextnumbers carries the
 * numbers from the file to the controls. Execute chains the check, the optional removal and the
 * filling, and the editor's verbs call these same methods.
 */
#include "helpers/Kvhelp.h"

#include <cstring>
#include <memory>

#include "containers/Kvdynhug.h"
#include "platform/classes/DialogService.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/stdctrls/Notebook.h"
#include "platform/system/ByteOrder.h"

namespace Kvhelp {

namespace {

const char* const kSaved = "File saved, proceed to Topicsmith Pro";

// Writes a length byte and then the text, cut to what the field holds: a 120-character name in the
// 101-byte name field is stored as length 100 and its first 100 characters. Bytes after a shorter
// text are left alone, so the caller clears the record first.
void putField(Byte* Record, size_t Offset, size_t FieldSize, const AnsiString& Text) {
  const size_t n = std::min(Text.size(), FieldSize - 1);
  Record[Offset] = static_cast<Byte>(n);
  std::memcpy(Record + Offset + 1, Text.data(), n);
}

AnsiString formNameOf(Kvdynhug::TkvDynHuge& List, Longint I) {
  return TopicField(static_cast<const Byte*>(List.GetItems(I)), Topic::FormName, Topic::NameField);
}

// Opens the project: loaded when the file is there; otherwise the user is asked whether to start
// a new one. Null when the user says no.
std::unique_ptr<Kvdynhug::TkvDynHuge> openProject(const AnsiString& FileName) {
  // Without a file the list stays empty, and nothing reaches the disk until a caller saves it.
  auto list = std::make_unique<Kvdynhug::TkvDynHuge>(kTopicSize);
  if (FileExists(FileName)) {
    list->LoadFromFile(FileName);
    return list;
  }
  AnsiString q = ("File does not exist : " + FileName + ", create?").substr(0, 255);
  if (MessageDlg(q, mtWarning, {mbYes, mbNo}, 0) != mrYes) return nullptr;
  return list;
}

}  // namespace

// The stored length is clamped because it comes from the file: a length byte of 200 in a 101-byte
// field reads 100 characters and stays inside the field.
AnsiString TopicField(const Byte* Record, size_t Offset, size_t FieldSize) {
  const size_t n = std::min<size_t>(Record[Offset], FieldSize - 1);
  return AnsiString(reinterpret_cast<const char*>(Record + Offset + 1), n);
}

// Only a form, or no owner at all, is accepted. Form() casts the owner again on each call, and the
// methods return early when it gives null.
TkvHelp::TkvHelp(TComponent* AOwner) : TComponent(AOwner) {
  if (AOwner && !dynamic_cast<TForm*>(AOwner)) throw EInvalidCast("Invalid class typecast");
}

// FillList runs whatever the answer to the question is: after a no, the old records stay and the
// new ones are added beside them.
bool TkvHelp::Execute() {
  if (!FEnabled) return false;
  if (Checkformtopics() &&
      MessageDlg("There are declarations for this form already included in the project, remove?", mtConfirmation,
                 {mbYes, mbNo}, 0) == mrYes)
    Removeformtopics(false);
  FillList();
  return true;
}

bool TkvHelp::Checkformtopics() {
  TForm* form = Form();
  if (!FEnabled || !form) return false;
  auto list = openProject(FProjectFile);
  if (!list) return false;
  for (Longint i = 0; i < list->Count(); ++i)
    if (SameText(formNameOf(*list, i), form->Name())) return true;
  return false;
}

void TkvHelp::Removeformtopics(bool ShowDone) {
  TForm* form = Form();
  if (!FEnabled || !form || !FileExists(FProjectFile)) return;
  Kvdynhug::TkvDynHuge list(kTopicSize);
  list.LoadFromFile(FProjectFile);
  ShowMessage(IntToStr(list.Count()));
  // Runs from the last record down, since a deletion moves the later ones forward and a rising
  // index would step over the record after each one deleted.
  for (Longint i = list.Count() - 1; i >= 0; --i)
    if (SameText(formNameOf(list, i), form->Name())) list.Delete(i);
  ShowMessage(IntToStr(list.Count()));
  list.SaveToFile(FProjectFile);
  if (ShowDone) MessageDlg(kSaved, mtInformation, {mbOK}, 0);
}

void TkvHelp::FillList() {
  TForm* form = Form();
  if (!form) return;
  auto list = openProject(FProjectFile);
  if (!list) return;
  // Goes through the components the form owns, not the tree of parents, so controls nested in
  // panels are reached as well.
  for (Integer i = 0; i < form->ComponentCount(); ++i) {
    auto* c = dynamic_cast<TWinControl*>(form->Components(i));
    if (!c) continue;
    // Starts as zeros, so the unused tail of each text field has a fixed content in the file.
    Byte rec[kTopicSize] = {};
    putField(rec, Topic::TopicName, Topic::NameField, c->Name());
    // The tab order is the first context number; Setcontextnumbers later reads whatever this field
    // holds by then.
    PutLE32(rec + Topic::ContextNumber, static_cast<Cardinal>(c->TabOrder()));
    putField(rec, Topic::TopicTitle, Topic::TitleField, c->Name());
    // A notebook (and a page of one, which has no name of its own) is no place of its own: the
    // topic sits under the notebook's parent.
    TWinControl* parent = c->Parent();
    // For a button on a page of a notebook inside Panel1, this line steps from the page to the
    // notebook and the next from the notebook to Panel1.
    if (parent && dynamic_cast<TPage*>(parent) && dynamic_cast<TNotebook*>(parent->Parent())) parent = parent->Parent();
    if (parent && dynamic_cast<TNotebook*>(parent)) parent = parent->Parent();
    putField(rec, Topic::ParentName, Topic::NameField, parent ? parent->Name() : AnsiString());
    putField(rec, Topic::FormName, Topic::NameField, form->Name());
    list->Add(rec);
  }
  list->SaveToFile(FProjectFile);
  MessageDlg(kSaved, mtInformation, {mbOK}, 0);
}

// Changes the controls only and never saves the file. Where two records name the same control, the
// later one decides its number.
void TkvHelp::Setcontextnumbers() {
  TForm* form = Form();
  if (!FEnabled || !form) return;
  auto list = openProject(FProjectFile);
  if (!list) return;
  for (Longint i = 0; i < list->Count(); ++i) {
    const auto* rec = static_cast<const Byte*>(list->GetItems(i));
    if (!SameText(TopicField(rec, Topic::FormName, Topic::NameField), form->Name())) continue;
    const AnsiString name = TopicField(rec, Topic::TopicName, Topic::NameField);
    // FillList stores an empty name for a control that has none, and such a record cannot be
    // matched back to it.
    if (name.empty()) continue;
    if (auto* c = dynamic_cast<TWinControl*>(form->FindComponent(name))) c->SetHelpContext(GetLEInt32(rec + Topic::ContextNumber));
  }
}

const TPropertyTable* TkvHelp::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("AutoActive", &TkvHelp::AutoActive, &TkvHelp::SetAutoActive, Stored(true)),
      Prop("Enabled", &TkvHelp::Enabled, &TkvHelp::SetEnabled, Stored(true)),
      Prop("ProjectFile", &TkvHelp::ProjectFile, &TkvHelp::SetProjectFile, Stored(true)),
  };
  return &t;
}

// ---- the editor ----

TkvHelp* TkvHelpEditor::help() const { return dynamic_cast<TkvHelp*>(Component()); }

void TkvHelpEditor::Edit() {
  if (TkvHelp* h = help()) h->Execute();
}

void TkvHelpEditor::ExecuteVerb(Integer Index) {
  TkvHelp* h = help();
  if (!h) return;
  // The indices must stay in step with GetVerb and with the count of 3 that GetVerbCount returns.
  switch (Index) {
    case 0: h->Execute(); break;
    case 1: h->Removeformtopics(true); break;
    case 2: h->Setcontextnumbers(); break;
    default: break;
  }
}

AnsiString TkvHelpEditor::GetVerb(Integer Index) {
  switch (Index) {
    case 0: return "Build project topics for this form";
    case 1: return "Remove project topics for this form";
    case 2: return "Set component context numbers";
    default: return AnsiString();
  }
}

void Register() {
  RegisterComponents("KV Extra", {ComponentClassOf<TkvHelp>()});
  RegisterComponentEditor<TkvHelp, TkvHelpEditor>();
}

}  // namespace Kvhelp
