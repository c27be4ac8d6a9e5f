// Fakes of the frame's platform: a clock with a chosen counter rate, an
// input device the test holds keys on, and a scene, window and message
// queue that write what happens to one log.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/context.h"
#include "app/frame_services.h"
#include "platform/clock.h"
#include "platform/input_device.h"

namespace vesqua::app::test {

using Log = std::vector<std::string>;

// Milliseconds follow the counter; Sleep logs and moves the clock on.
class TestClock : public platform::Clock {
 public:
  explicit TestClock(uint64_t frequency = 1000, uint32_t start_ms = 0)
      : frequency_(frequency), start_ms_(start_ms) {}
  uint32_t Milliseconds() override {
    return start_ms_ + static_cast<uint32_t>(counts_ * 1000 / frequency_);
  }
  uint64_t Counter() override { return counts_; }
  uint64_t CounterFrequency() override { return frequency_; }
  void Sleep(uint32_t ms) override;

  void Advance(uint32_t ms) { counts_ += uint64_t{ms} * frequency_ / 1000; }
  void AdvanceCounts(uint64_t counts) { counts_ += counts; }
  Log* log = nullptr;

 private:
  uint64_t frequency_;
  uint32_t start_ms_;
  uint64_t counts_ = 0;
};

// Key numbers 0..258 held while in `held`; without focus every read fails.
class FakeInputDevice : public platform::InputDevice {
 public:
  int32_t Acquire() override { return platform::kInputOk; }
  int32_t ReadKeyboard(uint8_t keys[platform::kKeyboardKeys]) override;
  int32_t ReadMouse(platform::MouseRead* out) override;
  void GetPointer(int32_t* x, int32_t* y) override {
    *x = pointer_x;
    *y = pointer_y;
  }
  void DiscardPending() override {}

  std::set<int> held;
  bool focused = true;
  int32_t pointer_x = 10;
  int32_t pointer_y = 10;
  int32_t wheel = 0;  // handed out by the next read, then 0
  Log* log = nullptr;
  std::function<void()> on_poll;  // runs before each keyboard read
};

class RecordingScene : public FrameScene {
 public:
  void Update() override;
  // Draws when the countdown is 0, then reloads, else counts down; runs
  // `on_draw` first (a test's work time).
  void Draw() override;
  int32_t SkipCounter() const override { return counter; }
  int32_t SkipReload() const override { return reload; }
  void SetSkip(int32_t c, int32_t r) override;

  int32_t counter = 0;
  int32_t reload = 0;
  int drawn = 0;
  std::vector<bool> frames;  // drawn or not, frame by frame
  std::function<void()> on_draw;
  Log* log = nullptr;
};

class RecordingWindow : public FrameWindow {
 public:
  void SetTitle(const std::string& title) override { titles.push_back(title); }
  void Present() override {}
  // Writes the frame number the canvas shows (a text file stands for it).
  bool SaveCanvas(const std::string& path) override;

  std::vector<std::string> titles;
  std::vector<std::string> saved;
  std::string canvas = "empty";
};

// Messages are functions; an inactive wait logs and runs `on_wait`.
class FakeMessages : public MessageSource {
 public:
  bool HandleNext() override;
  void WaitForMessage(uint32_t timeout_ms) override;

  std::vector<std::function<void()>> queue;
  std::function<void()> on_wait;
  int waits = 0;
  Log* log = nullptr;
};

// Runs a script on a FrameScriptHost (its waits are the frame's); answers
// the dump of the global variables as the run left them.
std::string RunScript(const std::string& text);

// Resets the shell and script state around each test; owns a clock the
// frame uses and opens a fake input device.
class AppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Opens the lower input layer on a fake device (the fixture's clock);
  // `latched`: behind the press latch the real backends have.
  FakeInputDevice* OpenInput(bool latched = false);
  // A task at `level` that logs "task L" on every tick.
  void LogTaskAt(int level);

  TestClock clock_;
  Log log_;
};

}  // namespace vesqua::app::test
