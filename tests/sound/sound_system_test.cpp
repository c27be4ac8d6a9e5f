// The device of a run, ".wav" parsing, the static slots and the voices.
#include "sound/sound_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "platform/audio/null_sound_device.h"
#include "platform/debug_out.h"
#include "sound/detail/wave_data.h"
#include "sound/sound_context.h"
#include "sound/sound_thread.h"
#include "sound_test_support.h"

namespace vesqua::sound {
namespace {

using test::Counting16;
using test::NullSoundRun;
using test::Pcm;
using test::WaveImage;

// Builds one RIFF chunk. The size field holds the body's length without the pad byte: {1, 2, 3}
// gives a size of 3 in a chunk of 12 bytes. `id` must have four characters.
std::vector<uint8_t> Chunk(const char* id, std::vector<uint8_t> body, bool pad = true) {
  std::vector<uint8_t> c(id, id + 4);
  uint32_t n = static_cast<uint32_t>(body.size());
  for (int i = 0; i < 4; ++i) c.push_back(static_cast<uint8_t>(n >> (8 * i)));
  c.insert(c.end(), body.begin(), body.end());
  if (pad && (n & 1)) c.push_back(0);
  return c;
}

// A negative size means the true one, which counts "WAVE" and the chunks but not the eight bytes
// before them. The 64-bit parameter lets a false size such as 0xFFFFFFF0 arrive as a positive
// number instead of being taken for the default.
std::vector<uint8_t> Riff(std::initializer_list<std::vector<uint8_t>> chunks, int64_t size = -1) {
  std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
  for (const auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
  uint32_t n = size < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(size);
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(n >> (8 * i)));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::vector<uint8_t> Fmt16() {
  // The format starts at byte 20, after the 12-byte RIFF header and the 8-byte chunk header, and
  // is 16 bytes long.
  auto img = WaveImage(Pcm(22050, 1, 16), {});
  return std::vector<uint8_t>(img.begin() + 20, img.begin() + 36);
}

TEST(ParseWaveData, FindsTheChunksAndChecksEverySize) {
  const std::vector<uint8_t> samples = {1, 2, 3, 4, 5, 6};
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
    bool ok;
    uint32_t data_size;
  };
  // Written out by hand because Chunk() stores the true length. The size claims 0xFFFFFFF0 bytes
  // where two follow, and adding it to an offset in 32 bits would wrap around.
  const std::vector<uint8_t> huge_data_chunk = {'d', 'a', 't', 'a', 0xF0, 0xFF, 0xFF, 0xFF, 1, 2};
  // The sizes sit on the limits: 14 bytes of fmt are enough and 13 are not. The false RIFF size of
  // 28 is "WAVE" (4) plus the fmt chunk (8 + 16), so the walk ends exactly where the data chunk
  // begins.
  const Case cases[] = {
      {"plain", Riff({Chunk("fmt ", Fmt16()), Chunk("data", samples)}), true, 6},
      {"data before fmt", Riff({Chunk("data", samples), Chunk("fmt ", Fmt16())}), true, 6},
      {"odd chunk padded",
       Riff({Chunk("LIST", {1, 2, 3}), Chunk("fmt ", Fmt16()), Chunk("data", samples)}), true, 6},
      {"fmt of 14 bytes", Riff({Chunk("fmt ", std::vector<uint8_t>(14)), Chunk("data", samples)}),
       true, 6},
      {"no data", Riff({Chunk("fmt ", Fmt16())}), false, 0},
      {"no fmt", Riff({Chunk("data", samples)}), false, 0},
      {"fmt of 13 bytes", Riff({Chunk("fmt ", std::vector<uint8_t>(13)), Chunk("data", samples)}),
       false, 0},
      {"not RIFF", std::vector<uint8_t>(40, 'x'), false, 0},
      {"short", {'R', 'I', 'F', 'F', 0, 0}, false, 0},
      // The RIFF size claims 4 GiB: the walk stops at the image's end.
      {"riff size too big", Riff({Chunk("fmt ", Fmt16()), Chunk("data", samples)}, 0xFFFFFFF0),
       true, 6},
      // The RIFF size ends before the data chunk.
      {"riff size too small", Riff({Chunk("fmt ", Fmt16()), Chunk("data", samples)}, 28), false, 0},
      // A data size past the end keeps what is there.
      {"data size too big", Riff({Chunk("fmt ", Fmt16()), huge_data_chunk}), true, 2},
      {"chunk size past the end",
       Riff({Chunk("fmt ", Fmt16()), {'J', 'U', 'N', 'K', 0xFF, 0xFF, 0xFF, 0x7F}}), false, 0},
      {"fmt size past the end", Riff({{'f', 'm', 't', ' ', 0x40, 0, 0, 0, 1, 0, 1, 0}}), false, 0},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case, so that a message from one cannot satisfy or spoil the check
    // of the next.
    platform::ScopedDebugCapture capture;
    WaveData wave;
    EXPECT_EQ(ParseWaveData(c.image.data(), c.image.size(), &wave), c.ok) << c.what;
    EXPECT_EQ(wave.samples_size, c.data_size) << c.what;
    if (c.ok) {
      ASSERT_NE(wave.samples, nullptr);
      // The samples point into the image itself, so their end has to stay within it even where the
      // file claims more.
      EXPECT_LE(wave.samples + wave.samples_size, c.image.data() + c.image.size()) << c.what;
      // Each data body that parses begins with 1. Another value would mean the pointer is on a
      // header or on the wrong chunk.
      EXPECT_EQ(wave.samples[0], 1) << c.what;
      EXPECT_EQ(capture.Text(), "") << c.what;
    } else {
      EXPECT_EQ(capture.Text(), "Could not parse wave resource!\n") << c.what;
    }
  }
  // Reads the fields from the bare 16 bytes, without a chunk header. One channel of 16 bits makes
  // a block of 2 bytes.
  auto f = ReadWaveFormat(Fmt16().data(), 16);
  EXPECT_EQ(f.samples_per_sec, 22050u);
  EXPECT_EQ(f.block_align, 2);
  EXPECT_EQ(f.bits_per_sample, 16);
}

TEST(SoundInitParams, FollowTheSettings) {
  SoundSettings s;
  auto p = MakeSoundInitParams(s);
  EXPECT_EQ(p.enable, 1u);
  EXPECT_EQ(p.sample_rate, 44100u);
  EXPECT_EQ(p.channels, 2u);
  EXPECT_EQ(p.bits_per_sample, 16u);
  EXPECT_EQ(p.cooperative_level, 2u);
  EXPECT_EQ(p.high_priority, 0u);
  EXPECT_EQ(p.music_player, 0u);
  // 1 and 2 choose the lower rates; 3 and -1 give the same 44100 as the default setting.
  for (auto [freq, rate] : {std::pair{1, 22050u}, {2, 11025u}, {3, 44100u}, {-1, 44100u}}) {
    s.sound_freq = freq;
    EXPECT_EQ(MakeSoundInitParams(s).sample_rate, rate);
  }
  s.sound_priority = 1;
  s.sound_on = false;
  p = MakeSoundInitParams(s);
  EXPECT_EQ(p.high_priority, 1u);
  EXPECT_EQ(p.enable, 0u);
}

class StaticSoundTest : public testing::Test {
 protected:
  // A slot of `frames` counting samples at the output rate.
  void Store(int slot, uint32_t frames, int start = 1) {
    // The image is gone when this returns, so the slot cannot lean on the caller's bytes for later
    // plays or restores.
    auto image = WaveImage(Pcm(44100, 1, 16), Counting16(frames, start));
    StoreStaticSound(slot, image.data(), image.size());
  }
  // Each test gets its own run, with empty slots and free voices, which is why the first play can
  // be expected on voice 0.
  NullSoundRun run_;
};

TEST_F(StaticSoundTest, ThreePlaysTakeThreeVoicesAndSoundTogether) {
  Store(0, 1000);
  EXPECT_EQ(PlayStaticSoundLocked(-1, 0, 4096, 0, 0, 0), 0);
  EXPECT_EQ(PlayStaticSoundLocked(-1, 0, 4096, 0, 0, 0), 1);
  EXPECT_EQ(PlayStaticSoundLocked(-1, 0, 4096, 0, 0, 0), 2);
  for (int v : {0, 1, 2}) EXPECT_EQ(IsVoicePlaying(v), 1);
  run_.Run(30);  // 1323 frames: the sounds end after 1000
  auto left = run_.Left();
  // The three voices started between the same two passes, so they are mixed in step and each
  // sample is three times the stored one.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(left[i], 3 * (i + 1)) << i;
  EXPECT_EQ(left[1000], 0);
  // Ended in the third pass's frames, freed by that pass: the next play
  // starts at voice 0 again.
  for (int v : {0, 1, 2}) EXPECT_EQ(IsVoicePlaying(v), 0);
  EXPECT_EQ(PlayStaticSoundLocked(-1, 0, 4096, 0, 0, 0), 0);
}

TEST_F(StaticSoundTest, AllVoicesBusyGivesMinusOne) {
  Store(5, 100);
  for (int v = 0; v < kVoiceCount; ++v) {
    // The last argument makes the voices loop, so none of them can end and give its number back
    // while the rest are taken.
    ASSERT_EQ(PlayStaticSoundLocked(-1, 5, 4096, 0, 0, 1), v);
  }
  EXPECT_EQ(PlayStaticSoundLocked(-1, 5, 4096, 0, 0, 1), -1);
  // A given busy voice is stopped and played anew.
  Store(6, 100, 5000);
  // The new sound plays at -10000, which is silent. Once the other voices are stopped, any sound
  // left would have to be the old loop on voice 7.
  EXPECT_EQ(PlayStaticSoundLocked(7, 6, 4096, -10000, 0, 0), 7);
  for (int v = 0; v < kVoiceCount; ++v) {
    if (v != 7) StopVoice(v);
  }
  // -1 names no voice and must leave things as they are.
  StopVoice(-1);
  run_.Run(10);
  auto left = run_.Left();
  EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](int16_t s) { return s == 0; }));
  EXPECT_EQ(PlayStaticSoundLocked(7, 6, 4096, 0, 0, 0), 7);
  // Drops the silent pass, so that index 0 below is the first sample of the new play.
  run_.ClearOutput();
  run_.Run(10);
  EXPECT_EQ(run_.Left()[0], 5000);
  EXPECT_EQ(run_.Left()[99], 5099);
}

