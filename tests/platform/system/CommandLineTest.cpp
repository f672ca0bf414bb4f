// The tools' argument helper: options anywhere among the file names, values inline or after the
// option, "--" and "-", help and version, and the one-line report of a wrong argument.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/system/CommandLine.h"

using namespace vcl;

namespace {

// Holds what one Parse call leaves behind. Status starts at -1, so a later check for 0 proves that
// Parse wrote it, and Line is kept so that a test can still ask for files, values and options.
struct Parsed {
  bool Go = false;
  int Status = -1;
  std::string Out, Err;
  TCommandLine Line{"tool", "usage: tool FILE\n"};
};

// Declares --all as a flag and --scale as an option that takes a value before parsing, since these
// declarations decide which arguments are known. Both streams are captured as text for comparison.
Parsed parse(const std::vector<std::string>& Args) {
  Parsed p;
  p.Line.AddFlag("--all");
  p.Line.AddOption("--scale");
  std::ostringstream out, err;
  p.Go = p.Line.Parse(Args, out, err, p.Status);
  p.Out = out.str();
  p.Err = err.str();
  return p;
}

TEST(CommandLine, OptionsMayStandAnywhere) {
  const struct {
    std::vector<std::string> Args;
    std::vector<std::string> Files;
    std::string Scale;
    bool All;
  } cases[] = {
      {{"a", "b"}, {"a", "b"}, "", false},
      {{"--scale", "2", "a", "b"}, {"a", "b"}, "2", false},
      {{"a", "--all", "b", "--scale=3"}, {"a", "b"}, "3", true},
      {{"a", "b", "--scale", "4", "--scale", "5"}, {"a", "b"}, "5", false},  // the last one counts
      {{"--scale=", "a"}, {"a"}, "", false},
      {{"-", "--", "--all", "-x"}, {"-", "--all", "-x"}, "", false},
      {{"--scale", "--all"}, {}, "--all", false},  // a value is taken as it comes
  };
  for (const auto& c : cases) {
    Parsed p = parse(c.Args);
    ASSERT_TRUE(p.Go) << p.Err;
    EXPECT_EQ(p.Status, 0);
    EXPECT_EQ(p.Line.Files(), c.Files);
    EXPECT_EQ(p.Line.Value("--scale"), c.Scale);
    EXPECT_EQ(p.Line.Has("--all"), c.All);
    EXPECT_EQ(p.Out + p.Err, "");
  }
  // A repeated option is listed once, at the place where it first appeared, and without its value
  // or the file names between.
  Parsed order = parse({"--all", "x", "--scale", "1", "--all"});
  EXPECT_EQ(order.Line.Given(), (std::vector<std::string>{"--all", "--scale"}));
  // Value gives an empty string both for an empty value and for an absent option; only Has tells
  // the two apart.
  EXPECT_TRUE(parse({"--scale=", "a"}).Line.Has("--scale"));
}

TEST(CommandLine, HelpAndVersionStopOnStandardOutput) {
  for (const char* h : {"--help", "-h"}) {
    // The unknown option after the help request must go unreported, which shows that parsing ends
    // at the request.
    Parsed p = parse({"a", h, "--nonsense"});
    EXPECT_FALSE(p.Go);
    EXPECT_EQ(p.Status, 0);
    EXPECT_EQ(p.Out, "usage: tool FILE\n");
    EXPECT_EQ(p.Err, "");
  }
  Parsed v = parse({"--version"});
  EXPECT_FALSE(v.Go);
  EXPECT_EQ(v.Status, 0);
  EXPECT_EQ(v.Out, std::string("tool ") + PackageVersion() + "\n");
  EXPECT_NE(std::string(PackageVersion()).find('.'), std::string::npos);
}

TEST(CommandLine, AWrongArgumentIsNamedInOneLine) {
  const struct {
    std::vector<std::string> Args;
    const char* Line;
  } cases[] = {
      {{"--bogus", "a"}, "tool: unknown option '--bogus' (see tool --help)\n"},
      {{"a", "-x"}, "tool: unknown option '-x' (see tool --help)\n"},
      {{"a", "--bogus=1"}, "tool: unknown option '--bogus' (see tool --help)\n"},
      {{"a", "--scale"}, "tool: option '--scale' needs a value (see tool --help)\n"},
      {{"--all=yes"}, "tool: option '--all' takes no value (see tool --help)\n"},
  };
  // The report names the option without its inline value, so --bogus=1 is reported as '--bogus'.
  for (const auto& c : cases) {
    Parsed p = parse(c.Args);
    EXPECT_FALSE(p.Go);
    EXPECT_EQ(p.Status, ExitBadArguments);
    EXPECT_EQ(p.Err, c.Line);
    EXPECT_EQ(p.Out, "");
  }
  // An empty argument list is enough here, because only the reporting methods are used. Wrong
  // returns 2 and adds the pointer to the help; Failed returns 1 and leaves it out.
  Parsed p = parse({});
  std::ostringstream err;
  EXPECT_EQ(p.Line.Wrong(err, "bad scale 'x'"), 2);
  EXPECT_EQ(p.Line.Failed(err, "a: not found"), 1);
  EXPECT_EQ(err.str(), "tool: bad scale 'x' (see tool --help)\ntool: a: not found\n");
}

}  // namespace
