// The language's own statements, as tables of command code, statement and
// handler, one table per family; the base ScriptCommand::Execute
// dispatches through them.
#pragma once

#include <cstdint>
#include <span>

#include "script/script_command.h"

namespace vesqua::script {

// Runs one record; answers the next record, or null to end the chain.
using CommandHandler = ScriptCommand* (*)(ScriptCommand& record, ExprNode* argument);

struct CommandRow {
  uint8_t code;
  const char* statement;
  CommandHandler handler;
};

// Assignments, UNDEF, ARRAY and FLAG.
std::span<const CommandRow> VariableCommands();
// IF, WHILE, JUMP, EXIT, CALL, RETURN, SWITCH and CASE.
std::span<const CommandRow> ControlCommands();
// WAIT, CURSOR, MOUSE and HYPERJUMP: the commands the host carries out.
std::span<const CommandRow> HostCommands();

// The handler of a code; null for codes the base record passes over.
CommandHandler FindBaseHandler(uint8_t code);

// The unnamed parameter values in order (null when fewer).
inline ExprNode* FirstValue(const ScriptCommand& record) {
  return record.params ? record.params->value : nullptr;
}
inline ExprNode* SecondValue(const ScriptCommand& record) {
  return record.params && record.params->next ? record.params->next->value : nullptr;
}

}  // namespace vesqua::script