TEST_F(StaticSoundTest, LoopingVoicePlaysOnAndVoicesKeepTheRecordedRate) {
  Store(1, 100);
  // Rate 8192 asks for double speed; voices refuse format changes.
  EXPECT_EQ(PlayStaticSoundLocked(-1, 1, 8192, 0, 0, 1), 0);
  run_.Run(100);
  auto left = run_.Left();
  // A static loop goes straight from sample 100 back to sample 1, without the padding to a block
  // that streams get. At double speed the output would be 1, 3, 5 instead.
  for (size_t i = 0; i < left.size(); ++i) ASSERT_EQ(left[i], static_cast<int>(i % 100) + 1);
  EXPECT_EQ(IsVoicePlaying(0), 1);
  StopVoice(0);
  EXPECT_EQ(IsVoicePlaying(0), 0);
}

TEST_F(StaticSoundTest, AVoiceOutlivesItsSlot) {
  Store(2, 2000);
  ASSERT_EQ(PlayStaticSoundLocked(-1, 2, 4096, 0, 0, 0), 0);
  // The new samples start at 9000, far from the 1 to 2000 still playing, so a voice that followed
  // its slot would show at once. The 2205 frames run next cover the whole old sound.
  Store(2, 10, 9000);  // the slot's old buffer and image go
  run_.Run(50);
  auto left = run_.Left();
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(left[i], i + 1) << i;
}

