// The text renderer's events: the voice by "@__VOICE__" and the voice
// switch, the stop, the return to the roll-back point's sound part, and the
// timed pause on the frame step with replayed input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/exception_handle.h"
#include "game/command_dispatch.h"
#include "game/context.h"
#include "game/game_command.h"
#include "game/game_script.h"
#include "game/main_run.h"
#include "game_harness.h"
#include "game_test_support.h"
#include "platform/debug_out.h"
#include "scene/text_renderer.h"
#include "script/command_table.h"
#include "script/context.h"

namespace vesqua::game {
namespace {

// Calls the script's event handler directly, without a text renderer. The options object records
// which channels are stopped and opened, so the tests can check the calls without any sound being
// played.
class TextEventTest : public test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // An empty script is enough, since the events are sent to it from outside and it is never run.
    script_.Compile("", "test.txt");
    GameOptions& o = options_.Values();
    o.voice_bank = 2;
    o.voice_script_volume = 200;
    o.voice_volume_percent = 50;
    o.master_volume = 80;
  }
  intptr_t PlayVoice(const char* name) {
    // The name travels as an integer, so the pointer must stay valid for the length of the call.
    return script_.OnEvent(scene::kEventPlayVoice, reinterpret_cast<intptr_t>(name), 0);
  }
  GameScript script_;
};

TEST_F(TextEventTest, AVoiceByTheGateVariableAndTheVoiceSwitch) {
  struct Case {
    int gate;  // -1: "@__VOICE__" absent
    bool voice_on;
    intptr_t result;
    bool opens;
  };
  // The gate variable decides the result: 0 answers 0, while 1 or a missing variable answers 1.
  // The voice switch only decides whether a file is opened, so a muted voice still answers 1.
  const Case cases[] = {{-1, true, 1, true},  {-1, false, 1, false}, {0, true, 0, false},
                        {0, false, 0, false}, {1, true, 1, true},    {1, false, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.gate) + (c.voice_on ? " on" : " off"));
    // All the state a case can leave behind is cleared, the globals too, because an absent
    // variable is a case of its own.
    script::Context().globals.Clear();
    if (c.gate >= 0) script::Context().globals.SetInt("@__VOICE__", c.gate);
    options_.Values().voice_enabled = c.voice_on;
    options_.opens.clear();
    options_.stopped.clear();
    Context().scene.ResetSoundBanks();
    EXPECT_EQ(PlayVoice("v001"), c.result);
    // The voice channel is stopped in every case, even when no new voice is opened.
    EXPECT_EQ(options_.stopped, std::vector<int>{2});
    const SoundBankRecord& record = Context().scene.sound_banks[2];
    if (!c.opens) {
      EXPECT_TRUE(options_.opens.empty());
      EXPECT_EQ(record.kind, -1);
      continue;
    }
    ASSERT_EQ(options_.opens.size(), 1u);
    const test::RecordingOptions::Open& open = options_.opens[0];
    EXPECT_EQ(open.name, "v001");
    EXPECT_EQ(open.channel, 2);
    EXPECT_FALSE(open.loop);
    EXPECT_EQ(open.speed, 0x1000);
    // 200 x 50 / 100 x 80 / 100, through the (here identity) attenuation.
    EXPECT_EQ(open.attenuation, 80);
    EXPECT_EQ(open.pan, 0);
    EXPECT_EQ(record.kind, script::kCmdVoice);
    // The record keeps the script's own volume of 200, not the 80 that results once the percentage
    // and the master volume are applied.
    EXPECT_EQ(record.volume, 200);
    EXPECT_EQ(record.file, "v001");
  }
}

TEST_F(TextEventTest, AVoiceBankOutsideTheChannelsTouchesNone) {
  // The channels are 0 to 3. With bank 7 the play event answers 0 but the stop event still answers
  // 1, and neither reaches a channel.
  options_.Values().voice_bank = 7;
  platform::ScopedDebugCapture capture;
  EXPECT_EQ(PlayVoice("v001"), 0);
  EXPECT_EQ(script_.OnEvent(scene::kEventStopVoice, 0, 0), 1);
  EXPECT_TRUE(options_.stopped.empty());
  EXPECT_TRUE(options_.opens.empty());
  for (const SoundBankRecord& record : Context().scene.sound_banks) EXPECT_EQ(record.kind, -1);
}

