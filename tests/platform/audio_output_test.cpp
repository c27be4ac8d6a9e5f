// The device on a driver's output when the output goes away: the mixer runs
// on the clock, a voice still ends on time, and the output comes back.
#include "platform/audio/detail/audio_output.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/debug_out.h"

namespace vesqua::platform {
namespace {

// A driver pulling 441 frames every 10 ms on its own thread until removed.
class FakeOutput final : public AudioOutput {
 public:
  struct Control {
    std::atomic<bool> removed{false};
    std::atomic<int> opens{0};
    std::atomic<bool> refuse{false};  // opens fail while set
  };
  explicit FakeOutput(Control* control) : control_(control) {}
  ~FakeOutput() override { Close(); }

  bool Open(const WaveFormat& format, Pull pull) override {
    Close();
    if (control_->refuse.load()) return false;
    ++control_->opens;
    control_->removed = false;
    pull_ = std::move(pull);
    frame_bytes_ = format.block_align;
    running_ = true;
    thread_ = std::thread([this] {
      std::vector<uint8_t> out(441 * frame_bytes_);
      while (running_.load()) {
        if (started_.load() && !control_->removed.load()) pull_(out.data(), 441);
        HostClock().Sleep(10);
      }
    });
    return true;
  }
  void Close() override {
    running_ = false;
    if (thread_.joinable()) thread_.join();
  }
  void Start() override { started_ = true; }
  void Stop() override { started_ = false; }
  bool Lost() override { return control_->removed.load(); }

 private:
  Control* control_;
  Pull pull_;
  uint32_t frame_bytes_ = 4;
  std::atomic<bool> running_{false};
  std::atomic<bool> started_{false};
  std::thread thread_;
};

class Lines : public DebugSink {
 public:
  void Write(std::string_view text) override {
    std::lock_guard<std::mutex> lock(mutex_);
    text_ += text;
  }
  std::string Text() {
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
  }

 private:
  std::mutex mutex_;
  std::string text_;
};

bool Playing(SoundBuffer& b) {
  uint32_t status = 0;
  b.GetStatus(&status);
  return status & kStatusPlaying;
}

TEST(LostOutput, AVoiceEndsOnTheClockAndTheOutputComesBack) {
  Lines lines;
  DebugSink* old = SetDebugSink(&lines);
  FakeOutput::Control control;
  auto device = CreateOutputSoundDevice(std::make_unique<FakeOutput>(&control), HostClock(), 300);
  ASSERT_NE(device, nullptr);
  std::unique_ptr<SoundBuffer> primary, voice;
  ASSERT_EQ(device->CreatePrimaryBuffer(&primary), kSoundOk);
  primary->SetFormat(PcmFormat(44100, 2, 16));
  primary->Play(kPlayLooping);
  // 0.4 s of sound; the output goes away after 0.1 s and stays away.
  ASSERT_EQ(device->CreateBuffer(PcmFormat(44100, 1, 16), 44100 * 2 * 4 / 10, &voice), kSoundOk);
  control.refuse = true;
  Clock& clock = HostClock();
  const uint32_t start = clock.Milliseconds();
  voice->Play(0);
  clock.Sleep(100);
  control.removed = true;
  while (Playing(*voice) && clock.Milliseconds() - start < 5000) clock.Sleep(5);
  const uint32_t took = clock.Milliseconds() - start;
  EXPECT_GE(took, 350u);
  EXPECT_LT(took, 800u);
  EXPECT_NE(lines.Text().find("the audio device was lost"), std::string::npos) << lines.Text();
  // Opened again once it lets itself be opened; the new output pulls.
  control.refuse = false;
  for (int i = 0; i < 200 && control.opens.load() < 2; ++i) clock.Sleep(10);
  EXPECT_EQ(control.opens.load(), 2);
  voice->SetCurrentPosition(0);
  voice->Play(0);
  for (int i = 0; i < 200 && Playing(*voice); ++i) clock.Sleep(10);
  EXPECT_FALSE(Playing(*voice));
  EXPECT_NE(lines.Text().find("the audio device is back"), std::string::npos) << lines.Text();
  voice.reset();
  primary.reset();
  device.reset();
  SetDebugSink(old);
}

}  // namespace
}  // namespace vesqua::platform
