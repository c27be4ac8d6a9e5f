// The streaming channel protocol on the null device with a virtual clock:
// block sequence, ends, loops, fades, pause, stop, queries and failures.
#include "sound/sound_channel.h"

#include <gtest/gtest.h>

#include "sound/sound_context.h"
#include "sound/sound_system.h"
#include "sound/sound_thread.h"
#include "sound_test_support.h"

namespace vesqua::sound {
namespace {

using test::AsSamples;
using test::Counting16;
using test::NullSoundRun;
using test::Pcm;
using test::PcmStream;

// Blocks of 0.1 s of 44100 Hz mono 16-bit; the run's passes are 441 frames.
constexpr uint32_t kBlockFrames = 4410;
// 16-bit mono takes two bytes a frame, so a block is 8820 bytes. The expected cursor and buffer
// sizes below are multiples of it.
constexpr uint32_t kBlockBytes = kBlockFrames * 2;

// The data count up by one from 1, so a wrong sample in the output shows how far it was displaced.
// Streams handed the same `destroyed` counter add up in it, which lets a test count releases.
base::Ref<PcmStream> Stream(uint32_t frames, int* destroyed = nullptr) {
  return PcmStream::Create(Pcm(44100, 1, 16), Counting16(frames), kBlockBytes, destroyed);
}

// What a looping stream of `frames` sounds like: its data padded with
// silence to a whole block, over and over.
std::vector<int16_t> LoopPattern(uint32_t frames, size_t length) {
  auto data = AsSamples(Counting16(frames));
  // Rounds up to whole blocks: 6615 frames give (6615 + 4409) / 4410 = 2 blocks, so 2205 zeros
  // follow the data. Zero frames stay zero.
  data.resize((frames + kBlockFrames - 1) / kBlockFrames * kBlockFrames, 0);
  std::vector<int16_t> out(length);
  // An empty pattern has no length to take a remainder by, so it is answered with silence first.
  for (size_t i = 0; i < length; ++i) out[i] = data.empty() ? 0 : data[i % data.size()];
  return out;
}

// Reads the volume from the channel's buffer under the sound lock. The channel must be playing,
// because the buffer is used without a null check.
int32_t ChannelVolume(int channel) {
  SoundLockGuard lock;
  // Attenuations expected here are 0 or below, so a 1 that comes back means GetVolume wrote
  // nothing.
  int32_t volume = 1;
  GetChannel(channel)->buffer->GetVolume(&volume);
  return volume;
}

TEST(ChannelLevels, ConvertBothWays) {
  // The values fit 1000 * log10(level / 255) cut toward zero: 128 gives -299.3, so -299, and 1
  // gives -2406.5, so -2406. Levels of 0 and below map to the floor of -10000, and levels above
  // 255 count as 255.
  for (auto [level, attenuation] : {std::pair{0, -10000},
                                    {-5, -10000},
                                    {1, -2406},
                                    {128, -299},
                                    {254, -1},
                                    {255, 0},
                                    {300, 0}}) {
    EXPECT_EQ(LevelToAttenuation(level), attenuation) << level;
  }
  // The way back fits 255 * 10^(attenuation / 1000), cut to an integer: -1000 gives 25.5, so 25,
  // while -299 and -300 fall on either side of 128. Positive attenuations are held at 255.
  for (auto [attenuation, level] : {std::pair{-10000, 0},
                                    {-9999, 0},
                                    {-1000, 25},
                                    {-299, 128},
                                    {-300, 127},
                                    {0, 255},
                                    {50, 255}}) {
    EXPECT_EQ(AttenuationToLevel(attenuation), level) << attenuation;
  }
}

TEST(Channel, PlaysTheBlocksInOrderAndEndsWhenTheCursorLeavesTheLast) {
  NullSoundRun run;
  int destroyed = 0;
  // Half a block at the end makes the last block part data, part silence, so the end of the data
  // (1.05 s) and the end of the block differ.
  const uint32_t frames = kBlockFrames * 21 / 2;  // 10.5 blocks
  ASSERT_EQ(AttachStream(-1, Stream(frames, &destroyed), kNormalSpeed, 0, 0, 0), 0);
  EXPECT_EQ(GetChannel(0)->block_size, kBlockBytes);
  // The ring holds eight blocks, and the attach leaves the write cursor half way round, four
  // blocks ahead of the start.
  EXPECT_EQ(GetChannel(0)->buffer_size, kBlockBytes * 8);
  EXPECT_EQ(GetChannel(0)->write_cursor, kBlockBytes * 4);
  EXPECT_EQ(GetChannelState(0), 1);
  // The cursor leaves block 11 (the last holding data) at 1.1 s.
  run.Run(1090);
  EXPECT_EQ(IsChannelActive(0), 1);
  EXPECT_EQ(destroyed, 0);
  // This pass brings playback to 11 * 4410 = 48510 frames, the end of the padded block. The
  // channel must become free and drop its stream here, not at 1.05 s when the data run out.
  run.Run(10);
  EXPECT_EQ(IsChannelActive(0), 0);
  EXPECT_EQ(GetChannelState(0), 0);
  EXPECT_EQ(destroyed, 1);
  // Plays on past the end, so that stale blocks still sounding from the ring would show up as
  // non-zero samples.
  run.Run(100);
  auto left = run.Left();
  auto data = AsSamples(Counting16(frames));
  ASSERT_GE(left.size(), data.size());
  for (size_t i = 0; i < data.size(); ++i) ASSERT_EQ(left[i], data[i]) << i;
  for (size_t i = data.size(); i < left.size(); ++i) ASSERT_EQ(left[i], 0) << i;
  // Both sides carry the mono stream.
  for (size_t i = 0; i < data.size(); ++i) ASSERT_EQ(run.Output()[2 * i + 1], data[i]);
}

TEST(Channel, ShortStreamPrefillsItsDataThenSilenceAndFreesAfterItsBlocks) {
  NullSoundRun run;
  const uint32_t frames = kBlockFrames * 3 / 2;
  ASSERT_EQ(AttachStream(2, Stream(frames), kNormalSpeed, 0, 0, 0), 2);
  // One and a half blocks fit in the prefill, so the stream is already read to its end when the
  // attach returns.
  EXPECT_TRUE(GetChannel(2)->flags & kChannelEnded);
  // The data round up to two blocks, 8820 frames or 200 ms, so the channel is still busy one pass
  // before that.
  run.Run(190);
  EXPECT_EQ(IsChannelActive(2), 1);
  run.Run(10);  // the cursor left block 2
  EXPECT_EQ(IsChannelActive(2), 0);
  auto left = run.Left();
  auto data = AsSamples(Counting16(frames));
  EXPECT_TRUE(std::equal(data.begin(), data.end(), left.begin()));
  EXPECT_TRUE(std::all_of(left.begin() + data.size(), left.end(), [](int16_t s) { return !s; }));
}

TEST(Channel, LoopsRepeatTheirWholeBlocks) {
  // Short loops repeat in the prefill; longer ones restart after the
  // padded block in which they end.
  for (uint32_t frames : {kBlockFrames / 2, kBlockFrames * 3 / 2, kBlockFrames * 3,
                          kBlockFrames * 7 / 2, kBlockFrames * 11 / 2, kBlockFrames * 12}) {
    NullSoundRun run;
    // The lengths lie around the four-block prefill and the eight-block ring: 3.5 blocks pad to
    // exactly four, 5.5 outgrow the prefill, and 12 outgrow the ring.
    ASSERT_EQ(AttachStream(-1, Stream(frames), kNormalSpeed, 0, 0, 1), 0);
    // Three seconds are 30 blocks, so even the 12-block loop starts over twice.
    run.Run(3000);
    EXPECT_EQ(IsChannelActive(0), 1);
    auto left = run.Left();
    auto want = LoopPattern(frames, left.size());
    // Comparing by the index of the first difference gives one failure that names the place,
    // instead of one for each later sample.
    size_t mismatch = std::mismatch(left.begin(), left.end(), want.begin()).first - left.begin();
    EXPECT_EQ(mismatch, left.size()) << frames << " frames";
    StopChannel(0);
    EXPECT_EQ(GetChannelState(0), 0);
  }
}

TEST(Channel, EmptyStreamsNeitherHangNorLinger) {
  NullSoundRun run;
  // Looping: nothing to repeat, so it plays silence until stopped.
  ASSERT_EQ(AttachStream(-1, Stream(0), kNormalSpeed, 0, 0, 1), 0);
  // Five blocks of time outlast the four prefilled ones, so refills also have to cope with a
  // stream that returns no data.
  run.Run(500);
  EXPECT_EQ(IsChannelActive(0), 1);
  auto left = run.Left();
  EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](int16_t s) { return !s; }));
  StopChannel(0);
  // Not looping: ends at the first pass.
  ASSERT_EQ(AttachStream(-1, Stream(0), kNormalSpeed, 0, 0, 0), 0);
  run.Run(10);
  EXPECT_EQ(IsChannelActive(0), 0);
}

