/*
 * Checks access to published properties by name, using the gadget classes from the fixtures.
 * Lookup gives a TPropInfo, whose kind and storage details decide how text and TValue are
 * converted, range-checked and written back. Refused values raise EPropertyError and must leave
 * the old value in place. Event and component references are also set by text, but their names are
 * resolved through the component that owns the gadget, so those tests build a root first.
 */
#include <gtest/gtest.h>

#include "PropertyFixtures.h"

using namespace vcl;
using namespace fixtures;

namespace {
// Reduces the list to property names, so positions can be compared with plain strings.
std::vector<std::string> names(const std::vector<const TPropInfo*>& list) {
  std::vector<std::string> out;
  for (auto* p : list) out.push_back(p->Name);
  return out;
}
}  // namespace

TEST(TypInfo, PropListHasAncestorsFirstAndRedeclaredPropertiesInPlace) {
  TBigGadget g(nullptr);
  auto list = GetPropList(&g);
  auto n = names(list);
  // Stops the test here if the size differs, because the fixed indexes below would otherwise read
  // past the end.
  ASSERT_EQ(n.size(), 29u);
  EXPECT_EQ(n[0], "Name");
  EXPECT_EQ(n[1], "Tag");
  EXPECT_EQ(n[2], "Tiny");
  EXPECT_EQ(n[10], "Shade");
  EXPECT_EQ(n[27], "OnMeasure");
  EXPECT_EQ(n.back(), "Extra");
  // Lookup ignores case and returns the very entry that the list holds. TBigGadget redeclares
  // Shade, which keeps its place at 10 but has the default shDark, while TGadget's own entry keeps
  // shLight.
  EXPECT_EQ(list[10], GetPropInfo(&g, "shade"));
  EXPECT_EQ(*list[10]->Default, TValue::Ordinal(shDark));
  EXPECT_EQ(*GetPropInfo(TGadget::StaticClass(), "Shade")->Default, TValue::Ordinal(shLight));
  // The two lookups differ on an unknown name: GetPropInfo returns null, and FindPropInfo raises.
  // Code that dereferences the result directly, as below, uses FindPropInfo.
  EXPECT_EQ(GetPropInfo(&g, "NoSuch"), nullptr);
  EXPECT_THROW(FindPropInfo(&g, "NoSuch"), EPropertyError);

  struct {
    const char* name;
    TPropKind kind;
  } kinds[] = {{"Tiny", pkInteger},  {"Huge", pkInt64},     {"Marker", pkChar},      {"Shade", pkEnumeration},
               {"Checked", pkBoolean}, {"Styles", pkSet},   {"Ratio", pkFloat},      {"Caption", pkString},
               {"When", pkDateTime}, {"Font", pkClass},     {"Buddy", pkComponent},  {"OnChange", pkEvent}};
  for (auto& k : kinds) EXPECT_EQ(FindPropInfo(&g, k.name).Kind, k.kind) << k.name;
  // Kind does not tell how wide a number is. Tiny is simply pkInteger, and OrdType adds that it is
  // a signed byte.
  EXPECT_EQ(FindPropInfo(&g, "Tiny").OrdType, otSByte);
  EXPECT_EQ(FindPropInfo(&g, "Count16").OrdType, otUWord);
  EXPECT_EQ(FindPropInfo(&g, "Price").FloatType, ftCurr);
  EXPECT_EQ(FindPropInfo(&g, "Ratio").FloatType, ftSingle);
  EXPECT_EQ(FindPropInfo(&g, "Font").ClassType, &TTestFont::StaticClass());
  EXPECT_TRUE(FindPropInfo(&g, "Blob").IsReadOnly());
}

