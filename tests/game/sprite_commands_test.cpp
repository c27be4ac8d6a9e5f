// SPRITE on the harness: the raster operation, mask and level MAKE and
// DRAW give, a repeated DRAW that leaves nothing to repaint, the errors,
// the frame table growing by 16, and an animation's frames on the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/context.h"
#include "game/game_scene.h"
#include "graphics/blit_params.h"
#include "picture_test_support.h"
#include "scene/layer.h"
#include "scene/picture_node.h"

namespace vesqua::game {
namespace {

// Bank 0: a 24 x 8 picture of a red, a green and a blue 8 x 8 square.
constexpr const char* kBank = "PIC LOAD BANK=0 FILE=\"strip\"\n";

// Each test runs a script against the strip picture and reads the sprite through a hook: on_snap
// at every SYSTEM SNAP, on_frame at the frames shown. The hooks refer to locals of the function
// that sets them, so a later script needs its own hook.
class SpriteTest : public test::PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    // The colour depends on x alone, so a sprite's AREA can be told from one pixel: x 0 to 7 is
    // red, 8 to 15 green, 16 to 23 blue.
    Picture("script/strip.bmp", 24, 8, [](int32_t x, int32_t) -> uint32_t {
      return x < 8 ? 0xFF0000 : x < 16 ? 0x00FF00 : 0x0000FF;
    });
  }
  // Sprite 1's flags and level at each SYSTEM SNAP.
  std::vector<std::pair<uint32_t, int32_t>> Blits(const std::string& script) {
    std::vector<std::pair<uint32_t, int32_t>> out;
    on_snap = [&out] {
      // The node is used without a null check, so the script must have made sprite 1 before its
      // first SNAP.
      const scene::PictureNode* node = Context().scene.sprites[1].node;
      out.emplace_back(node->Params().flags, node->Params().level);
    };
    // The bank is loaded ahead of the given statements and one SNAP follows them, so a script
    // without its own SNAP yields exactly one pair, the final state.
    Run(kBank + script + "SYSTEM SNAP\n");
    return out;
  }
};

// In the expected flags the low part is the operation number and 0x10000 is there unless MASK=0
// was given. The level is RATE times 8, so RATE=40 under operation 1 gives 320, while operation 2
// stops at 256. A negative RATE gives 0.
TEST_F(SpriteTest, MakeAndDrawChooseOperationMaskAndLevel) {
  struct Case {
    const char* statements;
    uint32_t flags;
    int32_t level;
  };
  // MAKE and DRAW differ in the modes they take: MODE=11 falls back to operation 0 in MAKE but is
  // kept by DRAW as 0x1000B. DRAW turns MODE=5 into 0, and MODE=-1 leaves the operation as it was.
  const Case cases[] = {
      {"SPRITE MAKE NUMBER=1", 0x10002, 256},
      {"SPRITE MAKE NUMBER=1 RATE=40", 0x10002, 256},
      {"SPRITE MAKE NUMBER=1 RATE=40 MODE=1", 0x10001, 320},
      {"SPRITE MAKE NUMBER=1 RATE=-5 MASK=0", 2, 0},
      {"SPRITE MAKE NUMBER=1 MODE=11", 0x10000, 256},
      {"SPRITE MAKE NUMBER=1 MODE=10 RATE=16", 0x1000A, 128},
      {"SPRITE MAKE NUMBER=1\nSPRITE DRAW NUMBER=1 MODE=11", 0x1000B, 256},
      {"SPRITE MAKE NUMBER=1\nSPRITE DRAW NUMBER=1 MODE=5", 0x10000, 256},
      {"SPRITE MAKE NUMBER=1 MODE=3\nSPRITE DRAW NUMBER=1 MASK=0", 3, 256},
      {"SPRITE MAKE NUMBER=1 MASK=0\nSPRITE DRAW NUMBER=1 MASK=1 MODE=-1", 0x10002, 256},
      {"SPRITE MAKE NUMBER=1\nSPRITE DRAW NUMBER=1 MASK=7", 0x10002, 256},
      // DRAW's RATE follows the operation the sprite has then.
      {"SPRITE MAKE NUMBER=1\nSPRITE DRAW NUMBER=1 MODE=1 RATE=50", 0x10001, 400},
      {"SPRITE MAKE NUMBER=1\nSPRITE DRAW NUMBER=1 RATE=50", 0x10002, 256},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Blits(c.statements + std::string("\n")),
              (std::vector<std::pair<uint32_t, int32_t>>{{c.flags, c.level}}))
        << c.statements;
  }
}

