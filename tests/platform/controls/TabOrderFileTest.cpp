// A form read from a file has the tab order the file gives, whatever order the controls come in.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/controls/Forms.h"

using namespace vcl;

namespace {

// Adds only its own class name to TWinControl, which the form text needs in order to name it.
class TTabBox : public TWinControl {
  VCL_CLASS(TTabBox, TWinControl)
 public:
  using TWinControl::TWinControl;
};

TEST(TabOrderFile, EveryOrderOfThreeControlsComesBackAsWritten) {
  InitControls();
  Application->Initialize();
  // The reader finds classes by the names in the text, so both must be registered before
  // ReadComponent.
  RegisterClass<TForm>();
  RegisterClass<TTabBox>();
  std::array<int, 3> order{0, 1, 2};
  // The array starts sorted, so next_permutation visits all six orders before it returns false.
  // With {2, 0, 1}, B0 asks for place 2 while no sibling has been read yet.
  do {
    AnsiString text = "object F: TForm\n";
    for (int i = 0; i < 3; ++i)
      text += AnsiString("  object B") + char('0' + i) + ": TTabBox\n    TabOrder = " + char('0' + order[size_t(i)]) +
              "\n  end\n";
    text += "end\n";
    TMemoryStream in;
    in.Write(text.data(), static_cast<Longint>(text.size()));
    in.SetPosition(0);
    std::unique_ptr<TComponent> f(ReadComponent(in, nullptr));
    for (int i = 0; i < 3; ++i) {
      auto* b = dynamic_cast<TWinControl*>(f->FindComponent(AnsiString("B") + char('0' + i)));
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->TabOrder(), order[size_t(i)]) << text;
    }
  } while (std::next_permutation(order.begin(), order.end()));
}

}  // namespace
