// What the frame step drives besides the clock, the input and the tasks:
// the window's messages, the scene and the window itself. The shell plugs
// in the real ones; tests plug in recorders.
#pragma once

#include <cstdint>
#include <string>

namespace vesqua::app {

// The window system's message queue with the window procedure behind it.
class MessageSource {
 public:
  virtual ~MessageSource() = default;
  // Takes the next pending message, if any, and dispatches it (menu
  // commands and keys run inside); false when none was pending.
  virtual bool HandleNext() = 0;
  // Blocks until a message is pending or `timeout_ms` passed.
  virtual void WaitForMessage(uint32_t timeout_ms) = 0;
};

// The root group with the screen root under it.
class FrameScene {
 public:
  virtual ~FrameScene() = default;
  virtual void Update() = 0;
  // Draws through the screen root, which decides whether this frame is
  // drawn (its countdown is 0) and then reloads or counts down.
  virtual void Draw() = 0;
  // The screen root's skip countdown and reload value.
  virtual int32_t SkipCounter() const = 0;
  virtual int32_t SkipReload() const = 0;
  virtual void SetSkip(int32_t counter, int32_t reload) = 0;
};

// The game window as the frame sees it.
class FrameWindow {
 public:
  virtual ~FrameWindow() = default;
  // CP932 text.
  virtual void SetTitle(const std::string& title) = 0;
  // Shows the canvas (once per frame, after the draw).
  virtual void Present() = 0;
  // Writes the canvas the player sees as an RGB PNG; false on failure.
  virtual bool SaveCanvas(const std::string& host_path) = 0;
};

}  // namespace vesqua::app
