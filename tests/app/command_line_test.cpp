// The command line: the token rules of command texts and response files,
// the reader's "@" files, and the options the arguments set.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell_test_support.h"

namespace vesqua::app {
namespace {

// Checks command-line handling from the bottom up: splitting text into tokens, the reader that
// joins arguments, "@" files and appended text, and the options parsed from what the reader
// delivers. Each layer has a helper that runs it to its end and returns the result, so a test
// compares whole lists or one options record. Tests that need response files work in a temporary
// current folder, because those names are relative.
std::vector<std::string> Tokens(std::string_view text, bool response) {
  std::vector<std::string> out;
  size_t pos = 0;
  std::string token;
  // Both tokenizers move pos forward themselves and return false at the end, so an empty token, as
  // from two quotes, still counts as one.
  while (response ? ReadResponseToken(text, &pos, &token) : NextToken(text, &pos, &token)) {
    out.push_back(token);
  }
  return out;
}

using List = std::vector<std::string>;

struct TokenCase {
  const char* name;
  const char* text;
  List command;   // as a command text
  List response;  // as a response file
};

// The two columns differ only where a line end occurs: a command text keeps it inside the token,
// while a response file ends the token there, even within quotes.
TEST(CmdLine, TokenRules) {
  // clang-format off
  const TokenCase cases[] = {
      {"blanks and tabs", " \t-W\t -S  ", {"-W", "-S"}, {"-W", "-S"}},
      {"quotes keep blanks", "-R\"a b\\c\" -W", {"-Ra b\\c", "-W"}, {"-Ra b\\c", "-W"}},
      {"two quotes give nothing", "a\"\"b \"\"", {"ab", ""}, {"ab", ""}},
      {"backslash quote", "-R\\\"x\\\" y", {"-R\"x\"", "y"}, {"-R\"x\"", "y"}},
      {"backslash kept", "a\\b \\\\", {"a\\b", "\\\\"}, {"a\\b", "\\\\"}},
      {"backslash before a blank ends the token", "\"a\\ b\" c", {"a\\", "b c"},
       {"a\\", "b c"}},
      {"double-byte trail 0x5C is no backslash", "\x95\x5C\" x\"", {"\x95\x5C x"},
       {"\x95\x5C x"}},
      {"line ends", "-W\r\n-C1\r\n\r\n", {"-W\r\n-C1\r\n\r\n"}, {"-W", "-C1"}},
      {"a quoted stretch ends at a line end", "\"a b\r\nc\"", {"a b\r\nc"}, {"a b", "c"}},
      {"tab inside quotes", "\"a\tb\"", {"a\tb"}, {"a\tb"}},
      {"empty", "", {}, {}},
  };
  // clang-format on
  for (const TokenCase& c : cases) {
    EXPECT_EQ(Tokens(c.text, false), c.command) << c.name;
    EXPECT_EQ(Tokens(c.text, true), c.response) << c.name;
  }
}

// Response files are named relative to the current folder.
class CmdLineFiles : public ::testing::Test {
 protected:
  // Collects arguments until any other status comes; the caller gets that last status through end
  // if it asks for it. The missing file's name is copied to the fixture because the reader dies
  // with this call.
  List Read(List arguments, std::string appended, CmdLineReader::Status* end = nullptr) {
    CmdLineReader reader(std::move(arguments), std::move(appended));
    List out;
    std::string a;
    CmdLineReader::Status s;
    while ((s = reader.Next(&a)) == CmdLineReader::Status::kArgument) out.push_back(a);
    if (end) *end = s;
    missing_ = reader.MissingFile();
    return out;
  }

  test::CurrentTempFolder here_;
  const ::vesqua::test::TempDir& dir_ = here_.dir();
  std::string missing_;
};

// The name @inner.txt appears twice on purpose. Inside args.txt it comes out as plain text, while
// in the appended text it is opened and yields -S.
TEST_F(CmdLineFiles, ArgumentsStayWholeAndResponseFilesExpandOnce) {
  dir_.Write("args.txt", "-W \"-Rmy game/\"\r\n@inner.txt\r\n-C1");
  dir_.Write("inner.txt", "-S");
  // Each argument is one token as given; "@" files expand in place, the
  // appended text comes last; a file's own "@" names stay as they are.
  EXPECT_EQ(Read({"-Ra b/", "@args.txt", "-D"}, "-C3 @inner.txt"),
            (List{"-Ra b/", "-W", "-Rmy game/", "@inner.txt", "-C1", "-D", "-C3", "-S"}));
  CmdLineReader::Status end;
  // Reading stops at the missing file, so the -S behind it is not delivered.
  EXPECT_EQ(Read({"-W", "@none.txt", "-S"}, "", &end), (List{"-W"}));
  EXPECT_EQ(end, CmdLineReader::Status::kMissingFile);
  EXPECT_EQ(missing_, "none.txt");
  EXPECT_EQ(Read({}, "-A @gone.txt", &end), (List{"-A"}));
  EXPECT_EQ(end, CmdLineReader::Status::kMissingFile);
  EXPECT_EQ(missing_, "gone.txt");
}

StartOptions Parse(List arguments, std::string appended = "") {
  StartOptions o;
  CmdLineReader reader(std::move(arguments), std::move(appended));
  // Expects success for each list passed in, so unknown options and stray words must not make
  // parsing fail.
  EXPECT_TRUE(ParseCommandLine(reader, &o));
  return o;
}

TEST(CmdLine, Options) {
  EXPECT_EQ(Parse({"-C7"}).screen_mode, 7);
  EXPECT_EQ(Parse({"-c0"}).screen_mode, 0);
  EXPECT_EQ(Parse({"-C"}).screen_mode, 0);  // no digits read as 0
  EXPECT_EQ(Parse({"-C-1"}).screen_mode, -1);
  // A number too large for 32 bits is clamped, not wrapped.
  EXPECT_EQ(Parse({"-C99999999999"}).screen_mode, INT32_MAX);
  // No option at all differs from -C0: the mode stays unset, which lets ChooseScreen pick one.
  EXPECT_FALSE(Parse({}).screen_mode.has_value());
  EXPECT_EQ(Parse({"-D"}).debug, 1);
  EXPECT_EQ(Parse({"-d2"}).debug, 2);
  for (const char* s : {"--SELDRIVER", "--seldriver", "--SelDriver"}) {
    EXPECT_TRUE(Parse({s}).select_driver) << s;
  }
  // The long name must match to its end; one extra letter makes it unknown.
  EXPECT_FALSE(Parse({"--SELDRIVERS"}).select_driver);
  // The words between the known options must neither stop the parsing nor undo what was set before
  // them.
  StartOptions all = Parse({"-a", "-m", "-s", "-w", "-Efoo", "-Ix", "-O", "W", "-Z", "x-W"});
  EXPECT_TRUE(all.archives && all.no_mmx && !all.sound_on && all.windowed);
  EXPECT_FALSE(Parse({"W", "x-W", "-"}).windowed);
  EXPECT_EQ(Parse({"-R/my games/a b/"}).data_root, "/my games/a b/");
  // Appended text is split at blanks, so the path needs quotes here, while the same path as an
  // argument above does not.
  EXPECT_EQ(Parse({}, "\"-R/my games/a b/\"").data_root, "/my games/a b/");
  EXPECT_EQ(Parse({"-R"}).data_root, "");
  // The settings' Options come after the command line and win.
  StartOptions late = Parse({"-C3"}, "-W -C1");
  EXPECT_EQ(late.screen_mode, 1);
  EXPECT_TRUE(late.windowed);
}

}  // namespace
}  // namespace vesqua::app
