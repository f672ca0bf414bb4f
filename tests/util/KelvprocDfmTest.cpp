/*
 * Saves a form's text as a binary form file and loads it back, expecting the same lines. The test
 * also looks at the start of the file itself, so an error made alike in both directions would
 * still show. The same file then serves to prove that a failed save changes nothing.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/classes/FormFiles.h"
#include "platform/classes/Strings.h"
#include "util/Kelvproc.h"

using namespace Kelvproc;

namespace {
std::string fileBytes(const std::string& Name) {
  vcl::TMemoryStream m;
  m.LoadFromFile(Name);
  return std::string(static_cast<const char*>(m.Memory()), static_cast<size_t>(m.Size()));
}
}  // namespace

TEST(KelvprocDfm, SaveWritesTheBinaryFormAndLoadGivesTheLinesBack) {
  std::string name = ::testing::TempDir() + "/kelvproc_dfm_test.dfm";
  vcl::TStringList lines;
  for (const char* l : {"object Form1: TForm1", "  Caption = 'Orders'#13#10'2024'", "  object Edit1: TEdit", "    Text = ''",
                        "  end", "end"})
    lines.Add(l);
  SaveDFM(name, &lines);
  std::string bytes = fileBytes(name);
  ASSERT_GT(bytes.size(), 22u);
  // The length of 12 is needed because the expected bytes contain zeros. The class name is stored
  // in upper case, bytes 12 to 15 are left unchecked, and the form data begins with TPF0 at 16.
  EXPECT_EQ(bytes.substr(0, 12), std::string("\xFF\x0A\x00TFORM1\x00\x30\x10", 12));
  EXPECT_EQ(bytes.substr(16, 4), "TPF0");

  vcl::TStringList back;
  // A line already in the list shows that loading replaces the content instead of adding to it.
  back.Add("replaced");
  LoadDFM(name, &back);
  EXPECT_EQ(back.Text(), lines.Text());

  // Text with an error raises and leaves the file as it was.
  vcl::TStringList bad;
  bad.Add("object Form1: TForm1");
  bad.Add("  Caption = 'open");
  EXPECT_THROW(SaveDFM(name, &bad), vcl::EParserError);
  EXPECT_EQ(fileBytes(name), bytes);
  EXPECT_THROW(LoadDFM(name + ".missing", &back), vcl::EFOpenError);
  std::remove(name.c_str());
}
