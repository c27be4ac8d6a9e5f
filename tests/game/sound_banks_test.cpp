// The volume arithmetic against an exact model, and the option setters on
// four playing channels of the null device: each volume setter re-applies
// its own kind only, the enable switches stop their banks only.
#include "game/sound_banks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/context.h"
#include "script/command_table.h"
#include "sound/sound_channel.h"
#include "sound_test_support.h"

namespace vesqua::game {
namespace {

using script::kCmdBgm;
using script::kCmdSound;
using script::kCmdVoice;

// Checks the two steps from a script volume to a channel's level, then the setters that redo those
// steps on sounds already playing. EffectiveVolume scales a volume by the percentages in the
// options, and VolumeToAttenuation turns a volume into an attenuation of -10000..0 on a cubic
// curve. The setters work from the kind and volume in the bank records, so BankSetterTest fills in
// a record for each channel it opens.
TEST(VolumeToAttenuation, EveryVolumeAgainstExactFractions) {
  // The points the formula is known by, two of them where a double cube
  // rounds one off.
  EXPECT_EQ(VolumeToAttenuation(255), 0);
  EXPECT_EQ(VolumeToAttenuation(0), -10000);
  EXPECT_EQ(VolumeToAttenuation(128), -1235);
  // 1 - 102/255 is 0.6, and 0.6 cubed times -10000 is exactly -2160; a double product just short
  // of that would be cut to -2159.
  EXPECT_EQ(VolumeToAttenuation(102), -2160);
  EXPECT_EQ(VolumeToAttenuation(204), -80);
  for (int32_t v : {-1, INT32_MIN}) EXPECT_EQ(VolumeToAttenuation(v), -10000);
  for (int32_t v : {256, INT32_MAX}) EXPECT_EQ(VolumeToAttenuation(v), 0);

  // Fractions keep the cube exact and int() cuts toward zero: volume 128 gives about -1235.35,
  // hence -1235.
  const std::vector<int32_t> exact = test::PythonInts(
      "from fractions import Fraction as F\n"
      "print(' '.join(str(int((1 - F(v, 255)) ** 3 * -10000)) for v in range(256)))\n");
  if (exact.empty()) GTEST_SKIP() << "python3 is not installed";
  // An ASSERT, because the loop below indexes all 256 entries.
  ASSERT_EQ(exact.size(), 256u);
  for (int32_t v = 0; v < 256; ++v) EXPECT_EQ(VolumeToAttenuation(v), exact[v]) << "v " << v;
}

TEST(EffectiveVolume, KindPercentThenMasterEachCutTowardZero) {
  Context().Reset();
  struct Case {
    int32_t kind;
    int32_t master, sound, voice, bgm;
    int32_t v;
    int32_t expected;
  };
  const Case cases[] = {
      {kCmdSound, 100, 50, 100, 100, 255, 127},  // 127.5 cut
      {kCmdVoice, 100, 50, 30, 100, 255, 76},    // 76.5
      {kCmdBgm, 100, 50, 30, 70, 255, 178},      // 178.5
      {kCmdBgm, 50, 100, 100, 70, 255, 89},      // 178 x 50 / 100
      {kCmdSound, 33, 33, 100, 100, 200, 21},    // 66 x 33 / 100 = 21.78
      {kCmdSound, 100, 0, 100, 100, 255, 0},
      {kCmdVoice, 0, 100, 100, 100, 255, 0},
      {-1, 60, 10, 10, 10, 255, 153},  // no kind: the master only
      {script::kCmdSe, 60, 10, 10, 10, 255, 153},
  };
  for (const Case& c : cases) {
    // Written straight into the options and not through the setters, so this tests the arithmetic
    // without re-applying a volume to a channel.
    GameOptions& o = Options().Values();
    o.master_volume = c.master;
    o.sound_volume = c.sound;
    o.voice_volume_percent = c.voice;
    o.bgm_volume = c.bgm;
    EXPECT_EQ(EffectiveVolume(c.kind, c.v), c.expected)
        << "kind " << c.kind << " master " << c.master << " v " << c.v;
  }
  Options().Values().master_volume = 100;
  Options().Values().sound_volume = 50;
  // EffectiveSoundVolume takes no kind. 255 at 50 % is 127, the level that se_commands_test
  // expects of an SE voice, while kCmdSe in the table above gets the master alone.
  EXPECT_EQ(EffectiveSoundVolume(255), 127);
  Context().Reset();
}

class BankSetterTest : public test::SoundGameTest {
 protected:
  // Four looping sounds, bank n on channel n, each at its own starting
  // attenuation so that an untouched one shows.
  void SetUp() override {
    SoundGameTest::SetUp();
    if (std::string missing = test::Missing({"sox"}); !missing.empty()) GTEST_SKIP() << missing;
    Sox("sound/loop.wav", 22050, 1, {"1", "sine", "300"});
    const int32_t kinds[] = {kCmdBgm, kCmdSound, kCmdSound, kCmdVoice};
    const int32_t volumes[] = {200, 100, 255, 128};
    for (int bank = 0; bank < kSoundBankCount; ++bank) {
      // This opens the channel without a script command, so the record that the setters work from
      // is filled in by hand afterwards.
      ASSERT_EQ(Options().OpenSoundByName(sound_store_, "loop", bank, true, kRecordedSpeed,
                                          Untouched(bank), 0),
                bank);
      *SoundBank(bank) = SoundBankRecord{kinds[bank], 0, volumes[bank], "loop"};
    }
  }
  // Gives -1 to -4, one per bank and none of them a level that the volumes in the setter test lead
  // to; 200, for example, gives -100.
  static int32_t Untouched(int bank) { return -1 - bank; }
  static std::vector<int32_t> Attenuations() {
    std::vector<int32_t> out;
    for (int bank = 0; bank < kSoundBankCount; ++bank)
      out.push_back(test::ChannelAttenuation(bank));
    return out;
  }
};

TEST_F(BankSetterTest, EachVolumeSetterReappliesItsOwnKind) {
  const int32_t u0 = Untouched(0), u3 = Untouched(3);
  SetSoundVolume(50);  // banks 1 and 2: 100 x 50 % and 255 x 50 %
  EXPECT_EQ(Attenuations(),
            (std::vector<int32_t>{u0, VolumeToAttenuation(50), VolumeToAttenuation(127), u3}));
  SetVoiceVolume(30);  // bank 3: 128 x 30 %
  EXPECT_EQ(Attenuations(),
            (std::vector<int32_t>{u0, VolumeToAttenuation(50), VolumeToAttenuation(127),
                                  VolumeToAttenuation(38)}));
  SetBgmVolume(250);  // clamped to 100: bank 0 at 200
  EXPECT_EQ(GetBgmVolume(), 100);
  EXPECT_EQ(Attenuations()[0], VolumeToAttenuation(200));

  // The master goes over every bank that is not idle.
  SoundBank(2)->kind = -1;
  // Bank 2 still plays but its record says idle, so it keeps the level of 127. The others are
  // halved: 200 to 100, 50 to 25 and 38 to 19.
  SetMasterVolume(50);
  EXPECT_EQ(Attenuations(),
            (std::vector<int32_t>{VolumeToAttenuation(100), VolumeToAttenuation(25),
                                  VolumeToAttenuation(127), VolumeToAttenuation(19)}));
  SetMasterVolume(-20);
  EXPECT_EQ(GetMasterVolume(), 0);
  EXPECT_EQ(Attenuations(),
            (std::vector<int32_t>{-10000, -10000, VolumeToAttenuation(127), -10000}));
  EXPECT_EQ(GetSoundVolume(), 50);
  EXPECT_EQ(GetVoiceVolume(), 30);
}

TEST_F(BankSetterTest, SwitchingOffStopsTheSwitchsBanksOnly) {
  struct Case {
    const char* name;
    void (*setter)(int32_t);
    int32_t on;
    int32_t voice_bank;
    int32_t bgm_bank;
    std::vector<int> active;
  };
  // The banks named in the options decide, not the kinds in the records: with voice on 1 and BGM
  // on 2, switching sound off stops bank 0 although its record says BGM.
  const Case cases[] = {
      {"sound off", SetSoundEnabled, 0, 3, 0, {1, 0, 0, 1}},
      {"sound off, other banks", SetSoundEnabled, 0, 1, 2, {0, 1, 1, 0}},
      {"BGM off", SetBgmEnabled, 0, 3, 0, {0, 1, 1, 1}},
      {"voice off", SetVoiceEnabled, 0, 3, 0, {1, 1, 1, 0}},
      {"a voice bank naming no channel", SetVoiceEnabled, 0, 7, 0, {1, 1, 1, 1}},
      {"on starts nothing, stops nothing", SetSoundEnabled, 5, 3, 0, {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int bank = 0; bank < kSoundBankCount; ++bank) {
      // Brings back what the row before stopped. This works even while a switch is still off, as
      // opening by name does not ask it.
      if (!sound::IsChannelActive(bank)) {
        Options().OpenSoundByName(sound_store_, "loop", bank, true, kRecordedSpeed, 0, 0);
      }
    }
    GameOptions& o = Options().Values();
    // Set before the setter runs, since it goes by these to find the banks to stop.
    o.voice_bank = c.voice_bank;
    o.bgm_bank = c.bgm_bank;
    c.setter(c.on);
    std::vector<int> active;
    for (int bank = 0; bank < kSoundBankCount; ++bank)
      active.push_back(sound::IsChannelActive(bank));
    EXPECT_EQ(active, c.active);
  }
  const GameOptions& o = Options().Values();
  EXPECT_EQ(o.sound_enabled, 1);  // 5 is stored as 1
  EXPECT_EQ(o.bgm_enabled, 0);
  EXPECT_EQ(o.voice_enabled, 0);
  StopAllSoundBanks();
  for (int bank = 0; bank < kSoundBankCount; ++bank) EXPECT_EQ(sound::GetChannelState(bank), 0);
  EXPECT_EQ(SoundBank(-1), nullptr);
  EXPECT_EQ(SoundBank(4), nullptr);
}

}  // namespace
}  // namespace vesqua::game
