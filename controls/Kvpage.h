// The page box: a scroll box that shows one page at a time, a page being a whole form the
// application makes when the page is chosen. The box strips the form's border, takes it in as a
// child, shrinks it to its content, centres it if asked, shows and focuses it, and releases it when
// another page is chosen.
#pragma once

#include <functional>
#include <memory>

#include "platform/classes/Strings.h"
#include "platform/stdctrls/ScrollBox.h"

namespace Kvpage {

using vcl::AnsiString;
using vcl::Integer;
using vcl::Smallint;

using TOnCreatePage = std::function<void(vcl::TObject* Sender, Integer PageIndex, const AnsiString& PageName,
                                         vcl::TForm*& NewForm, bool& Scroll)>;
using TOnPageAction = std::function<void(vcl::TObject* Sender, Integer PageIndex, const AnsiString& PageName)>;

class TkvPageBox : public vcl::TScrollBox {
  VCL_CLASS(TkvPageBox, vcl::TScrollBox)
 public:
  explicit TkvPageBox(vcl::TComponent* AOwner);
  ~TkvPageBox() override;

  bool CenterHorz() const { return FCenterHorz; }
  void SetCenterHorz(bool Value) { FCenterHorz = Value; }
  bool CenterVert() const { return FCenterVert; }
  void SetCenterVert(bool Value) { FCenterVert = Value; }
  vcl::TStrings* Pages() const { return FPages.get(); }
  void SetPages(vcl::TStrings* Value);
  Smallint StartIndex() const { return FStartIndex; }
  // Kept only when -1 <= Value < Pages.Count.
  void SetStartIndex(Smallint Value);

  Smallint Index() const { return FIndex; }
  // Releases the page shown and shows page N (none when N is outside the pages).
  void SetIndex(Smallint N);
  AnsiString GetActivePage() const;
  AnsiString ActivePage() const { return GetActivePage(); }
  void SetActivePage(const AnsiString& Name);
  // The form of the page shown, null when none.
  vcl::TForm* PageForm() const { return FPageForm; }
  // The ModalResult the previous page's form had when it was released.
  vcl::TModalResult PageResult() const { return FPageResult; }

  void Loaded() override;
  void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;
  static const vcl::TPropertyTable* OwnPublishedProperties();

  vcl::TNotifyEvent OnScroll;
  TOnCreatePage OnCreatePage;
  TOnPageAction OnShowPage;
  TOnPageAction OnFreePage;

 protected:
  void WMHScroll(vcl::TMessage& Message) override;
  void WMVScroll(vcl::TMessage& Message) override;
  void WMPaint(vcl::TMessage& Message) override;

 private:
  bool FCenterHorz = false;
  bool FCenterVert = false;
  std::unique_ptr<vcl::TStringList> FPages;
  Smallint FStartIndex = -1;
  Smallint FIndex = -1;
  vcl::TForm* FPageForm = nullptr;
  vcl::TModalResult FPageResult = vcl::mrNone;
};

void Register();

}  // namespace Kvpage
