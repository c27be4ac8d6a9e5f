// Fuzz target: definition-file bytes become a face animation over a parts
// picture under a small screen root, which is stepped and rendered for a
// few hundred frames; the matrix stack must come back balanced.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/context.h"
#include "base/defparse/def_parse.h"
#include "base/exception_handle.h"
#include "base/ref.h"
#include "base/utility.h"
#include "graphics/surface32.h"
#include "platform/debug_out.h"
#include "scene/draw_context.h"
#include "scene/face_anim.h"
#include "scene/scene_context.h"
#include "scene/screen_root.h"
#include "scene/strip_target.h"

namespace {

using namespace vesqua;

// Debug lines (bad texture numbers) are expected; keep none of them.
class DropSink : public platform::DebugSink {
 public:
  void Write(std::string_view) override {}
};

constexpr int kFrames = 300;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DropSink* sink = new DropSink;
  platform::SetDebugSink(sink);
  base::Context().Reset();
  scene::Context().Reset();
  base::SeedRandom(1);

  base::DefParse def;
  def.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  base::Ref<graphics::Surface32> parts = base::AdoptRef(new graphics::Surface32);
  parts->Create(32, 32);
  base::Ref<graphics::Surface32> window = base::AdoptRef(new graphics::Surface32);
  window->Create(64, 48);
  scene::SurfaceStripTarget target(window.get());

  auto* root = new scene::GroupNode;
  auto* screen = new scene::ScreenRoot;
  screen->Init(64, 48);
  root->AddChild(screen);
  scene::FaceAnim* face = nullptr;
  try {
    face = new scene::FaceAnim(def, parts.get());
  } catch (const base::ExceptionHandle&) {
  }
  if (face) {
    screen->AddChild(face);
    face->SetPos(scene::Point{8, 4});
    face->StartEye();
    face->StartMouth();
    scene::DrawContext ctx;
    ctx.window = &target;
    for (int i = 0; i < kFrames; ++i) {
      root->Update();
      root->Draw(&ctx);
      if (scene::MatrixStackDepth() != 0) std::abort();
    }
  }
  root->Release();
  if (!(scene::Context().current == scene::Matrix4::Identity())) std::abort();
  platform::SetDebugSink(nullptr);
  return 0;
}
