// Integer evaluation: constants, variables, elements, command values and
// the integer operators.
#include "base/utility.h"
#include "script/context.h"
#include "script/detail/eval_depth.h"
#include "script/script_command.h"
#include "script/script_error.h"
#include "script/symbol.h"
#include "script/text_functions.h"
#include "script/text_script.h"

namespace vesqua::script {
namespace {

// The operators whose right operand is evaluated first.
int32_t Combine(int32_t code, int32_t a, int32_t b) {
  // EvalOperator passes only the nine codes of its first group, so the default stands for kOpLe. A
  // code added to that group needs its own case here, or it would be compared as <=.
  switch (code) {
    case kOpAdd: return WrapAdd(a, b);
    case kOpSub: return WrapSub(a, b);
    case kOpMul: return WrapMul(a, b);
    case kOpEq: return a == b;
    case kOpNe: return a != b;
    case kOpGt: return a > b;
    case kOpGe: return a >= b;
    case kOpLt: return a < b;
    default: return a <= b;
  }
}

}  // namespace

// Runs the record held by the node. When Execute answers a further record, the chain is run on
// from there with the same `result`. The node keeps owning its record, so the same tree can be
// evaluated again.
void ScriptCommand::RunCommandValue(ExprNode* node, ExprNode* result) {
  ScriptCommand* record = node->value.command;
  if (!record) Fail("%s", ScriptMessageText(kMsgBadExpr));
  ScriptCommand* next = record->Execute(result);
  if (next) record->Script()->ExecuteChain(next, result);
}

// Works in two stages: constants, plain variables and command values return from the first switch,
// and only node kinds that may recurse through operands or indexes go on to the depth guard and
// the second switch.
int32_t ScriptCommand::EvalInt(ExprNode* node) {
  if (!node) Fail("%s", ScriptMessageText(kMsgBadExpr));
  switch (node->type) {
    case kNodeInt: return node->value.integer;
    case kNodeIntVar: {
      std::string computed;
      return ReadIntVariable(VariableName(node, &computed));
    }
    // Statements run as values nest through the run loop, not here; the
    // stack's guard stops a script that recurses so without end.
    case kNodeCommandValue: {
      // Starts as the integer 0, so a command that leaves it untouched yields 0, while one that
      // stores a string is refused below.
      ExprNode result;
      RunCommandValue(node, &result);
      if (result.type != kNodeInt) Fail("コマンドの戻り値が不正です。");
      return result.value.integer;
    }
    default: break;
  }
  // Everything below may evaluate further trees.
  EvalDepth depth(*this);
  std::string computed;
  switch (node->type) {
    case kNodeIntElement:
      if (!node->left) break;  // a whole array has no integer value
      return ReadIntElement(VariableName(node, &computed), node->left);
    case kNodeComputedInt: {
      if (!node->left) break;
      NameRef name = VariableName(node, &computed);
      // For a computed name, left holds the name expression and right the index; no right child
      // means a scalar.
      return node->right ? ReadIntElement(name, node->right) : ReadIntVariable(name);
    }
    case kNodeAssoc: {
      // The element's kind follows its key, so an integer variable as key reads an integer. Empty
      // braces name the whole map, which has no integer value.
      if (!node->right || !node->IsIntValued()) break;
      VarEntry* entry = ResolveAssocElement(node);
      // Null covers both a missing map and a missing key, so the one message serves for either.
      if (!entry) {
        Fail("連想配列変数が存在しません。(%%%s)", GetVariableName(node->right).c_str());
      }
      return entry->value.integer;
    }
    case kNodeOperator: return EvalOperator(node);
    default: break;
  }
  // Reached by the cases that break above as well as by node kinds with no integer value.
  Fail("%s", ScriptMessageText(kMsgBadExpr));
}

int32_t ScriptCommand::EvalOperator(ExprNode* node) {
  ExprNode* l = node->left;
  ExprNode* r = node->right;
  int32_t code = node->value.integer;
  switch (code) {
    case kOpAdd:
    case kOpSub:
    case kOpMul:
    case kOpEq:
    case kOpNe:
    case kOpGt:
    case kOpGe:
    case kOpLt:
    case kOpLe: {
      // The right operand first, as the language always did.
      int32_t b = EvalInt(r);
      // The order shows when operands run commands: in 10 - 3 the 3 is evaluated first, then the
      // 10, and Combine still computes a - b = 7.
      return Combine(code, EvalInt(l), b);
    }
    case kOpDiv:
    case kOpMod: {
      // Unlike the group above, division and remainder evaluate the left operand first. Both
      // operands are evaluated before the divisor is tested.
      int32_t a = EvalInt(l);
      int32_t b = EvalInt(r);
      // WrapDiv and WrapMod would quietly give 0 for a zero divisor, so the script error has to be
      // raised here.
      if (b == 0) Fail("%s", ScriptMessageText(kMsgDivideByZero));
      return code == kOpDiv ? WrapDiv(a, b) : WrapMod(a, b);
    }
    case kOpNeg: return WrapNeg(EvalInt(l));
    case kOpStrEq:
    case kOpStrNe: {
      std::string a = EvalToString(l);
      // The left text is already in `a`, which fixes the order of evaluation; passing both calls
      // as arguments would leave it unspecified.
      bool equal = EqualNoCase(a, EvalToString(r));
      return code == kOpStrEq ? equal : !equal;
    }
    // The right operand is skipped when the left one decides the result, so a command inside it
    // does not run. The same holds for kOpOr.
    case kOpAnd: return EvalInt(l) != 0 && EvalInt(r) != 0;
    case kOpOr: return EvalInt(l) != 0 || EvalInt(r) != 0;
    case kOpNot: return EvalInt(l) == 0;
    default: return EvalIntFunction(node);
  }
}

// Takes the codes EvalOperator does not handle. String operators such as kOpConcat match no case
// here and end in the script error.
int32_t ScriptCommand::EvalIntFunction(ExprNode* node) {
  ExprNode* l = node->left;
  ExprNode* r = node->right;
  switch (node->value.integer) {
    case kOpFlag: return TestScriptFlag(EvalInt(l));
    case kOpRandom: {
      // A zero modulus gives 0 rather than stopping the script.
      int32_t n = EvalInt(l);
      return n == 0 ? 0 : WrapMod(base::Random(), n);
    }
    case kOpAtoi: {
      std::string text = EvalToString(l);
      // With a second operand one comma-separated field is read, otherwise the whole text.
      return r ? GetCommaFieldInt(text, EvalInt(r)) : ReadDecimal(text);
    }
    case kOpGetOrder: {
      int32_t i = EvalInt(l);
      const std::vector<int32_t>& order = Context().order;
      // An index outside the list answers 0 and raises no error.
      return i >= 0 && static_cast<size_t>(i) < order.size() ? order[i] : 0;
    }
    case kOpGetArgNum: return EvalGetArgNum(node);
    case kOpDefined: return EvalDefined(l);
    case kOpInputNum: return EvalInputNum(node);
    case kOpInkey: return EvalInkey(node);
    case kOpFileCheck: return EvalFileCheck(node);
    case kOpMTime: return static_cast<int32_t>(Host().MilliClock());
    case kOpPast: {
      int32_t a = EvalInt(l);
      // Left is the earlier time and is evaluated first. Wrapping subtraction keeps the difference
      // right when the 32-bit clock passes its top: from 2147483647 to -2147483647 gives 2.
      return WrapSub(EvalInt(r), a);
    }
    case kOpScreenWidth: return Host().ScreenWidth();
    case kOpScreenHeight: return Host().ScreenHeight();
    case kOpMouseX: return Host().Input().mouse_x;
    case kOpMouseY: return Host().Input().mouse_y;
    default: break;
  }
  Fail("%s", ScriptMessageText(kMsgBadExpr));
}

int32_t ScriptCommand::EvalGetArgNum(ExprNode* node) {
  std::string name = UpperName(EvalToString(node->left));
  int32_t fallback = EvalInt(node->right);
  // Fetched after both operands, since either may have run a command that changed the call stack.
  // The last frame is the innermost call, and its arguments are the ones searched.
  const std::vector<CallFrame>& frames = script_->Frames();
  if (frames.empty()) return fallback;
  return GetNamedArgInt(this, frames.back().arguments, name.c_str(), fallback);
}

}  // namespace vesqua::script
