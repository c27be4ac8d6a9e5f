// CHARA on the harness: the look and the layer each path leaves the slot
// in, masks found or missing, the face a ".def" starts, and a fade over
// the old picture that leaves it whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/context.h"
#include "game/game_scene.h"
#include "picture_test_support.h"
#include "scene/face_anim.h"
#include "scene/layer.h"
#include "scene/picture_node.h"

namespace vesqua::game {
namespace {

class CharaTest : public test::PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    Solid("script/c.bmp", 32, 32, 0xFFFF00);
    Solid("script/cm.bmp", 32, 32, 0xFFFFFF);
    Solid("script/d.bmp", 32, 32, 0x00FFFF);
    for (int n = 1; n <= 4; ++n) {
      Picture("system/rule" + std::to_string(n) + ".bmp", 64, 48,
              [](int32_t x, int32_t) { return static_cast<uint32_t>(x * 4); });
    }
  }
  // Slot 1 at SYSTEM SNAP: "flags layer index-in-layer x,y" plus " mask"
  // when its rule field holds the mask.
  std::string Slot(const std::string& script) {
    std::string out;
    on_snap = [&out] {
      const GameScene& scene = Context().scene;
      const CharaSlot& slot = scene.chara[1];
      const graphics::BlitParams& p = slot.picture->Params();
      int index = 0;
      for (const scene::SceneNode* n = slot.picture->Parent()->FirstChild(); n != slot.picture;
           n = n->NextSibling()) {
        ++index;
      }
      char flags[16];
      std::snprintf(flags, sizeof flags, "%#x", p.flags);
      out = std::string(flags) + " " + std::to_string(slot.layer) + " " + std::to_string(index) +
            " " + std::to_string(int(slot.picture->X())) + "," +
            std::to_string(int(slot.picture->Y())) + (p.rule ? " mask" : "") +
            (p.level != 256 ? " level " + std::to_string(p.level) : "");
      EXPECT_EQ(slot.picture->Parent(), scene.LayerAt(slot.layer));
    };
    Run(script + "SYSTEM SNAP\n");
    EXPECT_EQ(faults_, "") << script;
    ExpectSurfacesReleased();
    return out;
  }
};

