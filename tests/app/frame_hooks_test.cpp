// The test hooks: reading them, replayed input, the frame limit, captures,
// the virtual clock and the null sound device it drives.
#include "app/frame_hooks.h"

#include <gtest/gtest.h>

#include <map>

#include "app/frame.h"
#include "app/frame_run_hooks.h"
#include "app/waits.h"
#include "app_test_support.h"
#include "base/exception_handle.h"
#include "platform/audio/sound_device.h"
#include "sound/sound_system.h"
#include "test_support.h"

namespace vesqua::app::test {
namespace {

using Env = std::map<std::string, std::string>;

// Follows the hooks from their reading to their effect on frames. Read hands a map to
// ReadFrameHooks in place of the environment, a missing name giving null. The fixture's tests fill
// FrameHooks by hand, apply it and then step RunFrame, so the hooks must be in place before the
// first frame that is to obey them. Replay records, capture numbers and the frame limit count
// frames from 0. The virtual clock moves with the frames too, which lets waits and sounds be
// checked as exact frame counts.
FrameHooks Read(const Env& env) {
  return ReadFrameHooks([&env](const char* name) -> const char* {
    auto it = env.find(name);
    // The returned pointer belongs to the map's string, so env must stay unchanged while the hooks
    // are read.
    return it == env.end() ? nullptr : it->second.c_str();
  });
}

// The message of the error reading raises, or "" when none.
std::string ReadError(const Env& env) {
  try {
    Read(env);
  } catch (const base::ExceptionHandle& e) {
    return e.Message;
  }
  return "";
}

MousePathRecord Click(int32_t x, int32_t y) {
  // The left button goes into all three masks, so the frame that plays this record sees it both
  // held and newly pressed.
  return MousePathRecord{x, y, 0, kBitMouseLeft, kBitMouseLeft, kBitMouseLeft};
}

TEST(FrameHooksRead, ValuesAndErrors) {
  FrameHooks none = Read({});
  EXPECT_FALSE(none.virtual_clock);
  EXPECT_FALSE(none.replay);
  EXPECT_EQ(none.last_frame, -1);
  EXPECT_FALSE(none.Captures(0));
  // A variable set to the empty string reads as if it were unset.
  FrameHooks empty = Read({{"VESQUA_CLOCK", ""}, {"VESQUA_FRAMES", ""}});
  EXPECT_FALSE(empty.virtual_clock);
  EXPECT_EQ(empty.last_frame, -1);

  ::vesqua::test::TempDir dir;
  std::string good = dir.Write("good.bin", EncodeMousePathFile({Click(1, 2), Click(3, 4)}));
  std::string bytes = EncodeMousePathFile({Click(1, 2), Click(3, 4)});
  // One byte short, so the second record is incomplete.
  std::string short_file = dir.Write("short.bin", bytes.substr(0, bytes.size() - 1));
  // The count is stored low byte first, so changing byte 0 makes the file claim three records
  // where two follow.
  bytes[0] = 3;  // a count the records do not fill
  std::string wrong_count = dir.Write("count.bin", bytes);

  FrameHooks all = Read({{"VESQUA_CLOCK", "virtual"},
                         {"VESQUA_INPUT", good},
                         {"VESQUA_FRAMES", "120"},
                         {"VESQUA_CAPTURE", dir.path()},
                         {"VESQUA_CAPTURE_AT", "30,0,30,7"}});
  EXPECT_TRUE(all.virtual_clock);
  EXPECT_TRUE(all.replay);
  ASSERT_EQ(all.input.size(), 2u);
  EXPECT_EQ(all.input[1].x, 3);
  EXPECT_EQ(all.last_frame, 120);
  // The list comes back sorted and without duplicates: "30,0,30,7" gives 0, 7, 30.
  EXPECT_EQ(all.capture_at, (std::vector<uint64_t>{0, 7, 30}));
  EXPECT_TRUE(all.Captures(7));
  EXPECT_FALSE(all.Captures(8));
  EXPECT_TRUE(Read({{"VESQUA_CAPTURE", dir.path()}}).capture_at.empty());  // last.png only

  struct Bad {
    Env env;
    const char* says;
  };
  // Each error is matched by a part of its message. The last row lists frames to capture but names
  // no folder to put them in.
  const Bad bad[] = {
      {{{"VESQUA_CLOCK", "real"}}, "VESQUA_CLOCK"},
      {{{"VESQUA_FRAMES", "-1"}}, "VESQUA_FRAMES"},
      {{{"VESQUA_FRAMES", "12x"}}, "VESQUA_FRAMES"},
      {{{"VESQUA_INPUT", dir.Path("missing.bin")}}, "cannot open"},
      {{{"VESQUA_INPUT", short_file}}, "not a mouse-path record file"},
      {{{"VESQUA_INPUT", wrong_count}}, "not a mouse-path record file"},
      {{{"VESQUA_CAPTURE", dir.path()}, {"VESQUA_CAPTURE_AT", "1,,2"}}, "VESQUA_CAPTURE_AT"},
      {{{"VESQUA_CAPTURE_AT", "1"}}, "needs VESQUA_CAPTURE"},
  };
  for (const Bad& b : bad) EXPECT_NE(ReadError(b.env).find(b.says), std::string::npos) << b.says;
}

TEST(MousePathFile, RoundTripAndSize) {
  // Negative values and a mask with its top bit set show that all 32 bits survive the trip.
  std::vector<MousePathRecord> records = {{-5, 7, -120, 0x80001000u, 2, 3}, Click(9, 9)};
  std::string bytes = EncodeMousePathFile(records);
  // Four bytes of count, then six 4-byte fields a record: 52 bytes for these two.
  ASSERT_EQ(bytes.size(), 4 + 24 * records.size());
  // The length 8 is spelled out because the literal holds zero bytes, which would otherwise end
  // the string early. The second group is x = -5, low byte first.
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x02\x00\x00\x00\xFB\xFF\xFF\xFF", 8));
  std::vector<MousePathRecord> back;
  ASSERT_TRUE(
      ParseMousePathFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &back));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].wheel, -120);
  EXPECT_EQ(back[0].held, 0x80001000u);
  EXPECT_EQ(back[1].pressed, kBitMouseLeft);
  const uint8_t empty[4] = {};
  // A count of zero with nothing after it is a valid file, and parsing it empties the two records
  // left in back. Three bytes cannot even hold the count.
  EXPECT_TRUE(ParseMousePathFile(empty, 4, &back));
  EXPECT_TRUE(back.empty());
  EXPECT_FALSE(ParseMousePathFile(empty, 3, &back));
}

class FrameHooksTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    device_ = OpenInput();
    Context().scene = &scene_;
    Context().window = &window_;
    scene_.on_draw = [this] {
      // The counter has already moved past the frame being drawn, hence the minus one: the first
      // picture reads "frame 0".
      window_.canvas = "frame " + std::to_string(Context().frame.frames - 1);
    };
  }
  FakeInputDevice* device_ = nullptr;
  RecordingScene scene_;
  RecordingWindow window_;
};

TEST_F(FrameHooksTest, RecordKIsTheInputOfFrameK) {
  FrameHooks hooks;
  hooks.replay = true;
  hooks.input = {Click(5, 6), {7, 8, 120, 0, 0, 0}, Click(700, 500)};
  ApplyFrameHooks(hooks);
  device_->held = {0x1C};  // live input is replaced
  device_->pointer_x = 1;
  const InputState& in = Context().input;
  RunFrame();
  EXPECT_EQ(in.held, kBitMouseLeft);
  EXPECT_EQ(in.mouse_x, 5);
  RunFrame();
  EXPECT_EQ(in.held, 0u);
  EXPECT_EQ(in.wheel, 120);
  EXPECT_EQ(in.mouse_y, 8);
  RunFrame();
  EXPECT_EQ(in.pressed, kBitMouseLeft);
  for (int i = 0; i < 2; ++i) {  // past the end: nothing held, the mouse stays
    RunFrame();
    EXPECT_EQ(in.held | in.pressed | in.repeat, 0u);
    EXPECT_EQ(in.wheel, 0);
    EXPECT_EQ(in.mouse_x, 700);
    EXPECT_EQ(in.mouse_y, 500);
  }
}

TEST_F(FrameHooksTest, AReplayedF12QuitsInItsFrame) {
  FrameHooks hooks;
  hooks.replay = true;
  // The first record is empty, so frame 0 passes and the quit bit takes effect in frame 1.
  hooks.input = {{}, {0, 0, 0, kBitQuit, kBitQuit, 0}};
  ApplyFrameHooks(hooks);
  RunFrame();
  EXPECT_THROW(RunFrame(), base::ExceptionHandle);
}

TEST_F(FrameHooksTest, FramesEndsAfterFrameNAndCapturesAreTheFramesShown) {
  ::vesqua::test::TempDir dir;
  FrameHooks hooks;
  hooks.last_frame = 3;
  hooks.capture_dir = dir.path();
  // Frame 9 lies past the limit of 3, so its capture is never due.
  hooks.capture_at = {0, 2, 3, 9};
  ApplyFrameHooks(hooks);
  int frames = 0;
  try {
    // The frame that throws skips the increment, so the count holds just the frames that returned.
    for (;; ++frames) RunFrame();
  } catch (const base::ExceptionHandle& e) {
    EXPECT_EQ(e.Type, 1);
    EXPECT_STREQ(e.Message, "Quit");
  }
  EXPECT_EQ(frames, 3);  // frames 0, 1 and 2 returned; frame 3 ended the run
  // The last picture is written by this call, after the run has ended, and not by the frames
  // themselves.
  WriteLastCapture();
  EXPECT_EQ(::vesqua::test::ReadHostFile(dir.Path("000000.png")), "frame 0");
  EXPECT_EQ(::vesqua::test::ReadHostFile(dir.Path("000002.png")), "frame 2");
  EXPECT_EQ(::vesqua::test::ReadHostFile(dir.Path("000003.png")), "frame 3");
  EXPECT_FALSE(::vesqua::test::HostFileExists(dir.Path("000001.png")));
  EXPECT_EQ(::vesqua::test::ReadHostFile(dir.Path("last.png")), "frame 3");
}

