// Fuzzes the script lexer: every token of arbitrary bytes, up to the end of
// the input or the first lexical error.
#include <cstdint>
#include <cstdlib>

#include "script/grammar.h"
#include "script_fuzz_support.h"

using namespace vesqua::script;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzScript script;
  Lexer& lexer = script.GetLexer();
  lexer.Start(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt");
  try {
    for (;;) {
      YYSTYPE value;
      YYLTYPE location{};
      int token = lexer.NextToken(&value, &location);
      if (token == 0) break;
      switch (token) {
        case TOK_IDENTIFIER:
        case TOK_STRVARIABLE:
        case TOK_NUMVARIABLE:
        case TOK_PARAMNAME:
        case TOK_STRINGS1:
        case TOK_MESSAGE:
        case TOK_MESSAGE2: std::free(value.text); break;
        default: break;
      }
    }
  } catch (const ScriptError2&) {
  }
  return 0;
}
