// What the run brings up besides the scene: the display generation probe,
// the display the device drives, the sound system, the input and the game
// loop itself. The program uses the real ones; tests fail and watch each.
#pragma once

#include <cstdint>

#include "platform/display_backend.h"
#include "sound/sound_settings.h"

namespace vesqua::platform {
class Window;
}

namespace vesqua::app {

class RunBackend {
 public:
  // `window` is the game window (null: none); not owned.
  explicit RunBackend(platform::Window* window) : window_(window) {}
  virtual ~RunBackend() = default;

  // DirectXVersion: 0x800 once the platform's display layer is there.
  virtual uint32_t DisplayVersion();
  // The display of the game window; null without a window.
  virtual platform::DisplayBackend* Display();
  // True when the window in its window mode is not lower than the desktop.
  virtual bool WindowTooTall();
  // SoundInit with the run's host (its boxes, the virtual clock's device).
  virtual int32_t StartSound(const sound::SoundSettings& settings);
  virtual void StopSound();
  // DInputInit on the game window.
  virtual bool StartInput();
  // GameLoop.
  virtual void RunGameLoop();

 protected:
  platform::Window* window_;
};

// The sound settings of the run: the settings file's values and -S.
sound::SoundSettings RunSoundSettings();

}  // namespace vesqua::app
