// Checks of the frame settings.
#include "app/frame_settings.h"

namespace vesqua::app {

// Replaces settings outside their range with usable ones and turns the skip setting into a
// starting countdown.
int32_t CheckedFixFpsMs(int32_t value) {
  return value >= 1 && value <= 1000 ? value : kDefaultFixFpsMs;
}

int32_t CheckedSkipFrame(int32_t value) {
  return value < 0 ? 1 : value;
}

int32_t InitialSkip(int32_t skip_frame) {
  // Zero is taken out first, as 0 - 1 would give -1. A setting of 3 gives 2; -5 is checked to 1
  // and gives 0.
  return skip_frame == 0 ? 1 : CheckedSkipFrame(skip_frame) - 1;
}

}  // namespace vesqua::app
