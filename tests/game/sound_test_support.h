// Sound commands on the null device: a fixture whose host mixes 16 ms of
// sound at every frame on a virtual clock (one sound-thread pass each 10
// ms of it), holds the input the test sets, calls a hook at every timed
// wait and keeps what the device put out; game scripts run with the real
// options and the real channels. Sound files are made by sox.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/command_dispatch.h"
#include "game_test_support.h"
#include "platform/clock.h"

namespace vesqua::base {
class Archive;
}

namespace vesqua::game::test {

class SoundFrameHost : public DumpHost {
 public:
  explicit SoundFrameHost(platform::VirtualClock* sound_clock) : sound_clock_(sound_clock) {}
  // Mixes 16 ms (kept in `output` while `capture` is set), then the frame.
  int WaitFrame() override;
  // `on_wait(ms)` first, then frames until the time is up.
  uint32_t WaitInputTime(uint32_t ms, int flags) override;
  script::InputSnapshot Input() override { return input; }

  script::InputSnapshot input;
  std::function<void(uint32_t ms)> on_wait;
  bool capture = false;
  std::vector<int16_t> output;  // 16-bit stereo, interleaved

 private:
  platform::VirtualClock* sound_clock_;
  uint64_t frame_rest_ = 0;  // sample frames' thousandths carried to the next pass
};

class SoundGameTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs `text` as the outermost game script; answers the globals it left,
  // sorted on one line ("%@A=1 %@B=2").
  std::string Run(const std::string& text);
  // Writes a file of the script or sound store ("script/x.wav").
  void Write(const std::string& name, const std::string& bytes) const;
  // Makes sound/<name> (or another folder's) with sox: 16-bit, `rate` Hz,
  // `channels`, the synth arguments after them ("1", "sine", "440").
  void Sox(const std::string& name, uint32_t rate, int channels,
           const std::vector<std::string>& synth) const;
  // The spies as statements over the game's families.
  void UseSpies(const std::vector<CommandFamily>& spies);

  vesqua::test::TempDir dir_;
  base::Archive* script_store_ = nullptr;
  base::Archive* sound_store_ = nullptr;
  platform::VirtualClock clock_;
  SoundFrameHost host_{&clock_};
  std::unique_ptr<CommandDispatch> dispatch_;
};

// The attenuation channel `bank`'s buffer holds; 1 when it has none.
int32_t ChannelAttenuation(int bank);
// The play cursor of channel `bank`'s buffer; 0 when it has none.
uint32_t ChannelPosition(int bank);

// The integers a Python program prints (blank-separated); empty when
// python3 is missing or the program fails (the failure is reported).
std::vector<int32_t> PythonInts(const std::string& program);

// The programs a test needs that are missing; "" when all are there.
std::string Missing(std::initializer_list<const char*> programs);

}  // namespace vesqua::game::test
