// SE as game scripts: LOAD into a slot by its ".wav" name, PLAY at the
// sound volume, STATUS and STOP, each message, voices out of range, and a
// game without a sound device that goes on silent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/exception_handle.h"
#include "game/context.h"
#include "game/sound_banks.h"
#include "platform/debug_out.h"
#include "sound/sound_context.h"
#include "sound/sound_system.h"
#include "sound/sound_thread.h"
#include "sound_test_support.h"

namespace vesqua::game {
namespace {

// Runs short SE scripts end to end and checks them from three sides: the globals that Run gives
// back as one string, the error text that ErrorOf catches, and the voices or the captured debug
// output. SetUp makes the one wave the scripts load and skips the tests where sox is missing. A
// script has to load a slot before playing from it, since an empty slot is an error.
class SeCommandTest : public test::SoundGameTest {
 protected:
  void SetUp() override {
    SoundGameTest::SetUp();
    if (std::string missing = test::Missing({"sox"}); !missing.empty()) GTEST_SKIP() << missing;
    Sox("script/bell.wav", 22050, 1, {"0.5", "sine", "880"});
  }
  // The message the script stops with, "" when it runs to its end.
  std::string ErrorOf(const std::string& text) {
    try {
      Run(text);
    } catch (const base::ExceptionHandle& e) {
      return e.Message;
    }
    return "";
  }
};

int32_t VoiceAttenuation(int voice) {
  // Held over both the test for a buffer and the read, so that a thread taking the same lock
  // cannot free the voice in between.
  sound::SoundLockGuard lock;
  // A level lies in -10000..0, so the 1 left here when the voice holds no buffer cannot be
  // mistaken for one.
  int32_t volume = 1;
  if (const auto& buffer = sound::Context().voices[voice]) buffer->GetVolume(&volume);
  return volume;
}

TEST_F(SeCommandTest, LoadTakesTheWaveOfTheNameAndPlayGoesOnAFreeVoice) {
  SetSoundVolume(50);
  // The looping first sound holds voice 0, so the second play, which names no BANK, gets voice 1.
  // %@VA keeps the 0 that the first play wrote to %@_SE_BANK_, which ends as 7.
  EXPECT_EQ(Run("SE LOAD NUMBER=5 FILE=\"bell.ogg\"\n"
                "%@A := [SE PLAY NUMBER=5 VOLUME=255 LOOP=1]\n%@VA := %@_SE_BANK_\n"
                "%@B := [SE PLAY NUMBER=5 PAN=-2000]\n"
                "%@S := [SE STATUS BANK=%@A]\n%@SS := %@_SE_STATUS_\n"
                "SE STOP BANK=%@A\n%@T := [SE STATUS BANK=%@A]\n"
                "%@C := [SE PLAY NUMBER=5 BANK=7 VOLUME=100]\n"),
            "%@A=0 %@B=1 %@C=7 %@S=1 %@SS=1 %@T=0 %@VA=0 %@_SE_BANK_=7 %@_SE_STATUS_=0");
  // Sound 50 % of 255 is 127; of 100, 50.
  EXPECT_EQ(VoiceAttenuation(1), VolumeToAttenuation(127));
  EXPECT_EQ(VoiceAttenuation(7), VolumeToAttenuation(50));
  EXPECT_EQ(VoiceAttenuation(0), 1);  // stopped and freed
  // The sound switch is not asked.
  SetSoundEnabled(0);
  EXPECT_EQ(Run("SE LOAD NUMBER=0 FILE=\"BELL.TXT\"\n%@A := [SE PLAY NUMBER=0]\n"),
            "%@A=0 %@_SE_BANK_=0");
}

TEST_F(SeCommandTest, EachMessage) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Slot 128 is already out of range. LOAD answers the lowest negative number with the message of
  // a missing NUMBER, but 128 with a shorter one. The last row shows the name after its extension
  // was replaced.
  const Case cases[] = {
      {"SE PLAY", "効果音番号を指定してください。"},
      {"SE PLAY NUMBER=5", "効果音を再生できませんでした。"},  // an empty slot
      {"SE PLAY NUMBER=128", "効果音を再生できませんでした。"},
      {"SE PLAY NUMBER=-1", "効果音を再生できませんでした。"},
      {"SE PLAY NUMBER=2147483647 BANK=3", "効果音を再生できませんでした。"},
      {"SE STOP", "停止させるバンク番号を指定してください。"},
      {"SE STATUS", "チェックするバンク番号を指定してください。"},
      {"SE LOAD FILE=\"bell\"", "ロードする効果音番号が不正か、指定されていません。"},
      {"SE LOAD NUMBER=-2147483648 FILE=\"bell\"",
       "ロードする効果音番号が不正か、指定されていません。"},
      {"SE LOAD NUMBER=128 FILE=\"bell\"", "ロードする効果音番号が不正です。"},
      {"SE LOAD NUMBER=2", "ロードするファイル名を指定してください。"},
      {"SE LOAD NUMBER=2 FILE=\"none.ogg\"", "File not found 'none.wav'."},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(std::string("%@A := 1\n") + c.text), c.message);
  // With every voice taken, one more has none.
  EXPECT_EQ(ErrorOf("SE LOAD NUMBER=1 FILE=\"bell\"\n%@I := 0\n"
                    "WHILE %@I < 32 {\nSE PLAY NUMBER=1 LOOP=1\n%@I += 1\n}\nSE PLAY NUMBER=1\n"),
            "効果音を再生できませんでした。");
}

TEST_F(SeCommandTest, VoicesOutsideTheTableGetADebugLineOnly) {
  platform::ScopedDebugCapture capture;
  // %@S starts at 9 so that the 0 must come from STATUS. Neither %@_SE_BANK_ nor %@_SE_STATUS_ is
  // in the result: a refused voice leaves both unwritten.
  EXPECT_EQ(Run("SE LOAD NUMBER=1 FILE=\"bell\"\n%@A := [SE PLAY NUMBER=1 BANK=32]\n"
                "%@B := [SE PLAY NUMBER=1 BANK=-2]\n%@C := [SE PLAY NUMBER=1 BANK=-2147483648]\n"
                "SE STOP BANK=-1\nSE STOP BANK=32\n%@S := 9\n%@S := [SE STATUS BANK=2147483647]\n"),
            "%@A=-1 %@B=-1 %@C=-1 %@S=0");
  EXPECT_NE(capture.Text().find("SE PLAY: bank 32 is not one of the voices 0..31"),
            std::string::npos);
  EXPECT_NE(capture.Text().find("SE STATUS: bank 2147483647"), std::string::npos);
  for (int voice = 0; voice < sound::kVoiceCount; ++voice)
    EXPECT_EQ(sound::IsVoicePlaying(voice), 0);
}

TEST_F(SeCommandTest, WithoutADeviceThePlayAnswersMinusOneAndTheGameGoesOn) {
  sound::SoundShutdown();
  sound::SoundSettings silent;
  silent.sound_on = false;
  ASSERT_EQ(sound::SoundInit(silent), 0);
  // Without a device even slot 999 answers -1 instead of raising the error that slot 128 gives
  // above, and %@E shows that the script reached its end.
  EXPECT_EQ(Run("SE LOAD NUMBER=1 FILE=\"bell\"\n%@A := [SE PLAY NUMBER=1]\n%@V := %@_SE_BANK_\n"
                "%@B := [SE PLAY NUMBER=999]\n%@S := [SE STATUS BANK=0]\n%@E := 1\n"),
            "%@A=-1 %@B=-1 %@E=1 %@S=0 %@V=-1 %@_SE_BANK_=-1 %@_SE_STATUS_=0");
  // The required NUMBER is still a script error.
  EXPECT_EQ(ErrorOf("SE PLAY\n"), "効果音番号を指定してください。");
}

}  // namespace
}  // namespace vesqua::game
