// What the dialogs remember between openings (part of the shell's context).
#pragma once

#include <cstdint>

#include "app/dialogs/version_dialog.h"

namespace vesqua::app {

struct DialogState {
  int32_t debug_flag_number = 0;   // the debug dialog's flag number
  GameVersionTexts version_texts;  // the game's own version texts (SYSTEM HELP)
};

}  // namespace vesqua::app
