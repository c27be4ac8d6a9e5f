// The parser's stack of open blocks, kept by the interpreter being
// compiled.
#pragma once

#include <cstdint>

namespace vesqua::script {

class ScriptCommand;

// Kinds of the open-block stack.
enum class BlockKind : uint16_t {
  kIf = 1,  // two per IF: the end label, then the false-branch label
  kWhile,
  kInit,
  kMakeMenu,
  kSwitch,     // the end label and the SWITCH record
  kCaseChain,  // below its SWITCH: the number of the next case label
};

struct BlockEntry {
  BlockKind kind;
  uint16_t label;
  ScriptCommand* command;  // the SWITCH record for kSwitch, else null
};

struct OpenBlocks {
  static constexpr int kCapacity = 64;
  BlockEntry entries[kCapacity];
  int count = 0;
};

}  // namespace vesqua::script
