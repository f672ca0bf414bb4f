// The design-time dialog of form documents: a folder, a file list and a preview of the chosen
// document, with clearing, the three exports and a switch between a scaled and a scrolled
// preview. The edited property takes the previewed document only when the dialog closes with OK.
#include <filesystem>

#include "forms/kvKfmImage.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/FileCtrl.h"
#include "platform/stdctrls/ScrollBox.h"
#include "platform/stdctrls/StdCtrls.h"

namespace kvKfm {

using namespace vcl;

// Runs a modal dialog, built entirely in code, around a working copy of the form document. Edit
// finds the document behind the property, has CreateForm build the controls and copies the
// document into KFMImage1. Clearing, loading and exporting then act on that copy, through
// ButtonClick, which recognises its sender by comparing control pointers. Those pointers are valid
// only while FForm lives, so they are set and reset together with it.
TKFMProperty::~TKFMProperty() = default;

namespace {

// The form owns the control and frees it, while Parent is only the window it appears in; the two
// differ for the image inside the scroll box.
template <typename C>
C* placed(TForm* Form, TWinControl* Parent, const char* Name, Integer L, Integer T, Integer W, Integer H) {
  auto* c = new C(Form);
  c->SetName(Name);
  c->SetParent(Parent);
  c->SetBounds(L, T, W, H);
  return c;
}

// A negative height is a character height in pixels; 11 pixels are about 8 points at 96 dots per
// inch.
void dialogFont(TFont* F) {
  F->SetName("MS Sans Serif");
  F->SetHeight(-11);
  F->SetColor(clBlack);
  F->SetStyle({});
}

}  // namespace

void TKFMProperty::CreateForm() {
  InitControls();
  FForm.reset(TForm::CreateNew(Application));
  TForm* f = FForm.get();
  f->SetBorderStyle(bsDialog);
  f->SetBorderIcons(TBorderIcons{biSystemMenu});
  f->SetCaption("Open KFM");
  f->SetBounds(314, 133, f->Width(), f->Height());
  f->SetClientWidth(307);
  f->SetClientHeight(291);
  dialogFont(f->Font());
  // Centring decides where the dialog appears, whatever left and top were set above.
  f->SetPosition(poScreenCenter);

  Label1 = placed<TLabel>(f, f, "Label1", 94, 274, 181, 13);
  Label1->SetParentFont(false);
  dialogFont(Label1->Font());
  // TColor keeps blue in its highest colour byte, so this is dark blue.
  Label1->Font()->SetColor(TColor(0x800000));
  Label1->SetCaption("Click a file to preview it");

  DirectoryListBox1 = placed<TDirectoryListBox>(f, f, "DirectoryListBox1", 8, 32, 145, 81);
  DirectoryListBox1->SetItemHeight(16);
  FileListBox1 = placed<TFileListBox>(f, f, "FileListBox1", 160, 32, 145, 81);
  FileListBox1->SetItemHeight(13);
  DriveComboBox1 = placed<TDriveComboBox>(f, f, "DriveComboBox1", 8, 8, 145, 19);
  Edit1 = placed<TEdit>(f, f, "Edit1", 160, 8, 145, 20);
  Edit1->SetText("*.KFM");

  // The buttons share one column and differ only in Top; steps of 24 for a height of 25 let
  // neighbours overlap by one pixel row.
  auto button = [&](const char* Name, const char* Caption, Integer Top) {
    auto* b = placed<TBitBtn>(f, f, Name, 201, Top, 95, 25);
    b->SetCaption(Caption);
    return b;
  };
  btnCancel = button("btnCancel", "Cancel", 244);
  // A modal result closes the dialog without a click handler, and Edit compares it with mrOk.
  btnCancel->SetModalResult(mrCancel);
  btnCancel->SetCancel(true);
  btnOK = button("btnOK", "OK", 220);
  btnOK->SetModalResult(mrOk);
  btnOK->SetDefault(true);
  btnClear = button("btnClear", "Clear Image", 119);

  ScrollBox1 = placed<TScrollBox>(f, f, "ScrollBox1", 8, 120, 177, 149);
  ScrollBox1->SetBorderStyle(bsNone);
  ScrollBox1->SetCtl3D(false);
  // The scroll box is the parent so that an image larger than it can be scrolled. ckScaleMouseUp
  // repeats the size 175 by 147 when it returns to the scaled view.
  KFMImage1 = placed<TkvKFMImage>(f, ScrollBox1, "KFMImage1", 0, 0, 175, 147);
  KFMImage1->SetCenter(true);
  KFMImage1->SetStretch(true);

  ckScale = placed<TCheckBox>(f, f, "ckScale", 8, 273, 76, 17);
  ckScale->SetCaption("Auto Scale");
  ckScale->SetChecked(true);
  btnSaveBMP = button("btnSaveBMP", "Save as Bitmap", 143);
  btnSaveWMF = button("btnSaveWMF", "Save as Metafile", 167);
  btnSaveKFM = button("btnSaveKFM", "Save as KFM", 191);

  SaveDialog1 = new TSaveDialog(f);
  SaveDialog1->SetName("SaveDialog1");
  SaveDialog1->DefaultExt = "BMP";
  SaveDialog1->Filter = "Bitmap Files|*.BMP";
  SaveDialog2 = new TSaveDialog(f);
  SaveDialog2->SetName("SaveDialog2");
  SaveDialog2->Filter = "Metafiles|*.WMF";
  SaveDialog3 = new TSaveDialog(f);
  SaveDialog3->SetName("SaveDialog3");
  SaveDialog3->Filter = "Kelvform Images|*.KFM";

  // The tab order of the dialog, first to last.
  TWinControl* order[] = {DirectoryListBox1, FileListBox1, DriveComboBox1, Edit1, btnCancel, btnOK, btnClear,
                          ScrollBox1,        ckScale,      btnSaveBMP,     btnSaveWMF, btnSaveKFM};
  for (Integer i = 0; i < Integer(std::size(order)); ++i) order[i]->SetTabOrder(TTabOrder(i));

  // The links form a chain: a new drive changes the folder, the folder refills the file list, and
  // the chosen file name reaches the edit field.
  DriveComboBox1->SetDirList(DirectoryListBox1);
  DirectoryListBox1->SetFileList(FileListBox1);
  FileListBox1->SetMask("*.KFM");
  FileListBox1->SetFileEdit(Edit1);
  // The handlers capture this, so the property editor must outlive the form.
  auto click = [this](TObject* Sender) { ButtonClick(Sender); };
  FileListBox1->OnClick = click;
  FileListBox1->OnDblClick = [this](TObject* Sender) { ButtonDblClick(Sender); };
  btnClear->OnClick = click;
  btnSaveBMP->OnClick = click;
  btnSaveWMF->OnClick = click;
  btnSaveKFM->OnClick = click;
  ckScale->OnMouseUp = [this](TObject* S, TMouseButton B, TShiftState Sh, Integer X, Integer Y) {
    ckScaleMouseUp(S, B, Sh, X, Y);
  };
}

namespace {
// The error-code overload turns a failed file query into false instead of an exception; folders
// and an empty selection are false too.
bool selectedFileExists(TFileListBox* List) {
  AnsiString name = List->FileName();
  std::error_code ec;
  return !name.empty() && std::filesystem::is_regular_file(std::filesystem::path(name), ec);
}
}  // namespace

void TKFMProperty::ButtonClick(TObject* Sender) {
  TKFM* doc = KFMImage1->KFM();
  if (Sender == btnClear) {
    doc->ClearBMP();
    doc->Clear();
    KFMImage1->UpdateKFM();
    KFMImage1->Invalidate();
  } else if (Sender == btnSaveBMP) {
    if (SaveDialog1->Execute()) {
      // Without the cached preview the page is written at its own size.
      doc->ClearBMP();
      doc->SaveAsBitmap(SaveDialog1->FileName);
      // SaveAsBitmap drops the rendering it made for the file, so the preview has to be brought up
      // to date.
      KFMImage1->UpdateKFM();
    }
  } else if (Sender == btnSaveWMF) {
    // False asks for the plain metafile format, in line with the WMF filter.
    if (SaveDialog2->Execute()) doc->SaveAsMetafile(SaveDialog2->FileName, false);
  } else if (Sender == btnSaveKFM) {
    if (SaveDialog3->Execute()) doc->SaveToFile(SaveDialog3->FileName);
  } else if (Sender == FileListBox1) {
    if (selectedFileExists(FileListBox1)) doc->LoadFromfile(FileListBox1->FileName());
  }
}

// Loads nothing itself: the first click of the pair has already gone through ButtonClick, so
// pressing OK is enough.
void TKFMProperty::ButtonDblClick(TObject* Sender) {
  if (Sender == FileListBox1 && selectedFileExists(FileListBox1)) btnOK->Click();
}

// The scaled view switches automatic sizing off before restoring the fixed bounds, so that the
// page size no longer governs the control. Unscaled, the image takes its natural size and the
// scroll box handles the overflow.
void TKFMProperty::ckScaleMouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  if (ckScale->Checked()) {
    KFMImage1->SetStretch(true);
    KFMImage1->SetAutoSize(false);
    KFMImage1->SetBounds(KFMImage1->Left(), KFMImage1->Top(), 175, 147);
    KFMImage1->SetCenter(true);
  } else {
    KFMImage1->SetStretch(false);
    KFMImage1->SetAutoSize(true);
  }
  KFMImage1->UpdateKFM();
}

