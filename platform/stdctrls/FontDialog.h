// The font dialog: the installed families (fontconfig), the four styles, point sizes, underline
// and strike-out, a colour and a sample of the choice. A font whose family is not installed
// opens on the family the machine draws it with. A request of kind "FontDialog" to the dialog
// service: Values "Name", "Size" (points), "Style" (fsBold,fsItalic,... as form files write
// them, without brackets) and "Color"; Choices "Names" lists the families offered.
#pragma once

#include <memory>

#include "platform/stdctrls/CommonDialog.h"

namespace vcl {

enum TFontDialogOption {
  fdAnsiOnly, fdTrueTypeOnly, fdEffects, fdFixedPitchOnly, fdForceFontExist, fdNoFaceSelCmd, fdNoOEMFonts,
  fdNoSimulations, fdNoSizeSel, fdNoStyleSel, fdNoVectorFonts, fdShowHelp, fdWysiwyg, fdLimitSize,
  fdScalableOnly, fdApplyButton
};
VCL_ENUM_NAMES(TFontDialogOption, "fdAnsiOnly", "fdTrueTypeOnly", "fdEffects", "fdFixedPitchOnly",
               "fdForceFontExist", "fdNoFaceSelCmd", "fdNoOEMFonts", "fdNoSimulations", "fdNoSizeSel",
               "fdNoStyleSel", "fdNoVectorFonts", "fdShowHelp", "fdWysiwyg", "fdLimitSize", "fdScalableOnly",
               "fdApplyButton")
using TFontDialogOptions = Set<TFontDialogOption>;
enum TFontDialogDevice { fdScreen, fdPrinter, fdBoth };
VCL_ENUM_NAMES(TFontDialogDevice, "fdScreen", "fdPrinter", "fdBoth")

class TFontDialog : public TCommonDialog {
  VCL_CLASS(TFontDialog, TCommonDialog)
 public:
  explicit TFontDialog(TComponent* AOwner);
  ~TFontDialog() override;
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TFontDialogOptions Options() const { return FOptions; }
  void SetOptions(TFontDialogOptions Value) { FOptions = Value; }
  TFontDialogDevice Device() const { return FDevice; }
  void SetDevice(TFontDialogDevice Value) { FDevice = Value; }
  // With fdLimitSize, the sizes offered and taken; 0 is no limit.
  Integer MinFontSize() const { return FMinFontSize; }
  void SetMinFontSize(Integer Value) { FMinFontSize = Value; }
  Integer MaxFontSize() const { return FMaxFontSize; }
  void SetMaxFontSize(Integer Value) { FMaxFontSize = Value; }
  // True after OK: Font holds the choice. A size the dialog returns that is not a whole number of
  // points from 1 to 1638 (or outside the limits) leaves the size as it was. Of the options,
  // fdEffects offers underline, strike-out and colour, fdLimitSize the size limits,
  // fdFixedPitchOnly only fixed-pitch families, fdNoStyleSel and fdNoSizeSel keep style and size
  // as they are, and fdForceFontExist refuses a family that is not installed (the dialog comes
  // back after the message).
  bool Execute() override;
  static const TPropertyTable* OwnPublishedProperties();

 private:
  std::unique_ptr<TFont> FFont;
  TFontDialogOptions FOptions{fdEffects};
  TFontDialogDevice FDevice = fdScreen;
  Integer FMinFontSize = 0;
  Integer FMaxFontSize = 0;
};

// The form of the "FontDialog" request where forms are shown (done once, on the first Execute).
void RegisterFontDialogForms();

}  // namespace vcl
