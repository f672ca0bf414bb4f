/*
 * Answers questions about the screen afresh on each call: the size comes from the form
 * environment's host, the forms and the active one from the form layer. Only the Screen pointer
 * and the cursor are kept here.
 */
#include "platform/controls/Screen.h"

#include "platform/controls/CustomForm.h"
#include "platform/controls/FormEnvironment.h"

namespace vcl {

TScreen* Screen = nullptr;

TScreen* EnsureScreen() {
  if (!Screen) Screen = new TScreen(nullptr);
  return Screen;
}

namespace {
TSize screenSize() {
  TFormEnvironment* e = FormEnvironment();
  THost* h = e ? e->FormHost() : nullptr;
  // Without an environment or host, callers get a fixed size instead of a null dereference.
  return h ? h->ScreenSize() : TSize{1024, 768};
}
}  // namespace

Integer TScreen::Width() const { return screenSize().cx; }
Integer TScreen::Height() const { return screenSize().cy; }

void TScreen::SetCursor(TCursor Value) {
  // Stored first, since forms without a host window are skipped below.
  FCursor = Value;
  for (TCustomForm* f : FormsInZOrder())
    if (f->HostWindow()) f->HostWindow()->SetCursorShape(Value);
}

TCustomForm* TScreen::ActiveForm() const { return ActiveTopLevelForm(); }

TWinControl* TScreen::ActiveControl() const {
  TCustomForm* f = ActiveTopLevelForm();
  return f ? f->ActiveControl() : nullptr;
}

Integer TScreen::FormCount() const { return static_cast<Integer>(FormsInZOrder().size()); }

TCustomForm* TScreen::Forms(Integer Index) const {
  if (Index < 0 || Index >= FormCount()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return FormsInZOrder()[static_cast<size_t>(Index)];
}

}  // namespace vcl
