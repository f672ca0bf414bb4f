// The gallery: one form per palette page with every registered component of that page live on
// it, each under a short caption, and the loader that shows any form file the way an
// application would.
#pragma once

#include <functional>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/controls/Forms.h"

namespace gallery {

using vcl::AnsiString;

// How the gallery shows one component class: its caption, the size of its cell, and what to do
// to it once it sits on its page so that it shows what it can. A class without an entry is
// shown as created, under its class name.
struct TDemoEntry {
  const char* ClassName;
  const char* Caption;
  vcl::Integer Width;
  vcl::Integer Height;
  std::function<void(vcl::TComponent*)> Setup;
  // For a non-visual component: what to put in the cell the page keeps for it (a button that
  // shows what the component does).
  std::function<void(vcl::TComponent*, vcl::TWinControl* Cell)> CellSetup = nullptr;
};

const std::vector<TDemoEntry>& DemoEntries();
// The same for the platform's own pages.
const std::vector<TDemoEntry>& PlatformDemoEntries();

// The forms of the palette pages, in page order, owned by Owner.
std::vector<vcl::TForm*> BuildPages(vcl::TComponent* Owner);

// Makes every class a form file may name known to the reader: the package's (through its
// registration) and the standard controls.
void RegisterFormClasses();

// A form of data-aware controls with a navigator over the SQLite customer database DbFile, which
// is made (with a few customers) when it does not exist yet. Null when SQLite is not built in.
vcl::TForm* BuildCustomersForm(vcl::TComponent* Owner, const AnsiString& DbFile);

// Reads a form file (either form) into a new form as a viewer does: forgivingly, so classes,
// properties and handlers this program lacks become placeholders or are kept (Report says which);
// the reader runs Loaded on every component. Raises on a missing or malformed file.
vcl::TCustomForm* LoadForm(const AnsiString& FileName, vcl::TComponent* Owner, vcl::TFormReadReport* Report = nullptr);

}  // namespace gallery
