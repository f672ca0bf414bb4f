/*
 * Exercises TIniFile against real files on disk, checking both the values it returns and the exact
 * bytes it leaves. A test usually seeds the settings file with raw bytes, runs reads or writes
 * through a TIniFile on the same path, then loads the file again without TIniFile's help, so line
 * ends, spacing and comments count as much as values. Later tests cover refused entries,
 * replacement through a symbolic link, agreement with Python's configparser, changes made between
 * two reads, and the cost of reading many keys.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/classes/IniFiles.h"
#include "platform/classes/Strings.h"

using namespace vcl;
namespace fs = std::filesystem;

namespace {

// GoogleTest builds a new fixture for each test, so dir_ and path_ belong to one test only. The
// settings file does not exist until a test calls put() or writes through a TIniFile.
class IniFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep test processes running side by side out of
    // each other's directory.
    dir_ = fs::temp_directory_path() /
           ("kv-ini-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed never reached TearDown, and its process id can come round again;
    // leftovers would spoil the tests that start without a file or list the directory.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "settings.ini").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
  // before the caller's next line. Opening it truncates whatever was there; binary mode keeps line
  // ends as given.
  void put(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
  std::string contents() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Directory iteration has no defined order, so callers sort the result before comparing it.
  std::vector<std::string> entries() const {
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(dir_)) r.push_back(e.path().filename().string());
    return r;
  }
  static std::vector<std::string> items(const TStrings& s) {
    std::vector<std::string> r;
    for (Integer i = 0; i < s.Count(); ++i) r.push_back(s.Strings(i));
    return r;
  }

  fs::path dir_;
  std::string path_;
};

}  // namespace

TEST_F(IniFile, ValuesReadBackWithTheirTypes) {
  TIniFile ini(path_);
  EXPECT_EQ(ini.ReadString("Tips", "Index", "none"), "none");  // no file yet
  // The blanks around the value do not survive: the file gets "Name=padded value".
  ini.WriteString("Tips", "Name", "  padded value  ");
  ini.WriteInteger("Tips", "Index", -42);
  ini.WriteBool("Tips", "ShowAgain", false);
  ini.WriteBool("Tips", "Other", true);
  ini.WriteString("Tips", "Empty", "");
  // A file created from nothing gets CRLF line ends, and its keys stand in the order they were
  // first written.
  EXPECT_EQ(contents(), "[Tips]\r\nName=padded value\r\nIndex=-42\r\nShowAgain=0\r\nOther=1\r\nEmpty=\r\n");

  // Section and key names match without regard to case.
  EXPECT_EQ(ini.ReadString("TIPS", "name", "x"), "padded value");
  EXPECT_EQ(ini.ReadString("Tips", "Empty", "default"), "");  // present but empty is not missing
  EXPECT_EQ(ini.ReadString("Tips", "Missing", "default"), "default");
  EXPECT_EQ(ini.ReadString("Nowhere", "Name", "default"), "default");
  EXPECT_EQ(ini.ReadInteger("tips", "INDEX", 0), -42);
  EXPECT_FALSE(ini.ReadBool("Tips", "ShowAgain", true));
  EXPECT_TRUE(ini.ReadBool("Tips", "Other", false));

  // Text that is not wholly a number gives the caller's default: "12abc" reads as 7, not 12, and
  // "99999999999" is too large for 32 bits, so it is 7 as well. "$1F" and "0x10" are hexadecimal,
  // 31 and 16. For a Boolean, any number but 0 is true, so "-1" is true, while "abc" is true only
  // because the default is.
  struct Case {
    const char* stored;
    Longint asInteger;  // read with default 7
    bool asBool;        // read with default true
  } cases[] = {
      {"12", 12, true},   {"0", 0, false},     {"$1F", 31, true},     {"0x10", 16, true},
      {"", 7, true},      {"abc", 7, true},    {"12abc", 7, true},    {"99999999999", 7, true},
      {"-1", -1, true},   {" 5 ", 5, true},
  };
  for (const auto& c : cases) {
    ini.WriteString("Types", "V", c.stored);
    EXPECT_EQ(ini.ReadInteger("Types", "V", 7), c.asInteger) << c.stored;
    EXPECT_EQ(ini.ReadBool("Types", "V", true), c.asBool) << c.stored;
  }
}

TEST_F(IniFile, WritesKeepForeignContentAndItsLayout) {
  // The text has LF line ends, no line end after its last line, and a Display section split in
  // two; the expectations below depend on all three.
  const std::string before =
      "; written by hand\n"
      "orphan=before any section\n"
      "\n"
      "[Display]\n"
      "  Width = 640   \n"
      "# keep this comment\n"
      "Height=480\n"
      "\n"
      "; about the next section\n"
      "[Tips]\n"
      "ShowAgain=1\n"
      "this line has no equals sign\n"
      "Index=3\n"
      "[display]\n"
      "Depth=16";
  put(before);
  TIniFile ini(path_);
  EXPECT_EQ(ini.ReadInteger("DISPLAY", "width", 0), 640);
  EXPECT_EQ(ini.ReadInteger("display", "Depth", 0), 16);  // a section name may come twice
  // An empty section name does not reach the keys that stand before the first header.
  EXPECT_EQ(ini.ReadString("", "orphan", "none"), "none");

  ini.WriteInteger("Tips", "Index", 4);          // replaces in place
  ini.WriteBool("Display", "Fullscreen", true);  // after the section's last key
  ini.WriteString("Sound", "Volume", "80");      // new section at the end
  ini.WriteInteger("Display", "Width", 640);     // unchanged value: the line stays as it was
  // Fullscreen lands after Height in the first Display part, ahead of the blank line, so the
  // comment about the next section stays next to [Tips]. "Depth=16" gains the line end it lacked
  // before the new section is appended, and added lines use the file's own LF.
  EXPECT_EQ(contents(),
            "; written by hand\n"
            "orphan=before any section\n"
            "\n"
            "[Display]\n"
            "  Width = 640   \n"
            "# keep this comment\n"
            "Height=480\n"
            "Fullscreen=1\n"
            "\n"
            "; about the next section\n"
            "[Tips]\n"
            "ShowAgain=1\n"
            "this line has no equals sign\n"
            "Index=4\n"
            "[display]\n"
            "Depth=16\n"
            "\n"
            "[Sound]\n"
            "Volume=80\n");

  ini.DeleteKey("tips", "SHOWAGAIN");
  ini.EraseSection("DISPLAY");  // both parts, with what they hold
  // Erasing takes the comment between Width and Height along, but the blank line and the comment
  // just above [Tips] survive, as does the blank line ahead of [Sound].
  EXPECT_EQ(contents(),
            "; written by hand\n"
            "orphan=before any section\n"
            "\n"
            "; about the next section\n"
            "[Tips]\n"
            "this line has no equals sign\n"
            "Index=4\n"
            "\n"
            "[Sound]\n"
            "Volume=80\n");
  // Deleting what is not there is no error.
  ini.DeleteKey("Tips", "NotThere");
  ini.EraseSection("NotThere");
  EXPECT_EQ(ini.ReadInteger("Tips", "Index", 0), 4);
}

TEST_F(IniFile, SectionListsAndExistence) {
  // The file holds a repeated key, x and X, and a section that comes back as [a] after [B].
  put("[A]\r\nx=1\r\ny = two \r\nX=ignored duplicate\r\n[Empty]\r\n[B]\r\nz=3\r\n[a]\r\nw=4\r\n");
  TIniFile ini(path_);
  TStringList l;
  l.Add("stale");
  ini.ReadSections(&l);
  // The list is emptied before it is filled, so "stale" is gone. A repeated section appears once,
  // in its first spelling and position.
  EXPECT_EQ(items(l), (std::vector<std::string>{"A", "Empty", "B"}));
  ini.ReadSection("a", &l);
  // Keys from both parts of the section are joined in file order, and the second X is dropped.
  EXPECT_EQ(items(l), (std::vector<std::string>{"x", "y", "w"}));
  ini.ReadSectionValues("A", &l);
  EXPECT_EQ(items(l), (std::vector<std::string>{"x=1", "y=two", "w=4"}));
  ini.ReadSection("Missing", &l);
  EXPECT_EQ(l.Count(), 0);

  struct Case {
    const char* section;
    const char* key;
    bool section_exists;
    bool value_exists;
  } cases[] = {
      {"A", "x", true, true},        {"a", "W", true, true},        {"Empty", "x", true, false},
      {"B", "x", true, false},       {"Missing", "x", false, false}, {" B ", " z ", true, true},
  };
  // A section without keys still exists, and blanks around the names asked for are ignored, so " B
  // " and " z " find z.
  for (const auto& c : cases) {
    EXPECT_EQ(ini.SectionExists(c.section), c.section_exists) << c.section;
    EXPECT_EQ(ini.ValueExists(c.section, c.key), c.value_exists) << c.section << "/" << c.key;
  }
}

TEST_F(IniFile, GarbageAroundValidLinesIsIgnoredAndKept) {
  const char g[] = "\x00\x01\xFF\xFE[\x00]==\x7F\r\x89PNG\x1A\n";
  // The bytes include NULs, so the length must be given explicitly; the 1 taken off is the
  // literal's own terminator.
  std::string garbage(g, sizeof g - 1);
  std::string before = garbage + "[Tips]\nIndex=2\n" + garbage + "ShowAgain=0\n[broken section\nIndex=99\n[Other\x00]\nk=v\n";
  put(before);
  TIniFile ini(path_);
  EXPECT_EQ(ini.ReadInteger("Tips", "Index", -1), 2);
  EXPECT_FALSE(ini.ReadBool("Tips", "ShowAgain", true));
  // Keys under a header that is not closed, or not text, belong to no section.
  TStringList l;
  ini.ReadSection("Tips", &l);
  EXPECT_EQ(items(l), (std::vector<std::string>{"Index", "ShowAgain"}));
  ini.ReadSections(&l);
  EXPECT_EQ(items(l), (std::vector<std::string>{"Tips"}));

  ini.WriteInteger("Tips", "Index", 5);
  std::string after = contents();
  std::string expected = before;
  // Only the seven characters of the first "Index=2" may differ; everything else must come back
  // byte for byte.
  expected.replace(expected.find("Index=2"), 7, "Index=5");
  EXPECT_EQ(after, expected);
}

TEST_F(IniFile, EntriesThatWouldBreakTheFileAreRefused) {
  put("[Tips]\nIndex=1\n");
  TIniFile ini(path_);
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"Tips", "Index", "1\r\n[Injected]\r\nEvil=1"},
      {"Tips\n[X]", "Index", "1"},
      {"A]B", "Index", "1"},
      {"", "Index", "1"},
      {"Tips", "", "1"},
      {"Tips", "a=b", "1"},
      {"Tips", "[Key", "1"},
      {"Tips", ";Key", "1"},
      {"Tips", "Key\rOther", "1"},
      {"Tips", "Index", "nul\x01byte"},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), EIniFileException) << c.section << "/" << c.key;
    // Checked after each refusal, because the exception must come before anything in the file has
    // changed.
    EXPECT_EQ(contents(), "[Tips]\nIndex=1\n");
  }
}

TEST_F(IniFile, ReplacesTheFileWholeAndLeavesNothingBehind) {
  put("[Tips]\nIndex=1\n");
  ::chmod(path_.c_str(), 0640);
  // The write goes through the link. It must update the target and leave the link a link, not put
  // a regular file in its place.
  fs::path link = dir_ / "link.ini";
  fs::create_symlink(path_, link);
  TIniFile viaLink(link.string());
  viaLink.WriteInteger("Tips", "Index", 2);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(contents(), "[Tips]\nIndex=2\n");
  struct stat st{};
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  // The mask drops the file type bits, leaving the permissions set above, which the write must
  // carry over.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  std::vector<std::string> names = entries();
  std::sort(names.begin(), names.end());
  // Any temporary file left by the write would show up as a third name.
  EXPECT_EQ(names, (std::vector<std::string>{"link.ini", "settings.ini"}));

  // A path that cannot be replaced fails loudly and leaves no temporary file.
  fs::create_directory(dir_ / "adir");
  TIniFile onDir((dir_ / "adir").string());
  EXPECT_THROW(onDir.WriteString("S", "K", "V"), EIniFileException);
  TIniFile noDir((dir_ / "missing" / "x.ini").string());
  // Written out instead of EXPECT_THROW because the message has to name the path that failed.
  try {
    noDir.WriteString("S", "K", "V");
    FAIL() << "no EIniFileException";
  } catch (const EIniFileException& e) {
    EXPECT_NE(e.Message().find("Unable to write to \"" + (dir_ / "missing" / "x.ini").string() + "\"."), std::string::npos)
        << e.Message();
  }
  names = entries();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"adir", "link.ini", "settings.ini"}));

  // A file that is there but cannot be read is not overwritten with a fresh one.
  if (::geteuid() != 0) {
    ::chmod(path_.c_str(), 0200);
    // Mode 0200 lets the owner write but not read. Root ignores these bits, so the check runs only
    // for other users.
    TIniFile ini(path_);
    EXPECT_THROW(ini.WriteString("Tips", "Index", "3"), EIniFileException);
    ::chmod(path_.c_str(), 0640);
    EXPECT_EQ(contents(), "[Tips]\nIndex=2\n");
  }
}

TEST_F(IniFile, PythonConfigParserReadsWhatWeWrite) {
  if (std::system("python3 -c 'import configparser' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 not available";
  put("; settings\r\n[Tips]\r\nShowAgain=1\r\n");
  TIniFile ini(path_);
  ini.WriteBool("Tips", "ShowAgain", false);
  ini.WriteInteger("Tips", "Index", 12);
  ini.WriteString("Paths", "Home", "/home/user/My Files");
  // The percent sign would start an interpolation in configparser's default mode, which is why the
  // script turns that off.
  ini.WriteString("Paths", "Pattern", "50% of *.txt");
  ini.WriteString("Window", "Caption", "Tip of the Day");
  ini.DeleteKey("Paths", "Nothing");

  std::string script = dir_.string() + "/read.py";
  // The temporary stream closes with this statement, so the script is complete before python3
  // starts. Setting optionxform to str keeps the case of keys; configparser would otherwise lower
  // them and "Index" would not match.
  std::ofstream(script) << "import configparser, sys\n"
                           "c = configparser.ConfigParser(interpolation=None)\n"
                           "c.optionxform = str\n"
                           "c.read(sys.argv[1])\n"
                           "for s in c.sections():\n"
                           "    for k, v in c.items(s):\n"
                           "        print(s + '/' + k + '=' + v)\n";
  // Error output joins the normal output, so a Python traceback shows up in the failure message.
  FILE* p = ::popen(("python3 '" + script + "' '" + path_ + "' 2>&1").c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[256];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  EXPECT_EQ(::pclose(p), 0) << out;

  std::string ours;
  TStringList sections, values;
  ini.ReadSections(&sections);
  for (Integer i = 0; i < sections.Count(); ++i) {
    ini.ReadSectionValues(sections.Strings(i), &values);
    for (Integer j = 0; j < values.Count(); ++j) ours += sections.Strings(i) + "/" + values.Strings(j) + "\n";
  }
  // Both sides list sections and keys in file order, in lines such as "Tips/Index=12", so the
  // comparison covers order as well as content.
  EXPECT_EQ(out, ours);
  // configparser skips a file it cannot open without an error, so two empty results would agree;
  // this line rules that out.
  EXPECT_NE(out.find("Tips/Index=12\n"), std::string::npos) << out;
}

// Reads remember the file only while it is unchanged: whatever another program does to it between
// two reads of one object, the second read sees it.
TEST_F(IniFile, EveryReadSeesTheFileAsItIsNow) {
  put("[A]\nk=one\n");
  TIniFile ini(path_);
  EXPECT_EQ(ini.ReadString("A", "k", ""), "one");
  // Rewritten in place with the same size, as an editor saving over the file does.
  {
    std::fstream f(path_, std::ios::in | std::ios::out | std::ios::binary);
    // "[A]\n" takes 4 bytes and "k=" 2 more, so offset 6 is where "one" starts. Opening for both
    // input and output does not truncate, and the size stays the same, so size alone cannot reveal
    // the change.
    f.seekp(6);
    f << "two";
  }
  EXPECT_EQ(ini.ReadString("A", "k", ""), "two");
  put("[A]\nk=three\n[B]\nx=1\n");
  EXPECT_EQ(ini.ReadString("A", "k", ""), "three");
  EXPECT_TRUE(ini.SectionExists("b"));
  // Replaced by a rename, as careful writers do.
  std::ofstream((dir_ / "new.ini").string(), std::ios::binary) << "[A]\nk=four\n";
  // The name now belongs to a different file, not to the old one with new contents.
  fs::rename(dir_ / "new.ini", path_);
  EXPECT_EQ(ini.ReadString("A", "k", ""), "four");
  EXPECT_FALSE(ini.SectionExists("B"));
  TIniFile other(path_);
  other.WriteString("A", "k", "five");
  EXPECT_EQ(ini.ReadString("A", "k", ""), "five");
  fs::remove(path_);
  // With the file removed the default comes back, not the value remembered from the last read.
  EXPECT_EQ(ini.ReadString("A", "k", "gone"), "gone");
}

// Reading every key of a file costs about as much as reading the file once per key looked up in a
// table: eight times the keys take about eight times as long, not sixty-four.
TEST_F(IniFile, ReadingEveryKeyIsLinearInTheFileSize) {
  auto timeAll = [&](int Keys) {
    std::string text = "[Big]\n";
    for (int i = 0; i < Keys; ++i) text += "Key" + std::to_string(i) + "=value " + std::to_string(i) + "\n";
    put(text);
    TIniFile ini(path_);
    TStringList keys;
    // The clock starts after the file is written, so only the reads are timed.
    auto start = std::chrono::steady_clock::now();
    ini.ReadSection("Big", &keys);
    size_t found = 0;
    // "value " is 6 characters and at least one digit follows, so a size above 6 proves the key
    // was found; the empty default adds 0.
    for (Integer k = 0; k < keys.Count(); ++k) found += ini.ReadString("Big", keys.Strings(k), "").size() > 6;
    EXPECT_EQ(found, static_cast<size_t>(Keys));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  // The best of three runs each, so a busy machine does not decide.
  auto best = [&](int Keys) { return std::min({timeAll(Keys), timeAll(Keys), timeAll(Keys)}); };
  double small = best(1000), large = best(8000);
  // Linear cost gives a ratio near 8 and quadratic cost one near 64; 30 lies between them and
  // leaves room for timing noise.
  EXPECT_LT(large / small, 30.0) << small << " s for 1000 keys, " << large << " s for 8000";
}