// Resident bytes of the process.
size_t ResidentBytes() {
  // The first two numbers in statm are the total and the resident size, both in pages, hence the
  // multiplication by the page size.
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

TEST_F(StaticSoundTest, SlotsKeepTheFileAndTheSamplesOnly) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer keeps freed memory aside, so resident bytes say nothing";
#endif
  // Each slot holds its file and its buffer's samples: a lock's copy made
  // to fill the buffer must not stay as a third.
  const uint32_t frames = 512 * 1024;
  const size_t before = ResidentBytes();
  // Each slot stores 524288 frames of two bytes, 1 MiB, which makes a spare copy large beside the
  // allocator's own overhead.
  for (int slot = 0; slot < 20; ++slot) Store(slot, frames, slot);
  const double grown = static_cast<double>(ResidentBytes() - before);
  const double samples = 20.0 * frames * 2;
  // File plus buffer come to about 2.0 times the samples, and a third copy would bring it to about
  // 3.0. The limit of 2.3 leaves room for overhead while still catching the extra copy.
  EXPECT_LT(grown, 2.3 * samples) << grown / samples << " times the sample bytes";
}

TEST_F(StaticSoundTest, UnusableFilesAndBadNumbers) {
  platform::ScopedDebugCapture capture;
  const std::vector<uint8_t> junk(64, 'x');
  // A file that cannot be parsed leaves a debug message, and its slot then refuses to play.
  StoreStaticSound(3, junk.data(), junk.size());
  EXPECT_EQ(capture.Text(), "Could not parse wave resource!\n");
  EXPECT_EQ(PlayStaticSoundLocked(-1, 3, 4096, 0, 0, 0), -1);
  auto mp3ish = WaveImage(Pcm(44100, 2, 16), Counting16(10));
  // Byte 20 is the low byte of the format tag. The chunks still parse, so this reaches the failure
  // to make a buffer, not the one in the parser.
  mp3ish[20] = 0x55;  // not PCM: no buffer
  StoreStaticSound(4, mp3ish.data(), mp3ish.size());
  EXPECT_EQ(PlayStaticSoundLocked(-1, 4, 4096, 0, 0, 0), -1);
  EXPECT_EQ(PlayStaticSoundLocked(-1, 9, 4096, 0, 0, 0), -1);  // never stored
  // A slot or voice number out of range gives the same -1 as an empty slot.
  EXPECT_EQ(PlayStaticSoundLocked(-1, 128, 4096, 0, 0, 0), -1);
  EXPECT_EQ(PlayStaticSoundLocked(32, 0, 4096, 0, 0, 0), -1);
  // Nothing can be asked of slot -1 afterwards; the call just has to return without touching the
  // slots.
  StoreStaticSound(-1, junk.data(), junk.size());
  EXPECT_EQ(IsVoicePlaying(-1), 0);
  EXPECT_EQ(IsVoicePlaying(40), 0);
}

