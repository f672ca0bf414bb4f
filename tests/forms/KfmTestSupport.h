// Shared helpers of the form document tests: a dialog service that records and answers OK, file
// helpers and a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "forms/kvKfm.h"
#include "platform/classes/DialogService.h"

namespace kfmtest {

// Lets form document tests run without a user and work on real files and hand-built document
// bytes. An OkDialogs installs itself as the dialog service while it lives, so requests land in
// Shown in order and are answered with mrOk. Its destructor puts back the service it replaced, so
// nested instances must end in reverse order. Tests usually join the output of MakeHeader and
// Bytes into a document, write it into a ScratchDir with WriteBytes and hand the path to the code
// under test.
class OkDialogs : public vcl::TDialogService {
 public:
  OkDialogs() { FPrevious = vcl::SetDialogService(this); }
  ~OkDialogs() override { vcl::SetDialogService(FPrevious); }
  vcl::TModalResult ShowMessageDialog(const vcl::TDialogRequest& Request) override {
    Shown.push_back(Request);
    return vcl::mrOk;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (auto& r : Shown) t.push_back(r.Text);
    return t;
  }
  std::vector<vcl::TDialogRequest> Shown;

 private:
  vcl::TDialogService* FPrevious = nullptr;
};

// A file that cannot be opened reads as an empty string, so compare against known content to
// notice a missing file.
inline std::string ReadBytes(const std::string& Path) {
  std::ifstream f(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

inline void WriteBytes(const std::string& Path, const std::string& Bytes) {
  std::ofstream f(Path, std::ios::binary | std::ios::trunc);
  f.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

// A fresh folder per test, removed afterwards.
class ScratchDir {
 public:
  // Needs a running test, since the folder is named after it. The process id keeps parallel runs
  // apart, but a second ScratchDir in the same test gets the same folder and empties it.
  ScratchDir() {
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    FPath = std::filesystem::temp_directory_path() /
            ("kfm_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(FPath);
    std::filesystem::create_directories(FPath);
  }
  ~ScratchDir() { std::filesystem::remove_all(FPath); }
  std::string File(const std::string& Name) const { return (FPath / Name).string(); }

 private:
  std::filesystem::path FPath;
};

// Header bytes of a document that a designer of the given version saved.
inline kvKfmrec::TKFMHeader MakeHeader(int Major, int Minor, int Paper, int Width, int Height, int Count) {
  kvKfmrec::TKFMHeader h;
  h.SetVerMajor(static_cast<vcl::Byte>(Major));
  h.SetVerMinor(static_cast<vcl::Byte>(Minor));
  h.SetPaperSize(static_cast<kvKfmrec::TPaperSize>(Paper));
  h.SetPageWidth(static_cast<vcl::Word>(Width));
  h.SetPageHeight(static_cast<vcl::Word>(Height));
  h.SetCount(static_cast<vcl::Smallint>(Count));
  return h;
}

inline std::string Bytes(const kvKfmrec::TKFMHeader& H) { return std::string(reinterpret_cast<const char*>(H.data()), H.Size); }
inline std::string Bytes(const kvKfmrec::TKFMRec& R) { return std::string(reinterpret_cast<const char*>(R.data()), R.Size); }

}  // namespace kfmtest
