// The assignment statement: scalars, elements, whole arrays, associative
// elements and whole associative arrays.
#include <memory>

#include "script/context.h"
#include "script/script_command.h"
#include "script/text_script.h"

namespace vesqua::script {
namespace {

// %NAME[], $NAME[], %(e)[], $(e)[].
bool IsWholeArray(const ExprNode* node) {
  // The index of a plainly named element hangs on the left child, so an empty left child means the
  // brackets held nothing: %A[3] is an element, %A[] the whole array.
  if (node->type == kNodeIntElement || node->type == kNodeStringElement) return !node->left;
  if (node->type == kNodeComputedInt || node->type == kNodeComputedString) {
    return !node->left && node->right;
  }
  return false;
}

// The right child holds an associative element's key; without one the node stands for the whole
// map.
bool IsWholeMap(const ExprNode* node) {
  return node->type == kNodeAssoc && !node->right;
}

// An element node's index: left for %NAME[i], right for %(e)[i].
ExprNode* ElementIndex(const ExprNode* node) {
  // Associative elements are addressed by a key, not a number; AssignInt and AssignString deal
  // with them before they ask for an index.
  if (node->type == kNodeAssoc) return nullptr;
  return node->GetIndex();
}

}  // namespace

// The whole forms are sorted out first because AssignInt and AssignString would take them for
// single values and, for a map, read a key that is not there. For a single value the target's type
// decides, so the value is evaluated to fit the target.
void ScriptCommand::Assign(ExprNode* target, ExprNode* value) {
  if (!target || !(target->type & kTypeVariable)) Fail("変数以外には代入できません。");
  if (IsWholeArray(target)) return AssignWholeArray(target, value);
  if (IsWholeMap(target)) return AssignWholeMap(target, value);
  if (target->IsIntValued()) return AssignInt(target, value);
  AssignString(target, value);
}

void ScriptCommand::AssignWholeArray(ExprNode* target, ExprNode* value) {
  std::string name = GetVariableName(target);
  bool integer = value && value->IsIntValued();
  // The value's type sets the kind, which serves both to find the source and to pick the record
  // that gets replaced.
  uint16_t kind = integer ? kVarIntArray : kVarStringArray;
  if (!value || !IsWholeArray(value)) Fail("%s", ScriptMessageText(kMsgBadExpr));
  std::string source_name = GetVariableName(value);
  VarEntry* source = FindVariable(kind, source_name);
  if (!source) {
    Fail(integer ? "指定した配列変数がありません。(%%%s)" : "指定した配列変数がありません。($%s)",
         source_name.c_str());
  }
  // Tested after the lookup, so assigning a missing array to itself still fails.
  if (source_name == name) return;
  std::unique_ptr<VarEntry> copy(source->Clone());
  // The record must carry the target's name and hash before Insert, since variables are keyed by
  // them. The clone is complete before the old array is removed.
  copy->SetNameAndHash(name);
  VariableMap& map = MapFor(name);
  RemoveVariable(&map, map.Find(kind, name));
  map.Insert(copy.release());
}

// Unlike an array assignment, this keeps an existing target record and replaces only its contents;
// a missing target is created empty first.
void ScriptCommand::AssignWholeMap(ExprNode* target, ExprNode* value) {
  std::string name = GetVariableName(target);
  if (!value || !IsWholeMap(value)) Fail("%s", ScriptMessageText(kMsgBadExpr));
  std::string source_name = GetVariableName(value);
  VarEntry* source = FindVariable(kVarAssoc, source_name);
  if (!source) Fail("連想配列変数が存在しません。(%s)", source_name.c_str());
  if (source_name == name) return;
  VariableMap& map = MapFor(name);
  VarEntry* array = map.Find(kVarAssoc, name);
  if (!array) {
    std::unique_ptr<VarEntry> fresh(new VarEntry(kVarAssoc, name));
    map.Insert(fresh.get());
    // Released only once Insert has returned, so an exception thrown there still frees the record;
    // from here on the map owns it.
    array = fresh.release();
  }
  // Copied first, so a failed copy leaves the target as it was.
  VariableMap copy;
  copy.CopyFrom(*source->value.map);
  // Emptied first, so that keys the source lacks do not linger in the target.
  array->value.map->Clear();
  array->value.map->CopyFrom(copy);
}

// The steps run in a fixed order that scripts with side effects can notice: the target's name,
// then the value, then the key or index.
void ScriptCommand::AssignString(ExprNode* target, ExprNode* value) {
  std::string computed;
  NameRef name = VariableName(target, &computed);
  std::string text = EvalToString(value);
  if (target->type == kNodeAssoc) {
    std::string key = GetVariableName(target->right);
    MapFor(*name.name).SetAssocString(*name.name, key, text.c_str());
    return;
  }
  if (ExprNode* index = ElementIndex(target)) {
    int32_t i = 0;
    VarEntry* array =
        CheckedElement(kVarStringArray, name, index, "指定した配列変数がありません。($%s)", &i);
    array->SetStringElement(i, text.c_str());
    return;
  }
  SetStringVariable(name, text.c_str());
}

// Follows the same order as AssignString: in %A[i] := e, e is evaluated before i.
void ScriptCommand::AssignInt(ExprNode* target, ExprNode* value) {
  std::string computed;
  NameRef name = VariableName(target, &computed);
  int32_t v = EvalInt(value);
  if (target->type == kNodeAssoc) {
    std::string key = GetVariableName(target->right);
    MapFor(*name.name).SetAssocInt(*name.name, key, v);
    return;
  }
  if (ExprNode* index = ElementIndex(target)) {
    int32_t i = 0;
    VarEntry* array =
        CheckedElement(kVarIntArray, name, index, "指定した配列変数がありません。(%%%s)", &i);
    array->SetIntElement(i, v);
    return;
  }
  SetIntVariable(name, v);
}

}  // namespace vesqua::script