TEST(Channel, FadesStepEvery100MsAndShortFadesStopAtOnce) {
  for (uint32_t start : {0u, 0xFFFFFF00u}) {  // also across the clock's wrap
    // Fades under 100 ms, negative ones included, leave no room for a step. 60000 ms is too long
    // instead: 255 * 100 / 60000 is 0 in integers, and a step of 0 would not lower the level, so
    // it stops at once too.
    for (int ms : {0, 50, 99, -100, 60000}) {
      NullSoundRun run({}, {}, start);
      // The stream loops and is ten seconds long, so a channel that becomes free was stopped by
      // the fade and not by the end of its data.
      ASSERT_EQ(AttachStream(-1, Stream(kBlockFrames * 100), kNormalSpeed, 0, 0, 1), 0);
      run.Run(20);
      FadeOutChannel(0, ms);
      EXPECT_EQ(GetChannelState(0), 0) << ms;
    }
    struct Case {
      int ms;
      int32_t volume;  // the channel's attenuation at the start
      // Levels taken off each 100 ms: the starting level * 100 / ms, cut to an integer.
      int step;
    };
    // From 255, 1000 ms give 25.5, so 25, and 2000 ms give 12.75, so 12. An attenuation of -300
    // starts at level 127, where 1000 ms give 12.7, so 12.
    for (Case c : {Case{100, 0, 255}, {1000, 0, 25}, {2000, 0, 12}, {1000, -300, 12}}) {
      NullSoundRun run({}, {}, start);
      ASSERT_EQ(AttachStream(-1, Stream(kBlockFrames * 100), kNormalSpeed, c.volume, 0, 1), 0);
      FadeOutChannel(0, c.ms);
      EXPECT_EQ(GetChannelState(0), 2);
      // This loop repeats the fade's arithmetic beside the channel. The step works on levels, and
      // the attenuation set on the buffer is derived from the new level each time.
      int level = AttenuationToLevel(c.volume);
      int32_t volume = c.volume;
      while (level > 0) {
        // Looking at 90 ms and again at 100 ms pins the step to its pass: nothing may change
        // early, and the change may not come late.
        run.Run(90);
        EXPECT_EQ(ChannelVolume(0), volume) << c.ms;
        run.Run(10);
        // The last step is cut short at 0: 255 less ten steps of 25 leaves 5, and the eleventh
        // would give -20.
        level = std::max(0, level - c.step);
        volume = LevelToAttenuation(level);
        ASSERT_EQ(ChannelVolume(0), volume) << c.ms;
      }
      // The step after the level reached 0 stops the channel.
      run.Run(90);
      // At level 0 the buffer is silent, yet the channel still counts as fading until the next
      // step is due.
      EXPECT_EQ(GetChannelState(0), 2);
      run.Run(10);
      EXPECT_EQ(GetChannelState(0), 0) << c.ms;
    }
  }
}

