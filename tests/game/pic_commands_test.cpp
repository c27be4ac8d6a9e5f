// PIC on the harness: MODE's words, COPY's level and its cuts at both
// pictures' edges, FILL cut to the picture, a copy from the screen whose
// bank another thread empties meanwhile, the errors, and SAVE's paths and
// files checked by ImageMagick and Python's imaging library.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/context.h"
#include "game/detail/scene_pictures.h"
#include "game/game_scene.h"
#include "graphics/blit_params.h"
#include "graphics/surface32.h"
#include "picture_test_support.h"
#include "platform/process.h"
#include "platform/text_codec.h"
#include "test_support.h"

namespace vesqua::game {
namespace {

namespace fs = std::filesystem;
using vesqua::test::U8;

class PicTest : public test::PictureTest {
 protected:
  // 0xRRGGBB of bank `bank`'s pixel (x, y), read at SYSTEM SNAP; -1 when
  // the bank is empty.
  void SnapPixels(int bank, const std::vector<std::pair<int32_t, int32_t>>& at) {
    on_snap = [this, bank, at] {
      snapped_.clear();
      const graphics::Surface* image = Context().scene.banks[bank].image.get();
      for (const auto& [x, y] : at) {
        if (!image) {
          snapped_.push_back(-1);
          continue;
        }
        const uint8_t* p = image->PixelAt(x, y);
        snapped_.push_back(int64_t{p[2]} << 16 | int64_t{p[1]} << 8 | p[0]);
      }
    };
  }
  std::vector<int64_t> snapped_;
};

TEST(PicMode, WordsChooseTheOperationTheRowAndTheMask) {
  struct Case {
    const char* mode;
    uint32_t flags;
  };
  const Case cases[] = {
      {"COPY", 0},
      {"blend", 2},
      {"ADD ALPHAKEEP ALPHAMASK", 0x10033},
      {"DESTALPHABLEND", 11},  // before BLEND
      {"offset alphaset", 0x11},
      {"SubOffset", 4},             // the first of the list wins
      {"ALPHACOPY ALPHARESET", 0},  // the later row words go untested
      {"XOR ALPHARESET alphamask", 0x1002A},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(PicModeFlags(c.mode), c.flags) << c.mode;
}

TEST_F(PicTest, CopyDrawsAtRateTimesEight) {
  // The reference: red blended over black at level 128.
  graphics::Surface32 red, expected;
  ASSERT_TRUE(red.Create(4, 4) && expected.Create(4, 4));
  red.Fill(nullptr, 0xFF0000, 255);
  expected.Fill(nullptr, 0, 255);
  graphics::BlitParams half;
  half.flags = graphics::kBlitBlend;
  half.level = 128;
  expected.Blt(0, 0, &red, nullptr, nullptr, &half);
  const uint8_t* e = expected.PixelAt(1, 1);
  const int64_t blended = int64_t{e[2]} << 16 | int64_t{e[1]} << 8 | e[0];
  ASSERT_GT(blended, 0);
  ASSERT_LT(blended, 0xFF0000);
  struct Case {
    const char* copy;
    int64_t pixel;
  };
  const Case cases[] = {
      {"MODE=\"blend\" RATE=16", blended},
      {"MODE=\"blend\" RATE=0", 0},  // a blend at level 0 draws nothing
      {"", 0xFF0000},                // COPY
  };
  SnapPixels(0, {{1, 1}});
  for (const Case& c : cases) {
    Run("PIC CREATE BANK=0 SIZE=[4, 4]\nPIC CREATE BANK=1 SIZE=[4, 4]\n"
        "PIC FILL BANK=1 COLOR=[255, 0, 0]\n"
        "PIC COPY BANK=0 SRCBANK=1 " +
        std::string(c.copy) + "\nSYSTEM SNAP\n");
    EXPECT_EQ(snapped_, std::vector<int64_t>{c.pixel}) << c.copy;
  }
}

TEST_F(PicTest, FillAndCopyAreCutAtThePicturesEdges) {
  // FILL: (700, 500, 200, 200) on 800 x 600 reaches only the corner.
  SnapPixels(0, {{699, 499}, {700, 500}, {799, 599}, {699, 599}, {799, 499}, {0, 0}});
  Run("PIC CREATE BANK=0 SIZE=[800, 600]\n"
      "PIC FILL BANK=0 AREA=[700, 500, 200, 200] COLOR=[0, 255, 0] ALPHA=255\nSYSTEM SNAP\n");
  EXPECT_EQ(snapped_, (std::vector<int64_t>{0, 0xFF00, 0xFF00, 0, 0, 0}));
  // Without AREA the whole picture; another count of COLOR is black.
  Run("PIC CREATE BANK=0 SIZE=[800, 600]\nPIC FILL BANK=0 COLOR=[0, 0, 255]\n"
      "PIC FILL BANK=0 AREA=[0, 0, 1, 1] COLOR=[9, 9]\nSYSTEM SNAP\n");
  EXPECT_EQ(snapped_, (std::vector<int64_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0}));

  // COPY: 16 x 16 red taken from (-4, 4) and put at (-8, 24) in 32 x 32:
  // destination (x, y) shows source (x + 4, y - 20), which must lie in
  // the source's bounds and in the area: x < 8, y >= 24.
  std::vector<std::pair<int32_t, int32_t>> grid;
  std::vector<int64_t> expected;
  for (int32_t y = 0; y < 32; y += 3) {
    for (int32_t x = 0; x < 32; x += 3) {
      grid.emplace_back(x, y);
      expected.push_back(x < 8 && y >= 24 ? 0xFF0000 : 0);
    }
  }
  SnapPixels(0, grid);
  Run("PIC CREATE BANK=0 SIZE=[32, 32]\nPIC CREATE BANK=1 SIZE=[16, 16]\n"
      "PIC FILL BANK=1 COLOR=[255, 0, 0]\n"
      "PIC COPY BANK=0 SRCBANK=1 POS=[-8, 24] SRCAREA=[-4, 4, 16, 16]\nSYSTEM SNAP\n");
  EXPECT_EQ(snapped_, expected);
}

TEST_F(PicTest, LoadTakesThePictureAndItsMask) {
  Solid("script/a.bmp", 8, 6, 0x123456);
  Solid("script/am.bmp", 8, 6, 0xFFFFFF);
  Solid("script/b.bmp", 8, 6, 0x654321);
  bool a_masked = false, b_masked = true;
  on_snap = [&] {
    const PicBank& bank = Context().scene.banks[5];
    (bank.image->PixelAt(0, 0)[0] == 0x56 ? a_masked : b_masked) = bank.mask != nullptr;
  };
  Run("PIC LOAD BANK=5 FILE=\"a\"\nSYSTEM SNAP\nPIC LOAD BANK=5 FILE=\"b\"\nSYSTEM SNAP\n");
  EXPECT_TRUE(a_masked);
  EXPECT_FALSE(b_masked);
}

// The screen is captured in a frame that lets the other threads run; one
// that empties the bank then leaves the copy a picture of its own.
TEST_F(PicTest, CopyFromTheScreen) {
  Solid("script/a.bmp", width_, height_, 0x00FF00);
  SnapPixels(0, {{10, 10}});
  Run("BG LOAD FILE=\"a\"\nPIC CREATE BANK=0 SIZE=[16, 16]\nPIC COPY BANK=0 SRCBANK=-1\n"
      "SYSTEM SNAP\n");
  EXPECT_EQ(snapped_, std::vector<int64_t>{0xFF00});
  ThreadScript("PIC DELETE BANK=0\n");
  Run("BG LOAD FILE=\"a\"\nPIC CREATE BANK=0 SIZE=[16, 16]\nSYSTEM STATUS\n"
      "PIC COPY BANK=0 SRCBANK=-1\nSYSTEM SNAP\n");
  EXPECT_EQ(snapped_, std::vector<int64_t>{-1});
}

TEST_F(PicTest, Errors) {
  struct Case {
    const char* statement;
    const char* message;
  };
  const Case cases[] = {
      {"PIC LOAD BANK=1", "ファイル名を指定してください。"},
      {"PIC LOAD FILE=\"a\" BANK=32", "0009: CG番号 (32) が範囲を超えています"},
      {"PIC CREATE BANK=-1", "0009: CG番号 (-1) が範囲を超えています"},
      {"PIC FILL BANK=32", "0009: CG番号 (32) が範囲を超えています"},
      {"PIC COPY BANK=0 SRCBANK=-2", "0009: CG番号 (-2) が範囲を超えています"},
      {"PIC COPY BANK=-1", "0009: CG番号 (-1) が範囲を超えています"},
      {"PIC DELETE BANK=99", "0009: CG番号 (99) が範囲を超えています"},
      {"PIC SAVE BANK=-3 FILE=\"x\"", "0009: CG番号 (-3) が範囲を超えています"},
      {"PIC CREATE SIZE=[0, 10]", "PIC CREATE: 作成できない大きさです (0 x 10)"},
      {"PIC CREATE SIZE=[10, -1]", "PIC CREATE: 作成できない大きさです (10 x -1)"},
      {"PIC CREATE SIZE=[40000, 10]", "PIC CREATE: 作成できない大きさです (40000 x 10)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Error(c.statement + std::string("\n")), std::string("line 2: ") + c.message)
        << c.statement;
  }
  EXPECT_NE(Error("PIC LOAD FILE=\"none\"\n").find("file not found 'none'"), std::string::npos);
  // Empty banks: COPY, FILL and SAVE do nothing.
  EXPECT_EQ(Error("PIC FILL BANK=3\nPIC COPY BANK=3 SRCBANK=4\nPIC SAVE BANK=3 FILE=\"x\"\n"
                  "PIC SAVE BANK=-2 FILE=\"y\"\n"),
            "");
}

class PicSaveTest : public PicTest {
 protected:
  void SetUp() override {
    PicTest::SetUp();
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    cwd_ = here;
    folder_ = harness_->Folder().MakeFolder("out");
    ASSERT_TRUE(platform::SetCurrentFolder(folder_));
  }
  void TearDown() override {
    platform::SetCurrentFolder(cwd_);
    PicTest::TearDown();
  }
  // What lies in the output folder, as "name" and "folder/name" (UTF-8).
  std::vector<std::string> Written() const {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder_)) {
      out.push_back(fs::relative(e.path(), folder_).string());
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  std::string cwd_;
  std::string folder_;
};

// A 24-bit BMP of the bank; ImageMagick reads its kind and size, Python's
// imaging library its pixels.
TEST_F(PicSaveTest, ABankIsWrittenAsA24BitBmpInItsFolder) {
  if (!vesqua::test::HaveProgram("identify")) GTEST_SKIP() << "no ImageMagick";
  Run("PIC CREATE BANK=2 SIZE=[6, 4]\nPIC FILL BANK=2 COLOR=[10, 20, 30]\n"
      "PIC FILL BANK=2 AREA=[3, 2, 3, 2] COLOR=[200, 100, 50]\nPIC SAVE BANK=2 FILE=\"shot/a\"\n");
  EXPECT_EQ(Written(), (std::vector<std::string>{"shot", "shot/a.bmp"}));
  const std::string file = folder_ + "/shot/a.bmp";
  auto id = vesqua::test::RunCommand({"identify", "-format", "%m %w %h %z", file});
  EXPECT_EQ(id.out, "BMP3 6 4 8") << id.err;
  // The system's interpreter has the library when the one first on the
  // path does not.
  std::string python = "python3";
  if (vesqua::test::RunCommand({python, "-c", "import PIL"}).exit_code != 0) {
    python = "/usr/bin/python3";
  }
  auto py = vesqua::test::RunCommand(
      {python, "-c",
       "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
       "print(im.mode, im.getpixel((0, 0)), im.getpixel((2, 1)), im.getpixel((3, 2)),"
       " im.getpixel((5, 3)))\n",
       file});
  if (py.err.find("No module named") != std::string::npos) GTEST_SKIP() << "no PIL";
  EXPECT_EQ(py.out, "RGB (10, 20, 30) (10, 20, 30) (200, 100, 50) (200, 100, 50)\n") << py.err;
}

TEST_F(PicSaveTest, PathsStayBelowTheCurrentFolder) {
  struct Case {
    const char8_t* file;
    const char* message;  // "" when it is written
  };
  const std::string folder_fault = "PIC SAVE: 指定できないフォルダ名が含まれています。";
  const Case cases[] = {
      {u8"c:/a", "PIC SAVE: ドライブ文字が含まれています。"},
      {u8"/a", folder_fault.c_str()},
      {u8"\\a", folder_fault.c_str()},
      {u8"../a", folder_fault.c_str()},
      {u8"a/../b", folder_fault.c_str()},
      {u8"a\\..\\b", folder_fault.c_str()},
  };
  for (const Case& c : cases) {
    const std::string file = platform::Utf8ToCp932(U8(c.file));
    EXPECT_EQ(Error("PIC CREATE BANK=0 SIZE=[2, 2]\nPIC SAVE BANK=0 FILE=\"" + file + "\"\n"),
              std::string("line 3: ") + c.message)
        << U8(c.file);
  }
  EXPECT_TRUE(Written().empty());

  // 表 is 0x95 0x5C: its trail byte never separates. "Shot" is found as
  // shot; a folder part of 256 bytes is taken, one of 257 is not.
  ASSERT_TRUE(fs::create_directory(folder_ + "/Shot"));
  const std::string long_folder = std::string(200, 'l') + "/" + std::string(54, 'm') + "/";
  const std::string script =
      platform::Utf8ToCp932(U8(u8"PIC CREATE BANK=0 SIZE=[2, 2]\nPIC SAVE BANK=0 FILE=\"表/b\"\n"
                               u8"PIC SAVE BANK=0 FILE=\"表\"\nPIC SAVE BANK=0 FILE=\"shot\\c\"\n"
                               u8"PIC SAVE BANK=0 FILE=\"") +
                            long_folder + "d\"\n");
  EXPECT_EQ(Error(script), "");
  EXPECT_EQ(Written(), (std::vector<std::string>{
                           "Shot", "Shot/c.bmp", std::string(200, 'l'),
                           std::string(200, 'l') + "/" + std::string(54, 'm'),
                           std::string(200, 'l') + "/" + long_folder.substr(201) + "d.bmp",
                           U8(u8"表"), U8(u8"表.bmp"), U8(u8"表/b.bmp")}));
  EXPECT_EQ(
      Error("PIC CREATE BANK=0 SIZE=[2, 2]\nPIC SAVE BANK=0 FILE=\"x" + long_folder + "d\"\n"),
      "line 3: " + folder_fault);
}

TEST_F(PicSaveTest, TheScreenAndTheBackground) {
  Solid("script/a.bmp", width_, height_, 0x0000FF);
  // BANK -2 without a background picture writes nothing.
  Run("PIC SAVE BANK=-2 FILE=\"none\"\nBG LOAD FILE=\"a\"\nPIC SAVE FILE=\"screen\"\n"
      "PIC SAVE BANK=-2 FILE=\"bg\"\n");
  EXPECT_EQ(Written(), (std::vector<std::string>{"bg.bmp", "screen.bmp"}));
  for (const char* name : {"bg.bmp", "screen.bmp"}) {
    graphics::Surface32 saved;
    ASSERT_TRUE(saved.Load(nullptr, (folder_ + "/" + name).c_str())) << name;
    EXPECT_EQ(saved.Width(), width_);
    const uint8_t* p = saved.PixelAt(5, 5);
    EXPECT_EQ(p[0] | p[1] << 8 | p[2] << 16, 0xFF) << name;
  }
}

}  // namespace
}  // namespace vesqua::game
