// FORK and KILL on the game loop's run: names, end labels, waits, a thread
// that ends by itself, a thread's error and a FORK without a free fiber.
#include <gtest/gtest.h>

#include <string>

#include "game_harness.h"
#include "platform/debug_out.h"
#include "platform/message_box.h"

namespace vesqua::game {
namespace {

using vesqua::test::GameHarness;

// The thread logs "t" each frame; its end label logs "e".
constexpr char kLoop[] =
    ":t\nWHILE 1 {\n$@LOG := $@LOG . \"t\"\nREFRESH\n}\n:fin\n$@LOG := $@LOG . \"e\"\n";

// Takes what stands between the quotes after $@OUT= in the dump of the globals. The searched text
// is 7 characters long, hence the 7. A run that never set $@OUT gives "", the same as an empty
// log, and the value is cut at its first quote, so logs must hold none.
std::string LogOf(const std::string& dump) {
  const size_t at = dump.find("$@OUT=\"");
  if (at == std::string::npos) return "";
  const size_t start = at + 7;
  return dump.substr(start, dump.find('"', start) - start);
}

TEST(ThreadCommandTest, ThePartsEdgeCases) {
  struct Case {
    const char* name;
    std::string main;
    const char* log;
  };
  // Each log is worked out by frames. In the first case two REFRESHes let one thread log "tt"
  // before the main script's "m"; a second thread under the same name would make it "ttttm".
  const Case cases[] = {
      {"a second FORK of a running name does nothing",
       "FORK t NAME=\"a\"\nFORK t NAME=\"a\"\nREFRESH\nREFRESH\n$@LOG := $@LOG . \"m\"\n", "ttm"},
      {"KILL WAIT returns once the end label ran",
       "FORK t NAME=\"a\" ENDLABEL=fin\nREFRESH\nKILL NAME=\"a\" WAIT=1\n$@LOG := $@LOG . \"k\"\n",
       "ttek"},
      {"KILL without NAME in the thread ends it with its end label",
       "FORK self NAME=\"s\" ENDLABEL=fin\nREFRESH\nREFRESH\nREFRESH\n$@LOG := $@LOG . \"m\"\n"
       "$@OUT := $@LOG\nEXIT 0\n:self\n$@LOG := $@LOG . \"s\"\nKILL\n$@LOG := $@LOG . \"never\"\n",
       "sem"},
      {"KILL without NAME in the main script does nothing", "KILL\n$@LOG := $@LOG . \"m\"\n", "m"},
      {"a thread that returns frees its name",
       "FORK once NAME=\"o\"\nREFRESH\nREFRESH\nFORK once NAME=\"o\"\nREFRESH\n"
       "$@LOG := $@LOG . \"m\"\n$@OUT := $@LOG\nEXIT 0\n:once\n$@LOG := $@LOG . \"o\"\n",
       "oom"},
      {"KILL of a name not running", "KILL NAME=\"none\" WAIT=1\n$@LOG := $@LOG . \"m\"\n", "m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameHarness harness;
    // The appended lines first save the log and end the script, so the main script can't run on
    // into kLoop's labels. Cases with a label of their own put the same two lines before it.
    harness.Write("script/_start.txt",
                  "$@LOG := \"\"\n" + c.main + "$@OUT := $@LOG\nEXIT 0\n" + std::string(kLoop));
    EXPECT_EQ(harness.Run(), 0);
    EXPECT_EQ(LogOf(harness.Globals()), c.log);
  }
}

TEST(ThreadCommandTest, AThreadsErrorEndsOnlyThatThread) {
  GameHarness harness;
  platform::ScopedDebugCapture log;
  harness.Write("script/th.txt", "%X := 1\n%X := %MISSING\n");
  // The two REFRESHes give the thread its turns to fail before %@DONE is set.
  harness.Write("script/_start.txt", "FORK SRC=\"th.txt\"\nREFRESH\nREFRESH\n%@DONE := 1\n");
  EXPECT_EQ(harness.Run(), 0);
  EXPECT_NE(harness.Globals().find("%@DONE=1"), std::string::npos);
  // Without a window the host writes the box's text to the debug output.
  EXPECT_NE(log.Text().find("Source: th.txt\r\nLine: 2"), std::string::npos) << log.Text();
}

TEST(ThreadCommandTest, ASixteenthForkFindsNoFiber) {
  GameHarness harness;
  platform::ScopedDebugCapture log;
  std::string forks;
  // The names differ because a FORK of a running name does nothing. All 16 come before the
  // REFRESH, so no thread has ended to free its fiber.
  for (int i = 0; i < 16; ++i) forks += "FORK t NAME=\"n" + std::to_string(i) + "\"\n";
  harness.Write("script/_start.txt", "$@LOG := \"\"\n" + forks +
                                         "REFRESH\n%@DONE := 1\n$@OUT := $@LOG\nEXIT 0\n" +
                                         std::string(kLoop));
  EXPECT_EQ(harness.Run(), 0);
  // One REFRESH lets each running thread log a single "t", so the length of the log is the number
  // of threads that started.
  EXPECT_EQ(LogOf(harness.Globals()), std::string(15, 't'));
  EXPECT_NE(harness.Globals().find("%@DONE=1"), std::string::npos);
  EXPECT_NE(log.Text().find("FORK: no free thread"), std::string::npos);
}

}  // namespace
}  // namespace vesqua::game
