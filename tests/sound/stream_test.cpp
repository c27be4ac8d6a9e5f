// The WAV, MP3 and Ogg streams on channels of the null device: header
// facts, block sizes, loops, the StreamSize setting, and truncated and
// damaged files.
#include <gtest/gtest.h>

#include <cstring>

#include "base/archive/store.h"
#include "platform/debug_out.h"
#include "sound/sound_channel.h"
#include "sound/sound_system.h"
#include "sound/sound_thread.h"
#include "sound/stream/detail/mp3_stream.h"
#include "sound/stream/detail/ogg_stream.h"
#include "sound/stream/detail/wave_stream.h"
#include "sound/stream/stream_openers.h"
#include "sound_fixtures.h"
#include "sound_test_support.h"
#include "test_support.h"

namespace vesqua::sound {
namespace {

using test::AsSamples;
using test::Counting16;
using test::Make;
using test::MissingProgram;
using test::Pcm;
using test::ReadRaw;
using test::WaveImage;

std::string Bytes(const std::vector<uint8_t>& v) {
  return std::string(v.begin(), v.end());
}

using Player = int (*)(base::Archive*, const char*, int, int, int32_t, int32_t, int);

class StreamTest : public testing::Test {
 protected:
  void SetUp() override { store_ = base::OpenArchiveFolder(dir_.path().c_str()); }
  void TearDown() override { base::ArchiveRelease(store_); }

  int Play(Player play, const std::string& name, int loop = 0) {
    SoundLockGuard lock;
    return play(store_, name.c_str(), -1, kNormalSpeed, 0, 0, loop);
  }
  // Runs until the channel is free, at most `max_ms`; answers whether it
  // ended.
  bool RunToEnd(int channel, uint32_t max_ms) {
    for (uint32_t t = 0; t < max_ms; t += 10) {
      if (!IsChannelActive(channel)) return true;
      run_.Run(10);
    }
    return !IsChannelActive(channel);
  }

