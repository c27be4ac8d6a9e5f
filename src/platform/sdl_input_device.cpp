// The keyboard and mouse of the SDL window: the state SDL keeps, plus an
// event watch that latches presses shorter than a frame, the movement and
// the wheel.
#include "platform/detail/sdl_input_device.h"

#include <SDL.h>

#include <cstring>

#include "platform/input_latch.h"
#include "platform/key_numbers.h"

namespace vesqua::platform::detail {
namespace {

constexpr int kScancodes = SDL_NUM_SCANCODES;

// Button numbers of SDL for left, right, middle (our order).
constexpr uint8_t kSdlButtons[kMouseButtons] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT,
                                                SDL_BUTTON_MIDDLE};

class SdlInputDevice final : public InputDevice {
 public:
  explicit SdlInputDevice(const InputDeviceParams& params)
      : window_(static_cast<SDL_Window*>(params.window)), to_game_(params.to_game) {
    SDL_AddEventWatch(&SdlInputDevice::Watch, this);
  }
  ~SdlInputDevice() override { SDL_DelEventWatch(&SdlInputDevice::Watch, this); }

  int32_t Acquire() override { return kInputOk; }
  int32_t ReadKeyboard(uint8_t keys[kKeyboardKeys]) override;
  int32_t ReadMouse(MouseRead* out) override;
  void GetPointer(int32_t* x, int32_t* y) override;
  void DiscardPending() override { latch_.Clear(); }

 private:
  static int Watch(void* self, SDL_Event* event);
  void See(const SDL_Event& event);
  bool Ours(uint32_t window_id) const {
    return !window_ || window_id == 0 || window_id == SDL_GetWindowID(window_);
  }
  // True while the game window has the keyboard focus (the foreground).
  bool Focused() const {
    SDL_Window* focus = SDL_GetKeyboardFocus();
    return focus && (!window_ || focus == window_);
  }

  SDL_Window* window_;
  WindowToGame to_game_;
  InputLatch latch_;
};

int SdlInputDevice::Watch(void* self, SDL_Event* event) {
  static_cast<SdlInputDevice*>(self)->See(*event);
  return 0;  // the return value of a watch is ignored
}

void SdlInputDevice::See(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
      if (!e.key.repeat && Ours(e.key.windowID)) {
        latch_.KeyDown(KeyNumberOfScancode(e.key.keysym.scancode));
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (!Ours(e.button.windowID)) break;
      for (int b = 0; b < kMouseButtons; ++b) {
        if (e.button.button == kSdlButtons[b]) latch_.KeyDown(InputLatch::kFirstButton + b);
      }
      break;
    case SDL_MOUSEMOTION:
      if (Ours(e.motion.windowID)) latch_.Motion(e.motion.xrel, e.motion.yrel);
      break;
    case SDL_MOUSEWHEEL:
      if (Ours(e.wheel.windowID)) {
        double notches = e.wheel.preciseY;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        latch_.Wheel(notches);
      }
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && Ours(e.window.windowID)) latch_.Clear();
      break;
    default: break;
  }
}

int32_t SdlInputDevice::ReadKeyboard(uint8_t keys[kKeyboardKeys]) {
  std::memset(keys, 0, kKeyboardKeys);
  std::bitset<InputLatch::kKeys> downs = latch_.TakeDowns(0, kKeyboardKeys);
  if (!Focused()) return kInputNotAcquired;
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  for (int sc = 0; sc < count && sc < kScancodes; ++sc) {
    int key = KeyNumberOfScancode(sc);
    if (key >= 0 && state[sc]) keys[key] = 0x80;
  }
  for (int k = 0; k < kKeyboardKeys; ++k) {
    if (downs[static_cast<size_t>(k)]) keys[k] = 0x80;
  }
  return kInputOk;
}

int32_t SdlInputDevice::ReadMouse(MouseRead* out) {
  *out = MouseRead();
  std::bitset<InputLatch::kKeys> downs = latch_.TakeDowns(InputLatch::kFirstButton, kMouseButtons);
  int32_t dx = 0, dy = 0;
  latch_.TakeMotion(&dx, &dy);
  int32_t wheel = latch_.TakeWheel();
  if (!Focused()) return kInputNotAcquired;
  Uint32 held = SDL_GetMouseState(nullptr, nullptr);
  for (int b = 0; b < kMouseButtons; ++b) {
    bool down = (held & SDL_BUTTON(kSdlButtons[b])) != 0 ||
                downs[static_cast<size_t>(InputLatch::kFirstButton + b)];
    out->buttons[b] = down ? 0x80 : 0;
  }
  out->dx = dx;
  out->dy = dy;
  out->wheel = wheel;
  return kInputOk;
}

void SdlInputDevice::GetPointer(int32_t* x, int32_t* y) {
  *x = *y = -1;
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
  SDL_version version;
  SDL_GetVersion(&version);
  // The wheel's fractional notches came with 2.0.18.
  if (SDL_VERSIONNUM(version.major, version.minor, version.patch) < SDL_VERSIONNUM(2, 0, 18)) {
    return kInputOldVersion;
  }
  *out = std::make_unique<SdlInputDevice>(params);
  return kInputOk;
}

}  // namespace vesqua::platform::detail