TEST_F(SpriteTest, MakePlacesAndDrawMovesOnlyWhatChanges) {
  std::vector<std::string> seen;
  on_snap = [&seen] {
    const GameScene& scene = Context().scene;
    const scene::PictureNode* node = scene.sprites[1].node;
    const graphics::SourceArea& a = node->SourceArea();
    // The layer is found by comparing the node's parent with every layer of the scene; -1 would
    // mean that it hangs on none of them.
    int layer = -1;
    for (int n = 0; n < kLayerCount; ++n) {
      if (node->Parent() == scene.LayerAt(n)) layer = n;
    }
    // The source area is written as left, top, right and bottom, while the script gives x, y,
    // width and height: AREA=[8, 0, 8, 4] reads back as 8,0,16,4 with size 8x4.
    seen.push_back(std::to_string(layer) + " " + std::to_string(int(node->X())) + "," +
                   std::to_string(int(node->Y())) + " " + std::to_string(a.rect.left) + "," +
                   std::to_string(a.rect.top) + "," + std::to_string(a.rect.right) + "," +
                   std::to_string(a.rect.bottom) + " " + std::to_string(a.width) + "x" +
                   std::to_string(a.height) + (node->Visible() ? "" : " hidden") +
                   (node->ChangeBits() ? " changed" : ""));
  };
  // MAKE names no layer and lands on 23, the same layer the repeated DRAW then asks for. The
  // REFRESH after SPRITE ON puts a frame before the move, so the change seen next is the move's
  // own. POS=[7] gives one coordinate and leaves the sprite at 7,6.
  Run(std::string(kBank) +
      "SPRITE MAKE NUMBER=1 POS=[5, 6] AREA=[8, 0, 8, 4] SHOW=0 UPDATE=1\nSYSTEM SNAP\n"
      "SPRITE DRAW NUMBER=1 POS=[5, 6] AREA=[8, 0, 8, 4] LAYER=23 RATE=32 MODE=2 MASK=1\n"
      "SYSTEM SNAP\nSPRITE ON NUMBER=1\nREFRESH\n"
      "SPRITE DRAW NUMBER=1 POS=[7, 6]\nSYSTEM SNAP\nREFRESH\n"
      "SPRITE DRAW NUMBER=1 POS=[7]\nSPRITE DRAW NUMBER=1 LAYER=4 AREA=[0, 0, 24, 8]\n"
      "SYSTEM SNAP\nSPRITE OFF NUMBER=1\nSYSTEM SNAP\n");
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "23 5,6 8,0,16,4 8x4 hidden",
                      "23 5,6 8,0,16,4 8x4 hidden",  // a repeated DRAW repaints nothing
                      "23 7,6 8,0,16,4 8x4 changed",
                      "4 7,6 0,0,24,8 24x8 changed",
                      "4 7,6 0,0,24,8 24x8 hidden changed",
                  }));
}

TEST_F(SpriteTest, Errors) {
  struct Case {
    const char* statements;
    const char* message;
    int line;
  };
  // The range cases use the first value outside: 32 for banks, 256 for sprites, 24 for layers, and
  // -1 below. Bank 3 is in range but empty, which is a different error. STARTANIM on an empty slot
  // gives the same message as ADDANIM on a sprite made without ANIM.
  const Case cases[] = {
      {"SPRITE MAKE BANK=32", "0009: CG番号 (32) が範囲を超えています", 2},
      {"SPRITE MAKE BANK=-1", "0009: CG番号 (-1) が範囲を超えています", 2},
      {"SPRITE MAKE BANK=3", "0010: CGデータがロードされていません (バンク 3)", 2},
      {"SPRITE DRAW NUMBER=4", "0011: スプライトが作成されていません (4番)", 2},
      {"SPRITE MAKE NUMBER=256", "スプライト番号 (256) が範囲を超えています", 2},
      {"SPRITE ON NUMBER=-1", "スプライト番号 (-1) が範囲を超えています", 2},
      {"SPRITE MAKE LAYER=24", "レイヤー番号 (24) が範囲を超えています", 2},
      {"SPRITE MAKE NUMBER=2\nSPRITE DRAW NUMBER=2 LAYER=-1",
       "レイヤー番号 (-1) が範囲を超えています", 3},
      {"SPRITE MAKE NUMBER=2\nSPRITE ADDANIM NUMBER=2 AREA=[0, 0, 8, 8]",
       "2番のスプライトはアニメーションスプライトではありません。", 3},
      {"SPRITE STARTANIM NUMBER=9", "9番のスプライトはアニメーションスプライトではありません。", 2},
      {"SPRITE MAKE NUMBER=2 ANIM=1\nSPRITE ADDANIM NUMBER=2 AREA=[0, 0, 8]",
       "area を正しく設定して下さい", 3},
      // Loading the bank deletes the sprites that show it.
      {"SPRITE MAKE NUMBER=5\nPIC LOAD BANK=0 FILE=\"strip\"\nSPRITE DRAW NUMBER=5",
       "0011: スプライトが作成されていません (5番)", 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Error(kBank + std::string(c.statements) + "\n"),
              "line " + std::to_string(c.line + 1) + ": " + c.message)
        << c.statements;
  }
  // An empty slot: ON, OFF and DELETE do nothing.
  EXPECT_EQ(Error("SPRITE ON NUMBER=7\nSPRITE OFF NUMBER=7\nSPRITE DELETE NUMBER=7\n"), "");
}

