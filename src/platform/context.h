// Process-wide state of the platform layer, held in one object with a reset
// so that tests start from the same state.
#pragma once

#include <memory>
#include <mutex>

#include "platform/box_hooks.h"
#include "platform/clock.h"
#include "platform/debug_out.h"

namespace vesqua::platform {

namespace detail {
class FolderCache;
class FontLibrary;
struct GuiState;
}  // namespace detail

struct PlatformContext {
  PlatformContext();
  ~PlatformContext();

  // FreeType, the faces loaded and their glyph caches; made on first use.
  // Fonts already made keep what they use after a Reset.
  std::shared_ptr<detail::FontLibrary> fonts;
  // The host's clock (stateless; HostClock answers it).
  SystemClock host_clock;
  // The file layer's index of host folders for letter-case matching; it
  // locks itself (any thread opens files).
  const std::unique_ptr<detail::FolderCache> folders;
  // Where the debug output goes (not owned); null means stderr. Used and
  // changed only under debug_mutex, from any thread.
  DebugSink* debug_sink = nullptr;
  std::recursive_mutex debug_mutex;
  // The GUI's font atlas and the game window boxes are drawn in; made on
  // first use. Windows already made keep their atlas after a Reset.
  std::shared_ptr<detail::GuiState> gui;
  // The scripted answers and the log of boxes and dialogs, configured from
  // the environment at their first use after a Reset.
  BoxHooks box_hooks;

  // Drops the fonts, the folder index, the GUI state and the box hooks'
  // configuration and sends debug output to stderr again. Only while no other thread uses the
  // platform layer.
  void Reset();
};

// The process-wide platform state.
PlatformContext& Context();

}  // namespace vesqua::platform
