// The message, print and wait statements on the frame step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/context.h"
#include "message_test_support.h"

namespace vesqua::game {
namespace {

using test::GameRun;

TEST(MessageSmoke, AMessageWaitsForTheClick) {
  GameRun run;
  run.Replay({{30, test::kLeft, 10, 10}});
  EXPECT_EQ(run.Run("WINDOW MAKE NUMBER=0 SIZE=[300, 100]\n#Hello\nSYSTEM REPORT TAG=\"end\"\n"), 0);
  EXPECT_EQ(GameRun::Log(), std::vector<std::string>{"end@31"});
}

}  // namespace
}  // namespace vesqua::game
