// The sound commands' fixture on the null device.
#include "sound_test_support.h"

#include <algorithm>
#include <sstream>

#include "base/archive/store.h"
#include "base/context.h"
#include "game/context.h"
#include "game/game_script.h"
#include "platform/audio/null_sound_device.h"
#include "scene/scene_context.h"
#include "script/context.h"
#include "sound/sound_channel.h"
#include "sound/sound_system.h"
#include "sound/sound_thread.h"

namespace vesqua::game::test {
namespace {

// A sound-thread pass covers at most this much virtual time, so a 16 ms frame is cut into slices
// of 10 and 6 ms.
constexpr uint32_t kPassMs = 10;

// Called from both ends of a test, so each one starts from reset contexts whatever the test before
// it left there.
void ResetContexts() {
  script::Context().Reset();
  game::Context().Reset();
  scene::Context().Reset();
  base::Context().Reset();
}

}  // namespace

int SoundFrameHost::WaitFrame() {
  // The cast gives null for a missing device or one of another kind; the passes and the clock then
  // go on without any mixing.
  auto* device = dynamic_cast<platform::NullSoundDevice*>(sound::GetSoundDevice());
  for (uint32_t left = kFramePeriodMs; left > 0;) {
    const uint32_t ms = std::min(left, kPassMs);
    sound::SoundThreadPass();
    if (device) {
      const platform::WaveFormat format = device->OutputFormat();
      // Whole sample frames are rendered and the thousandths carried on, so no sound is lost to
      // rounding. At 44100 Hz, 10 ms gives 441 frames with no rest, 6 ms gives 264 with 600 left
      // over, and the next 6 ms slice gives 265 with 200 left.
      const uint64_t units = uint64_t{ms} * format.samples_per_sec + frame_rest_;
      const uint32_t frames = static_cast<uint32_t>(units / 1000);
      frame_rest_ = units % 1000;
      std::vector<int16_t> block(size_t{frames} * format.channels);
      if (frames) device->Render(block.data(), frames);
      if (capture) output.insert(output.end(), block.begin(), block.end());
    }
    // The clock moves after the render, so the pass and the mixing of a slice both see the time at
    // its start.
    sound_clock_->Advance(ms);
    left -= ms;
  }
  return DumpHost::WaitFrame();
}

uint32_t SoundFrameHost::WaitInputTime(uint32_t ms, int flags) {
  // The hook may be unset, and calling an empty std::function would throw.
  if (on_wait) on_wait(ms);
  return DumpHost::WaitInputTime(ms, flags);
}

void SoundGameTest::SetUp() {
  sound::SoundShutdown();
  ResetContexts();
  SpyLog().clear();
  dir_.MakeFolder("script");
  dir_.MakeFolder("sound");
  script_store_ = base::OpenArchiveFolder(dir_.Path("script").c_str());
  sound_store_ = base::OpenArchiveFolder(dir_.Path("sound").c_str());
  script::Context().script_store = script_store_;
  script::Context().host = &host_;
  game::Context().sound_store = sound_store_;
  sound::SoundHost sound_host;
  sound_host.device = "null";
  sound_host.clock = &clock_;
  // No thread of its own: WaitFrame makes the passes, which keeps the sound in step with the
  // virtual clock.
  sound_host.run_thread = false;
  ASSERT_EQ(sound::SoundInit(sound::SoundSettings(), sound_host), 0);
}

void SoundGameTest::TearDown() {
  // The contexts and the sound system let go first; the stores they were given are released after
  // that.
  ResetContexts();
  sound::SoundShutdown();
  base::ArchiveRelease(script_store_);
  base::ArchiveRelease(sound_store_);
}

std::string SoundGameTest::Run(const std::string& text) {
  GameScript script;
  script.Compile(text, "test.txt");
  script.Run(nullptr);
  return host_.globals;
}

void SoundGameTest::Write(const std::string& name, const std::string& bytes) const {
  dir_.Write(name, bytes);
}

void SoundGameTest::Sox(const std::string& name, uint32_t rate, int channels,
                        const std::vector<std::string>& synth) const {
  std::vector<std::string> argv = {"sox",
                                   "-n",
                                   "-r",
                                   std::to_string(rate),
                                   "-c",
                                   std::to_string(channels),
                                   "-b",
                                   "16",
                                   dir_.Path(name),
                                   "synth"};
  argv.insert(argv.end(), synth.begin(), synth.end());
  const vesqua::test::CommandResult r = vesqua::test::RunCommand(argv);
  ASSERT_EQ(r.exit_code, 0) << r.err;
}

void SoundGameTest::UseSpies(const std::vector<CommandFamily>& spies) {
  // The fixture owns the dispatch and the context only borrows it, so the pointer is set anew
  // whenever the owner is replaced.
  dispatch_ = SpyDispatch(spies);
  game::Context().dispatch = dispatch_.get();
}

int32_t ChannelAttenuation(int bank) {
  // The lock spans both the lookup and the read, so the buffer tested is the buffer asked.
  sound::SoundLockGuard lock;
  const sound::SoundChannel* channel = sound::GetChannel(bank);
  int32_t volume = 1;
  if (channel && channel->buffer) channel->buffer->GetVolume(&volume);
  return volume;
}

uint32_t ChannelPosition(int bank) {
  sound::SoundLockGuard lock;
  const sound::SoundChannel* channel = sound::GetChannel(bank);
  // A buffer standing at its start also answers 0, so this value alone does not tell whether the
  // channel has one.
  uint32_t play = 0;
  if (channel && channel->buffer) channel->buffer->GetCurrentPosition(&play, nullptr);
  return play;
}

std::vector<int32_t> PythonInts(const std::string& program) {
  if (!vesqua::test::HaveProgram("python3")) return {};
  const vesqua::test::CommandResult r = vesqua::test::RunCommand({"python3", "-c", program});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::istringstream in(r.out);
  std::vector<int32_t> out;
  for (int32_t v = 0; in >> v;) out.push_back(v);
  return out;
}

std::string Missing(std::initializer_list<const char*> programs) {
  // Stops at the first program not found, so the text names just one.
  for (const char* program : programs) {
    if (!vesqua::test::HaveProgram(program)) return std::string(program) + " is not installed";
  }
  return "";
}

}  // namespace vesqua::game::test
