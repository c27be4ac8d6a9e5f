// The real sound thread against a thread pulling the mixer while the main
// thread attaches, fades, pauses, stops and plays without pause. Run under
// ASan here; under TSan it shows the locking is sound.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/clock.h"
#include "sound/sound_channel.h"
#include "sound/sound_system.h"
#include "sound/sound_thread.h"
#include "sound_test_support.h"

namespace vesqua::sound {
namespace {

using test::Counting16;
using test::Pcm;
using test::PcmStream;
using test::WaveImage;

TEST(SoundThreadStress, MainThreadSoundThreadAndMixerTogether) {
  SoundHost host;
  host.device = "null";  // the host clock: the thread really sleeps 10 ms
  ASSERT_EQ(SoundInit(SoundSettings(), host), 0);
  auto* device = dynamic_cast<platform::NullSoundDevice*>(GetSoundDevice());
  ASSERT_NE(device, nullptr);
  std::atomic<bool> done{false};
  std::atomic<uint64_t> rendered{0};
  std::thread puller([&] {
    std::vector<int16_t> out(256 * 2);
    while (!done.load()) {
      device->Render(out.data(), 256);
      rendered += 256;
      platform::HostClock().Sleep(1);  // a device pulls now and then, not in a spin
    }
  });
  auto image = WaveImage(Pcm(22050, 1, 16), Counting16(500));
  StoreStaticSound(0, image.data(), image.size());
  for (int i = 0; i < 3000; ++i) {
    const int channel = i % kChannelCount;
    {
      SoundLockGuard lock;
      auto stream = PcmStream::Create(Pcm(11025 + 1000 * (i % 7), 1 + i % 2, 16),
                                      Counting16(200 + 97 * (i % 13)), 256 * (1 + i % 2));
      AttachStream(-1, stream, kNormalSpeed / 2 + 512 * (i % 5), -(i % 3000), (i % 21) * 500 - 5000,
                   i % 3 == 0);
    }
    switch (i % 6) {
      case 0: FadeOutChannel(channel, 100 + (i % 4) * 50); break;
      case 1: PauseChannel(channel, 1); break;
      case 2: PauseChannel(channel, 0); break;
      case 3: StopChannel(channel); break;
      case 4: SetChannelVolume(channel, -(i % 10000)); break;
      default: break;
    }
    int voice = PlayStaticSoundLocked(-1, 0, kNormalSpeed, -(i % 5000), 0, i % 4 == 0);
    if (i % 2) StopVoice(voice);
    IsVoicePlaying(i % kVoiceCount);
    GetChannelState(channel);
    HasChannelStopped(channel);
    if (i % 500 == 0) StoreStaticSound(0, image.data(), image.size());
    // Let the sound thread run many passes over the loop.
    if (i % 5 == 0) platform::HostClock().Sleep(1);
  }
  for (int c = 0; c < kChannelCount; ++c) StopChannel(c);
  done = true;
  puller.join();
  EXPECT_GT(rendered.load(), 0u);
  for (int c = 0; c < kChannelCount; ++c) EXPECT_EQ(GetChannelState(c), 0);
  SoundShutdown();
  EXPECT_EQ(IsSoundEnabled(), 0);
}

}  // namespace
}  // namespace vesqua::sound
