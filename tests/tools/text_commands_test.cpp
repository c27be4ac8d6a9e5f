// vesqua-tool text draw: a line of text on a transparent page as an RGBA
// PNG, read back through ImageMagick; and the error without Japanese fonts.
// vesqua-tool text ops: the markup case table through the tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "markup_cases.h"
#include "platform/text_codec.h"
#include "test_support.h"

namespace vesqua::tool {
namespace {

using test::U8;

struct Rgba {
  int width = 0, height = 0;
  std::vector<uint8_t> bytes;
  // No range check: `bytes` must hold width * height * 4 bytes, which the tests assert before they
  // call this.
  const uint8_t* At(int x, int y) const { return &bytes[(static_cast<size_t>(y) * width + x) * 4]; }
};

// The PNG as ImageMagick reads it.
Rgba ReadPng(const std::string& path) {
  Rgba image;
  test::CommandResult size = test::RunCommand({"identify", "-format", "%w %h", path});
  // On failure `bytes` stays empty, so the callers' size assertions stop the test.
  if (size.exit_code != 0 || sscanf(size.out.c_str(), "%d %d", &image.width, &image.height) != 2)
    return image;
  // Depth 8 makes each channel one byte, so a page of 148 x 27 gives 15984 bytes.
  test::CommandResult raw = test::RunCommand({"convert", path, "-depth", "8", "rgba:-"});
  image.bytes.assign(raw.out.begin(), raw.out.end());
  return image;
}

// Keeps a picture a person should look at when the test fails.
void KeepArtefact(const std::string& path, const std::string& name) {
  // The folder is relative to the working directory. The copy is needed because the page lies in a
  // TempDir, which goes when the test ends.
  std::filesystem::create_directories("artefacts");
  std::filesystem::copy_file(path, "artefacts/" + name,
                             std::filesystem::copy_options::overwrite_existing);
  std::cerr << "the drawn page is kept as " << std::filesystem::absolute("artefacts/" + name)
            << "\n";
}

TEST(TextDraw, AJapaneseLineWithShadowAndOutlineIsReadable) {
  if (!test::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick is not installed";
  test::TempDir dir;
  const std::string out = dir.Path("line.png");
  // "かな漢字。AB": five double-byte and two single-byte characters at size 24.
  test::CommandResult r = test::RunCommand({VESQUA_TOOL, "text", "draw", U8(u8"ＭＳ ゴシック"),
                                            "24", "7", U8(u8"かな漢字。AB"), out, "0xFFE080"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  Rgba page = ReadPng(out);
  // Five cells of 24, two of 12 and 4 further columns: 148.
  ASSERT_EQ(page.width, 5 * 24 + 2 * 12 + 4);
  ASSERT_EQ(page.height, 24 + 3);
  ASSERT_EQ(page.bytes.size(), static_cast<size_t>(page.width) * page.height * 4);
  bool opaque = true;
  int fill = 0, dark = 0;
  std::vector<int> column_ink(page.width, 0);
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) {
      const uint8_t* p = page.At(x, y);
      // Untouched pixels are left out, so the opacity check and the counts below see only what the
      // drawing wrote.
      if (p[3] == 0) continue;
      opaque &= p[3] == 255;  // text-out makes every pixel it touches opaque
      column_ink[x] += 1;
      // Counts exact matches with the colour passed as 0xFFE080.
      fill += p[0] == 0xFF && p[1] == 0xE0 && p[2] == 0x80;
      dark += p[0] < 0x20 && p[1] < 0x20 && p[2] < 0x20;
    }
  }
  EXPECT_TRUE(opaque) << "a touched pixel is not opaque";
  EXPECT_GT(fill, 300);
  EXPECT_GT(dark, 300);  // shadow and outline
  // Every character's cell holds ink; the cells follow the layout.
  const int cells[][2] = {{0, 24}, {24, 48}, {48, 72}, {72, 96}, {96, 120}, {120, 132}, {132, 144}};
  // The ranges are half-open and end at 144; the page's last 4 columns belong to no cell.
  for (const auto& cell : cells) {
    int ink = 0;
    for (int x = cell[0]; x < cell[1]; ++x) ink += column_ink[x];
    EXPECT_GT(ink, 20) << "cell at " << cell[0];
  }
  // "。" keeps to the lower left of its cell.
  int upper = 0;
  // The fifth cell spans columns 96 to 119. Only its top ten rows are looked at, and a few columns
  // at either side, next to the neighbouring characters, are left out.
  for (int y = 0; y < 10; ++y) {
    for (int x = 99; x < 118; ++x) upper += page.At(x, y)[3] != 0;
  }
  EXPECT_EQ(upper, 0);
  // Reached only if the assertions above held; a failed ASSERT returns before a copy is made.
  if (HasFailure()) KeepArtefact(out, "text_draw_line.png");
}

TEST(TextDraw, AntialiasedThroughTheOversamplingFont) {
  if (!test::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick is not installed";
  test::TempDir dir;
  const std::string out = dir.Path("aa.png");
  test::CommandResult r = test::RunCommand(
      {VESQUA_TOOL, "text", "draw", U8(u8"ＭＳ 明朝"), "32", "0x8000", U8(u8"永"), out});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  Rgba page = ReadPng(out);
  ASSERT_EQ(page.width, 36);
  int partial = 0, full = 0;
  // Starts at 3 and steps by 4 to visit the alpha bytes only.
  for (size_t i = 3; i < page.bytes.size(); i += 4) {
    partial += page.bytes[i] > 0 && page.bytes[i] < 240;
    // 16 * 15 = 240 is a fully covered pixel, so full coverage stays below 255; values from 1 to
    // 239 are the glyph's edges.
    full += page.bytes[i] == 240;  // 16 samples of 15
  }
  EXPECT_GT(partial, 20);
  EXPECT_GT(full, 20);
  if (HasFailure()) KeepArtefact(out, "text_draw_antialiased.png");
}

TEST(TextDraw, Errors) {
  test::TempDir dir;
  // Used by the first case alone, through `env`, so the test process and the other cases keep the
  // host's fonts. That case draws only "A": the error comes from the font chosen, not from a
  // character it lacks.
  const std::string config = test::WriteFontConfig(dir, test::kLatinFontDir);
  struct Case {
    std::vector<std::string> prefix;  // before the tool
    std::vector<std::string> args;
    std::string message;  // UTF-8
  };
  // The last case needs a folder that is missing: Path only joins names, whereas Write would
  // create it.
  const Case cases[] = {
      {{"env", "FONTCONFIG_FILE=" + config},
       {U8(u8"ＭＳ ゴシック"), "16", "0", "A", dir.Path("a.png")},
       U8(u8"font \"ＭＳ ゴシック\": the matching font has no Japanese glyphs")},
      {{}, {U8(u8"ＭＳ ゴシック"), "big", "0", "A", dir.Path("b.png")}, "are numbers"},
      {{}, {U8(u8"ＭＳ ゴシック"), "16", "0", "A", dir.Path("c.png"), "red"}, "are numbers"},
      {{}, {U8(u8"ＭＳ ゴシック"), "16", "0", "A", dir.Path("no/such/d.png")}, "cannot write"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = c.prefix;
    for (const char* w : {VESQUA_TOOL, "text", "draw"}) argv.push_back(w);
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    test::CommandResult r = test::RunCommand(argv);
    // The exit code is 1 for each of these; the message may be any part of stderr.
    EXPECT_EQ(r.exit_code, 1) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

TEST(TextOps, TheMarkupCasesThroughTheTool) {
  for (const test::MarkupCase& c : test::MarkupCases()) {
    if (!c.tool) continue;
    std::vector<std::string> argv = {VESQUA_TOOL, "text", "ops", platform::Cp932ToUtf8(c.text)};
    // "A=$B;B=b$$" becomes two arguments, "A=$B" and "B=b$$". The numeric flag is not passed on,
    // so a case with a numeric variable must have `tool` false.
    for (const test::CaseVariable& v : test::SplitCaseVariables(c.vars)) {
      argv.push_back(platform::Cp932ToUtf8(v.name + "=" + v.value));
    }
    test::CommandResult r = test::RunCommand(argv);
    const std::string want = c.want;
    // After the "!" comes the whole error text, and stderr must equal it plus a newline, with
    // nothing before or after.
    if (want[0] == '!') {
      EXPECT_EQ(r.exit_code, 1) << c.text;
      EXPECT_EQ(r.err, platform::Cp932ToUtf8(want.substr(1)) + "\n") << c.text;
      continue;
    }
    EXPECT_EQ(r.exit_code, 0) << c.text << ": " << r.err;
    std::string got;
    // Joins the output lines in the form of the table: "1 0x41\n2 10\n" becomes "1 0x41, 2 10". A
    // last line without a newline is taken too, as substr stops at the end of the string.
    for (size_t start = 0; start < r.out.size();) {
      const size_t end = r.out.find('\n', start);
      got += (got.empty() ? "" : ", ") + r.out.substr(start, end - start);
      start = end == std::string::npos ? r.out.size() : end + 1;
    }
    EXPECT_EQ(got, want) << c.text;
  }
  // A variable without a name is answered with 2, apart from the 1 of a markup error.
  test::CommandResult bad = test::RunCommand({VESQUA_TOOL, "text", "ops", "x", "=y"});
  EXPECT_EQ(bad.exit_code, 2);
}

}  // namespace
}  // namespace vesqua::tool
