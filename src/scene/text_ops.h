// Message markup compiled into text operations, and the measuring of
// compiled lines for wrapping and centring.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "script/variables.h"

namespace vesqua::script {
class ScriptCommand;
class TextScript;
}  // namespace vesqua::script

namespace vesqua::scene {

enum TextOpTag : uint32_t {
  kTextOpEnd = 0,
  kTextOpChar = 1,     // a byte, or lead x 256 + trail; 10 is a line break
  kTextOpDelay = 2,    // milliseconds per character
  kTextOpPause = 3,    // the pause code's number N
  kTextOpColor = 4,    // 0x00BBGGRR
  kTextOpBold = 5,     // 1 on, 0 off
  kTextOpWaits = 6,    // character waits: 1 on, 0 off
  kTextOpVoice = 7,    // const char* to the voice name, owned by the array
  kTextOpShadow = 8,   // 1 on, 0 off
  kTextOpOutline = 9,  // 1 on, 0 off
};

struct TextOp {
  uint32_t tag = kTextOpEnd;
  intptr_t value = 0;

  // The voice file name of a kTextOpVoice operation (NUL-terminated CP932).
  const char* VoiceName() const { return reinterpret_cast<const char*>(value); }
};

// The operations an array holds, the end operation included.
inline constexpr int kTextOpCapacity = 1024;

// An array of kTextOpCapacity operations that owns the voice names its
// operations point to: they live until the array is cleared or destroyed,
// whatever its operations are changed to in between (a caller may make an
// operation the end for a while). Starts as one end operation.
class TextOpArray {
 public:
  TextOpArray();
  ~TextOpArray();
  TextOpArray(const TextOpArray&) = delete;
  TextOpArray& operator=(const TextOpArray&) = delete;

  TextOp* Ops() { return ops_.get(); }
  const TextOp* Ops() const { return ops_.get(); }
  TextOp& operator[](int i) { return ops_[i]; }
  const TextOp& operator[](int i) const { return ops_[i]; }

  // Frees the voice names; the first operation becomes the end.
  void Clear();
  // A copy of `name` the array keeps; its address stays valid until Clear.
  const char* KeepName(std::string_view name);
  size_t NameCount() const { return names_.size(); }

 private:
  std::unique_ptr<TextOp[]> ops_;
  std::vector<std::unique_ptr<char[]>> names_;
};

// Compiles message text (CP932, up to its end or a NUL byte) into `ops`
// from its first operation and answers the operation just after the end
// operation written. Variables are read through `record`'s interpreter
// (null: only "@" names are found). A text needing more than 1023
// operations is cut there; expansions nest at most 16 deep (deeper
// references give nothing); names end after 127 bytes. A missing variable
// raises ScriptError2 "0004" naming it at `record`'s line (0 without one),
// and `ops` is left cleared. Malformed codes never fail.
TextOp* CompileMessageText(script::ScriptCommand* record, TextOpArray* ops, std::string_view text);

// Adds to *width the display width (1 below 256, 2 above) of the character
// operations from `op` up to the next line break, and answers the
// operation after that break, or the end operation when there is none.
const TextOp* TextOpsWidth(const TextOp* op, int32_t* width);
TextOp* TextOpsWidth(TextOp* op, int32_t* width);

// The first character operation from `op` that does not fit into `width`
// display units (line breaks count as one unit, other operations none);
// the end operation when all fit.
const TextOp* TextOpsCutAt(const TextOp* op, int32_t width);
TextOp* TextOpsCutAt(TextOp* op, int32_t width);

// A "@" name in the global variables, any other in the interpreter's
// locals (none without an interpreter). `kind` is script::kVarInt or
// script::kVarString. Null when there is no such variable.
script::VarEntry* LookupScriptVariable(script::TextScript* script, uint16_t kind,
                                       std::string_view name);

}  // namespace vesqua::scene
