// Fuzzes the script lexer: every token of arbitrary bytes, up to the end of
// the input or the first lexical error.
#include <cstdint>

#include "script_fuzz_support.h"

using namespace vesqua::script;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzScript script;
  try {
    script.ScanTokens(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt");
  } catch (const ScriptError2&) {
  }
  return 0;
}
