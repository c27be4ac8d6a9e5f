// Statements that choose the next record: IF, WHILE, JUMP, EXIT, CALL,
// RETURN, SWITCH and CASE.
#include "script/base_commands.h"
#include "script/command_table.h"
#include "script/context.h"
#include "script/script_error.h"
#include "script/text_script.h"

namespace vesqua::script {
bool ScriptCommand::HasLabelParam() const {
  // A kept target came from the parameter.
  return jump_generation_ == script_->LabelGeneration() || FindParam("LABEL");
}

namespace {

[[noreturn]] void LabelUndefined(ScriptCommand& c, const std::string& label) {
  c.Fail(ScriptMessageText(kMsgLabelUndefined), label.c_str());
}

ScriptCommand* JumpTarget(ScriptCommand& c) {
  return c.JumpTarget();
}

}  // namespace

ScriptCommand* ScriptCommand::JumpTarget() {
  uint32_t generation = script_->LabelGeneration();
  if (jump_generation_ == generation) return jump_target_;
  std::string label;
  if (!GetParamString("LABEL", &label)) LabelUndefined(*this, label);
  label = UpperName(label);
  ScriptCommand* target = script_->FindLabel(label);
  if (!target) LabelUndefined(*this, label);
  // Only a constant names the same record every time.
  ParamEntry* entry = FindParam("LABEL");
  if (entry && entry->value && entry->value->IsStringConst()) {
    jump_target_ = target;
    jump_generation_ = generation;
  }
  return target;
}

namespace {

ScriptCommand* Conditional(ScriptCommand& c, ExprNode*) {
  int32_t judge = c.GetParamIntDefault("JUDGE", 0);
  if (!c.HasLabelParam()) LabelUndefined(c, "");
  return judge == 0 ? JumpTarget(c) : c.NextCommand();
}

ScriptCommand* Exit(ScriptCommand& c, ExprNode*) {
  int32_t value = c.GetParamIntDefault("CODE", 0);
  Context().exit_request = 1;
  Context().exit_value = value;
  return nullptr;
}

ScriptCommand* Jump(ScriptCommand& c, ExprNode*) {
  return JumpTarget(c);
}

ScriptCommand* Call(ScriptCommand& c, ExprNode*) {
  ScriptCommand* target = JumpTarget(c);
  c.Script()->Frames().push_back(CallFrame{c.NextCommand(), c.arguments});
  return target;
}

ScriptCommand* Return(ScriptCommand& c, ExprNode* argument) {
  int32_t value = c.GetParamIntDefault("VALUE", 0);
  if (argument) argument->SetInt(value);
  std::vector<CallFrame>& frames = c.Script()->Frames();
  if (frames.empty()) {
    Context().exit_value = value;
    return nullptr;
  }
  ScriptCommand* back = frames.back().return_to;
  frames.pop_back();
  return back;
}

ScriptCommand* Switch(ScriptCommand& c, ExprNode*) {
  // The record after a SWITCH is the jump to its end placed before the
  // first CASE: the run goes on at the first CASE test.
  ScriptCommand* next = c.NextCommand();
  return next ? next->NextCommand() : nullptr;
}

ScriptCommand* Case(ScriptCommand& c, ExprNode*) {
  int32_t value = c.GetParamIntDefault("JUDGE", 0);
  // The switch expression is evaluated anew at every CASE test.
  int32_t switch_value = c.linked ? c.linked->GetParamIntDefault("JUDGE", 0) : 0;
  if (!c.FindParam("LABEL")) LabelUndefined(c, "");
  return value == switch_value ? c.NextCommand() : JumpTarget(c);
}

const CommandRow kRows[] = {
    {kCmdWhile, "WHILE", Conditional}, {kCmdIf, "IF", Conditional}, {kCmdExit, "EXIT", Exit},
    {kCmdJump, "JUMP", Jump},          {kCmdCall, "CALL", Call},    {kCmdReturn, "RETURN", Return},
    {kCmdSwitch, "SWITCH", Switch},    {kCmdCase, "CASE", Case},
};

}  // namespace

std::span<const CommandRow> ControlCommands() {
  return kRows;
}

}  // namespace vesqua::script
