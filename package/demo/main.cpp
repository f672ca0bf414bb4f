// The main job of ./kv demo: what the package offers, as far as it is built. It loads the package
// the way the designer does (registration once) and lists the palette.
#include <cstdio>
#include <filesystem>

#include "package/KelvReg.h"
#include "package/kelvane.h"
#include "platform/designer/DesignRegistry.h"
#if KV_DEMO_KFM
#include "samples/OrderForm.h"
#endif

using namespace vcl;

namespace {

AnsiString editorText(const TRegistration& r) {
  if (r.Kind == rkComponentEditor) return "component editor " + r.EditorClassName();
  AnsiString forWhat = "every " + r.PropertyType.TypeName() + " property";
  if (!r.PropertyName.empty()) forWhat = "property " + r.PropertyName + " of type " + r.PropertyType.TypeName();
  if (r.ComponentClass) forWhat += AnsiString(" of ") + r.ComponentClass->Name;
  return "property editor " + r.EditorClassName() + " for " + forWhat;
}

}  // namespace

int main() {
  const kelvane::TPackageInfo& pkg = kelvane::Package();
  KelvReg::Register();

  AnsiString needs;
  for (const AnsiString& r : pkg.Requires) needs += (needs.empty() ? "" : ", ") + r;
  std::printf("%s (package %s%s; requires %s)\n\n", pkg.Description.c_str(), pkg.Name.c_str(),
              pkg.DesignOnly ? ", design-time only" : "", needs.c_str());

  std::vector<TPalettePage> pages = PalettePages();
  for (const AnsiString& name : pkg.PalettePages) {
    std::printf("Palette page \"%s\"\n", name.c_str());
    const TPalettePage* page = nullptr;
    for (const TPalettePage& p : pages)
      if (AnsiSameText(p.Name, name)) page = &p;
    if (!page || page->Items.empty()) {
      std::printf("  no components registered yet\n\n");
      continue;
    }
    for (const TPaletteItem& item : page->Items) {
      std::printf("  %s\n", item.Class.ClassName().c_str());
      for (const TRegistration& e : item.Editors) std::printf("      with %s\n", editorText(e).c_str());
    }
    std::printf("\n");
  }
  // A unit that registered on a page of its own would show up here.
  for (const TPalettePage& p : pages) {
    bool known = false;
    for (const AnsiString& name : pkg.PalettePages) known = known || AnsiSameText(p.Name, name);
    if (!known) std::printf("Unexpected palette page \"%s\" with %zu components\n", p.Name.c_str(), p.Items.size());
  }
#if KV_DEMO_KFM
  std::printf("\nForm documents: the sample order form rendered and exported\n");
  // In the folder it runs in: ./kv demo starts it in a folder of the user's own.
  for (const std::string& f : OrderForm::WriteDemo((std::filesystem::current_path() / "forms").string())) std::printf("  %s\n", f.c_str());
#endif
  return 0;
}
