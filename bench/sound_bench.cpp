// Sound benchmarks. MixerLoad: 32 voices and 4 streaming channels mixed at
// 44100 Hz with the sound thread's passes; "realtime" is the share of one
// core the mix needs (the goal is below 0.01).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/audio/null_sound_device.h"
#include "platform/clock.h"
#include "sound/sound_channel.h"
#include "sound/sound_system.h"
#include "sound/sound_thread.h"
#include "sound/stream/sound_stream.h"

namespace vesqua::sound {
namespace {

platform::WaveFormat Pcm(uint32_t rate, int channels) {
  platform::WaveFormat f;
  f.format_tag = platform::kWaveFormatPcm;
  f.channels = static_cast<uint16_t>(channels);
  f.samples_per_sec = rate;
  f.bits_per_sample = 16;
  f.block_align = static_cast<uint16_t>(channels * 2);
  f.avg_bytes_per_sec = rate * f.block_align;
  return f;
}

// A long tone copied from one precomputed second (no reader), so that the
// benchmark measures the mixer rather than the tone's making.
class ToneStream : public SoundStream {
 public:
  ToneStream(uint32_t rate, int channels, double hz) : SoundStream(nullptr) {
    format_ = Pcm(rate, channels);
    data_length_ = rate * format_.block_align * 600;
    second_.resize(size_t{rate} * channels);
    for (size_t i = 0; i < second_.size(); ++i) {
      second_[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * hz * (i / channels) / rate));
    }
  }
  int Open(const char*) override { return 1; }
  uint32_t GetDataLength() override { return data_length_; }
  int SetupBuffer(SoundChannel* c) override {
    c->flags = 0;
    c->total = c->bytes_left = data_length_;
    c->block_size = format_.avg_bytes_per_sec / 2 / format_.block_align * format_.block_align;
    c->buffer_size = c->block_size * 8;
    return 1;
  }
  uint32_t Read(SoundChannel* c, void* buffer, uint32_t n) override {
    return ReadThrough(c, buffer, n, [this](void* out, uint32_t bytes) {
      auto* to = static_cast<uint8_t*>(out);
      const auto* from = reinterpret_cast<const uint8_t*>(second_.data());
      const size_t size = second_.size() * 2;
      for (uint32_t done = 0; done < bytes;) {
        uint32_t n = static_cast<uint32_t>(std::min<size_t>(bytes - done, size - at_));
        std::memcpy(to + done, from + at_, n);
        done += n;
        at_ = (at_ + n) % size;
      }
      return bytes;
    });
  }

 private:
  std::vector<int16_t> second_;
  size_t at_ = 0;
};

std::vector<uint8_t> ToneWave(uint32_t rate, uint32_t frames) {
  std::vector<uint8_t> w = {'R', 'I', 'F', 'F', 0,   0,   0,  0, 'W', 'A',
                            'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0,   0};
  platform::WaveFormat f = Pcm(rate, 1);
  auto put = [&w](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) w.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(f.format_tag, 2);
  put(f.channels, 2);
  put(f.samples_per_sec, 4);
  put(f.avg_bytes_per_sec, 4);
  put(f.block_align, 2);
  put(f.bits_per_sample, 2);
  for (char c : {'d', 'a', 't', 'a'}) w.push_back(static_cast<uint8_t>(c));
  put(frames * 2, 4);
  for (uint32_t i = 0; i < frames; ++i) put(static_cast<uint16_t>(4000 * std::sin(i * 0.05)), 2);
  uint32_t riff = static_cast<uint32_t>(w.size() - 8);
  std::memcpy(&w[4], &riff, 4);
  return w;
}

void MixerLoad(benchmark::State& state) {
  platform::VirtualClock clock;
  SoundHost host;
  host.device = "null";
  host.clock = &clock;
  host.run_thread = false;
  SoundInit(SoundSettings(), host);
  auto* device = dynamic_cast<platform::NullSoundDevice*>(GetSoundDevice());
  // Effects at 22050 Hz (resampled), looping, spread over the pan range.
  auto wave = ToneWave(22050, 22050);
  StoreStaticSound(0, wave.data(), wave.size());
  for (int v = 0; v < kVoiceCount; ++v) {
    PlayStaticSoundLocked(v, 0, kNormalSpeed, -100 * v, v * 600 - 9000, 1);
  }
  for (int c = 0; c < kChannelCount; ++c) {
    SoundLockGuard lock;
    AttachStream(c, new ToneStream(c % 2 ? 44100 : 22050, 2, 220.0 * (c + 1)), kNormalSpeed,
                 -200 * c, 0, 1);
  }
  std::vector<int16_t> out(441 * 2);
  platform::Clock& host_clock = platform::HostClock();
  const uint64_t start = host_clock.Counter();
  for (auto _ : state) {
    for (int pass = 0; pass < 100; ++pass) {  // one second of output
      device->Render(out.data(), 441);
      clock.Advance(10);
      SoundThreadPass();
    }
    benchmark::DoNotOptimize(out.data());
  }
  // Seconds of work per second of sound.
  const double elapsed = static_cast<double>(host_clock.Counter() - start) /
                         static_cast<double>(host_clock.CounterFrequency());
  state.counters["realtime"] = elapsed / static_cast<double>(state.iterations());
  SoundShutdown();
}
BENCHMARK(MixerLoad)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vesqua::sound

BENCHMARK_MAIN();
