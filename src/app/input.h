// Keyboard and mouse through the application's input state: the lower
// layer's calls on the context's KeyInput, and PollInput, which folds the
// maps into the game bits of InputState once per frame.
#pragma once

#include <cstdint>

#include "app/input_state.h"
#include "app/key_input.h"
#include "script/script_host.h"

namespace vesqua::app {

// One row of the key map: a key number and the game bit it gives.
struct KeyMapRow {
  int key;
  uint32_t bit;
};
// The 24 rows, applied in order; several keys give the same bit.
extern const KeyMapRow kKeyMap[24];

// The context's lower layer (the clock is the application's clock).
bool DInputInit(const DInputParams& params);
void DInputReset();
void DInputAcquire();
void DInputUpdate();
bool IsKeyDown(int key);
bool IsKeyPressed(int key);
bool IsKeyRepeat(int key);
MouseDelta GetMouseDelta();

// Fills `state`: the game bits through the key map, the pointer when it is
// over the game area (0 <= x < screen width, 0 <= y < screen height; else
// the old position stays and the button bits are cleared), the wheel, and
// the typed-character bit when a character arrived since the last poll.
void PollInput(InputState* state);

// The window received a character (CP932 byte) and its key data: stored in
// the context's input state and noted for the next poll.
void NoteTypedCharacter(uint8_t character, uint32_t key_data);

// The script's view of an input state ("@_MOUSE_*", MOUSEX, MOUSEY).
script::InputSnapshot ScriptInputOf(const InputState& state);

}  // namespace vesqua::app
