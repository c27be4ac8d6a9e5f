// String evaluation: constants, variables, elements, command values and
// the string operators.
#include <cstdio>

#include "script/context.h"
#include "script/detail/eval_depth.h"
#include "script/script_command.h"
#include "script/script_error.h"
#include "script/symbol.h"
#include "script/text_functions.h"
#include "script/text_script.h"

namespace vesqua::script {

// Evaluates expression trees to text. Constants, plain variables and command values are answered
// at once, while elements, computed names and operators pass a depth guard first because they can
// recurse. Operators go through one switch that calls EvalInt for numeric operands and comes back
// here for text ones. Integers are not converted on the way: an integer node raises the script
// error, so a number has to go through one of the formatting operators.
void ScriptCommand::EvalString(ExprNode* node, std::string* out) {
  *out = EvalToString(node);
}

std::string ScriptCommand::EvalToString(ExprNode* node) {
  if (!node) Fail("%s", ScriptMessageText(kMsgBadExpr));
  switch (node->type) {
    // A null text counts as empty, since a std::string cannot be built from a null pointer.
    case kNodeString: return node->value.text ? node->value.text : "";
    case kNodeStringVar: {
      std::string computed;
      return ReadStringVariable(VariableName(node, &computed));
    }
    // Statements run as values nest through the run loop, not here; the
    // stack's guard stops a script that recurses so without end.
    case kNodeCommandValue: {
      ExprNode result;
      RunCommandValue(node, &result);
      // The text is copied out before `result` is destroyed and frees it. A command that leaves
      // `result` untouched leaves an integer 0 there, which raises the script error here.
      return EvalToString(&result);
    }
    default: break;
  }
  // Everything below may evaluate further trees.
  EvalDepth depth(*this);
  std::string computed;
  switch (node->type) {
    case kNodeStringElement:
      if (!node->left) break;  // a whole array has no string value
      return ReadStringElement(VariableName(node, &computed), node->left);
    case kNodeComputedString: {
      if (!node->left) break;
      NameRef name = VariableName(node, &computed);
      return node->right ? ReadStringElement(name, node->right) : ReadStringVariable(name);
    }
    case kNodeAssoc: {
      // The element's kind follows its key, so only a string variable as key gives text. Empty
      // braces name the whole map and fail as well.
      if (!node->right || !node->IsStringValued()) break;
      VarEntry* entry = ResolveAssocElement(node);
      if (!entry) {
        Fail("連想配列が存在しません。(%s{%s})", GetVariableName(node).c_str(),
             GetVariableName(node->right).c_str());
      }
      return entry->Text();
    }
    case kNodeOperator: return EvalStringOperator(node);
    default: break;
  }
  Fail("%s", ScriptMessageText(kMsgBadExpr));
}

std::string ScriptCommand::EvalStringOperator(ExprNode* node) {
  ExprNode* l = node->left;
  ExprNode* r = node->right;
  switch (node->value.integer) {
    case kOpConcat: {
      std::string out = EvalToString(l);
      // Appending in a second statement makes the left operand run before the right one.
      out += EvalToString(r);
      return out;
    }
    case kOpItoa:
    case kOpItoaz: {
      int32_t n = EvalInt(l);
      // The width is required: a missing right operand is null, and EvalInt raises the script
      // error for it.
      int32_t width = EvalInt(r);
      return FormatItoa(n, width, node->value.integer == kOpItoaz);
    }
    case kOpSplit: {
      std::string text = EvalToString(l);
      std::string out;
      GetCommaField(text, EvalInt(r), &out);
      return out;
    }
    case kOpGetArgStr: return EvalGetArgStr(node);
    case kOpInputStr: return EvalInputStr(node);
    case kOpHanToZen: return HanToZen(EvalToString(l));
    case kOpSubstr: return EvalSubstr(node);
    case kOpGetTime: {
      LocalTime t = Host().Now();
      // Seven 32-bit numbers of at most 11 characters, six commas and the NUL need 84 bytes, so
      // even odd clock values fit.
      char text[96];
      std::snprintf(text, sizeof text, "%d,%d,%d,%d,%d,%d,%d", t.year, t.month, t.day, t.weekday,
                    t.hour, t.minute, t.second);
      return text;
    }
    default: break;
  }
  Fail("%s", ScriptMessageText(kMsgBadExpr));
}

std::string ScriptCommand::EvalGetArgStr(ExprNode* node) {
  const std::vector<CallFrame>& frames = script_->Frames();
  // Outside a call the name operand is not evaluated at all; only the fallback is.
  if (frames.empty()) return EvalToString(node->right);
  std::string name = UpperName(EvalToString(node->left));
  std::string out;
  // The name may have run a command; the innermost frame is read after it.
  const std::vector<CallFrame>& now = script_->Frames();
  // Tested for empty again because the command run by the name may have changed the stack.
  ParamEntry* arguments = now.empty() ? nullptr : now.back().arguments;
  if (GetNamedArgString(this, arguments, name.c_str(), &out)) return out;
  // The fallback runs only when the argument is absent, whereas EvalGetArgNum evaluates its
  // fallback up front.
  return EvalToString(node->right);
}

// Positions and lengths count bytes. A negative start counts from the end, and a negative length
// takes the bytes before the start. With "ABCDEF", start -2 and length 2 become start 4 and give
// "EF"; start 5 and length -3 become start 2, length 3 and give "CDE".
std::string ScriptCommand::EvalSubstr(ExprNode* node) {
  std::string text = EvalToString(node->left);
  // Held in 64 bits so that negating the smallest 32-bit length, or adding start and length,
  // cannot overflow.
  int64_t start = EvalInt(node->right);
  // The length is no child of its own: it is chained as the next of the start operand.
  int64_t length = EvalInt(node->right ? node->right->next : nullptr);
  int64_t size = static_cast<int64_t>(text.size());
  if (start < 0) start += size;
  if (length < 0) {
    start += length;
    length = -length;
  }
  // A range that leaves the text is refused, not clipped. Start equal to the size with length 0
  // still passes and gives an empty string.
  if (start < 0 || start + length > size) {
    // Shown as the script's 32-bit numbers.
    Fail("文字位置の指定が文字の大きさを超えています (開始位置=%d 長さ=%d)",
         static_cast<int32_t>(start), static_cast<int32_t>(length));
  }
  return text.substr(static_cast<size_t>(start), static_cast<size_t>(length));
}

}  // namespace vesqua::script
