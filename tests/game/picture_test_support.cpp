// The picture suites' fixture: pictures, spies, the scene's shape, the
// surfaces' counts.
#include "picture_test_support.h"

#include <algorithm>

#include "base/exception_handle.h"
#include "game/context.h"
#include "game/game_command.h"
#include "game/game_scene.h"
#include "game/game_script.h"
#include "game_test_support.h"
#include "graphics/ddraw_device.h"
#include "platform/window_canvas.h"
#include "scene/face_anim.h"
#include "scene/layer.h"
#include "scene/picture_node.h"
#include "scene/screen_root.h"
#include "scene/surface_picture_node.h"
#include "script/command_table.h"
#include "script/script_thread.h"

namespace vesqua::game::test {
namespace {

// The running fixture, for the spies (one test at a time).
PictureTest* current = nullptr;

// Copies the sibling chain in link order, so callers can compare a group's children with an
// expected list by ==. The pointers are borrowed from the group.
std::vector<scene::SceneNode*> Children(const scene::GroupNode* group) {
  std::vector<scene::SceneNode*> out;
  for (scene::SceneNode* n = group->FirstChild(); n; n = n->NextSibling()) out.push_back(n);
  return out;
}

// At the scene's teardown, before anything of it goes.
class TeardownCheck final : public SceneEffect {
 public:
  void Finish() override {
    // The result replaces the "not checked" that Run sets, so a run that never gets here can be
    // told from one without faults.
    std::string faults = SceneFaults(Context().scene);
    if (!Context().display->CopyToWindow()) faults += "the copy-to-window flag is off; ";
    current->faults_ = faults;
  }
};

// Run puts this command on the script's first line, so the effect is in the scene before any
// command of the test runs.
script::ScriptCommand* CheckAtTeardown(GameCommand& c, GameScene& scene, script::ExprNode*) {
  scene.effects.Add(std::make_unique<TeardownCheck>());
  return c.NextCommand();
}

script::ScriptCommand* StartThread(GameCommand& c, GameScene&, script::ExprNode*) {
  auto* thread = new GameScript;
  thread->SetDepth(1);
  thread->Compile(current->thread_text_, "thread.txt");
  EXPECT_TRUE(script::StartScriptThread(thread, nullptr));
  return c.NextCommand();
}

script::ScriptCommand* Mark(GameCommand& c, GameScene&, script::ExprNode*) {
  // Two marks in one script give the number of frames between them by subtraction.
  current->marks_.push_back(current->Frame());
  return c.NextCommand();
}

script::ScriptCommand* Snap(GameCommand& c, GameScene&, script::ExprNode*) {
  if (current->on_snap) current->on_snap();
  return c.NextCommand();
}

constexpr GameCommandRow kSpyRows[] = {
    {"SYSTEM SNAP", script::kCmdSystem, 2, Snap},
    {"SYSTEM REPORT", script::kCmdSystem, 11, Mark},
    {"SYSTEM HELP", script::kCmdSystem, 12, CheckAtTeardown},
    {"SYSTEM STATUS", script::kCmdSystem, 4, StartThread},
};

// Walks the tree depth first. Each surface is kept once, by address, because a second reference
// held here would make ExpectSurfacesReleased see a count of 2.
void Collect(scene::SceneNode* node, std::vector<base::Ref<graphics::Surface>>* out) {
  auto keep = [out](graphics::Surface* s) {
    if (!s) return;
    for (const auto& have : *out) {
      if (have.get() == s) return;
    }
    // The shared reference keeps the surface alive after the scene drops it, so its count can
    // still be read.
    out->push_back(base::ShareRef(s));
  };
  if (auto* picture = dynamic_cast<scene::PictureNode*>(node)) {
    keep(picture->Surface());
    keep(picture->Params().rule);
  }
  if (auto* group = dynamic_cast<scene::GroupNode*>(node)) {
    for (scene::SceneNode* child : Children(group)) Collect(child, out);
  }
}

bool IsCharaNode(const GameScene& scene, const scene::SceneNode* node, const scene::Layer* layer) {
  for (const CharaSlot& slot : scene.chara) {
    // The first slot that owns the node decides. A slot's node found in another slot's layer
    // answers false, and SceneFaults then reports it as a stray.
    if (node == slot.picture || node == slot.face) return layer == scene.LayerAt(slot.layer);
  }
  return false;
}

bool IsSprite(const GameScene& scene, const scene::SceneNode* node) {
  // Sprites are not tied to a layer: one that the table lists is accepted in whichever layer it
  // lies.
  return std::any_of(scene.sprites.begin(), scene.sprites.end(),
                     [node](const SpriteSlot& s) { return s.node == node; });
}

}  // namespace

// Faults are added up, not returned at the first one, so a single run shows every rule that was
// broken.
std::string SceneFaults(const GameScene& scene) {
  std::string faults;
  const scene::GroupNode* root = Context().screen_root;
  const std::vector<scene::SceneNode*> top = {scene.GameRoot(), scene.OverlayLayer()};
  // The comparison covers order as well as content: the game root comes first, the overlay layer
  // second.
  if (root && Children(root) != top) faults += "the screen root holds other nodes; ";
  if (!scene.GameRoot()->Visible()) faults += "the game root is hidden; ";
  int backgrounds = 0;
  for (int n = 0; n < kLayerCount; ++n) {
    const scene::Layer* layer = scene.LayerAt(n);
    for (const scene::SceneNode* node : Children(layer)) {
      if (node == scene.Background()) {
        ++backgrounds;
      } else if (!IsCharaNode(scene, node, layer) && !IsSprite(scene, node)) {
        faults += "layer " + std::to_string(n) + " holds a node no table has; ";
      }
    }
  }
  if (backgrounds != 1) faults += "the background node is not in a layer once; ";
  if (scene.Background()->Params().rule) faults += "the background keeps a rule; ";
  for (const CharaSlot& slot : scene.chara) {
    if (slot.picture->Parent() != scene.LayerAt(slot.layer)) faults += "a slot left its layer; ";
    const graphics::BlitParams& p = slot.picture->Params();
    // A rule is allowed while the blit operation is kBlitRule. The mask takes the operation out of
    // flags, which may have other bits set.
    if (p.rule && (p.flags & graphics::kBlitOperationMask) != graphics::kBlitRule) {
      faults += "a character keeps a rule it does not draw through; ";
    }
  }
  if (Children(scene.OverlayLayer()).size() != 2) faults += "the overlay layer changed; ";
  for (const scene::PictureNode* overlay : {scene.BlackOverlay(), scene.WhiteOverlay()}) {
    // A visible overlay must be at level 256; one left at 128 by an unfinished fade is a fault. A
    // hidden overlay may have any level.
    if (overlay->Visible() && overlay->Params().level != 256)
      faults += "an overlay is half shown; ";
  }
  return faults;
}

void PictureTest::SetUp() {
  harness_ = std::make_unique<vesqua::test::GameHarness>(width_, height_);
  dispatch_ = SpyDispatch({{"SPIES", kSpyRows, {}}});
  Context().dispatch = dispatch_.get();
  current = this;
  // The surfaces are collected before the test's hook runs. on_frame is looked up again each
  // frame, so a test can set it after SetUp.
  harness_->EachFrame([this](uint64_t frame) {
    if (Context().scene.Built()) Collect(Context().screen_root, &surfaces_);
    if (on_frame) on_frame(frame);
  });
}

void PictureTest::TearDown() {
  on_frame = nullptr;  // a test's hook may hold its own locals
  harness_.reset();
  surfaces_.clear();
  // Cleared after the harness is gone, because the spies and the teardown check reach the fixture
  // through this pointer.
  current = nullptr;
}

void PictureTest::Picture(const std::string& name, int32_t w, int32_t h,
                          const std::function<uint32_t(int32_t, int32_t)>& colour) const {
  harness_->Write(name, vesqua::test::BmpBytes(w, h, colour));
}

void PictureTest::Solid(const std::string& name, int32_t w, int32_t h, uint32_t colour) const {
  Picture(name, w, h, [colour](int32_t, int32_t) { return colour; });
}

int PictureTest::Run(const std::string& script) {
  // The added line moves the test's script down by one, which counts in the line numbers that
  // Error reports.
  harness_->Write("script/_start.txt", "SYSTEM HELP\n" + script);
  // Reset before the run, so that a result of an earlier run in the same test is not taken for
  // this one.
  faults_ = "not checked";
  marks_.clear();
  return harness_->Run();
}

std::string PictureTest::Error(const std::string& script) {
  try {
    Run(script);
  } catch (const base::ExceptionHandle& e) {
    return "line " + std::to_string(e.Line) + ": " + e.Message;
  }
  return "";
}

uint32_t PictureTest::Pixel(int32_t x, int32_t y) const {
  const uint8_t* p = harness_->Canvas().PixelAt(x, y);
  // The canvas stores blue, green, red: the bytes 30 20 10 (hex) give 0x102030.
  return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

void PictureTest::ExpectSurfacesReleased() {
  // Taken by reference, since a copied Ref would itself raise the count. The 1 expected is the
  // entry in surfaces_, so this belongs after the run, when the scene has let go.
  for (const auto& s : surfaces_) {
    EXPECT_EQ(s->RefCount(), 1) << s->Width() << " x " << s->Height();
  }
  surfaces_.clear();
}

}  // namespace vesqua::game::test
