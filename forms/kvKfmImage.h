// The form image control of unit kvKfm: it owns a document, shows it scaled in its bounds and
// prints it, with the logos, fill texts and field values of the running application laid over
// the page; a second form image can be the back of a duplex sheet.
#pragma once

#include <functional>
#include <memory>

#include "forms/kvKfm.h"
#include "platform/controls/Controls.h"
#include "platform/designer/DesignEditors.h"

namespace vcl {
class TForm;
class TLabel;
class TEdit;
class TCheckBox;
class TBitBtn;
class TScrollBox;
class TSaveDialog;
class TFileListBox;
class TDirectoryListBox;
class TDriveComboBox;
}  // namespace vcl

namespace kvKfm {

using vcl::Smallint;
using vcl::TComponent;

enum TDuplexType : Byte { dtNone, dtHorizontal, dtVertical };

using TOnPrintField =
    std::function<void(vcl::TObject* Sender, const AnsiString& FieldName, TFieldFormat Format, AnsiString& Text)>;

// The declared type of DuplexKFM.
class TkvKFMControl : public vcl::TGraphicControl {
  VCL_CLASS(TkvKFMControl, vcl::TGraphicControl)
 public:
  explicit TkvKFMControl(TComponent* AOwner) : vcl::TGraphicControl(AOwner) {}
};

class TkvKFMImage : public TkvKFMControl {
  VCL_CLASS(TkvKFMImage, TkvKFMControl)
 public:
  explicit TkvKFMImage(TComponent* AOwner);
  ~TkvKFMImage() override;

  void Clear();
  void KFMRect(TRect& R);
  // The page's place in the control. A stretched page with a height of 0 has no size.
  void CalcRect(TRect& R);
  void UpdateKFM();
  void KFMChanged();
  void Print();
  void ModPrintOptions();
  void PrintDirect();
  void PrintTo(TCanvas* Canvas, TRect R);
  void LogoTo(TCanvas* Canvas, TRect R);
  void FillTo(TCanvas* Canvas, TRect R);
  void FieldsTo(TCanvas* Canvas, TRect R);
  void DrawImage(TCanvas* Canvas, TRect R, vcl::TBitmap* Bitmap);

  TKFM* KFM() const { return FKFM.get(); }
  void SetKFM(TKFM* Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool AutoFill() const { return FAutoFill; }
  void SetAutoFill(bool Value) { FAutoFill = Value; }
  bool AutoLogo() const { return FAutoLogo; }
  void SetAutoLogo(bool Value) { FAutoLogo = Value; }
  bool AutoFields() const { return FAutoFields; }
  void SetAutoFields(bool Value) { FAutoFields = Value; }
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  bool Aspect() const { return FAspect; }
  void SetAspect(bool Value);
  vcl::TStrings* FillList() const { return FFillList.get(); }
  void SetFillList(vcl::TStrings* Value);
  vcl::TStrings* LogoList() const { return FLogoList.get(); }
  void SetLogoList(vcl::TStrings* Value);
  TPaperSize PaperSize() const { return FPaperSize; }
  void SetPaperSize(TPaperSize Value);
  TOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TOrientation Value);
  Smallint NumCopies() const { return FNumCopies; }
  void SetNumCopies(Smallint Value);
  TkvKFMControl* DuplexKFM() const { return FDuplexKFM; }
  void SetDuplexKFM(TkvKFMControl* Value);
  TDuplexType DuplexType() const { return FDuplexType; }
  void SetDuplexType(TDuplexType Value) { FDuplexType = Value; }
  TShadeStyle ShadeStyle() const { return FShadeStyle; }
  void SetShadeStyle(TShadeStyle Value);
  Smallint GetPageWidth() const;
  Smallint GetPageHeight() const;
  Smallint PageWidth() const { return GetPageWidth(); }
  Smallint PageHeight() const { return GetPageHeight(); }

