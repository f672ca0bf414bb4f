#include "platform/stdctrls/Notebook.h"

#include <algorithm>

#include "platform/classes/ClassRegistry.h"

namespace vcl {

namespace {

const bool kRegistered = [] {
  RegisterClass<TNotebook>();
  RegisterClass<TPage>();
  return true;
}();

}  // namespace

// The names of a notebook's pages as a string list: every change of the list is a change of the
// pages themselves, so code and form files see one thing.
class TNotebookPages : public TStrings {
  VCL_CLASS(TNotebookPages, TStrings)
 public:
  explicit TNotebookPages(TNotebook* Notebook) : FNotebook(Notebook) {}

  void Insert(Integer Index, const AnsiString& S) override {
    if (Index < 0 || Index > GetCount()) IndexError(Index);
    FNotebook->insertPage(Index, S);
  }
  void Delete(Integer Index) override {
    checkIndex(Index);
    FNotebook->deletePage(Index);
  }
  void Clear() override {
    while (GetCount() > 0) FNotebook->deletePage(GetCount() - 1);
  }
  void Move(Integer CurIndex, Integer NewIndex) override {
    checkIndex(CurIndex);
    checkIndex(NewIndex);
    FNotebook->movePage(CurIndex, NewIndex);
  }
  // Pages trade places with their controls; names do not move between pages.
  void Exchange(Integer Index1, Integer Index2) override {
    checkIndex(Index1);
    checkIndex(Index2);
    if (Index1 == Index2) return;
    Integer lo = std::min(Index1, Index2), hi = std::max(Index1, Index2);
    FNotebook->movePage(hi, lo);
    FNotebook->movePage(lo + 1, hi);
  }
  // Names are copied onto the pages in place, so the pages that stay keep their controls; pages
  // beyond the new names go, missing ones are added.
  void Assign(TPersistent* Source) override {
    auto* src = dynamic_cast<TStrings*>(Source);
    if (!src) {
      TStrings::Assign(Source);
      return;
    }
    if (src == this) return;
    std::vector<AnsiString> names;
    for (Integer i = 0; i < src->Count(); ++i) names.push_back(src->Strings(i));
    Integer n = static_cast<Integer>(names.size());
    while (GetCount() > n) FNotebook->deletePage(GetCount() - 1);
    for (Integer i = 0; i < n; ++i) {
      if (i < GetCount())
        Put(i, names[i]);
      else
        FNotebook->insertPage(i, names[i]);
    }
  }

 protected:
  AnsiString Get(Integer Index) const override {
    checkIndex(Index);
    return FNotebook->FPages[Index]->Caption();
  }
  Integer GetCount() const override { return FNotebook->PageCount(); }
  TObject* GetObject(Integer Index) const override {
    checkIndex(Index);
    return FNotebook->FPages[Index];
  }
  void Put(Integer Index, const AnsiString& S) override {
    checkIndex(Index);
    FNotebook->FPages[Index]->SetCaption(S);
  }