TEST_F(SpriteTest, TheFrameTableGrowsBySixteenAndKeepsItsFrames) {
  std::string adds;
  // Position and time differ for each frame, so one that is lost or out of order when the table
  // grows shows up in the comparison.
  for (int i = 0; i < 17; ++i) {
    adds += "SPRITE ADDANIM NUMBER=3 AREA=[0, 0, 8, 8] POS=[" + std::to_string(i) +
            ", 1] TIME=" + std::to_string(10 + i) + "\nSYSTEM SNAP\n";
  }
  std::vector<size_t> sizes;
  std::vector<std::string> frames;
  on_snap = [&] {
    const SpriteSlot& slot = Context().scene.sprites[3];
    // The table sizes pile up over the snapshots, but the frame texts are rebuilt each time, so
    // only the last snapshot's list is left to check.
    sizes.push_back(slot.frames.size());
    frames.clear();
    // The vector's size is the room in the table and frame_count the part in use; entries past the
    // count are not read.
    for (int32_t i = 0; i < slot.frame_count; ++i) {
      const scene::AnimFrame& f = slot.frames[static_cast<size_t>(i)];
      frames.push_back(std::to_string(f.x) + "," + std::to_string(f.y) + " " +
                       std::to_string(f.area.rect.right) + " " + std::to_string(f.duration));
    }
  };
  Run(kBank + std::string("SPRITE MAKE NUMBER=3 ANIM=1\n") + adds);
  // The first 16 additions fit in a table of 16 and the seventeenth makes it 32.
  std::vector<size_t> expected_sizes(16, 16);
  expected_sizes.push_back(32);
  EXPECT_EQ(sizes, expected_sizes);
  ASSERT_EQ(frames.size(), 17u);
  for (int i = 0; i < 17; ++i) {
    EXPECT_EQ(frames[static_cast<size_t>(i)], std::to_string(i) + ",1 8 " + std::to_string(10 + i));
  }
}

// Three frames of 100 ms played at speed 500 (twice as fast): 50 ms each,
// four frames of 16 ms on the screen.
TEST_F(SpriteTest, AnAnimationShowsItsFramesAtItsSpeed) {
  std::vector<uint32_t> shown;
  // One pixel inside the sprite is sampled per frame; its colour tells which third of the strip is
  // up.
  on_frame = [&](uint64_t) { shown.push_back(Pixel(2, 2)); };
  std::string refreshes;
  for (int i = 0; i < 16; ++i) refreshes += "REFRESH\n";
  Run(std::string(kBank) +
      "SPRITE MAKE NUMBER=3 ANIM=1 MODE=0 RATE=32\n"
      "SPRITE ADDANIM NUMBER=3 AREA=[0, 0, 8, 8] TIME=100\n"
      "SPRITE ADDANIM NUMBER=3 AREA=[8, 0, 8, 8] TIME=100\n"
      "SPRITE ADDANIM NUMBER=3 AREA=[16, 0, 8, 8] TIME=100\n"
      "SPRITE STARTANIM NUMBER=3 RATE=500 LOOP=0\n" +
      refreshes);
  // Equal neighbouring colours are folded into pairs of colour and length, so a picture that came
  // back later would form a run of its own.
  std::vector<std::pair<uint32_t, int>> runs;
  for (uint32_t c : shown) {
    if (runs.empty() || runs.back().first != c) runs.emplace_back(c, 0);
    ++runs.back().second;
  }
  ASSERT_GE(runs.size(), 3u);
  EXPECT_EQ(runs[0], std::make_pair(0xFF0000u, 4));
  // Again four frames: 50 ms end within the fourth step of 16 ms, and the 14 ms over are not taken
  // off the next picture's time. On a fixed 50 ms schedule two pictures could not fill eight
  // frames.
  EXPECT_EQ(runs[1], std::make_pair(0x00FF00u, 4));
  EXPECT_EQ(runs[2].first, 0x0000FFu);  // played once: it stays on the last
  EXPECT_EQ(runs.size(), 3u);
}

}  // namespace
}  // namespace vesqua::game
