/*
 * Lists files, folders and root folders in linked controls, and runs the open and save dialogs on
 * top of them. A choice travels one way: the drive box sets the directory list, which sets the
 * file list and a label, and the file list writes into an edit. Links between controls are plain
 * pointers, cleared in Notification when the other control is freed. TOpenDialog::Execute packs
 * its settings into a request, lets the dialog service answer it, and checks the answer, asking
 * again until it is acceptable or the user cancels. When no other form is registered for the two
 * file kinds, showFileForm provides it.
 */
#include "platform/stdctrls/FileCtrl.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "platform/controls/Forms.h"

namespace vcl {

namespace fs = std::filesystem;

namespace {

// Compares without regard to case; '?' stands for exactly one character and '*' for zero or more.
bool matchOne(const char* p, const char* s) {
  // Iterative '*' matching with one back-tracking point keeps long names linear.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*s) {
    if (*p == '*') {
      // The star first takes nothing; resume remembers where the rest of the mask was tried.
      star = p++;
      resume = s;
    } else if (*p == '?' || (*p && std::tolower((unsigned char)*p) == std::tolower((unsigned char)*s))) {
      ++p;
      ++s;
    } else if (star) {
      // A mismatch after a star lets the star swallow one more character and tries again. With
      // "*.txt" on "a.b.txt", the dot after "a" matches but "t" fails on "b", so the search moves
      // on to the second dot and succeeds.
      p = star + 1;
      s = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == 0;
}

// Stops at one character so that the root stays "/"; "/home//" becomes "/home".
AnsiString withoutTrailingDelimiter(AnsiString S) {
  while (S.size() > 1 && S.back() == '/') S.pop_back();
  return S;
}

AnsiString canonicalDir(const AnsiString& Dir) {
  std::error_code ec;
  // Resolves links and ".." in the part of the path that exists and accepts a remainder that does
  // not. Equal folders thus compare equal as strings. The error-code forms do not throw; a failure
  // yields an empty path.
  fs::path p = fs::weakly_canonical(fs::absolute(fs::path(Dir.empty() ? "." : Dir), ec), ec);
  return withoutTrailingDelimiter(p.string());
}

}  // namespace

// A mask may hold alternatives, as in "*.txt; *.doc": they are split at semicolons and trimmed,
// and one match is enough. Empty pieces are skipped, so an empty mask matches nothing.
bool MatchesFileMask(const AnsiString& Name, const AnsiString& Mask) {
  size_t start = 0;
  while (start <= Mask.size()) {
    size_t end = Mask.find(';', start);
    if (end == AnsiString::npos) end = Mask.size();
    AnsiString one = Trim(Mask.substr(start, end - start));
    if (!one.empty()) {
      // "*.*" means every file, even one without a dot such as "README", which the character
      // matching would reject.
      if (one == "*.*" || one == "*") return true;
      if (matchOne(one.c_str(), Name.c_str())) return true;
    }
    start = end + 1;
  }
  return false;
}

// ---- TFileListBox ----

TFileListBox::TFileListBox(TComponent* AOwner) : TListBox(AOwner) {
  SetSorted(true);
  FDirectory = canonicalDir(".");
}

void TFileListBox::SetDirectory(const AnsiString& Value) {
  AnsiString d = canonicalDir(Value);
  // The constructor sets the folder without reading it, so an empty list is read even if the
  // folder is the same.
  if (d == FDirectory && Items()->Count() > 0) return;
  FDirectory = d;
  ReadFolder();
}

void TFileListBox::SetMask(const AnsiString& Value) {
  FMask = Value.empty() ? AnsiString("*.*") : Value;
  ReadFolder();
}

void TFileListBox::SetFileEdit(TEdit* Value) {
  if (FFileEdit) FFileEdit->RemoveFreeNotification(this);
  FFileEdit = Value;
  if (FFileEdit) {
    FFileEdit->FreeNotification(this);
    // Assigning the edit shows the mask in it at once and replaces the text it had.
    FFileEdit->SetText(FMask);
  }
}

AnsiString TFileListBox::FileName() const {
  Integer i = ItemIndex();
  if (i < 0 || i >= Items()->Count()) return AnsiString();
  return IncludeTrailingPathDelimiter(FDirectory) + Items()->Strings(i);
}

// Collects the names before touching the list. An unreadable folder ends the loop through ec and
// leaves an empty list rather than throwing.
void TFileListBox::ReadFolder() {
  std::vector<AnsiString> names;
  std::error_code ec;
  for (fs::directory_iterator it(fs::path(FDirectory), fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    std::error_code e2;
    // Follows links, so a link to a file is listed; entries that cannot be examined are passed
    // over.
    if (!it->is_regular_file(e2)) continue;
    AnsiString n = it->path().filename().string();
    if (MatchesFileMask(n, FMask)) names.push_back(n);
  }
  Items()->BeginUpdate();
  Items()->Clear();
  for (const AnsiString& n : names) Items()->Add(n);
  Items()->EndUpdate();
  // Rereading puts the mask back in the edit and drops a name shown there, so a caller that wants
  // to keep the name must save it first.
  if (FFileEdit) FFileEdit->SetText(FMask);
  if (OnChange) OnChange(this);
}

void TFileListBox::Click() {
  // The edit is filled before the inherited click and OnChange, so handlers already see the chosen
  // name.
  if (FFileEdit && ItemIndex() >= 0) FFileEdit->SetText(Items()->Strings(ItemIndex()));
  TListBox::Click();
  if (OnChange) OnChange(this);
}

void TFileListBox::Notification(TComponent* AComponent, TOperation Operation) {
  TListBox::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFileEdit) FFileEdit = nullptr;
}

// ---- TDirectoryListBox ----

TDirectoryListBox::TDirectoryListBox(TComponent* AOwner) : TListBox(AOwner) {
  FDirectory = canonicalDir(".");
  // Shown before anyone sets a folder, it lists the one it starts in, not nothing.
  ReadFolder();
}

void TDirectoryListBox::SetDirectory(const AnsiString& Value) {
  AnsiString d = canonicalDir(Value);
  // Checked before anything changes: after the exception the list and its linked controls still
  // show the previous folder.
  if (!DirectoryExists(d)) throw EInOutError("Folder not found: " + Value);
  FDirectory = d;
  ReadFolder();
  if (FFileList) FFileList->SetDirectory(FDirectory);
  if (FDirLabel) FDirLabel->SetCaption(FDirectory);
  if (OnChange) OnChange(this);
}

void TDirectoryListBox::SetFileList(TFileListBox* Value) {
  if (FFileList) FFileList->RemoveFreeNotification(this);
  FFileList = Value;
  if (FFileList) {
    FFileList->FreeNotification(this);
    FFileList->SetDirectory(FDirectory);
  }
}

void TDirectoryListBox::SetDirLabel(TLabel* Value) {
  if (FDirLabel) FDirLabel->RemoveFreeNotification(this);
  FDirLabel = Value;
  if (FDirLabel) {
    FDirLabel->FreeNotification(this);
    FDirLabel->SetCaption(FDirectory);
  }
}

// FPaths runs parallel to the items, so an index outside it, such as -1 for no selection, gives an
// empty path.
AnsiString TDirectoryListBox::GetItemPath(Integer Index) const {
  return Index >= 0 && size_t(Index) < FPaths.size() ? FPaths[size_t(Index)] : AnsiString();
}

void TDirectoryListBox::ReadFolder() {
  // The chain from the root down to the folder, then its sub-folders sorted by name.
  FPaths.clear();
  std::vector<AnsiString> captions;
  fs::path cur(FDirectory);
  std::vector<fs::path> chain;
  for (fs::path p = cur; !p.empty(); p = p.parent_path()) {
    chain.push_back(p);
    // The root is its own parent; without this stop the loop would never end.
    if (p == p.parent_path()) break;
  }
  std::reverse(chain.begin(), chain.end());
  for (const fs::path& p : chain) {
    FPaths.push_back(p.string());
    // The root has no file name part, so its whole path serves as the caption.
    captions.push_back(p == p.root_path() ? p.string() : p.filename().string());
  }
  // Taken before the sub-folders are added, so it points at the folder itself. For "/usr/lib" the
  // chain is "/", "usr", "lib" and the index is 2.
  Integer current = Integer(FPaths.size()) - 1;
  std::vector<fs::path> subs;
  std::error_code ec;
  for (fs::directory_iterator it(cur, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code e2;
    // Folders whose name starts with a dot are left out.
    if (it->is_directory(e2) && it->path().filename().string()[0] != '.') subs.push_back(it->path());
  }
  std::sort(subs.begin(), subs.end());
  for (const fs::path& p : subs) {
    FPaths.push_back(p.string());
    captions.push_back(p.filename().string());
  }
  // The captions go in the same order as FPaths; sorting the items would make GetItemPath return
  // the wrong folder.
  Items()->BeginUpdate();
  Items()->Clear();
  for (const AnsiString& c : captions) Items()->Add(c);
  Items()->EndUpdate();
  SetItemIndex(current);
}

void TDirectoryListBox::OpenCurrent() {
  AnsiString p = GetItemPath(ItemIndex());
  // Opening the folder already shown does nothing, so it is not read again.
  if (!p.empty() && p != FDirectory) SetDirectory(p);
}

void TDirectoryListBox::DblClick() {
  OpenCurrent();
  TListBox::DblClick();
}

void TDirectoryListBox::Notification(TComponent* AComponent, TOperation Operation) {
  TListBox::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FFileList) FFileList = nullptr;
  if (AComponent == FDirLabel) FDirLabel = nullptr;
}

// ---- TDriveComboBox ----

std::vector<AnsiString> ReachableRoots() {
  std::vector<AnsiString> roots{"/"};
  auto add = [&](const AnsiString& p) {
    if (p.empty() || std::find(roots.begin(), roots.end(), p) != roots.end()) return;
    // A root must exist and be both listable and enterable for this user; the check above keeps
    // duplicates out.
    if (DirectoryExists(p) && ::access(p.c_str(), R_OK | X_OK) == 0) roots.push_back(p);
  };
  if (const char* home = std::getenv("HOME")) add(withoutTrailingDelimiter(home));
  // If the mount table cannot be opened, the loop does not run and the root and home folder
  // remain.
  std::ifstream mounts("/proc/self/mounts");
  std::string line;
  while (std::getline(mounts, line)) {
    std::istringstream in(line);
    std::string dev, dir, type;
    in >> dev >> dir >> type;
    // Kernel and virtual file systems are no place for a user's files.
    static const char* const skip[] = {"proc", "sysfs", "devpts", "cgroup", "cgroup2", "securityfs", "debugfs",
                                       "tracefs", "mqueue", "pstore", "bpf", "configfs", "fusectl", "hugetlbfs",
                                       "autofs", "binfmt_misc", "devtmpfs", "overlay", "nsfs", "efivarfs"};
    if (std::find_if(std::begin(skip), std::end(skip), [&](const char* s) { return type == s; }) != std::end(skip)) continue;
    if (dir.rfind("/proc", 0) == 0 || dir.rfind("/sys", 0) == 0 || dir.rfind("/dev", 0) == 0 || dir.rfind("/run", 0) == 0)
      continue;
    // Mount points write a space as \040.
    AnsiString d;
    for (size_t i = 0; i < dir.size(); ++i) {
      if (dir[i] == '\\' && i + 3 < dir.size() + 0 && std::isdigit((unsigned char)dir[i + 1])) {
        // The three digits are octal: "040" gives 32, a space. Adding 3 here and 1 in the loop
        // header steps over the whole escape.
        d += char(std::stoi(dir.substr(i + 1, 3), nullptr, 8));
        i += 3;
      } else {
        d += dir[i];
      }
    }
    add(d);
  }
  return roots;
}

TDriveComboBox::TDriveComboBox(TComponent* AOwner) : TComboBox(AOwner) {
  SetStyle(csDropDownList);
  for (const AnsiString& r : ReachableRoots()) Items()->Add(r);
  // The list begins with "/", so index 0 exists even when nothing else was found.
  SetItemIndex(0);
}

AnsiString TDriveComboBox::Drive() const { return ItemIndex() >= 0 ? Items()->Strings(ItemIndex()) : AnsiString(); }

void TDriveComboBox::SetDrive(const AnsiString& Value) {
  // The roots are stored without a trailing slash, so the value is trimmed the same way before the
  // search; an unknown root is ignored.
  Integer i = Items()->IndexOf(withoutTrailingDelimiter(Value));
  if (i < 0) return;
  SetItemIndex(i);
  if (FDirList) FDirList->SetDirectory(Items()->Strings(i));
}

// Linking does not move the directory list; that happens with the next Change or SetDrive.
void TDriveComboBox::SetDirList(TDirectoryListBox* Value) {
  if (FDirList) FDirList->RemoveFreeNotification(this);
  FDirList = Value;
  if (FDirList) FDirList->FreeNotification(this);
}

void TDriveComboBox::Change() {
  if (FDirList && ItemIndex() >= 0) FDirList->SetDirectory(Items()->Strings(ItemIndex()));
  TComboBox::Change();
}

void TDriveComboBox::Notification(TComponent* AComponent, TOperation Operation) {
  TComboBox::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDirList) FDirList = nullptr;
}

// ---- the dialogs ----

std::vector<std::pair<AnsiString, AnsiString>> ParseFileFilter(const AnsiString& Filter) {
  std::vector<std::pair<AnsiString, AnsiString>> pairs;
  std::vector<AnsiString> parts;
  size_t start = 0;
  while (start <= Filter.size() && !Filter.empty()) {
    size_t end = Filter.find('|', start);
    if (end == AnsiString::npos) end = Filter.size();
    parts.push_back(Filter.substr(start, end - start));
    start = end + 1;
  }
  // Parts pair up as caption and mask: "Text|*.txt|All|*.*" gives two pairs. A last caption
  // without a mask serves as its own mask.
  for (size_t i = 0; i < parts.size(); i += 2)
    pairs.push_back({parts[i], i + 1 < parts.size() ? parts[i + 1] : parts[i]});
  return pairs;
}

namespace {

// Runs one file dialog and writes the chosen name and filter back into R if the user accepts;
// after a cancel R is unchanged.
TModalResult showFileForm(TSettingsDialogRequest& R) {
  InitControls();
  std::unique_ptr<TForm> form(TForm::CreateNew(Application));
  form->SetBorderStyle(bsDialog);
  form->SetPosition(poScreenCenter);
  form->SetCaption(R.Caption);
  form->SetClientWidth(440);
  form->SetClientHeight(300);
  auto make = [&](auto* c, const char* Name, Integer X, Integer Y, Integer W, Integer H) {
    c->SetName(Name);
    c->SetParent(form.get());
    c->SetBounds(X, Y, W, H);
    return c;
  };
  auto* name = make(new TEdit(form.get()), "FileName", 12, 12, 200, 21);
  auto* files = make(new TFileListBox(form.get()), "Files", 12, 40, 200, 180);
  auto* dirLabel = make(new TLabel(form.get()), "Folder", 224, 12, 204, 16);
  auto* dirs = make(new TDirectoryListBox(form.get()), "Folders", 224, 40, 204, 150);
  auto* drives = make(new TDriveComboBox(form.get()), "Drives", 224, 198, 204, 21);
  auto* types = make(new TComboBox(form.get()), "Types", 12, 228, 200, 21);
  types->SetStyle(csDropDownList);
  const std::vector<AnsiString>* masks = R.ChoicesOf("Masks");
  if (const std::vector<AnsiString>* captions = R.ChoicesOf("Filter"))
    for (const AnsiString& c : *captions) types->Items()->Add(c);
  // The request counts filters from 1 and the combo box from 0; a value out of range leaves both
  // the selection and the mask alone.
  Integer fi = StrToIntDef(R.Get("FilterIndex"), 1) - 1;
  if (fi >= 0 && fi < types->Items()->Count()) types->SetItemIndex(fi);
  if (masks && fi >= 0 && size_t(fi) < masks->size()) files->SetMask((*masks)[size_t(fi)]);
  auto isMask = [](const AnsiString& T) { return T.find_first_of("*?") != AnsiString::npos; };
  // The list shows the type's files and puts the mask in the name field; a name already typed
  // there stays, as a user who picks the type after the name expects.
  types->OnChange = [types, files, masks, name, isMask](TObject*) {
    Integer i = types->ItemIndex();
    // Read before SetMask, because rereading the folder overwrites the edit with the mask.
    AnsiString typed = name->Text();
    if (masks && i >= 0 && size_t(i) < masks->size()) files->SetMask((*masks)[size_t(i)]);
    if (!typed.empty() && !isMask(typed)) name->SetText(typed);
  };
  drives->SetDirList(dirs);
  dirs->SetDirLabel(dirLabel);
  dirs->SetFileList(files);
  try {
    // A start folder that does not exist is no error: the lists stay in the folder they opened
    // with.
    if (!R.Get("Directory").empty()) dirs->SetDirectory(R.Get("Directory"));
  } catch (const EInOutError&) {
  }
  // Linked after the folder and mask are set; linking writes the mask into the edit, and the
  // requested name then replaces it.
  files->SetFileEdit(name);
  if (!R.Get("FileName").empty()) name->SetText(R.Get("FileName"));
  files->OnDblClick = [&form](TObject*) { form->SetModalResult(mrOk); };
  AddOkCancelButtons(form.get(), 272, 262);
  form->SetActiveControl(name);
  // A mask typed as the name filters the list instead of naming a file.
  TModalResult mr;
  for (;;) {
    mr = form->ShowModal();
    if (mr != mrOk || !isMask(Trim(name->Text()))) break;
    files->SetMask(Trim(name->Text()));
  }
  if (mr != mrOk) return mr;
  AnsiString typed = name->Text();
  // An absolute name stands as typed; another is joined to the folder shown. An empty name leaves
  // a path ending in "/", which Execute refuses.
  R.Set("FileName", !typed.empty() && typed[0] == '/' ? typed : IncludeTrailingPathDelimiter(dirs->Directory()) + typed);
  R.Set("FilterIndex", IntToStr(types->ItemIndex() + 1));
  return mr;
}

}  // namespace

void RegisterFileDialogForms() {
  // A form registered earlier for a kind is kept, so a host can supply its own.
  for (const char* kind : {"OpenFile", "SaveFile"})
    if (!SettingsDialogRegistered(kind)) RegisterSettingsDialog(kind, showFileForm);
}

bool TOpenDialog::Execute() {
  RegisterFileDialogForms();
  TDialogShowing showing(this);
  auto filters = ParseFileFilter(Filter);
  TSettingsDialogRequest r;
  r.Kind = saving() ? "SaveFile" : "OpenFile";
  r.Caption = !Title.empty() ? Title : saving() ? AnsiString("Save As") : AnsiString("Open");
  std::vector<AnsiString> captions, masks;
  for (auto& f : filters) {
    captions.push_back(f.first);
    masks.push_back(f.second);
  }
  r.Choices.push_back({"Filter", captions});
  r.Choices.push_back({"Masks", masks});
  AnsiString dir = InitialDir;
  if (dir.empty() && !FileName.empty()) dir = ExtractFilePath(FileName);
  r.Set("Directory", dir);
  r.Set("FileName", FileName.empty() ? AnsiString() : AnsiString(fs::path(FileName).filename().string()));
  r.Set("FilterIndex", IntToStr(FilterIndex));
  // Each refused answer shows the dialog again with the same request, which still holds what the
  // user entered. FileName and FilterIndex change only on acceptance.
  for (;;) {
    if (DialogService().ShowSettingsDialog(r) != mrOk) return false;
    AnsiString name = Trim(r.Get("FileName"));
    if (name.empty() || name.back() == '/') continue;
    if (!name.empty() && name[0] != '/') name = IncludeTrailingPathDelimiter(dir.empty() ? canonicalDir(".") : dir) + name;
    if (!DefaultExt.empty() && ExtractFileExt(name).empty()) {
      // "txt" and ".txt" both turn "report" into "report.txt"; a name that has an extension keeps
      // it.
      AnsiString ext = DefaultExt[0] == '.' ? DefaultExt.substr(1) : DefaultExt;
      name += "." + ext;
    }
    // Saving needs an existing folder whatever the options say; opening checks it when asked to.
    if (Options.Contains(ofPathMustExist) || saving()) {
      AnsiString folder = ExtractFilePath(name);
      if (!folder.empty() && !DirectoryExists(folder)) {
        MessageDlg("The folder " + folder + " does not exist.", mtError, TMsgDlgButtons{mbOK}, 0);
        continue;
      }
    }
    if (!saving() && Options.Contains(ofFileMustExist) && !FileExists(name)) {
      MessageDlg(name + "\nFile not found.", mtError, TMsgDlgButtons{mbOK}, 0);
      continue;
    }
    if (saving() && Options.Contains(ofOverwritePrompt) && FileExists(name) &&
        MessageDlg(name + " already exists.\nDo you want to replace it?", mtWarning, TMsgDlgButtons{mbYes, mbNo}, 0) != mrYes)
      continue;
    FileName = name;
    Integer fi = StrToIntDef(r.Get("FilterIndex"), FilterIndex);
    // With no type selected the form returns 0, which leaves the previous filter in place.
    if (fi >= 1) FilterIndex = fi;
    return true;
  }
}

}  // namespace vcl