TEST(Channel, PauseKeepsThePlaceAndResumeGoesOnFromIt) {
  NullSoundRun run;
  const uint32_t frames = kBlockFrames * 20;
  ASSERT_EQ(AttachStream(1, Stream(frames), kNormalSpeed, 0, 0, 0), 1);
  run.Run(150);
  PauseChannel(1, 0);  // not paused: it plays on where it is
  run.Run(150);
  PauseChannel(1, 1);
  EXPECT_EQ(IsChannelActive(1), 1);
  // A paused channel keeps its number and stream, so it stays active while its buffer is stopped.
  // The two queries answer different questions.
  EXPECT_TRUE(HasChannelStopped(1));
  run.Run(200);
  PauseChannel(1, 0);
  EXPECT_FALSE(HasChannelStopped(1));
  run.Run(2500);
  EXPECT_EQ(IsChannelActive(1), 0);
  auto left = run.Left();
  auto data = AsSamples(Counting16(frames));
  // 44.1 frames a millisecond, multiplied first to stay exact in integers: 13230 frames before the
  // pause and 8820 during it.
  const size_t before = 300 * 441 / 10, paused = 200 * 441 / 10;
  for (size_t i = 0; i < before; ++i) ASSERT_EQ(left[i], data[i]) << i;
  for (size_t i = before; i < before + paused; ++i) ASSERT_EQ(left[i], 0) << i;
  // The sample due at 13230 must come at 22050. A skipped or repeated sample at the resume would
  // shift all that follow.
  for (size_t i = before; i < data.size(); ++i) ASSERT_EQ(left[i + paused], data[i]) << i;
}

