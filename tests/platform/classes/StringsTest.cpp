/*
 * Drives TStringList through its public calls and compares whole snapshots of its contents with
 * the expected strings. Most tests build a list, apply one family of operations, and read it back
 * through items(), while refused operations go through messageOf() so that the exact error text
 * can be compared. Table-driven tests make a new list for each row where rows would otherwise
 * affect one another. The text, comma-text and file tests check reading and writing together,
 * because what one produces the other has to read back. Objects attached to strings are compared
 * by address.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/classes/Streams.h"
#include "platform/classes/Strings.h"

using namespace vcl;

namespace {

// Copies the list through Count and Strings, so one comparison covers length, order and text, and
// a failure prints the whole list.
std::vector<std::string> items(const TStrings& s) {
  std::vector<std::string> r;
  for (Integer i = 0; i < s.Count(); ++i) r.push_back(s.Strings(i));
  return r;
}

// Turns a refusal into a string that can be compared. Without an exception it returns a marker
// that matches none of the expected messages. An exception of another type passes through and
// fails the test.
std::string messageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EStringListError& e) {
    return e.Message();
  }
  return "(no EStringListError)";
}

// Serves only as an address to attach to a string. The instances are locals of the tests, so a
// list may hold pointers to them but must not free them.
class TTag : public TObject {};

}  // namespace

TEST(StringList, EditingKeepsObjectsWithTheirStrings) {
  TStringList l;
  TTag a, b, c;
  EXPECT_EQ(l.AddObject("alpha", &a), 0);
  EXPECT_EQ(l.AddObject("beta", &b), 1);
  l.InsertObject(0, "gamma", &c);
  EXPECT_EQ(items(l), (std::vector<std::string>{"gamma", "alpha", "beta"}));
  l.Exchange(0, 2);
  EXPECT_EQ(items(l), (std::vector<std::string>{"beta", "alpha", "gamma"}));
  EXPECT_EQ(l.Objects(0), &b);
  EXPECT_EQ(l.Objects(2), &c);
  // The index is that of the finished list: taking beta out leaves alpha, gamma, and beta then
  // goes in at 2, the end.
  l.Move(0, 2);
  EXPECT_EQ(items(l), (std::vector<std::string>{"alpha", "gamma", "beta"}));
  EXPECT_EQ(l.Objects(2), &b);
  l.Move(2, 0);
  EXPECT_EQ(items(l), (std::vector<std::string>{"beta", "alpha", "gamma"}));
  // Replacing the text leaves the attached object in place, so entry 1 still carries a's address.
  // IndexOf then finds ALPHA by "Alpha", since an unsorted list also ignores case here.
  l.SetStrings(1, "ALPHA");
  EXPECT_EQ(l.Objects(1), &a);
  EXPECT_EQ(l.IndexOf("Alpha"), 1);
  EXPECT_EQ(l.IndexOf("delta"), -1);
  EXPECT_EQ(l.IndexOfObject(&c), 2);
  l.Delete(0);
  EXPECT_EQ(items(l), (std::vector<std::string>{"ALPHA", "gamma"}));
  EXPECT_EQ(l.Objects(0), &a);
  l.Clear();
  EXPECT_EQ(l.Count(), 0);
}

TEST(StringList, IndexOutOfRangeRaisesAndChangesNothing) {
  TStringList l;
  l.Add("one");
  l.Add("two");
  // Pairs an operation with the message it must raise. The number in the message is the offending
  // index: Exchange(0, 7) names 7 and not the valid 0.
  struct Case {
    const char* what;
    std::function<void()> op;
    const char* message;
  } cases[] = {
      {"get -1", [&] { (void)l.Strings(-1); }, "List index out of bounds (-1)"},
      {"get count", [&] { (void)l.Strings(2); }, "List index out of bounds (2)"},
      {"object", [&] { (void)l.Objects(5); }, "List index out of bounds (5)"},
      {"put", [&] { l.SetStrings(2, "x"); }, "List index out of bounds (2)"},
      {"delete", [&] { l.Delete(3); }, "List index out of bounds (3)"},
      {"insert past end", [&] { l.Insert(3, "x"); }, "List index out of bounds (3)"},
      {"exchange", [&] { l.Exchange(0, 7); }, "List index out of bounds (7)"},
      {"move", [&] { l.Move(-2, 0); }, "List index out of bounds (-2)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(messageOf(c.op), c.message) << c.what;
    // Checked after each operation, so one that changes the list before raising is reported under
    // its own label.
    EXPECT_EQ(items(l), (std::vector<std::string>{"one", "two"})) << c.what;
  }
  l.Insert(2, "three");  // inserting at Count appends
  EXPECT_EQ(l.Strings(2), "three");
}

TEST(StringList, NamesAndValues) {
  TStringList l;
  // Holds the awkward lines on purpose: two names that differ only in case, a line without '=', a
  // value that contains '=', and a line whose name is empty.
  l.SetText("Width=10\r\nplain line\r\nCaption=a=b\r\nwidth=20\r\n=empty name\r\n");
  EXPECT_EQ(l.Names(0), "Width");
  EXPECT_EQ(l.Names(1), "");
  EXPECT_EQ(l.Names(4), "");
  EXPECT_EQ(l.Values("WIDTH"), "10");  // the first match wins
  // The line splits at its first '=', so "Caption=a=b" gives the value a=b.
  EXPECT_EQ(l.Values("caption"), "a=b");
  EXPECT_EQ(l.Values("plain line"), "");
  EXPECT_EQ(l.IndexOfName("width"), 0);
  EXPECT_EQ(l.IndexOfName("Height"), -1);
  l.SetValues("Caption", "x");
  EXPECT_EQ(l.Strings(2), "Caption=x");
  // An unknown name is appended. Five lines were there, so the new one gets index 5.
  l.SetValues("Height", "5");
  EXPECT_EQ(l.Strings(5), "Height=5");
  // Setting an empty value deletes the first matching line. Six lines become five, and "width=20",
  // hidden until now behind the first match, answers for the name.
  l.SetValues("Width", "");
  EXPECT_EQ(l.Count(), 5);
  EXPECT_EQ(l.Values("Width"), "20");
  // An empty value for a name that is not there adds nothing.
  l.SetValues("Missing", "");
  EXPECT_EQ(l.Count(), 5);
}

// A line end closes a line and does not open another: "a" and "a\r\n" both give one string, while
// "\r\n" alone gives one empty string.
TEST(StringList, TextSplitsAtEveryLineEnd) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},  // LF then CR: two line ends
      {"\r\n", {""}},
      {"mixed\rends\nhere\r\nnow", {"mixed", "ends", "here", "now"}},
  };
  for (const auto& c : cases) {
    TStringList l;
    l.SetText(c.text);
    EXPECT_EQ(items(l), c.lines) << "text: " << c.text;
  }
  TStringList l;
  l.Add("x");
  l.Add("");
  l.Add("y");
  // Text ends each string with CR LF, the last one included, so the empty middle string shows up
  // as two line ends in a row.
  EXPECT_EQ(l.Text(), "x\r\n\r\ny\r\n");
}

// Writes each list and parses the result back. A single empty string must become a pair of quotes,
// because empty text reads back as no strings at all. With a second item the comma is enough, as
// in ",b". Quotes inside an item are doubled.
TEST(StringList, CommaTextQuotesWhatNeedsIt) {
  struct Case {
    std::vector<std::string> items;
    std::string comma;
  } cases[] = {
      {{}, ""},
      {{""}, "\"\""},
      {{"a", "b", "c"}, "a,b,c"},
      {{"two words", "x"}, "\"two words\",x"},
      {{"a,b"}, "\"a,b\""},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{"", "b"}, ",b"},
      {{"tab\there"}, "\"tab\there\""},
  };
  for (const auto& c : cases) {
    TStringList l;
    for (const auto& s : c.items) l.Add(s);
    EXPECT_EQ(l.CommaText(), c.comma);
    TStringList back;
    back.SetCommaText(c.comma);
    EXPECT_EQ(items(back), c.items) << "comma text: " << c.comma;
  }
}

// Covers input that CommaText would not write itself. Two commas enclose an empty item, but a
// trailing comma adds none. A closing quote ends its item even without a separator, so "ab"cd
// gives two items, and an unclosed quote runs to the end of the text.
TEST(StringList, CommaTextParsesBlanksAsSeparators) {
  struct Case {
    std::string comma;
    std::vector<std::string> items;
  } cases[] = {
      {"a b", {"a", "b"}},
      {"  a ,  b  ", {"a", "b"}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a"}},
      {"\"open quote", {"open quote"}},
      {"\"ab\"cd,e", {"ab", "cd", "e"}},
      {"\"x \"\" y\" z", {"x \" y", "z"}},
  };
  for (const auto& c : cases) {
    TStringList l;
    l.SetCommaText(c.comma);
    EXPECT_EQ(items(l), c.items) << "comma text: " << c.comma;
  }
}

TEST(StringList, SortedListKeepsOrderAndHandlesDuplicates) {
  struct Case {
    TDuplicates dup;
    std::vector<std::string> expected;
    bool raises;
  } cases[] = {
      {dupIgnore, {"apple", "Banana", "cherry"}, false},
      {dupAccept, {"apple", "BANANA", "Banana", "cherry"}, false},
      {dupError, {"apple", "Banana", "cherry"}, true},
  };
  for (const auto& c : cases) {
    TStringList l;
    l.SetSorted(true);
    l.SetDuplicates(c.dup);
    // Add returns the index where the string landed. The strings arrive in descending order, so
    // each one goes in at 0.
    EXPECT_EQ(l.Add("cherry"), 0);
    EXPECT_EQ(l.Add("Banana"), 0);
    EXPECT_EQ(l.Add("apple"), 0);
    if (c.raises)
      EXPECT_EQ(messageOf([&] { l.Add("BANANA"); }), "String list does not allow duplicates");
    else
      EXPECT_EQ(l.Add("BANANA"), 1);  // the index of the one there, or where the new one went
    EXPECT_EQ(items(l), c.expected) << "dup " << c.dup;
    Integer index = -1;
    EXPECT_TRUE(l.Find("banana", index));
    EXPECT_EQ(index, 1);
    // A miss still sets index, to the place where the string would go. Blueberry belongs just
    // before cherry, the last item: 2 of three strings or 3 of four.
    EXPECT_FALSE(l.Find("blueberry", index));
    EXPECT_EQ(index, static_cast<Integer>(c.expected.size()) - 1);
    EXPECT_EQ(l.IndexOf("CHERRY"), static_cast<Integer>(c.expected.size()) - 1);
    // The sort order decides positions, so an explicit one is refused even though index 0 is in
    // range.
    EXPECT_EQ(messageOf([&] { l.Insert(0, "zzz"); }), "Operation not allowed on sorted string list");
  }
}

TEST(StringList, SortIsCaseInsensitiveInTheAnsiCodePageAndStable) {
  TStringList l;
  TTag t1, t2;
  // 0xC9 is E-acute, 0xE9 e-acute: they fold together and sort after the ASCII letters.
  for (const char* s : {"b", "\xE9t\xE9", "A", "a", "\xC9T\xC9", "C"}) l.Add(s);
  // Tags the "A" and "a" entries, which compare equal. Afterwards they must still be in the order
  // they were added, each with its own tag.
  l.SetObjects(2, &t1);
  l.SetObjects(3, &t2);
  l.SetSorted(true);
  EXPECT_EQ(items(l), (std::vector<std::string>{"A", "a", "b", "C", "\xE9t\xE9", "\xC9T\xC9"}));
  EXPECT_EQ(l.Objects(0), &t1);
  EXPECT_EQ(l.Objects(1), &t2);
  // The callback gets indexes into the list and not strings. Subtracting the size at a from the
  // size at b puts longer strings first, so the two three-byte strings move ahead of the one-byte
  // ones and keep their order.
  l.CustomSort([](TStringList* list, Integer a, Integer b) {
    return static_cast<Integer>(list->Strings(b).size()) - static_cast<Integer>(list->Strings(a).size());
  });
  EXPECT_EQ(l.Strings(0), "\xE9t\xE9");
  EXPECT_EQ(l.Strings(1), "\xC9T\xC9");
}

TEST(StringList, ChangeEventsFireOncePerChangeOrUpdate) {
  TStringList l;
  std::string log;
  l.OnChanging = [&](TObject* sender) {
    EXPECT_EQ(sender, &l);
    log += "<";
  };
  // Logs the count seen by the handler, so "<>1" means one announcement, then one change that is
  // already visible in the list.
  l.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &l);
    log += ">" + std::to_string(l.Count());
  };
  l.Add("a");
  l.SetStrings(0, "b");
  l.Delete(0);
  EXPECT_EQ(log, "<>1<>1<>0");
  log.clear();
  // Updates nest. OnChanging fires once at the start, the inner EndUpdate adds nothing, and the
  // outer one fires OnChange with the final count of 2.
  l.BeginUpdate();
  l.BeginUpdate();
  l.Add("x");
  l.Add("y");
  l.EndUpdate();
  EXPECT_EQ(log, "<");
  l.EndUpdate();
  EXPECT_EQ(log, "<>2");
  log.clear();
  l.SetText("1\r\n2\r\n3");
  EXPECT_EQ(log, "<>3");
}

TEST(StringList, AssignCopiesStringsAndObjectsAndRefusesOthers) {
  TStringList src, dst;
  TTag t;
  src.AddObject("one", &t);
  src.Add("two");
  dst.Add("old");
  int changes = 0;
  // Counts notifications, because Assign both drops "old" and adds two strings yet must report a
  // single change.
  dst.OnChange = [&](TObject*) { ++changes; };
  dst.Assign(&src);
  EXPECT_EQ(items(dst), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(dst.Objects(0), &t);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(dst.Equals(&src));
  dst.AddStrings(&src);
  EXPECT_EQ(items(dst), (std::vector<std::string>{"one", "two", "one", "two"}));
  // Assigning a list to itself must keep its strings. Clearing the target before copying would
  // empty the source as well.
  dst.Assign(&dst);
  EXPECT_EQ(dst.Count(), 4);

  TPersistent other;
  try {
    dst.Assign(&other);
    FAIL() << "no EConvertError";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TPersistent to a TStringList");
  }
  EXPECT_EQ(dst.Count(), 4);
}

TEST(StringList, FilesAreWrittenWithCrLfAndReadWithAnyLineEnd) {
  namespace fs = std::filesystem;
  // The process id in the directory name keeps test runs at the same time from sharing files.
  fs::path dir = fs::temp_directory_path() / ("kv-strings-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"crlf.txt", "first\r\nsecond\r\n\r\nlast"},
      {"lf.txt", "first\nsecond\n\nlast\n"},
      {"cr.txt", "first\rsecond\r\rlast\r"},
  };
  for (const auto& c : cases) {
    std::string path = (dir / c.name).string();
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before LoadFromFile opens it. Binary mode keeps the line ends as given.
    std::ofstream(path, std::ios::binary) << c.bytes;
    TStringList l;
    l.LoadFromFile(path);
    EXPECT_EQ(items(l), (std::vector<std::string>{"first", "second", "", "last"})) << c.name;
    l.SaveToFile(path);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, "first\r\nsecond\r\n\r\nlast\r\n") << c.name;
  }
  // Loading from a stream starts at its position.
  TMemoryStream m;
  m.WriteBuffer("skip\r\nkeep\r\n", 12);
  // "skip" and its CR LF take 6 of the 12 bytes, so reading starts at "keep".
  m.SetPosition(6);
  TStringList l;
  l.LoadFromStream(m);
  EXPECT_EQ(items(l), (std::vector<std::string>{"keep"}));
  // A file that cannot be opened raises before the list is touched, so "keep" is still there.
  EXPECT_THROW(l.LoadFromFile((dir / "missing.txt").string()), EFOpenError);
  EXPECT_EQ(items(l), (std::vector<std::string>{"keep"}));
  fs::remove_all(dir);
}
