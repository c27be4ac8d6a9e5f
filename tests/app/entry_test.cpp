// The entry's guard name and the arguments of a restart.
#include "app/entry.h"

#include <gtest/gtest.h>

namespace vesqua::app {
namespace {

TEST(Entry, GuardNameTurnsBackslashesButNotTrailBytes) {
  // 表 is 0x95 0x5C: its trail byte is no separator.
  EXPECT_EQ(InstanceName("C:\\Games\\\x95\x5C\\vesqua.exe"), "C:/Games/\x95\x5C/vesqua.exe");
  EXPECT_EQ(InstanceName("/opt/\x95\x5C/vesqua"), "/opt/\x95\x5C/vesqua");
}

TEST(Entry, RestartKeepsEveryOptionButTheScreenMode) {
  using List = std::vector<std::string>;
  struct Case {
    List arguments;
    int32_t mode;
    List expected;
  } cases[] = {
      {{}, 1, {"vesqua", "-c1"}},
      {{"-R/g/", "-C3", "-W", "-A", "-D2", "-S", "-M", "@more.txt", "-c0"},
       2,
       {"vesqua", "-R/g/", "-W", "-A", "-D2", "-S", "-M", "@more.txt", "-c2"}},
      {{"--SELDRIVER", "C3", "-c"}, 0, {"vesqua", "--SELDRIVER", "C3", "-c0"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RestartArguments("vesqua", c.arguments, c.mode), c.expected);
  }
}

}  // namespace
}  // namespace vesqua::app
