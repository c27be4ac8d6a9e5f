// Sound benchmarks, each printing its figure with the goal beside it.
//
// MixerLoad: the sound system as a game runs it, on the null device: the
// real sound thread, a thread pulling the device in real time as an audio
// driver does, 32 looping voices of real samples (effects at 22050 and
// 44100 Hz, a spoken voice) and 4 looping decoding streams (two Ogg
// Vorbis, two MP3). "cpu_share" is the process's CPU time per second of
// sound (goal below 0.01 of a core); "mix_share" the pulling thread's part
// of it, "decode_share" what the bare libraries need to decode what the four
// channels decoded (the time played and the four blocks of the prefill),
// measured in the same run, and "engine_share" the rest: the engine's own.
//
// OggStream, Mp3Stream: a 3-minute file played through a channel of the
// null device (refills by the sound thread's passes, the output pulled at
// the file's own rate) against vorbisfile and libmpg123 decoding the same
// file into memory, in the same process, rounds alternating; "ratio" is the
// median of the rounds' ours / library times (goal below 1.1).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <mpg123.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/archive/file_reader.h"
#include "base/archive/store.h"
#include "platform/audio/null_sound_device.h"
#include "platform/clock.h"
#include "sound/sound_channel.h"
#include "sound/sound_system.h"
#include "sound/sound_thread.h"
#include "sound/stream/stream_openers.h"

namespace vesqua::sound {
namespace {

// Runs a program with its output to /dev/null; true on exit code 0.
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

// The sound files, made once per run in a temporary folder with sox,
// espeak-ng, oggenc and lame.
class Files {
 public:
  static Files& Get() {
    static Files* files = new Files;
    return *files;
  }
  ~Files() = delete;
  bool ok() const { return ok_; }
  const std::string& dir() const { return dir_; }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

 private:
  Files() {
    char pattern[] = "/tmp/vesqua-bench-XXXXXX";
    if (!mkdtemp(pattern)) return;
    dir_ = pattern;
    std::atexit([] { std::filesystem::remove_all(Get().dir_); });
    auto music = [this](const char* name, const char* seconds, const char* hz) {
      return Run({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", Path(name), "synth", seconds,
                  "pinknoise", "sine", hz, "gain", "-6"});
    };
    ok_ = music("long.wav", "180", "220") && music("m1.wav", "20", "330") &&
          music("m2.wav", "20", "440") &&
          Run({"oggenc", "-Q", "-q", "5", "-o", Path("long.ogg"), Path("long.wav")}) &&
          Run({"lame", "--quiet", "-b", "192", Path("long.wav"), Path("long.mp3")}) &&
          Run({"oggenc", "-Q", "-o", Path("s1.ogg"), Path("m1.wav")}) &&
          Run({"oggenc", "-Q", "-o", Path("s2.ogg"), Path("m2.wav")}) &&
          Run({"lame", "--quiet", "-V2", Path("m1.wav"), Path("s3.mp3")}) &&
          Run({"lame", "--quiet", "-b", "160", Path("m2.wav"), Path("s4.mp3")}) &&
          Run({"sox", "-n", "-r", "22050", "-c", "1", "-b", "16", Path("fx22.wav"), "synth", "1.3",
               "pluck", "C3", "fade", "0", "1.3", "1.2"}) &&
          Run({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", Path("fx44.wav"), "synth", "0.8",
               "square", "660-220", "gain", "-12", "fade", "0.01", "0.8", "0.3"}) &&
          Run({"espeak-ng", "-w", Path("voice.wav"), "the sound of a voice in the mix"});
  }
  std::string dir_;
  bool ok_ = false;
};

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) {
      bytes.insert(bytes.end(), chunk, chunk + n);
    }
    std::fclose(f);
  }
  return bytes;
}

