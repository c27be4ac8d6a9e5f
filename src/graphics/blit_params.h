// The eight-word record every blit takes: operation, transparency rule and
// their parameters. A blit copies it and never changes the caller's record.
#pragma once

#include <cstdint>

namespace vesqua::graphics {

class Surface;

// Operation numbers (flags bits 0-3).
enum BlitOperation : uint32_t {
  kBlitCopy = 0,             // BLIT_COPY
  kBlitOffset = 1,           // OFFSET: brightness, level 0..512
  kBlitBlend = 2,            // BLEND: mix at a constant level
  kBlitAdd = 3,              // ADD
  kBlitSub = 4,              // SUB
  kBlitRule = 5,             // BLIT_RULE: soft-edged rule transition
  kBlitRuleHard = 6,         // hard-edged rule transition
  kBlitXor = 10,             // XOR
  kBlitDestAlphaBlend = 11,  // DESTALPHABLEND
};

// Transparency rules (flags bits 4-5, the "row").
enum BlitAlphaRule : uint32_t {
  kAlphaCopy = 0 << 4,   // ALPHACOPY: T = Ts
  kAlphaSet = 1 << 4,    // ALPHASET: opacities add
  kAlphaReset = 2 << 4,  // ALPHARESET: the source's opacity is taken away
  kAlphaKeep = 3 << 4,   // ALPHAKEEP: T = Td
};

// Other flag bits.
enum BlitFlag : uint32_t {
  kBlitOperationMask = 0x0F,
  kBlitRuleMask = 0x30,
  kBlitSourceAlpha = 0x10000,   // ALPHAMASK: the source's own opacity weights it
  kBlitRuleInvert = 0x20000,    // rule inversion (kept only for the hard-edged rule)
  kBlitChannelMask = 0x40000,   // channel_mask is ANDed into the source
  kBlitKeepBlend = 0x10000000,  // BLEND is never shortened to a copy
};

struct BlitParams {
  uint32_t flags = 0;         // operation | rule | flag bits
  int32_t level = 0;          // signed 16-bit value in the low half
  uint32_t color_key = 0;     // carried, never read on 32-bit surfaces
  uint32_t dest_key = 0;      // carried, never read
  uint32_t channel_mask = 0;  // bytes 0-2: blue, green, red masks
  Surface* rule = nullptr;    // grey rule picture of the rule operations; not owned
  uint32_t rule_mask1 = 0;    // carried, never read
  uint32_t rule_mask2 = 0;    // carried, never read
};

}  // namespace vesqua::graphics
