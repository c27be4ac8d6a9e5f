// Statements that write variables: the assignments, UNDEF, ARRAY and FLAG.
#include "script/base_commands.h"
#include "script/command_table.h"
#include "script/context.h"
#include "script/script_error.h"
#include "script/text_script.h"

namespace vesqua::script {
namespace {

// Carries out the statements that change script variables and flags. The table at the end pairs
// each command code with its handler; a handler reads its operands from the record's parameters,
// does the work and answers the next command, which keeps the chain going. Plain assignment is
// left to Assign, while the compound forms first find an existing integer cell and then change it
// in place. Refused operands go to Fail, and the code after those calls relies on it not
// returning.
ScriptCommand* AssignStatement(ScriptCommand& c, ExprNode*) {
  c.Assign(FirstValue(c), SecondValue(c));
  return c.NextCommand();
}

// The integer a compound assignment changes; refuses string targets.
int32_t* IntegerCell(ScriptCommand& c, ExprNode* target) {
  // Works out the address of the integer for a plain variable, an array element or an associative
  // element. Nothing is created on the way: a target that does not exist is an error. The pointer
  // goes straight into a record, so it must be used before that record is resized or removed.
  if (!target || !(target->type & kTypeVariable)) c.Fail("変数以外には代入できません。");
  std::string computed;
  ScriptCommand::NameRef ref = c.VariableName(target, &computed);
  const std::string& name = *ref.name;
  if (target->type == kNodeAssoc) {
    ExprNode* key = target->right;
    if (!key) c.Fail("%s", ScriptMessageText(kMsgBadExpr));
    std::string key_name = c.GetVariableName(key);
    if (!key->IsIntValued()) {
      c.Fail("連想配列の文字列要素には使用できません。(%s{%s})", name.c_str(), key_name.c_str());
    }
    VarEntry* array = c.FindVariable(kVarAssoc, name);
    // A missing array and a missing key both leave element null and give the same message.
    VarEntry* element = array ? array->value.map->Find(kVarInt, key_name) : nullptr;
    if (!element) c.Fail("連想配列変数が存在しません。(%s)", name.c_str());
    return &element->value.integer;
  }
  bool integer = target->IsIntValued();
  if (ExprNode* index = target->GetIndex()) {
    if (!integer) c.Fail("文字列配列変数には使用できません。($%s)", name.c_str());
    if (!c.FindVariable(kVarIntArray, ref)) c.Fail("配列変数が存在しません。(%%%s)", name.c_str());
    int32_t i = c.EvalInt(index);
    // Looked up again after the index was evaluated, so no pointer is held across EvalInt. The
    // earlier lookup makes a missing array fail before its index is evaluated.
    VarEntry* array = c.FindVariable(kVarIntArray, ref);
    if (!array) c.Fail("配列変数が存在しません。(%%%s)", name.c_str());
    // With a count of 3 the indexes 0, 1 and 2 pass; -1 and 3 are refused.
    if (i < 0 || i >= array->count) c.Fail("配列変数の大きさを超えています。(%d)", i);
    return &array->value.ints[i];
  }
  if (!integer) c.Fail("文字列変数には使用できません。($%s)", name.c_str());
  VarEntry* record = c.FindVariable(kVarInt, ref);
  if (!record) c.Fail("変数が存在しません。(%%%s)", name.c_str());
  return &record->value.integer;
}

ScriptCommand* CompoundAssign(ScriptCommand& c, ExprNode*) {
  // The right side is evaluated before the cell is located. In the other order, an evaluation that
  // resized or removed the target would leave the pointer dangling.
  int32_t v = c.EvalInt(SecondValue(c));
  int32_t* cell = IntegerCell(c, FirstValue(c));
  switch (c.code) {
    case kCmdAddAssign: *cell = WrapAdd(*cell, v); break;
    case kCmdSubAssign: *cell = WrapSub(*cell, v); break;
    case kCmdMulAssign: *cell = WrapMul(*cell, v); break;
    // Division and remainder share the zero check, which comes before the cell is written. Any
    // code other than kCmdDivAssign ends up as a remainder here, so a further operator needs a
    // case of its own.
    default:
      if (v == 0) c.Fail("%s", ScriptMessageText(kMsgDivideByZero));
      *cell = c.code == kCmdDivAssign ? WrapDiv(*cell, v) : WrapMod(*cell, v);
      break;
  }
  return c.NextCommand();
}

ScriptCommand* Undef(ScriptCommand& c, ExprNode*) {
  for (ParamEntry* p = c.params; p; p = p->next) {
    if (!p->value) continue;
    // Operands that resolve to no record are passed over without an error.
    VarEntry* record = c.ResolveAssocElement(p->value);
    // The owner is the map that holds the record, so for an associative element only that element
    // goes and the array around it stays.
    if (record && record->owner) RemoveVariable(record->owner, record);
  }
  return c.NextCommand();
}

void ArraySize(ScriptCommand& c) {
  ExprNode* target = FirstValue(c);
  if (!target || (target->type != kNodeIntVar && target->type != kNodeStringVar)) {
    c.Fail("配列名の指定が間違っています。");
  }
  std::string name = c.GetVariableName(target);
  // The kind is part of a variable's identity, so an integer and an integer array can have the
  // same name side by side.
  uint16_t kind = target->type == kNodeIntVar ? kVarIntArray : kVarStringArray;
  int32_t n = c.EvalInt(SecondValue(c));
  // The count is 16 bits wide: a size it cannot hold is refused.
  if (n < 0 || n > kMaxArraySize) c.Fail("配列変数の大きさを超えています。(%d)", n);
  VariableMap& map = c.MapFor(name);
  if (VarEntry* array = map.Find(kind, name)) {
    // An existing array keeps its leading elements: going from 5 to 3 drops the last two, going
    // from 3 to 5 adds two empty ones.
    array->Resize(n);
  } else {
    map.CreateArray(kind, name, n);
  }
}

void ArrayClear(ScriptCommand& c) {
  ExprNode* target = FirstValue(c);
  bool plain = target && (target->type == kNodeIntVar || target->type == kNodeStringVar);
  // A computed name is accepted when it has a left operand and no right one.
  bool computed = target &&
                  (target->type == kNodeComputedInt || target->type == kNodeComputedString) &&
                  target->left && !target->right;
  if (!plain && !computed) c.Fail("変数の指定が間違っています。");
  std::string name = c.GetVariableName(target);
  bool integer = target->IsIntValued();
  VarEntry* array = c.FindVariable(integer ? kVarIntArray : kVarStringArray, name);
  if (!array) {
    c.Fail(integer ? "配列変数が存在しません。(%%%s)" : "配列変数が存在しません。($%s)",
           name.c_str());
  }
  // The size stays as it was; integers become 0 and strings lose their text.
  array->ClearElements();
}

ScriptCommand* Array(ScriptCommand& c, ExprNode*) {
  if (c.sub_command == 0) ArraySize(c);
  if (c.sub_command == 1) ArrayClear(c);
  return c.NextCommand();
}

ScriptCommand* Flag(ScriptCommand& c, ExprNode*) {
  for (ParamEntry* p = c.params; p; p = p->next) {
    const char* name = p->Name();
    if (!name) continue;
    // The match is exact and case-sensitive; parameters with other names are ignored.
    bool on = std::string_view(name) == "ON";
    if (!on && std::string_view(name) != "OFF") continue;
    if (p->value) {
      int32_t n = c.EvalInt(p->value);
      // OFF with -1 clears the flags as a whole, whereas ON with -1 is passed to SetScriptFlag
      // like other numbers.
      if (!on && n == -1) {
        ClearScriptFlags();
      } else {
        SetScriptFlag(n, on);
      }
      continue;
    }
    // Without a single value the parameter may hold a list, and each item is evaluated and set in
    // turn.
    for (ExprNode* item = p->list; item; item = item->next) SetScriptFlag(c.EvalInt(item), on);
  }
  return c.NextCommand();
}

const CommandRow kRows[] = {
    {kCmdAssign, ":=", AssignStatement},
    {kCmdAddAssign, "+=", CompoundAssign},
    {kCmdSubAssign, "-=", CompoundAssign},
    {kCmdMulAssign, "*=", CompoundAssign},
    {kCmdDivAssign, "/=", CompoundAssign},
    {kCmdModAssign, "%=", CompoundAssign},
    {kCmdUndef, "UNDEF", Undef},
    {kCmdArray, "ARRAY", Array},
    {kCmdFlag, "FLAG", Flag},
};

}  // namespace

// The span refers to a static array, so callers may keep it.
std::span<const CommandRow> VariableCommands() {
  return kRows;
}

}  // namespace vesqua::script
