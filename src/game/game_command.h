// The command record of the game: one compiled statement whose Execute runs
// the game's command families and hands every other code to the language's
// own record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/fixed_pool.h"
#include "script/script_command.h"

namespace vesqua::game {

class GameScript;
struct MenuData;

class GameCommand : public script::ScriptCommand {
 public:
  // Made by GameScript::CreateCommand.
  GameCommand(GameScript* script, int line);
  // Frees the menu data, then the record.
  ~GameCommand() override;
  // Records come from the command pool (4096 blocks a chunk).
  static void* operator new(size_t size);
  static void operator delete(void* block, size_t size);

  // The handler of the record's code and sub-command in the active
  // dispatch, else the language's record. A script error leaving it names
  // this record's line, wherever it was raised.
  script::ScriptCommand* Execute(script::ExprNode* argument) override;

  // The game's interpreter that compiled the record.
  GameScript& Game() const;

  // `value` as the statement's result when it stands as a value; then the
  // next command.
  script::ScriptCommand* Yield(script::ExprNode* argument, int32_t value) const;

  // Set by MAKEMENU on its own record from the statement to its MENUEND;
  // null on every other record. Owned by the record.
  MenuData* menu_data = nullptr;
};

// The pool game command records come from; lives to the end of the process.
base::FixedPool& GameCommandPool();

}  // namespace vesqua::game
