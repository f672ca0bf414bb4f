// What a form designer offers the packages it loads: the host interface editors talk back to, and
// the bases of component editors (verbs, double-click) and property editors (the value column of
// the object inspector, its value lists and dialogs).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/Classes.h"

namespace vcl {

struct TPropInfo;
class TPropertyEditor;

// The designer that hosts the editors. Editors that change a component tell it through Modified,
// so it marks the form as changed and refreshes what it shows.
class TDesigner {
 public:
  virtual ~TDesigner() = default;
  virtual void Modified() = 0;
  // The form (or data module) being designed.
  virtual TComponent* GetRoot() const { return nullptr; }
  // Asked to create, or show, the handler of an event; a host without a code editor ignores it.
  virtual void EditEvent(TPersistent* Instance, const AnsiString& EventName) {
    (void)Instance;
    (void)EventName;
  }
  // Makes Component the one selected and inspected (an editor's new or chosen sub-component).
  virtual void SelectComponent(TComponent* Component) { (void)Component; }
};

// The base of component editors: a double-click runs Edit, the context menu lists the verbs.
class TComponentEditor : public TObject {
  VCL_CLASS(TComponentEditor, TObject)
 public:
  TComponentEditor(TComponent* AComponent, TDesigner* ADesigner) : FComponent(AComponent), FDesigner(ADesigner) {}
  TComponentEditor(const TComponentEditor&) = delete;
  TComponentEditor& operator=(const TComponentEditor&) = delete;

  // Runs the first verb when there is one.
  virtual void Edit();
  virtual Integer GetVerbCount() { return 0; }
  virtual AnsiString GetVerb(Integer Index) {
    (void)Index;
    return AnsiString();
  }
  virtual void ExecuteVerb(Integer Index) { (void)Index; }

  TComponent* Component() const { return FComponent; }
  TDesigner* Designer() const { return FDesigner; }

 private:
  TComponent* FComponent;
  TDesigner* FDesigner;
};

// Double-clicking walks the component's published properties and offers each one's editor to
// EditProperty until it clears Continue. By default it remembers the most telling event
// (OnCreate, then OnChange, then OnClick, else the first) and edits that one after the walk.
class TDefaultEditor : public TComponentEditor {
  VCL_CLASS(TDefaultEditor, TComponentEditor)
 public:
  using TComponentEditor::TComponentEditor;
  ~TDefaultEditor() override;
  void Edit() override;

 protected:
  // Continue false ends the walk (and skips the default event); FreeEditor false keeps the
  // editor alive as long as this component editor.
  virtual void EditProperty(TPropertyEditor& PropertyEditor, bool& Continue, bool& FreeEditor);

 private:
  std::vector<std::unique_ptr<TPropertyEditor>> FKept;
  TPropertyEditor* FFirst = nullptr;
  TPropertyEditor* FBest = nullptr;
};

enum TPropertyAttribute {
  paValueList,      // the value column drops down GetValues
  paSubProperties,  // the property unfolds into its own properties
  paDialog,         // an ellipsis button runs Edit
  paMultiSelect,    // shown when several components are selected
  paAutoUpdate,     // SetValue on every keystroke
  paSortList,       // GetValues is shown sorted
  paReadOnly,       // the value text cannot be typed over
  paRevertable,     // can be reset to the inherited value
};
using TPropertyAttributes = Set<TPropertyAttribute>;

// The base of property editors: one per property of the selected component. The defaults show
// and take the property's text form and offer the names of enumerations and Booleans.
class TPropertyEditor : public TObject {
  VCL_CLASS(TPropertyEditor, TObject)
 public:
  TPropertyEditor(TDesigner* ADesigner, TPersistent* AInstance, const TPropInfo* AProp)
      : FDesigner(ADesigner), FInstance(AInstance), FProp(AProp) {}
  TPropertyEditor(const TPropertyEditor&) = delete;
  TPropertyEditor& operator=(const TPropertyEditor&) = delete;

  virtual TPropertyAttributes GetAttributes();
  virtual AnsiString GetName() const;
  virtual AnsiString GetValue();
  // Sets the property from its text form and tells the designer.
  virtual void SetValue(const AnsiString& Value);
  // What the ellipsis button or a double-click in the value column does: events go to the
  // designer's code editor, value lists step to the next value.
  virtual void Edit();
  virtual void GetValues(const std::function<void(const AnsiString&)>& Proc);
  // What a paSubProperties property unfolds into, in the order the inspector shows it: a
  // sub-object's published properties by name (each with the editor the registry picks), a
  // set's elements in their order, as Booleans.
  virtual void GetProperties(const std::function<void(std::unique_ptr<TPropertyEditor>)>& Proc);

  TDesigner* Designer() const { return FDesigner; }
  TPersistent* GetComponent() const { return FInstance; }
  const TPropInfo* GetPropInfo() const { return FProp; }

 protected:
  void Modified() {
    if (FDesigner) FDesigner->Modified();
  }

 private:
  TDesigner* FDesigner;
  TPersistent* FInstance;
  const TPropInfo* FProp;
};

// One element of a set property as a Boolean row under it: True while the set holds the element;
// setting it adds or takes out that element only.
class TSetElementProperty : public TPropertyEditor {
  VCL_CLASS(TSetElementProperty, TPropertyEditor)
 public:
  TSetElementProperty(TDesigner* ADesigner, TPersistent* AInstance, const TPropInfo* ASetProp, Integer AElement)
      : TPropertyEditor(ADesigner, AInstance, ASetProp), FElement(AElement) {}
  TPropertyAttributes GetAttributes() override;
  AnsiString GetName() const override;
  AnsiString GetValue() override;
  void SetValue(const AnsiString& Value) override;
  // Flips the element.
  void Edit() override;
  void GetValues(const std::function<void(const AnsiString&)>& Proc) override;
  void GetProperties(const std::function<void(std::unique_ptr<TPropertyEditor>)>& Proc) override { (void)Proc; }

 private:
  bool holds();
  Integer FElement;
};

// The published properties of a component, in the order the object inspector lists them, each
// with the editor the registry picks for it.
std::vector<std::unique_ptr<TPropertyEditor>> GetComponentProperties(TPersistent* Instance, TDesigner* Designer);

}  // namespace vcl
