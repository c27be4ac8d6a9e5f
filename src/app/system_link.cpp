// SYSTEM's way into the shell.
#include "app/system_link.h"

#include "app/context.h"
#include "app/frame.h"
#include "app/game_window.h"

namespace vesqua::app {

// Carries script-side system requests into the shared application context: some are stored there,
// others go to the window. Window calls do nothing, or answer null, while no window is set.
platform::Menu* SystemLink::WindowMenu() {
  GameWindow* window = Context().shell.window;
  return window ? &window->Menu() : nullptr;
}

void SystemLink::SetWindowTitle(const std::string& cp932) {
  if (FrameWindow* window = Context().window) window->SetTitle(cp932);
}

void SystemLink::SetHelpAddress(const std::string& cp932) {
  Context().shell.help_address = cp932;
}

void SystemLink::SetVersionTexts(const game::VersionTexts& texts) {
  Context().dialogs.version_texts = texts;
}

void SystemLink::FlashKeys() {
  // Held bits stay, so a key still down keeps counting as held.
  Context().input.pressed = 0;
}

bool SystemLink::RequestReset() {
  SetPendingRequest(kResetRequest);
  return true;
}

}  // namespace vesqua::app
