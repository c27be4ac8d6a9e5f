// Helpers of the script tests.
#include "script_test_util.h"

#include <algorithm>
#include <cstdlib>

#include "base/exception_handle.h"
#include "script/detail/grammar.h"
#include "script/detail/lexer.h"

namespace vesqua::script::test {

// A found text is handed over as a new heap string that nothing here deletes. Returning 0 means
// there is no such file, which differs from an empty one: that still yields a non-null pointer.
// Other events are answered with 0 as well.
intptr_t MemoryScript::OnEvent(int code, intptr_t arg1, intptr_t /*arg2*/) {
  if (code != kEventIncludeText) return 0;
  std::string name = reinterpret_cast<const char*>(arg1);
  // Noted before the lookup, so `asked` also holds names that were not in the table.
  asked.push_back(name);
  auto it = files.find(name);
  if (it == files.end()) return 0;
  return reinterpret_cast<intptr_t>(new std::string(it->second));
}

std::vector<std::string> Tokens(std::string_view text, MemoryScript* script) {
  MemoryScript local;
  // The fallback has no files, so a text with INCLUDE needs a script passed in with its table
  // filled.
  if (!script) script = &local;
  Lexer& lexer = script->GetLexer();
  lexer.Start(text, "test.txt");
  std::vector<std::string> out;
  // The limit keeps a lexer that never reports the end from hanging the tests. A text of more than
  // 10000 tokens would be cut off without a sign.
  for (int guard = 0; guard < 10000; ++guard) {
    YYSTYPE value;
    YYLTYPE location{};
    int token;
    try {
      token = lexer.NextToken(&value, &location);
    } catch (const ScriptError2& e) {
      // The line comes from the exception, since `location` may not have been filled when the
      // lexer threw.
      out.push_back("error: " + e.message + " (line " + std::to_string(e.line) + ")");
      break;
    }
    if (token == 0) break;
    std::string item = std::to_string(location.first_line) + " " + ScriptTokenName(token);
    if (token == TOK_NUMBER) item += " " + std::to_string(value.number);
    if (token == TOK_LEXERROR) item += std::string(" ") + value.message;
    // These tokens carry a buffer from malloc that belongs to the receiver, so it is copied into
    // the item and then freed. The message of TOK_LEXERROR is not freed.
    if (TokenHasText(token)) {
      item += std::string(" ") + value.text;
      std::free(value.text);
    }
    out.push_back(item);
  }
  return out;
}

namespace {

// A code without a case prints as "op" and its number, so a new operator shows up in the dumps
// instead of failing.
std::string OpName(int code) {
  switch (code) {
    case kOpAdd: return "+";
    case kOpSub: return "-";
    case kOpMul: return "*";
    case kOpDiv: return "/";
    case kOpMod: return "MOD";
    case kOpNeg: return "neg";
    case kOpEq: return "==";
    case kOpNe: return "!=";
    case kOpStrEq: return "EQ";
    case kOpStrNe: return "NE";
    case kOpGt: return ">";
    case kOpGe: return ">=";
    case kOpLt: return "<";
    case kOpLe: return "<=";
    case kOpAnd: return "AND";
    case kOpOr: return "OR";
    case kOpNot: return "!";
    case kOpConcat: return ".";
    default: return "op" + std::to_string(code);
  }
}

// DumpTree does not follow the `next` of the node it is given, so lists have to come through here.
// An empty list gives an empty string, not "-".
std::string Chain(const ExprNode* first) {
  std::string out;
  for (const ExprNode* n = first; n; n = n->next) {
    if (!out.empty()) out += ", ";
    out += DumpTree(n);
  }
  return out;
}

}  // namespace

// Operators come out in prefix form, which shows the grouping without any precedence rules: an
// addition of 1 and the product of 2 and 3 prints as "+(1 *(2 3))". A null node prints as "-", so
// cases where a missing part has a meaning of its own test for it first.
std::string DumpTree(const ExprNode* node) {
  if (!node) return "-";
  std::string sub;
  switch (node->type) {
    case kNodeInt: return std::to_string(node->value.integer);
    case kNodeString: return "\"" + std::string(node->value.text) + "\"";
    case kNodeIntVar: return "%" + node->value.symbol->name;
    case kNodeStringVar: return "$" + node->value.symbol->name;
    case kNodeIntElement:
      // An element without an index prints as "%A[]", which keeps it apart from the plain variable
      // "%A".
      return "%" + node->value.symbol->name + "[" + (node->left ? DumpTree(node->left) : "") + "]";
    case kNodeStringElement:
      return "$" + node->value.symbol->name + "[" + (node->left ? DumpTree(node->left) : "") + "]";
    case kNodeComputedInt:
    case kNodeComputedString:
      return std::string(node->type == kNodeComputedInt ? "%" : "$") + "(" + DumpTree(node->left) +
             ")" + (node->right ? "[" + DumpTree(node->right) + "]" : "");
    // The left side is the name, itself a tree, and the right side the key. Empty braces stand for
    // the whole array.
    case kNodeAssoc:
      return "&" + DumpTree(node->left) + "{" + (node->right ? DumpTree(node->right) : "") + "}";
    case kNodeCommandValue: return "[cmd " + std::to_string(node->value.command->code) + "]";
    case kNodeOperator:
      sub = OpName(node->value.integer) + "(" + DumpTree(node->left);
      if (node->right) sub += " " + DumpTree(node->right);
      // Operands past the second hang on the right node's `next`. With a on the left and b, c, d
      // chained on the right, the result is "op(a b c, d)".
      if (node->right && node->right->next) sub += " " + Chain(node->right->next);
      return sub + ")";
    default: return "?" + std::to_string(node->type);
  }
}

std::vector<std::string> DumpRecords(TextScript& script) {
  // Which labels name which record.
  std::map<const ScriptCommand*, std::vector<std::string>> names;
  script.ForEachLabel(
      [&names](std::string_view name, ScriptCommand* target) { names[target].emplace_back(name); });
  std::vector<std::string> out;
  for (ScriptCommand* c = script.FirstCommand(); c; c = c->NextCommand()) {
    auto it = names.find(c);
    if (it != names.end()) {
      // Several labels may name one record; sorting them makes the dump independent of the order
      // in which ForEachLabel reports them.
      std::sort(it->second.begin(), it->second.end());
      for (const std::string& n : it->second) out.push_back(n + ":");
    }
    std::string line = std::to_string(c->line) + " " + std::to_string(c->code);
    if (c->sub_command) line += "." + std::to_string(c->sub_command);
    for (ParamEntry* p = c->params; p; p = p->next) {
      line += " ";
      // `arguments` points into the same list as `params`, so the bar marks where a command's own
      // parameters end and the passed arguments begin.
      if (p == c->arguments) line += "| ";
      if (p->name) line += p->name->name + "=";
      line += p->list ? "[" + Chain(p->list) + "]" : DumpTree(p->value);
    }
    // Only the code of the linked record is shown, so two links to different records of the same
    // code look alike.
    if (c->linked) line += " ->" + std::to_string(c->linked->code);
    out.push_back(line);
  }
  return out;
}

std::vector<std::string> Compile(std::string_view text, MemoryScript* script) {
  MemoryScript local;
  if (!script) script = &local;
  try {
    script->Compile(text, "test.txt");
  } catch (const base::ExceptionHandle& e) {
    // An error replaces the whole dump with this single entry. A caller that wants to look at the
    // interpreter afterwards must pass its own, as `local` is gone on return.
    return {std::string("error: ") + e.Source + "(" + std::to_string(e.Line) + "): " + e.Message};
  }
  return DumpRecords(*script);
}

}  // namespace vesqua::script::test
