// The game's command record: the pool and the dispatch with the error line.
#include "game/game_command.h"

#include "game/command_dispatch.h"
#include "game/context.h"
#include "game/game_script.h"
#include "game/menu_data.h"
#include "script/script_error.h"

namespace vesqua::game {

base::FixedPool& GameCommandPool() {
  static base::FixedPool* pool = new base::FixedPool(sizeof(GameCommand), 4096);
  return *pool;
}

void* GameCommand::operator new(size_t size) {
  return GameCommandPool().AllocOrNew(size);
}

void GameCommand::operator delete(void* block, size_t size) {
  GameCommandPool().Free(block, size);
}

GameCommand::GameCommand(GameScript* script, int line) : ScriptCommand(script, line) {}

GameScript& GameCommand::Game() const {
  return *static_cast<GameScript*>(Script());
}

script::ScriptCommand* GameCommand::Yield(script::ExprNode* argument, int32_t value) const {
  if (argument) argument->SetInt(value);
  return NextCommand();
}

GameCommand::~GameCommand() {
  FreeMenuData(menu_data);
  menu_data = nullptr;
}

script::ScriptCommand* GameCommand::Execute(script::ExprNode* argument) {
  try {
    if (GameHandler handler = ActiveDispatch().Find(code, sub_command)) {
      return handler(*this, Context().scene, argument);
    }
    return ScriptCommand::Execute(argument);
  } catch (script::ScriptError2& error) {
    // Errors raised at the interpreter's line (the last line compiled) are
    // reported at the statement that failed.
    error.line = line;
    throw;
  }
}

}  // namespace vesqua::game
