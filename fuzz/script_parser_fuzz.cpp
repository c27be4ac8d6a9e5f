// Fuzzes the lexer and the parser together: compiling arbitrary bytes
// either builds records or raises an error record, and leaks nothing.
#include <cstdint>

#include "base/exception_handle.h"
#include "script/context.h"
#include "script_fuzz_support.h"

using namespace vesqua::script;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::NullSink* sink = new fuzz::NullSink;
  vesqua::platform::SetDebugSink(sink);
  {
    fuzz::FuzzScript script;
    try {
      script.Compile(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    } catch (const vesqua::base::ExceptionHandle&) {
    }
  }
  Context().Reset();
  return 0;
}
