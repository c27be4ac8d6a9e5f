// Command records: one compiled statement each, chained in their
// interpreter's command list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/tree_list.h"
#include "script/expr_node.h"
#include "script/param_entry.h"
#include "script/variables.h"

namespace vesqua::script {

class TextScript;

class ScriptCommand : public base::TreeListNode {
 public:
  // Made by TextScript::CreateCommand; `script` is the interpreter that
  // compiled it, also for records used as values (which sit in no list).
  ScriptCommand(TextScript* script, int line);
  // Frees the parameter list (the arguments are its tail).
  ~ScriptCommand() override;
  // Records of this class come from a pool; derived ones from the heap.
  static void* operator new(size_t size);
  static void operator delete(void* block, size_t size);

  // Runs the record; answers the next record, or null to end the chain.
  // `argument` receives a result for records used as values.
  virtual ScriptCommand* Execute(ExprNode* argument);

  // The record the LABEL parameter names, upper-cased ("0003" at this
  // record's line when it is absent or names nothing). A label written as
  // a constant is looked up once and kept while the interpreter's labels
  // stay as they were.
  ScriptCommand* JumpTarget();
  // True when the record has a LABEL parameter.
  bool HasLabelParam() const;

  // Appends an entry (taking the tree) at the end of the parameter list;
  // answers the list's head.
  ParamEntry* AddParam(const char* name, ExprNode* value);
  // Appends a whole list at the end of the parameter list.
  void AppendParams(ParamEntry* list);
  // The first entry of that name (byte for byte; ask in upper case).
  ParamEntry* FindParam(std::string_view name) const { return FindNamedEntry(params, name); }

  // Evaluation. Variables resolve in this record's interpreter (names
  // beginning with "@" in the global map); every error is a ScriptError2
  // at this record's line. Integer contexts take only integer trees and
  // string contexts only string trees ("0008" otherwise); a null node is
  // "0008" too.
  int32_t EvalInt(ExprNode* node);
  void EvalString(ExprNode* node, std::string* out);
  std::string EvalToString(ExprNode* node);

  // The name of the variable a node denotes: the spelled (upper-case) name,
  // or a computed name's value upper-cased; "変数名を表す式ではありません。"
  // for a node that is no variable reference.
  std::string GetVariableName(ExprNode* node);
  // The record a variable node denotes, or null: a scalar, the array of an
  // element or whole-array node, an associative array, or its element named
  // by the key variable's name.
  VarEntry* ResolveAssocElement(ExprNode* node);
  // The map a name selects: global for "@" names, else the locals.
  VariableMap& MapFor(std::string_view name);
  VarEntry* FindVariable(uint16_t kind, std::string_view name);
  VarEntry* SetIntVariable(std::string_view name, int32_t value);
  VarEntry* SetStringVariable(std::string_view name, const char* text);

  // A variable's name as GetVariableName gives it, without a copy for a
  // spelled name: then `symbol` is its interned record, through which a
  // lookup is remembered (VariableMap shapes) instead of repeated.
  struct NameRef {
    const std::string* name;
    SymbolRecord* symbol;  // null for a computed name
  };
  // `computed` holds a computed name; it must outlive the answer.
  NameRef VariableName(ExprNode* node, std::string* computed) {
    if (node && (node->type & (kTypeInterned | kTypeVariable)) == (kTypeInterned | kTypeVariable) &&
        node->value.symbol) {
      return NameRef{&node->value.symbol->name, node->value.symbol};
    }
    *computed = GetVariableName(node);
    return NameRef{computed, nullptr};
  }
  VarEntry* FindVariable(uint16_t kind, const NameRef& name);
  VarEntry* SetIntVariable(const NameRef& name, int32_t value);
  VarEntry* SetStringVariable(const NameRef& name, const char* text);
  // The assignment statement: every target form; the variables stay as
  // they were when it fails.
  void Assign(ExprNode* target, ExprNode* value);

