// The dispatch of game records: the game's codes reach their families'
// handlers, every other code the language's own record; the families claim
// only game statements, each once; an error raised by a handler names its
// statement's line.
#include "game/command_dispatch.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/exception_handle.h"
#include "game/context.h"
#include "game/game_command.h"
#include "game/game_script.h"
#include "game_test_support.h"
#include "platform/debug_out.h"
#include "script/command_table.h"
#include "script/context.h"
#include "script/script_text.h"
#include "script/text_script.h"

namespace vesqua::game {
namespace {

using script::ScriptCommand;

// The statements the game's command record carries out.
const std::set<int> kGameCodes = {13, 17, 19, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34,
                                  35, 36, 37, 40, 41, 42, 43, 44, 45, 46, 47, 48, 53, 54};

ScriptCommand* Spy(GameCommand& c, GameScene&, script::ExprNode*) {
  test::SpyLog().push_back("spy " + std::to_string(c.code));
  return c.NextCommand();
}

// Raises at the interpreter's line, as the markup compiler does.
ScriptCommand* FailAtScriptLine(GameCommand& c, GameScene&, script::ExprNode*) {
  script::ThrowScriptError(c.Script(), "spy failed");
}

// What a record did: its next record, or the error it raised, and the
// exit request it left.
std::string Outcome(ScriptCommand& record) {
  script::Context().exit_request = 0;
  std::string what;
  try {
    ScriptCommand* next = record.Execute(nullptr);
    what = next ? "next" : "end";
  } catch (const script::ScriptError2& e) {
    what = "error(" + std::to_string(e.line) + "): " + e.message;
  } catch (const base::ExceptionHandle& e) {
    what = std::string("exception: ") + e.Message;
  }
  return what + " exit " + std::to_string(script::Context().exit_request);
}

class DispatchTest : public test::GameTest {};

TEST_F(DispatchTest, GameCodesReachTheirHandlersEveryOtherTheLanguagesRecord) {
  std::vector<GameCommandRow> rows;
  for (int code : kGameCodes) {
    rows.push_back({"SPY", static_cast<uint8_t>(code), kAnySubCommand, Spy});
  }
  const CommandFamily spies[] = {{"SPIES", rows, {}}};
  CommandDispatch dispatch(spies);
  Context().dispatch = &dispatch;
  GameScript script;
  script.Compile("", "test.txt");
  for (int code = 0; code <= 60; ++code) {
    SCOPED_TRACE(code);
    test::SpyLog().clear();
    GameCommand game(&script, 7);
    ScriptCommand plain(&script, 7);
    game.code = plain.code = static_cast<uint8_t>(code);
    const std::string outcome = Outcome(game);
    if (kGameCodes.count(code)) {
      EXPECT_EQ(test::SpyLog(), std::vector<std::string>{"spy " + std::to_string(code)});
    } else {
      EXPECT_TRUE(test::SpyLog().empty());
      EXPECT_EQ(outcome, Outcome(plain));
    }
  }
}

TEST_F(DispatchTest, TheGameFamiliesClaimOnlyGameStatementsEachOnce) {
  EXPECT_TRUE(GameDispatch().Conflicts().empty()) << GameDispatch().Conflicts()[0];
  for (const CommandFamily& family : GameFamilies()) {
    for (const GameCommandRow& row : family.commands) {
      SCOPED_TRACE(row.statement);
      EXPECT_TRUE(kGameCodes.count(row.code));
      if (row.sub_command == kAnySubCommand) continue;
      // The statement ends with the sub-command word the number stands for.
      int count = 0;
      const char* const* words = script::SubCommandWords(row.code, &count);
      ASSERT_LT(row.sub_command, count);
      const std::string statement = row.statement;
      const std::string word = words[row.sub_command];
      EXPECT_EQ(statement.substr(statement.size() - word.size()), word);
    }
  }
  // Two rows for one statement: the first keeps it.
  const GameCommandRow first[] = {{"PIC LOAD", script::kCmdPic, 0, Spy}};
  const GameCommandRow second[] = {{"PIC", script::kCmdPic, kAnySubCommand, FailAtScriptLine}};
  const CommandFamily families[] = {{"A", first, {}}, {"B", second, {}}};
  CommandDispatch both(families);
  EXPECT_EQ(both.Conflicts().size(), 1u);
  EXPECT_EQ(both.Find(script::kCmdPic, 0), &Spy);
  EXPECT_EQ(both.Find(script::kCmdPic, 1), &FailAtScriptLine);
}

TEST_F(DispatchTest, APlainCallIsTheLanguagesCall) {
  WriteScript("main.txt",
              "%@A := [CALL twice (X=21)] + 1\nCALL set\nEXIT 0\n"
              ":twice\nRETURN GETARGNUM(\"X\", 0) * 2\n:set\n%@B := 5\nRETURN\n");
  GameScript script;
  script.Compile(script::LoadScriptText("main.txt"), "main.txt");
  EXPECT_EQ(script.Run(nullptr), 0);
  EXPECT_EQ(host_.globals, "$@_LASTLABEL_=\"SET\" %@A=43 %@B=5");
}

TEST_F(DispatchTest, AHandlersErrorNamesItsStatementsLine) {
  const GameCommandRow rows[] = {{"PIC LOAD", script::kCmdPic, 0, FailAtScriptLine}};
  UseFamilies({{"FAIL", rows, {}}});
  struct Case {
    const char* name;
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"at its own line", "%A := 1\nPIC LOAD\n%A := 2\n%A := 3\n", "main.txt(2)"},
      // The run reaches the statement by a jump from a later line.
      {"after a jump", "JUMP start\n:fail\nPIC LOAD\nEXIT 0\n:start\n%A := 1\nJUMP fail\n",
       "main.txt(3)"},
      // The statement is line 2 of the included file.
      {"in an include", "%A := 1\nINCLUDE \"inc.txt\"\n%A := 2\n%A := 3\n%A := 4\n", "main.txt(2)"},
  };
  WriteScript("inc.txt", "%B := 1\nPIC LOAD\n%B := 2\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteScript("main.txt", c.text);
    GameScript script;
    script.Compile(script::LoadScriptText("main.txt"), "main.txt");
    platform::ScopedDebugCapture capture;
    EXPECT_THROW(script.Run(nullptr), base::ExceptionHandle);
    EXPECT_EQ(capture.Text(), std::string(c.error) + ": Runtime Error: spy failed\n");
  }
}

}  // namespace
}  // namespace vesqua::game