TEST_F(StaticSoundTest, LostBuffersAreRestoredAndLostVoicesFreed) {
  Store(0, 300);
  ASSERT_EQ(PlayStaticSoundLocked(-1, 0, 4096, 0, 0, 1), 0);
  run_.Device().SimulateBufferLoss();
  // The loss shows in the voice's state at once, before a pass has dealt with it.
  EXPECT_EQ(IsVoicePlaying(0), 0);
  run_.Run(10);  // the pass restores slot 0 and frees the lost voice
  // Getting voice 0 again shows that the pass freed it, and getting a voice at all shows that the
  // slot's buffer is usable.
  ASSERT_EQ(PlayStaticSoundLocked(-1, 0, 4096, 0, 0, 0), 0);
  run_.ClearOutput();
  run_.Run(10);
  auto left = run_.Left();
  // The loss took the buffer's contents, so the samples heard here must have been filled in anew.
  for (int i = 0; i < 300; ++i) ASSERT_EQ(left[i], i + 1) << i;
}

// The null device with every buffer's queries counted.
class CountingDevice : public platform::SoundDevice {
 public:
  // Forwards each call to the wrapped buffer and counts the two that ask about playback, GetStatus
  // and GetCurrentPosition. Other calls, such as Restore, leave the count alone.
  class Buffer : public platform::SoundBuffer {
   public:
    Buffer(std::unique_ptr<platform::SoundBuffer> inner, int* queries)
        : inner_(std::move(inner)), queries_(queries) {}
    // Gives the device the buffer underneath, since the null device can duplicate its own buffers
    // but knows nothing of this wrapper.
    platform::SoundBuffer* inner() { return inner_.get(); }
    int32_t GetFormat(platform::WaveFormat* f) override { return inner_->GetFormat(f); }
    int32_t SetFormat(const platform::WaveFormat& f) override { return inner_->SetFormat(f); }
    int32_t Lock(uint32_t o, uint32_t n, void** p1, uint32_t* n1, void** p2,
                 uint32_t* n2) override {
      return inner_->Lock(o, n, p1, n1, p2, n2);
    }
    int32_t Unlock(void* p1, uint32_t n1, void* p2, uint32_t n2) override {
      return inner_->Unlock(p1, n1, p2, n2);
    }
    int32_t Play(uint32_t flags) override { return inner_->Play(flags); }
    int32_t Stop() override { return inner_->Stop(); }
    int32_t GetStatus(uint32_t* status) override {
      ++*queries_;
      return inner_->GetStatus(status);
    }
    int32_t GetCurrentPosition(uint32_t* play, uint32_t* write) override {
      ++*queries_;
      return inner_->GetCurrentPosition(play, write);
    }
    int32_t SetCurrentPosition(uint32_t p) override { return inner_->SetCurrentPosition(p); }
    int32_t SetVolume(int32_t v) override { return inner_->SetVolume(v); }
    int32_t GetVolume(int32_t* v) override { return inner_->GetVolume(v); }
    int32_t SetPan(int32_t v) override { return inner_->SetPan(v); }
    int32_t GetPan(int32_t* v) override { return inner_->GetPan(v); }
    int32_t SetFrequency(uint32_t hz) override { return inner_->SetFrequency(hz); }
    int32_t GetFrequency(uint32_t* hz) override { return inner_->GetFrequency(hz); }
    int32_t Restore() override { return inner_->Restore(); }

