// Dispatch of the base command record over the command families.
#include "script/base_commands.h"

#include <array>

namespace vesqua::script {
namespace {

using HandlerTable = std::array<CommandHandler, 256>;

// Out of line, so the lookup below stays a guarded load.
[[gnu::noinline]] HandlerTable BuildTable() {
  HandlerTable table{};
  for (auto family : {VariableCommands, ControlCommands, HostCommands}) {
    for (const CommandRow& row : family()) table[row.code] = row.handler;
  }
  return table;
}

}  // namespace

CommandHandler FindBaseHandler(uint8_t code) {
  static const HandlerTable table = BuildTable();
  return table[code];
}

ScriptCommand* ScriptCommand::Execute(ExprNode* argument) {
  CommandHandler handler = FindBaseHandler(code);
  return handler ? handler(*this, argument) : NextCommand();
}

}  // namespace vesqua::script