// The bare libraries decoding the four streams of MixerLoad for `seconds`
// of sound each, looping as the channels do; answers the CPU seconds.
double ReferenceDecode(const Files& files, double seconds) {
  const double start = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  std::vector<char> pcm(1 << 16);
  const long want = static_cast<long>(seconds * 44100 * 4);
  for (const char* name : {"s1.ogg", "s2.ogg"}) {
    OggVorbis_File file;
    if (ov_fopen(files.Path(name).c_str(), &file) != 0) return 0;
    for (long done = 0; done < want;) {
      int link = 0;
      long r = ov_read(&file, pcm.data(), static_cast<int>(pcm.size()), 0, 2, 1, &link);
      if (r <= 0) {
        ov_pcm_seek(&file, 0);
        continue;
      }
      done += r;
    }
    ov_clear(&file);
  }
  for (const char* name : {"s3.mp3", "s4.mp3"}) {
    mpg123_handle* mh = mpg123_new(nullptr, nullptr);
    mpg123_param(mh, MPG123_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
    if (mpg123_open(mh, files.Path(name).c_str()) != MPG123_OK) return 0;
    for (long done = 0; done < want;) {
      size_t got = 0;
      int r = mpg123_read(mh, reinterpret_cast<unsigned char*>(pcm.data()), pcm.size(), &got);
      done += static_cast<long>(got);
      if (r == MPG123_DONE) mpg123_seek(mh, 0, SEEK_SET);
      if (r != MPG123_OK && r != MPG123_DONE && r != MPG123_NEW_FORMAT) break;
    }
    mpg123_delete(mh);
  }
  return CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
}

// Pulls the device at the output rate in 1024-frame periods, waking once
// a period as an audio driver does, until `stop`; its CPU seconds go to
// *cpu.
void PullDevice(platform::NullSoundDevice* device, const std::atomic<bool>& stop,
                std::atomic<double>* cpu) {
  const double start = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  platform::Clock& clock = platform::HostClock();
  std::vector<int16_t> out(1024 * 2);
  const uint64_t t0 = clock.Counter();
  uint64_t rendered = 0;
  while (!stop.load()) {
    const double elapsed =
        static_cast<double>(clock.Counter() - t0) / static_cast<double>(clock.CounterFrequency());
    while (rendered + 1024 <= static_cast<uint64_t>(elapsed * 44100)) {
      device->Render(out.data(), 1024);
      rendered += 1024;
    }
    const double next = static_cast<double>(rendered + 1024) / 44100 - elapsed;
    clock.Sleep(static_cast<uint32_t>(std::max(1.0, next * 1000)));
  }
  *cpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
}

void MixerLoad(benchmark::State& state) {
  Files& files = Files::Get();
  if (!files.ok()) {
    state.SkipWithError("sox, espeak-ng, oggenc or lame is missing");
    return;
  }
  constexpr double kSeconds = 6;
  constexpr double kPrefillSeconds = 2;  // four blocks of half a second
  double cpu = 0, mix = 0, decode = 0, sound = 0;
  for (auto _ : state) {
    SoundHost host;
    host.device = "null";  // the real sound thread on the host clock
    SoundInit(SoundSettings(), host);
    auto* device = dynamic_cast<platform::NullSoundDevice*>(GetSoundDevice());
    const char* effects[] = {"fx22.wav", "fx44.wav", "voice.wav"};
    for (int slot = 0; slot < 3; ++slot) {
      auto bytes = ReadFile(files.Path(effects[slot]));
      StoreStaticSound(slot, bytes.data(), bytes.size());
    }
    for (int v = 0; v < kVoiceCount; ++v) {
      PlayStaticSoundLocked(v, v % 3, kNormalSpeed, -100 * (v % 10), v * 600 - 9000, 1);
    }
    base::Archive* store = base::OpenArchiveFolder(files.dir().c_str());
    PlayOggFile(store, "s1.ogg", 0, kNormalSpeed, 0, 0, 1);
    PlayOggFile(store, "s2.ogg", 1, kNormalSpeed, -300, 0, 1);
    PlayMp3File(store, "s3.mp3", 2, kNormalSpeed, -600, 0, 1);
    PlayMp3File(store, "s4.mp3", 3, kNormalSpeed, -900, 0, 1);
    std::atomic<bool> stop{false};
    std::atomic<double> pull_cpu{0};
    const double cpu0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    std::thread puller(PullDevice, device, std::cref(stop), &pull_cpu);
    platform::HostClock().Sleep(static_cast<uint32_t>(kSeconds * 1000));
    stop = true;
    puller.join();
    cpu += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
    mix += pull_cpu.load();
    sound += kSeconds;
    for (int c = 0; c < kChannelCount; ++c) StopChannel(c);
    SoundShutdown();
    base::ArchiveRelease(store);
    decode += ReferenceDecode(files, kSeconds + kPrefillSeconds);
  }
  state.counters["cpu_share"] = cpu / sound;
  state.counters["mix_share"] = mix / sound;
  state.counters["decode_share"] = decode / sound;
  state.counters["engine_share"] = (cpu - decode) / sound;
  state.counters["goal"] = 0.01;
}
BENCHMARK(MixerLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

// The mixing part of MixerLoad alone: the same voices and streams, the
// device pulled as fast as it goes, no sound thread (the streams' rings
// are not refilled). "mix_share" is the CPU time per second of sound.
void MixOnly(benchmark::State& state) {
  Files& files = Files::Get();
  if (!files.ok()) {
    state.SkipWithError("sox, espeak-ng, oggenc or lame is missing");
    return;
  }
  platform::VirtualClock clock;
  SoundHost host;
  host.device = "null";
  host.clock = &clock;
  host.run_thread = false;
  SoundInit(SoundSettings(), host);
  auto* device = dynamic_cast<platform::NullSoundDevice*>(GetSoundDevice());
  const char* effects[] = {"fx22.wav", "fx44.wav", "voice.wav"};
  for (int slot = 0; slot < 3; ++slot) {
    auto bytes = ReadFile(files.Path(effects[slot]));
    StoreStaticSound(slot, bytes.data(), bytes.size());
  }
  for (int v = 0; v < kVoiceCount; ++v) {
    PlayStaticSoundLocked(v, v % 3, kNormalSpeed, -100 * (v % 10), v * 600 - 9000, 1);
  }
  base::Archive* store = base::OpenArchiveFolder(files.dir().c_str());
  PlayOggFile(store, "s1.ogg", 0, kNormalSpeed, 0, 0, 1);
  PlayOggFile(store, "s2.ogg", 1, kNormalSpeed, -300, 0, 1);
  PlayMp3File(store, "s3.mp3", 2, kNormalSpeed, -600, 0, 1);
  PlayMp3File(store, "s4.mp3", 3, kNormalSpeed, -900, 0, 1);
  std::vector<int16_t> out(1024 * 2);
  double cpu = 0, sound = 0;
  for (auto _ : state) {
    const double start = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    for (int period = 0; period < 431; ++period) device->Render(out.data(), 1024);
    cpu += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
    sound += 431 * 1024 / 44100.0;
  }
  state.counters["mix_share"] = cpu / sound;
  for (int c = 0; c < kChannelCount; ++c) StopChannel(c);
  SoundShutdown();
  base::ArchiveRelease(store);
}
BENCHMARK(MixOnly)->Unit(benchmark::kMillisecond);

// Plays `name` through a channel of the null device until it ends: the
// refills the sound thread hands out as the output is pulled at the
// stream's rate.
double PlayThrough(const Files& files, StreamKind kind, const std::string& name) {
  platform::VirtualClock clock;
  SoundHost host;
  host.device = "null";
  host.clock = &clock;
  host.run_thread = false;
  SoundInit(SoundSettings(), host);
  auto* device = dynamic_cast<platform::NullSoundDevice*>(GetSoundDevice());
  const double start = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  const int channel = PlayStream(kind, base::AdoptRef<base::FileReader>(base::DiskReader::Create()),
                                 files.Path(name).c_str(), -1, kNormalSpeed, 0, 0, 0);
  std::vector<int16_t> out(441 * 2);
  while (IsChannelActive(channel)) {
    device->Render(out.data(), 441);
    clock.Advance(10);
    SoundThreadPass();
  }
  const double seconds = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
  SoundShutdown();
  return seconds;
}

double LibraryDecode(const Files& files, StreamKind kind, const std::string& name) {
  std::vector<unsigned char> pcm(1 << 16);
  const double start = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  if (kind == StreamKind::kOgg) {
    OggVorbis_File file;
    if (ov_fopen(files.Path(name).c_str(), &file) != 0) return 0;
    int link = 0;
    while (ov_read(&file, reinterpret_cast<char*>(pcm.data()), static_cast<int>(pcm.size()), 0, 2,
                   1, &link) > 0) {
    }
    ov_clear(&file);
  } else {
    mpg123_handle* mh = mpg123_new(nullptr, nullptr);
    mpg123_param(mh, MPG123_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
    if (mpg123_open(mh, files.Path(name).c_str()) != MPG123_OK) return 0;
    size_t got = 0;
    int r;
    do {
      r = mpg123_read(mh, pcm.data(), pcm.size(), &got);
    } while (r == MPG123_OK || r == MPG123_NEW_FORMAT);
    mpg123_delete(mh);
  }
  return CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
}

void CompareStream(benchmark::State& state, StreamKind kind, const char* name) {
  Files& files = Files::Get();
  if (!files.ok()) {
    state.SkipWithError("sox, oggenc or lame is missing");
    return;
  }
  std::vector<double> ratios;
  double ours = 0, library = 0;
  for (auto _ : state) {
    const double a = PlayThrough(files, kind, name);
    const double b = LibraryDecode(files, kind, name);
    ours += a;
    library += b;
    ratios.push_back(a / b);
  }
  std::sort(ratios.begin(), ratios.end());
  const double n = static_cast<double>(ratios.size());
  state.counters["ours_s"] = ours / n;
  state.counters["library_s"] = library / n;
  state.counters["ratio"] = ratios[ratios.size() / 2];
  state.counters["goal"] = 1.1;
}

void OggStream(benchmark::State& state) {
  CompareStream(state, StreamKind::kOgg, "long.ogg");
}
BENCHMARK(OggStream)->Unit(benchmark::kMillisecond)->Iterations(5);

void Mp3Stream(benchmark::State& state) {
  CompareStream(state, StreamKind::kMp3, "long.mp3");
}
BENCHMARK(Mp3Stream)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace vesqua::sound

BENCHMARK_MAIN();
