// What the dialogs remember between openings (part of the shell's context).
#pragma once

#include <cstdint>

namespace vesqua::app {

struct DialogState {
  int32_t debug_flag_number = 0;  // the debug dialog's flag number
};

}  // namespace vesqua::app
