// What SYSTEM needs of the program's shell: the game window's menu and
// title, the help address, the version dialog's texts, this frame's key
// presses and the reset request. The default has no window and keeps
// nothing.
#pragma once

#include <string>

namespace vesqua::platform {
class Menu;
}

namespace vesqua::game {

// The version dialog's texts (CP932, at most 255 bytes each).
struct VersionTexts {
  std::string soft_name;
  std::string version;
  std::string copyright;
};

class SystemServices {
 public:
  virtual ~SystemServices() = default;
  // The game window's menu model; it stays while full screen hides the
  // bar. Null without a window.
  virtual platform::Menu* WindowMenu() { return nullptr; }
  virtual void SetWindowTitle(const std::string& /*cp932*/) {}
  // The address the help item opens (CP932); empty: none.
  virtual void SetHelpAddress(const std::string& /*cp932*/) {}
  virtual void SetVersionTexts(const VersionTexts& /*texts*/) {}
  // Forgets the presses of this frame, so they reach no later wait.
  virtual void FlashKeys() {}
  // Makes the reset the pending request of the next frame step; false
  // without a frame step (SYSTEM RESET then raises it after its frame).
  virtual bool RequestReset() { return false; }
};

}  // namespace vesqua::game
