// The 2048 script flags: a 256-byte bitmap, flag i at bit 0x80 >> (i % 8)
// of byte i / 8 (the save file stores it byte for byte).
#pragma once

#include <cstdint>
#include <cstring>

namespace vesqua::script {

struct ScriptFlags {
  static constexpr int kCount = 2048;
  static constexpr int kBytes = kCount / 8;

  uint8_t bits[kBytes] = {};

  void Clear() { std::memset(bits, 0, sizeof bits); }
  // Numbers outside 0..2047 are ignored.
  void Set(int32_t n, bool on);
  // 1 when set; 0 when clear or outside 0..2047.
  int Test(int32_t n) const;
};

// The process-wide flags (the script context's).
void ClearScriptFlags();
void SetScriptFlag(int32_t n, int on);
int TestScriptFlag(int32_t n);

}  // namespace vesqua::script
