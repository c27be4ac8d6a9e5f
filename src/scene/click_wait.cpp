// The click wait: the icon node, its frames, the voice watch and the skip
// pause.
#include "scene/click_wait.h"

#include "scene/group_node.h"
#include "scene/picture_node.h"
#include "scene/scene_context.h"
#include "scene/text_renderer.h"
#include "script/context.h"

namespace vesqua::scene {
namespace {

// Shows an animated icon and blocks until a click, a skip key or the end of a voice. RunClickWait
// loops over the script host's frame and input waits, taking each next icon cell from
// ClickIconFrame. IconHolder releases the node when the function is left, by return or by
// exception.
constexpr int32_t kCell = 16;
constexpr uint32_t kIconBlitFlags = 0x10000;

// Releases the icon however the wait ends; never waits.
struct IconHolder {
  PictureNode* node = nullptr;
  ~IconHolder() {
    if (node) node->Release();
  }
};

}  // namespace

graphics::SourceArea ClickIconFrame(int icon, int frame) {
  graphics::SourceArea a;
  if (icon < 0 || icon >= kClickIconCount || frame < 0 || frame >= kClickIconFrames) return a;
  // The icons' frames lie side by side in one row: icon 1, frame 2 starts at (1 * 4 + 2) * 16 =
  // 96.
  const int32_t left = (icon * kClickIconFrames + frame) * kCell;
  a.width = kCell;
  a.height = kCell;
  a.rect = {left, kCell, left + kCell, 2 * kCell};
  return a;
}

uint32_t RunClickWait(const ClickWait& wait) {
  SceneContext& scene = Context();
  script::ScriptHost& host = script::Host();
  IconHolder icon;
  const bool shown = wait.icon >= 0 && wait.icon < kClickIconCount;
  if (wait.parent && scene.skin && shown) {
    const graphics::SourceArea first = ClickIconFrame(wait.icon, 0);
    icon.node = new PictureNode(scene.skin.get(), &first, kIconBlitFlags);
    icon.node->SetPos(wait.x, wait.y);
    wait.parent->AddChild(icon.node);
  }
  // Sampled once, so a channel already silent at the start neither ends the wait nor gets stopped.
  const bool voice = wait.voice_channel >= 0 && scene.IsChannelActive(wait.voice_channel);
  uint32_t r = 0;
  for (int frame = 0;;) {
    host.WaitFrame();
    r = host.WaitInputTime(100, wait.skip_pause ? 3 : 1);
    // Tested before the input bits: a click in the turn the voice ends still answers 0.
    if (voice && !scene.IsChannelActive(wait.voice_channel)) {
      r = 0;
      break;
    }
    if (r & kClickBits) break;
    if (wait.skip_pause && (r & kSkipBits)) {
      host.WaitInputTime(wait.skip_pause, 0);
      break;
    }
    frame = (frame + 1) % kClickIconFrames;
    if (icon.node) {
      const graphics::SourceArea next = ClickIconFrame(wait.icon, frame);
      icon.node->SetSourceArea(&next);
    }
  }
  // A click or skip comes here too and cuts the voice short.
  if (voice) scene.StopChannel(wait.voice_channel);
  if (wait.frame_at_end) host.WaitFrame();
  return r;
}

}  // namespace vesqua::scene
