// Sound benchmarks. MixerLoad: 32 voices and 4 streaming channels mixed at
// 44100 Hz with the sound thread's passes; "realtime" is the share of one
// core the mix needs (the goal is below 0.01). OggDecode, Mp3Decode: a
// 3-minute file (made with sox, oggenc and lame) decoded through the stream
// against oggdec and mpg123 on the same file; "ratio" is stream time over
// tool time (the goal is below 1.1).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/null_sound_device.h"
#include "platform/clock.h"
#include "sound/sound_channel.h"
#include "sound/sound_system.h"
#include "sound/sound_thread.h"
#include "sound/stream/detail/mp3_stream.h"
#include "sound/stream/detail/ogg_stream.h"
#include "sound/stream/detail/sound_stream.h"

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
    AttachStream(c, base::AdoptRef(new ToneStream(c % 2 ? 44100 : 22050, 2, 220.0 * (c + 1))),
                 kNormalSpeed, -200 * c, 0, 1);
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

// Runs a program with its output to /dev/null (stdout too when `quiet`);
// true on exit code 0.
bool Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// The 3-minute files, made once per run in a temporary folder.
class LongFiles {
 public:
  static LongFiles& Get() {
    static LongFiles* files = new LongFiles;
    return *files;
  }
  ~LongFiles() = delete;
  bool ok() const { return ok_; }
  std::string Path(const char* name) const { return dir_ + "/" + name; }

 private:
  LongFiles() {
    char pattern[] = "/tmp/vesqua-bench-XXXXXX";
    if (!mkdtemp(pattern)) return;
    dir_ = pattern;
    std::atexit([] { std::filesystem::remove_all(Get().dir_); });
    ok_ = Run({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", Path("long.wav"), "synth", "180",
               "pinknoise", "sine", "220", "gain", "-6"}) &&
          Run({"oggenc", "-Q", "-q", "5", "-o", Path("long.ogg"), Path("long.wav")}) &&
          Run({"lame", "--quiet", "-b", "192", Path("long.wav"), Path("long.mp3")});
  }
  std::string dir_;
  bool ok_ = false;
};

// Decodes the whole stream on a channel record, block by block as the
// channel asks for them.
void DecodeThrough(base::Ref<SoundStream> stream, const std::string& path) {
  if (!stream->Open(path.c_str())) return;
  SoundChannel channel;
  stream->SetupBuffer(&channel);
  std::vector<uint8_t> block(channel.block_size);
  while (!(channel.flags & kChannelEnded)) {
    stream->Read(&channel, block.data(), channel.block_size);
  }
  benchmark::DoNotOptimize(block.data());
}

template <typename MakeStream>
void CompareDecode(benchmark::State& state, const char* file, MakeStream make,
                   std::vector<std::string> tool) {
  LongFiles& files = LongFiles::Get();
  if (!files.ok()) {
    state.SkipWithError("sox, oggenc or lame is missing");
    return;
  }
  const std::string path = files.Path(file);
  tool.push_back(path);
  platform::Clock& clock = platform::HostClock();
  double stream_s = 0, tool_s = 0;
  for (auto _ : state) {
    uint64_t t0 = clock.Counter();
    DecodeThrough(make(), path);
    uint64_t t1 = clock.Counter();
    if (!Run(tool)) {
      state.SkipWithError("the outside decoder failed");
      return;
    }
    uint64_t t2 = clock.Counter();
    stream_s += static_cast<double>(t1 - t0) / static_cast<double>(clock.CounterFrequency());
    tool_s += static_cast<double>(t2 - t1) / static_cast<double>(clock.CounterFrequency());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["stream_s"] = stream_s / n;
  state.counters["tool_s"] = tool_s / n;
  state.counters["ratio"] = stream_s / tool_s;
}

void OggDecode(benchmark::State& state) {
  CompareDecode(state, "long.ogg",
                [] { return base::Ref<SoundStream>(OggStream::Create(NewStreamReader(nullptr))); },
                {"oggdec", "-Q", "-R", "-o", "/dev/null"});
}
BENCHMARK(OggDecode)->Unit(benchmark::kMillisecond)->Iterations(3);

void Mp3Decode(benchmark::State& state) {
  CompareDecode(
      state, "long.mp3",
      [] {
        return base::Ref<SoundStream>(base::AdoptRef(new Mp3Stream(NewStreamReader(nullptr))));
      },
      {"mpg123", "-q", "-O", "/dev/null"});
}
BENCHMARK(Mp3Decode)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace vesqua::sound

BENCHMARK_MAIN();
