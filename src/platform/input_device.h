// The keyboard and mouse as the engine reads them once per frame: 256 keys
// numbered by their set-1 scan codes (0x80 added on the extended keys), three
// buttons, the movement since the last read and the pointer in game
// coordinates. Backends: "sdl" (the game window's SDL input) and "null"
// (nothing is ever held).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/window_events.h"

namespace vesqua::platform {

// Results of the input calls (0 is success).
enum InputResult : int32_t {
  kInputOk = 0,
  // Not in the foreground (or the device is lost): read as nothing held.
  kInputNotAcquired = static_cast<int32_t>(0x8A580001),
  kInputOldVersion = static_cast<int32_t>(0x8A580002),  // the input library is too old
  kInputOutOfMemory = static_cast<int32_t>(0x8A580003),
  kInputInvalidParam = static_cast<int32_t>(0x8A580004),
  kInputBetaVersion = static_cast<int32_t>(0x8A580005),
  kInputNoDevice = static_cast<int32_t>(0x8A580006),  // no backend of that name
};

constexpr int kKeyboardKeys = 256;
constexpr int kMouseButtons = 3;  // left, right, middle

// One read of the mouse.
struct MouseRead {
  int32_t dx = 0;  // movement since the last read, in window pixels
  int32_t dy = 0;
  int32_t wheel = 0;                    // 120 per notch, positive away from the user
  uint8_t buttons[kMouseButtons] = {};  // high bit set: held
};

// Turns a point of the window (pixels from its client area's top left) into
// game coordinates; a point on the menu bar or on a letterbox margin lands
// outside 0..width-1, 0..height-1.
using WindowToGame = std::function<void(int32_t wx, int32_t wy, int32_t* gx, int32_t* gy)>;

struct InputDeviceParams {
  void* window = nullptr;  // the backend's window (SDL_Window*); null: the focused one
  WindowToGame to_game;    // empty: window coordinates are game coordinates
  // True while the menu bar or a dialog holds the mouse: the pointer then
  // counts as off the game area, so its clicks give no button bits.
  std::function<bool()> gui_has_mouse;
};

// Stands for the keyboard and mouse devices. Main thread only. The "sdl"
// backend also sees the window's events (SeeEvent, from the event source's
// tap), so a key or button pressed and released between two reads still
// reads as held once, and the wheel's turns add up.
class InputDevice {
 public:
  virtual ~InputDevice() = default;
  // Takes the devices again (after the window became active).
  virtual int32_t Acquire() = 0;
  // Fills 256 bytes, high bit set for a held key. Without the input focus
  // the bytes are all 0 and the answer is kInputNotAcquired.
  virtual int32_t ReadKeyboard(uint8_t keys[kKeyboardKeys]) = 0;
  // Buttons and the movement since the last read; without the focus all 0
  // and kInputNotAcquired.
  virtual int32_t ReadMouse(MouseRead* out) = 0;
  // The pointer in game coordinates; may lie outside the game area.
  virtual void GetPointer(int32_t* x, int32_t* y) = 0;
  // An event of the game window, as the event source hands it out.
  virtual void SeeEvent(const WindowEvent& /*event*/) {}
  // Forgets presses and wheel movement seen since the last read (a modal
  // dialog took them).
  virtual void DiscardPending() = 0;
};

// Wraps a device that reads only the state of the moment: key and button
// downs seen in the events since the last read count as held in the next
// one, wheel turns add up (120 per notch), and losing the focus (a failed
// read, a deactivation) forgets them.
std::unique_ptr<InputDevice> LatchPresses(std::unique_ptr<InputDevice> device);

// Opens a backend by name; kInputNoDevice for an unknown name.
int32_t CreateInputDevice(std::string_view name, const InputDeviceParams& params,
                          std::unique_ptr<InputDevice>* out);

}  // namespace vesqua::platform
