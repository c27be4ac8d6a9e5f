// What the grammar's actions build: command records, parameters, trees and
// the lowering of structured statements into jumps to generated labels.
// Every function takes ownership of the values it is handed, also when it
// raises, so a failed parse leaks nothing.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "script/expr_node.h"
#include "script/param_entry.h"
#include "script/script_command.h"

namespace vesqua::script {
class TextScript;
}

namespace vesqua::script::parse {

struct TextFree {
  void operator()(char* text) const { std::free(text); }
};
struct NodeFree {
  void operator()(ExprNode* node) const { DeleteExprTreePtr(node); }
};
struct ParamsFree {
  void operator()(ParamEntry* first) const { FreeParamList(first); }
};
using Text = std::unique_ptr<char, TextFree>;
using Node = std::unique_ptr<ExprNode, NodeFree>;
using Params = std::unique_ptr<ParamEntry, ParamsFree>;
using Command = std::unique_ptr<ScriptCommand>;

// Appends `record` (its pending labels bound) to the command list.
void AppendStatement(TextScript* s, ScriptCommand* record);

// Records; `line` is the line of the statement's first token.
ScriptCommand* WithParam(TextScript* s, int line, uint8_t code, const char* name, Node value);
ScriptCommand* WithList(TextScript* s, int line, uint8_t code, Params list);
ScriptCommand* ArraySize(TextScript* s, int line, uint32_t variable_type, Text name, Node size);
ScriptCommand* ArrayClear(TextScript* s, int line, Node word, Node variable);
ScriptCommand* Assign(TextScript* s, int line, uint8_t code, Node target, Node value);
// The list, then LABEL (the label's word, or "*" when null).
ScriptCommand* Fork(TextScript* s, int line, Node label, Params list);
ScriptCommand* Call(TextScript* s, int line, Node label, Params list, Params args, bool with_args);
ScriptCommand* Wait(TextScript* s, int line, Node second, Params list);
ScriptCommand* Message(TextScript* s, int line, uint8_t code, Text text);
ScriptCommand* SubCommand(TextScript* s, int line, uint8_t code, Node word, Params list);
ScriptCommand* Function(TextScript* s, int line, Node name, Params args, bool with_args);
// A label line; emits its record itself.
void Label(TextScript* s, int line, Node name);

// Block lowering. Functions answering a record yield it to the statement
// list; the others emit what they make themselves.
ScriptCommand* OpenIf(TextScript* s, int line, Node judge);
void Elif(TextScript* s, int line, Node judge);
void Else(TextScript* s, int line);
ScriptCommand* OpenWhile(TextScript* s, int line, Node judge);
ScriptCommand* OpenSwitch(TextScript* s, int line, Node judge);
void Case(TextScript* s, int line, Node judge);
void Default(TextScript* s, int line);
ScriptCommand* OpenInit(TextScript* s, int line);
ScriptCommand* OpenMakeMenu(TextScript* s, int line, Params list);
ScriptCommand* Break(TextScript* s, int line);
ScriptCommand* CloseBlock(TextScript* s, int line);

// Parameters.
ParamEntry* Param(const char* name, Node value);
ParamEntry* ListParam(Text name, Node chain);
ParamEntry* AppendParam(Params list, Params entry);
ExprNode* AppendValue(Node chain, Node value);

// Trees.
ExprNode* Op(TextScript* s, int32_t code, Node left, Node right);
// SUBSTR: left a, right b, c chained as the next of b.
ExprNode* Substr(TextScript* s, Node a, Node b, Node c);
ExprNode* Leaf(TextScript* s, uint32_t type, Text text);
ExprNode* Computed(TextScript* s, uint32_t type, Node name);
ExprNode* Element(Node variable, Node index);
ExprNode* WholeArray(Node variable);
ExprNode* Assoc(TextScript* s, Node map_name, Node key);
ExprNode* CommandValue(Command record);

}  // namespace vesqua::script::parse
