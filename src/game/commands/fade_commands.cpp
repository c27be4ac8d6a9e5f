// The FADE command: the whole screen faded to black or white, or back,
// through a snapshot shown over everything at a running brightness; the
// black or white overlay left shown or hidden at the end.
#include <memory>

#include "base/ref.h"
#include "game/command_dispatch.h"
#include "game/context.h"
#include "game/detail/scene_pictures.h"
#include "game/game_command.h"
#include "game/game_scene.h"
#include "graphics/blit_params.h"
#include "graphics/ddraw_device.h"
#include "scene/layer.h"
#include "scene/picture_node.h"
#include "scene/screen_root.h"
#include "scene/surface_picture_node.h"
#include "script/command_table.h"
#include "script/context.h"

namespace vesqua::game {
namespace {

constexpr uint32_t kSkipKeys = 0x32000;   // right button, either Shift
constexpr uint32_t kButtonKeys = 0x1030;  // left button, OK, cancel
constexpr int kWaitOnSkip = 2;

// Each sub-command's run of step indexes (a level being i x 8) and the
// overlay it leaves: BLACKOUT, BLACKIN, WHITEOUT, WHITEIN.
struct FadeRow {
  int from;
  int to;
  bool black;
  bool shown;
};
constexpr FadeRow kFadeRows[] = {
    {32, 0, true, true}, {0, 32, true, false}, {32, 64, false, true}, {64, 32, false, false}};

void SetCopyToWindow(bool on) {
  if (graphics::DDrawDevice* display = Context().display) display->SetCopyToWindow(on);
}

void FinalOverlay(GameScene& scene, const FadeRow& row) {
  scene::SurfacePictureNode* overlay = row.black ? scene.BlackOverlay() : scene.WhiteOverlay();
  if (row.shown) {
    overlay->Show();
  } else {
    overlay->Hide();
  }
  overlay->Params().level = row.shown ? 256 : 0;
  ReportChanged(overlay);
}

// The snapshot over the scene while the fade runs; its end state is the
// window copied to again, the scene shown, the snapshot gone and the
// overlay as the sub-command leaves it.
class ScreenFade final : public SceneEffect {
 public:
  ScreenFade(GameScene& scene, const FadeRow& row) : scene_(scene), row_(row) {}
  ~ScreenFade() override { ReleaseSnapshot(); }

  // Shows the snapshot over everything in place of the scene.
  void TakeSnapshot(scene::ScreenRootBase* root) {
    snapshot_ = base::AdoptRef(root->Capture());
    if (!snapshot_) return;
    node_ = new scene::PictureNode(snapshot_.get(), nullptr, graphics::kBlitOffset);
    root->AddChild(node_);
    scene_.GameRoot()->Hide();
  }
  void SetLevel(int32_t level) {
    if (!node_) return;
    node_->Params().level = level;
    ReportChanged(node_);
  }

  void Finish() override {
    SetCopyToWindow(true);
    scene_.GameRoot()->Show();
    ReleaseSnapshot();
    FinalOverlay(scene_, row_);
  }

 private:
  void ReleaseSnapshot() {
    if (node_) node_->Release();
    node_ = nullptr;
    snapshot_.reset();
  }

  GameScene& scene_;
  FadeRow row_;
  base::Ref<graphics::Surface> snapshot_;
  scene::PictureNode* node_ = nullptr;
};

// One step's wait; 1 when the player sped the fade up.
int32_t WaitStep(int32_t cancel, int32_t step_ms) {
  script::ScriptHost& host = script::Host();
  const uint32_t ms = static_cast<uint32_t>(step_ms);
  switch (cancel) {
    case 0: host.WaitInputTime(ms, 0); return 0;
    case 2:
      if (host.Input().held & kButtonKeys) {
        host.WaitFrame();
        return 1;
      }
      [[fallthrough]];
    case 1: return host.WaitInputTime(ms, kWaitOnSkip) & kSkipKeys ? 1 : 0;
    default: return 0;
  }
}

// The fade itself: a frame composed without reaching the window (the
// scene without overlays), its capture shown in the scene's place, and the
// steps. Answers `skipped`.
int32_t RunFade(GameScene& scene, scene::ScreenRootBase* root, const FadeRow& row, int32_t cancel,
                int32_t step_ms) {
  EffectGuard guard(scene.effects, std::make_unique<ScreenFade>(scene, row));
  SetCopyToWindow(false);
  root->SetSkipCounter(0);
  script::Host().WaitFrame();
  SetCopyToWindow(true);
  guard.Get<ScreenFade>()->TakeSnapshot(root);
  int32_t skipped = 0;
  const int by = row.to > row.from ? 1 : -1;
  for (int i = row.from;; i += by) {
    // Gone only when the scene ended under the thread.
    ScreenFade* fade = guard.Get<ScreenFade>();
    if (!fade) return skipped;
    fade->SetLevel(i * 8);
    skipped |= WaitStep(cancel, step_ms);
    if (i == row.to) break;
  }
  guard.Finish();
  return skipped;
}

script::ScriptCommand* Fade(GameCommand& c, GameScene& scene, script::ExprNode* argument) {
  const int32_t cancel = c.GetParamIntDefault("CANCEL", 1);
  const int32_t step_ms = c.GetParamIntDefault("TIME", 1000) / 32;
  if (!scene.Built()) return c.NextCommand();
  const FadeRow& row = kFadeRows[c.sub_command & 3];
  scene.WhiteOverlay()->Hide();
  scene.BlackOverlay()->Hide();
  int32_t skipped = 0;
  if (scene::ScreenRootBase* root = Context().screen_root; root && step_ms > 0) {
    skipped = RunFade(scene, root, row, cancel, step_ms);
  } else {
    FinalOverlay(scene, row);
  }
  script::Host().WaitFrame();
  if (argument) argument->SetInt(skipped);
  return c.NextCommand();
}

constexpr GameCommandRow kCommandRows[] = {
    {"FADE BLACKOUT", script::kCmdFade, 0, Fade},
    {"FADE BLACKIN", script::kCmdFade, 1, Fade},
    {"FADE WHITEOUT", script::kCmdFade, 2, Fade},
    {"FADE WHITEIN", script::kCmdFade, 3, Fade},
};

}  // namespace

CommandFamily FadeFamily() {
  return {"FADE", kCommandRows, {}};
}

}  // namespace vesqua::game