TEST(TypInfo, TextAccessConvertsEveryKindAndRefusesBadValues) {
  // A row gives the text to set and the text expected back, which need not be the same: "$FFFF"
  // reads back as 65535, the number 255 as clRed, and a bare fsItalic as a bracketed set. Integer
  // rows sit on the edges of a range, such as -128 accepted and 128 refused for Tiny.
  struct Case {
    const char* prop;
    const char* in;
    const char* out;  // null: the text is refused and the value stays
  } cases[] = {
      {"Percent", "200", "200"},
      {"Percent", "256", nullptr},
      {"Percent", "-1", nullptr},
      {"Tiny", "-128", "-128"},
      {"Tiny", "128", nullptr},
      {"Small", "-32768", "-32768"},
      {"Count16", "$FFFF", "65535"},
      {"Unsigned", "4294967295", "4294967295"},
      {"Unsigned", "-1", nullptr},
      {"Huge", "-9223372036854775808", "-9223372036854775808"},
      {"Big", "12x", nullptr},
      {"Color", "clRed", "clRed"},
      {"Color", "$00FF00", "65280"},
      {"Color", "255", "clRed"},
      {"Shade", "SHDARK", "shDark"},
      {"Shade", "shBright", nullptr},
      {"Checked", "true", "True"},
      {"Checked", "yes", nullptr},
      {"Marker", "#9", "#9"},
      {"Marker", "A", "A"},
      {"Marker", "#200", "#200"},
      {"Marker", "AB", nullptr},
      {"Styles", "[fsBold, fsUnderline]", "[fsBold,fsUnderline]"},
      {"Styles", "fsItalic", "[fsItalic]"},
      {"Styles", "[]", "[]"},
      {"Styles", "[fsNope]", nullptr},
      {"Styles", "[fsBold,,fsItalic]", nullptr},
      {"Ratio", "0.1", "0.1"},
      {"Scale", "2", "2.0"},
      {"Scale", "1e300", "1e+300"},
      {"Value", "3.14159265358979323851", "3.1415926535897932385"},
      {"Value", "1,5", nullptr},
      {"When", "36526.5", "36526.5"},
      {"Caption", " two words ", " two words "},
  };
  for (const Case& c : cases) {
    // A fresh gadget for each row keeps a value set by one row from hiding a failure in the next.
    TGadget g(nullptr);
    // Taken before the write, so a refused row can show that nothing was stored.
    AnsiString before = GetPropText(&g, c.prop);
    if (c.out) {
      SetPropText(&g, c.prop, c.in);
      EXPECT_EQ(GetPropText(&g, c.prop), c.out) << c.prop << " = " << c.in;
    } else {
      EXPECT_THROW(SetPropText(&g, c.prop, c.in), EPropertyError) << c.prop << " = " << c.in;
      EXPECT_EQ(GetPropText(&g, c.prop), before) << c.prop;
    }
  }
}

TEST(TypInfo, ValuesAndSubObjects) {
  TGadget g(nullptr);
  SetPropValue(&g, "Shade", TValue::Ordinal(shDark));
  EXPECT_EQ(g.Shade(), shDark);
  // The ordinal is checked against the enumeration, so 3 is refused and not stored as a value
  // without a name.
  EXPECT_THROW(SetPropValue(&g, "Shade", TValue::Ordinal(3)), EPropertyError);
  EXPECT_THROW(SetPropValue(&g, "Caption", TValue::Ordinal(3)), EPropertyError);
  // An ordinal is accepted for a floating-point property and converted, 4 becoming 4.0. The string
  // property above refuses one.
  SetPropValue(&g, "Value", TValue::Ordinal(4));
  EXPECT_EQ(g.Value(), 4.0L);
  EXPECT_EQ(GetPropValue(&g, "Font").AsObject(), g.Font());
  // An object has no text of its own here, so its class name in parentheses stands for it.
  EXPECT_EQ(GetPropText(&g, "Font"), "(TTestFont)");
  // Blob is read-only, so the write is refused whatever the value.
  EXPECT_THROW(SetPropValue(&g, "Blob", TValue::Object(nullptr)), EPropertyError);
  // A sub-object's own properties are reached through the object.
  SetPropText(g.Font(), "Style", "[fsBold]");
  EXPECT_TRUE(g.Font()->Style().Contains(fsBold));
  // Assigning a sub-object of another class is refused.
  TGadget other(nullptr);
  EXPECT_THROW(SetPropValue(&g, "Font", TValue::Object(&other)), EPropertyError);
}

