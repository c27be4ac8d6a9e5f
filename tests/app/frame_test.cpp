// The frame step: its order, requests and quitting, pacing, the adaptive
// skip, and the pump while the application is inactive.
#include "app/frame.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "app/act.h"
#include "app/context.h"
#include "app_test_support.h"
#include "base/exception_handle.h"
#include "platform/termination.h"
#include "script/context.h"
#include "script/script_exception.h"
#include "script/text_script.h"

namespace vesqua::app::test {
namespace {

// Drives RunFrame with a fake clock, input device, scene and message source that write to one log,
// so that order and sleep lengths compare as text. A test prepares tasks, settings or a request,
// calls StartLog to drop what the set-up wrote, and then runs frames. In a frame the pump comes
// first, then a pending request, the input poll, and the tasks by level with update, draw, pacing
// and skip at fixed places between them. Requests and quitting leave the frame as exceptions, so
// the log shows how far it got.
constexpr int kF12 = 0x58;

class FrameTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    device_ = OpenInput();
    scene_.log = &log_;
    messages_.log = &log_;
    Context().scene = &scene_;
    Context().window = &window_;
    Context().messages = &messages_;
  }
  // One message that does nothing, so the pump shows in the log.
  void QueueMessage() { messages_.queue.push_back(nullptr); }
  // Logs from here on.
  void StartLog() {
    // The scene and the messages log from SetUp on, but the device and the clock are attached only
    // here.
    log_.clear();
    device_->log = &log_;
    clock_.log = &log_;
  }
  // True when the frame ended in the quit exception, false when it returned. A wrong type or
  // message fails the test but still counts as quitting.
  bool Quits() {
    try {
      RunFrame();
    } catch (const base::ExceptionHandle& e) {
      EXPECT_EQ(e.Type, 1);
      EXPECT_STREQ(e.Message, "Quit");
      return true;
    }
    return false;
  }

  FakeInputDevice* device_ = nullptr;
  RecordingScene scene_;
  RecordingWindow window_;
  FakeMessages messages_;
};

Log Tasks(int first, int last) {
  Log log;
  for (int level = first; level <= last; ++level) log.push_back("task " + std::to_string(level));
  return log;
}

