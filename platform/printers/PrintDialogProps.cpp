// What form files store of the print dialogs, with the defaults their constructors set.
#include "platform/classes/ClassRegistry.h"
#include "platform/printers/PrintDialogs.h"

namespace vcl {

namespace {
// Enters both print dialog classes in the class registry during static initialization, since
// setting this constant calls RegisterPrintDialogClasses, and supplies the table that ties each
// stored property to its getter, setter and default.
const bool kRegistered = (RegisterPrintDialogClasses(), true);
}  // namespace

void RegisterPrintDialogClasses() {
  RegisterClass<TPrintDialog>();
  RegisterClass<TPrinterSetupDialog>();
}

const TPropertyTable* TPrintDialog::OwnPublishedProperties() {
  (void)kRegistered;
  // Built on the first call and kept until the program ends, so the returned pointer stays valid.
  static const TPropertyTable t{
      Prop("Collate", &TPrintDialog::Collate, &TPrintDialog::SetCollate, Default(false)),
      Prop("Copies", &TPrintDialog::Copies, &TPrintDialog::SetCopies, Default(0)),
      Prop("FromPage", &TPrintDialog::FromPage, &TPrintDialog::SetFromPage, Default(0)),
      Prop("MaxPage", &TPrintDialog::MaxPage, &TPrintDialog::SetMaxPage, Default(0)),
      Prop("MinPage", &TPrintDialog::MinPage, &TPrintDialog::SetMinPage, Default(0)),
      Prop("PrintRange", &TPrintDialog::PrintRange, &TPrintDialog::SetPrintRange, Default(prAllPages)),
      Prop("ToPage", &TPrintDialog::ToPage, &TPrintDialog::SetToPage, Default(0)),
  };
  return &t;
}

const TPropertyTable* TPrinterSetupDialog::OwnPublishedProperties() {
  (void)kRegistered;
  // The set-up dialog publishes nothing of its own, so it has no table.
  return nullptr;
}

}  // namespace vcl
