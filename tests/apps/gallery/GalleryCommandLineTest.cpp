// The gallery program's command line as a user meets it: help and version on standard output,
// wrong arguments named in one line, and a form rendered without a display going to a picture
// the program names, never over a file that was already there.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int Status = -1;
  std::string Out, Err;
};

class GalleryCommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "gallery-cl-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    fs::copy_file(fs::path(KV_TEST_DATA) / "gallery" / "extra.txt", dir_ / "extra.txt");
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string get(const fs::path& P) const {
    std::ifstream f(P, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // No display, whatever the machine running the test has.
  Outcome run(const std::string& Args) const {
    std::string cmd = "cd '" + dir_.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY KV_HOST=headless '" GALLERY "' " +
                      Args + " >../" + dir_.filename().string() + ".out 2>../" + dir_.filename().string() + ".err";
    Outcome r;
    int st = std::system(cmd.c_str());
    r.Status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.Out = get(dir_.parent_path() / (dir_.filename().string() + ".out"));
    r.Err = get(dir_.parent_path() / (dir_.filename().string() + ".err"));
    fs::remove(dir_.parent_path() / (dir_.filename().string() + ".out"));
    fs::remove(dir_.parent_path() / (dir_.filename().string() + ".err"));
    return r;
  }
  size_t files() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator())); }

  fs::path dir_;
};

TEST_F(GalleryCommandLine, FormWithoutDisplaySaysWhereItWroteAndKeepsExistingFiles) {
  const std::string mine = "a picture of mine";
  std::ofstream(dir_ / "extra.png") << mine;
  Outcome first = run("--form extra.txt");
  ASSERT_EQ(first.Status, 0) << first.Err;
  EXPECT_EQ(first.Out, "wrote " + (dir_ / "extra-1.png").string() + "\n");
  EXPECT_EQ(get(dir_ / "extra.png"), mine);
  EXPECT_EQ(get(dir_ / "extra-1.png").substr(1, 3), "PNG");
  // The next run takes the next free name; the options may come in any order.
  Outcome second = run("--form=extra.txt");
  ASSERT_EQ(second.Status, 0) << second.Err;
  EXPECT_EQ(second.Out, "wrote " + (dir_ / "extra-2.png").string() + "\n");
  EXPECT_EQ(get(dir_ / "extra-2.png"), get(dir_ / "extra-1.png"));
  // A name the user gives is the user's to overwrite.
  Outcome told = run("--png extra.png --form extra.txt");
  ASSERT_EQ(told.Status, 0) << told.Err;
  EXPECT_EQ(told.Out, "wrote " + (dir_ / "extra.png").string() + "\n");
  EXPECT_EQ(get(dir_ / "extra.png"), get(dir_ / "extra-1.png"));
}

TEST_F(GalleryCommandLine, AFormThatDoesNotLoadLeavesNoPicture) {
  // (An unknown root class is no failure: the viewer shows it as a form or a data module.)
  std::ofstream(dir_ / "bad.txt") << "object X: TForm\n  Caption = 'never closed\nend\n";
  const size_t before = files();
  Outcome r = run("--form bad.txt");
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err.find("gallery: bad.txt: "), 0u) << r.Err;
  EXPECT_EQ(files(), before);
}

TEST_F(GalleryCommandLine, AFormWithAPictureOfAnUnknownKindStillShows) {
  // 'TSvgGraphic' then three bytes: no reader knows it; the viewer draws the rest of the form.
  std::ofstream(dir_ / "pic.txt") << "object Form1: TForm\n  ClientWidth = 60\n  ClientHeight = 40\n"
                                     "  object Image1: TImage\n    Left = 4\n    Top = 4\n"
                                     "    Picture.Data = {0B545376674772617068696378797A}\n  end\nend\n";
  Outcome r = run("--form pic.txt --png pic.png");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(get(dir_ / "pic.png").substr(1, 3), "PNG");
}

TEST_F(GalleryCommandLine, HelpVersionAndWrongArguments) {
  Outcome help = run("--help");
  EXPECT_EQ(help.Status, 0);
  EXPECT_EQ(help.Out.find("usage: gallery"), 0u) << help.Out;
  EXPECT_EQ(help.Err, "");
  Outcome version = run("--version");
  EXPECT_EQ(version.Status, 0);
  EXPECT_EQ(version.Out, "gallery " KV_PROJECT_VERSION "\n");
  const struct {
    const char* Args;
    const char* Named;
  } wrong[] = {
      {"--bogus", "'--bogus'"}, {"extra.txt", "'extra.txt'"}, {"--form", "'--form' needs a value"},
      {"--png=", "--png"},
  };
  for (const auto& w : wrong) {
    SCOPED_TRACE(w.Args);
    Outcome r = run(w.Args);
    EXPECT_EQ(r.Status, 2);
    EXPECT_EQ(r.Err.find("gallery: "), 0u) << r.Err;
    EXPECT_NE(r.Err.find(w.Named), std::string::npos) << r.Err;
    EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
    EXPECT_EQ(r.Out, "");
  }
  EXPECT_FALSE(fs::exists(dir_ / "gallery"));
}

}  // namespace
