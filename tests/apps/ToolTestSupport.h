// What the tests of the command-line tools share: a scratch folder of their own for each test,
// files put in and read back, and a command run there with its status and both outputs.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tooltest {

struct Outcome {
  int Status = -1;
  std::string Out, Err;
};

class ScratchFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kv-tool-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string path(const std::string& Name) const { return (dir_ / Name).string(); }
  void put(const std::string& Name, const std::string& Data) const {
    std::ofstream(path(Name), std::ios::binary) << Data;
  }
  std::string get(const std::string& Name) const {
    std::ifstream f(path(Name), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  bool exists(const std::string& Name) const { return std::filesystem::exists(dir_ / Name); }
  // Runs Command in the scratch folder.
  Outcome shell(const std::string& Command) const {
    std::string cmd = "cd '" + dir_.string() + "' && " + Command + " >stdout.log 2>stderr.log";
    Outcome r;
    int st = std::system(cmd.c_str());
    r.Status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.Out = get("stdout.log");
    r.Err = get("stderr.log");
    return r;
  }

  std::filesystem::path dir_;
};

}  // namespace tooltest
