// The one input record every waiting command, window and menu reads: the
// game bits held, newly pressed and repeating this frame, the typed
// character, and the mouse position and wheel.
#pragma once

#include <cstdint>

namespace vesqua::app {

// Game bits.
enum : uint32_t {
  kBitUp = 0x1,
  kBitDown = 0x2,
  kBitLeft = 0x4,
  kBitRight = 0x8,
  kBitOk = 0x10,
  kBitCancel = 0x20,
  kBitKeypad1 = 0x40,
  kBitKeypad3 = 0x80,
  kBitMouseLeft = 0x1000,
  kBitMouseRight = 0x2000,
  kBitMouseMiddle = 0x4000,
  kBitLeftSkip = 0x10000,   // left Shift, keypad 7
  kBitRightSkip = 0x20000,  // right Shift, keypad 9
  kBitLeftControl = 0x40000,
  kBitRightControl = 0x80000,
  kBitQuit = 0x10000000,   // F12: the frame step quits at once
  kBitTyped = 0x40000000,  // held in the frame after a character was typed
};

// Masks used across the system.
enum : uint32_t {
  kMouseButtonBits = 0x7000,
  kClickMask = 0x3030,     // left or right button, OK, cancel
  kSkipMask = 0x32000,     // right button, either Shift
  kControlMask = 0xC0000,  // either Control
};

struct InputState {
  uint32_t held = 0;
  uint32_t pressed = 0;         // held now, not at the last poll
  uint32_t repeat = 0;          // auto-repeat steps of this frame
  uint8_t typed_character = 0;  // the last character the window received
  uint32_t typed_key_data = 0;  // that character message's key data
  int32_t mouse_x = 0;          // game coordinates; kept while the pointer is outside
  int32_t mouse_y = 0;
  int32_t wheel = 0;  // movement of the last poll, 120 per notch
};

}  // namespace vesqua::app