   private:
    std::unique_ptr<platform::SoundBuffer> inner_;
    // Points at the test's counter, shared by all buffers of the device, so the counter has to
    // outlive the device.
    int* queries_;
  };

  explicit CountingDevice(int* queries) : queries_(queries) {}
  platform::NullSoundDevice& Null() { return *null_; }
  int32_t SetCooperativeLevel(int level) override { return null_->SetCooperativeLevel(level); }
  int32_t CreatePrimaryBuffer(std::unique_ptr<platform::SoundBuffer>* out) override {
    // The primary buffer is passed on unwrapped, so queries on it are not counted.
    return null_->CreatePrimaryBuffer(out);
  }
  int32_t CreateBuffer(const platform::WaveFormat& f, uint32_t bytes,
                       std::unique_ptr<platform::SoundBuffer>* out) override {
    std::unique_ptr<platform::SoundBuffer> inner;
    int32_t r = null_->CreateBuffer(f, bytes, &inner);
    // When creation fails, `inner` stays empty and `out` is left untouched; the null device's code
    // goes back either way.
    if (inner) *out = std::make_unique<Buffer>(std::move(inner), queries_);
    return r;
  }
  int32_t DuplicateBuffer(platform::SoundBuffer* original,
                          std::unique_ptr<platform::SoundBuffer>* out) override {
    std::unique_ptr<platform::SoundBuffer> inner;
    // The cast holds because secondary buffers from this device are all Buffer objects. The
    // unwrapped primary must not be passed in here.
    int32_t r = null_->DuplicateBuffer(static_cast<Buffer*>(original)->inner(), &inner);
    if (inner) *out = std::make_unique<Buffer>(std::move(inner), queries_);
    return r;
  }
  // Asking the device for its losses does not count as a query, so a pass can notice a loss
  // without asking each buffer.
  uint32_t BufferLosses() override { return null_->BufferLosses(); }

 private:
  std::unique_ptr<platform::NullSoundDevice> null_ = platform::CreateNullSoundDevice();
  int* queries_;
};

