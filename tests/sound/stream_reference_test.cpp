// The three streams' output, as `sound decode` captures it, against outside
// decoders: sox for WAV, oggdec for Ogg Vorbis, mpg123 and lame for MP3.
#include <gtest/gtest.h>

#include <cstring>

#include "sound_fixtures.h"
#include "test_support.h"

namespace vesqua::sound {
namespace {

using test::Make;
using test::MissingProgram;
using test::ReadRaw;
using test::ToolDecode;

// `got` starts with `want` exactly and is silent after it.
void ExpectSamplesThenSilence(const std::vector<int16_t>& want, const std::vector<int16_t>& got,
                              const std::string& what) {
  // Must stay a fatal check: std::mismatch below walks `got` for the full length of `want`, and
  // the tail starts at that offset.
  ASSERT_GE(got.size(), want.size()) << what;
  // An index into the interleaved samples, equal to want.size() when nothing differs.
  size_t first = std::mismatch(want.begin(), want.end(), got.begin()).first - want.begin();
  EXPECT_EQ(first, want.size()) << what << ": first difference at sample " << first;
  EXPECT_TRUE(std::all_of(got.begin() + want.size(), got.end(), [](int16_t s) { return !s; }))
      << what;
}

// `name` is the stem of the files made from the tone; `seconds` is text because it goes to sox as
// it stands.
struct Tone {
  const char* name;
  int rate, channels, bits;
  const char* seconds;
};

// A two-tone signal, so that the channels differ.
bool MakeTone(const vesqua::test::TempDir& dir, const Tone& t, const std::string& file) {
  return Make({"sox", "-n", "-r", std::to_string(t.rate), "-c", std::to_string(t.channels), "-b",
               std::to_string(t.bits), dir.Path(file), "synth", t.seconds, "sine", "440", "sine",
               "660", "gain", "-3"});
}

TEST(StreamReference, WaveMatchesSoxSampleForSample) {
  if (auto missing = MissingProgram({"sox"}); !missing.empty()) GTEST_SKIP() << missing;
  vesqua::test::TempDir dir;
  // Between them these cover 8 and 16 bits, mono and stereo, and three sample rates.
  const Tone tones[] = {{"s44", 44100, 2, 16, "1.3"},
                        {"m22", 22050, 1, 8, "0.7"},
                        {"m22w", 22050, 1, 16, "2.05"},
                        {"s11", 11025, 2, 8, "0.3"}};
  for (const Tone& t : tones) {
    ASSERT_TRUE(MakeTone(dir, t, std::string(t.name) + ".wav"));
  }
  std::vector<std::string> names;
  for (const Tone& t : tones) names.push_back(t.name);
  // Speech is an extra: without espeak-ng the test still runs on the tones instead of being
  // skipped.
  if (MissingProgram({"espeak-ng"}).empty()) {
    ASSERT_TRUE(Make({"espeak-ng", "-w", dir.Path("voice.wav"), "the sound of a voice"}));
    names.push_back("voice");
  }
  for (const std::string& name : names) {
    // Everything is brought to signed 16-bit without a header, so the 8-bit files can be compared
    // too; rate and channels stay the file's own.
    ASSERT_TRUE(Make({"sox", dir.Path(name + ".wav"), "-t", "raw", "-e", "signed", "-b", "16",
                      dir.Path(name + ".raw")}));
    ExpectSamplesThenSilence(ReadRaw(dir.Path(name + ".raw")),
                             ToolDecode(dir.path(), name, dir.Path(name + "_out.wav")), name);
  }
  // SECONDS cuts the capture.
  auto cut = ToolDecode(dir.path(), "s44", dir.Path("cut.wav"), "0.25");
  // 0.25 s at 44100 Hz is 11025 frames of two samples each.
  EXPECT_EQ(cut.size(), 11025u * 2);
}

TEST(StreamReference, OggMatchesOggdecSampleForSample) {
  if (auto missing = MissingProgram({"sox", "oggenc", "oggdec"}); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  vesqua::test::TempDir dir;
  for (const Tone& t : {Tone{"s44", 44100, 2, 16, "2.3"}, Tone{"m22", 22050, 1, 16, "1.1"}}) {
    std::string name = t.name;
    ASSERT_TRUE(MakeTone(dir, t, name + ".wav"));
    ASSERT_TRUE(Make({"oggenc", "-Q", "-o", dir.Path(name + ".ogg"), dir.Path(name + ".wav")}));
    // The reference is decoded from the ".ogg", not taken from the source ".wav": Vorbis is lossy,
    // so only two decodes of the same file can agree exactly.
    ASSERT_TRUE(
        Make({"oggdec", "-Q", "-R", "-o", dir.Path(name + ".raw"), dir.Path(name + ".ogg")}));
    // ".ogg" is tried before the ".wav" of the same name.
    ExpectSamplesThenSilence(ReadRaw(dir.Path(name + ".raw")),
                             ToolDecode(dir.path(), name, dir.Path(name + "_out.wav")), name);
  }
}

// An ID3v2.3 tag of `size` bytes in front of an MP3. Its body holds a
// frame header of another format (MPEG-2, 22050 Hz, mono), which only a
// search that starts after the tag passes over.
std::string WithId3(const std::string& mp3, uint32_t size) {
  std::string tag = "ID3\x03";
  // The zero bytes are appended as characters, since a string literal would be cut at the first of
  // them.
  tag += '\0';
  tag += '\0';
  // The size is stored seven bits to a byte, the top bit clear, and leaves out the 10 header
  // bytes. 30000 becomes 0, 1, 106, 48 (16384 + 106 * 128 + 48).
  for (int shift : {21, 14, 7, 0}) tag += static_cast<char>((size >> shift) & 0x7F);
  std::string body(size, '\0');
  // `size` must be at least 104: below 100 the replace throws, and from 100 to 103 the body would
  // outgrow the size written in the header. In the file the false frame header lies at byte 110.
  body.replace(100, 4, "\xFF\xF3\x80\xC0");
  return tag + body + mp3;
}

TEST(StreamReference, Mp3MatchesMpg123AndLame) {
  if (auto missing = MissingProgram({"sox", "lame", "mpg123"}); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  vesqua::test::TempDir dir;
  struct Case {
    Tone tone;
    const char* bitrate;
    uint32_t tag;  // bytes of ID3v2 padding, 0 for none
  };
  const Case cases[] = {{{"s44", 44100, 2, 16, "3.2"}, "128", 0},
                        {{"m22", 22050, 1, 16, "2.6"}, "64", 0},
                        {{"tag", 44100, 2, 16, "2.5"}, "128", 30000}};
  for (const Case& c : cases) {
    std::string name = c.tone.name;
    // The source has a stem of its own, so no ".wav" called `name` lies beside the MP3 for the
    // tool to open instead.
    ASSERT_TRUE(MakeTone(dir, c.tone, name + "_src.wav"));
    ASSERT_TRUE(Make({"lame", "--quiet", "-b", c.bitrate, dir.Path(name + "_src.wav"),
                      dir.Path(name + ".mp3")}));
    if (c.tag) {
      std::string mp3 = vesqua::test::ReadHostFile(dir.Path(name + ".mp3"));
      // Replaces the file before any decoder runs, so the tool, mpg123 and lame all read the
      // tagged one.
      dir.Write(name + ".mp3", WithId3(mp3, c.tag));
    }
    // mpg123 writes the raw samples to standard output, so a shell is needed to redirect them into
    // a file.
    ASSERT_TRUE(Make(
        {"sh", "-c",
         "mpg123 -q -s '" + dir.Path(name + ".mp3") + "' > '" + dir.Path(name + ".raw") + "'"}));
    auto got = ToolDecode(dir.path(), name, dir.Path(name + "_out.wav"));
    // The stream lasts what mpg123 decodes (its Info header says how long).
    auto want = ReadRaw(dir.Path(name + ".raw"));
    ExpectSamplesThenSilence(want, got, name);
    const size_t samples = want.size();
    // Cut only after the check above, which needs the whole tail to see that it is silent.
    got.resize(samples);
    ASSERT_TRUE(Make(
        {"lame", "--quiet", "--decode", dir.Path(name + ".mp3"), dir.Path(name + "_lame.wav")}));
    auto lame = test::ReadWaveSamples(dir.Path(name + "_lame.wav"));
    // lame's output may have another length, so at most the span that mpg123 decoded is compared.
    lame.resize(std::min(lame.size(), samples));
    // Closeness is asked for here, not equality, as decoders may round differently. 60 dB puts the
    // error near a thousandth of the signal's amplitude.
    EXPECT_GT(test::SnrDb(lame, got), 60.0) << name;
  }
}

TEST(SoundDecodeTool, MissingSoundsAndBadArguments) {
  vesqua::test::TempDir dir;
  // The file exists under an extension the tool looks for, so it is the content that makes opening
  // fail.
  dir.Write("junk.ogg", "not a sound");
  auto r = vesqua::test::RunCommand(
      {VESQUA_TOOL, "sound", "decode", dir.path(), "junk", dir.Path("out.wav")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "vesqua-tool: cannot open sound 'junk'\n");
  // A failed decode must not leave an output file behind.
  EXPECT_FALSE(vesqua::test::HostFileExists(dir.Path("out.wav")));
  r = vesqua::test::RunCommand(
      {VESQUA_TOOL, "sound", "decode", dir.Path("nowhere"), "junk", dir.Path("out.wav")});
  EXPECT_EQ(r.exit_code, 1);
  r = vesqua::test::RunCommand(
      {VESQUA_TOOL, "sound", "decode", dir.path(), "junk", dir.Path("out.wav"), "soon"});
  // "junk" alone would give 1, so 2 shows that the bad SECONDS argument decides the exit code
  // before the unreadable sound does.
  EXPECT_EQ(r.exit_code, 2);
}

}  // namespace
}  // namespace vesqua::sound
