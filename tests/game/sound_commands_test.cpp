// SOUND, VOICE and BGM as game scripts on the null device: the same sound
// going on, the skipped voice, the switch off, the stepped and the timed
// fade, STATUS with and without labels, PAUSE, banks and volumes out of
// range, and the whole chain from BGM's VOLUME to the device's output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/exception_handle.h"
#include "game/context.h"
#include "game/game_command.h"
#include "game/sound_banks.h"
#include "platform/debug_out.h"
#include "script/command_table.h"
#include "sound/sound_channel.h"
#include "sound_test_support.h"

namespace vesqua::game {
namespace {

// Plays SOUND, VOICE and BGM scripts with a probe put in place of SYSTEM REPORT, which logs a bank
// as the script reaches that point. Each log line joins the game's record with the real state of
// the channel, so a test sees where the two differ, and the play cursor is kept here under the
// same index. Scripts time their own commands with MTIME, and the hooks of host_ watch single
// waits.
std::vector<uint32_t>& Positions() {
  static std::vector<uint32_t> positions;
  return positions;
}

// The order matters: a paused channel still counts as active, so it is told apart before the
// fading test. An inactive channel is free at state 0 and idle in another state.
std::string ChannelStateName(int bank) {
  if (!sound::IsChannelActive(bank)) return sound::GetChannelState(bank) == 0 ? "free" : "idle";
  if (sound::HasChannelStopped(bank)) return "paused";
  return sound::GetChannelState(bank) == 2 ? "fading" : "playing";
}

// SYSTEM REPORT BANK=n logs the bank's record, its channel's state and
// attenuation; the play cursor goes to Positions().
script::ScriptCommand* Probe(GameCommand& c, GameScene&, script::ExprNode*) {
  const int bank = c.GetParamIntDefault("BANK", 0);
  // SoundBank gives null outside 0..3 and the result is dereferenced at once, so a script may
  // report on banks 0 to 3 only.
  const SoundBankRecord& r = *SoundBank(bank);
  char line[200];
  // Kind, pan, volume and file come from the record, state and attenuation from the channel: "42
  // 100 255 theme playing 0" is a BGM at full level. A free channel shows attenuation 1.
  std::snprintf(line, sizeof line, "%d %d %d %s %s %d", r.kind, r.pan, r.volume, r.file.c_str(),
                ChannelStateName(bank).c_str(), test::ChannelAttenuation(bank));
  test::SpyLog().push_back(line);
  Positions().push_back(test::ChannelPosition(bank));
  return c.NextCommand();
}

constexpr GameCommandRow kProbeRows[] = {{"SYSTEM REPORT", script::kCmdSystem, 11, Probe}};

class SoundCommandTest : public test::SoundGameTest {
 protected:
  void SetUp() override {
    SoundGameTest::SetUp();
    if (std::string missing = test::Missing({"sox"}); !missing.empty()) GTEST_SKIP() << missing;
    // The vector is static and would carry cursors over from the test before.
    Positions().clear();
    UseSpies({{"PROBE", kProbeRows, {}}});
    Sox("sound/theme.wav", 22050, 1, {"8", "sine", "300"});
    Sox("sound/short.wav", 22050, 1, {"0.3", "sine", "300"});
  }
};

TEST_F(SoundCommandTest, ThePlayingFileInOtherCaseOnlyChangesTheVolume) {
  const std::string globals =
      Run("%@A := [BGM PLAY FILE=\"theme\" VOLUME=255 PAN=100]\nWAIT 480\nSYSTEM REPORT BANK=0\n"
          "%@B := [BGM PLAY FILE=\"THEME\" VOLUME=128 PAN=-5]\nSYSTEM REPORT BANK=0\nWAIT 160\n"
          "SYSTEM REPORT BANK=0\n"
          "BGM PLAY FILE=\"short\"\nSYSTEM REPORT BANK=0\n");
  EXPECT_EQ(globals, "%@A=0 %@B=0");
  // The second PLAY finds the same file without regard to case: the pan stays 100, not -5, and the
  // record keeps the spelling "theme".
  EXPECT_EQ(test::SpyLog(), (std::vector<std::string>{
                                "42 100 255 theme playing 0", "42 100 128 theme playing -1235",
                                "42 100 128 theme playing -1235", "42 0 255 short playing 0"}));
  ASSERT_EQ(Positions().size(), 4u);
  // The cursor ran on through the second PLAY; another file starts anew.
  EXPECT_GT(Positions()[0], 0u);
  // Equal is allowed because nothing waits between the second PLAY and its report; the WAIT 160
  // after that makes the next comparison strict.
  EXPECT_GE(Positions()[1], Positions()[0]);
  EXPECT_GT(Positions()[2], Positions()[1]);
  EXPECT_EQ(Positions()[3], 0u);
  EXPECT_EQ(Options().Histories().bgm, (std::vector<std::string>{"theme", "short"}));
}

TEST_F(SoundCommandTest, AVoiceWithASkipKeyHeldIsSkippedAfterTheSkipPause) {
  constexpr uint32_t kShift = 0x10000;
  struct Case {
    const char* name;
    uint32_t held;
    int32_t skip_index;
    const char* globals;
    const char* voice_bank;  // the probe after the VOICE
  };
  // 600 ms round up to 38 frames, 608 ms, and the frame before them makes 624. A skipped voice
  // returns -1 and frees bank 3 but leaves the record of the SOUND there; a played one replaces it
  // with kind 41.
  const Case cases[] = {
      // One frame after the stop, then 600 ms in frames of 16.
      {"Shift, pause 600", kShift, 3, "%@R=-1 %@T=624", "40 0 255 short free 1"},
      {"right button, pause 600", script::kInputMouseRight, 3, "%@R=-1 %@T=624",
       "40 0 255 short free 1"},
      {"nothing held", 0, 3, "%@R=3 %@T=16", "41 0 255 theme playing 0"},
      {"Shift, skipping off", kShift, 0, "%@R=3 %@T=16", "41 0 255 theme playing 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::SpyLog().clear();
    host_.input.held = c.held;
    Options().Values().SetMessageSkip(c.skip_index);
    EXPECT_EQ(
        Run("SOUND PLAY BANK=3 FILE=\"short\"\n%@T := MTIME()\n"
            "%@R := [VOICE PLAY FILE=\"theme\"]\n%@T := MTIME() - %@T\nSYSTEM REPORT BANK=3\n"),
        c.globals);
    EXPECT_EQ(test::SpyLog(), std::vector<std::string>{c.voice_bank});
  }
}

TEST_F(SoundCommandTest, WithTheSwitchOffTheRecordIsKeptAndChangeStores) {
  SetSoundEnabled(0);
  EXPECT_EQ(Run("%@R := [SOUND PLAY BANK=1 FILE=\"theme\" VOLUME=100 PAN=-300 LOOP=1]\n"
                "SYSTEM REPORT BANK=1\nSOUND CHANGE BANK=1 VOLUME=300\nSYSTEM REPORT BANK=1\n"
                "SOUND CHANGE BANK=1\nSYSTEM REPORT BANK=1\n"),
            "%@R=1");
  // Each line ends in "free 1": the record is stored while no channel plays. VOLUME=300 is clamped
  // to 255, and the CHANGE without a VOLUME leaves it there.
  EXPECT_EQ(test::SpyLog(),
            (std::vector<std::string>{"40 -300 100 theme free 1", "40 -300 255 theme free 1",
                                      "40 -300 255 theme free 1"}));
  // The other switches still play their banks: 0 is the BGM bank.
  test::SpyLog().clear();
  Run("SOUND PLAY FILE=\"theme\" VOLUME=200\nSYSTEM REPORT BANK=0\n");
  EXPECT_EQ(test::SpyLog(), std::vector<std::string>{"40 0 200 theme playing " +
                                                     std::to_string(VolumeToAttenuation(200))});
}

TEST_F(SoundCommandTest, StepFadeWaitsOneFramePerVolumeStepOnTheExactModel) {
  Options().Values().bgm_volume = 60;
  std::vector<int32_t> seen;
  // Runs at each wait of the script, so each entry is the level held during one fade step. The
  // first is 255 x 60 % = 153, which gives -640.
  host_.on_wait = [&](uint32_t ms) {
    EXPECT_EQ(ms, 8u);
    seen.push_back(test::ChannelAttenuation(0));
  };
  // 255 steps of one 16 ms frame make 4080. The second STOP finds the bank idle and returns
  // without a wait.
  EXPECT_EQ(Run("BGM PLAY FILE=\"theme\" LOOP=1\n%@T := MTIME()\nBGM STOP FADE=1\n"
                "%@T := MTIME() - %@T\nSYSTEM REPORT BANK=0\n"
                "%@U := MTIME()\nBGM STOP FADE=1\n%@U := MTIME() - %@U\n"),
            "%@T=4080 %@U=0");
  // The steps lower the channel alone: after the fade the record has kind -1 but still volume 255.
  EXPECT_EQ(test::SpyLog(), std::vector<std::string>{"-1 0 255 theme free 1"});
  ASSERT_EQ(seen.size(), 255u);
  const std::vector<int32_t> model = test::PythonInts(
      "from fractions import Fraction as F\n"
      "ev = lambda v: v * 60 // 100 * 100 // 100\n"
      "print(' '.join(str(int((1 - F(ev(v), 255)) ** 3 * -10000)) for v in range(255, 0, -1)))\n");
  if (model.empty()) GTEST_SKIP() << "python3 is not installed";
  EXPECT_EQ(seen, model);
}

TEST_F(SoundCommandTest, TimedFadeAndTheOtherFades) {
  // The timed fade runs on after STOP has returned, so the report sees "fading" with the kind
  // already -1, and BGM STATUS waits out the rest. TIME=50 frees the channel at once; FADE=7
  // clears the kind and leaves the channel playing.
  EXPECT_EQ(Run("BGM PLAY FILE=\"theme\" LOOP=1\nBGM STOP FADE=2 TIME=500\nSYSTEM REPORT BANK=0\n"
                "%@T := MTIME()\nBGM STATUS\n%@T := MTIME() - %@T\n"
                "BGM PLAY FILE=\"theme\"\nBGM STOP FADE=2 TIME=50\nSYSTEM REPORT BANK=0\n"
                "BGM PLAY FILE=\"theme\"\nBGM STOP FADE=7\nSYSTEM REPORT BANK=0\n"),
            // Six fade steps of 100 ms or more on passes 10 ms apart, seen
            // by the frame after the last.
            "%@T=640");
  EXPECT_EQ(test::SpyLog(),
            (std::vector<std::string>{"-1 0 255 theme fading 0", "-1 0 255 theme free 1",
                                      "-1 0 255 theme playing 0"}));
}

TEST_F(SoundCommandTest, StatusWaitsForItsLabelOrTheEnd) {
  // A jump skips the assignment of 0 after STATUS, so %@P and %@S hold times. 512 is 32 frames of
  // 16 ms, the first frame past 500. At the last STATUS the bank is free, so the undefined label
  // "nowhere" does no harm.
  EXPECT_EQ(Run("%@P := -1\n%@S := -1\n%@T := MTIME()\nSOUND PLAY BANK=1 FILE=\"short\"\n"
                "SOUND STATUS BANK=1 PLAY=\"playing\"\n%@P := 0\n:playing\n%@P := MTIME() - %@T\n"
                "SOUND STATUS BANK=1 STOP=\"stopped\"\n%@S := 0\n:stopped\n"
                "%@S := MTIME() - %@T\nSOUND PLAY BANK=1 FILE=\"short\"\n%@T := MTIME()\n"
                "SOUND STATUS BANK=1\n%@W := MTIME() - %@T\n"
                "SOUND STATUS BANK=1 PLAY=\"nowhere\" STOP=\"done\"\n%@X := 1\n:done\n"),
            // The channel frees when the cursor leaves the half-second block
            // that holds the sound's end.
            "$@_LASTLABEL_=\"DONE\" %@P=16 %@S=512 %@T=512 %@W=512");
  try {
    // The bank is free, so the jump to STOP's label is taken, and here the undefined label is an
    // error.
    Run("SOUND STATUS BANK=1 STOP=\"nowhere\"\n");
    ADD_FAILURE() << "no error";
  } catch (const base::ExceptionHandle& e) {
    EXPECT_STREQ(e.Message, "0003: ラベル (NOWHERE) が定義されていません");
    EXPECT_EQ(e.Line, 1);
  }
}

TEST_F(SoundCommandTest, PauseTogglesPausesAndResumes) {
  struct Case {
    const char* before;  // the statements that set the state up
    int32_t play;
    const char* after;
  };
  // -1 toggles, 0 pauses and 1 resumes. A free bank stays free, and 5 changes nothing on a playing
  // one.
  const Case cases[] = {
      {"", -1, "paused"},
      {"", 0, "paused"},
      {"", 1, "playing"},
      {"SOUND PAUSE BANK=1 PLAY=0\n", -1, "playing"},
      {"SOUND PAUSE BANK=1 PLAY=0\n", 0, "paused"},
      {"SOUND PAUSE BANK=1 PLAY=0\n", 1, "playing"},
      {"SOUND STOP BANK=1\n", -1, "free"},
      {"SOUND STOP BANK=1\n", 0, "free"},
      {"SOUND STOP BANK=1\n", 1, "free"},
      {"", 5, "playing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + std::to_string(c.play));
    test::SpyLog().clear();
    Positions().clear();
    // The first WAIT moves the cursor off the start before the state is set up; the second gives a
    // resumed bank time to move on.
    Run(std::string("SOUND PLAY BANK=1 FILE=\"theme\"\nWAIT 160\n") + c.before +
        "SYSTEM REPORT BANK=1\nSOUND PAUSE BANK=1 PLAY=" + std::to_string(c.play) +
        "\nWAIT 160\nSYSTEM REPORT BANK=1\n");
    ASSERT_EQ(test::SpyLog().size(), 2u);
    const std::string after = test::SpyLog()[1];
    EXPECT_EQ(after.substr(after.find("theme ") + 6, std::string(c.after).size()), c.after);
    // A resumed bank plays on from where it was.
    if (std::string(c.after) == "playing") {
      EXPECT_GT(Positions()[1], Positions()[0]);
    }
  }
}

TEST_F(SoundCommandTest, BanksAndVolumesOutOfRangeTouchNoRecord) {
  platform::ScopedDebugCapture capture;
  // The BGM PLAY here has no FILE and still gets the -1 of its bank, and STATUS passes over the
  // undefined label "x" without an error.
  EXPECT_EQ(Run("%@A := [SOUND PLAY BANK=4 FILE=\"theme\"]\n%@B := [BGM PLAY BANK=-1]\n"
                "%@C := [VOICE PLAY BANK=2147483647 FILE=\"theme\"]\n"
                "%@D := [SOUND PLAY BANK=-2147483648]\nSOUND STOP BANK=4 FADE=1\n"
                "SOUND STATUS BANK=9 PLAY=\"x\"\nSOUND CHANGE BANK=-3 VOLUME=9\n"
                "SOUND PAUSE BANK=4\n"),
            "%@A=-1 %@B=-1 %@C=-1 %@D=-1");
  EXPECT_NE(capture.Text().find("SOUND: bank 4 is not one of 0..3"), std::string::npos);
  EXPECT_NE(capture.Text().find("VOICE: bank 2147483647 is not one of 0..3"), std::string::npos);
  for (int bank = 0; bank < kSoundBankCount; ++bank) {
    EXPECT_EQ(sound::GetChannelState(bank), 0);
  }
  // Volumes clamp to 0..255, also the voice bank's default.
  Options().Values().voice_script_volume = 1000;
  Run("SOUND PLAY BANK=1 FILE=\"theme\" VOLUME=2147483647\nSYSTEM REPORT BANK=1\n"
      "SOUND PLAY BANK=2 FILE=\"theme\" VOLUME=-2147483648\nSYSTEM REPORT BANK=2\n"
      "SOUND CHANGE BANK=2 VOLUME=-7\nSYSTEM REPORT BANK=2\n");
  EXPECT_EQ(test::SpyLog(),
            (std::vector<std::string>{"40 0 255 theme playing 0", "40 0 0 theme playing -10000",
                                      "40 0 0 theme playing -10000"}));
}

TEST_F(SoundCommandTest, ATonesLevelFollowsTheVolumeToTheOutput) {
  Sox("sound/tone.wav", 44100, 1, {"3", "sine", "440", "vol", "0.5"});
  // The output of 1.6 s once the tone has played for a while.
  host_.on_wait = [&](uint32_t ms) { host_.capture = ms == 1600; };
  auto level = [&](int volume) {
    host_.output.clear();
    Run("BGM PLAY FILE=\"tone\" VOLUME=" + std::to_string(volume) + "\nWAIT 160\nWAIT 1600\n");
    host_.capture = false;
    double sum = 0;
    size_t n = 0;
    // Takes every other sample, with n counting those taken, and converts to double before the
    // product so that the square cannot overflow.
    for (size_t i = 0; i < host_.output.size(); i += 2, ++n) {
      sum += double(host_.output[i]) * host_.output[i];
    }
    return n ? std::sqrt(sum / double(n)) : 0.0;
  };
  const double full = level(255);
  const double half = level(128);
  // Also keeps an empty capture, for which level returns 0, from reaching the division below.
  ASSERT_GT(full, 1000.0);
  // Attenuation counts hundredths of a decibel: volume 128 gives -1235, so the measured ratio
  // should be -12.35 dB.
  EXPECT_NEAR(20 * std::log10(half / full), -12.35, 0.05);
}

}  // namespace
}  // namespace vesqua::game
