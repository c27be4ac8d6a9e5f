// The face animation: reading its definition, the eye sequence with its
// random pauses, and the parts on screen.
#include "scene/face_anim.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/exception_handle.h"
#include "base/utility.h"
#include "platform/debug_out.h"
#include "scene/layer.h"
#include "scene/picture_node.h"
#include "scene_test_support.h"
#include "test_support.h"

namespace vesqua::scene {
namespace {

using base::Rect;

// An ANIM section with the given items, each four numbers.
std::string Def(const std::vector<std::vector<int>>& tex, const std::vector<std::vector<int>>& eye,
                const std::vector<std::vector<int>>& mouth) {
  // Each list becomes one line such as "eye_anim = { { 0, 1, 2, 0, } }". An empty vector still
  // writes the name with empty braces, which is different from leaving the name out.
  auto list = [](const char* name, const std::vector<std::vector<int>>& items) {
    std::string out = std::string("  ") + name + " = {";
    for (const auto& item : items) {
      out += " {";
      for (int v : item) out += " " + std::to_string(v) + ",";
      out += " }";
    }
    return out + " }\n";
  };
  return "[ANIM\n  anim = 1\n" + list("anim_tex", tex) + list("eye_anim", eye) +
         list("mouth_anim", mouth) + "]\n";
}

// The rectangles must differ, because EyeTexture tells the textures apart by rectangle alone and
// returns the first match.
const std::vector<std::vector<int>> kTextures = {{0, 0, 16, 8}, {16, 0, 16, 8}, {32, 0, 16, 8}};

class FaceAnimTest : public test::LayerTest {
 protected:
  // The parsed definition is gone once this returns, while the pixels stay alive through the
  // fixture's own reference in parts.
  FaceAnim* Make(const std::string& text) {
    base::DefParse def;
    def.Parse(text.c_str());
    FaceAnim* face = new FaceAnim(def, parts.get());
    layer->AddChild(face);
    return face;
  }
  // The eye texture shown now (-1 when hidden or none matches).
  int EyeTexture(const FaceAnim& face) const {
    if (!face.EyePicture()->Visible()) return -1;
    for (size_t i = 0; i < face.Textures().size(); ++i) {
      if (face.Textures()[i].rect == face.EyePicture()->SourceArea().rect) return int(i);
    }
    return -1;
  }
  base::Ref<graphics::Surface32> parts = test::MakePattern(64, 32, 3);
};

// A frame's numbers are texture, x, y and hold. A hold of 2 keeps frame 1 for three steps, 2 to 4.
TEST_F(FaceAnimTest, EyeSequenceWithTheRandomPauses) {
  // The seed fixes the run lengths below. Each pause lasts two steps more than its number: 71
  // gives the 73 steps from 5 to 77, 77 gives 81 to 159, and 64 gives 163 to 228.
  base::SeedRandom(1);  // pauses 71, 77, 64
  FaceAnim* face = Make(Def(kTextures, {{0, 1, 2, 0}, {1, 3, 4, 2}, {2, 5, 6, 0}}, {{0, 0, 0, 0}}));
  face->StartEye();
  // Frame 0 through step 1, frame 1 on 2-4, frame 2 from 5 to 77, then
  // frame 1 again; frame 0 never returns.
  const struct {
    int first, last, texture;
  } runs[] = {{0, 1, 0},    {2, 4, 1},     {5, 77, 2},    {78, 80, 1},
              {81, 159, 2}, {160, 162, 1}, {163, 228, 2}, {229, 229, 1}};
  int step = 0;
  for (const auto& run : runs) {
    for (; step <= run.last; ++step) {
      // Step 0 is the state StartEye leaves before any screen frame. The step count carries over
      // from run to run, so the runs must follow each other without gaps.
      if (step > 0) screen->Frame();
      ASSERT_EQ(EyeTexture(*face), run.texture) << "step " << step;
    }
  }
  EXPECT_EQ(face->EyePicture()->X(), 3.0f) << "frame 1's position";
}

// With a single frame the sequence can only come back to the picture already shown, and that must
// not mark the screen as changed. The 300 steps are far longer than the pauses of the test above.
TEST_F(FaceAnimTest, OneFramePausesAndNeverRepaints) {
  FaceAnim* face = Make(Def(kTextures, {{1, 4, 4, 0}}, {{2, 0, 0, 0}}));
  face->StartEye();
  face->StartMouth();
  EXPECT_FALSE(screen->Frame().empty());
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(screen->Frame().empty()) << "step " << i;
  EXPECT_EQ(EyeTexture(*face), 1);
}

// Three steps in, frame 1 is showing and its hold of 5 keeps it there. A restart would put the eye
// back on frame 0, which the next step would still show.
TEST_F(FaceAnimTest, StartingTwiceRestartsNothing) {
  FaceAnim* face = Make(Def(kTextures, {{0, 0, 0, 0}, {1, 0, 0, 5}, {2, 0, 0, 0}}, {{0, 0, 0, 0}}));
  face->StartEye();
  for (int i = 0; i < 3; ++i) screen->Frame();
  face->StartEye();
  screen->Frame();
  EXPECT_EQ(EyeTexture(*face), 1);
  EXPECT_EQ(face->EyeFrameIndex(), 1);
}

TEST_F(FaceAnimTest, CheckedNumbers) {
  // An empty list never starts; a texture outside the table shows nothing
  // for its frame and is reported; negative sizes and holds count as 0.
  platform::ScopedDebugCapture debug;
  // The capture has to exist before this call, since the bad texture number is reported while the
  // face is being made.
  FaceAnim* face = Make(Def({{0, 0, -5, 8}, {8, 8, 16, 8}}, {}, {{9, 0, 0, -3}, {1, 0, 0, 0}}));
  EXPECT_NE(debug.Text().find("mouth_anim frame 0: texture 9 outside anim_tex (2)"),
            std::string::npos)
      << debug.Text();
  EXPECT_EQ(face->Textures()[0].width, 0);
  EXPECT_EQ(face->Textures()[0].rect, (Rect{0, 0, 0, 8}));
  EXPECT_EQ(face->MouthFrames()[0].hold, 0);
  face->StartEye();
  face->StartMouth();
  for (int i = 0; i < 3; ++i) screen->Frame();
  EXPECT_FALSE(face->EyePicture()->Visible());
  EXPECT_TRUE(face->MouthPicture()->Visible());
  // Texture 9 leaves the mouth picture visible but with an empty rectangle, unlike the eye, whose
  // empty list keeps it hidden.
  EXPECT_EQ(face->MouthPicture()->NewRect(), (Rect{}));
  face->ShowMouthFrame(1);
  screen->Frame();
  // NewRect is the place on the layer: the frame's position (0, 0) with the size of texture 1, not
  // that texture's source corner (8, 8).
  EXPECT_EQ(face->MouthPicture()->NewRect(), (Rect{0, 0, 16, 8}));

  try {
    // The empty lists are accepted here; it is the absent name that throws.
    Make("[ANIM anim_tex = { } eye_anim = { } ]");
    ADD_FAILURE() << "no mouth_anim, no error";
  } catch (const base::ExceptionHandle& e) {
    EXPECT_STREQ(e.Message, "DEFELEM::GetName - Illegal Name mouth_anim -");
  }
}

TEST_F(FaceAnimTest, DefinitionFileOnScreen) {
  const std::string text = vesqua::test::ReadHostFile(VESQUA_TEST_DATA "/scene/face.def");
  ASSERT_FALSE(text.empty());
  FaceAnim* face = Make(text);
  face->SetPos(Point{100, 50});
  face->StartEye();
  face->StartMouth();
  screen->Frame();
  // A failed ASSERT leaves just this lambda, so the test goes on to the next part.
  auto expect_part = [&](int32_t sx, int32_t sy, int32_t px, int32_t py, int32_t w, int32_t h) {
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        ASSERT_EQ(test::PixelOf(screen->shadow(), sx + x, sy + y),
                  test::PixelOf(*parts, px + x, py + y))
            << "screen (" << sx + x << ", " << sy + y << ")";
      }
    }
  };
  expect_part(120, 62, 0, 0, 16, 8);   // eye texture 0 at (20, 12)
  expect_part(116, 80, 0, 16, 24, 8);  // mouth texture 3 at (16, 30)
  // One pixel left of the eye is still background, so the part starts exactly at 100 + 20.
  EXPECT_EQ(test::PixelOf(screen->shadow(), 119, 62), test::kCleared);
  screen->Frame();
  screen->Frame();  // step 2: frame 1, half closed
  expect_part(120, 62, 16, 0, 16, 8);
}

}  // namespace
}  // namespace vesqua::scene
