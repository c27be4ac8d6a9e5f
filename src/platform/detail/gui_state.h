// Process-wide state of the GUI layer: the shared font atlas and the game
// window that message boxes draw in.
#pragma once

#include <imgui.h>

#include <future>
#include <memory>

namespace vesqua::platform::detail {

class SdlWindow;

struct GuiState {
  // Built once, shared by every GUI context (which keeps it alive).
  std::shared_ptr<ImFontAtlas> atlas;
  // The atlas being built on a thread of its own, until it is taken.
  std::future<std::shared_ptr<ImFontAtlas>> building;
  // Where message boxes are drawn while a game window exists.
  SdlWindow* game_window = nullptr;
};

// The GUI state of the platform context, made on first use.
GuiState& Gui();

}  // namespace vesqua::platform::detail