  // The codes ModPrintOptions writes into the printer's mode record.
  vcl::Smallint PaperCode() const;
  vcl::Smallint OrientationCode() const;
  vcl::Smallint DuplexCode() const;

  void Notification(TComponent* AComponent, vcl::TOperation Operation) override;
  void Dispatch(vcl::TMessage& Message) override;
  static const vcl::TPropertyTable* OwnPublishedProperties();

  vcl::TNotifyEvent OnChange;
  TOnPrintField OnPrintField;

 protected:
  void Paint() override;
  void BoundsChanged(bool Moved, bool Sized) override;
  virtual void WMSize(vcl::TMessage& Message);

 private:
  void overlayOffsets(vcl::Longint& OffX, vcl::Longint& OffY) const;
  vcl::TComponent* formOwner() const;

  std::unique_ptr<TKFM> FKFM;
  std::unique_ptr<vcl::TStringList> FFillList;
  std::unique_ptr<vcl::TStringList> FLogoList;
  bool FAutoSize = false;
  bool FAutoFill = false;
  bool FAutoLogo = false;
  bool FAutoFields = false;
  bool FCenter = false;
  bool FStretch = false;
  bool FAspect = true;
  TPaperSize FPaperSize = psLetter;
  TOrientation FOrientation = orPortrait;
  Smallint FNumCopies = 1;
  TkvKFMControl* FDuplexKFM = nullptr;
  TDuplexType FDuplexType = dtNone;
  TShadeStyle FShadeStyle = shDefault;
};

// The designer's editors of form documents: the property shows "(KelvForm Image)" and is edited
// through a dialog; double-clicking a form image edits its KFM property.
class TKFMProperty : public vcl::TPropertyEditor {
  VCL_CLASS(TKFMProperty, vcl::TPropertyEditor)
 public:
  using vcl::TPropertyEditor::TPropertyEditor;
  ~TKFMProperty() override;
  vcl::TPropertyAttributes GetAttributes() override;
  AnsiString GetValue() override;
  // The "Open KFM" dialog: the property's document changes only when it closes with OK.
  void Edit() override;

 protected:
  void CreateForm();
  void ButtonClick(vcl::TObject* Sender);
  void ButtonDblClick(vcl::TObject* Sender);
  void ckScaleMouseUp(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, vcl::Integer X,
                      vcl::Integer Y);

 private:
  // The dialog and its controls while it is open; the controls belong to the form.
  std::unique_ptr<vcl::TForm> FForm;
  vcl::TLabel* Label1 = nullptr;
  vcl::TDirectoryListBox* DirectoryListBox1 = nullptr;
  vcl::TFileListBox* FileListBox1 = nullptr;
  vcl::TDriveComboBox* DriveComboBox1 = nullptr;
  vcl::TEdit* Edit1 = nullptr;
  vcl::TBitBtn* btnCancel = nullptr;
  vcl::TBitBtn* btnOK = nullptr;
  vcl::TBitBtn* btnClear = nullptr;
  vcl::TScrollBox* ScrollBox1 = nullptr;
  TkvKFMImage* KFMImage1 = nullptr;
  vcl::TCheckBox* ckScale = nullptr;
  vcl::TBitBtn* btnSaveBMP = nullptr;
  vcl::TBitBtn* btnSaveWMF = nullptr;
  vcl::TBitBtn* btnSaveKFM = nullptr;
  vcl::TSaveDialog* SaveDialog1 = nullptr;
  vcl::TSaveDialog* SaveDialog2 = nullptr;
  vcl::TSaveDialog* SaveDialog3 = nullptr;
};

class TKFMEditor : public vcl::TDefaultEditor {
  VCL_CLASS(TKFMEditor, vcl::TDefaultEditor)
 public:
  using vcl::TDefaultEditor::TDefaultEditor;
  void EditProperty(vcl::TPropertyEditor& PropertyEditor, bool& Continue, bool& FreeEditor) override;
};

// Puts TkvKFMImage on the "KVD" page with its two editors.
void Register();

}  // namespace kvKfm
