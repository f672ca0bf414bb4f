// A form read from a file keeps the size the file gives, whatever border style follows it.
#include <gtest/gtest.h>

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/controls/Forms.h"

using namespace vcl;

TEST(FormBorderFile, WidthAndHeightReadBeforeTheBorderStyleStay) {
  InitControls();
  Application->Initialize();
  RegisterClass<TForm>();
  for (const char* style : {"bsNone", "bsDialog", "bsSingle"}) {
    AnsiString text = AnsiString("object F: TForm\n  Width = 300\n  Height = 200\n  BorderStyle = ") + style + "\nend\n";
    TMemoryStream in;
    in.Write(text.data(), static_cast<Longint>(text.size()));
    in.SetPosition(0);
    std::unique_ptr<TComponent> f(ReadComponent(in, nullptr));
    auto* form = dynamic_cast<TForm*>(f.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Width(), 300) << style;
    EXPECT_EQ(form->Height(), 200) << style;
    // A border set in code keeps the client area instead.
    Integer client = form->ClientWidth();
    form->SetBorderStyle(bsSizeable);
    EXPECT_EQ(form->ClientWidth(), client) << style;
  }
}
