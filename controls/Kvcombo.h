// The checked drop-down combo: a read-only edit with a drop button that opens a pop-up form holding
// a column list box with the combo's items, check boxes and glyphs. On closing, the combo keeps the
// check states and shows the chosen item or the checked items, separated by commas.
#pragma once

#include <memory>
#include <vector>

#include "containers/kvDynslm.h"
#include "controls/kvListbx.h"
#include "platform/controls/Timer.h"
#include "platform/stdctrls/PopupForm.h"
#include "platform/stdctrls/StdCtrls.h"

namespace Kvcombo {

using vcl::AnsiString;
using vcl::Char;
using vcl::Integer;
using vcl::Smallint;
using vcl::TColor;

enum TLocator : vcl::Byte { loNone, loFill };
VCL_ENUM_NAMES(TLocator, "loNone", "loFill")

// The pop-up form: the platform's pop-up form without additions.
class TPopForm : public vcl::TPopupForm {
  VCL_CLASS(TPopForm, vcl::TPopupForm)
 public:
  explicit TPopForm(vcl::TComponent* AOwner) : vcl::TPopupForm(AOwner) {}
};

class TkvSuperCombo : public vcl::TCustomEdit {
  VCL_CLASS(TkvSuperCombo, vcl::TCustomEdit)
 public:
  explicit TkvSuperCombo(vcl::TComponent* AOwner);
  ~TkvSuperCombo() override;

  void DropList();
  void FreeList();
  void ModifyText();
  AnsiString StripID(const AnsiString& S) const;
  void InitDynarray();
  void ReInitDynarray();
  bool GetChecks(Integer Index);
  void SetChecks(Integer Index, bool Value);
  bool Checks(Integer Index) { return GetChecks(Index); }
  // The number of elements of the check array after extending it: the number of items.
  Smallint GetCheckedCount();

  // Event handlers wired at run time.
  void ButtonClick(vcl::TObject* Sender);
  void ListDblClick(vcl::TObject* Sender);
  void ListKeyPress(vcl::TObject* Sender, Char& Key);
  void ListDeAct(vcl::TObject* Sender);
  void TimerKill(vcl::TObject* Sender);

  vcl::TStrings* Items() const { return FItems.get(); }
  void SetItems(vcl::TStrings* Value);
  Smallint ItemIndex() const { return FItemIndex; }
  void SetItemIndex(Smallint Value) { FItemIndex = Value; }
  bool ItemShowSet() const { return FItemShowSet; }
  void SetItemShowSet(bool Value);
  bool Check3D() const { return FCheck3D; }
  void SetCheck3D(bool Value) { FCheck3D = Value; }
  kvListbx::TListStyle ListStyle() const { return FListStyle; }
  void SetListStyle(kvListbx::TListStyle Value) { FListStyle = Value; }
  kvListbx::TCheckStyle CheckStyle() const { return FCheckStyle; }
  void SetCheckStyle(kvListbx::TCheckStyle Value) { FCheckStyle = Value; }
  Smallint CheckMargin() const { return FCheckMargin; }
  void SetCheckMargin(Smallint Value) { FCheckMargin = Value; }
  bool MultiCheck() const { return FMultiCheck; }
  void SetMultiCheck(bool Value) { FMultiCheck = Value; }
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value) { FAutoCheck = Value; }
  Char GlyphIdent() const { return FGlyphIdent; }
  void SetGlyphIdent(Char Value) { FGlyphIdent = Value; }
  Char StyleIdent() const { return FStyleIdent; }
  void SetStyleIdent(Char Value) { FStyleIdent = Value; }
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value) { FSorted = Value; }
  kvListbx::TGlyphList* Glyphs() const { return FGlyphs.get(); }
  void SetGlyphs(kvListbx::TGlyphList* Value) { FGlyphs->AssignGlyphs(Value); }
  TLocator Locator() const { return FLocator; }
  void SetLocator(TLocator Value) { FLocator = Value; }
  TColor LocColor() const { return FLocColor; }
  void SetLocColor(TColor Value) { FLocColor = Value; }

  bool Dropped() const { return FDropped; }
  bool Guarding() const { return FGuard && FGuard->Enabled(); }
  TPopForm* PopForm() const { return FPopForm; }
  kvListbx::TkvListBox* PopList() const { return FPopList; }
  vcl::TSpeedButton* Button() const { return FButton; }
  kvDynslm::TkvDynArray* CheckArray() const { return FChecks.get(); }

  void Loaded() override;
  void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;
  static const vcl::TPropertyTable* OwnPublishedProperties();

  // Fired each time the pop-up closes.
  vcl::TNotifyEvent OnChange;

 protected:
  void CreateParams(vcl::TCreateParams& Params) override;
  void CreateWnd() override;
  void Resize() override;
  void KeyDown(vcl::Word& Key, vcl::TShiftState Shift) override;
  void WMSetText(vcl::TMessage& Message) override;
  void CMEnter(vcl::TMessage& Message) override;
  void CMExit(vcl::TMessage& Message) override;
  // The combo's OnChange is its own: the edit's text changes do not fire it.
  void Change() override {}

 private:
  void closeUp(vcl::TObject* Sender, vcl::TCloseUpReason Reason);

  std::unique_ptr<vcl::TStringList> FItems;
  Smallint FItemIndex = -1;
  bool FItemShowSet = true;
  bool FCheck3D = true;
  kvListbx::TListStyle FListStyle = kvListbx::lsCheckbox;
  kvListbx::TCheckStyle FCheckStyle = kvListbx::csSquareX;
  Smallint FCheckMargin = 20;
  bool FMultiCheck = true;
  bool FAutoCheck = true;
  Char FGlyphIdent = '^';
  Char FStyleIdent = '~';
  bool FSorted = false;
  std::unique_ptr<kvListbx::TGlyphList> FGlyphs;
  TLocator FLocator = loNone;
  TColor FLocColor = TColor(0xFFFF00);
  TColor FSavedColor;
  std::unique_ptr<kvDynslm::TkvDynArray> FChecks;
  vcl::TSpeedButton* FButton = nullptr;
  TPopForm* FPopForm = nullptr;
  kvListbx::TkvListBox* FPopList = nullptr;
  // The pop-up list's row j shows the combo's item FOrder[j] (the order differs when Sorted).
  std::vector<Integer> FOrder;
  bool FDropped = false;
  bool FAccept = false;
  // Running for 100 ms after each close; while it runs the button does not open the list.
  std::unique_ptr<vcl::TTimer> FGuard;
};

void Register();

}  // namespace Kvcombo
