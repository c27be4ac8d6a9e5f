// Helpers of the message, window and menu tests: a game run on the frame
// step with spy statements that report frames and set options, and the
// files such games need.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/command_dispatch.h"
#include "game_harness.h"
#include "graphics/surface.h"

namespace vesqua::game::test {

// 16-bit mono 22050 Hz silence lasting `ms`, as a ".wav" file.
std::string SilentWave(uint32_t ms);

// Input bits of the replay records.
enum : uint32_t {
  kUp = 1,
  kDown = 2,
  kOk = 0x10,
  kCancel = 0x20,
  kLeft = 0x1000,
  kRight = 0x2000,
  kShift = 0x10000,
  kControl = 0x40000,
};

// Frame `frame` presses `bits` (their repeat bits too) with the mouse at
// (x, y) (-1: where it was) and holds them for `held` frames; the mouse
// stays there on the frames after.
struct Press {
  int frame;
  uint32_t bits;
  int32_t x = -1;
  int32_t y = -1;
  int held = 1;
};
// Replay records for `presses` (in frame order): each record holds the
// mouse where the last press put it.
std::vector<vesqua::test::HarnessInput> PressRecords(const std::vector<Press>& presses, int frames);

// A game run with the spies and the game's families:
//   SYSTEM REPORT TAG="x"   logs "x@f", f the frame it runs in (clock / 16)
//   SYSTEM HELP MESSWAIT=m SKIP=ms SPEED=p SOUND=0|1
//                           sets those options (each only when given)
//   SYSTEM SUBSNAP          takes the roll-back point; a return to it goes
//                           on after the statement
// plus the rows a test adds (they win over the families and the spies).
class GameRun {
 public:
  explicit GameRun(const std::vector<GameCommandRow>& extra = {}, int32_t width = 640,
                   int32_t height = 480);
  ~GameRun();

  vesqua::test::GameHarness& Harness() { return *harness_; }
  // Writes script/_start.txt and runs it once; answers the run's result.
  int Run(const std::string& script);
  void Replay(const std::vector<Press>& presses, int frames = 400);
  // The spy log since the last Run began.
  static std::vector<std::string>& Log();

 private:
  std::unique_ptr<vesqua::test::GameHarness> harness_;
  std::vector<GameCommandRow> rows_;
  std::unique_ptr<CommandDispatch> dispatch_;
};

// The frame a spy statement runs in.
int CurrentFrame();

// The value of global variable `name` in the last run's dump ("-" when it
// is not there): "1" for "%@NAME=1".
std::string Globals(vesqua::test::GameHarness& harness, const std::string& name);

// The columns of a page holding ink (a transparency below 255), "x0-x1",
// or "none".
std::string InkColumns(const graphics::Surface& page);

}  // namespace vesqua::game::test
