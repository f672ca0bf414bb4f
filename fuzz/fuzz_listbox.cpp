// The column list box on arbitrary bytes: a text form file holding a list box (any items, tab
// list and properties), then each column operation on what it read; and a check-state file of
// any bytes loaded into a list of a few items. The check array must always have one state per
// item, and a file of another length must change no state.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "controls/kvListbx.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Forms.h"

namespace {

using namespace vcl;
using kvListbx::TkvListBox;

void check(TkvListBox* L) {
  if (L->CheckArray()->Count() != L->Items()->Count()) std::abort();
}

void exercise(TkvListBox* L) {
  check(L);
  const Integer n = std::min<Integer>(L->Items()->Count(), 64);
  for (Integer i = 0; i < n; ++i) {
    AnsiString s = L->Items()->Strings(i);
    (void)L->StripID(s);
    (void)L->GetLineWidth(s);
    (void)L->ClipTabs(L->StripID(s));
    AnsiString t = s;
    L->Exchangetabs(1, 2, t);
    (void)L->Gettabtext(2, s);
  }
  L->SetHorzScrollBar(true);
  L->Sortbytabstop(2);
  check(L);
  if (L->Items()->Count() > 0) {
    L->SetItemIndex(0);
    L->DoCheck();
    L->Items()->Insert(0, "^");
    L->Items()->Move(0, L->Items()->Count() - 1);
    L->Items()->Delete(0);
  }
  check(L);
}

void formFile(const std::string& Text) {
  std::string text = "object F: TForm\n  object L: TkvListBox\n" + Text + "\n  end\nend\n";
  TMemoryStream in;
  in.Write(text.data(), static_cast<Longint>(text.size()));
  in.SetPosition(0);
  std::unique_ptr<TComponent> root;
  try {
    root.reset(ReadComponent(in, nullptr));
  } catch (const Exception&) {
    return;
  }
  if (!root) return;
  if (auto* l = dynamic_cast<TkvListBox*>(root->FindComponent("L"))) {
    try {
      exercise(l);
    } catch (const kvDynslm::EDynArrayException&) {
    }
  }
}

void checkFile(const uint8_t* Data, size_t Size) {
  static TForm* form = nullptr;
  if (!form) form = new TForm(nullptr);
  TkvListBox l(form);
  const Integer items = Size ? Data[0] % 8 : 0;
  for (Integer i = 0; i < items; ++i) l.Items()->Add("item");
  if (items > 1) l.SetChecks(1, true);
  std::string path = "/tmp/kv_fuzz_listbox_" + std::to_string(::getpid());
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (Size > 1) std::fwrite(Data + 1, 1, Size - 1, f);
    std::fclose(f);
  }
  l.LoadChecks(path);
  std::remove(path.c_str());
  check(&l);
  const bool same = Size > 0 && Size - 1 == static_cast<size_t>(items);
  if (!same && items > 1 && (!l.GetChecks(1) || l.GetCheckedCount() != 1)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static bool ready = [] {
    setenv("KV_HOST", "headless", 1);
    InitControls();
    Application->Initialize();
    RegisterClass<TForm>();
    RegisterClass<TkvListBox>();
    return true;
  }();
  (void)ready;
  if (Size == 0) return 0;
  if (Data[0] & 0x80)
    checkFile(Data + 1, Size - 1);
  else
    formFile(std::string(reinterpret_cast<const char*>(Data + 1), Size - 1));
  return 0;
}
