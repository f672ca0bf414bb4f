/*
 * Keeps at most one form on show inside a scroll box and swaps it by index. SetIndex does the
 * whole swap: it reports and releases the old page, asks OnCreatePage for a form, takes it in and
 * sizes it, then reports it through OnShowPage before making it visible. FIndex and FPageForm are
 * the shared state. Handlers may free forms, so Notification clears FPageForm and SetIndex looks
 * at it again after each report.
 */
#include "controls/Kvpage.h"

#include "platform/designer/DesignRegistry.h"
#include "platform/winapi/WinUser.h"

namespace Kvpage {

using namespace vcl;

TkvPageBox::TkvPageBox(TComponent* AOwner) : TScrollBox(AOwner), FPages(std::make_unique<TStringList>()) {
  SetBounds(Left(), Top(), 105, 105);
  SetBorderStyle(bsNone);
}

TkvPageBox::~TkvPageBox() {
  // A page still shown goes with the box as its child; the box must not hear of it any more.
  if (FPageForm) FPageForm->RemoveFreeNotification(this);
  FPageForm = nullptr;
}

void TkvPageBox::SetPages(TStrings* Value) { FPages->Assign(Value); }

void TkvPageBox::SetStartIndex(Smallint Value) {
  if (Value < -1 || Value >= FPages->Count()) return;
  FStartIndex = Value;
}

AnsiString TkvPageBox::GetActivePage() const {
  if (FIndex < 0 || FIndex >= FPages->Count()) return AnsiString();
  return FPages->Strings(FIndex);
}

// IndexOf gives -1 for a name not in the list, so an unknown name releases the page shown and
// leaves the box empty.
void TkvPageBox::SetActivePage(const AnsiString& Name) { SetIndex(static_cast<Smallint>(FPages->IndexOf(Name))); }

void TkvPageBox::SetIndex(Smallint N) {
  // Choosing the current index again does nothing; to build a page anew, go through another index
  // such as -1.
  if (ComponentState().Contains(csDesigning) || N == FIndex) return;
  if (TForm* old = FPageForm) {
    // Read before OnFreePage runs, because the handler may free the form.
    FPageResult = old->ModalResult();
    old->Hide();
    // The handler may free the form itself; the notification then clears FPageForm.
    if (OnFreePage) OnFreePage(this, FIndex, FIndex >= 0 && FIndex < FPages->Count() ? FPages->Strings(FIndex) : "");
    if (FPageForm == old) {
      old->RemoveFreeNotification(this);
      FPageForm = nullptr;
      // Release, not delete: the change may have been asked for by one of the page's own event
      // handlers, and the form must outlive it.
      old->Release();
    }
  }
  FPageForm = nullptr;
  FIndex = -1;
  if (N < 0 || N > FPages->Count() - 1) return;

  FIndex = N;
  bool scroll = true;
  TForm* form = nullptr;
  if (OnCreatePage) OnCreatePage(this, FIndex, FPages->Strings(FIndex), form, scroll);
  if (!form) return;
  // A form that is this box or holds it cannot become its page.
  if (static_cast<TWinControl*>(form) == this || form->ContainsControl(this)) return;
  FPageForm = form;
  form->FreeNotification(this);

  form->SetVisible(false);
  // The box scrolls back to its origin before the page is placed. A page put at 0,0 in a scrolled
  // box would leave the corner when the box scrolled back.
  VertScrollBar()->SetPosition(0);
  HorzScrollBar()->SetPosition(0);
  form->SetBorderStyle(bsNone);
  form->SetTop(0);
  form->SetLeft(0);
  if (scroll) {
    HorzScrollBar()->SetVisible(true);
    VertScrollBar()->SetVisible(true);
  } else {
    HorzScrollBar()->SetVisible(false);
    VertScrollBar()->SetVisible(false);
    form->SetWidth(Width());
    form->SetHeight(Height());
  }
  form->SetParent(this);

  // Shrink to content: the form's own ranges are the extent of its visible controls.
  form->SetAutoScroll(true);
  form->UpdateScrollBars();
  Integer w = form->HorzScrollBar()->Range(), h = form->VertScrollBar()->Range();
  form->SetWidth(w);
  form->SetHeight(h);
  // The ranges were read above while auto-scrolling was on. From here the box does the scrolling,
  // so the form's own bars are rewound and hidden.
  form->SetAutoScroll(false);
  form->HorzScrollBar()->SetPosition(0);
  form->VertScrollBar()->SetPosition(0);
  form->HorzScrollBar()->SetVisible(false);
  form->VertScrollBar()->SetVisible(false);
  form->SetPosition(poDesigned);

  // A box 400 wide puts a form 300 wide at Left 50. A larger form stays at 0, since scrolling
  // could not reach an edge at a negative Left.
  if (FCenterHorz && form->Width() < Width()) form->SetLeft((Width() - form->Width()) / 2);
  if (FCenterVert && form->Height() < Height()) form->SetTop((Height() - form->Height()) / 2);

  if (OnShowPage) OnShowPage(this, FIndex, FPages->Strings(FIndex));
  if (FPageForm != form) return;  // the handler freed it
  form->SetVisible(true);
  PostMessage(form->Handle(), WM_SETFOCUS, 0, 0);
}

void TkvPageBox::Loaded() {
  TScrollBox::Loaded();
  // By now the pages and handlers have been read in, so OnCreatePage can be called; -1 starts with
  // no page.
  if (FStartIndex >= 0) SetIndex(FStartIndex);
}

void TkvPageBox::Notification(TComponent* AComponent, TOperation Operation) {
  TScrollBox::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPageForm) FPageForm = nullptr;
}

