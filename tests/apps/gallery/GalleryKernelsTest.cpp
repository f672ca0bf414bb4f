// The gallery's pages painted with each raster kernel set this processor runs are the same files,
// byte for byte, as those painted with the plain C++ kernels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "platform/graphics/RasterKernels.h"

namespace fs = std::filesystem;

namespace {

// Runs the gallery program with the kernel set named in an environment variable and collects the
// files it writes as a map from file name to bytes. The test takes the portable set's map as the
// reference and compares that of each other runnable set with it.
std::map<std::string, std::string> pages(const char* Kernels) {
  fs::path dir = fs::temp_directory_path() / (std::string("kv_gallery_kernels_") + std::to_string(::getpid()) + "_" + Kernels);
  fs::remove_all(dir);
  std::string cmd = std::string("KV_HOST=headless KV_RASTER_KERNELS=") + Kernels + " \"" + GALLERY + "\" --png \"" +
                    dir.string() + "\" >/dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::map<std::string, std::string> files;
  // A run that made no directory yields an empty map, which the caller's assertions report,
  // instead of an exception from the iterator.
  if (fs::is_directory(dir))
    for (const auto& e : fs::directory_iterator(dir)) {
      std::ifstream in(e.path(), std::ios::binary);
      files[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  fs::remove_all(dir);
  return files;
}

}  // namespace

TEST(GalleryKernels, EveryKernelSetPaintsThePagesOfThePortableOne) {
  auto want = pages("portable");
  ASSERT_FALSE(want.empty());
  for (const auto* k : vcl::detail::RunnableRasterKernels()) {
    if (k == &vcl::detail::PortableRasterKernels()) continue;
    auto got = pages(k->Name);
    // With equal counts the loop over the reference names is enough: a file under another name
    // leaves a gap that reads as an empty string.
    ASSERT_EQ(got.size(), want.size()) << k->Name;
    for (const auto& [name, bytes] : want) EXPECT_TRUE(got[name] == bytes) << k->Name << ": " << name << " differs";
  }
}
