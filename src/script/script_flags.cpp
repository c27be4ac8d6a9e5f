// The script flags.
#include "script/script_flags.h"

#include "script/context.h"

namespace vesqua::script {

// Sets and tests single bits of the flag bitmap, counting from each byte's high bit; the free
// functions apply this to the context's flags.
void ScriptFlags::Set(int32_t n, bool on) {
  if (n < 0 || n >= kCount) return;
  // Flag 10 lies in byte 1 with mask 0x20.
  uint8_t mask = static_cast<uint8_t>(0x80u >> (n % 8));
  if (on) {
    bits[n / 8] |= mask;
  } else {
    bits[n / 8] &= static_cast<uint8_t>(~mask);
  }
}

int ScriptFlags::Test(int32_t n) const {
  if (n < 0 || n >= kCount) return 0;
  return (bits[n / 8] >> (7 - n % 8)) & 1;
}

void ClearScriptFlags() {
  Context().flags.Clear();
}
void SetScriptFlag(int32_t n, int on) {
  Context().flags.Set(n, on != 0);
}
int TestScriptFlag(int32_t n) {
  return Context().flags.Test(n);
}

}  // namespace vesqua::script
