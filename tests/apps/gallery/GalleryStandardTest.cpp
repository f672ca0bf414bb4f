// A form of one of each Standard page class, as a form file the gallery program renders and as
// the same form built in code: the two pictures must be the same pixels.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/controls/ActnList.h"
#include "platform/controls/Forms.h"
#include "platform/stdctrls/ComboBox.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/ListBox.h"
#include "platform/stdctrls/Memo.h"
#include "platform/stdctrls/Menus.h"
#include "platform/stdctrls/RadioGroup.h"
#include "platform/stdctrls/ScrollBar.h"
#include "platform/stdctrls/StdCtrls.h"

using namespace vcl;

namespace {

// Puts one form on screen by two routes and compares them pixel by pixel. The helper runs the
// gallery program as a child process on a form file, has it write a PNG and loads that picture.
// The test builds the form in code, shows it and takes a snapshot. Both routes use the headless
// host, chosen by KV_HOST in the child's command line and by setenv here before the application is
// initialised. A change to a control here needs the same change in standard.txt.
std::unique_ptr<TBitmap> rendered(const char* Name) {
  const std::filesystem::path in = std::filesystem::path(KV_TEST_DATA) / "gallery" / "components" / Name;
  const std::filesystem::path out =
      std::filesystem::temp_directory_path() / ("kv_gallery_std_" + std::to_string(::getpid()) + ".png");
  // A picture left under the same process id must not pass for this run's output.
  std::filesystem::remove(out);
  const std::string cmd = std::string("KV_HOST=headless \"") + GALLERY + "\" --form \"" + in.string() + "\" --png \"" +
                          out.string() + "\" >/dev/null";
  // The ASSERT macros need a function returning void, so a failed run is only recorded here and
  // the load still goes ahead.
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  auto b = std::make_unique<TBitmap>();
  b->LoadFromFile(out.string());
  std::filesystem::remove(out);
  return b;
}

// The form owns each control and frees it, so the raw pointers are never deleted. Parent decides
// where the control appears, and X and Y count from the parent's client area.
template <typename T>
T* put(TWinControl* Parent, TForm* Owner, const char* Name, Integer X, Integer Y, Integer W, Integer H) {
  auto* c = new T(Owner);
  c->SetName(Name);
  c->SetParent(Parent);
  c->SetBounds(X, Y, W, H);
  return c;
}

TEST(GalleryStandard, OneOfEachClassFromItsFileAsBuiltInCode) {
  setenv("KV_HOST", "headless", 1);
  InitControls();
  Application->Initialize();
  auto f = std::make_unique<TForm>(nullptr);
  TForm* o = f.get();
  f->SetName("StandardSheet");
  f->SetBorderStyle(bsNone);
  f->SetBounds(0, 0, 420, 330);
  f->SetColor(clBtnFace);

  auto* list = new TActionList(o);
  list->SetName("ActionList1");
  auto* save = new TAction(o);
  save->SetName("actSave");
  save->SetActionList(list);
  save->SetCaption("&Save");
  save->SetHint("Save the sheet");
  save->SetShortCut(ShortCut('S', {ssCtrl}));
  auto* menu = new TMainMenu(o);
  menu->SetName("MainMenu1");
  auto* file = new TMenuItem(o);
  file->SetName("File1");
  file->SetCaption("&File");
  menu->Items()->Add(file);
  auto* saveItem = new TMenuItem(o);
  saveItem->SetName("Save1");
  saveItem->SetAction(save);
  file->Add(saveItem);
  auto* popup = new TPopupMenu(o);
  popup->SetName("PopupMenu1");
  auto* copy = new TMenuItem(o);
  copy->SetName("Copy1");
  copy->SetCaption("&Copy");
  copy->SetShortCut(ShortCut('C', {ssCtrl}));
  popup->Items()->Add(copy);
  f->SetMenu(menu);
  // The client size is set after the menu, whose bar takes its height from the form, so that the
  // controls have 420 by 330 whatever the bar needs.
  f->SetClientWidth(420);
  f->SetClientHeight(330);

  auto* label = put<TLabel>(o, o, "Label1", 8, 8, 60, 13);
  label->SetCaption("&Name:");
  auto* edit = put<TEdit>(o, o, "Edit1", 72, 4, 121, 21);
  edit->SetMaxLength(40);
  edit->SetText("Ada Lovelace");
  // Loading ends with an auto-sized edit taking its font's height; in code that is asked for.
  edit->SetAutoSize(true);
  label->SetFocusControl(edit);
  auto* memo = put<TMemo>(o, o, "Memo1", 8, 32, 185, 89);
  memo->Lines()->SetText("The first line of the memo, long enough to wrap at the edge.\r\n\tA tab first\r\n\r\nAfter an empty line\r\n");
  memo->SetScrollBars(ssVertical);
  auto* button = put<TButton>(o, o, "Button1", 208, 4, 75, 25);
  // The action supplies the caption, which the last check of the test reads back.
  button->SetAction(save);
  auto* check = put<TCheckBox>(o, o, "CheckBox1", 208, 36, 120, 17);
  check->SetAllowGrayed(true);
  check->SetCaption("Grayed");
  check->SetState(cbGrayed);
  auto* radio = put<TRadioButton>(o, o, "RadioButton1", 208, 60, 113, 17);
  radio->SetCaption("On its own");
  radio->SetChecked(true);
  auto* lb = put<TListBox>(o, o, "ListBox1", 208, 84, 97, 60);
  lb->Items()->SetCommaText("North,East,South,West,Up");
  auto* combo = put<TComboBox>(o, o, "ComboBox1", 312, 4, 100, 21);
  combo->Items()->SetCommaText("Small,Medium,Large");
  combo->SetText("Medium");
  auto* bar = put<TScrollBar>(o, o, "ScrollBar1", 8, 128, 185, 16);
  bar->SetPageSize(10);
  bar->SetParams(20, 0, 50);
  auto* box = put<TGroupBox>(o, o, "GroupBox1", 8, 152, 185, 73);
  box->SetCaption("Delivery");
  auto* post = put<TRadioButton>(box, o, "RadioButton2", 12, 20, 113, 17);
  post->SetCaption("Post");
  auto* courier = put<TRadioButton>(box, o, "RadioButton3", 12, 44, 113, 17);
  courier->SetCaption("Courier");
  // Radio buttons exclude each other only within one parent, so RadioButton1 on the form stays
  // checked.
  courier->SetChecked(true);
  auto* group = put<TRadioGroup>(o, o, "RadioGroup1", 208, 152, 200, 73);
  group->SetCaption("Colour");
  group->SetColumns(2);
  group->Items()->SetCommaText("Red,Green,Blue,Grey");
  // Counted from zero, index 2 is Blue.
  group->SetItemIndex(2);
  auto* panel = put<TPanel>(o, o, "Panel1", 8, 232, 400, 41);
  panel->SetBevelInner(bvLowered);
  panel->SetCaption("A panel");

  f->Show();
  // Pending messages, painting among them, are handled before the snapshot.
  Application->ProcessMessages();
  std::unique_ptr<TBitmap> code = f->Snapshot();
  std::unique_ptr<TBitmap> fromFile = rendered("standard.txt");
  // The loop reads both pictures within the bounds of one, so the sizes must agree first.
  ASSERT_EQ(fromFile->Width(), code->Width());
  ASSERT_EQ(fromFile->Height(), code->Height());
  int differ = 0, drawn = 0;
  std::string first;
  for (Integer y = 0; y < code->Height(); ++y)
    for (Integer x = 0; x < code->Width(); ++x) {
      drawn += code->GetPixel(x, y) != ColorToRGB(clBtnFace);
      // The counter moves only on a mismatch, so first keeps the topmost, then leftmost, differing
      // pixel.
      if (fromFile->GetPixel(x, y) != code->GetPixel(x, y) && differ++ == 0) first = std::to_string(x) + "," + std::to_string(y);
    }
  // Two blank forms would also be equal, so a fair number of pixels must differ from the
  // background.
  EXPECT_GT(drawn, 5000);
  EXPECT_EQ(differ, 0) << differ << " pixels differ, the first at " << first;
  EXPECT_EQ(button->Caption(), "&Save");
}

}  // namespace