TEST_F(FrameHooksTest, TheVirtualClockMovesOnlyAtTheFrameStep) {
  FrameHooks hooks;
  hooks.virtual_clock = true;
  // The real clock's 5000 ms must not carry over: the virtual clock starts at 0.
  clock_.Advance(5000);
  ApplyFrameHooks(hooks);
  platform::Clock& clock = AppClock();
  EXPECT_EQ(clock.Milliseconds(), 0u);
  Context().settings.enable_sleep = 1;
  scene_.on_draw = [&clock] { clock.Sleep(40); };  // sleeps return at once
  RunFrame();
  // The step adds 16 ms, and the 40 ms sleep made while drawing adds nothing.
  EXPECT_EQ(clock.Milliseconds(), 16u);
  Context().settings.enable_fix_fps = 1;
  Context().settings.fix_fps_ms = 20;
  RunFrame();
  // With fixed pacing the step is the configured period: 16 + 20 = 36.
  EXPECT_EQ(clock.Milliseconds(), 36u);
  // A second-long wait lasts exactly its frames.
  const uint64_t first = Context().frame.frames;
  EXPECT_EQ(WaitInputTime(1000, 0), 0u);
  // 1000 ms at 20 ms a frame makes 50 frames.
  EXPECT_EQ(Context().frame.frames - first, 50u);
}

TEST_F(FrameHooksTest, AReplayedClickEndsAScriptWaitAtTheRecordedFrame) {
  FrameHooks hooks;
  hooks.virtual_clock = true;
  hooks.replay = true;
  // The empty records press nothing, so the wait can end early only at the click in record 30, far
  // below its 100000 ms. Frames 0 to 30 are 31 steps, and 31 x 16 = 496.
  hooks.input.resize(40);
  hooks.input[30] = Click(100, 100);
  ApplyFrameHooks(hooks);
  std::string globals = RunScript("WAIT 100000\n%@T := MTIME()\n%@X := MOUSEX()\n");
  // The wait ran frames 0 to 30; the clock moved 16 ms at each.
  EXPECT_NE(globals.find("%@T=496\r\n"), std::string::npos) << globals;
  EXPECT_NE(globals.find("%@X=100\r\n"), std::string::npos) << globals;
}

// A mono 16-bit ".wav" image of `frames` frames of a constant sample.
std::string Wave(uint32_t rate, uint32_t frames) {
  std::string w;
  auto u32 = [&w](uint32_t v) {
    // The header's numbers are stored low byte first, whatever the byte order of the machine.
    for (int i = 0; i < 4; ++i) w.push_back(static_cast<char>(v >> (8 * i)));
  };
  auto u16 = [&w](uint16_t v) {
    w.push_back(static_cast<char>(v));
    w.push_back(static_cast<char>(v >> 8));
  };
  w += "RIFF";
  // The RIFF size leaves out its own 8 bytes of tag and size: 36 bytes of the 44-byte header
  // remain, plus 2 for each sample.
  u32(36 + frames * 2);
  w += "WAVEfmt ";
  u32(16);
  // PCM format, then one channel.
  u16(1);
  u16(1);
  u32(rate);
  // Bytes per second: a mono 16-bit frame takes 2 bytes, which is also the block size written
  // next.
  u32(rate * 2);
  u16(2);
  u16(16);
  w += "data";
  u32(frames * 2);
  for (uint32_t i = 0; i < frames; ++i) u16(1000);
  return w;
}

TEST_F(FrameHooksTest, UnderTheVirtualClockASoundLastsItsLengthInFrames) {
  FrameHooks hooks;
  hooks.virtual_clock = true;
  ApplyFrameHooks(hooks);
  sound::SoundHost host = FrameSoundHost(sound::SoundHost());
  EXPECT_EQ(host.device, "null");
  // With no thread of its own, the sound moves on only as frames are run, so its length can be
  // counted in them.
  EXPECT_FALSE(host.run_thread);
  ASSERT_EQ(sound::SoundInit(sound::SoundSettings(), host), 0);
  ASSERT_EQ(sound::IsSoundEnabled(), 1);
  std::string wave = Wave(44100, 44100);  // one second
  sound::StoreStaticSound(0, wave.data(), wave.size());
  int voice = sound::PlayStaticSoundLocked(-1, 0, 4096, platform::kVolumeMax, 0, 0);
  ASSERT_GE(voice, 0);
  int frames = 0;
  // The bound of 200 turns a voice that never stops into a failed count instead of an endless
  // loop.
  while (sound::IsVoicePlaying(voice) && frames < 200) {
    RunFrame();
    ++frames;
  }
  sound::SoundShutdown();
  EXPECT_EQ(frames, 63);  // 62 x 16 < 1000 <= 63 x 16
}

}  // namespace
}  // namespace vesqua::app::test
