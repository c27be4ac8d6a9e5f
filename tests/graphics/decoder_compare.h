// Test helpers of the decoder suites: running ImageMagick and the libraries'
// tools, pixels of surfaces and reference decodes as RGBA bytes, and
// comparisons within a stated tolerance that keep both pictures on failure.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "graphics/decoders/dib_block.h"
#include "graphics/surface.h"
#include "surface_rgba.h"
#include "test_support.h"

namespace vesqua::graphics::test {

// Runs a program (no shell); fails the test when it exits non-zero.
inline std::string RunTool(const std::vector<std::string>& argv, const std::string& input = "") {
  vesqua::test::CommandResult r = vesqua::test::RunCommand(argv, input);
  EXPECT_EQ(r.exit_code, 0) << argv[0] << ": " << r.err;
  return r.out;
}

inline void Magick(std::vector<std::string> args) {
  args.insert(args.begin(), "convert");
  RunTool(args);
}

// A reference picture as 8-bit R, G, B, A per pixel, top row first.
inline std::string MagickRgba(const std::string& path) {
  return RunTool({"convert", path, "-depth", "8", "rgba:-"});
}

// Skips the test when a program it compares against is missing.
#define VESQUA_NEED_PROGRAM(name)                                                      \
  do {                                                                                 \
    if (!vesqua::test::HaveProgram(name)) GTEST_SKIP() << name << " is not installed"; \
  } while (0)

using vesqua::test::SurfaceRgba;

// Keeps a failed comparison's pictures as <what>-actual.png and
// <what>-expected.png in a folder that outlives the test.
inline void KeepPictures(std::string what, int32_t width, int32_t height, const std::string& actual,
                         const std::string& expected) {
  for (char& c : what) {
    if (c == '/' || c == ' ') c = '_';
  }
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "vesqua-graphics-failures";
  std::filesystem::create_directories(dir);
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  for (auto [suffix, rgba] : {std::pair{"-actual", &actual}, std::pair{"-expected", &expected}}) {
    std::string png = (dir / (what + suffix + ".png")).string();
    vesqua::test::RunCommand({"convert", "-size", size, "-depth", "8", "rgba:-", png}, *rgba);
    ADD_FAILURE() << "kept " << png;
  }
}

// Every channel of every pixel within `tolerance` levels of the reference.
inline void ExpectPixelsNear(Surface& ours, const std::string& expected, int tolerance,
                             const std::string& what) {
  std::string got = SurfaceRgba(ours);
  ASSERT_EQ(got.size(), expected.size())
      << what << ": size " << ours.Bounds().right << "x" << ours.Bounds().bottom;
  for (size_t i = 0; i < got.size(); ++i) {
    int a = static_cast<uint8_t>(got[i]), b = static_cast<uint8_t>(expected[i]);
    if (std::abs(a - b) <= tolerance) continue;
    ADD_FAILURE() << what << ": pixel " << i / 4 << " channel " << i % 4 << " is " << a
                  << ", expected " << b << " (tolerance " << tolerance << ")";
    KeepPictures(what, ours.Bounds().right, ours.Bounds().bottom, got, expected);
    return;
  }
}

// The header of a decoder's packed DIB.
inline BitmapInfoHeader HeaderOf(const DibBlock& dib) {
  EXPECT_GE(dib.size(), BitmapInfoHeader::kSize);
  return BitmapInfoHeader::Read(dib.data());
}

// Runs `decode` on cuts of `file` and on `mutants` mutants of it: each must
// fail or decode to a picture within the limits without touching memory
// outside the bytes (ASan checks: the bytes are copied to exact-size
// buffers, so one byte too far is caught). Cuts shorter than `fail_below`
// bytes must fail.
template <typename Decode>
void ExpectDamageHandled(const std::string& file, Decode decode, int mutants, uint32_t seed,
                         size_t fail_below) {
  for (size_t n = 0; n < file.size(); n += 1 + n / 64) {
    std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<ptrdiff_t>(n));
    DibBlock dib = decode(cut.data(), cut.size());
    if (n < fail_below) {
      EXPECT_FALSE(dib) << "cut at " << n;
    }
  }
  std::mt19937 random(seed);
  for (int i = 0; i < mutants; ++i) {
    std::vector<uint8_t> m(file.begin(), file.end());
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int k = 0; k < flips; ++k) {
      size_t at = random() % 2 ? random() % std::min<size_t>(m.size(), 128) : random() % m.size();
      m[at] = static_cast<uint8_t>(random());
    }
    DibBlock dib = decode(m.data(), m.size());
    if (dib) {
      BitmapInfoHeader h = BitmapInfoHeader::Read(dib.data());
      EXPECT_TRUE(PictureSizeAllowed(h.width, h.height));
    }
  }
}

}  // namespace vesqua::graphics::test