TEST(SoundRun, APassWithNothingPlayingAsksNoBuffer) {
  int queries = 0;
  // Set by open_device during SoundInit and borrowed from then on; it is valid until
  // SoundShutdown.
  CountingDevice* device = nullptr;
  SoundHost host;
  // Without the thread, passes happen only where the test calls SoundThreadPass, so the counts are
  // exact.
  host.run_thread = false;
  host.open_device = [&] {
    auto made = std::make_unique<CountingDevice>(&queries);
    device = made.get();
    return made;
  };
  ASSERT_EQ(SoundInit(SoundSettings(), host), 0);
  for (int slot = 0; slot < 20; ++slot) {
    auto image = WaveImage(Pcm(22050, 1, 16), Counting16(100));
    StoreStaticSound(slot, image.data(), image.size());
  }
  // Storing the sounds may have queried buffers, so the count starts here.
  queries = 0;
  for (int pass = 0; pass < 10; ++pass) SoundThreadPass();
  EXPECT_EQ(queries, 0);
  // After a loss the next pass looks at every slot and restores it.
  device->Null().SimulateBufferLoss();
  SoundThreadPass();
  // One query for each of the 20 stored slots; the slots that were never filled add nothing.
  EXPECT_EQ(queries, 20);
  queries = 0;
  SoundThreadPass();
  // The loss has been dealt with, so the following pass is back to asking nothing.
  EXPECT_EQ(queries, 0);
  // Playing duplicates the slot's buffer, which also takes the wrapper's DuplicateBuffer through a
  // real call.
  ASSERT_EQ(PlayStaticSoundLocked(-1, 0, 4096, 0, 0, 0), 0);
  SoundShutdown();
}

TEST(SoundRun, ContextResetReturnsToTheStartState) {
  {
    SoundSettings settings;
    // A value other than the default, so the check after the reset can tell a cleared setting from
    // one that was kept.
    settings.sound_freq = 2;
    NullSoundRun run(settings);
    auto image = WaveImage(Pcm(44100, 1, 16), Counting16(100));
    StoreStaticSound(3, image.data(), image.size());
    ASSERT_EQ(PlayStaticSoundLocked(-1, 3, 4096, 0, 0, 1), 0);
    // The reset comes while a voice is looping and a slot is filled, so it has live buffers to let
    // go of, not just plain fields.
    Context().Reset();
    EXPECT_EQ(IsSoundEnabled(), 0);
    EXPECT_EQ(GetSoundDevice(), nullptr);
    EXPECT_EQ(GetSoundSettings().sound_freq, 0);
    EXPECT_EQ(Context().host.device, "sdl");
    EXPECT_EQ(Context().clock, nullptr);
    EXPECT_TRUE(Context().statics[3].image.empty());
    EXPECT_EQ(Context().voices[0], nullptr);
  }
  // A new run after the reset works as the first did.
  NullSoundRun run;
  auto image = WaveImage(Pcm(44100, 1, 16), Counting16(100));
  StoreStaticSound(0, image.data(), image.size());
  EXPECT_EQ(PlayStaticSoundLocked(-1, 0, 4096, 0, 0, 0), 0);
}

TEST(SoundRun, SilentRunPlaysNothingAndStartsNoThread) {
  SoundSettings settings;
  settings.sound_on = false;
  NullSoundRun run(settings);
  EXPECT_EQ(IsSoundEnabled(), 0);
  EXPECT_EQ(GetSoundDevice(), nullptr);
  auto image = WaveImage(Pcm(44100, 1, 16), Counting16(10));
  StoreStaticSound(0, image.data(), image.size());
  // Storing in a silent run is allowed; the play then reports -1, as it does for other sounds that
  // cannot start.
  EXPECT_EQ(PlayStaticSoundLocked(-1, 0, 4096, 0, 0, 0), -1);
  EXPECT_EQ(IsVoicePlaying(0), 0);
  // Shutting down must work with no device open, and a second time in a row.
  SoundShutdown();
  SoundShutdown();
}