TEST_F(TextEventTest, StopRollBackAndUnknownEvents) {
  EXPECT_EQ(script_.OnEvent(scene::kEventStopVoice, 0, 0), 1);
  EXPECT_EQ(options_.stopped, std::vector<int>{2});
  options_.stopped.clear();
  SoundBankRecord& record = Context().scene.sound_banks[1];
  // Filled in first, so that the roll-back has something to clear. The reference is to the scene's
  // own record and shows the change at once.
  record = SoundBankRecord{script::kCmdBgm, 5, 128, "bgm01"};
  EXPECT_EQ(script_.OnEvent(script::kEventRollBack, 0, 0), 1);
  // Roll-back stops all four channels, whereas the stop event above touched only the voice bank.
  EXPECT_EQ(options_.stopped, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(record.kind, -1);
  EXPECT_EQ(record.volume, 0);
  EXPECT_EQ(record.file, "");
  // The click waits are window messages, not events.
  for (int code : {0x40C7, 0x40C8, 0x1234}) EXPECT_EQ(script_.OnEvent(code, 0, 0), 0);
}

TEST_F(TextEventTest, AMissingIncludeIsTheScriptLoadersError) {
  WriteScript("inc.txt", "%@I := 1\n");
  GameScript script;
  script.Compile("INCLUDE \"inc.txt\"\n", "main.txt");
  EXPECT_EQ(script.Run(nullptr), 0);
  EXPECT_EQ(host_.globals, "%@I=1");
  GameScript missing;
  try {
    // The include is resolved while compiling, so the exception comes from Compile and not from
    // Run.
    missing.Compile("INCLUDE \"none.txt\"\n", "main.txt");
    ADD_FAILURE() << "no error";
  } catch (const base::ExceptionHandle& e) {
    EXPECT_STREQ(e.Message, "Script: file not found 'none.txt'");
  }
}

// The timed pause of a markup pause (a = ms), on the frame step: the
// virtual clock before and after it goes to the spy log.
script::ScriptCommand* TimedPause(GameCommand& c, GameScene&, script::ExprNode*) {
  const uint32_t before = script::Host().MilliClock();
  c.Script()->OnEvent(scene::kEventTimedPause, c.GetParamIntDefault("MS", 0), 0);
  // Whole frames of 16 ms: a pause of 1000 ms needs 62.5 and therefore ends after 63, at 1008 ms.
  test::SpyLog().push_back(std::to_string((script::Host().MilliClock() - before) / 16));
  return c.NextCommand();
}

TEST(TimedPause, EndsOnTimeOnAClickOrOnASkipKeyAndItsPause) {
  constexpr uint32_t kLeft = 0x1000;
  constexpr uint32_t kShift = 0x10000;
  struct Case {
    const char* name;
    int skip_pause;
    int frame;  // of the one input record; -1 none
    uint32_t held;
    uint32_t pressed;
    const char* frames;
  };
  // Frames count from 0, so input at frame 10 ends the pause after 11. Shift ends it only when a
  // skip pause is set, and only then is that pause added: 600 / 16 is 37.5, so 38 frames more and
  // 49 in all. A click never adds it.
  const Case cases[] = {
      {"1000 ms at 16 ms a frame", 0, -1, 0, 0, "63"},
      {"a click at frame 10", 0, 10, kLeft, kLeft, "11"},
      {"a held Shift without a skip pause", 0, 10, kShift, kShift, "63"},
      {"a click with a skip pause", 600, 10, kLeft, kLeft, "11"},
      // 11 frames, then 600 ms: 38 more.
      {"a Shift with a skip pause", 600, 10, kShift, kShift, "49"},
  };
  const GameCommandRow rows[] = {{"SYSTEM REPORT", script::kCmdSystem, 11, TimedPause}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vesqua::test::GameHarness harness;
    // The local pointer owns the dispatch and must live until the harness has run, since the
    // context holds only its address.
    std::unique_ptr<CommandDispatch> dispatch = test::SpyDispatch({{"SPIES", rows, {}}});
    Context().dispatch = dispatch.get();
    Options().Values().skip_pause = c.skip_pause;
    // Frame -1 gives an empty list, so no input at all; frame 10 gives ten blank records and the
    // real one last.
    std::vector<vesqua::test::HarnessInput> input(c.frame + 1);
    if (c.frame >= 0) input[c.frame] = {50, 50, 0, c.held, c.pressed, 0};
    harness.Replay(input);
    harness.Write("script/_start.txt", "SYSTEM REPORT MS=1000\n");
    test::SpyLog().clear();
    EXPECT_EQ(harness.Run(), 0);
    EXPECT_EQ(test::SpyLog(), std::vector<std::string>{c.frames});
  }
}

}  // namespace
}  // namespace vesqua::game
