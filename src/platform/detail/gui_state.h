// Process-wide state of the GUI layer: the shared font atlas and the game
// window that message boxes draw in.
#pragma once

#include <imgui.h>

#include <memory>

namespace vesqua::platform::detail {

class SdlWindow;

struct GuiState {
  // Built once, shared by every GUI context (which keeps it alive).
  std::shared_ptr<ImFontAtlas> atlas;
  // Where message boxes are drawn while a game window exists.
  SdlWindow* game_window = nullptr;
};

// The GUI state of the platform context, made on first use.
GuiState& Gui();

}  // namespace vesqua::platform::detail
