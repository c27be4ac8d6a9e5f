// Helpers of the script tests: token streams, record dumps and an
// interpreter that answers includes from memory.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "script/text_script.h"

namespace vesqua::script::test {

// An interpreter whose includes come from a table of texts.
class MemoryScript : public TextScript {
 public:
  std::map<std::string, std::string> files;
  std::vector<std::string> asked;  // names asked for, in order

  intptr_t OnEvent(int code, intptr_t arg1, intptr_t arg2) override;
};

// Every token of the text up to the end of the input, one string each:
// "line NAME" or "line NAME value" (numbers in decimal; texts as bytes).
// A lexical error ends the list with "error: message (line n)".
std::vector<std::string> Tokens(std::string_view text, MemoryScript* script = nullptr);

// A readable dump of a compiled script's records, one line each:
// "line code[.sub] params" with labels first as "NAME:" lines.
std::vector<std::string> DumpRecords(TextScript& script);
// A tree as text: 1, "abc", %A, $A, %A[i], op(code l r), ...
std::string DumpTree(const ExprNode* node);

// Compiles and dumps; a raised ExceptionHandle becomes
// "error: source(line): message".
std::vector<std::string> Compile(std::string_view text, MemoryScript* script = nullptr);

}  // namespace vesqua::script::test
