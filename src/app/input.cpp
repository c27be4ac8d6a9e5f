// PollInput, the key map and the context's input calls.
#include "app/input.h"

#include "app/context.h"

namespace vesqua::app {

// clang-format off
const KeyMapRow kKeyMap[24] = {
    {kKeyMouseLeft, kBitMouseLeft},
    {kKeyMouseRight, kBitMouseRight},
    {kKeyMouseMiddle, kBitMouseMiddle},
    {0xC8, kBitUp},    {0xD0, kBitDown},    {0xCB, kBitLeft},    {0xCD, kBitRight},    // cursor keys
    {0x48, kBitUp},    {0x50, kBitDown},    {0x4B, kBitLeft},    {0x4D, kBitRight},    // keypad 8 2 4 6
    {0x9C, kBitOk},          // keypad Enter
    {0x1C, kBitOk},          // Enter
    {0x01, kBitCancel},      // Escape
    {0x52, kBitCancel},      // keypad 0
    {0x4F, kBitKeypad1},     // keypad 1
    {0x51, kBitKeypad3},     // keypad 3
    {0x47, kBitLeftSkip},    // keypad 7
    {0x2A, kBitLeftSkip},    // left Shift
    {0x49, kBitRightSkip},   // keypad 9
    {0x36, kBitRightSkip},   // right Shift
    {0x58, kBitQuit},        // F12
    {0x1D, kBitLeftControl},   // left Control
    {0x9D, kBitRightControl},  // right Control
};
// clang-format on

bool DInputInit(const DInputParams& params) {
  // The application's clock is handed over by address and kept by the input layer, which times the
  // repeat steps with it.
  return Context().keys.Init(params, &AppClock());
}

void DInputReset() {
  Context().keys.Reset();
}

void DInputAcquire() {
  Context().keys.Acquire();
}

void DInputUpdate() {
  Context().keys.Update();
}

bool IsKeyDown(int key) {
  return Context().keys.IsKeyDown(key);
}

bool IsKeyPressed(int key) {
  return Context().keys.IsKeyPressed(key);
}

bool IsKeyRepeat(int key) {
  return Context().keys.IsKeyRepeat(key);
}

MouseDelta GetMouseDelta() {
  return Context().keys.GetMouseDelta();
}

void PollInput(InputState* state) {
  AppContext& app = Context();
  KeyInput& keys = app.keys;
  // The update comes first: it refills the maps that the loop below reads and the wheel movement
  // taken further down.
  keys.Update();
  state->held = state->pressed = state->repeat = 0;
  // Rows are OR-ed together because several keys share a bit. Newness is judged per key: with
  // Enter held, pressing keypad Enter sets kBitOk in pressed again although it was already in
  // held.
  for (const KeyMapRow& row : kKeyMap) {
    if (keys.IsKeyDown(row.key)) state->held |= row.bit;
    if (keys.IsKeyPressed(row.key)) state->pressed |= row.bit;
    if (keys.IsKeyRepeat(row.key)) state->repeat |= row.bit;
  }
  // The start value -1 lies outside the game area, so without a device the pointer counts as
  // outside.
  int32_t x = -1, y = -1;
  if (keys.device()) keys.device()->GetPointer(&x, &y);
  bool inside = x >= 0 && x < app.screen_width && y >= 0 && y < app.screen_height;
  if (inside) {
    state->mouse_x = x;
    state->mouse_y = y;
  }
  state->wheel = keys.GetMouseDelta().wheel;
  // Only the three button bits go; keyboard bits and the wheel stay. The key maps themselves are
  // untouched, so a button pressed outside and still down when the pointer enters shows up as held
  // but not as pressed.
  if (!inside) {
    state->held &= ~kMouseButtonBits;
    state->pressed &= ~kMouseButtonBits;
    state->repeat &= ~kMouseButtonBits;
  }
  // The flag is cleared as it is read, so one typed character sets the bit for a single poll.
  if (app.typed) {
    state->held |= kBitTyped;
    app.typed = false;
  }
}

// The character goes into the context's own input state, and PollInput copies just the bit. Of
// several characters between two polls the last one remains.
void NoteTypedCharacter(uint8_t character, uint32_t key_data) {
  AppContext& app = Context();
  app.input.typed_character = character;
  app.input.typed_key_data = key_data;
  app.typed = true;
}

script::InputSnapshot ScriptInputOf(const InputState& state) {
  script::InputSnapshot s;
  s.mouse_x = state.mouse_x;
  s.mouse_y = state.mouse_y;
  s.mouse_z = state.wheel;
  s.held = state.held;
  s.pressed = state.pressed;
  s.repeat = state.repeat;
  return s;
}

}  // namespace vesqua::app
