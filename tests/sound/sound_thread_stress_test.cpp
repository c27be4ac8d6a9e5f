// The real sound thread against a thread pulling the mixer while the main
// thread attaches, fades, pauses, stops and plays without pause, on a test
// stream and on the real decoders. Run under ASan here; under TSan it shows
// the locking is sound.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "base/archive/store.h"
#include "platform/clock.h"
#include "sound/sound_channel.h"
#include "sound/sound_system.h"
#include "sound/sound_thread.h"
#include "sound/stream/stream_openers.h"
#include "sound_fixtures.h"
#include "sound_test_support.h"
#include "test_support.h"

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

// The same with the real decoders: WAV, Ogg Vorbis and MP3 streams made
// by sox, oggenc and lame, and a static sound from a real ".wav".
TEST(SoundThreadStress, RealDecodersStreamsAndStaticSounds) {
  if (auto missing = test::MissingProgram({"sox", "oggenc", "lame"}); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  vesqua::test::TempDir dir;
  ASSERT_TRUE(test::Make({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", dir.Path("m.wav"),
                          "synth", "1.5", "pinknoise", "sine", "440", "gain", "-6"}));
  ASSERT_TRUE(test::Make({"sox", "-n", "-r", "22050", "-c", "1", "-b", "16", dir.Path("fx.wav"),
                          "synth", "0.3", "pluck", "C4"}));
  ASSERT_TRUE(test::Make({"oggenc", "-Q", "-o", dir.Path("m.ogg"), dir.Path("m.wav")}));
  ASSERT_TRUE(test::Make({"lame", "--quiet", "-V2", dir.Path("m.wav"), dir.Path("m.mp3")}));
  SoundHost host;
  host.device = "null";
  ASSERT_EQ(SoundInit(SoundSettings(), host), 0);
  auto* device = dynamic_cast<platform::NullSoundDevice*>(GetSoundDevice());
  std::atomic<bool> done{false};
  std::thread puller([&] {
    std::vector<int16_t> out(1024 * 2);
    while (!done.load()) {
      device->Render(out.data(), 1024);
      platform::HostClock().Sleep(2);
    }
  });
  base::Archive* store = base::OpenArchiveFolder(dir.path().c_str());
  const std::string fx = vesqua::test::ReadHostFile(dir.Path("fx.wav"));
  StoreStaticSound(0, fx.data(), fx.size());
  using Opener = int (*)(base::Archive*, const char*, int, int, int32_t, int32_t, int);
  const std::pair<Opener, const char*> streams[] = {
      {PlayWaveFile, "m.wav"}, {PlayOggFile, "m.ogg"}, {PlayMp3File, "m.mp3"}};
  for (int i = 0; i < 300; ++i) {
    const int channel = i % kChannelCount;
    const auto& [open, name] = streams[i % 3];
    open(store, name, -1, kNormalSpeed / 2 + 1024 * (i % 5), -(i % 2000), 0, i % 2);
    switch (i % 5) {
      case 0: FadeOutChannel(channel, 200); break;
      case 1: PauseChannel(channel, 1); break;
      case 2: PauseChannel(channel, 0); break;
      case 3: StopChannel(channel); break;
      default: break;
    }
    PlayStaticSoundLocked(-1, 0, kNormalSpeed, -(i % 3000), 0, 0);
    if (i % 100 == 0) StoreStaticSound(0, fx.data(), fx.size());
    platform::HostClock().Sleep(3);
  }
  for (int c = 0; c < kChannelCount; ++c) StopChannel(c);
  done = true;
  puller.join();
  SoundShutdown();
  base::ArchiveRelease(store);
}

}  // namespace
}  // namespace vesqua::sound