// A device whose set-up fails at a chosen step.
class FailingPrimary : public platform::SoundBuffer {
 public:
  int32_t GetFormat(platform::WaveFormat*) override { return 0; }
  // The one call of this class that set-up is meant to fail on; most of the others just report
  // success.
  int32_t SetFormat(const platform::WaveFormat&) override { return platform::kSoundBadFormat; }
  int32_t Lock(uint32_t, uint32_t, void**, uint32_t*, void**, uint32_t*) override { return 1; }
  int32_t Unlock(void*, uint32_t, void*, uint32_t) override { return 0; }
  int32_t Play(uint32_t) override { return 0; }
  int32_t Stop() override { return 0; }
  int32_t GetStatus(uint32_t*) override { return 0; }
  int32_t GetCurrentPosition(uint32_t*, uint32_t*) override { return 0; }
  int32_t SetCurrentPosition(uint32_t) override { return 0; }
  int32_t SetVolume(int32_t) override { return 0; }
  int32_t GetVolume(int32_t*) override { return 0; }
  int32_t SetPan(int32_t) override { return 0; }
  int32_t GetPan(int32_t*) override { return 0; }
  int32_t SetFrequency(uint32_t) override { return 0; }
  int32_t GetFrequency(uint32_t*) override { return 0; }
  int32_t Restore() override { return 0; }
};

class FailingDevice : public platform::SoundDevice {
 public:
  // `alive` goes up here and down in the destructor, so a test can see whether the device is still
  // held.
  FailingDevice(int step, int* alive) : step_(step), alive_(alive) { ++*alive_; }
  ~FailingDevice() override { --*alive_; }
  // A code that belongs to no named constant here, so finding it in the box and in the result
  // shows it was passed through unchanged.
  int32_t SetCooperativeLevel(int) override { return step_ == 1 ? 0x8A570099 : 0; }
  int32_t CreatePrimaryBuffer(std::unique_ptr<platform::SoundBuffer>* out) override {
    if (step_ == 2) return platform::kSoundNoDevice;
    *out = std::make_unique<FailingPrimary>();
    return 0;
  }
  int32_t CreateBuffer(const platform::WaveFormat&, uint32_t,
                       std::unique_ptr<platform::SoundBuffer>*) override {
    return platform::kSoundNoDevice;
  }
  int32_t DuplicateBuffer(platform::SoundBuffer*,
                          std::unique_ptr<platform::SoundBuffer>*) override {
    return platform::kSoundNoDevice;
  }

 private:
  // 1 fails the cooperative level and 2 the primary buffer. Any other value gets past both and
  // fails on the primary's SetFormat.
  int step_;
  int* alive_;
};

TEST(SoundRun, FailedSetUpShowsOneBoxAndFreesTheDevice) {
  const struct {
    int step;
    const char* text;
    int32_t code;
  } cases[] = {
      {1, "SetCooperativeLevel(8a570099)", static_cast<int32_t>(0x8A570099)},
      {2, "CreatePrimaryBuffer(8a570005)", platform::kSoundNoDevice},
      {3, "SetPrimaryFormat(8a570002)", platform::kSoundBadFormat},
  };
  for (const auto& c : cases) {
    int alive = 0;
    std::vector<std::string> boxes;
    SoundHost host;
    host.run_thread = false;
    // Captures by reference, which holds because SoundInit opens the device within this round of
    // the loop.
    host.open_device = [&] { return std::make_unique<FailingDevice>(c.step, &alive); };
    host.message_box = [&](const std::string& text, const std::string& caption) {
      boxes.push_back(caption + "|" + text);
    };
    EXPECT_EQ(SoundInit(SoundSettings(), host), c.code);
    // Comparing the whole list checks the text and also that one failure shows one box. The code
    // appears as eight lower-case hex digits.
    EXPECT_EQ(boxes, std::vector<std::string>{std::string("DirectSound|") + c.text});
    // Checked before SoundShutdown, so it is the failed set-up itself that has to free the device.
    EXPECT_EQ(alive, 0) << c.text;
    EXPECT_EQ(IsSoundEnabled(), 0);
    EXPECT_EQ(PlayStaticSoundLocked(-1, 0, 4096, 0, 0, 0), -1);
    // Shutting down after a failed start is allowed, and it comes before the next case starts its
    // own run.
    SoundShutdown();
  }
}

}  // namespace
}  // namespace vesqua::sound
