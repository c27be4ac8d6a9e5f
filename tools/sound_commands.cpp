// "sound" commands: decode a sound as the game opens and plays it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/archive/store.h"
#include "platform/audio/null_sound_device.h"
#include "platform/clock.h"
#include "sound/sound_channel.h"
#include "sound/sound_system.h"
#include "sound/sound_thread.h"
#include "sound/stream/stream_openers.h"
#include "tool.h"

namespace vesqua::tool {
namespace {

// The sound system of one decode: the null device and a virtual clock, so
// that the run does not depend on time; closed however the command ends.
struct DecodeRun {
  platform::VirtualClock clock;
  base::Ref<base::Archive> store;  // released after the sound system
  // The body runs before the members are destroyed, so the clock and the store still exist while
  // the sound system closes. It also runs when Decode returns before SoundInit, as with a store
  // that does not open.
  ~DecodeRun() { sound::SoundShutdown(); }
};

// Opens "NAME.ogg", "NAME.mp3", then "NAME.wav" on a free channel.
int OpenByName(base::Archive* store, const std::string& name) {
  sound::SoundLockGuard lock;
  // A negative channel means the file could not be played, and the next extension is tried. If all
  // three fail, the negative value goes back to Decode.
  int channel =
      sound::PlayOggFile(store, (name + ".ogg").c_str(), -1, sound::kNormalSpeed, 0, 0, 0);
  if (channel < 0) {
    channel = sound::PlayMp3File(store, (name + ".mp3").c_str(), -1, sound::kNormalSpeed, 0, 0, 0);
  }
  if (channel < 0) {
    channel = sound::PlayWaveFile(store, (name + ".wav").c_str(), -1, sound::kNormalSpeed, 0, 0, 0);
  }
  return channel;
}

// Appends the low `bytes` bytes of v, lowest first: 0x1234 with 2 gives 0x34, 0x12. At most 4,
// since v has 32 bits.
void PutLe(std::vector<uint8_t>* out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

bool WriteWave(const std::string& path, const platform::WaveFormat& f,
               const std::vector<int16_t>& samples) {
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> header = {'R', 'I', 'F', 'F'};
  // The RIFF size counts what follows it: 4 for "WAVE", 24 for the format chunk and 8 for the data
  // chunk's head, then the samples. 1000 stereo frames are 4000 bytes of data, so 4036 is written.
  PutLe(&header, 36 + data, 4);
  for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}) header.push_back(static_cast<uint8_t>(c));
  // The six format fields below add up to 16 bytes: 2 + 2 + 4 + 4 + 2 + 2.
  PutLe(&header, 16, 4);
  PutLe(&header, f.format_tag, 2);
  PutLe(&header, f.channels, 2);
  PutLe(&header, f.samples_per_sec, 4);
  PutLe(&header, f.avg_bytes_per_sec, 4);
  PutLe(&header, f.block_align, 2);
  PutLe(&header, f.bits_per_sample, 2);
  for (char c : {'d', 'a', 't', 'a'}) header.push_back(static_cast<uint8_t>(c));
  PutLe(&header, data, 4);
  platform::AtomicFileWriter writer;
  // The chain stops at the first failure, so Commit is reached only after header and samples were
  // both written.
  return writer.Open(path) && writer.Write(header.data(), header.size()) &&
         writer.Write(samples.data(), data) && writer.Commit();
}

int Decode(const std::vector<std::string>& args) {
  // Negative stands for no time limit.
  double seconds = -1;
  if (args.size() > 3) {
    char* end = nullptr;
    seconds = std::strtod(args[3].c_str(), &end);
    // The test is written as !(seconds >= 0) so that "nan", which strtod accepts, is refused as
    // well.
    if (end == args[3].c_str() || *end != '\0' || !(seconds >= 0) || seconds > 86400) {
      PrintError("vesqua-tool: SECONDS must be a number from 0 to 86400");
      return 2;
    }
  }
  DecodeRun run;
  run.store = OpenStoreArgument(args[0]);
  if (!run.store) return 1;
  sound::SoundHost host;
  host.device = "null";
  host.clock = &run.clock;
  // No sound thread is started; the loop below calls SoundThreadPass itself, in step with the
  // virtual clock.
  host.run_thread = false;
  sound::SoundInit(sound::SoundSettings(), host);
  const std::string name = EngineText(args[1]);
  const int channel = OpenByName(run.store.get(), name);
  if (channel < 0) {
    PrintError("vesqua-tool: cannot open sound '" + name + "'");
    return 1;
  }
  // The output takes the channel's rate and channels, so that equal rates
  // pass the samples through unchanged.
  const platform::WaveFormat& channel_format = sound::GetChannel(channel)->format;
  const platform::WaveFormat format =
      platform::PcmFormat(channel_format.samples_per_sec, channel_format.channels, 16);
  auto* device = dynamic_cast<platform::NullSoundDevice*>(sound::GetSoundDevice());
  std::unique_ptr<platform::SoundBuffer> output;
  if (device->CreatePrimaryBuffer(&output) != platform::kSoundOk ||
      output->SetFormat(format) != platform::kSoundOk) {
    PrintError("vesqua-tool: the channel's format cannot be rendered");
    return 1;
  }
  // The limit is in frames: 1.5 seconds at 44100 Hz is 66150. Without SECONDS the limit is out of
  // reach, and the loop ends when the channel stops.
  const uint64_t limit =
      seconds < 0 ? UINT64_MAX
                  : static_cast<uint64_t>(std::llround(seconds * format.samples_per_sec));
  // The frames of 10 ms, the step the clock advances below: 441 at 44100 Hz. The minimum of 1
  // keeps the loop moving at rates under 100.
  const uint32_t per_pass = std::max<uint32_t>(1, format.samples_per_sec / 100);
  std::vector<int16_t> samples;
  uint64_t frames = 0;
  while (frames < limit && sound::IsChannelActive(channel)) {
    // The last pass is cut to the limit: 1000 frames at 441 a pass come out as 441, 441 and 118.
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(per_pass, limit - frames));
    size_t at = samples.size();
    // Grown before the write pointer is taken, because resize may move the samples. A frame holds
    // one sample per channel.
    samples.resize(at + size_t{n} * format.channels);
    device->Render(samples.data() + at, n);
    frames += n;
    run.clock.Advance(10);
    // Runs after the clock has moved, so the pass sees the time of the frames just rendered.
    sound::SoundThreadPass();
  }
  if (!WriteWave(EngineText(args[2]), format, samples)) {
    PrintError("vesqua-tool: cannot write '" + EngineText(args[2]) + "'");
    return 1;
  }
  return 0;
}

const Command kSoundCommands[] = {
    {"sound", "decode", "STORE NAME OUT.wav [SECONDS]",
     "plays NAME (.ogg, .mp3, .wav tried in turn) on a channel of the null device and writes "
     "what it produced, as 16-bit PCM at the channel's rate, for SECONDS or until it ends",
     3, 4, Decode},
};

}  // namespace

std::span<const Command> SoundCommands() {
  return kSoundCommands;
}

}  // namespace vesqua::tool