// Returns without a dialog when there is no property, no component, or no TKFM object behind it.
void TKFMProperty::Edit() {
  const TPropInfo* p = GetPropInfo();
  if (!p || !GetComponent()) return;
  auto* d = dynamic_cast<TKFM*>(GetPropValue(GetComponent(), *p).AsObject());
  if (!d) return;
  CreateForm();
  // The destructor runs on every way out, exceptions included. It frees the form and then nulls
  // the pointers, which would otherwise dangle.
  struct Closer {
    TKFMProperty* Self;
    ~Closer() {
      Self->FForm.reset();
      Self->Label1 = nullptr;
      Self->DirectoryListBox1 = nullptr;
      Self->FileListBox1 = nullptr;
      Self->DriveComboBox1 = nullptr;
      Self->Edit1 = nullptr;
      Self->btnCancel = Self->btnOK = Self->btnClear = nullptr;
      Self->ScrollBox1 = nullptr;
      Self->KFMImage1 = nullptr;
      Self->ckScale = nullptr;
      Self->btnSaveBMP = Self->btnSaveWMF = Self->btnSaveKFM = nullptr;
      Self->SaveDialog1 = Self->SaveDialog2 = Self->SaveDialog3 = nullptr;
    }
  } closer{this};
  // Assign copies the contents, so nothing done in the dialog reaches d before OK.
  KFMImage1->KFM()->Assign(d);
  if (FForm->ShowModal() == mrOk) {
    d->Assign(KFMImage1->KFM());
    // Assign has emptied the cached bitmap, so the page is rendered again at its own size.
    d->Draw();
    Modified();
  }
}

}  // namespace kvKfm