  // Parameter getters (ask in upper case; the first entry of the name
  // counts). A parameter written only as a list NAME=[...] has no single
  // value and reads as absent.
  bool GetParamInt(std::string_view name, int32_t* out);
  bool GetParamString(std::string_view name, std::string* out);
  int32_t GetParamIntDefault(std::string_view name, int32_t fallback);
  // Up to n values of the list form into `values`; answers how many (0
  // when absent, when n is 0 or for a single value).
  int GetParamInts(std::string_view name, int32_t* values, int n);
  // The i-th value (from 0) of the list form; false when absent or short.
  bool GetParamIntAt(std::string_view name, int i, int32_t* out);
  bool GetParamStringAt(std::string_view name, int i, std::string* out);
  // The string value; when absent a copy of the fallback, or nullopt
  // without one.
  std::optional<std::string> GetParamStringDup(std::string_view name, const char* fallback);

  // Raises ScriptError2 with the formatted message at this record's line.
  [[noreturn]] void Fail(const char* format, ...) const __attribute__((format(printf, 2, 3)));

  TextScript* Script() const { return script_; }
  // The following record of the command list, or null.
  ScriptCommand* NextCommand() const { return static_cast<ScriptCommand*>(Next()); }

  uint16_t line = 0;        // source line of the statement (cut to 16 bits)
  uint8_t code = 0;         // command code (CommandCode)
  uint8_t sub_command = 0;  // sub-command word's number, 0 when none

 private:
  // The interpreter's label generation when jump_target_ was kept (here,
  // in the room the byte fields leave).
  uint32_t jump_generation_ = 0;

 public:
  ParamEntry* params = nullptr;
  ScriptCommand* linked = nullptr;  // CASE: its SWITCH record
  ParamEntry* arguments = nullptr;  // CALL/FUNCTION (...): tail of params

 private:
  int32_t EvalOperator(ExprNode* node);
  int32_t EvalIntFunction(ExprNode* node);
  std::string EvalStringOperator(ExprNode* node);
  // Runs a [command] value; answers the node that received its result.
  void RunCommandValue(ExprNode* node, ExprNode* result);
  int32_t ReadIntVariable(const NameRef& name);
  int32_t ReadIntElement(const NameRef& name, ExprNode* index);
  std::string ReadStringVariable(const NameRef& name);
  std::string ReadStringElement(const NameRef& name, ExprNode* index);
  int32_t SystemVariable(const std::string& name, bool* found);
  int32_t EvalDefined(ExprNode* node);
  int32_t EvalInkey(ExprNode* node);
  int32_t EvalInputNum(ExprNode* node);
  std::string EvalInputStr(ExprNode* node);
  int32_t EvalFileCheck(ExprNode* node);
  int32_t EvalGetArgNum(ExprNode* node);
  std::string EvalGetArgStr(ExprNode* node);
  std::string EvalSubstr(ExprNode* node);
  void AssignWholeArray(ExprNode* target, ExprNode* value);
  void AssignWholeMap(ExprNode* target, ExprNode* value);
  void AssignString(ExprNode* target, ExprNode* value);
  void AssignInt(ExprNode* target, ExprNode* value);
  // The index of an element node, checked against the array of that kind
  // and name (which must exist); answers the array, looked up again after
  // the index ran.
  VarEntry* CheckedElement(uint16_t kind, const NameRef& name, ExprNode* index,
                           const char* missing_format, int32_t* i);

  TextScript* script_;
  ScriptCommand* jump_target_ = nullptr;  // see jump_generation_
};

// Call arguments (a CALL's argument list), evaluated by the command that
// asks for them. The default when the name is absent (or list-only).
int32_t GetNamedArgInt(ScriptCommand* asker, ParamEntry* list, std::string_view name,
                       int32_t fallback);
// False, out untouched, when absent.
bool GetNamedArgString(ScriptCommand* asker, ParamEntry* list, std::string_view name,
                       std::string* out);

}  // namespace vesqua::script