TEST(TypInfo, StoredRulesAndDefaults) {
  TGadget g(nullptr);
  // Asks again on each call, so the same lambda shows the state before and after the changes
  // below.
  auto stored = [&] {
    std::vector<std::string> out;
    for (auto* p : GetPropList(&g))
      if (IsStoredProp(&g, *p)) out.push_back(p->Name);
    return out;
  };
  // Properties without a default are always written; sub-objects are visited (their contents decide).
  EXPECT_EQ(stored(), (std::vector<std::string>{"Small", "Big", "Checked", "Value", "Items", "Blob"}));
  // Moves properties off their defaults, so that they join the list. Secret is set as well but
  // must stay out of it, and Font comes in because its size changed inside the sub-object.
  g.SetPercent(5);
  g.SetCount16(0);
  g.SetShade(shNone);
  g.SetEnabled(false);
  g.SetMarker('~');
  g.SetCaption("x");
  g.SetSecret("never written");
  g.Font()->SetSize(12);
  g.SetStyles({fsItalic});
  EXPECT_EQ(stored(), (std::vector<std::string>{"Percent", "Small", "Count16", "Big", "Shade", "Checked", "Enabled", "Marker",
                                                "Styles", "Value", "Caption", "Font", "Items", "Blob"}));
}

TEST(TypInfo, EventsBindByHandlerName) {
  TComponent root(nullptr);
  // Owned by root, whose registered methods supply the handler names and whose destructor frees
  // the gadget.
  auto* g = new TGadget(&root);
  g->SetName("G");
  int changes = 0;
  // Adds 1 for the right sender and 100 for a wrong one, so a total of 1 proves one call with the
  // right sender.
  root.RegisterMethod("GChange", [&](TObject* Sender) { changes += Sender == g ? 1 : 100; });
  root.RegisterMethod("GMeasure", [](TObject*, Integer& H) { H = 42; });

  SetPropText(g, "OnChange", "GChange");
  ASSERT_TRUE(g->OnChange);
  g->OnChange(g);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(GetPropText(g, "OnChange"), "GChange");
  EXPECT_TRUE(IsStoredProp(g, FindPropInfo(g, "OnChange")));

  // Handler names are matched without regard to case. The handler changes its reference argument,
  // which shows that the call reached it.
  SetPropText(g, "OnMeasure", "gmeasure");
  Integer h = 0;
  g->OnMeasure(g, h);
  EXPECT_EQ(h, 42);

  // Unknown names and handlers of another signature are refused; the old binding stays.
  EXPECT_THROW(SetPropText(g, "OnChange", "Nothing"), EPropertyError);
  // GMeasure is registered, but it takes an extra Integer&, so it cannot serve OnChange.
  EXPECT_THROW(SetPropText(g, "OnChange", "GMeasure"), EPropertyError);
  EXPECT_EQ(GetPropText(g, "OnChange"), "GChange");

  // A handler cleared in code has no name left to write.
  g->OnChange = nullptr;
  EXPECT_EQ(GetPropText(g, "OnChange"), "");
  EXPECT_FALSE(IsStoredProp(g, FindPropInfo(g, "OnChange")));

  // At design time the name is kept without a handler.
  root.SetDesigning(true);
  SetPropText(g, "OnChange", "NotWrittenYet");
  EXPECT_EQ(GetPropText(g, "OnChange"), "NotWrittenYet");
  // Empty text removes the binding, including a name that has no handler.
  SetPropText(g, "OnChange", "");
  EXPECT_EQ(GetPropText(g, "OnChange"), "");
}

TEST(TypInfo, ComponentReferencesByName) {
  TComponent root(nullptr);
  root.SetName("Root");
  auto* a = new TGadget(&root);
  a->SetName("A");
  auto* b = new TGadget(&root);
  b->SetName("B");
  // The name is found without regard to case, and reading it back gives the component's own
  // spelling, "B".
  SetPropText(a, "Buddy", "b");
  EXPECT_EQ(a->Buddy(), b);
  EXPECT_EQ(GetPropText(a, "Buddy"), "B");
  EXPECT_THROW(SetPropText(a, "Buddy", "C"), EPropertyError);
  EXPECT_EQ(a->Buddy(), b);
  // A reference must fit the property's class.
  EXPECT_THROW(SetPropText(a, "Buddy", "Root"), EPropertyError);
  // Deleting the referenced component must clear the reference held by a. Otherwise reading Buddy
  // would follow a dangling pointer.
  delete b;
  EXPECT_EQ(GetPropText(a, "Buddy"), "");
}
