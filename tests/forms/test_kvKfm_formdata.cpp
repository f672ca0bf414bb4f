/*
 * Checks that a document held by a component survives form streaming as a binary property. A small
 * component publishes its document, a writer turns the component into a tree of properties, and
 * the test looks in that tree for the bytes the document contributed. The empty document is read
 * back from the tree itself, the filled one from a binary form file, and the filled property must
 * equal what the document saves on its own.
 */
#include "KfmTestSupport.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"

using namespace kvKfm;

namespace {

// A component that carries a document in its form file, as the form image does.
class TDocHolder : public vcl::TComponent {
  VCL_CLASS(TDocHolder, vcl::TComponent)
 public:
  explicit TDocHolder(vcl::TComponent* AOwner) : vcl::TComponent(AOwner), FKFM(std::make_unique<TKFM>()) {}
  TKFM* KFM() const { return FKFM.get(); }
  static const vcl::TPropertyTable* OwnPublishedProperties() {
    // Built once on first use and shared by all instances, so callers may keep the returned
    // address.
    static const vcl::TPropertyTable t{vcl::Prop("KFM", &TDocHolder::KFM, nullptr)};
    return &t;
  }

 private:
  std::unique_ptr<TKFM> FKFM;
};

// The result points into O.Props, so it is valid only while that tree lives unchanged; nullptr
// means no property has the name.
const vcl::TFormProperty* find(const vcl::TFormObject& O, const char* Name) {
  for (auto& p : O.Props)
    if (p.Name == Name) return &p;
  return nullptr;
}

TEST(KfmFormData, DocumentTravelsAsBinaryProperty) {
  vcl::RegisterClass<TDocHolder>();
  kfmtest::OkDialogs dialogs;

  // Empty: a property of no bytes, which reads back as nothing.
  TDocHolder empty(nullptr);
  empty.SetName("Empty");
  vcl::TWriter w;
  vcl::TFormObject tree = w.WriteRootComponent(&empty);
  const vcl::TFormProperty* data = find(tree, "KFM.KFMData");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->Value.Type, vcl::vaBinary);
  EXPECT_EQ(data->Value.Str.size(), 0u);
  TDocHolder back(nullptr);
  // The width and the counter are set before reading, so they show that zero bytes leave the
  // header as it was and raise no OnChange.
  back.KFM()->Header.SetPageWidth(123);
  int changes = 0;
  back.KFM()->OnChange = [&](vcl::TObject*) { ++changes; };
  vcl::TReader r;
  r.ReadRootComponent(tree, &back);
  EXPECT_TRUE(back.KFM()->Empty());
  EXPECT_EQ(back.KFM()->Header.PageWidth(), 123);
  EXPECT_EQ(changes, 0);

  // A document: the property holds exactly its KFM form, through a binary form file too.
  TDocHolder full(nullptr);
  full.SetName("Full");
  full.KFM()->Header.SetVerMajor(3);
  full.KFM()->AddObject(kfText, 5, 6);
  full.KFM()->AddObject(kfEllipse, 7, 8);
  vcl::TMemoryStream expected;
  full.KFM()->SaveToStream(expected);
  vcl::TWriter w2;
  vcl::TFormObject fullTree = w2.WriteRootComponent(&full);
  data = find(fullTree, "KFM.KFMData");
  ASSERT_NE(data, nullptr);
  // The string is built with an explicit size because the saved form is binary and may hold zero
  // bytes.
  EXPECT_EQ(data->Value.Str, std::string(static_cast<const char*>(expected.Memory()), size_t(expected.Size())));

  vcl::TMemoryStream file;
  vcl::WriteComponentBinary(&full, file);
  // Writing leaves the position at the end, so the stream must be rewound before it is read.
  file.SetPosition(0);
  TDocHolder loaded(nullptr);
  vcl::ReadComponent(file, &loaded);
  ASSERT_EQ(loaded.KFM()->ObjCount(), 2);
  EXPECT_EQ(loaded.KFM()->GetObj(1), full.KFM()->GetObj(1));
  EXPECT_EQ(loaded.KFM()->GetString(1), "Arial");
  EXPECT_EQ(loaded.KFM()->Header.VerMajor(), 3);
}

}  // namespace
