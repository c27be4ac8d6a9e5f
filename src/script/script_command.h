// Command records: one compiled statement each, chained in their
// interpreter's command list.
#pragma once

#include <cstdint>

#include "base/tree_list.h"
#include "script/expr_node.h"
#include "script/param_entry.h"

namespace vesqua::script {

class TextScript;

class ScriptCommand : public base::TreeListNode {
 public:
  // Made by TextScript::CreateCommand; `script` is the interpreter that
  // compiled it, also for records used as values (which sit in no list).
  ScriptCommand(TextScript* script, int line);
  // Frees the parameter list (the arguments are its tail).
  ~ScriptCommand() override;

  // Runs the record; answers the next record, or null to end the chain.
  // `argument` receives a result for records used as values.
  virtual ScriptCommand* Execute(ExprNode* argument);

  // Appends an entry (taking the tree) at the end of the parameter list;
  // answers the list's head.
  ParamEntry* AddParam(const char* name, ExprNode* value);
  // Appends a whole list at the end of the parameter list.
  void AppendParams(ParamEntry* list);
  // The first entry of that name (byte for byte; ask in upper case).
  ParamEntry* FindParam(const char* name) const { return FindNamedEntry(params, name); }

  TextScript* Script() const { return script_; }
  // The following record of the command list, or null.
  ScriptCommand* NextCommand() const { return static_cast<ScriptCommand*>(Next()); }

  uint16_t line = 0;         // source line of the statement (cut to 16 bits)
  uint8_t code = 0;          // command code (CommandCode)
  uint8_t sub_command = 0;   // sub-command word's number, 0 when none
  ParamEntry* params = nullptr;
  ScriptCommand* linked = nullptr;   // CASE: its SWITCH record
  ParamEntry* arguments = nullptr;   // CALL/FUNCTION (...): tail of params

 private:
  TextScript* script_;
};

}  // namespace vesqua::script
