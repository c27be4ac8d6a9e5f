// The keyboard and mouse state SDL keeps for the game window; presses
// shorter than a frame and the wheel come from the window's events through
// the latch around it.
#include "platform/detail/sdl_input_device.h"

#include <SDL.h>

#include <cstring>

#include "platform/key_numbers.h"

namespace vesqua::platform::detail {
namespace {

// SDL's button numbers for left, right, middle (our order).
constexpr uint8_t kSdlButtons[kMouseButtons] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT,
                                                SDL_BUTTON_MIDDLE};

class SdlInputDevice final : public InputDevice {
 public:
  explicit SdlInputDevice(const InputDeviceParams& params)
      : window_(static_cast<SDL_Window*>(params.window)),
        to_game_(params.to_game),
        gui_has_mouse_(params.gui_has_mouse) {}

  int32_t Acquire() override { return kInputOk; }
  int32_t ReadKeyboard(uint8_t keys[kKeyboardKeys]) override;
  int32_t ReadMouse(MouseRead* out) override;
  void GetPointer(int32_t* x, int32_t* y) override;
  void DiscardPending() override { SDL_GetRelativeMouseState(nullptr, nullptr); }

 private:
  // True while the game window has the keyboard focus (the foreground).
  bool Focused() const {
    SDL_Window* focus = SDL_GetKeyboardFocus();
    return focus && (!window_ || focus == window_);
  }

  SDL_Window* window_;
  WindowToGame to_game_;
  std::function<bool()> gui_has_mouse_;
};

int32_t SdlInputDevice::ReadKeyboard(uint8_t keys[kKeyboardKeys]) {
  std::memset(keys, 0, kKeyboardKeys);
  if (!Focused()) return kInputNotAcquired;
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  for (int sc = 0; sc < count; ++sc) {
    int key = KeyNumberOfScancode(sc);
    if (key >= 0 && state[sc]) keys[key] = 0x80;
  }
  return kInputOk;
}

int32_t SdlInputDevice::ReadMouse(MouseRead* out) {
  *out = MouseRead();
  int dx = 0, dy = 0;
  SDL_GetRelativeMouseState(&dx, &dy);  // the movement since the last call
  if (!Focused()) return kInputNotAcquired;
  Uint32 held = SDL_GetMouseState(nullptr, nullptr);
  for (int b = 0; b < kMouseButtons; ++b) {
    out->buttons[b] = (held & SDL_BUTTON(kSdlButtons[b])) ? 0x80 : 0;
  }
  out->dx = dx;
  out->dy = dy;
  return kInputOk;
}

void SdlInputDevice::GetPointer(int32_t* x, int32_t* y) {
  *x = *y = -1;
  if (gui_has_mouse_ && gui_has_mouse_()) return;
  SDL_Window* window = window_ ? window_ : SDL_GetKeyboardFocus();
  if (!window) window = SDL_GetMouseFocus();
  if (!window) return;
  int wx = 0, wy = 0;
  if (SDL_GetMouseFocus() == window) {
    SDL_GetMouseState(&wx, &wy);
  } else {
    // Outside the window SDL knows only the desktop position.
    int gx = 0, gy = 0, left = 0, top = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(window, &left, &top);
    wx = gx - left;
    wy = gy - top;
  }
  if (to_game_) {
    to_game_(wx, wy, x, y);
  } else {
    *x = wx;
    *y = wy;
  }
}

}  // namespace

int32_t CreateSdlInputDevice(const InputDeviceParams& params, std::unique_ptr<InputDevice>* out) {
  *out = LatchPresses(std::make_unique<SdlInputDevice>(params));
  return kInputOk;
}

}  // namespace vesqua::platform::detail
