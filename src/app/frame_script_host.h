// The script host of a run on the frame step: the frame's clock, input and
// waits; everything else as the headless host has it.
#pragma once

#include "script/headless_host.h"

namespace vesqua::app {

class FrameScriptHost : public script::HeadlessHost {
 public:
  uint32_t MilliClock() override;
  script::InputSnapshot Input() override;
  // Keys 0..255 of the lower input layer.
  bool KeyHeld(int key_code) override;
  bool KeyRepeat(int key_code) override;
  int WaitFrame() override;
  // A time above 2^31 - 1 reads as negative: one frame passes.
  uint32_t WaitInputTime(uint32_t ms, int flags) override;
  int ScreenWidth() override;
  int ScreenHeight() override;
};

}  // namespace vesqua::app