TEST_F(CharaTest, EachPathLeavesTheSlotsLookAndLayer) {
  struct Case {
    const char* script;
    const char* slot;
  };
  // Slot 0 in layer 22 first; slot 1 then goes before or after it.
  const std::string zero = "CHARA LOAD NUMBER=0 FILE=\"d\"\n";
  const Case cases[] = {
      {"CHARA LOAD NUMBER=1 FILE=\"c\" POS=[3, 4]", "0x10000 22 1 3,4"},
      {"CHARA LOAD NUMBER=1 FILE=\"c\" POS=[3]", "0x10000 22 1 0,0"},
      {"CHARA LOAD NUMBER=1 FILE=\"c\" ANTIALIAS=1", "0x10005 22 1 0,0 mask"},
      {"CHARA LOAD NUMBER=1 FILE=\"d\" ANTIALIAS=1", "0x10000 22 1 0,0"},  // no "dm"
      {"CHARA LOAD NUMBER=1 FILE=\"c\" ANTIALIAS=1 FADE=1", "0x10005 22 1 0,0 mask"},
      {"CHARA LOAD NUMBER=1 FILE=\"c\" FADE=2 LAYER=5", "0x10000 5 0 0,0"},
      // Over a picture: the new node goes just over the old one, or to the
      // end of another layer; a cut moves the slot's own node.
      {"CHARA LOAD NUMBER=1 FILE=\"d\"\nCHARA LOAD NUMBER=1 FILE=\"c\" FADE=2 ANTIALIAS=1",
       "0x10005 22 1 0,0 mask"},
      {"CHARA LOAD NUMBER=1 FILE=\"d\"\nCHARA LOAD NUMBER=1 FILE=\"c\" FADE=7", "0x10000 22 1 0,0"},
      {"CHARA LOAD NUMBER=1 FILE=\"d\"\nCHARA LOAD NUMBER=1 FILE=\"c\" FADE=3 ANTIALIAS=1",
       "0x10005 22 1 0,0 mask"},
      {"CHARA LOAD NUMBER=1 FILE=\"d\" ANTIALIAS=1 LAYER=3\n"
       "CHARA LOAD NUMBER=1 FILE=\"c\" FADE=4 LAYER=22",
       "0x10000 22 3 0,0"},  // after the other three slots' nodes
      {"CHARA LOAD NUMBER=1 FILE=\"d\"\nCHARA LOAD NUMBER=1 FILE=\"c\" LAYER=6 POS=[1, 2]",
       "0x10000 6 0 1,2"},
      {"CHARA LOAD NUMBER=1 FILE=\"c\" ANTIALIAS=1\nCHARA DELETE NUMBER=1", "0x10005 22 1 0,0"},
      {"CHARA LOAD NUMBER=1 FILE=\"c\" ANTIALIAS=1\nCHARA DELETE NUMBER=1 FADE=5", "0 22 1 0,0"},
      {"CHARA LOAD NUMBER=1 FILE=\"c\" ANTIALIAS=1\nCHARA DELETE NUMBER=1 FADE=1",
       "0x10005 22 1 0,0 level 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Slot(zero + c.script + "\n"), c.slot) << c.script;
  // After a delete the node is empty.
  bool empty = false;
  on_snap = [&empty] { empty = Context().scene.chara[1].picture->Surface() == nullptr; };
  Run("CHARA LOAD NUMBER=1 FILE=\"c\" ANTIALIAS=1\nCHARA DELETE NUMBER=1 FADE=1\nSYSTEM SNAP\n");
  EXPECT_TRUE(empty);
}

TEST_F(CharaTest, ADefinitionStartsTheFace) {
  Solid("script/f.bmp", 32, 32, 0x808080);
  Solid("script/g.bmp", 32, 32, 0x808080);
  Solid("script/h.bmp", 32, 32, 0x808080);
  const std::string lists =
      " anim_tex = { { 0, 0, 8, 4 } }\n eye_anim = { { 0, 4, 4, 0 } }\n"
      " mouth_anim = { { 0, 4, 20, 0 } }\n]\n";
  harness_->Write("script/f.def", "[ANIM\n anim = 1\n" + lists);
  harness_->Write("script/g.def", "[ANIM\n anim = 0\n" + lists);
  harness_->Write("script/h.def", "[FACE\n anim = 1\n" + lists);
  std::vector<std::string> faces;
  on_snap = [&faces] {
    const GameScene& scene = Context().scene;
    const scene::FaceAnim* face = scene.chara[2].face;
    if (!face) {
      faces.push_back("none");
      return;
    }
    const bool in_layer = face->Parent() == scene.LayerAt(7);
    faces.push_back(std::string(in_layer ? "layer 7 " : "elsewhere ") +
                    std::to_string(int(face->X())) + "," + std::to_string(int(face->Y())) +
                    (face->EyePicture()->Visible() ? " eyes" : "") +
                    (face->MouthPicture()->Visible() ? " mouth" : ""));
  };
  Run("CHARA LOAD NUMBER=2 FILE=\"f\" LAYER=7 POS=[5, 6]\nSYSTEM SNAP\n"
      "CHARA LOAD NUMBER=2 FILE=\"g\" LAYER=7\nSYSTEM SNAP\n"
      "CHARA LOAD NUMBER=2 FILE=\"f\" LAYER=7\nCHARA DELETE NUMBER=2\nSYSTEM SNAP\n");
  EXPECT_EQ(faces, (std::vector<std::string>{"layer 7 5,6 eyes mouth", "none", "none"}));
  EXPECT_EQ(faults_, "");
  EXPECT_NE(Error("CHARA LOAD NUMBER=2 FILE=\"h\"\n").find("Illegal Section ANIM"),
            std::string::npos);
}

TEST_F(CharaTest, Errors) {
  struct Case {
    const char* statement;
    const char* message;
  };
  const Case cases[] = {
      {"CHARA LOAD NUMBER=4 FILE=\"c\"", "キャラクター番号 (4) が範囲を超えています"},
      {"CHARA DELETE NUMBER=-1", "キャラクター番号 (-1) が範囲を超えています"},
      {"CHARA LOAD FILE=\"c\" LAYER=24", "レイヤー番号 (24) が範囲を超えています"},
      {"CHARA LOAD NUMBER=9", "キャラクター番号 (9) が範囲を超えています"},  // before FILE
      {"CHARA LOAD NUMBER=1", "ファイル名を指定してください。"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Error(c.statement + std::string("\n")), std::string("line 2: ") + c.message)
        << c.statement;
  }
}

// FADE 7 leaves the old picture whole while the new one blends in over it:
// yellow to cyan keeps full green in every frame; a cross-fade over black
// does not.
TEST_F(CharaTest, AFadeOverTheOldPictureLeavesItWhole) {
  for (const char* fade : {"7", "2"}) {
    int lowest_green = 255;
    bool on = false;
    on_frame = [&](uint64_t) {
      if (on) lowest_green = std::min<int>(lowest_green, (Pixel(10, 10) >> 8) & 0xFF);
    };
    on_snap = [&] { on = !on; };
    Run(std::string("CHARA LOAD FILE=\"c\"\nSYSTEM SNAP\nCHARA LOAD FILE=\"d\" FADE=") + fade +
        "\nSYSTEM SNAP\n");
    if (fade[0] == '7') {
      EXPECT_EQ(lowest_green, 255);
    } else {
      EXPECT_LT(lowest_green, 250);
    }
  }
}

}  // namespace
}  // namespace vesqua::game
