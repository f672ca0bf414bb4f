/*
 * Exercises the string, number, path and file helpers, mostly through tables that put edge values
 * beside ordinary ones. The string, number and path-name tests work on values alone. The file
 * tests change the real file system and build their paths under a temporary directory that the
 * fixture creates before each test and removes after it. One of them also switches the process's
 * current directory and has to switch it back before the fixture cleans up.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <type_traits>

#include "platform/system/SysUtils.h"

using namespace vcl;

namespace {

// Positions count from 1, and the helpers treat a position below 1 differently. Copy moves it up
// to 1 and keeps the full count, so index -5 with count 3 gives "abc"; Insert also moves it to the
// front; Delete does nothing at all.
TEST(Strings, CopyDeleteInsertPos) {
  struct {
    const char* s;
    int index, count;
    const char* expect;
  } copies[] = {{"abcdef", 2, 3, "bcd"},   {"abcdef", 0, 2, "ab"},  {"abcdef", -5, 3, "abc"}, {"abcdef", 5, 100, "ef"},
                {"abcdef", 7, 1, ""},      {"abcdef", 6, 1, "f"},   {"abcdef", 2, 0, ""},     {"abcdef", 2, -1, ""},
                {"", 1, 1, ""},            {"abcdef", 1, INT_MAX, "abcdef"}, {"abcdef", INT_MAX, INT_MAX, ""}};
  // The rows with INT_MAX guard the range arithmetic: index plus count would overflow an int, so
  // the count has to be limited by what is left of the string.
  for (const auto& c : copies) EXPECT_EQ(Copy(c.s, c.index, c.count), c.expect) << c.s << " " << c.index << " " << c.count;

  struct {
    const char* s;
    int index, count;
    const char* expect;
  } deletes[] = {{"abcdef", 2, 3, "aef"},    {"abcdef", 0, 2, "abcdef"}, {"abcdef", 7, 1, "abcdef"},
                 {"abcdef", 5, 100, "abcd"}, {"abcdef", 1, 0, "abcdef"}, {"abcdef", 1, INT_MAX, ""},
                 {"abcdef", 3, -2, "abcdef"}};
  for (const auto& c : deletes) {
    // Delete changes its argument in place, so each row starts with a fresh string.
    AnsiString s = c.s;
    Delete(s, c.index, c.count);
    EXPECT_EQ(s, c.expect) << c.s << " " << c.index << " " << c.count;
  }

  struct {
    const char* src;
    const char* s;
    int index;
    const char* expect;
  } inserts[] = {{"XY", "abc", 1, "XYabc"}, {"XY", "abc", 2, "aXYbc"}, {"XY", "abc", 4, "abcXY"},
                 {"XY", "abc", 99, "abcXY"}, {"XY", "abc", 0, "XYabc"}, {"XY", "abc", -3, "XYabc"},
                 {"", "abc", 2, "abc"},      {"XY", "", 1, "XY"}};
  for (const auto& c : inserts) {
    AnsiString s = c.s;
    Insert(c.src, s, c.index);
    EXPECT_EQ(s, c.expect) << c.src << " into " << c.s << " at " << c.index;
  }

  // The result is the first match, 3 and not 5 here, and 0 stands for no match, which is free
  // because positions start at 1.
  EXPECT_EQ(Pos("cd", "abcdcd"), 3);
  EXPECT_EQ(Pos("x", "abc"), 0);
  EXPECT_EQ(Pos("", "abc"), 0);
  EXPECT_EQ(Pos("abcd", "abc"), 0);
  EXPECT_EQ(Pos("a", "a"), 1);
  EXPECT_EQ(StringOfChar('*', 3), "***");
  EXPECT_EQ(StringOfChar('*', -1), "");
}

TEST(Strings, CaseAndComparison) {
  // Windows-1252: accented letters, the pairs in 0x8A..0x9F and y-diaeresis fold; the multiplication
  // and division signs, sharp s and micro sign do not.
  const AnsiString lower = "abc\xE0\xE9\xF6\xFE\x9A\x9C\x9E\xFF";
  const AnsiString upper = "ABC\xC0\xC9\xD6\xDE\x8A\x8C\x8E\x9F";
  EXPECT_EQ(AnsiUpperCase(lower), upper);
  EXPECT_EQ(AnsiLowerCase(upper), lower);
  // The literal is split after \xB5 because a hex escape takes in every hex digit that follows, so
  // "\xB5123" would be read as one oversized character.
  const AnsiString fixed = "\xD7\xF7\xDF\xB5""123 !";
  EXPECT_EQ(AnsiUpperCase(fixed), fixed);
  EXPECT_EQ(AnsiLowerCase(fixed), fixed);
  // The plain variants fold only the ASCII letters and pass high bytes through, unlike the Ansi
  // ones above.
  EXPECT_EQ(UpperCase(lower), "ABC\xE0\xE9\xF6\xFE\x9A\x9C\x9E\xFF");
  EXPECT_EQ(LowerCase("MiXeD \xC9"), "mixed \xC9");

  EXPECT_TRUE(AnsiSameText("\xC9t\xC9", "\xE9T\xE9"));
  EXPECT_FALSE(SameText("\xC9", "\xE9"));
  EXPECT_TRUE(SameText("Hello", "hELLO"));
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  EXPECT_GT(CompareText("abcd", "ABC"), 0);
  EXPECT_EQ(CompareText("", ""), 0);
  EXPECT_LT(CompareStr("B", "a"), 0);
  // Bytes compare unsigned: a high byte sorts after ASCII.
  EXPECT_GT(CompareStr("\xE9", "z"), 0);
  // The raw bytes would order the other way, E9 above CA. After folding case the comparison is C9
  // with CA, or E9 with EA, so the first text is smaller.
  EXPECT_LT(AnsiCompareText("\xE9", "\xCA"), 0);
}

TEST(Strings, TrimAndQuote) {
  EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
  EXPECT_EQ(TrimLeft("  x  "), "x  ");
  EXPECT_EQ(TrimRight("  x  "), "  x");
  EXPECT_EQ(Trim("   "), "");
  // The no-break space, byte A0, is not trimmed.
  EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0");
  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
  EXPECT_EQ(QuotedStr(""), "''");
}

TEST(Strings, IntegerText) {
  EXPECT_EQ(IntToStr(-1234567890123LL), "-1234567890123");
  // The smallest value has no positive counterpart in 64 bits, so the digits cannot be obtained by
  // simply negating it.
  EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
  struct {
    Int64 v;
    int digits;
    const char* expect;
  } hex[] = {{255, 4, "00FF"}, {255, 0, "FF"}, {0, 0, "0"}, {0, 3, "000"}, {0xABCDEF, 2, "ABCDEF"},
             {-1, 8, "FFFFFFFFFFFFFFFF"}, {-2, 1, "FFFFFFFFFFFFFFFE"}};
  // The digit count is a minimum: 255 is padded to 00FF at four, while ABCDEF is not cut at two.
  // Negative values show all 64 bits, so -1 gives sixteen Fs even when eight are asked for.
  for (const auto& c : hex) EXPECT_EQ(IntToHex(c.v, c.digits), c.expect) << c.v;

  struct {
    const char* s;
    Integer v;
  } good[] = {{"123", 123},   {"-123", -123},   {"+7", 7},      {"  42  ", 42},          {"$FF", 255},
              {"0x1f", 31},   {"0XFF", 255},    {"-$10", -16},  {"$FFFFFFFF", -1},       {"2147483647", INT32_MAX},
              {"-2147483648", INT32_MIN}, {"007", 7}};
  // Hex input may fill all 32 bits and is then read as a signed pattern, so $FFFFFFFF is -1.
  // Decimal input must fit the signed range, which is why 2147483648 is among the rejected texts
  // below.
  for (const auto& c : good) {
    EXPECT_EQ(StrToInt(c.s), c.v) << c.s;
    Integer v = 0;
    EXPECT_TRUE(TryStrToInt(c.s, v));
    EXPECT_EQ(v, c.v);
  }
  const char* bad[] = {"",    " ",  "-",    "+",   "$",          "0x",          "- 5",  "12a",         "1.5", "- ", "$ ", "0x ",
                       "1e3", "a",  "--1",  "$G",  "2147483648", "-2147483649", "$1FFFFFFFF", "99999999999999999999",
                       "\t1", "1 2"};
  for (const char* b : bad) {
    Integer v = 99;
    EXPECT_FALSE(TryStrToInt(b, v)) << "'" << b << "'";
    // Failure must not write to the result, so the preset 99 has to survive.
    EXPECT_EQ(v, 99);
    EXPECT_EQ(StrToIntDef(b, -5), -5) << b;
    try {
      StrToInt(b);
      ADD_FAILURE() << "'" << b << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "'" + AnsiString(b) + "' is not a valid integer value");
    }
  }
  EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
  EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
  // The digits alone already form the bit pattern of the smallest value, and negating it in 64
  // bits gives the same pattern again.
  EXPECT_EQ(StrToInt64("-$8000000000000000"), INT64_MIN);
  EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
  EXPECT_THROW(StrToInt64("$10000000000000000"), EConvertError);
}

TEST(Strings, ExceptionsCarryTheirMessage) {
  try {
    // Thrown as the derived type and caught by its base, so the handler also proves the
    // inheritance.
    throw EFOpenError("Cannot open file \"x\"");
  } catch (const EStreamError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file \"x\"");
    EXPECT_STREQ(e.what(), "Cannot open file \"x\"");
  }
  EOverflow o("a");
  o.SetMessage("b");
  // The C string must follow a later change of the message, not keep the text given to the
  // constructor.
  EXPECT_EQ(AnsiString(o.what()), "b");
  // The extra parentheses keep the commas between the template arguments from splitting the
  // macro's argument.
  EXPECT_TRUE((std::is_base_of_v<EMathError, EOverflow> && std::is_base_of_v<EIntError, ERangeError> &&
               std::is_base_of_v<EFilerError, EReadError> && std::is_base_of_v<Exception, EConvertError>));
}

// Path and file name always join to the original name in these rows. The directory is the path
// without its final slash, except for the root, which would otherwise become empty. Only the last
// dot of the file part starts an extension, so the dot in "/a.b/c" does not count.
TEST(Paths, NameParts) {
  struct {
    const char* name;
    const char* path;
    const char* dir;
    const char* file;
    const char* ext;
  } cases[] = {
      {"/home/u/doc.kfm", "/home/u/", "/home/u", "doc.kfm", ".kfm"},
      {"doc.tar.gz", "", "", "doc.tar.gz", ".gz"},
      {"/a.b/c", "/a.b/", "/a.b", "c", ""},
      {"/file", "/", "/", "file", ""},
      {"dir/", "dir/", "dir", "", ""},
      {"noext.", "", "", "noext.", "."},
      {"", "", "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtractFilePath(c.name), c.path) << c.name;
    EXPECT_EQ(ExtractFileDir(c.name), c.dir) << c.name;
    EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
    EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
  }
  EXPECT_EQ(ChangeFileExt("/a/b.txt", ".bak"), "/a/b.bak");
  // The dot belongs to the directory, so there is no extension to replace and the new one is
  // appended.
  EXPECT_EQ(ChangeFileExt("/a.d/b", ".bak"), "/a.d/b.bak");
  EXPECT_EQ(ChangeFileExt("b.txt", ""), "b");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/"), "/a");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
  EXPECT_EQ(ExpandFileName("/a/./b/../c"), "/a/c");
}

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X characters, so this must be a writable array
    // and not a pointer to a literal.
    char tmpl[] = "/tmp/kv_sysutils_XXXXXX";
    // A fatal failure here makes gtest skip the test body, which would otherwise build its paths
    // on an empty root.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  void Write(const AnsiString& name, const AnsiString& bytes) {
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before the caller goes on to query it.
    std::ofstream(name, std::ios::binary) << bytes;
  }
  AnsiString root_;
};

TEST_F(FileTest, CreateQueryRenameDelete) {
  AnsiString f = root_ + "/a.txt";
  EXPECT_FALSE(FileExists(f));
  EXPECT_EQ(FileSizeOf(f), -1);
  Write(f, "hello");
  EXPECT_TRUE(FileExists(f));
  EXPECT_FALSE(DirectoryExists(f));
  EXPECT_EQ(FileSizeOf(f), 5);

  AnsiString g = root_ + "/b.txt";
  EXPECT_TRUE(RenameFile(f, g));
  EXPECT_FALSE(FileExists(f));
  EXPECT_TRUE(FileExists(g));
  // Renaming onto an existing file is refused and leaves both.
  Write(f, "x");
  EXPECT_FALSE(RenameFile(f, g));
  // The files differ in length, 1 byte against 5, so an unchanged size shows that the target was
  // not overwritten.
  EXPECT_EQ(FileSizeOf(g), 5);
  EXPECT_FALSE(RenameFile(root_ + "/missing", root_ + "/other"));

  EXPECT_TRUE(DeleteFile(g));
  EXPECT_FALSE(DeleteFile(g));
  EXPECT_FALSE(DeleteFile(root_));  // a directory is not a file
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(DirectoryExists(""));
}

TEST_F(FileTest, Directories) {
  AnsiString deep = root_ + "/x/y/z";
  EXPECT_FALSE(CreateDir(deep));  // parents missing
  EXPECT_TRUE(ForceDirectories(deep));
  EXPECT_TRUE(DirectoryExists(deep));
  EXPECT_TRUE(ForceDirectories(deep));  // already there
  // An existing directory is a failure for CreateDir but a success for ForceDirectories just
  // above.
  EXPECT_FALSE(CreateDir(deep));
  EXPECT_FALSE(ForceDirectories(""));
  Write(root_ + "/x/file", "1");
  // A regular file stands where a parent directory would be needed.
  EXPECT_FALSE(ForceDirectories(root_ + "/x/file/sub"));
  EXPECT_FALSE(RemoveDir(root_ + "/x"));  // not empty
  // Only the innermost level goes; the "x" directory stays, and the steps below rely on it.
  EXPECT_TRUE(RemoveDir(deep));
  EXPECT_FALSE(DirectoryExists(deep));
  EXPECT_EQ(FileSizeOf(root_ + "/x"), -1);

  // The current directory belongs to the whole process. It has to be restored before TearDown
  // deletes the tree it points into, and for the tests that run later.
  AnsiString cwd = GetCurrentDir();
  ASSERT_TRUE(SetCurrentDir(root_ + "/x"));
  EXPECT_EQ(ExpandFileName("file"), ExpandFileName(root_) + "/x/file");
  EXPECT_TRUE(FileExists("file"));
  EXPECT_TRUE(SetCurrentDir(cwd));
  EXPECT_FALSE(SetCurrentDir(root_ + "/nowhere"));
  // A failed change must leave the current directory where it was.
  EXPECT_EQ(GetCurrentDir(), cwd);
}

}  // namespace