void TkvPageBox::WMHScroll(TMessage& Message) {
  if (OnScroll) OnScroll(this);
  if (Message.ScrollCode() == SB_THUMBTRACK) HorzScrollBar()->SetPosition(Message.ScrollPos());
  TScrollBox::WMHScroll(Message);
}

void TkvPageBox::WMVScroll(TMessage& Message) {
  if (OnScroll) OnScroll(this);
  if (Message.ScrollCode() == SB_THUMBTRACK) VertScrollBar()->SetPosition(Message.ScrollPos());
  TScrollBox::WMVScroll(Message);
}

void TkvPageBox::WMPaint(TMessage& Message) {
  TScrollBox::WMPaint(Message);
  if (!ComponentState().Contains(csDesigning)) return;
  // An empty box would be invisible in the designer.
  TControlCanvas canvas(this);
  if (!canvas.Bind()) return;
  canvas.Pen()->SetStyle(psDash);
  canvas.Pen()->SetColor(clBlack);
  canvas.Brush()->SetStyle(bsSolid);
  canvas.Brush()->SetColor(clBtnFace);
  canvas.Rectangle(0, 0, Width(), Height());
  canvas.Unbind();
}

const TPropertyTable* TkvPageBox::OwnPublishedProperties() {
  static const TPropertyTable t{
      Prop("CenterHorz", &TkvPageBox::CenterHorz, &TkvPageBox::SetCenterHorz, Stored(true)),
      Prop("CenterVert", &TkvPageBox::CenterVert, &TkvPageBox::SetCenterVert, Stored(true)),
      Prop("Pages", &TkvPageBox::Pages, &TkvPageBox::SetPages),
      // After Pages, so that its check sees the pages.
      Prop("StartIndex", &TkvPageBox::StartIndex, &TkvPageBox::SetStartIndex, Stored(true)),
      Event("OnScroll", &TkvPageBox::OnScroll),
      Event("OnCreatePage", &TkvPageBox::OnCreatePage),
      Event("OnShowPage", &TkvPageBox::OnShowPage),
      Event("OnFreePage", &TkvPageBox::OnFreePage),
  };
  return &t;
}

void Register() { RegisterComponents("KVD", {ComponentClassOf<TkvPageBox>()}); }

}  // namespace Kvpage
