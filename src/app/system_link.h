// The shell's services on SYSTEM: the game window's menu and title, the
// help address, the version texts, this frame's presses and the reset
// request.
#pragma once

#include "game/system_services.h"

namespace vesqua::app {

class SystemLink : public game::SystemServices {
 public:
  // The game window's menu while it exists.
  platform::Menu* WindowMenu() override;
  void SetWindowTitle(const std::string& cp932) override;
  void SetHelpAddress(const std::string& cp932) override;
  void SetVersionTexts(const game::VersionTexts& texts) override;
  // The pressed bits of the current input state are cleared.
  void FlashKeys() override;
  // The pending request becomes a reset.
  bool RequestReset() override;
};

}  // namespace vesqua::app
