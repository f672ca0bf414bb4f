// The typed array component: element sizes by type, the designer-facing setters and their
// warnings, defaults converted on Loaded, external indices from StartAt, and the component editor
// that opens the Defaults list editor.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "containers/kvDyncmp.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/DialogService.h"
#include "platform/classes/Filer.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/designer/StandardEditors.h"

using namespace kvDyncmp;
using vcl::AnsiString;
using vcl::HeadlessDialogs;

namespace {

// The dialog service and the design registry are shared by the whole process, so the fixture
// resets them around each test. Tests queue an answer for every dialog they expect and then read
// back what was shown.
class DynComp : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessDialogs().Reset();
    // Reading form text creates Dyn1 by its class name, so the class must be registered before a
    // test calls load.
    vcl::RegisterClass<TkvDynComp>();
  }
  void TearDown() override {
    // An answer left over means that an expected dialog did not appear. The check has to come
    // before the reset, which clears the queue.
    EXPECT_EQ(HeadlessDialogs().PendingAnswers(), 0u);
    HeadlessDialogs().Reset();
    vcl::ClearDesignRegistry();
  }
  // A holder read from form text with one TkvDynComp named Dyn1 carrying Body.
  std::unique_ptr<vcl::TComponent> load(const std::string& Body) {
    // The caller has to keep the returned root, because Dyn1 belongs to it and references to it
    // end with the root. Reading through ReadComponent also runs Loaded, which builds the array
    // from the streamed properties.
    auto root = std::make_unique<vcl::TComponent>(nullptr);
    vcl::TStringStream s("object Holder: TComponent\n  object Dyn1: TkvDynComp\n" + Body + "  end\nend\n");
    vcl::ReadComponent(s, root.get());
    return root;
  }
  // The result is dereferenced without a check, so the root must contain a Dyn1 of this type.
  static TkvDynComp& dyn(vcl::TComponent& Root) { return *dynamic_cast<TkvDynComp*>(Root.FindComponent("Dyn1")); }
  // Returns the texts in the order shown and checks on the way that each dialog was a warning with
  // a single OK button.
  static std::vector<std::string> warnings() {
    std::vector<std::string> w;
    for (const auto& r : HeadlessDialogs().Shown()) {
      EXPECT_EQ(r.DlgType, vcl::mtWarning);
      EXPECT_EQ(r.Buttons, vcl::TMsgDlgButtons{vcl::mbOK});
      w.push_back(r.Text);
    }
    return w;
  }
};

// The component raises the array unit's exception class but with its own text, so both are
// checked.
template <typename F>
void expectBounds(F&& f) {
  try {
    f();
    ADD_FAILURE() << "no exception";
  } catch (const kvDynarr::EDynArrayIndexBounds& e) {
    EXPECT_STREQ(e.what(), "DynComp: Index out of Bounds.");
  }
}

TEST_F(DynComp, SizesAndMaxItemsFollowTheType) {
  TkvDynComp c(nullptr);
  EXPECT_EQ(c.ArrayType(), dtByte);
  EXPECT_EQ(c.ItemSize(), 1);
  EXPECT_EQ(c.MaxItems(), 65520);
  EXPECT_EQ(c.Dyn(), nullptr);
  // MaxItems is 65520 divided by the element size, rounded down: 65520 / 6 = 10920 and 65520 / 10
  // = 6552. A dtLongint element takes 8 bytes here, not 4.
  struct Row {
    TDynType type;
    int size;
  } rows[] = {{dtBoolean, 1}, {dtByte, 1}, {dtChar, 1}, {dtShortint, 1}, {dtWord, 2}, {dtSmallint, 2},
              {dtLongint, 8}, {dtSingle, 4}, {dtDouble, 8}, {dtReal, 6}, {dtExtended, 10},
              {dtPointer, int(sizeof(void*))}};
  for (const Row& r : rows) {
    c.SetDynType(r.type);
    EXPECT_EQ(c.ItemSize(), r.size) << r.type;
    EXPECT_EQ(c.MaxItems(), 65520 / r.size) << r.type;
  }
  c.SetDynType(dtLongint);
  EXPECT_EQ(c.MaxItems(), 8190);
  // A custom array keeps the size it has.
  c.SetDynType(dtCustom);
  EXPECT_EQ(c.ItemSize(), 8);
}

TEST_F(DynComp, DesignerSettersWarnAndKeepTheirValues) {
  TkvDynComp c(nullptr);
  // Each refused setter shows one warning, so one answer is queued before each of them. The
  // accepted calls in between queue none.
  HeadlessDialogs().QueueAnswer(vcl::mrOk);
  c.SetDynSize(4);
  EXPECT_EQ(c.ItemSize(), 1);
  c.SetDynType(dtCustom);
  c.SetDynSize(4);
  EXPECT_EQ(c.ItemSize(), 4);
  EXPECT_EQ(c.MaxItems(), 16380);
  HeadlessDialogs().QueueAnswer(vcl::mrOk);
  // One above the limit named in the warning; the size stays at 4.
  c.SetDynSize(2147483647);
  EXPECT_EQ(c.ItemSize(), 4);
  // Size 0 is accepted for a custom array, and MaxItems becomes 0 instead of a division by zero.
  c.SetDynSize(0);
  EXPECT_EQ(c.MaxItems(), 0);
  HeadlessDialogs().QueueAnswer(vcl::mrOk);
  c.SetMaxItems(7);
  EXPECT_EQ(c.MaxItems(), 0);
  EXPECT_EQ(warnings(), (std::vector<std::string>{"ItemSize can only be changed on Generic arrays.",
                                                  "Maximum size is 2,147,483,646.", "MaxItems is read only."}));
}

