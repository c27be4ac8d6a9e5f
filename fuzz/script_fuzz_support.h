// Shared pieces of the script fuzz targets: an interpreter whose includes
// are small fixed texts, and a sink that drops the trace lines.
#pragma once

#include <string>

#include "platform/debug_out.h"
#include "script/text_script.h"

namespace vesqua::script::fuzz {

// Names beginning with 'a' include a short text of their own (so nesting
// and the repeated-file check are reached); every other name is missing.
class FuzzScript : public TextScript {
 public:
  intptr_t OnEvent(int code, intptr_t arg1, intptr_t /*arg2*/) override {
    if (code != kEventIncludeText) return 0;
    std::string name = reinterpret_cast<const char*>(arg1);
    if (name.empty() || name[0] != 'a') return 0;
    return reinterpret_cast<intptr_t>(new std::string("%X := 1\nINCLUDE \"a" + name + "\"\n"));
  }
};

class NullSink : public platform::DebugSink {
 public:
  void Write(std::string_view) override {}
};

}  // namespace vesqua::script::fuzz
