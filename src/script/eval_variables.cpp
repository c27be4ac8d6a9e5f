// Variable references in expressions: names, maps, lookups and reads.
#include <cstdarg>
#include <cstdlib>

#include "base/exception_handle.h"
#include "script/context.h"
#include "script/script_command.h"
#include "script/script_error.h"
#include "script/text_script.h"

namespace vesqua::script {
namespace {

// Turns variable nodes into names, picks the map a name belongs to and reads or writes the record
// found there. Names starting with '@' live in the context's globals, other names in the script's
// current locals. Interned names carry a symbol that remembers its last record, and a shape
// counter tells when that memory is stale. Lookups answer null for a missing variable, and the
// read functions turn that into a script error.
bool IsComputed(const ExprNode* node) {
  return (node->type & kTypeComputedName) != 0;
}

// A key of an associative element: a scalar integer or string variable.
bool IsKeyVariable(const ExprNode* node) {
  if (!node) return false;
  if (node->type == kNodeIntVar || node->type == kNodeStringVar) return true;
  return (node->type == kNodeComputedInt || node->type == kNodeComputedString) && node->left &&
         !node->right;
}

}  // namespace

// Formats the message, ends the argument list and throws with this record's line. Value-returning
// callers finish on this call without a return statement, so it must not come back.
void ScriptCommand::Fail(const char* format, ...) const {
  va_list args;
  va_start(args, format);
  std::string message = base::FormatCut(size_t(-1) / 2, format, args);
  va_end(args);
  throw ScriptError2(std::move(message), line);
}

// An interned name is taken from its symbol as stored. A computed one is evaluated as text and
// passed through UpperName, which may run commands.
std::string ScriptCommand::GetVariableName(ExprNode* node) {
  if (node && (node->type & kTypeVariable)) {
    if (node->type & kTypeInterned) return node->value.symbol ? node->value.symbol->name : "";
    if (IsComputed(node)) {
      ExprNode* name = node->left ? node->left : node->right;
      if (name) return UpperName(EvalToString(name));
    }
  }
  Fail("変数名を表す式ではありません。");
}

// An empty name goes to the locals, as does any name without a leading '@'.
VariableMap& ScriptCommand::MapFor(std::string_view name) {
  if (!name.empty() && name[0] == '@') return Context().globals;
  return script_->Locals();
}

VarEntry* ScriptCommand::FindVariable(uint16_t kind, std::string_view name) {
  return MapFor(name).Find(kind, name);
}

VarEntry* ScriptCommand::FindVariable(uint16_t kind, const NameRef& name) {
  SymbolRecord* symbol = name.symbol;
  if (!symbol) return FindVariable(kind, *name.name);
  ScriptContext& context = Context();
  // A symbol's name is a std::string: [0] of an empty one is its NUL.
  VariableMap& map = symbol->name[0] == '@' ? context.globals : script_->Locals();
  uint64_t shape = context.shapes.value;
  VarEntry* record = symbol->resolved;
  // Nothing was added or taken out since: the record is where it was found.
  if (symbol->resolved_shape == shape && record->owner == &map && record->kind == kind) {
    return record;
  }
  record = map.FindByHash(kind, symbol->hash, symbol->name);
  // Only hits are remembered, so a missing variable is searched for on each call.
  if (record) {
    symbol->resolved = record;
    symbol->resolved_shape = shape;
  }
  return record;
}

VarEntry* ScriptCommand::SetIntVariable(const NameRef& name, int32_t value) {
  VarEntry* record = FindVariable(kVarInt, name);
  // With no record to overwrite, the map's own setter is used by name.
  if (!record) return SetIntVariable(*name.name, value);
  record->value.integer = value;
  return record;
}

VarEntry* ScriptCommand::SetStringVariable(const NameRef& name, const char* text) {
  VarEntry* record = FindVariable(kVarString, name);
  if (!record) return SetStringVariable(*name.name, text);
  // Copied before the old text is freed, because `text` may point at the record's current value.
  char* copy = StrDup(text ? text : "");
  std::free(record->value.text);
  record->value.text = copy;
  return record;
}

VarEntry* ScriptCommand::SetIntVariable(std::string_view name, int32_t value) {
  return MapFor(name).SetInt(name, value);
}

VarEntry* ScriptCommand::SetStringVariable(std::string_view name, const char* text) {
  return MapFor(name).SetString(name, text);
}

// Finds the record a variable node stands for and answers null when there is none, leaving the
// error message to the caller.
VarEntry* ScriptCommand::ResolveAssocElement(ExprNode* node) {
  std::string name = GetVariableName(node);
  if (node->type == kNodeAssoc) {
    ExprNode* key = node->right;
    std::string key_name;
    if (key) {
      if (!IsKeyVariable(key)) Fail("キー名を表す式ではありません。");
      // The key is the variable's name, not its content: &MAP{%A} finds the integer entry called
      // A, whatever %A holds.
      key_name = GetVariableName(key);
    }
    VarEntry* map = FindVariable(kVarAssoc, name);
    // With empty braces the map's own record is the answer.
    if (!map || !key) return map;
    return map->value.map->Find(key->IsIntValued() ? kVarInt : kVarString, key_name);
  }
  bool integer = node->IsIntValued();
  // An indexed node yields the array's record; the index is neither evaluated nor checked here.
  if (node->HasIndex()) {
    return FindVariable(integer ? kVarIntArray : kVarStringArray, name);
  }
  return FindVariable(integer ? kVarInt : kVarString, name);
}

VarEntry* ScriptCommand::CheckedElement(uint16_t kind, const NameRef& name, ExprNode* index,
                                        const char* missing_format, int32_t* i) {
  // Looked up before the index runs, so a missing array is reported without running the index's
  // commands.
  if (!FindVariable(kind, name)) Fail(missing_format, name.name->c_str());
  *i = EvalInt(index);
  // The index may have run a command that removed the array.
  VarEntry* array = FindVariable(kind, name);
  if (!array) Fail(missing_format, name.name->c_str());
  // Indexes start at 0: a count of 3 allows 0 to 2.
  if (*i < 0 || *i >= array->count) Fail("配列変数の大きさを超えています。(%d)", *i);
  return array;
}

int32_t ScriptCommand::ReadIntVariable(const NameRef& name) {
  // Every system variable's name is longer than 8 bytes.
  if (name.name->size() > 8) {
    // System variables take precedence over a stored variable of the same name.
    bool system = false;
    int32_t v = SystemVariable(*name.name, &system);
    if (system) return v;
  }
  VarEntry* record = FindVariable(kVarInt, name);
  if (!record) Fail("変数が存在しません。(%%%s)", name.name->c_str());
  return record->value.integer;
}

int32_t ScriptCommand::ReadIntElement(const NameRef& name, ExprNode* index) {
  int32_t i = 0;
  VarEntry* array = CheckedElement(kVarIntArray, name, index, "配列変数が存在しません。(%%%s)", &i);
  return array->value.ints[i];
}

std::string ScriptCommand::ReadStringVariable(const NameRef& name) {
  VarEntry* record = FindVariable(kVarString, name);
  if (!record) Fail("変数が存在しません。($%s)", name.name->c_str());
  return record->Text();
}

std::string ScriptCommand::ReadStringElement(const NameRef& name, ExprNode* index) {
  int32_t i = 0;
  VarEntry* array =
      CheckedElement(kVarStringArray, name, index, "配列変数が存在しません。($%s)", &i);
  return array->StringElement(i);
}

// Answers 1 or 0 without reading a value. For an array element only the array's existence counts,
// so an index beyond its end makes no difference.
int32_t ScriptCommand::EvalDefined(ExprNode* node) {
  if (!node || !(node->type & kTypeVariable)) Fail("%s", ScriptMessageText(kMsgBadExpr));
  return ResolveAssocElement(node) != nullptr;
}

}  // namespace vesqua::script
