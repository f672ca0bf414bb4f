// Shared by the utility tests: US-English locale settings for the duration of a test, calendar
// dates computed independently of the code under test, and a scratch directory.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/classes/DialogService.h"
#include "platform/system/FormatSettings.h"

namespace kvtest {

class UsLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = vcl::FormatSettings;
    vcl::FormatSettings = vcl::TFormatSettings::US();
    vcl::HeadlessDialogs().Reset();
  }
  void TearDown() override {
    vcl::FormatSettings = saved_;
    EXPECT_EQ(vcl::HeadlessDialogs().PendingAnswers(), 0u) << "a queued dialog answer was not used";
    vcl::HeadlessDialogs().Reset();
  }

 private:
  vcl::TFormatSettings saved_;
};

// Days from 30 December 1899, through the standard library's proleptic Gregorian calendar.
inline double Serial(int y, unsigned m, unsigned d) {
  using namespace std::chrono;
  const sys_days epoch = year{1899} / December / 30;
  return static_cast<double>((sys_days{year{y} / month{m} / day{d}} - epoch).count());
}

inline int ThisYear() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm.tm_year + 1900;
}

// A fresh directory removed with everything in it when the object goes.
class ScratchDir {
 public:
  ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kvutil-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }
  std::string operator/(const std::string& rel) const { return (path_ / rel).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace kvtest
