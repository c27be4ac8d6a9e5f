// The device on a driver's output, and what it does when the output goes.
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/detail/audio_output.h"
#include "platform/audio/detail/mixer_device.h"
#include "platform/debug_out.h"

namespace vesqua::platform {
namespace {

// Connects the mixer to a driver's output and keeps sounds moving when that output disappears.
// Normally the driver pulls frames through the callback from Puller. A watcher thread polls for
// loss; while the output is gone it renders into a scratch buffer at the pace of the clock and
// retries opening. The main calls and the watcher share the output and its flags under mutex_.
class OutputSoundDevice final : public MixerDevice {
 public:
  OutputSoundDevice(std::unique_ptr<AudioOutput> output, Clock& clock, uint32_t retry_ms)
      : output_(std::move(output)), clock_(clock), retry_ms_(retry_ms) {}
  // The order matters: the watcher uses output_, so it is joined before the close, and the close
  // comes before the base class releases the mixer that the callback renders from.
  ~OutputSoundDevice() override {
    stop_ = true;
    if (watch_.joinable()) watch_.join();
    output_->Close();
  }

  bool Start() {
    if (!output_->Open(OutputFormat(), Puller())) return false;
    watch_ = std::thread([this] { Watch(); });
    return true;
  }

  int32_t ChangeOutputFormat(const WaveFormat& format) override {
    // Held throughout, so the watcher cannot take the deliberate close for a loss or reopen the
    // output halfway. The mixer's mutex is taken inside this one, never the other way round here.
    std::lock_guard<std::mutex> lock(mutex_);
    WaveFormat old = OutputFormat();
    if (old.samples_per_sec == format.samples_per_sec && old.channels == format.channels &&
        old.bits_per_sample == format.bits_per_sample) {
      SetMixerFormat(format);
      return kSoundOk;
    }
    if (lost_) {
      SetMixerFormat(format);  // the next reopen takes it
      return kSoundOk;
    }
    output_->Close();
    SetMixerFormat(format);  // no pull runs while closed
    if (output_->Open(format, Puller())) {
      if (started_) output_->Start();
      return kSoundOk;
    }
    // The old format goes back into the mixer before the reopen so that pulls match what the
    // driver expects. The caller gets kSoundNoDevice even if the old format plays again.
    SetMixerFormat(old);
    if (output_->Open(old, Puller()) && started_) output_->Start();
    return kSoundNoDevice;
  }
  void StartOutput() override {
    std::lock_guard<std::mutex> lock(mutex_);
    started_ = true;
    if (!lost_) output_->Start();
  }
  void StopOutput() override {
    std::lock_guard<std::mutex> lock(mutex_);
    // While the output is lost only the flag changes; the watcher reads it to decide whether to
    // mix and whether to start the reopened output.
    started_ = false;
    if (!lost_) output_->Stop();
  }

 private:
  AudioOutput::Pull Puller() {
    return [this](void* out, uint32_t frames) { mixer().Render(out, frames); };
  }

  // Every 10 ms: notices a lost output, mixes the time that passed while
  // it is gone, and tries to open it again now and then.
  void Watch() {
    std::vector<uint8_t> scratch;
    uint64_t last = clock_.Counter();
    uint64_t next_try = 0;
    double owed = 0;  // frames of time not yet mixed
    while (!stop_.load()) {
      // Sleeping before taking the mutex leaves it free for the other calls.
      clock_.Sleep(10);
      std::lock_guard<std::mutex> lock(mutex_);
      const uint64_t now = clock_.Counter();
      const double seconds =
          static_cast<double>(now - last) / static_cast<double>(clock_.CounterFrequency());
      // Updated on healthy passes too, so a loss is charged only the time since the previous pass.
      last = now;
      if (!lost_ && output_->Lost()) {
        DebugOut(
            "Sound: the audio device was lost; sounds go on silently on the clock, "
            "and the device is opened again now and then\n");
        output_->Close();
        lost_ = true;
        owed = 0;
        // Milliseconds become counter ticks: at 1000000 ticks per second, a retry of 2000 ms is
        // 2000000 ticks ahead.
        next_try = now + clock_.CounterFrequency() * retry_ms_ / 1000;
      }
      if (!lost_) continue;
      const WaveFormat format = OutputFormat();
      if (started_) {
        owed += seconds * format.samples_per_sec;
        // The fraction carries over so rounding does not slow the sounds: 0.0105 s at 44100 Hz is
        // 463.05 frames, of which 463 are mixed now and 0.05 is kept.
        const uint32_t frames = static_cast<uint32_t>(owed);
        owed -= frames;
        scratch.resize(size_t{frames} * format.block_align);
        // The samples are thrown away; rendering is what moves the play cursors on.
        if (frames) mixer().Render(scratch.data(), frames);
      }
      if (now >= next_try) {
        if (output_->Open(format, Puller())) {
          DebugOut("Sound: the audio device is back\n");
          lost_ = false;
          if (started_) output_->Start();
        } else {
          next_try = now + clock_.CounterFrequency() * retry_ms_ / 1000;
        }
      }
    }
  }

  std::unique_ptr<AudioOutput> output_;
  Clock& clock_;
  const uint32_t retry_ms_;
  std::mutex mutex_;  // the output and the flags below
  bool started_ = false;
  bool lost_ = false;
  std::atomic<bool> stop_{false};
  std::thread watch_;
};

}  // namespace

std::unique_ptr<SoundDevice> CreateOutputSoundDevice(std::unique_ptr<AudioOutput> output,
                                                     Clock& clock, uint32_t retry_ms) {
  auto device = std::make_unique<OutputSoundDevice>(std::move(output), clock, retry_ms);
  // On failure the device is destroyed on return; no watcher was started, so its destructor just
  // closes the output.
  if (!device->Start()) return nullptr;
  return device;
}

}  // namespace vesqua::platform
