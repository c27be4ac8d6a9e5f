// Process-wide state of the GUI layer: the shared font atlas and the game
// window that message boxes draw in.
#pragma once

#include <imgui.h>

#include <memory>
#include <vector>

namespace vesqua::platform::detail {

class SdlWindow;

struct GuiState {
  std::unique_ptr<ImFontAtlas> atlas;  // built once, shared by every context
  std::vector<ImWchar> atlas_ranges;
  // Where message boxes are drawn while a game window exists.
  SdlWindow* game_window = nullptr;
};

GuiState& Gui();

}  // namespace vesqua::platform::detail
