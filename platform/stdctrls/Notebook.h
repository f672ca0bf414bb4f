// The notebook: a stack of named pages of which one shows at a time. Each name in Pages stands for a
// TPage that holds the controls of that page; a tab set or code switches pages by PageIndex or by
// ActivePage. Form files carry the pages as the notebook's children, each with its own controls.
#pragma once

#include <memory>
#include <vector>

#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"

namespace vcl {

class TNotebook;

// One page of a notebook: a container that fills the notebook and shows only while it is the
// notebook's active page. Its caption is the page's name.
class TPage : public TCustomControl {
  VCL_CLASS(TPage, TCustomControl)
 public:
  explicit TPage(TComponent* AOwner);
  // A page read from a form file joins the notebook it is read into.
  void SetParentComponent(TComponent* Value) override;
  static const TPropertyTable* OwnPublishedProperties();

 protected:
  void Paint() override;
};

class TNotebook : public TCustomControl {
  VCL_CLASS(TNotebook, TCustomControl)
 public:
  explicit TNotebook(TComponent* AOwner);
  ~TNotebook() override;

  // The page names; adding, inserting, renaming, moving and deleting a name does the same to its
  // page (a deleted page frees its controls). Assigning copies names onto the pages in place.
  TStrings* Pages() const { return FPageList.get(); }
  void SetPages(TStrings* Value);
  Integer PageIndex() const { return FPageIndex; }
  // An index outside the pages is ignored.
  void SetPageIndex(Integer Value);
  AnsiString ActivePage() const;
  // A name that is not a page's is ignored.
  void SetActivePage(const AnsiString& Value);
  Integer PageCount() const { return static_cast<Integer>(FPages.size()); }
  TPage* Page(Integer Index) const;

  TNotifyEvent OnPageChanged;

  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void Loaded() override;
  static const TPropertyTable* OwnPublishedProperties();

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TPage;
  friend class TNotebookPages;
  void adopt(TPage* Page);
  void insertPage(Integer Index, const AnsiString& Name);
  void deletePage(Integer Index);
  void movePage(Integer From, Integer To);
  void showActive();

  std::vector<TPage*> FPages;
  std::unique_ptr<TStrings> FPageList;
  Integer FPageIndex = -1;
  // The index a form file asked for, applied once its pages are read.
  Integer FLoadedIndex = -1;
  // Pages come from the file instead of the one a new notebook starts with.
  bool FReadingPages = false;
};

}  // namespace vcl