TEST_F(DynComp, StreamedSmallintsWithStartAt) {
  // Three strings give three elements, where 'x' is no number and becomes 0. With StartAt = 1 the
  // valid indices are 1 to 3.
  auto root = load("    ArrayType = dtSmallint\n    Defaults.Strings = (\n      '5'\n      '-3'\n      'x')\n    StartAt = 1\n");
  TkvDynComp& c = dyn(*root);
  ASSERT_NE(c.Dyn(), nullptr);
  EXPECT_EQ(c.Dyn()->ItemSize(), 2);
  EXPECT_EQ(c.Count(), 3);
  EXPECT_EQ(c.GetSmallint(1), 5);
  EXPECT_EQ(c.GetSmallint(2), -3);
  EXPECT_EQ(c.GetSmallint(3), 0);
  EXPECT_EQ(c.GetLow(), 1);
  EXPECT_EQ(c.GetHigh(), 3);
  expectBounds([&] { c.GetSmallint(0); });
  expectBounds([&] { c.GetSmallint(4); });
  vcl::Smallint v = 9;
  expectBounds([&] { c.Insert(4, &v); });  // StartAt + Count is no element
  expectBounds([&] { c.Delete(0); });
  expectBounds([&] { c.Swap(1, 4); });
  expectBounds([&] { c.Shift(0, 2); });
  EXPECT_EQ(c.Count(), 3);
  // The elements go from 5, -3, 0 to 9, 5, -3, 0. Swapping 1 and 4 gives 0, 5, -3, 9, and deleting
  // 4 leaves 0, 5, -3.
  c.Insert(1, &v);
  EXPECT_EQ(c.GetSmallint(1), 9);
  EXPECT_EQ(c.GetSmallint(2), 5);
  c.Swap(1, 4);
  EXPECT_EQ(c.GetSmallint(1), 0);
  EXPECT_EQ(c.GetSmallint(4), 9);
  c.Delete(4);
  EXPECT_EQ(c.GetHigh(), 3);
  // The defaults replace the elements instead of being added, so the count is 3 and not 6.
  c.LoadDefaults();
  EXPECT_EQ(c.Count(), 3);
  EXPECT_EQ(c.GetSmallint(2), -3);
}

TEST_F(DynComp, DefaultsConvertedByType) {
  // Text that does not convert still yields an element, with the value zero: 'yes' as a Boolean,
  // 'q' as a byte, 'abc' as a Real. A byte keeps the low 8 bits, so 258 becomes 2. A Longint of -2
  // fills the low four bytes and leaves the upper four zero. Pointers take no defaults at all.
  struct Row {
    const char* type;
    const char* lines;
    int count;
    std::string bytes;  // the element block
  } rows[] = {
      {"dtBoolean", "'TRUE' 'yes' 'true'", 3, std::string("\1\0\1", 3)},
      {"dtChar", "'abc' '' 'z'", 3, std::string("a\0z", 3)},
      {"dtByte", "'258' 'q'", 2, std::string("\2\0", 2)},
      {"dtShortint", "'-1'", 1, "\xff"},
      {"dtWord", "'65535' '256'", 2, std::string("\xff\xff\0\1", 4)},
      {"dtLongint", "'-2'", 1, std::string("\xfe\xff\xff\xff\0\0\0\0", 8)},
      {"dtSingle", "'1.5'", 1, std::string("\0\0\xc0\x3f", 4)},
      {"dtReal", "'1' 'abc' '1e300'", 3, std::string("\x81\0\0\0\0\0" "\0\0\0\0\0\0" "\0\0\0\0\0\0", 18)},
      {"dtExtended", "'1'", 1, std::string("\0\0\0\0\0\0\0\x80\xff\x3f", 10)},
      {"dtPointer", "'1' '2'", 0, ""},
  };
  for (const Row& r : rows) {
    auto root = load(std::string("    ArrayType = ") + r.type + "\n    Defaults.Strings = (" + r.lines + ")\n");
    TkvDynComp& c = dyn(*root);
    ASSERT_NE(c.Dyn(), nullptr) << r.type;
    EXPECT_EQ(c.Count(), r.count) << r.type;
    // With no elements the block is not read, which the dtPointer row needs.
    std::string got = c.Count() ? std::string(static_cast<const char*>(c.Dyn()->Memory()), size_t(c.Dyn()->Size())) : "";
    EXPECT_EQ(got, r.bytes) << r.type;
  }
  auto root = load("    ArrayType = dtDouble\n    Defaults.Strings = ('2.5' 'abc')\n");
  EXPECT_EQ(dyn(*root).GetDouble(0), 2.5);
  EXPECT_EQ(dyn(*root).GetDouble(1), 0.0);
  // A custom array gets its size from the file and no defaults.
  root = load("    ArrayType = dtCustom\n    ItemSize = 3\n    Defaults.Strings = ('1')\n");
  EXPECT_EQ(dyn(*root).Dyn()->ItemSize(), 3);
  EXPECT_EQ(dyn(*root).Count(), 0);
}

