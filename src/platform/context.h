// Process-wide state of the platform layer, held in one object with a reset
// so that tests start from the same state.
#pragma once

#include <memory>

namespace vesqua::platform {

namespace detail {
class FontLibrary;
}

struct PlatformContext {
  // FreeType, the faces loaded and their glyph caches; made on first use.
  // Fonts already made keep what they use after a Reset.
  std::shared_ptr<detail::FontLibrary> fonts;

  void Reset();
};

// The process-wide platform state (main thread only).
PlatformContext& Context();

}  // namespace vesqua::platform