 private:
  void checkIndex(Integer Index) const {
    if (Index < 0 || Index >= GetCount()) IndexError(Index);
  }
  TNotebook* FNotebook;
};

// ---- TPage ----

TPage::TPage(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = FControlStyle + TControlStyle{csAcceptsControls};
  SetVisible(false);
  SetAlign(alClient);
}

void TPage::SetParentComponent(TComponent* Value) {
  if (auto* nb = dynamic_cast<TNotebook*>(Value)) {
    nb->adopt(this);
    return;
  }
  TCustomControl::SetParentComponent(Value);
}

void TPage::Paint() {
  // A page at design time shows where it is; at run time it is its colour, like a panel.
  if (!ComponentState().Contains(csDesigning)) return;
  TCanvas* c = Canvas();
  c->Pen()->SetStyle(psDash);
  c->Pen()->SetColor(clBlack);
  c->Brush()->SetStyle(bsClear);
  c->Rectangle(0, 0, Width(), Height());
}

const TPropertyTable* TPage::OwnPublishedProperties() {
  (void)kRegistered;
  static const TPropertyTable t{
      Prop("Caption", &TControl::Caption, &TControl::SetCaption, Default(AnsiString())),
  };
  return &t;
}

// ---- TNotebook ----

TNotebook::TNotebook(TComponent* AOwner) : TCustomControl(AOwner), FPageList(std::make_unique<TNotebookPages>(this)) {
  FControlStyle = FControlStyle - TControlStyle{csAcceptsControls};
  SetBounds(Left(), Top(), 150, 150);
  // A new notebook has one page, as a designer drops it.
  insertPage(0, "Default");
  FPageIndex = 0;
  showActive();
}

TNotebook::~TNotebook() {
  // The pages go with the notebook's children; the list must not reach them afterwards.
  FPages.clear();
}

TPage* TNotebook::Page(Integer Index) const {
  if (Index < 0 || Index >= PageCount()) return nullptr;
  return FPages[Index];
}

void TNotebook::SetPages(TStrings* Value) { FPageList->Assign(Value); }

void TNotebook::SetPageIndex(Integer Value) {
  if (ComponentState().Contains(csLoading)) {
    // The pages come after the index in a form file; Loaded applies it.
    FLoadedIndex = Value;
    return;
  }
  if (Value < 0 || Value >= PageCount() || Value == FPageIndex) return;
  FPageIndex = Value;
  showActive();
  if (OnPageChanged) OnPageChanged(this);
}

AnsiString TNotebook::ActivePage() const {
  if (FPageIndex < 0 || FPageIndex >= PageCount()) return AnsiString();
  return FPages[FPageIndex]->Caption();
}

void TNotebook::SetActivePage(const AnsiString& Value) {
  Integer i = FPageList->IndexOf(Value);
  if (i >= 0) SetPageIndex(i);
}

void TNotebook::adopt(TPage* Page) {
  if (ComponentState().Contains(csReading) && !FReadingPages) {
    // The first page of a file replaces the pages the notebook was made with.
    FReadingPages = true;
    while (!FPages.empty()) deletePage(PageCount() - 1);
  }
  if (Page->Owner() != this) {
    if (Page->Owner()) Page->Owner()->RemoveComponent(Page);
    InsertComponent(Page);
  }
  FPages.push_back(Page);
  Page->SetParent(this);
  showActive();
}

void TNotebook::insertPage(Integer Index, const AnsiString& Name) {
  auto* page = new TPage(this);
  page->SetCaption(Name);
  if (ComponentState().Contains(csDesigning)) page->SetDesigning(true);
  FPages.insert(FPages.begin() + Index, page);
  page->SetParent(this);
  if (FPageIndex >= Index && PageCount() > 1) ++FPageIndex;
  if (FPageIndex < 0) FPageIndex = 0;
  showActive();
}

void TNotebook::deletePage(Integer Index) {
  TPage* page = FPages[Index];
  FPages.erase(FPages.begin() + Index);
  delete page;  // its controls go with it, as a page holds them
  if (FPageIndex >= PageCount()) FPageIndex = PageCount() - 1;
  else if (FPageIndex > Index) --FPageIndex;
  showActive();
}

void TNotebook::movePage(Integer From, Integer To) {
  if (From == To) return;
  TPage* active = Page(FPageIndex);
  TPage* page = FPages[From];
  FPages.erase(FPages.begin() + From);
  FPages.insert(FPages.begin() + To, page);
  if (active) FPageIndex = static_cast<Integer>(std::find(FPages.begin(), FPages.end(), active) - FPages.begin());
}

void TNotebook::showActive() {
  for (Integer i = 0; i < PageCount(); ++i) {
    TPage* p = FPages[i];
    if (i == FPageIndex) p->BringToFront();
    p->SetVisible(i == FPageIndex);
  }
}

void TNotebook::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // A page freed on its own (by code, or by a failed read undoing itself) leaves the list.
  auto it = std::find(FPages.begin(), FPages.end(), AComponent);
  if (it == FPages.end()) return;
  Integer index = static_cast<Integer>(it - FPages.begin());
  FPages.erase(it);
  if (FPageIndex >= PageCount()) FPageIndex = PageCount() - 1;
  else if (FPageIndex > index) --FPageIndex;
}

void TNotebook::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  (void)Root;
  for (TPage* p : FPages) Proc(p);
}

void TNotebook::Loaded() {
  TCustomControl::Loaded();
  FReadingPages = false;
  if (FLoadedIndex >= 0 && FLoadedIndex < PageCount()) FPageIndex = FLoadedIndex;
  FLoadedIndex = -1;
  if (FPageIndex < 0 || FPageIndex >= PageCount()) FPageIndex = PageCount() > 0 ? 0 : -1;
  showActive();
}

const TPropertyTable* TNotebook::OwnPublishedProperties() {
  (void)kRegistered;
  static const TPropertyTable t{
      // The pages travel as the notebook's children; a list in a file still names them.
      Prop("Pages", &TNotebook::Pages, &TNotebook::SetPages, Stored(false)),
      Prop("PageIndex", &TNotebook::PageIndex, &TNotebook::SetPageIndex, Default(0)),
      Event("OnPageChanged", &TNotebook::OnPageChanged),
  };
  return &t;
}

}  // namespace vcl