TEST(Channel, StopAttachAndQueries) {
  NullSoundRun run;
  int destroyed = 0;
  StopChannel(0);  // free: nothing
  StopChannel(-1);
  // A free channel has no buffer to set, which the 0 reports; the same call returns 1 once the
  // channel plays.
  EXPECT_EQ(SetChannelVolume(0, -100), 0);
  ASSERT_EQ(AttachStream(0, Stream(kBlockFrames * 10, &destroyed), kNormalSpeed, 0, 0, 0), 0);
  EXPECT_EQ(SetChannelVolume(0, -100), 1);
  EXPECT_EQ(ChannelVolume(0), -100);
  // A busy channel or one outside 0..3 refuses and releases the stream once.
  EXPECT_EQ(AttachStream(0, Stream(10, &destroyed), kNormalSpeed, 0, 0, 0), -1);
  EXPECT_EQ(AttachStream(4, Stream(10, &destroyed), kNormalSpeed, 0, 0, 0), -1);
  EXPECT_EQ(destroyed, 2);
  // -1 asks for the lowest free channel. Channel 0 is busy, so the next three attaches take 1, 2
  // and 3, and the fourth finds none.
  EXPECT_EQ(AttachStream(-1, Stream(10), kNormalSpeed, 0, 0, 0), 1);
  EXPECT_EQ(AttachStream(-1, Stream(10), kNormalSpeed, 0, 0, 0), 2);
  EXPECT_EQ(AttachStream(-1, Stream(10), kNormalSpeed, 0, 0, 0), 3);
  EXPECT_EQ(AttachStream(-1, Stream(10, &destroyed), kNormalSpeed, 0, 0, 0), -1);
  EXPECT_EQ(destroyed, 3);
  EXPECT_EQ(FindFreeChannel(), -1);
  StopChannel(0);
  // Three refused streams and the one just stopped make four releases.
  EXPECT_EQ(destroyed, 4);
  EXPECT_EQ(FindFreeChannel(), 0);
  EXPECT_EQ(GetChannelState(-1), 0);
  EXPECT_EQ(IsChannelActive(-1), 0);
  EXPECT_FALSE(HasChannelStopped(-1));
  EXPECT_EQ(GetChannel(-1), nullptr);
  // A refill event that reaches a channel already stopped is answered with 0.
  EXPECT_EQ(StreamChannelCallback(GetChannel(0), kEventRefill), 0);
}