TEST_F(DynComp, AccessorsReadTheirOwnWidth) {
  TkvDynComp c(nullptr);
  c.SetDynType(dtCustom);
  // 16 bytes hold the widest value used below, so all the accessors can share one element. With
  // StartAt = 5 it is reached as index 5.
  c.SetDynSize(16);
  c.SetStartAt(5);
  unsigned char zero[16] = {};
  c.Add(zero);
  c.SetExtended(5, 2.25L);
  EXPECT_EQ(c.GetExtended(5), 2.25L);
  // The low bytes come first in memory, 04 03 02 01, so the word reads 0x0304 and the byte 4.
  c.SetLongint(5, 0x01020304);
  EXPECT_EQ(c.GetWord(5), 0x0304);
  EXPECT_EQ(c.GetByte(5), 4);
  c.SetReal(5, vcl::ExtendedToReal48(1.0L));
  // The 6-byte format stores its exponent in the first byte, and 1.0 has the exponent byte 0x81.
  EXPECT_EQ(c.GetByte(5), 0x81);
  int x = 0;
  c.SetPointer(5, &x);
  EXPECT_EQ(c.GetPointer(5), &x);
  c.SetBoolean(5, true);
  EXPECT_TRUE(c.GetBoolean(5));
  // GetMain gives the address of the element itself, which for the first one is the start of the
  // block.
  EXPECT_EQ(c.GetMain(5), c.Dyn()->Memory());
}

TEST_F(DynComp, OnlyCustomArraysWriteTheirItemSize) {
  auto root = load("    ArrayType = dtWord\n    StartAt = 2\n");
  vcl::TStringStream out;
  vcl::WriteComponentText(root.get(), out);
  // The type dtWord already fixes the size, so it is not written.
  EXPECT_EQ(out.DataString().find("ItemSize"), std::string::npos) << out.DataString();
  EXPECT_EQ(out.DataString().find("MaxItems"), std::string::npos);
  EXPECT_NE(out.DataString().find("ArrayType = dtWord"), std::string::npos);
  // The switch keeps the size of 2, but now the type no longer implies it, so the form text must
  // carry it for the next load.
  dyn(*root).SetDynType(dtCustom);
  vcl::TStringStream out2;
  vcl::WriteComponentText(root.get(), out2);
  EXPECT_NE(out2.DataString().find("ItemSize = 2"), std::string::npos) << out2.DataString();
}

// Counts the notifications, so the test can tell one change from none.
struct TRecordingDesigner : vcl::TDesigner {
  int modified = 0;
  void Modified() override { ++modified; }
};

TEST_F(DynComp, EditorOpensTheDefaultsList) {
  // The component editor hands over to the string list's property editor, so the standard editors
  // must be registered before Edit is called.
  vcl::RegisterStandardPropertyEditors();
  Register();
  TRecordingDesigner d;
  TkvDynComp c(nullptr);
  c.SetName("Dyn1");
  c.Defaults()->Add("1");
  auto editor = vcl::GetComponentEditor(&c, &d);
  EXPECT_EQ(editor->ClassName(), "TDynEditor");
  EXPECT_EQ(editor->GetVerbCount(), 0);
  // The text ends with a line break, and the part after it counts as a line too: "7", "8" and an
  // empty one, hence the count of 3.
  HeadlessDialogs().QueueSettingsAnswer(vcl::mrOk, {{"Lines", "7\n8\n"}});
  editor->Edit();
  ASSERT_EQ(HeadlessDialogs().SettingsShown().size(), 1u);
  EXPECT_EQ(HeadlessDialogs().SettingsShown()[0].Kind, "StringList");
  EXPECT_EQ(HeadlessDialogs().SettingsShown()[0].Caption, "Dyn1.Defaults");
  EXPECT_EQ(HeadlessDialogs().SettingsShown()[0].Get("Lines"), "1");
  EXPECT_EQ(c.Defaults()->Count(), 3);
  EXPECT_EQ(c.Defaults()->Strings(1), "8");
  EXPECT_EQ(c.Defaults()->Strings(2), "");
  EXPECT_EQ(d.modified, 1);
  // Cancel keeps the lines and the form unchanged.
  HeadlessDialogs().QueueSettingsAnswer(vcl::mrCancel, {{"Lines", "x"}});
  // The lines in the cancelled answer must not reach the component, and the designer must not be
  // notified again.
  editor->Edit();
  EXPECT_EQ(c.Defaults()->Count(), 3);
  EXPECT_EQ(d.modified, 1);
}

}  // namespace
