// The game's command families as tables: rows of {statement, code,
// sub-command, handler} for the statements and {event, handler} for the
// interpreter events, gathered into one dispatch. The families themselves
// live one per file in commands/, listed in commands/command_families.inc.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "script/expr_node.h"
#include "script/script_command.h"

namespace vesqua::game {

class GameCommand;
class GameScene;
class GameScript;

// Runs one record; answers the record to run next (usually
// record.NextCommand()), or null to end the chain. `argument` receives the
// statement's value when it is used as one (may be null).
using GameHandler = script::ScriptCommand* (*)(GameCommand& record, GameScene& scene,
                                               script::ExprNode* argument);

// A row for every sub-command of its code.
inline constexpr int kAnySubCommand = -1;

struct GameCommandRow {
  const char* statement;  // as written, "PIC LOAD"
  uint8_t code;           // script::CommandCode
  int sub_command;        // the sub-command word's number, or kAnySubCommand
  GameHandler handler;
};

// Answers an interpreter event; 0 when not handled.
using GameEventHandler = intptr_t (*)(GameScript& script, GameScene& scene, intptr_t a, intptr_t b);

struct GameEventRow {
  int code;  // 0x40C9 ...
  const char* name;
  GameEventHandler handler;
};

struct CommandFamily {
  const char* name;
  std::span<const GameCommandRow> commands;
  std::span<const GameEventRow> events;
};

class CommandDispatch {
 public:
  static constexpr int kSubCommandSlots = 16;

  explicit CommandDispatch(std::span<const CommandFamily> families);

  // The handler of a code and sub-command; null when no row has it (the
  // language's record then runs the statement).
  GameHandler Find(uint8_t code, uint8_t sub_command) const {
    return sub_command < kSubCommandSlots ? handlers_[code][sub_command] : nullptr;
  }
  // Every row of an event code, in family order.
  std::vector<const GameEventRow*> Events(int code) const;
  // The rows every other row's statement already holds ("SPRITE ON: SPRITE"):
  // the first row keeps the statement. Empty when no two rows meet.
  const std::vector<std::string>& Conflicts() const { return conflicts_; }

 private:
  void AddRow(const GameCommandRow& row);

  std::array<std::array<GameHandler, kSubCommandSlots>, 256> handlers_{};
  std::array<std::array<const char*, kSubCommandSlots>, 256> owners_{};
  std::vector<GameEventRow> events_;
  std::vector<std::string> conflicts_;
};

// The game's families, in the order of the central list.
std::span<const CommandFamily> GameFamilies();
// Their dispatch, built once.
const CommandDispatch& GameDispatch();
// The context's dispatch when one is set (tests), else GameDispatch().
const CommandDispatch& ActiveDispatch();

}  // namespace vesqua::game
