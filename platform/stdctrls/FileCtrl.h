// File controls and the open and save dialogs. The drive box lists the roots a user can reach
// on this system (the file-system root, the home folder and the mounted file systems that can
// be read), the directory box the folders from the root down to the current one and its
// sub-folders, the file box the files of a folder that match its mask; linked together they
// follow each other. The dialogs are requests to the dialog service ("OpenFile", "SaveFile"):
// scripted headless, real forms built of the three controls where forms are shown.
#pragma once

#include <vector>

#include "platform/classes/DialogService.h"
#include "platform/stdctrls/CommonDialog.h"
#include "platform/stdctrls/ComboBox.h"
#include "platform/stdctrls/ListBox.h"
#include "platform/stdctrls/StdCtrls.h"

namespace vcl {

// True when Name matches one of the ';'-separated patterns of Mask ('*' any run, '?' one
// character, case-insensitively; "*.*" matches names without a dot too).
bool MatchesFileMask(const AnsiString& Name, const AnsiString& Mask);

class TFileListBox;
class TDirectoryListBox;

class TFileListBox : public TListBox {
  VCL_CLASS(TFileListBox, TListBox)
 public:
  explicit TFileListBox(TComponent* AOwner);
  const AnsiString& Directory() const { return FDirectory; }
  void SetDirectory(const AnsiString& Value);
  const AnsiString& Mask() const { return FMask; }
  void SetMask(const AnsiString& Value);
  // The edit that shows the chosen file's name (and the mask while none is chosen).
  TEdit* FileEdit() const { return FFileEdit; }
  void SetFileEdit(TEdit* Value);
  // The full path of the chosen file; empty when none is.
  AnsiString FileName() const;
  // Reads the folder again (the painting Update stays the control's own).
  void ReadFolder();
  void Notification(TComponent* AComponent, TOperation Operation) override;
  static const TPropertyTable* OwnPublishedProperties();

  TNotifyEvent OnChange;

 protected:
  void Click() override;

 private:
  AnsiString FDirectory;
  AnsiString FMask = "*.*";
  TEdit* FFileEdit = nullptr;
};

class TDirectoryListBox : public TListBox {
  VCL_CLASS(TDirectoryListBox, TListBox)
 public:
  explicit TDirectoryListBox(TComponent* AOwner);
  const AnsiString& Directory() const { return FDirectory; }
  // A folder that does not exist is refused with EInOutError and changes nothing.
  void SetDirectory(const AnsiString& Value);
  TFileListBox* FileList() const { return FFileList; }
  void SetFileList(TFileListBox* Value);
  // The label that shows the current folder.
  TLabel* DirLabel() const { return FDirLabel; }
  void SetDirLabel(TLabel* Value);
  // The folder an item stands for.
  AnsiString GetItemPath(Integer Index) const;
  // Opens the chosen item's folder (what a double-click does).
  void OpenCurrent();
  void ReadFolder();
  void Notification(TComponent* AComponent, TOperation Operation) override;
  static const TPropertyTable* OwnPublishedProperties();

  TNotifyEvent OnChange;

 protected:
  void DblClick() override;

 private:
  AnsiString FDirectory;
  std::vector<AnsiString> FPaths;
  TFileListBox* FFileList = nullptr;
  TLabel* FDirLabel = nullptr;
};

class TDriveComboBox : public TComboBox {
  VCL_CLASS(TDriveComboBox, TComboBox)
 public:
  explicit TDriveComboBox(TComponent* AOwner);
  // The root chosen; setting it moves the linked directory box there.
  AnsiString Drive() const;
  void SetDrive(const AnsiString& Value);
  TDirectoryListBox* DirList() const { return FDirList; }
  void SetDirList(TDirectoryListBox* Value);
  void Notification(TComponent* AComponent, TOperation Operation) override;
  static const TPropertyTable* OwnPublishedProperties();

 protected:
  void Change() override;

 private:
  TDirectoryListBox* FDirList = nullptr;
};

// The roots the drive box offers: "/", the home folder, then the mount points that are readable
// folders, each once, in that order.
std::vector<AnsiString> ReachableRoots();

// Form files name every option of the classic dialog; those this dialog has no use for (read-only
// boxes, network buttons, sizing) are kept and written back.
enum TOpenOption {
  ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate, ofAllowMultiSelect,
  ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn,
  ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog, ofNoDereferenceLinks,
  ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent, ofForceShowHidden
};
VCL_ENUM_NAMES(TOpenOption, "ofReadOnly", "ofOverwritePrompt", "ofHideReadOnly", "ofNoChangeDir", "ofShowHelp",
               "ofNoValidate", "ofAllowMultiSelect", "ofExtensionDifferent", "ofPathMustExist", "ofFileMustExist",
               "ofCreatePrompt", "ofShareAware", "ofNoReadOnlyReturn", "ofNoTestFileCreate", "ofNoNetworkButton",
               "ofNoLongNames", "ofOldStyleDialog", "ofNoDereferenceLinks", "ofEnableIncludeNotify",
               "ofEnableSizing", "ofDontAddToRecent", "ofForceShowHidden")
using TOpenOptions = Set<TOpenOption>;

// Filter: "Text files|*.txt|All files|*.*"; FilterIndex counts its pairs from 1. A name typed
// without an extension gets DefaultExt. Execute returns false on Cancel and leaves FileName as
// it was.
class TOpenDialog : public TCommonDialog {
  VCL_CLASS(TOpenDialog, TCommonDialog)
 public:
  using TCommonDialog::TCommonDialog;
  bool Execute() override;
  static const TPropertyTable* OwnPublishedProperties();

  AnsiString FileName;
  AnsiString Filter;
  Integer FilterIndex = 1;
  AnsiString DefaultExt;
  AnsiString InitialDir;
  AnsiString Title;
  TOpenOptions Options{ofHideReadOnly, ofEnableSizing};

 protected:
  virtual bool saving() const { return false; }
};

// As the open dialog; with ofOverwritePrompt a name that exists is asked about first ("No" goes
// back to the dialog).
class TSaveDialog : public TOpenDialog {
  VCL_CLASS(TSaveDialog, TOpenDialog)
 public:
  using TOpenDialog::TOpenDialog;

 protected:
  bool saving() const override { return true; }
};

// The (caption, mask) pairs of a filter text.
std::vector<std::pair<AnsiString, AnsiString>> ParseFileFilter(const AnsiString& Filter);
void RegisterFileDialogForms();

}  // namespace vcl
