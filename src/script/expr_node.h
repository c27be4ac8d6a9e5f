// Expression trees: the nodes that parameter values stay as until a command
// runs, their type words and operator codes, and constant folding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "script/symbol.h"

namespace vesqua::script {

class ScriptCommand;
class TextScript;

// Type word bits.
enum : uint32_t {
  kTypeVariable = 0x1,        // a variable reference
  kTypeInt = 0x2,             // integer-valued
  kTypeString = 0x4,          // string-valued
  kTypeIndexed = 0x8,         // array element, index in left
  kTypeKindFromRight = 0x10,  // value kind taken from the right child
  kTypeComputedName = 0x40,   // variable name computed by an expression
  kTypeIntConst = 0x10000,
  kTypeOwnedText = 0x20000,
  kTypeInterned = 0x40000,
  kTypeOwnedObject = 0x80000,
  kTypeOperator = 0x1000000,
  kTypeCommand = 0x2000000,
};

// Type words of the node kinds.
enum NodeType : uint32_t {
  kNodeInt = 0x10002,            // integer constant
  kNodeString = 0x20004,         // string constant, bare word, message text
  kNodeIntVar = 0x40003,         // %NAME
  kNodeStringVar = 0x40005,      // $NAME
  kNodeIntElement = 0x4000B,     // %NAME[i] (left: index; none: whole array)
  kNodeStringElement = 0x4000D,  // $NAME[i]
  kNodeComputedInt = 0x43,       // %(e), %(e)[i], %(e)[]
  kNodeComputedString = 0x45,    // $(e), $(e)[i], $(e)[]
  kNodeAssoc = 0x51,             // &NAME{key}, &(e){key}, &NAME{}
  kNodeOperator = 0x1000000,
  kNodeCommandValue = 0x2080000,  // [ command ], owning the record
};

// Operator codes (value of an operator node).
// clang-format off
enum OpCode : int32_t {
  kOpAdd = 0, kOpSub = 1, kOpMul = 2, kOpDiv = 3, kOpMod = 4, kOpNeg = 5,
  kOpEq = 7, kOpNe = 8, kOpStrEq = 9, kOpStrNe = 10, kOpGt = 11, kOpGe = 12,
  kOpLt = 13, kOpLe = 14, kOpAnd = 15, kOpOr = 16, kOpNot = 17, kOpConcat = 18,
  kOpFlag = 19, kOpRandom = 20, kOpItoa = 21, kOpItoaz = 22, kOpAtoi = 23,
  kOpSplit = 24, kOpGetOrder = 25, kOpGetArgNum = 26, kOpGetArgStr = 27,
  kOpDefined = 28, kOpInputNum = 29, kOpInputStr = 30, kOpInkey = 31,
  kOpHanToZen = 32, kOpFileCheck = 33, kOpSubstr = 34, kOpGetTime = 36,
  kOpMTime = 37, kOpPast = 38, kOpScreenWidth = 39, kOpScreenHeight = 40,
  kOpMouseX = 41, kOpMouseY = 42,
  kOpLast = 42,  // a higher code is an evaluation error
};
// clang-format on

// Script integer arithmetic: 32-bit, wrapping, never trapping. The callers
// report a zero divisor themselves; here it gives 0.
int32_t WrapAdd(int32_t a, int32_t b);
int32_t WrapSub(int32_t a, int32_t b);
int32_t WrapMul(int32_t a, int32_t b);
int32_t WrapNeg(int32_t a);
// Truncated toward zero; INT_MIN / -1 is INT_MIN.
int32_t WrapDiv(int32_t a, int32_t b);
// Sign of the dividend; INT_MIN % -1 is 0.
int32_t WrapMod(int32_t a, int32_t b);

// Ownership: a node owns its children, its argument chain and its value
// (text, name reference or command record).
struct ExprNode {
  union Value {
    int32_t integer;         // integer constant or operator code
    char* text;              // owned (malloc'ed) text
    SymbolRecord* symbol;    // interned name (one reference)
    ScriptCommand* command;  // owned command record
  };

  ExprNode* parent = nullptr;
  ExprNode* left = nullptr;
  ExprNode* right = nullptr;
  ExprNode* next = nullptr;  // argument chain
  uint32_t type = kNodeInt;
  Value value{};

  // Nodes come from a pool of their own.
  static void* operator new(size_t size);
  static void operator delete(void* block, size_t size);

  // The integer constant 0.
  ExprNode() = default;
  // Takes the value as it is (ownership per the type word).
  ExprNode(uint32_t type_word, Value v) : type(type_word), value(v) {}
  // Frees the value and the argument chain, then the children.
  ~ExprNode();
  ExprNode(const ExprNode&) = delete;
  ExprNode& operator=(const ExprNode&) = delete;

  // Appends `argument` at the end of the chain that starts at node->next;
  // its parent becomes `node`.
  static void AppendArgument(ExprNode* node, ExprNode* argument);
  // Unlinks the child from left, right or the argument chain and clears its
  // parent; 0 when `child` is none, else 1.
  static int DetachChild(ExprNode* node, ExprNode* child);
  // The name of an interned-name node or the text of an owned-text node;
  // otherwise raises the script error "式のタイプが違います" at line 0.
  const char* GetText() const;
  // Releases the value and deletes the argument chain; the node becomes
  // the integer constant 0.
  void FreeValue();
  // FreeValue, then deletes both subtrees.
  void DeleteTree();
  // FreeValue, then the integer constant v.
  void SetInt(int32_t v);

  bool IsIntValued() const {
    if (type & kTypeInt) return true;
    return (type & kTypeKindFromRight) && right && right->IsIntValued();
  }
  bool IsStringValued() const {
    if (type & kTypeString) return true;
    return (type & kTypeKindFromRight) && right && right->IsStringValued();
  }
  bool HasIndex() const {
    if (type & kTypeIndexed) return true;
    return (type == kNodeComputedInt || type == kNodeComputedString) && right;
  }
  ExprNode* GetIndex() const {
    if (type & kTypeIndexed) return left;
    if (type == kNodeComputedInt || type == kNodeComputedString) return right;
    return nullptr;
  }
  bool IsIntConst() const { return type == kNodeInt; }
  bool IsStringConst() const { return type == kNodeString; }
};

// Detaches the node from its parent and deletes its subtrees and value; the
// node itself stays for the caller.
void DeleteExprTree(ExprNode* node);
// Detaches and deletes the whole node, then clears the pointer.
void DeleteExprTreePtr(ExprNode*& node);

// A node of `type`: for a type with kTypeInterned the value is the text's
// name interned in the identifier table, otherwise an owned copy of the
// text. Left and right (either may be null) become its children.
ExprNode* MakeLeafNode(TextScript* script, uint32_t type, const char* text, ExprNode* left,
                       ExprNode* right);
// A node of `type` with `value`; operator nodes fold constants (the
// operands are then deleted and the constant answered). A constant division
// by zero deletes both operands and raises "0015: ゼロで割り算をしました" at
// the script's current line (any script: the lexer line of `script`).
ExprNode* MakeOperatorNode(TextScript* script, uint32_t type, int32_t value, ExprNode* left,
                           ExprNode* right);
// An integer constant node.
ExprNode* MakeIntNode(int32_t v);
// A string constant node owning a copy of the text.
ExprNode* MakeStringNode(std::string_view text);

}  // namespace vesqua::script
