// The design-time dialog of form documents, run as a real form through the headless host:
// cancelling, previewing a clicked file, taking a double-clicked one, clearing, the exports and
// the scrolled preview without auto-scale.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "forms/kvKfmImage.h"
#include "platform/controls/Forms.h"
#include "platform/designer/DesignRegistry.h"
#include "platform/hosts/headless/HeadlessHost.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/stdctrls/FileCtrl.h"
#include "platform/stdctrls/ScrollBox.h"
#include "samples/OrderForm.h"

using namespace kvKfm;
namespace fs = std::filesystem;

namespace {

// The count lets a test tell whether an edit was reported: it stays 0 after Cancel and is 1 after
// one accepted edit.
struct TCountingDesigner : vcl::TDesigner {
  int modified = 0;
  void Modified() override { ++modified; }
};

// SetUp clears the design registry before Register fills it, so the editors the tests look up are
// the ones Register adds. Each test starts with a directory holding just ORDER.KFM and a form
// owning one image with a document of its own.
class KfmDesign : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = &vcl::InstallHeadlessHost();
    previous_ = vcl::InstallFormDialogs();
    vcl::ClearDesignRegistry();
    Register();
    // The process id keeps test processes running side by side out of each other's directory; a
    // leftover directory of the same name is removed before use.
    dir_ = fs::temp_directory_path() / ("kv_kfmdesign_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    TKFM sample;
    OrderForm::Build(sample);
    sample.SaveToFile((dir_ / "ORDER.KFM").string());
    // Kept so that a test can recognise ORDER.KFM by its object count once a preview, the image or
    // an exported copy has loaded it.
    objects_ = sample.ObjCount();
    form_ = vcl::TForm::CreateNew(vcl::Application);
    image_ = new TkvKFMImage(form_);
    image_->SetName("KFMImage9");
    image_->SetParent(form_);
  }
  void TearDown() override {
    // The image was created with the form as its owner, so it goes with the form and must not be
    // deleted separately.
    delete form_;
    // The service found before SetUp goes back, and Reset below clears the scripted dialogs, so
    // nothing carries over into the next test.
    vcl::SetDialogService(previous_);
    vcl::ClearDesignRegistry();
    vcl::HeadlessDialogs().Reset();
    fs::remove_all(dir_);
  }
  // A missing component or one of another type records a failure with its name and gives null. It
  // is EXPECT because ASSERT cannot be used in a function that returns a value.
  template <typename C>
  static C* find(vcl::TCustomForm& F, const char* Name) {
    auto* c = dynamic_cast<C*>(F.FindComponent(Name));
    EXPECT_NE(c, nullptr) << Name;
    return c;
  }
  // Opens the dialog's folder on the test's directory.
  void openDir(vcl::TCustomForm& F) { find<vcl::TDirectoryListBox>(F, "DirectoryListBox1")->SetDirectory(dir_.string()); }
  // The call returns once the modal dialog has closed, so the step that drives the dialog has to
  // be queued before it.
  void doubleClickImage() { vcl::GetComponentEditor(image_, &designer_)->Edit(); }

  vcl::THeadlessHost* host_ = nullptr;
  vcl::TDialogService* previous_ = nullptr;
  fs::path dir_;
  vcl::Longint objects_ = 0;
  vcl::TForm* form_ = nullptr;
  TkvKFMImage* image_ = nullptr;
  TCountingDesigner designer_;
};