TEST(Channel, SpeedScalesTheRate) {
  NullSoundRun run;
  ASSERT_EQ(AttachStream(-1, Stream(kBlockFrames * 10), kNormalSpeed * 2, 0, 0, 0), 0);
  EXPECT_EQ(GetChannel(0)->format.samples_per_sec, 88200u);
  EXPECT_EQ(GetChannel(0)->format.avg_bytes_per_sec, 176400u);
  run.Run(100);
  auto left = run.Left();
  // The stream is consumed at two samples per output frame, so the output takes the first, third
  // and fifth: 1, 3, 5.
  for (int i = 0; i < 4410; ++i) ASSERT_EQ(left[i], 2 * i + 1) << i;
}

TEST(Channel, BufferThatCannotBeMadeShowsItsFormatOutsideTheLock) {
  std::vector<std::string> boxes;
  bool lock_held = false;
  NullSoundRun run({}, [&](const std::string& text, const std::string& caption) {
    // Notes whether this thread owns the sound lock while the box is up. A box waits for the user,
    // and holding the lock meanwhile would keep the sound thread out.
    lock_held = Context().thread.owner.load() == std::this_thread::get_id();
    boxes.push_back(caption + "|" + text);
  });
  int destroyed = 0;
  {
    SoundLockGuard lock;  // callers hold the lock around an attach
    EXPECT_EQ(
        AttachStream(
            -1, PcmStream::Create(Pcm(22050, 3, 16), std::vector<uint8_t>(600), 600, &destroyed),
            kNormalSpeed, 0, 0, 0),
        -1);
    // The failure is already known here, but the box has to wait for the outer lock to be released
    // at the end of this scope.
    EXPECT_TRUE(boxes.empty());
  }
  // The flag starts out false, so this proves something only together with the check below that a
  // box was shown.
  EXPECT_FALSE(lock_held);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(FindFreeChannel(), 0);
  ASSERT_EQ(boxes.size(), 1u);
  // The derived fields follow from three channels of 16 bits: 3 * 2 = 6 bytes a frame, and 22050 *
  // 6 = 132300 bytes a second.
  EXPECT_EQ(boxes[0],
            "DirectSound|CreateStreamBuffer(8A570002)\r\n  wFormatTag=   1\r\n  nChannels=3\r\n"
            "  nSamplesPerSec=22050\r\n  nAvgBytesPerSec=132300\r\n  nBlockAlign=6\r\n"
            "  wBitsPerSample=16\r\n  cbSize=0\r\n");
}

TEST(Channel, LostBufferIsRestoredAndPlaysOn) {
  NullSoundRun run;
  const uint32_t frames = kBlockFrames * 20;
  ASSERT_EQ(AttachStream(-1, Stream(frames), kNormalSpeed, 0, 0, 0), 0);
  run.Run(300);
  run.Device().SimulateBufferLoss();
  run.Run(10);  // silent while lost; the pass restores and plays on
  EXPECT_EQ(IsChannelActive(0), 1);
  EXPECT_FALSE(HasChannelStopped(0));
  run.Run(2500);
  EXPECT_EQ(IsChannelActive(0), 0);
  // From the first block refilled after the loss the data are back, one
  // pass late.
  auto left = run.Left();
  auto data = AsSamples(Counting16(frames));
  // The comparison starts one whole ring in, at frame 35280, past the blocks that were buffered
  // when the loss came. The 441 is the one pass of silence.
  for (size_t i = 8 * kBlockFrames; i < data.size(); ++i) ASSERT_EQ(left[i + 441], data[i]) << i;
}

}  // namespace
}  // namespace vesqua::sound