Log Join(std::initializer_list<Log> parts) {
  Log all;
  for (const Log& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_F(FrameTest, StepsRunInTheirOrder) {
  // The tasks are added from the highest level down, so their ascending order in the log comes
  // from the levels and not from the order of adding.
  for (int level = ActTree::kLevels - 1; level >= 0; --level) LogTaskAt(level);
  struct Case {
    int32_t fix, sleep;
    Log order;
  };
  const Case cases[] = {
      // The optional 1 ms sleep after tasks 0 and 1, no pacing.
      {0, 1,
       Join({{"message", "poll"},
             Tasks(0, 1),
             {"sleep 1", "update"},
             Tasks(2, 2),
             {"draw"},
             Tasks(3, 4),
             {"skip 0"},
             Tasks(5, 15)})},
      // Fixed pacing sleeps after tasks 3 and 4, before the skip.
      {1, 0,
       Join({{"message", "poll"},
             Tasks(0, 1),
             {"update"},
             Tasks(2, 2),
             {"draw"},
             Tasks(3, 4),
             {"sleep 16", "skip 0"},
             Tasks(5, 15)})},
  };
  // Nothing here advances the clock as work would, so the paced case has its whole period of 16 ms
  // left to sleep.
  for (const Case& c : cases) {
    Context().settings.enable_fix_fps = c.fix;
    Context().settings.enable_sleep = c.sleep;
    Context().settings.skip_frame = 0;
    QueueMessage();
    StartLog();
    RunFrame();
    EXPECT_EQ(log_, c.order);
  }
}

TEST_F(FrameTest, RequestsAreThrownAfterThePumpAndF12BeforeAnyTask) {
  for (int level = 0; level < ActTree::kLevels; ++level) LogTaskAt(level);
  script::TextScript running;
  script::Context().fibers.Locals().script = &running;  // a script run is in progress
  // Indexed by request - 1 below, so the request values must run from 1 in this same order: reset,
  // load, roll back.
  const int32_t codes[] = {script::kRequestReset, script::kRequestLoad, script::kRequestRollBack};
  for (int32_t request = kResetRequest; request <= kRollBackRequest; ++request) {
    SetPendingRequest(kLoadRequest);
    SetPendingRequest(request);  // the later request replaces the earlier
    QueueMessage();
    StartLog();
    try {
      RunFrame();
      ADD_FAILURE() << "no request";
    } catch (const script::ScriptException& e) {
      EXPECT_EQ(e.code, codes[request - 1]);
    }
    // The request is thrown before the input is polled, and it is already cleared when the
    // exception arrives, so it cannot fire again.
    EXPECT_EQ(log_, (Log{"message"}));
    EXPECT_EQ(PendingRequestValue(), kNoRequest);
    StartLog();
    RunFrame();  // handled once
    // Sixteen tasks plus poll, update and draw make 19; the queued message was used up by the
    // frame that threw.
    EXPECT_EQ(log_.size(), 19u);
  }
  device_->held = {kF12};
  QueueMessage();
  StartLog();
  EXPECT_TRUE(Quits());
  EXPECT_EQ(log_, (Log{"message", "poll"}));
  // The script is a local of this test, so the pointer to it must be cleared before it goes out of
  // scope.
  script::Context().fibers.Locals().script = nullptr;
}

TEST_F(FrameTest, RequestsOutsideAScriptRunStayPending) {
  SetPendingRequest(kResetRequest);
  RunFrame();
  RunFrame();
  // Without a running script the request is neither thrown nor dropped, and both frames run
  // through to the scene.
  EXPECT_EQ(PendingRequestValue(), kResetRequest);
  EXPECT_EQ(scene_.frames.size(), 2u);
}

TEST_F(FrameTest, PacingSleepsWhatTheFrameLeftOver) {
  struct Case {
    int32_t fix, sleep, period;
    uint32_t work_ms;
    Log sleeps;  // in each frame
  };
  // Work of 5 ms leaves 11 of a 16 ms period, and 20 ms leaves none. In the rows with both
  // settings on, "sleep 1" is the optional sleep before the update, as the work alone already
  // fills the period.
  const Case cases[] = {
      {1, 0, 16, 5, {"sleep 11"}},
      {1, 0, 16, 20, {}},
      {1, 1, 16, 20, {"sleep 1"}},
      {1, 1, 16, 16, {"sleep 1"}},
      {1, 0, 16, 15, {"sleep 1"}},
      {1, 0, 33, 10, {"sleep 23"}},
      {0, 1, 16, 5, {"sleep 1"}},
      {0, 0, 16, 5, {}},
      {0, 1, 16, 30, {"sleep 1"}},
      // A period outside 1..1000 paces as 16.
      {1, 0, 0, 5, {"sleep 11"}},
      {1, 0, -3, 5, {"sleep 11"}},
      {1, 0, 5000, 5, {"sleep 11"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fix << c.sleep << " " << c.period << " " << c.work_ms);
    Context().settings.enable_fix_fps = c.fix;
    Context().settings.enable_sleep = c.sleep;
    Context().settings.fix_fps_ms = c.period;
    scene_.on_draw = [&] { clock_.Advance(c.work_ms); };
    // Three frames in a row show that one frame's sleep does not upset the pacing of the next.
    for (int frame = 0; frame < 3; ++frame) {
      StartLog();
      RunFrame();
      Log sleeps;
      for (const std::string& line : log_) {
        if (line.rfind("sleep", 0) == 0) sleeps.push_back(line);
      }
      EXPECT_EQ(sleeps, c.sleeps) << "frame " << frame;
    }
  }
}

TEST_F(FrameTest, ElapsedTimeWrapsAndLongGapsCountAsOnePeriod) {
  struct Case {
    uint32_t last, now;
    int64_t elapsed;
  };
  // Unsigned subtraction carries over the wrap: 0x10 - 0xFFFFFFF0 is 32. A gap of 1000 ms or more
  // becomes one period, so 1099 - 100 = 999 is kept while 1100 - 100 gives 16.
  const Case cases[] = {
      {100, 150, 50},  {0xFFFFFFF0u, 0x10, 32}, {100, 1099, 999},
      {100, 1100, 16}, {100, 3100, 16},         {0xFFFFFF00u, 0x300, 16},
  };
  for (const Case& c : cases) EXPECT_EQ(FrameElapsed(c.last, c.now, 16), c.elapsed) << c.now;

  // Frames across the wrap pace as any other.
  TestClock clock(1000, 0xFFFFFFFFu - 20);
  // This clock starts 20 ms below the 32-bit maximum. A frame takes 5 + 11 = 16 ms, so the wrap
  // falls in the second frame's work.
  Context().clock = &clock;
  Context().settings.enable_fix_fps = 1;
  scene_.on_draw = [&] { clock.Advance(5); };
  clock.log = &log_;
  for (int frame = 0; frame < 4; ++frame) {
    log_.clear();
    RunFrame();
    EXPECT_EQ(log_, (Log{"update", "draw", "sleep 11"})) << frame;
  }
}

TEST_F(FrameTest, ALateDrawnFrameLeavesTheNextFramesUndrawn) {
  Context().settings.skip_frame = 0;
  scene_.counter = scene_.reload = InitialSkip(0);
  uint32_t work = 0;
  scene_.on_draw = [&] { clock_.Advance(work); };
  RunFrame();  // the countdown from the run: not drawn
  RunFrame();  // drawn, on time
  work = 40;
  RunFrame();  // drawn, 40 ms: 40 / 16 + 2 = 4 frames skipped
  work = 0;
  for (int i = 0; i < 6; ++i) RunFrame();
  // Of the six frames after the late one the first four are undrawn, and drawing resumes with the
  // fifth.
  EXPECT_EQ(scene_.frames,
            (std::vector<bool>{false, true, true, false, false, false, false, true, true}));
  // A 3-second gap counts as one period, so as a late frame (16 / 16 + 2);
  // 999 ms counts as it is.
  for (uint32_t gap : {3000u, 999u}) {
    clock_.Advance(gap);
    RunFrame();
    // For 999 ms this is 62 + 2 = 64 frames. The countdown is then run out, so the first gap's
    // skipped frames do not mix with the second's.
    EXPECT_EQ(scene_.reload, gap == 3000 ? 3 : 999 / 16 + 2);
    while (scene_.counter != 0) RunFrame();
    RunFrame();
  }
}

TEST_F(FrameTest, FixedSkipIsLeftToTheScreenRoot) {
  Context().settings.skip_frame = 3;
  scene_.counter = scene_.reload = InitialSkip(3);
  for (int i = 0; i < 6; ++i) RunFrame();
  // The frame step leaves the counter's reload at 3, so one frame in three is drawn: the third and
  // the sixth.
  EXPECT_EQ(scene_.frames, (std::vector<bool>{false, false, true, false, false, true}));
  EXPECT_EQ(CheckedSkipFrame(-4), 1);
  EXPECT_EQ(InitialSkip(-4), 0);  // a negative setting draws every frame
}

TEST_F(FrameTest, InactiveThePumpBlocksUntilActivated) {
  SetApplicationActive(false);
  messages_.on_wait = [&] {
    // The third wait queues the message that activates the application; the pump handles it, stops
    // waiting and lets the frame go on to the poll.
    if (messages_.waits == 3) messages_.queue.push_back([] { SetApplicationActive(true); });
  };
  StartLog();
  RunFrame();
  EXPECT_EQ(messages_.waits, 3);
  EXPECT_EQ(Log(log_.begin(), log_.begin() + 5),
            (Log{"wait 100", "wait 100", "wait 100", "message", "poll"}));
}

TEST_F(FrameTest, AConfirmedCloseOrSigtermQuitsInThePump) {
  messages_.queue.push_back(nullptr);
  messages_.queue.push_back([] { SetQuitFlag(); });
  messages_.queue.push_back(nullptr);
  StartLog();
  EXPECT_TRUE(Quits());
  EXPECT_EQ(log_, (Log{"message", "message"}));
  // The pump stops at the message that sets the flag, leaving the third one queued and the input
  // unpolled.
  EXPECT_EQ(messages_.queue.size(), 1u);

  // The flag from the first half would otherwise end the next frame before the signal is tried.
  Context().frame.quit = false;
  // This has to come before the raise, since SIGTERM by default ends the whole process.
  platform::WatchTermination();
  SetApplicationActive(false);  // also while waiting inactive
  messages_.on_wait = [] { raise(SIGTERM); };
  EXPECT_TRUE(Quits());
  EXPECT_TRUE(Context().frame.quit);
}

}  // namespace
}  // namespace vesqua::app::test
