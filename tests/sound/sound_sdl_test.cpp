// The sound system on SDL's audio drivers: the "disk" driver captures a
// known tone, the "dummy" driver plays, and no driver at all runs silent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/clock.h"
#include "sound/sound_system.h"
#include "sound_test_support.h"
#include "test_support.h"

namespace vesqua::sound {
namespace {

using test::Pcm;
using test::WaveImage;

SoundHost SdlHost(std::vector<std::string>* boxes) {
  SoundHost host;
  host.device = "sdl";
  host.message_box = [boxes](const std::string& text, const std::string& caption) {
    boxes->push_back(caption + "|" + text);
  };
  return host;
}

// Waits for a voice to finish; the limit only keeps a broken run from
// hanging, it decides nothing.
void WaitForVoice(int voice) {
  for (int i = 0; i < 2000 && IsVoicePlaying(voice); ++i) platform::HostClock().Sleep(5);
}

TEST(SoundSdl, DiskDriverCapturesAKnownTone) {
  vesqua::test::TempDir dir;
  const std::string file = dir.Path("out.raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  std::vector<std::string> boxes;
  ASSERT_EQ(SoundInit(SoundSettings(), SdlHost(&boxes)), 0);
  ASSERT_EQ(IsSoundEnabled(), 1);
  // 0.1 s of 440 Hz at the output's own rate and format.
  const int frames = 4410;
  std::vector<uint8_t> tone(frames * 4);
  for (int i = 0; i < frames; ++i) {
    int16_t s = static_cast<int16_t>(std::lrint(12000 * std::sin(2 * M_PI * 440 * i / 44100.0)));
    int16_t r = static_cast<int16_t>(-s / 2);
    std::memcpy(&tone[i * 4], &s, 2);
    std::memcpy(&tone[i * 4 + 2], &r, 2);
  }
  auto image = WaveImage(Pcm(44100, 2, 16), tone);
  StoreStaticSound(0, image.data(), image.size());
  int voice = PlayStaticSoundLocked(-1, 0, 4096, 0, 0, 0);
  ASSERT_EQ(voice, 0);
  WaitForVoice(voice);
  platform::HostClock().Sleep(100);  // let the driver write what followed
  SoundShutdown();
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  EXPECT_TRUE(boxes.empty());

  std::string raw = vesqua::test::ReadHostFile(file);
  ASSERT_GE(raw.size(), tone.size());
  // The tone starts with a 0 sample on the left and -0 on the right; find
  // its second frame, the first sound in the capture.
  size_t first = raw.size();
  for (size_t i = 0; i + 4 <= raw.size(); i += 4) {
    if (std::memcmp(raw.data() + i, "\0\0\0\0", 4) != 0) {
      first = i;
      break;
    }
  }
  ASSERT_LT(first, raw.size());
  ASSERT_GE(first, 4u);
  ASSERT_LE(first - 4 + tone.size(), raw.size());
  EXPECT_EQ(std::memcmp(raw.data() + first - 4, tone.data(), tone.size()), 0);
  // Silence after the one-shot tone.
  for (size_t i = first - 4 + tone.size(); i < raw.size(); ++i) ASSERT_EQ(raw[i], 0) << i;
}

TEST(SoundSdl, DummyDriverPlays) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::vector<std::string> boxes;
  ASSERT_EQ(SoundInit(SoundSettings(), SdlHost(&boxes)), 0);
  EXPECT_EQ(IsSoundEnabled(), 1);
  auto image = WaveImage(Pcm(22050, 1, 8), std::vector<uint8_t>(2205, 0x90));
  StoreStaticSound(1, image.data(), image.size());
  EXPECT_EQ(PlayStaticSoundLocked(-1, 1, 4096, -600, 2000, 0), 0);
  SoundShutdown();
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_TRUE(boxes.empty());
}

TEST(SoundSdl, NoDriverRunsSilentWithoutAnError) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::vector<std::string> boxes;
  EXPECT_EQ(SoundInit(SoundSettings(), SdlHost(&boxes)), 0);
  EXPECT_EQ(IsSoundEnabled(), 0);
  auto image = WaveImage(Pcm(22050, 1, 8), std::vector<uint8_t>(100, 0x90));
  StoreStaticSound(0, image.data(), image.size());
  EXPECT_EQ(PlayStaticSoundLocked(-1, 0, 4096, 0, 0, 0), -1);
  SoundShutdown();
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace vesqua::sound