TEST_F(KfmDesign, TheDialogAsBuilt) {
  vcl::AnsiString caption;
  std::vector<std::string> files;
  // The lambda runs while the dialog is open. It copies what it sees into the locals, which are
  // compared after Edit has returned.
  host_->QueueModal([&](vcl::TCustomForm& f) {
    caption = f.Caption();
    EXPECT_EQ(f.ClientWidth(), 307);
    EXPECT_EQ(f.ClientHeight(), 291);
    auto* list = find<vcl::TFileListBox>(f, "FileListBox1");
    EXPECT_EQ(list->Mask(), "*.KFM");
    EXPECT_EQ(find<vcl::TEdit>(f, "Edit1")->Text(), "*.KFM");
    auto* preview = find<TkvKFMImage>(f, "KFMImage1");
    EXPECT_EQ(preview->Parent(), find<vcl::TScrollBox>(f, "ScrollBox1"));
    EXPECT_TRUE(preview->Stretch());
    EXPECT_TRUE(preview->Center());
    EXPECT_TRUE(find<vcl::TCheckBox>(f, "ckScale")->Checked());
    EXPECT_EQ(find<vcl::TBitBtn>(f, "btnClear")->Caption(), "Clear Image");
    EXPECT_EQ(find<vcl::TBitBtn>(f, "btnSaveWMF")->Caption(), "Save as Metafile");
    EXPECT_EQ(find<vcl::TWinControl>(f, "DirectoryListBox1")->TabOrder(), 0);
    EXPECT_EQ(find<vcl::TWinControl>(f, "btnSaveKFM")->TabOrder(), 11);
    openDir(f);
    for (vcl::Integer i = 0; i < list->Items()->Count(); ++i) files.push_back(list->Items()->Strings(i));
    // Escape ends the modal dialog; without a closing action in the step, Edit would not come
    // back.
    host_->PressKey(vcl::VK_ESCAPE);
  });
  auto prop = vcl::GetPropertyEditor(image_, *vcl::GetPropInfo(image_, "KFM"), &designer_);
  EXPECT_EQ(prop->GetValue(), "(KelvForm Image)");
  prop->Edit();
  EXPECT_EQ(caption, "Open KFM");
  EXPECT_EQ(files, (std::vector<std::string>{"ORDER.KFM"}));
  // No step left over proves that the lambda ran, and with it the expectations inside it.
  EXPECT_EQ(host_->PendingSteps(), 0u);
}

TEST_F(KfmDesign, ClickPreviewsCancelKeepsDoubleClickTakes) {
  // One object of its own tells the image's document from the file's. The -1 below cannot be an
  // object count, so a preview that was never read shows up.
  image_->KFM()->AddObject(kfText, 10, 10);
  vcl::Longint previewed = -1;
  host_->QueueModal([&](vcl::TCustomForm& f) {
    openDir(f);
    // The point (5, 3) lies in the first row of the list, which is the only file of the directory.
    host_->Click(find<vcl::TFileListBox>(f, "FileListBox1"), 5, 3);
    previewed = find<TkvKFMImage>(f, "KFMImage1")->KFM()->ObjCount();
    host_->Click(find<vcl::TBitBtn>(f, "btnCancel"));
  });
  doubleClickImage();
  EXPECT_EQ(previewed, objects_);
  EXPECT_EQ(image_->KFM()->ObjCount(), 1);
  EXPECT_EQ(designer_.modified, 0);

  host_->QueueModal([&](vcl::TCustomForm& f) {
    openDir(f);
    auto* list = find<vcl::TFileListBox>(f, "FileListBox1");
    host_->Click(list, 5, 3);
    // DoubleClick is given the form here, so the point goes from the list's coordinates to the
    // screen and from there to the form's.
    vcl::TPoint p = list->ClientToScreen(vcl::Point(5, 3));
    vcl::TPoint q = f.ScreenToClient(p);
    host_->DoubleClick(&f, q.X, q.Y);
  });
  doubleClickImage();
  EXPECT_EQ(host_->PendingSteps(), 0u);
  EXPECT_EQ(image_->KFM()->ObjCount(), objects_);
  // The cancelled run above left the count at 0, so taking the file reported exactly one change.
  EXPECT_EQ(designer_.modified, 1);
  ASSERT_NE(image_->KFM()->Bitmap, nullptr);  // rendered at scale 1 after OK
  EXPECT_GT(image_->KFM()->Bitmap->Width(), 0);
}