  vesqua::test::TempDir dir_;
  test::NullSoundRun run_;
  base::Archive* store_ = nullptr;
};

// A ".wav" image whose format chunk says it is `fmt_size` bytes; up to 64
// bytes are there (the extra ones 0), larger sizes are only claimed.
std::vector<uint8_t> WaveWithFmtSize(const platform::WaveFormat& f,
                                     const std::vector<uint8_t>& samples, uint32_t fmt_size) {
  auto image = WaveImage(f, samples);
  std::memcpy(&image[16], &fmt_size, 4);
  if (fmt_size > 16 && fmt_size <= 64) image.insert(image.begin() + 36, fmt_size - 16, 0);
  return image;
}

TEST_F(StreamTest, WaveBlocksAreHalfASecondAndItsSilenceFitsTheSamples) {
  dir_.Write("s.wav", Bytes(WaveImage(Pcm(44100, 2, 16), std::vector<uint8_t>(4000, 1))));
  dir_.Write("m.wav", Bytes(WaveImage(Pcm(22050, 1, 8), std::vector<uint8_t>(3000, 0xC0))));
  int c = Play(PlayWaveFile, "s.wav");
  ASSERT_EQ(c, 0);
  EXPECT_EQ(GetChannel(0)->block_size, 88200u);
  EXPECT_EQ(GetChannel(0)->buffer_size, 705600u);
  StopChannel(0);
  ASSERT_EQ(Play(PlayWaveFile, "m.wav"), 0);
  EXPECT_EQ(GetChannel(0)->block_size, 11025u);
  ASSERT_TRUE(RunToEnd(0, 2000));
  // 8-bit 0xC0 is 16384; the padding is 8-bit silence (0x80), not 0x00.
  auto left = run_.Left();
  // The 22050 Hz samples last twice as many output frames (the resampler's
  // ringing at the edges aside), then silence.
  for (size_t i = 200; i < 2 * 3000 - 200; ++i) ASSERT_NEAR(left[i], 16384, 40) << i;
  for (size_t i = 2 * 3000 + 200; i < left.size(); ++i) ASSERT_EQ(left[i], 0) << i;
}

TEST_F(StreamTest, WaveHeaderAtFixedPlaces) {
  const auto data = Counting16(3000);
  dir_.Write("f18.wav", Bytes(WaveWithFmtSize(Pcm(44100, 1, 16), data, 18)));
  ASSERT_EQ(Play(PlayWaveFile, "f18.wav"), 0);
  ASSERT_TRUE(RunToEnd(0, 1000));
  auto left = run_.Left();
  auto want = AsSamples(data);
  EXPECT_TRUE(std::equal(want.begin(), want.end(), left.begin()));

  // Headers that would send the reads anywhere fail cleanly.
  auto no_align = WaveImage(Pcm(44100, 1, 16), data);
  no_align[32] = no_align[33] = 0;
  dir_.Write("align0.wav", Bytes(no_align));
  dir_.Write("f10.wav", Bytes(WaveWithFmtSize(Pcm(44100, 1, 16), data, 10)));
  dir_.Write("fhuge.wav", Bytes(WaveWithFmtSize(Pcm(44100, 1, 16), data, 0xFFFFFFF0)));
  dir_.Write("short.wav", Bytes(WaveImage(Pcm(44100, 1, 16), {})).substr(0, 30));
  for (const char* name : {"align0.wav", "f10.wav", "fhuge.wav", "short.wav", "missing.wav"}) {
    EXPECT_EQ(Play(PlayWaveFile, name), -1) << name;
  }
  EXPECT_EQ(FindFreeChannel(), 0);
}

// A ".wav" image made of the given chunks after "RIFF", its size and "WAVE".
std::vector<uint8_t> Riff(const std::vector<std::vector<uint8_t>>& chunks, uint32_t riff_size) {
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  std::memcpy(&out[4], &riff_size, 4);
  for (const auto& c : chunks) out.insert(out.end(), c.begin(), c.end());
  return out;
}

std::vector<uint8_t> Chunk(const char* id, const std::vector<uint8_t>& body, uint32_t size) {
  std::vector<uint8_t> c(id, id + 4);
  c.resize(8);
  std::memcpy(&c[4], &size, 4);
  c.insert(c.end(), body.begin(), body.end());
  if (body.size() & 1) c.push_back(0);
  return c;
}

TEST_F(StreamTest, WaveChunksAreWalkedAndTheDataCutToTheFile) {
  const uint32_t frames = 44100 * 3 / 10;
  const auto samples = Counting16(frames);
  const auto plain = WaveImage(Pcm(44100, 1, 16), samples);
  const std::vector<uint8_t> fmt(plain.begin() + 12, plain.begin() + 36);
  const auto data = Chunk("data", samples, static_cast<uint32_t>(samples.size()));
  const std::vector<uint8_t> list(26, 'x');
  struct Case {
    const char* name;
    std::vector<uint8_t> image;
  };
  const Case cases[] = {
      {"list.wav", Riff({fmt, Chunk("LIST", list, 26), data}, 0)},
      {"list-first.wav", Riff({Chunk("LIST", {1, 2, 3}, 3), fmt, data}, 0xFFFFFFFF)},
      {"unsized.wav", Riff({fmt, Chunk("data", samples, 0xFFFFFFFF)}, 0xFFFFFFFF)},
      {"long.wav", Riff({fmt, Chunk("data", samples, 44100 * 2 * 6)}, 36)},
  };
  for (const Case& c : cases) {
    dir_.Write(c.name, Bytes(c.image));
    run_.ClearOutput();
    ASSERT_EQ(Play(PlayWaveFile, c.name), 0) << c.name;
    EXPECT_EQ(GetChannel(0)->total, samples.size()) << c.name;
    // The channel ends once the cursor left the block holding the last
    // sample: 0.3 s of data in blocks of 0.5 s.
    run_.Run(490);
    EXPECT_EQ(IsChannelActive(0), 1) << c.name;
    run_.Run(10);
    EXPECT_EQ(IsChannelActive(0), 0) << c.name;
    auto left = run_.Left();
    auto want = AsSamples(samples);
    EXPECT_TRUE(std::equal(want.begin(), want.end(), left.begin())) << c.name;
    EXPECT_TRUE(std::all_of(left.begin() + frames, left.end(), [](int16_t v) { return !v; }))
        << c.name;
  }
}

TEST_F(StreamTest, FactoriesNeedADeviceAndOpenDiskFilesWithoutAStore) {
  const std::string path = dir_.Write("d.wav", Bytes(WaveImage(Pcm(44100, 1, 16), Counting16(10))));
  {
    SoundLockGuard lock;
    EXPECT_EQ(PlayWaveFile(nullptr, path.c_str(), 3, kNormalSpeed, 0, 0, 0), 3);
  }
  StopChannel(3);
  SoundShutdown();
  EXPECT_EQ(Play(PlayWaveFile, "d.wav"), -1);
  EXPECT_EQ(Play(PlayOggFile, "d.wav"), -1);
  EXPECT_EQ(Play(PlayMp3File, "d.wav"), -1);
}

TEST_F(StreamTest, WaveLoopRestartsAfterItsPaddedBlock) {
  const auto data = Counting16(44100 * 7 / 10);  // 0.7 s: two blocks of 0.5 s
  dir_.Write("loop.wav", Bytes(WaveImage(Pcm(44100, 1, 16), data)));
  ASSERT_EQ(Play(PlayWaveFile, "loop.wav", 1), 0);
  run_.Run(4000);
  auto left = run_.Left();
  auto once = AsSamples(data);
  once.resize(44100, 0);
  for (size_t i = 0; i < left.size(); ++i) ASSERT_EQ(left[i], once[i % once.size()]) << i;
}

// A two-tone stereo 44100 Hz source of `seconds`.
bool MakeSource(const vesqua::test::TempDir& dir, const std::string& file, const char* seconds,
                int channels = 2, int rate = 44100) {
  return Make({"sox", "-n", "-r", std::to_string(rate), "-c", std::to_string(channels), "-b", "16",
               dir.Path(file), "synth", seconds, "sine", "330", "sine", "550", "gain", "-3"});
}

// The whole stereo output against `once` (padded to whole blocks of
// `block_samples`) repeated.
void ExpectRepeats(const std::vector<int16_t>& out, std::vector<int16_t> once, size_t block_samples,
                   const char* what) {
  once.resize((once.size() + block_samples - 1) / block_samples * block_samples, 0);
  ASSERT_GT(out.size(), 2 * once.size()) << what;
  for (size_t i = 0; i < out.size(); ++i) {
    ASSERT_EQ(out[i], once[i % once.size()]) << what << " sample " << i;
  }
}

TEST_F(StreamTest, OggLoopRestartsAtSampleZero) {
  if (auto missing = MissingProgram({"sox", "oggenc", "oggdec"}); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  ASSERT_TRUE(MakeSource(dir_, "src.wav", "0.8"));
  ASSERT_TRUE(Make({"oggenc", "-Q", "-o", dir_.Path("l.ogg"), dir_.Path("src.wav")}));
  ASSERT_TRUE(Make({"oggdec", "-Q", "-R", "-o", dir_.Path("l.raw"), dir_.Path("l.ogg")}));
  ASSERT_EQ(Play(PlayOggFile, "l.ogg", 1), 0);
  EXPECT_EQ(GetChannel(0)->block_size, 88200u);  // StreamSize 4
  run_.Run(3000);
  ExpectRepeats(run_.Output(), ReadRaw(dir_.Path("l.raw")), 88200 / 2, "ogg");
}

// What the mpg123 command decodes from `mp3`, 16-bit interleaved.
std::vector<int16_t> Mpg123Decode(const vesqua::test::TempDir& dir, const std::string& mp3) {
  if (!Make({"sh", "-c",
             "mpg123 -q -s '" + dir.Path(mp3) + "' > '" + dir.Path(mp3 + ".raw") + "'"})) {
    return {};
  }
  return ReadRaw(dir.Path(mp3 + ".raw"));
}

TEST_F(StreamTest, Mp3LengthIsTheDecodedLengthAndLoopsRepeatIt) {
  if (auto missing = MissingProgram({"sox", "lame", "mpg123"}); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  ASSERT_TRUE(MakeSource(dir_, "src.wav", "4.3"));
  struct Case {
    const char* name;
    std::vector<std::string> mode;
  };
  const Case cases[] = {{"v0", {"-V0"}},
                        {"v2", {"-V2"}},
                        {"abr", {"--abr", "160"}},
                        {"cbr", {"-b", "128"}},
                        {"vbr-no-header", {"-t", "-V2"}}};
  for (const Case& c : cases) {
    const std::string mp3 = std::string(c.name) + ".mp3";
    std::vector<std::string> argv = {"lame", "--quiet"};
    argv.insert(argv.end(), c.mode.begin(), c.mode.end());
    argv.insert(argv.end(), {dir_.Path("src.wav"), dir_.Path(mp3)});
    ASSERT_TRUE(Make(argv));
    auto decoded = Mpg123Decode(dir_, mp3);
    test::NullSoundRun run;
    ASSERT_EQ(Play(PlayMp3File, mp3, 1), 0) << c.name;
    // Within one frame (1152 stereo samples) of mpg123's decoded length.
    const int64_t total = GetChannel(0)->total / 2;
    EXPECT_LE(std::abs(total - static_cast<int64_t>(decoded.size())), 1152 * 2) << c.name;
    // Each pass plays the decoded samples, the block it ends in padded
    // with silence, and starts again.
    run.Run(10000);
    decoded.resize(static_cast<size_t>(total), 0);
    ExpectRepeats(run.Output(), decoded, GetChannel(0)->block_size / 2, c.name);
    StopChannel(0);
  }
}

TEST_F(StreamTest, Mp3WithoutAHeaderAtAConstantRateKeepsTheEstimate) {
  if (auto missing = MissingProgram({"sox", "lame"}); !missing.empty()) GTEST_SKIP() << missing;
  for (const char* seconds : {"2.5", "0.3"}) {
    ASSERT_TRUE(MakeSource(dir_, "src.wav", seconds));
    ASSERT_TRUE(
        Make({"lame", "--quiet", "-t", "-b", "128", dir_.Path("src.wav"), dir_.Path("c.mp3")}));
    const auto size = vesqua::test::ReadHostFile(dir_.Path("c.mp3")).size();
    ASSERT_EQ(Play(PlayMp3File, "c.mp3", 1), 0);
    // Whole seconds of the file size by the bit rate, at least one: a
    // 0.3 s file would otherwise have no length and never sound.
    const uint32_t second = GetChannel(0)->format.avg_bytes_per_sec;
    EXPECT_EQ(GetChannel(0)->total, second * std::max<size_t>(1, size / 16000)) << seconds;
    run_.Run(2000);
    EXPECT_EQ(IsChannelActive(0), 1);
    int loud = 0;
    for (int16_t v : run_.Output()) loud += (v > 1000 || v < -1000) ? 1 : 0;
    EXPECT_GT(loud, 1000);
    StopChannel(0);
    ASSERT_EQ(Play(PlayMp3File, "c.mp3", 0), 0);
    EXPECT_TRUE(RunToEnd(0, 4000));
  }
}

TEST_F(StreamTest, Mp3PlaysOnAfterADamagedFrame) {
  if (auto missing = MissingProgram({"sox", "lame", "mpg123"}); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  ASSERT_TRUE(MakeSource(dir_, "src.wav", "3"));
  ASSERT_TRUE(Make({"lame", "--quiet", "-b", "128", dir_.Path("src.wav"), dir_.Path("ok.mp3")}));
  const auto want = Mpg123Decode(dir_, "ok.mp3");
  std::string bytes = vesqua::test::ReadHostFile(dir_.Path("ok.mp3"));
  // Frame 30's header is made to say 48000 Hz (the frames' own lengths
  // lead from one header to the next).
  size_t at = 0;
  for (int frame = 0; frame < 30; ++frame) {
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data() + at);
    ASSERT_EQ(b[0], 0xFF);
    at += 144 * 128000 / 44100 + ((b[2] >> 1) & 1);
  }
  bytes[at + 2] = static_cast<char>((bytes[at + 2] & ~0x0C) | 0x04);
  dir_.Write("bad.mp3", bytes);
  ASSERT_EQ(Play(PlayMp3File, "bad.mp3"), 0);
  ASSERT_TRUE(RunToEnd(0, 5000));
  // Past the skipped frame and the next one (whose reservoir it held) the
  // sound is the file's again, one frame (1152 stereo samples) earlier.
  const auto& out = run_.Output();
  const size_t frame = 1152 * 2, from = 34 * frame, to = want.size() - frame;
  ASSERT_GT(out.size(), to);
  const std::vector<int16_t> a(want.begin() + from, want.begin() + to);
  const std::vector<int16_t> b(out.begin() + from - frame, out.begin() + to - frame);
  EXPECT_GT(test::SnrDb(a, b), 60.0);
}

TEST_F(StreamTest, OggChainEndsWhereTheFormatChanges) {
  if (auto missing = MissingProgram({"sox", "oggenc", "oggdec"}); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  ASSERT_TRUE(MakeSource(dir_, "a.wav", "1.2"));
  ASSERT_TRUE(MakeSource(dir_, "b.wav", "0.7"));
  ASSERT_TRUE(MakeSource(dir_, "c.wav", "0.9", 1, 22050));
  // Each link has a serial number of its own, as a chain must.
  int serial = 100;
  for (const char* n : {"a", "b", "c"}) {
    ASSERT_TRUE(Make({"oggenc", "-Q", "-s", std::to_string(++serial), "-o",
                      dir_.Path(std::string(n) + ".ogg"), dir_.Path(std::string(n) + ".wav")}));
  }
  auto ogg = [&](const char* n) { return vesqua::test::ReadHostFile(dir_.Path(n)); };
  dir_.Write("ab.ogg", ogg("a.ogg") + ogg("b.ogg"));
  dir_.Write("abc.ogg", ogg("a.ogg") + ogg("b.ogg") + ogg("c.ogg"));
  std::vector<int16_t> both;
  for (const char* n : {"a", "b"}) {
    ASSERT_TRUE(Make({"oggdec", "-Q", "-R", "-o", dir_.Path(std::string(n) + ".raw"),
                      dir_.Path(std::string(n) + ".ogg")}));
    auto link = ReadRaw(dir_.Path(std::string(n) + ".raw"));
    both.insert(both.end(), link.begin(), link.end());
  }
  for (const char* name : {"ab.ogg", "abc.ogg"}) {
    platform::ScopedDebugCapture capture;
    run_.ClearOutput();
    ASSERT_EQ(Play(PlayOggFile, name), 0);
    // Both 44100 Hz stereo links play; the mono 22050 Hz one does not.
    EXPECT_EQ(GetChannel(0)->total, both.size() * 2) << name;
    ASSERT_TRUE(RunToEnd(0, 4000));
    const auto& out = run_.Output();
    EXPECT_EQ(std::mismatch(both.begin(), both.end(), out.begin()).first - both.begin(),
              static_cast<ptrdiff_t>(both.size()))
        << name;
    EXPECT_TRUE(std::all_of(out.begin() + both.size(), out.end(), [](int16_t v) { return !v; }));
    const bool told =
        capture.Text().find("link 2 has 22050 Hz and 1 channels") != std::string::npos;
    EXPECT_EQ(told, std::string(name) == "abc.ogg") << capture.Text();
  }
}

TEST_F(StreamTest, OggBufferFollowsStreamSize) {
  if (auto missing = MissingProgram({"sox", "oggenc"}); !missing.empty()) GTEST_SKIP() << missing;
  ASSERT_TRUE(MakeSource(dir_, "s.wav", "0.5"));
  ASSERT_TRUE(MakeSource(dir_, "m.wav", "0.5", 1, 22050));
  ASSERT_TRUE(Make({"oggenc", "-Q", "-o", dir_.Path("s.ogg"), dir_.Path("s.wav")}));
  ASSERT_TRUE(Make({"oggenc", "-Q", "-o", dir_.Path("m.ogg"), dir_.Path("m.wav")}));
  struct Case {
    int stream_size;
    const char* name;
    uint32_t block;
  };
  for (Case c : {Case{4, "s.ogg", 88200}, {2, "s.ogg", 44100}, {4, "m.ogg", 22050}}) {
    SoundSettings settings;
    settings.stream_size = c.stream_size;
    test::NullSoundRun run(settings);
    ASSERT_EQ(Play(PlayOggFile, c.name), 0);
    EXPECT_EQ(GetChannel(0)->block_size, c.block) << c.stream_size << c.name;
    EXPECT_EQ(GetChannel(0)->buffer_size, c.block * 8);
  }
  std::vector<std::string> boxes;
  SoundSettings none;
  none.stream_size = 0;
  test::NullSoundRun run(
      none, [&](const std::string& text, const std::string&) { boxes.push_back(text); });
  EXPECT_EQ(Play(PlayOggFile, "s.ogg"), -1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("CreateStreamBuffer(8A570001)\r\n  wFormatTag=   1\r\n  nChannels=2\r\n"
                           "  nSamplesPerSec=44100\r\n",
                           0),
            0u);
}

// Every cut and every damaged copy of a file either fails to open or plays
// on until it ends (a cut) or is stopped (damage may claim any length).
class BrokenStreamTest : public StreamTest {
 public:
  void PlayBroken(Player play, const std::string& file, const char* ext) {
    const std::string bytes = vesqua::test::ReadHostFile(dir_.Path(file));
    ASSERT_FALSE(bytes.empty());
    std::vector<std::string> variants;
    for (size_t cut : {size_t{0}, size_t{3}, size_t{10}, size_t{44}, size_t{100}, size_t{1000},
                       bytes.size() / 3, bytes.size() / 2, bytes.size() - 1}) {
      if (cut < bytes.size()) variants.push_back(bytes.substr(0, cut));
    }
    uint32_t seed = 7;
    for (int damage = 0; damage < 6; ++damage) {
      std::string copy = bytes;
      for (int i = 0; i < 40 * (damage + 1); ++i) {
        seed = seed * 1103515245 + 12345;
        copy[(seed >> 8) % copy.size()] ^= static_cast<char>(1 + (seed >> 24) % 255);
      }
      variants.push_back(copy);
    }
    for (size_t i = 0; i < variants.size(); ++i) {
      const std::string name = "broken" + std::to_string(i) + ext;
      dir_.Write(name, variants[i]);
      int channel = Play(play, name, 0);
      if (channel < 0) continue;
      bool ended = RunToEnd(channel, 8000);
      if (i < variants.size() - 6) {
        EXPECT_TRUE(ended) << name;
      }
      StopChannel(channel);
    }
  }
};

TEST_F(BrokenStreamTest, TruncatedAndDamagedWaveEndsCleanly) {
  dir_.Write("w.wav", Bytes(WaveImage(Pcm(22050, 2, 16), Counting16(44100))));
  PlayBroken(PlayWaveFile, "w.wav", ".wav");
}

TEST_F(BrokenStreamTest, TruncatedAndDamagedOggEndsCleanly) {
  if (auto missing = MissingProgram({"sox", "oggenc"}); !missing.empty()) GTEST_SKIP() << missing;
  ASSERT_TRUE(MakeSource(dir_, "src.wav", "1.5"));
  ASSERT_TRUE(Make({"oggenc", "-Q", "-o", dir_.Path("o.ogg"), dir_.Path("src.wav")}));
  PlayBroken(PlayOggFile, "o.ogg", ".ogg");
}

TEST_F(BrokenStreamTest, TruncatedAndDamagedMp3EndsCleanly) {
  if (auto missing = MissingProgram({"sox", "lame"}); !missing.empty()) GTEST_SKIP() << missing;
  ASSERT_TRUE(MakeSource(dir_, "src.wav", "2.5"));
  ASSERT_TRUE(Make({"lame", "--quiet", "-b", "96", dir_.Path("src.wav"), dir_.Path("p.mp3")}));
  PlayBroken(PlayMp3File, "p.mp3", ".mp3");
}

// Frame headers by hand: ParseMp3Header's fields and its refusals.
std::vector<uint8_t> Frames(std::vector<uint8_t> header, size_t size, size_t at = 0) {
  std::vector<uint8_t> file(size, 0);
  std::copy(header.begin(), header.end(), file.begin() + at);
  return file;
}

Mp3Header Parse(const std::vector<uint8_t>& file, bool* ok) {
  auto reader = test::MemoryReader::Create(file);
  Mp3Header h;
  *ok = ParseMp3Header(reader.get(), &h);
  return h;
}

TEST(Mp3Header, FieldsFromTheFirstFrame) {
  bool ok;
  // MPEG-1 layer III, 128 kbit/s, 44100 Hz, stereo, in a file of 1,000,000 bytes.
  Mp3Header h = Parse(Frames({0xFF, 0xFB, 0x90, 0x00}, 1000000), &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(h.version, 1);
  EXPECT_EQ(h.layer, 1);
  EXPECT_EQ(h.sample_rate, 44100u);
  EXPECT_EQ(h.channels, 2);
  EXPECT_EQ(h.bitrate, 128000u);
  EXPECT_EQ(h.frame_length, 417u);
  EXPECT_EQ(h.duration, 62u);
  // MPEG-2 layer III, 64 kbit/s, 22050 Hz, mono.
  h = Parse(Frames({0xFF, 0xF3, 0x80, 0xC0}, 80000), &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(h.version, 0);
  EXPECT_EQ(h.sample_rate, 22050u);
  EXPECT_EQ(h.channels, 1);
  EXPECT_EQ(h.bitrate, 64000u);
  EXPECT_EQ(h.frame_length, 208u);
  EXPECT_EQ(h.duration, 10u);
  // MPEG-1 layer I at 32 kbit/s; layer II at 384 kbit/s and 48000 Hz.
  h = Parse(Frames({0xFF, 0xFF, 0x10, 0x00}, 4000), &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(h.layer, 3);
  EXPECT_EQ(h.frame_length, 32u);
  h = Parse(Frames({0xFF, 0xFD, 0xE4, 0x00}, 4000), &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(h.bitrate, 384000u);
  EXPECT_EQ(h.sample_rate, 48000u);
  EXPECT_EQ(h.frame_length, 1152u);

  // An ID3v2 tag of size bytes 0, 0, 2, 1 (257): the search starts at 267,
  // past a sync inside the tag.
  auto tagged = Frames({0xFF, 0xFB, 0x90, 0x00}, 5000, 267);
  const uint8_t tag[10] = {'I', 'D', '3', 3, 0, 0, 0, 0, 2, 1};
  std::copy(tag, tag + 10, tagged.begin());
  tagged[100] = 0xFF;
  tagged[101] = 0xF3;
  h = Parse(tagged, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(h.first_frame, 267u);
  EXPECT_EQ(h.sample_rate, 44100u);
}

TEST(Mp3Header, RefusesWhatIsNotAFrame) {
  const std::vector<std::vector<uint8_t>> bad = {
      {0xFF, 0xFB, 0x00, 0x00},  // bit-rate index 0
      {0xFF, 0xFB, 0xF0, 0x00},  // bit-rate index 15
      {0xFF, 0xF9, 0x90, 0x00},  // layer 0
      {0xFF, 0xFB, 0x9C, 0x00},  // sample-rate index 3
  };
  bool ok;
  for (const auto& header : bad) {
    Parse(Frames(header, 100), &ok);
    EXPECT_FALSE(ok);
  }
  Parse(std::vector<uint8_t>(300000, 0x12), &ok);  // no 0xFF at all
  EXPECT_FALSE(ok);
  Parse({0xFF, 0xFB}, &ok);
  EXPECT_FALSE(ok);
  Parse({'I', 'D', '3', 3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F, 0xFF, 0xFB, 0x90, 0x00}, &ok);
  EXPECT_FALSE(ok);  // the tag claims more than the file
}

}  // namespace
}  // namespace vesqua::sound
