// Fuzzes a static sound slot: store the ".wav" image (parsed, its buffer
// made), play it on a voice and mix a little of it on the null device.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/null_sound_device.h"
#include "platform/clock.h"
#include "platform/debug_out.h"
#include "sound/sound_system.h"
#include "sound/sound_thread.h"

namespace {

class Quiet : public vesqua::platform::DebugSink {
 public:
  void Write(std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vesqua;
  static Quiet* quiet = new Quiet;
  static platform::VirtualClock* clock = new platform::VirtualClock;
  if (!sound::IsSoundEnabled()) {
    platform::SetDebugSink(quiet);
    sound::SoundHost host;
    host.device = "null";
    host.clock = clock;
    host.run_thread = false;
    sound::SoundInit(sound::SoundSettings(), host);
  }
  sound::StoreStaticSound(0, data, size);
  int voice = sound::PlayStaticSoundLocked(-1, 0, 4096, -300, 1200, size & 1);
  auto* device = dynamic_cast<platform::NullSoundDevice*>(sound::GetSoundDevice());
  std::vector<int16_t> out(512 * 2);
  device->Render(out.data(), 512);
  sound::SoundThreadPass();
  sound::StopVoice(voice);
  return 0;
}
