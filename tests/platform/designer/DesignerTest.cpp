/*
 * Checks how design-time registrations are stored and how the matching editor is then chosen and
 * driven. Small local components publish properties of different kinds, and the tests register
 * editor classes for them, ask for the editor of a component or property, and compare its class
 * name or what it did. Editors report through the shared log_ vector or through TTestDesigner,
 * which counts modifications and records event requests. The registry is global, so the fixture
 * empties it around each test, and a test has to register its editors before it asks for one. The
 * expected walks depend on the order of the entries in the property tables.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
#include "platform/designer/DesignRegistry.h"

using namespace vcl;

namespace {

enum TShade { shNone, shLight, shDark };
// The names pair with the enumerators by position, so both lists must change together. The tests
// read these texts back as property values, for example "shLight" after one step from shNone.
VCL_ENUM_NAMES(TShade, "shNone", "shLight", "shDark")

// A sub-object the way a document or picture hangs off a component.
class TDoc : public TPersistent {
  // TDoc publishes no properties, so its editor shows "(TDoc)" and is expected without
  // paSubProperties. Giving it a published property would change the attributes expected for Doc
  // below.
  VCL_CLASS(TDoc, TPersistent)
};
// One step further down than TDoc, so an editor registered for TDoc also fits it, while one
// registered for TSpecialDoc is the nearer type. The selection test plays these two against each
// other.
class TSpecialDoc : public TDoc {
  VCL_CLASS(TSpecialDoc, TDoc)
};

// Publishes a string, an enumeration, a Boolean, three sub-objects and two events, so one instance
// covers the different choices an editor has to make.
class TWidget : public TComponent {
  VCL_CLASS(TWidget, TComponent)
 public:
  using TComponent::TComponent;
  const AnsiString& Caption() const { return FCaption; }
  void SetCaption(const AnsiString& V) { FCaption = V; }
  TShade Shade() const { return FShade; }
  void SetShade(TShade V) { FShade = V; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool V) { FVisible = V; }
  TDoc* Doc() const { return FDoc.get(); }
  TSpecialDoc* Special() const { return FSpecial.get(); }
  TStringList* Defaults() const { return FDefaults.get(); }
  TNotifyEvent OnClick;
  TNotifyEvent OnChange;
  // Lists only what this class adds; the entries of TComponent are walked before these. The table
  // is a function-local static, so it is built once and the returned pointer stays valid. The
  // order of the entries is the order in which the walk tests expect properties to be offered, so
  // moving a line here changes their logs.
  static const TPropertyTable* OwnPublishedProperties() {
    static const TPropertyTable t{
        Prop("Caption", &TWidget::Caption, &TWidget::SetCaption),
        Prop("Shade", &TWidget::Shade, &TWidget::SetShade),
        Prop("Visible", &TWidget::Visible, &TWidget::SetVisible),
        Prop("Doc", &TWidget::Doc, nullptr),
        Prop("Special", &TWidget::Special, nullptr),
        Prop("Defaults", &TWidget::Defaults, nullptr),
        Event("OnClick", &TWidget::OnClick),
        Event("OnChange", &TWidget::OnChange),
    };
    return &t;
  }

 private:
  AnsiString FCaption;
  TShade FShade = shNone;
  bool FVisible = true;
  // The widget owns its sub-objects and the getters lend out raw pointers, valid as long as the
  // widget lives. The property table gives them no setter, so an editor can work on the object but
  // not replace it.
  std::unique_ptr<TDoc> FDoc = std::make_unique<TDoc>();
  std::unique_ptr<TSpecialDoc> FSpecial = std::make_unique<TSpecialDoc>();
  std::unique_ptr<TStringList> FDefaults = std::make_unique<TStringList>();
};

// A descendant with one event of its own. It inherits the TWidget properties, so the tests can ask
// whether a registration for the nearer class wins over one for the ancestor.
class TFancyWidget : public TWidget {
  VCL_CLASS(TFancyWidget, TWidget)
 public:
  using TWidget::TWidget;
  TNotifyEvent OnCreate;
  // Hides the TWidget function of the same name instead of extending it, so only OnCreate belongs
  // here. Repeating inherited entries would list them twice in a walk that starts at the
  // ancestors.
  static const TPropertyTable* OwnPublishedProperties() {
    static const TPropertyTable t{Event("OnCreate", &TFancyWidget::OnCreate)};
    return &t;
  }
};

enum TEdge { edLeft, edTop, edRight };
// The text of a set is built from these names in enumerator order, so a set holding edRight and
// edLeft reads "[edLeft,edRight]" whichever was added first.
VCL_ENUM_NAMES(TEdge, "edLeft", "edTop", "edRight")
using TEdges = Set<TEdge>;

// A sub-object with properties of its own, the way a font hangs off a control.
class TFrameLook : public TPersistent {
  VCL_CLASS(TFrameLook, TPersistent)
 public:
  Integer Width() const { return FWidth; }
  void SetWidth(Integer V) { FWidth = V; }
  TEdges Edges() const { return FEdges; }
  void SetEdges(TEdges V) { FEdges = V; }
  // Width stands before Edges here, yet the unfolding test expects Edges first, because
  // sub-properties come out sorted by name and not in table order.
  static const TPropertyTable* OwnPublishedProperties() {
    static const TPropertyTable t{Prop("Width", &TFrameLook::Width, &TFrameLook::SetWidth),
                                  Prop("Edges", &TFrameLook::Edges, &TFrameLook::SetEdges)};
    return &t;
  }

 private:
  Integer FWidth = 1;
  TEdges FEdges;
};

// Publishes a sub-object that has properties of its own. Look has no setter, but its Width can
// still be edited, because the sub-editor writes to the TFrameLook that the getter returns.
class TFramed : public TComponent {
  VCL_CLASS(TFramed, TComponent)
 public:
  using TComponent::TComponent;
  TFrameLook* Look() const { return FLook.get(); }
  static const TPropertyTable* OwnPublishedProperties() {
    static const TPropertyTable t{Prop("Look", &TFramed::Look, nullptr)};
    return &t;
  }

 private:
  std::unique_ptr<TFrameLook> FLook = std::make_unique<TFrameLook>();
};

// Adds no properties or events to TComponent, which makes it the case where no registered editor
// fits and a double-click finds no event to edit.
class TGizmo : public TComponent {
  VCL_CLASS(TGizmo, TComponent)
 public:
  using TComponent::TComponent;
};

// Stands in for the form designer and records what the editors tell it. Refused values must leave
// the modified counter alone, which is why the tests compare exact totals.
class TTestDesigner : public TDesigner {
 public:
  void Modified() override { ++modified; }
  TComponent* GetRoot() const override { return root; }
  void EditEvent(TPersistent* Instance, const AnsiString& EventName) override {
    // The cast is unchecked, so Instance has to be a component. That holds here because the events
    // being edited belong to the components themselves and not to their sub-objects.
    events.push_back(static_cast<TComponent*>(Instance)->Name() + "." + EventName);
  }
  int modified = 0;
  TComponent* root = nullptr;
  std::vector<std::string> events;
};

// Shared by the property editors, TFindEditor and TVerbEditor below, in call order. SetUp empties
// it, and a test that runs several cases has to clear it between them.
std::vector<std::string> log_;

// Editors that only say who they are.
#define NAMED_COMPONENT_EDITOR(Name)           \
  class Name : public TComponentEditor {       \
    VCL_CLASS(Name, TComponentEditor)          \
   public:                                     \
    using TComponentEditor::TComponentEditor;  \
  };
NAMED_COMPONENT_EDITOR(TWidgetEditor)
NAMED_COMPONENT_EDITOR(TWidgetEditor2)
NAMED_COMPONENT_EDITOR(TFancyEditor)

#define NAMED_PROPERTY_EDITOR(Name)                                                     \
  class Name : public TPropertyEditor {                                                 \
    VCL_CLASS(Name, TPropertyEditor)                                                    \
   public:                                                                              \
    using TPropertyEditor::TPropertyEditor;                                             \
    void Edit() override { log_.push_back(std::string(#Name) + " edits " + GetName()); } \
  };
NAMED_PROPERTY_EDITOR(TAnyDocEditor)
NAMED_PROPERTY_EDITOR(TWidgetDocEditor)
NAMED_PROPERTY_EDITOR(TNamedDocEditor)
NAMED_PROPERTY_EDITOR(TFancyDocEditor)
NAMED_PROPERTY_EDITOR(TLaterAnyDocEditor)
NAMED_PROPERTY_EDITOR(TSpecialDocEditor)
NAMED_PROPERTY_EDITOR(TStringsEditor)
NAMED_PROPERTY_EDITOR(TCaptionEditor)
NAMED_PROPERTY_EDITOR(TShadeEditor)

// Looks for one property by name, as the package's double-click editors do.
class TFindEditor : public TDefaultEditor {
  VCL_CLASS(TFindEditor, TDefaultEditor)
 public:
  using TDefaultEditor::TDefaultEditor;
  // Has to be set before Edit is called. It is static, so the value stays until the next case
  // overwrites it.
  static inline AnsiString Wanted;

 protected:
  // Called by the inherited walk once per property. Logging before the comparison shows exactly
  // how far the walk got, and FreeEditor is left as the caller set it.
  void EditProperty(TPropertyEditor& PropertyEditor, bool& Continue, bool& FreeEditor) override {
    (void)FreeEditor;
    log_.push_back("offered " + PropertyEditor.GetName());
    // The comparison ignores case, so "DEFAULTS" finds the property Defaults.
    if (SameText(PropertyEditor.GetName(), Wanted)) {
      PropertyEditor.Edit();
      // Ends the walk. Without it the properties after the match would be offered too and would
      // turn up in the log.
      Continue = false;
    }
  }
};

// Offers two verbs and logs the index it is asked to run, so a test can tell a double-click, which
// runs index 0, from a direct ExecuteVerb call.
class TVerbEditor : public TComponentEditor {
  VCL_CLASS(TVerbEditor, TComponentEditor)
 public:
  using TComponentEditor::TComponentEditor;
  Integer GetVerbCount() override { return 2; }
  AnsiString GetVerb(Integer Index) override { return Index == 0 ? "&First" : "&Second"; }
  void ExecuteVerb(Integer Index) override { log_.push_back("verb " + std::to_string(Index) + " on " + Component()->Name()); }
};

// Clears the registry before and after each test, because registrations are process-wide and a
// leftover editor would change which one the next test is given.
class Designer : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearDesignRegistry();
    log_.clear();
  }
  void TearDown() override {
    ClearDesignRegistry();
    // Registering components on a palette page also makes them known to GetClass, so they are
    // taken out by hand here. Most tests register no components at all, so UnRegisterClass must
    // also accept a class that is not registered.
    for (auto c : {ComponentClassOf<TWidget>(), ComponentClassOf<TFancyWidget>(), ComponentClassOf<TGizmo>()}) UnRegisterClass(c);
  }
};

// What TComponent itself publishes comes first in every walk.
std::vector<std::string> withInherited(const std::string& prefix, std::vector<std::string> own) {
  // Reads the inherited names from the type information instead of spelling them out, so the
  // expected lists stay right when TComponent publishes something more. The prefix goes only on
  // these; the names in own must carry theirs already.
  std::vector<std::string> r;
  for (const TPropInfo* p : GetPropList(TComponent::StaticClass())) r.push_back(prefix + p->Name);
  r.insert(r.end(), own.begin(), own.end());
  return r;
}

// Flattens the pages into one string so that a single comparison covers pages, classes, editors
// and their order. A page Main with TWidget and one editor reads "Main: TWidget+TWidgetEditor;".
std::string describe(const std::vector<TPalettePage>& pages) {
  std::string r;
  for (const auto& p : pages) {
    r += p.Name + ":";
    for (const auto& item : p.Items) {
      r += " " + item.Class.ClassName();
      for (const auto& e : item.Editors) r += "+" + e.EditorClassName();
    }
    r += ";";
  }
  return r;
}

}  // namespace

TEST_F(Designer, PalettePagesReadBackInCallOrderWithTheirEditors) {
  EXPECT_TRUE(PalettePages().empty());
  RegisterComponents("Main", {ComponentClassOf<TWidget>()});
  RegisterComponentEditor<TWidget, TWidgetEditor>();
  RegisterPropertyEditor(PropertyTypeOf<TDoc>(), nullptr, "", PropertyEditorClassOf<TAnyDocEditor>());
  RegisterComponents("Extra", {ComponentClassOf<TGizmo>()});
  // Page names are matched without regard to case, so this adds to Main and opens no third page.
  // TWidget is already there and is neither repeated nor moved, while TFancyWidget goes in after
  // it.
  RegisterComponents("main", {ComponentClassOf<TFancyWidget>(), ComponentClassOf<TWidget>()});  // TWidget stays first
  RegisterPropertyEditor(PropertyTypeNamed("AnsiString"), &TFancyWidget::StaticClass(), "Caption",
                         PropertyEditorClassOf<TCaptionEditor>());

  // TAnyDocEditor was registered without a component class and is listed under TWidget, the class
  // registered before it. TCaptionEditor appears under TFancyWidget, the class it was registered
  // for.
  EXPECT_EQ(describe(PalettePages()), "Main: TWidget+TWidgetEditor+TAnyDocEditor TFancyWidget+TCaptionEditor;Extra: TGizmo;");
  std::vector<TRegistration> calls = Registrations();
  // Each register call is kept as one record, including the repeated page: three calls for
  // components, one for a component editor and two for property editors. Indexes 1, 2 and 5 below
  // are the editor calls.
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[1].Kind, rkComponentEditor);
  EXPECT_EQ(calls[1].ComponentClass, &TWidget::StaticClass());
  EXPECT_EQ(calls[2].Kind, rkPropertyEditor);
  EXPECT_EQ(calls[2].ComponentClass, nullptr);
  EXPECT_EQ(calls[2].PropertyType.TypeName(), "TDoc");
  EXPECT_EQ(calls[2].PropertyName, "");
  EXPECT_EQ(calls[5].PropertyType.TypeName(), "AnsiString");
  EXPECT_EQ(calls[5].PropertyName, "Caption");
  // Palette classes are also known to form files.
  ASSERT_NE(GetClass("tgizmo"), nullptr);
  // Create returns an object without an owner here, so the unique_ptr has to delete it.
  std::unique_ptr<TComponent> made(GetClass("TFancyWidget")->Create(nullptr));
  EXPECT_EQ(made->ClassName(), "TFancyWidget");

  ClearDesignRegistry();
  EXPECT_TRUE(PalettePages().empty());
  EXPECT_TRUE(Registrations().empty());
}

TEST_F(Designer, ComponentEditorOfTheNearestClassAndTheLaterRegistration) {
  TTestDesigner d;
  TWidget w(nullptr);
  TFancyWidget f(nullptr);
  TGizmo g(nullptr);
  EXPECT_EQ(GetComponentEditor(&w, &d)->ClassName(), "TDefaultEditor");
  RegisterComponentEditor<TWidget, TWidgetEditor>();
  RegisterComponentEditor<TFancyWidget, TFancyEditor>();
  // Registered last, and for the same class as TWidgetEditor, so it replaces that one for TWidget.
  // It does not win for TFancyWidget, because the nearer class counts before the later call.
  RegisterComponentEditor<TWidget, TWidgetEditor2>();
  struct Case {
    TComponent* component;
    const char* editor;
  } cases[] = {{&w, "TWidgetEditor2"}, {&f, "TFancyEditor"}, {&g, "TDefaultEditor"}};
  for (const auto& c : cases) {
    auto e = GetComponentEditor(c.component, &d);
    EXPECT_EQ(e->ClassName(), c.editor) << c.component->ClassName();
    EXPECT_EQ(e->Component(), c.component);
    EXPECT_EQ(e->Designer(), &d);
  }
}

TEST_F(Designer, PropertyEditorOfTheMostSpecificRegistration) {
  TTestDesigner d;
  TWidget w(nullptr);
  TFancyWidget f(nullptr);
  // Looks the editor up afresh on each call, so the same line gives another answer once more
  // registrations are made.
  auto pick = [&](TPersistent* obj, const char* prop) {
    return GetPropertyEditor(obj, *GetPropInfo(obj, prop), &d)->ClassName();
  };
  EXPECT_EQ(pick(&w, "Doc"), "TPropertyEditor");
  RegisterPropertyEditor(PropertyTypeOf<TDoc>(), nullptr, "", PropertyEditorClassOf<TAnyDocEditor>());
  EXPECT_EQ(pick(&w, "Doc"), "TAnyDocEditor");
  EXPECT_EQ(pick(&w, "Special"), "TAnyDocEditor");  // a descendant of the registered type
  // TStringList does not descend from TDoc, so the plain editor remains until one is registered
  // for TStrings.
  EXPECT_EQ(pick(&w, "Defaults"), "TPropertyEditor");
  // The call for the descendant comes before the one for TWidget, so TFancyDocEditor cannot win
  // merely by being registered later.
  RegisterPropertyEditor(PropertyTypeOf<TDoc>(), &TFancyWidget::StaticClass(), "", PropertyEditorClassOf<TFancyDocEditor>());
  RegisterPropertyEditor(PropertyTypeOf<TDoc>(), &TWidget::StaticClass(), "", PropertyEditorClassOf<TWidgetDocEditor>());
  RegisterPropertyEditor(PropertyTypeOf<TDoc>(), nullptr, "doc", PropertyEditorClassOf<TNamedDocEditor>());
  RegisterPropertyEditor(PropertyTypeOf<TSpecialDoc>(), &TWidget::StaticClass(), "", PropertyEditorClassOf<TSpecialDocEditor>());
  RegisterPropertyEditor(PropertyTypeOf<TStrings>(), nullptr, "", PropertyEditorClassOf<TStringsEditor>());
  RegisterPropertyEditor(PropertyTypeNamed("TShade"), nullptr, "", PropertyEditorClassOf<TShadeEditor>());
  // Types given by name are matched without regard to case, so this applies to the AnsiString
  // property Caption.
  RegisterPropertyEditor(PropertyTypeNamed("ansistring"), nullptr, "", PropertyEditorClassOf<TCaptionEditor>());
  struct Case {
    TPersistent* obj;
    const char* prop;
    const char* editor;
  } cases[] = {
      {&w, "Doc", "TNamedDocEditor"},          // the property's name beats everything else
      {&f, "Doc", "TNamedDocEditor"},
      {&w, "Special", "TSpecialDocEditor"},    // the nearer type, same class
      {&f, "Special", "TFancyDocEditor"},      // the nearer component class beats the nearer type
      {&w, "Defaults", "TStringsEditor"},
      {&w, "Shade", "TShadeEditor"},
      {&w, "Caption", "TCaptionEditor"},
      {&w, "Visible", "TPropertyEditor"},
  };
  // The cases show the ranking: property name first, then the nearer component class, then the
  // nearer property type. For Special on TFancyWidget, TFancyDocEditor wins over TSpecialDocEditor
  // although the latter has the exact type and was registered later.
  for (const auto& c : cases) EXPECT_EQ(pick(c.obj, c.prop), c.editor) << c.obj->ClassName() << "." << c.prop;
  // Among equals the later one wins: drop the more specific ones and compare the two general ones.
  ClearDesignRegistry();
  RegisterPropertyEditor(PropertyTypeOf<TDoc>(), nullptr, "", PropertyEditorClassOf<TAnyDocEditor>());
  RegisterPropertyEditor(PropertyTypeOf<TDoc>(), nullptr, "", PropertyEditorClassOf<TLaterAnyDocEditor>());
  EXPECT_EQ(pick(&w, "Doc"), "TLaterAnyDocEditor");
}

TEST_F(Designer, DefaultEditorWalkStopsAtTheFirstMatchingProperty) {
  TTestDesigner d;
  TWidget w(nullptr);
  w.SetName("Widget1");
  RegisterPropertyEditor(PropertyTypeOf<TStrings>(), nullptr, "", PropertyEditorClassOf<TStringsEditor>());
  RegisterPropertyEditor(PropertyTypeOf<TDoc>(), nullptr, "", PropertyEditorClassOf<TAnyDocEditor>());
  struct Case {
    const char* wanted;
    std::vector<std::string> log;
  } cases[] = {
      {"DEFAULTS",
       withInherited("offered ", {"offered Caption", "offered Shade", "offered Visible", "offered Doc", "offered Special", "offered Defaults",
        "TStringsEditor edits Defaults"})},
      {"doc", withInherited("offered ", {"offered Caption", "offered Shade", "offered Visible", "offered Doc", "TAnyDocEditor edits Doc"})},
      {"Missing",
       withInherited("offered ", {"offered Caption", "offered Shade", "offered Visible", "offered Doc", "offered Special",
                                  "offered Defaults", "offered OnClick", "offered OnChange"})},
  };
  // Each expected log ends where the walk stopped. For "doc" it ends after Doc, so Special and
  // Defaults are never offered; for "Missing" nothing matches and the events are offered as well.
  for (const auto& c : cases) {
    log_.clear();
    TFindEditor::Wanted = c.wanted;
    TFindEditor e(&w, &d);
    e.Edit();
    EXPECT_EQ(log_, c.log) << c.wanted;
  }
  EXPECT_TRUE(d.events.empty());  // the override replaces the default event choice
}

TEST_F(Designer, DefaultEditorEditsTheMostTellingEvent) {
  TTestDesigner d;
  TWidget w(nullptr);
  w.SetName("Plain");
  TFancyWidget f(nullptr);
  f.SetName("Fancy");
  TGizmo g(nullptr);
  g.SetName("NoEvents");
  for (TComponent* c : std::vector<TComponent*>{&w, &f, &g}) GetComponentEditor(c, &d)->Edit();
  // OnChange is chosen over OnClick, and OnCreate over both once the class has it. TGizmo adds no
  // entry, since without an event the designer is not called.
  EXPECT_EQ(d.events, (std::vector<std::string>{"Plain.OnChange", "Fancy.OnCreate"}));
}

TEST_F(Designer, ComponentEditorDoubleClickRunsTheFirstVerb) {
  TTestDesigner d;
  TWidget w(nullptr);
  w.SetName("W");
  RegisterComponentEditor<TWidget, TVerbEditor>();
  auto e = GetComponentEditor(&w, &d);
  ASSERT_EQ(e->GetVerbCount(), 2);
  EXPECT_EQ(e->GetVerb(1), "&Second");
  // Edit stands for the double-click and runs verb 0, and the direct call that follows runs verb
  // 1. The log must hold them in that order.
  e->Edit();
  e->ExecuteVerb(1);
  EXPECT_EQ(log_, (std::vector<std::string>{"verb 0 on W", "verb 1 on W"}));
  TComponentEditor plain(&w, &d);
  plain.Edit();  // no verbs: nothing to run
  EXPECT_EQ(log_.size(), 2u);
}

TEST_F(Designer, PlainPropertyEditorShowsAndTakesTextAndTellsTheDesigner) {
  TTestDesigner d;
  TWidget w(nullptr);
  std::vector<std::unique_ptr<TPropertyEditor>> editors = GetComponentProperties(&w, &d);
  std::vector<std::string> names;
  for (auto& e : editors) names.push_back(e->GetName());
  EXPECT_EQ(names, withInherited("", {"Caption", "Shade", "Visible", "Doc", "Special", "Defaults", "OnClick", "OnChange"}));

  // The explicit return type hands back the editor itself and not a copy. An unknown name throws,
  // so a misspelt property fails the test instead of dereferencing nothing.
  auto editorOf = [&](const char* name) -> TPropertyEditor& {
    for (auto& e : editors)
      if (e->GetName() == name) return *e;
    throw std::runtime_error(name);
  };
  struct Case {
    const char* prop;
    TPropertyAttributes attributes;
  } cases[] = {
      {"Caption", {paMultiSelect, paRevertable}},
      {"Shade", {paMultiSelect, paValueList, paSortList, paRevertable}},
      {"Visible", {paMultiSelect, paValueList, paSortList, paRevertable}},
      {"Doc", {paMultiSelect, paReadOnly}},  // a sub-object without published properties has nothing to unfold
      {"OnClick", {paMultiSelect, paValueList, paSortList, paRevertable}},
  };
  // Compares the whole attribute set and not single members, so an extra attribute fails as well
  // as a lacking one.
  for (const auto& c : cases) EXPECT_EQ(editorOf(c.prop).GetAttributes().Bits(), c.attributes.Bits()) << c.prop;

  editorOf("Caption").SetValue("Hello");
  EXPECT_EQ(w.Caption(), "Hello");
  EXPECT_EQ(editorOf("Caption").GetValue(), "Hello");
  EXPECT_EQ(d.modified, 1);
  EXPECT_EQ(editorOf("Doc").GetValue(), "(TDoc)");

  std::vector<std::string> values;
  editorOf("Shade").GetValues([&](const AnsiString& v) { values.push_back(v); });
  EXPECT_EQ(values, (std::vector<std::string>{"shNone", "shLight", "shDark"}));
  // Double-clicking a value list steps through it and wraps round.
  for (const char* expected : {"shLight", "shDark", "shNone"}) {
    editorOf("Shade").Edit();
    EXPECT_EQ(editorOf("Shade").GetValue(), expected);
  }
  editorOf("Visible").Edit();
  EXPECT_FALSE(w.Visible());
  // One change for Caption, three for the steps through Shade and one for Visible make five.
  // Reading values and listing them must not count.
  EXPECT_EQ(d.modified, 5);
  // The refused name leaves Shade at shNone, where the third step had wrapped round to.
  EXPECT_THROW(editorOf("Shade").SetValue("shPurple"), EPropertyError);
  EXPECT_EQ(w.Shade(), shNone);
}

namespace {

std::vector<std::unique_ptr<TPropertyEditor>> subEditors(TPropertyEditor& E) {
  std::vector<std::unique_ptr<TPropertyEditor>> subs;
  // GetProperties passes each sub-editor to the callback with its ownership, so the vector keeps
  // them alive after the call. An editor with nothing to unfold would give an empty vector.
  E.GetProperties([&](std::unique_ptr<TPropertyEditor> S) { subs.push_back(std::move(S)); });
  return subs;
}

TEST_F(Designer, SubObjectsAndSetsUnfoldIntoTheirOwnEditors) {
  TTestDesigner d;
  TFramed f(nullptr);
  auto look = GetPropertyEditor(&f, *GetPropInfo(&f, "Look"), &d);
  EXPECT_TRUE(look->GetAttributes().Contains(paSubProperties));
  EXPECT_EQ(look->GetValue(), "(TFrameLook)");
  // The sub-object's properties by name, each edited on the sub-object.
  auto subs = subEditors(*look);
  ASSERT_EQ(subs.size(), 2u);
  EXPECT_EQ(subs[0]->GetName(), "Edges");
  EXPECT_EQ(subs[1]->GetName(), "Width");
  // The text goes through the sub-editor to the TFrameLook inside the component, and the designer
  // is told just as for a direct property.
  subs[1]->SetValue("3");
  EXPECT_EQ(f.Look()->Width(), 3);
  EXPECT_EQ(d.modified, 1);

  // A set unfolds into one Boolean per element, in the elements' order.
  TPropertyEditor& edges = *subs[0];
  EXPECT_TRUE(edges.GetAttributes().Contains(paSubProperties));
  auto elements = subEditors(edges);
  ASSERT_EQ(elements.size(), 3u);
  EXPECT_EQ(elements[2]->GetName(), "edRight");
  EXPECT_FALSE(elements[0]->GetAttributes().Contains(paSubProperties));
  EXPECT_TRUE(elements[0]->GetAttributes().Contains(paValueList));
  std::vector<std::string> values;
  elements[0]->GetValues([&](const AnsiString& v) { values.push_back(v); });
  EXPECT_EQ(values, (std::vector<std::string>{"False", "True"}));
  struct Step {
    int element;
    const char* value;
    const char* set;
  } steps[] = {
      {2, "True", "[edRight]"},
      {0, "true", "[edLeft,edRight]"},
      {2, "True", "[edLeft,edRight]"},  // already in: stays
      {2, "False", "[edLeft]"},
      {1, "False", "[edLeft]"},
  };
  // The elements share one set, so each step starts from the result of the one before. The text is
  // read from the editor of the whole set, which shows that an element editor writes through to
  // the property.
  for (const Step& s : steps) {
    elements[size_t(s.element)]->SetValue(s.value);
    EXPECT_EQ(edges.GetValue(), s.set) << s.element << " " << s.value;
  }
  EXPECT_EQ(elements[0]->GetValue(), "True");
  EXPECT_EQ(elements[1]->GetValue(), "False");
  // Not a Boolean: refused, the set as it was.
  EXPECT_THROW(elements[1]->SetValue("maybe"), EPropertyError);
  EXPECT_EQ(edges.GetValue(), "[edLeft]");
  // A double-click flips the element.
  elements[1]->Edit();
  EXPECT_EQ(edges.GetValue(), "[edLeft,edTop]");
  // One for Width, five for the steps and one for the double-click make seven. The two steps that
  // leave the set as it was still count, while the refused "maybe" does not.
  EXPECT_EQ(d.modified, 7);
}

}  // namespace
