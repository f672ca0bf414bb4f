/*
 * Compares what the package registers with the designer against a fixed table of pages, components
 * and editors. KelvReg::Register fills the shared design registry, Registrations gives the calls
 * back in order, and problems turns them into a list of differences that is empty when they agree.
 * Expected editors are whole sentences matched against the text describe builds, so the two
 * wordings must change together. The checker is also run over hand-made call lists, good and bad,
 * to show that an empty answer means something. The registry outlives a test, so the one that
 * fills it clears it before and after.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "package/KelvReg.h"
#include "package/kelvane.h"
#include "platform/designer/DesignRegistry.h"

using namespace vcl;

namespace {

// One expected component. Its position in the table is also its expected position relative to the
// other registered components.
struct Row {
  const char* page;
  const char* component;
  std::vector<std::string> editors;  // in registration order
};

// The whole palette of the package, in call order.
const std::vector<Row>& palette() {
  // Built once and kept for the whole run, because problems holds pointers to these rows.
  static const std::vector<Row> rows{
      {"KVD", "TkvFormGrow", {}},
      {"KVD", "TkvDynComp", {"component editor TDynEditor for TkvDynComp"}},
      {"KVD", "TkvKFMImage",
       {"property editor TKFMProperty for type TKFM in any class, any property",
        "component editor TKFMEditor for TkvKFMImage"}},
      {"KVD", "TkvFlyOverButton", {}},
      {"KVD", "TkvSuperEdit", {}},
      {"KVD", "TkvDBSuperEdit", {}},
      {"KVD", "TkvListBox", {}},
      {"KVD", "TkvListHeader", {}},
      {"KVD", "TkvTabset", {"component editor TkvTabsetEditor for TkvTabset"}},
      {"KVD", "TkvSuperCheck", {}},
      {"KVD", "TkvSuperCombo", {}},
      {"KVD", "TkvAnimImage", {}},
      {"KVD", "TkvTip", {}},
      {"KVD", "TkvPageBox", {}},
      {"KV Extra", "TkvWavePlayer", {"component editor TWaveEditor for TkvWavePlayer"}},
      {"KV Extra", "TkvHelp", {"component editor TkvHelpEditor for TkvHelp"}},
      {"KV Extra", "TkvGraph", {}},
      {"KV Extra", "TkvScrollBox", {}},
      {"KV Extra", "TkvDragImage", {}},
      {"KV Extra", "TkvMeter", {}},
      {"KV Extra", "TkvComboBox", {}},
      {"KV Extra", "TkvLabel", {}},
  };
  return rows;
}

// Spells out one call so that a narrowed property editor reads differently: a null class gives "in
// any class" and an empty name "any property", while TkvKFMImage and KFM would give "in
// TkvKFMImage, property KFM".
std::string describe(const TRegistration& r) {
  auto name = [](const TClassInfo* c) { return c ? std::string(c->Name) : std::string("?"); };
  if (r.Kind == rkComponent) return "component " + r.Component.ClassName() + " on " + r.Page;
  if (r.Kind == rkComponentEditor) return "component editor " + r.ComponentEditor.ClassName() + " for " + name(r.ComponentClass);
  return "property editor " + r.PropertyEditor.ClassName() + " for type " + r.PropertyType.TypeName() + " in " +
         (r.ComponentClass ? name(r.ComponentClass) : std::string("any class")) + ", " +
         (r.PropertyName.empty() ? std::string("any property") : "property " + r.PropertyName);
}

// Everything in the calls that differs from the palette, for the components that are registered.
std::vector<std::string> problems(const std::vector<TRegistration>& calls) {
  // What was really registered for one component. Every editor call up to the next component call
  // is credited to it, whatever class the editor names.
  struct Seen {
    std::string page, component;
    std::vector<std::string> editors;
  };
  std::vector<std::string> out;
  std::vector<Seen> seen;
  for (const TRegistration& r : calls) {
    if (r.Kind == rkComponent) {
      // A repeat is reported but still added, so editors that follow it go to the second entry.
      for (const Seen& s : seen)
        if (s.component == r.Component.ClassName()) out.push_back(r.Component.ClassName() + " registered twice");
      seen.push_back({r.Page, r.Component.ClassName(), {}});
    } else if (seen.empty()) {
      // There is no entry to attach the editor to, and back() on an empty vector is undefined, so
      // the call is only reported.
      out.push_back("before any component: " + describe(r));
    } else {
      seen.back().editors.push_back(describe(r));
    }
  }
  // Palette rows cut down to the registered components, still in palette order. A subset therefore
  // passes as long as its relative order is right; the break keeps a component registered twice
  // from adding its row twice.
  std::vector<const Row*> expected;
  for (const Row& row : palette())
    for (const Seen& s : seen)
      if (s.component == row.component) {
        expected.push_back(&row);
        break;
      }
  std::vector<const Seen*> actual;
  for (const Seen& s : seen) {
    // Unknown components are reported here and left out of actual, so they do not shift the
    // positions of the ones after them.
    bool known = false;
    for (const Row& row : palette()) known = known || s.component == row.component;
    if (known)
      actual.push_back(&s);
    else
      out.push_back(s.component + " is not part of the palette");
  }
  // Compared by position: TkvTabset before TkvDynComp gives expected rows TkvDynComp, TkvTabset,
  // so position 0 is already wrong. A duplicate makes actual the longer list, hence both bounds.
  for (size_t i = 0; i < actual.size() && i < expected.size(); ++i) {
    const Seen& a = *actual[i];
    const Row& e = *expected[i];
    if (a.component != e.component) {
      out.push_back("position " + std::to_string(i) + ": " + a.component + " where " + e.component + " belongs");
      // Page and editors would be held against another component's row, adding noise to the one
      // real difference.
      continue;
    }
    if (a.page != e.page) out.push_back(a.component + " on page \"" + a.page + "\" instead of \"" + e.page + "\"");
    // Vector equality covers order as well as content, so swapped editors count as a difference.
    if (a.editors != e.editors) {
      std::string got;
      for (const auto& ed : a.editors) got += "[" + ed + "]";
      out.push_back(a.component + " has editors " + (got.empty() ? "none" : got));
    }
  }
  return out;
}

// Stand-ins with the palette's class names, for checking the check itself.
const TClassInfo* fake(const char* name) {
  // A deque keeps its elements in place when it grows at the end, so pointers handed out earlier
  // stay valid; a vector could move them. Asking for the same name again returns the same record.
  static std::deque<TClassInfo> infos;
  for (const TClassInfo& i : infos)
    if (std::string(i.Name) == name) return &i;
  infos.push_back(TClassInfo{name, &TComponent::StaticClass(), nullptr});
  return &infos.back();
}
TRegistration comp(const char* page, const char* name) {
  TRegistration r;
  r.Kind = rkComponent;
  r.Page = page;
  r.Component.Info = fake(name);
  return r;
}
TRegistration compEditor(const char* editor, const char* forClass) {
  TRegistration r;
  r.Kind = rkComponentEditor;
  r.ComponentClass = fake(forClass);
  r.ComponentEditor.Info = fake(editor);
  return r;
}
// A null forClass stands for any class and an empty prop for any property, the way describe reads
// them.
TRegistration propEditor(const char* editor, const char* type, const char* forClass, const char* prop) {
  TRegistration r;
  r.Kind = rkPropertyEditor;
  r.PropertyType.Class = fake(type);
  r.ComponentClass = forClass ? fake(forClass) : nullptr;
  r.PropertyName = prop;
  r.PropertyEditor.Info = fake(editor);
  return r;
}

}  // namespace

// The lists are compared whole, so their order matters too.
TEST(Package, IdentityAsTheDesignerSeesIt) {
  const kelvane::TPackageInfo& p = kelvane::Package();
  EXPECT_EQ(p.Name, "kelvane");
  EXPECT_EQ(p.Description, "Kelvane Components");
  EXPECT_TRUE(p.DesignOnly);
  EXPECT_EQ(p.Requires, (std::vector<AnsiString>{"VCLDB30", "VCLX30", "vcl30"}));
  EXPECT_EQ(p.Contains, (std::vector<AnsiString>{"kelvane", "SysInit", "KelvReg"}));
  EXPECT_EQ(p.PalettePages, (std::vector<AnsiString>{"KVD", "KV Extra"}));
}

TEST(Package, RegistrationMatchesThePaletteForEveryRegisteredComponent) {
  // Calls left by an earlier test would be counted as part of this registration.
  ClearDesignRegistry();
  KelvReg::Register();
  std::vector<TRegistration> calls = Registrations();
  std::vector<std::string> found = problems(calls);
  EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
  // Pages appear in palette order and only the package's own.
  std::vector<AnsiString> pages;
  for (const TPalettePage& p : PalettePages()) pages.push_back(p.Name);
  std::vector<AnsiString> allowed = kelvane::Package().PalettePages;
  // This index only moves forward. KVD then KV Extra stops at 0 and 1; the reverse stops at 1 and
  // then runs to 2, the size of the list, which fails.
  size_t at = 0;
  for (const AnsiString& p : pages) {
    while (at < allowed.size() && allowed[at] != p) ++at;
    EXPECT_LT(at, allowed.size()) << "page \"" << p << "\" out of place or unknown";
  }
  // Every palette class can be created by name, as form files need.
  for (const TRegistration& r : calls)
    if (r.Kind == rkComponent) {
      EXPECT_NE(GetClass(r.Component.ClassName()), nullptr) << r.Component.ClassName();
    }
  ClearDesignRegistry();
}

// Each case breaks one rule. In "editor after the wrong component", for example, TDynEditor is
// credited to TkvKFMImage, so TkvDynComp has no editor and TkvKFMImage has three.
TEST(Package, PaletteCheckCatchesWrongPagesOrderAndEditors) {
  struct Case {
    const char* what;
    std::vector<TRegistration> calls;
    bool faulty;
  } cases[] = {
      {"a correct subset",
       {comp("KVD", "TkvFormGrow"), comp("KVD", "TkvDynComp"), compEditor("TDynEditor", "TkvDynComp"),
        comp("KVD", "TkvKFMImage"), propEditor("TKFMProperty", "TKFM", nullptr, ""), compEditor("TKFMEditor", "TkvKFMImage"),
        comp("KV Extra", "TkvWavePlayer"), compEditor("TWaveEditor", "TkvWavePlayer"), comp("KV Extra", "TkvLabel")},
       false},
      {"wrong page", {comp("KV Extra", "TkvFormGrow")}, true},
      {"out of order",
       {comp("KVD", "TkvTabset"), compEditor("TkvTabsetEditor", "TkvTabset"), comp("KVD", "TkvDynComp"),
        compEditor("TDynEditor", "TkvDynComp")},
       true},
      {"pages swapped", {comp("KV Extra", "TkvMeter"), comp("KVD", "TkvTip")}, true},
      {"missing editor", {comp("KVD", "TkvDynComp")}, true},
      {"editors swapped",
       {comp("KVD", "TkvKFMImage"), compEditor("TKFMEditor", "TkvKFMImage"), propEditor("TKFMProperty", "TKFM", nullptr, "")},
       true},
      {"property editor narrowed to a class",
       {comp("KVD", "TkvKFMImage"), propEditor("TKFMProperty", "TKFM", "TkvKFMImage", ""), compEditor("TKFMEditor", "TkvKFMImage")},
       true},
      {"property editor narrowed to a name",
       {comp("KVD", "TkvKFMImage"), propEditor("TKFMProperty", "TKFM", nullptr, "KFM"), compEditor("TKFMEditor", "TkvKFMImage")},
       true},
      {"editor for another class", {comp("KVD", "TkvDynComp"), compEditor("TDynEditor", "TkvTabset")}, true},
      {"an editor too many", {comp("KVD", "TkvFormGrow"), compEditor("TDynEditor", "TkvFormGrow")}, true},
      {"editor after the wrong component",
       {comp("KVD", "TkvDynComp"), comp("KVD", "TkvKFMImage"), compEditor("TDynEditor", "TkvDynComp"),
        propEditor("TKFMProperty", "TKFM", nullptr, ""), compEditor("TKFMEditor", "TkvKFMImage")},
       true},
      {"unknown component", {comp("KVD", "TkvBogus")}, true},
      {"editor before any component", {compEditor("TDynEditor", "TkvDynComp"), comp("KVD", "TkvDynComp")}, true},
      {"registered twice", {comp("KVD", "TkvFormGrow"), comp("KVD", "TkvFormGrow")}, true},
  };
  for (const auto& c : cases) {
    std::vector<std::string> found = problems(c.calls);
    // Only whether something was found is tested; the wording is printed to help when the verdict
    // is wrong.
    EXPECT_EQ(!found.empty(), c.faulty) << c.what << ": " << ::testing::PrintToString(found);
  }
}
