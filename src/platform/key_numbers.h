// The key numbers of the keyboard: set-1 scan codes, 0x80 added on the
// extended keys (the cursor keys 0xC8/0xD0/0xCB/0xCD, keypad Enter 0x9C,
// right Control 0x9D, ...), as the game's key tables use them.
#pragma once

namespace vesqua::platform {

// The key number of an SDL scancode (the USB HID usage ID below 256, SDL's
// own numbers above), or -1 for a key that has none.
int KeyNumberOfScancode(int scancode);

}  // namespace vesqua::platform
