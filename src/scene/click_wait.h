// The click wait with the animated click-wait icon from the skin sheet,
// shared by the text renderer and the message end outside any window.
#pragma once

#include <cstdint>

#include "graphics/source_area.h"

namespace vesqua::scene {

class GroupNode;

inline constexpr int kClickIconCount = 2;
inline constexpr int kClickIconFrames = 4;

// Frame `frame` (0 to 3) of icon `icon` (0 or 1): a 16 x 16 cell of the
// skin sheet's second row, shown 16 x 16 with the hot spot (0, 0). All 0
// for numbers outside those.
graphics::SourceArea ClickIconFrame(int icon, int frame);

struct ClickWait {
  GroupNode* parent = nullptr;  // where the icon goes; null shows none
  float x = 0;                  // the icon's position in the parent
  float y = 0;
  int icon = 0;              // 0 or 1; another number shows none
  int voice_channel = -1;    // the voice whose end also ends the wait; -1 none
  uint32_t skip_pause = 0;   // ms after a skip key ended the wait; 0 skipping off
  bool frame_at_end = true;  // one WaitFrame before the icon goes
};

// The wait: each turn one WaitFrame and a WaitInputTime of 100 ms (flags 3
// with skipping on, else 1), the icon showing its next frame after each;
// it ends on a click bit (kClickBits), on the end of a voice that played
// at the start (answering 0, the channel stopped), or on a skip key with
// skipping on (then WaitInputTime(skip pause, 0) more). Without the
// "SYSTEM" picture no icon shows. Answers the input bits that ended it. A
// wait that throws leaves no icon.
uint32_t RunClickWait(const ClickWait& wait);

}  // namespace vesqua::scene
