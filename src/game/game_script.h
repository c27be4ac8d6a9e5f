// The game's interpreter: its statements are game command records, its
// outermost run builds and tears down the game's scene, it answers the
// interpreter events, and its run results are those the game's callers
// expect.
#pragma once

#include <cstdint>

#include "script/text_script.h"

namespace vesqua::game {

class GameScript : public script::TextScript {
 public:
  GameScript() = default;

  // A GameCommand at the current line.
  script::ScriptCommand* CreateCommand() override;
  // At depth 0: resets the run's options, builds the game's scene, runs,
  // stops the four channels and tears the scene down again, also when an
  // exception leaves the run. Nested runs only run. Answers 0 (an end),
  // 1 (reset or killed) or 2 + the pending load slot (load).
  int Run(const char* label) override;
  // Answers 1 for a reset, a kill or a load, else 0.
  int RunWithInit(const char* label) override;
  // Answers 0, 1 or 2 as the language's Call does.
  int Call(const char* label, script::ExprNode* argument) override;
  // Runs every row of the code in the active dispatch; the first non-zero
  // answer, 0 when none answers.
  intptr_t OnEvent(int code, intptr_t arg1, intptr_t arg2) override;

  // Calls a label of this interpreter as a callback: a frame {no return
  // point, `arguments`} is pushed, a RETURN with a value stores it into
  // `argument`. The arguments are freed however the call ends; then a
  // reset or kill request that ended the call is thrown on as
  // ScriptException 0, a load request as ScriptException 1. Answers 0.
  int CallWithArgs(const char* label, script::ParamEntry* arguments, script::ExprNode* argument);
};

}  // namespace vesqua::game
