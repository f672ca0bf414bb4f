// The sample order form: the kept file uses every kind of object, is what the builder makes, and
// saves back byte for byte.
#include "samples/OrderForm.h"

#include <map>
#include <set>

#include "tests/forms/KfmTestSupport.h"

using namespace kvKfm;
using kfmtest::ReadBytes;
using kfmtest::ScratchDir;

namespace {

const std::string kSample = std::string(KV_TEST_DATA) + "/order_form.kfm";

}  // namespace

TEST(OrderForm, UsesEveryKindAndRoundTripsByteForByte) {
  TKFM d;
  d.LoadFromfile(kSample);
  std::map<int, int> kinds;
  std::set<int> formats, lineTypes, lineStyles, rotations, fills;
  std::set<AnsiString> fonts;
  for (Longint i = 0; i < d.ObjCount(); ++i) {
    TKFMRec r = d.GetObj(i);
    ++kinds[r.Kind()];
    if (r.Kind() == kfField) formats.insert(r.Format());
    if (r.Kind() == kfLine) {
      lineTypes.insert(r.LineType());
      lineStyles.insert(r.LineStyle());
    }
    if (r.Kind() == kfText) rotations.insert(r.Rotation());
    if (r.Kind() == kfFrame || r.Kind() == kfRoundRect || r.Kind() == kfEllipse) fills.insert(r.FillStyle());
    if (r.HasStrings()) fonts.insert(d.GetString(static_cast<Smallint>(r.FontIndex())));
  }
  for (int k = kfText; k <= kfRoundRect; ++k) EXPECT_GT(kinds[k], 0) << DrawTypeName(k);
  EXPECT_EQ(lineTypes, (std::set<int>{ltHorz, ltVert, ltDiagL, ltDiagR}));
  EXPECT_GE(lineStyles.size(), 3u);
  EXPECT_EQ(rotations, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(fills, (std::set<int>{fsClear, fsSolid, fsDiagonal, fsHash}));
  EXPECT_GE(formats.size(), 8u);
  EXPECT_EQ(fonts, (std::set<AnsiString>{"Arial", "Courier New", "Times New Roman"}));
  EXPECT_EQ(d.Header.VerMajor(), 2);
  EXPECT_EQ(d.Header.VerMinor(), 6);

  // The kept file is what the builder makes (texts and fields sized by the font engine).
  TKFM built;
  OrderForm::Build(built);
  ASSERT_EQ(built.ObjCount(), d.ObjCount());
  EXPECT_EQ(built.Strings->Text(), d.Strings->Text());

  ScratchDir dir;
  d.SaveToFile(dir.File("again.kfm"));
  EXPECT_EQ(ReadBytes(dir.File("again.kfm")), ReadBytes(kSample));
  const auto& kept = OrderForm::Embedded();
  EXPECT_EQ(std::string(kept.begin(), kept.end()), ReadBytes(kSample));
}
