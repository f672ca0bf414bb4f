// The colour dialog: the 48 basic colours, 16 custom colours the application keeps in
// CustomColors ("ColorA=BBGGRR" .. "ColorP=..."), and the red, green and blue of the colour
// chosen. A request of kind "Color" to the dialog service: Values "Color" (the colour as
// ColorToString writes it) and "CustomColors" (16 colours, comma-separated, the same way).
// The form always shows the part that mixes colours of one's own (as cdFullOpen asks), except
// with cdPreventFullOpen, where only the given colours can be chosen.
#pragma once

#include <array>
#include <memory>

#include "platform/stdctrls/CommonDialog.h"
#include "platform/classes/Strings.h"
#include "platform/stdctrls/StdCtrls.h"

namespace vcl {

enum TColorDialogOption { cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor };
VCL_ENUM_NAMES(TColorDialogOption, "cdFullOpen", "cdPreventFullOpen", "cdShowHelp", "cdSolidColor", "cdAnyColor")
using TColorDialogOptions = Set<TColorDialogOption>;

// The basic colours, row by row (six rows of eight).
const std::array<TColor, 48>& BasicColors();

// A grid of colour cells: a click or the arrows choose one, a double click fires OnDblClick.
class TColorCellGrid : public TCustomControl {
  VCL_CLASS(TColorCellGrid, TCustomControl)
 public:
  TColorCellGrid(TComponent* AOwner, Integer Columns, Integer Rows);
  TColor Cell(Integer Index) const { return FColors[static_cast<size_t>(Index)]; }
  void SetCell(Integer Index, TColor Value);
  Integer CellCount() const { return static_cast<Integer>(FColors.size()); }
  // -1 when none is chosen.
  Integer Selected() const { return FSelected; }
  void SetSelected(Integer Value);
  // The cell's box in client pixels.
  TRect CellRect(Integer Index) const;
  TNotifyEvent OnChange;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void WMGetDlgCode(TMessage& Message) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;

 private:
  Integer FColumns, FRows;
  std::vector<TColor> FColors;
  Integer FSelected = -1;
};

class TColorDialog : public TCommonDialog {
  VCL_CLASS(TColorDialog, TCommonDialog)
 public:
  explicit TColorDialog(TComponent* AOwner);
  ~TColorDialog() override;
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  TStrings* CustomColors() const { return FCustomColors.get(); }
  void SetCustomColors(TStrings* Value) { FCustomColors->Assign(Value); }
  TColorDialogOptions Options() const { return FOptions; }
  void SetOptions(TColorDialogOptions Value) { FOptions = Value; }
  // True after OK: Color holds the colour chosen and CustomColors the 16 custom ones.
  bool Execute() override;
  static const TPropertyTable* OwnPublishedProperties();

 private:
  TColor FColor = clBlack;
  std::unique_ptr<TStrings> FCustomColors;
  TColorDialogOptions FOptions;
};

// The form of the "Color" request where forms are shown (done once, on the first Execute).
void RegisterColorDialogForm();

}  // namespace vcl
