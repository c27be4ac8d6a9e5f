// A game run as the game loop runs it, with no display and no person: a
// game folder the test writes (script/, system/, sound/ as folder stores),
// a null window whose canvas the screen root draws into, the frame step on
// the virtual clock (16 ms a frame), input replayed frame by frame, the
// null sound device, and a display device whose copy-to-window flag the
// frame follows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "test_support.h"

namespace vesqua::graphics {
class DDrawDevice;
}
namespace vesqua::platform {
class WindowCanvas;
}
namespace vesqua::scene {
class ScreenRoot;
}

namespace vesqua::test {

// One frame's input, as the replay records hold it: game coordinates and
// the game's input bits.
struct HarnessInput {
  int32_t x = 0;
  int32_t y = 0;
  int32_t wheel = 0;
  uint32_t held = 0;
  uint32_t pressed = 0;
  uint32_t repeat = 0;
};

// Every process-wide context is reset when the harness is made and when it
// goes. One harness at a time.
class GameHarness {
 public:
  explicit GameHarness(int32_t width = 640, int32_t height = 480);
  ~GameHarness();
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  // Writes a file of the game folder ("script/_start.txt"); its host path.
  std::string Write(const std::string& name, const std::string& bytes) const;
  const TempDir& Folder() const;

  // Record k is the input of frame k (counted from the harness's first
  // frame); after the last one nothing is held.
  void Replay(const std::vector<HarnessInput>& records);
  // The request (1 reset, 2 load, 3 roll back) the next frame of a run
  // throws, as the menu sets it (also from inside a statement).
  static void Request(int32_t request);

  // One pass of the game loop: flags cleared, cursor 0, the fiber table set
  // up, RunMainScript(file, mode), the mouse-path recorder ended, the sound
  // banks stopped, the symbol tables freed. Answers the run's result; what it throws passes.
  int Run(const std::string& file = "_start.txt", int mode = 0);
  // Passes until a result of 0 or a restart, each starting with the result
  // of the one before, as the game loop does; every result in order.
  std::vector<int> RunLoop(const std::string& file = "_start.txt");

  // The frame the step runs next (frames begun so far).
  uint64_t Frame() const;
  // The virtual clock, in milliseconds.
  uint32_t Clock() const;
  // Moves the virtual clock on by `ms` at once.
  void AdvanceClock(uint32_t ms);
  // After frame `frame` the run ends as an orderly quit (as F12 does).
  void SetLastFrame(int64_t frame);
  // The request of Request(), raised by a task at frame `frame`.
  void RequestAtFrame(uint64_t frame, int32_t request);
  scene::ScreenRoot* Screen() const;
  graphics::DDrawDevice& Display() const;
  // The picture the player sees: what the frames copied to the window.
  const platform::WindowCanvas& Canvas() const;
  // Called in every frame after the scene was drawn, with the frame's
  // number (null: none).
  void EachFrame(std::function<void(uint64_t frame)> probe);
  // The global variables as the last run left them ("value.txt" form).
  const std::string& Globals() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace vesqua::test
