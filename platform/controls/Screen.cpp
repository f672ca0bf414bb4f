#include "platform/controls/Screen.h"

#include "platform/controls/Application.h"

namespace vcl {

TScreen* Screen = nullptr;

// ---- TScreen ----

Integer TScreen::Width() const { return Application ? Application->Host()->ScreenSize().cx : 1024; }
Integer TScreen::Height() const { return Application ? Application->Host()->ScreenSize().cy : 768; }

void TScreen::SetCursor(TCursor Value) {
  FCursor = Value;
  for (TCustomForm* f : FForms)
    if (f->HostWindow()) f->HostWindow()->SetCursorShape(Value);
}

TWinControl* TScreen::ActiveControl() const {
  if (!FActiveForm) return nullptr;
  return FActiveForm->ActiveControl();
}

TCustomForm* TScreen::Forms(Integer Index) const {
  if (Index < 0 || Index >= FormCount()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return FForms[static_cast<size_t>(Index)];
}

}  // namespace vcl