// Clearing touches the preview inside the dialog, and OK carries the empty document over to the
// image. The object added first makes the final check meaningful, since a new document would be
// empty anyway.
TEST_F(KfmDesign, ClearThenOkEmptiesTheDocument) {
  image_->KFM()->AddObject(kfText, 10, 10);
  host_->QueueModal([&](vcl::TCustomForm& f) {
    host_->Click(find<vcl::TBitBtn>(f, "btnClear"));
    EXPECT_TRUE(find<TkvKFMImage>(f, "KFMImage1")->KFM()->Empty());
    host_->Click(find<vcl::TBitBtn>(f, "btnOK"));
  });
  doubleClickImage();
  EXPECT_TRUE(image_->KFM()->Empty());
  EXPECT_EQ(designer_.modified, 1);
}

TEST_F(KfmDesign, ExportsAndScrolledPreview) {
  // No file is clicked in this test: the exports write the document the image already holds, which
  // the dialog starts with.
  image_->KFM()->LoadFromfile((dir_ / "ORDER.KFM").string());
  bool scrolls = false, scaledBack = false;
  vcl::Integer unscaledWidth = 0;
  host_->QueueModal([&](vcl::TCustomForm& f) {
    // The answers are used up in the order they are queued, so they must match the order of the
    // three clicks: KFM, bitmap, metafile.
    vcl::HeadlessDialogs().QueueSettingsAnswer(vcl::mrOk, {{"FileName", (dir_ / "copy").string()}});
    vcl::HeadlessDialogs().QueueSettingsAnswer(vcl::mrOk, {{"FileName", (dir_ / "page").string()}});
    vcl::HeadlessDialogs().QueueSettingsAnswer(vcl::mrOk, {{"FileName", (dir_ / "page.wmf").string()}});
    // SetDialogService returns the service it replaces; that one is put back as soon as the three
    // exports are done.
    vcl::TDialogService* forms = vcl::SetDialogService(nullptr);  // the save dialogs scripted
    host_->Click(find<vcl::TBitBtn>(f, "btnSaveKFM"));
    host_->Click(find<vcl::TBitBtn>(f, "btnSaveBMP"));
    host_->Click(find<vcl::TBitBtn>(f, "btnSaveWMF"));
    vcl::SetDialogService(forms);
    auto* preview = find<TkvKFMImage>(f, "KFMImage1");
    auto* box = find<vcl::TScrollBox>(f, "ScrollBox1");
    auto* scale = find<vcl::TCheckBox>(f, "ckScale");
    // The box starts checked, so this first click turns scaling off and the second one turns it on
    // again.
    host_->Click(scale);
    EXPECT_FALSE(scale->Checked());
    EXPECT_FALSE(preview->Stretch());
    EXPECT_TRUE(preview->AutoSize());
    unscaledWidth = preview->Width();
    scrolls = box->HorzScrollBar()->IsScrollBarVisible() && box->VertScrollBar()->IsScrollBarVisible();
    host_->Click(scale);
    // Scaling again must also restore the size, not just the flags, after AutoSize has let the
    // preview grow to its full page.
    scaledBack = preview->Stretch() && !preview->AutoSize() && preview->Width() == 175 && preview->Height() == 147;
    host_->Click(find<vcl::TBitBtn>(f, "btnCancel"));
  });
  doubleClickImage();
  EXPECT_GT(unscaledWidth, 177);
  EXPECT_TRUE(scrolls);
  EXPECT_TRUE(scaledBack);
  // The exports stay done after Cancel; the bitmap got its default extension.
  EXPECT_TRUE(fs::exists(dir_ / "copy"));
  EXPECT_GT(fs::file_size(dir_ / "page.BMP"), 0u);
  EXPECT_GT(fs::file_size(dir_ / "page.wmf"), 0u);
  TKFM copy;
  copy.LoadFromfile((dir_ / "copy").string());
  EXPECT_EQ(copy.ObjCount(), objects_);
  EXPECT_EQ(designer_.modified, 0);
}

}  // namespace
