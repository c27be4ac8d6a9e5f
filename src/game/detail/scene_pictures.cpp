// The picture commands' shared helpers.
#include "game/detail/scene_pictures.h"

#include <algorithm>

#include "game/context.h"
#include "game/game_command.h"
#include "game/game_scene.h"
#include "game/picture_loading.h"
#include "graphics/blit_params.h"
#include "scene/node_messages.h"
#include "scene/picture_node.h"
#include "scene/screen_root.h"
#include "scene/sprite_base.h"
#include "script/context.h"

namespace vesqua::game {

// Moves picture references between the loader, the scene's nodes and their blit parameters, and
// reads and checks the parameters the picture commands share. A picture given to a node here
// carries the loader's reference besides the node's own, so it has to leave through
// scene::ReleaseNodeSurfaces. The rule field works apart from that, with one counted reference
// that the helpers below put in and take out.
void GiveNodePicture(scene::PictureNode* node, base::Ref<graphics::Surface> picture) {
  node->SetSurface(picture.get());
  node->SetSourceArea(nullptr);
  // The node keeps the loader's reference; ReleaseNodeSurfaces returns it.
  (void)picture.release();
}

void SetNodeRule(scene::PictureNode* node, graphics::Surface* rule) {
  graphics::BlitParams& p = node->Params();
  // The new rule is counted before the old one goes, so setting the rule the field already holds
  // cannot drop its last reference in between.
  if (rule) rule->AddRef();
  if (p.rule) p.rule->Release();
  p.rule = rule;
}

base::Ref<graphics::Surface> TakeNodeRule(scene::PictureNode* node) {
  graphics::BlitParams& p = node->Params();
  // Takes over the field's own reference without adding one, so the field must be nulled next or
  // the same reference would be released twice.
  base::Ref<graphics::Surface> rule = base::AdoptRef(p.rule);
  p.rule = nullptr;
  return rule;
}

void SetNodeBlit(scene::PictureNode* node, uint32_t flags, int32_t level) {
  node->Params().flags = flags;
  node->Params().level = level;
}

void ReportChanged(scene::PictureNode* node) {
  node->OnMessage(scene::kMsgInvalidate, scene::kChangeShown, 0);
}

void EndFadeOut(scene::PictureNode* node, bool through_rule) {
  if (through_rule) {
    SetNodeBlit(node, graphics::kBlitCopy, 256);
    SetNodeRule(node, nullptr);
  } else {
    node->Params().level = 0;
  }
  scene::ReleaseNodeSurfaces(node);
}

base::Ref<graphics::Surface> NewSurface(int32_t width, int32_t height) {
  base::Ref<graphics::Surface> s = base::AdoptRef(graphics::CreateSurface(32));
  if (!s || width <= 0 || height <= 0 || !s->Create(width, height)) return nullptr;
  return s;
}

ScreenSize GameScreenSize() {
  if (const scene::ScreenRootBase* root = Context().screen_root) {
    const base::Rect& r = root->ScreenBounds();
    return {r.right - r.left, r.bottom - r.top};
  }
  script::ScriptHost& host = script::Host();
  return {host.ScreenWidth(), host.ScreenHeight()};
}

base::Archive* ScriptStore() {
  return script::Context().script_store;
}

base::Ref<graphics::Surface> LoadRulePicture(int32_t fade) {
  // The caller checks IsRuleFade first: 3 gives "rule1", but 2 would ask for "rule0".
  return LoadImageByName(Context().system_store, "rule" + std::to_string(fade - 2), false, false);
}

base::Ref<graphics::Surface> LoadScriptPicture(const std::string& file) {
  return LoadImageByName(ScriptStore(), file, false, true);
}

base::Ref<graphics::Surface> LoadScriptMask(const std::string& file) {
  return LoadImageByName(ScriptStore(), file + "m", true, false);
}

std::string RequiredFile(GameCommand& c) {
  std::string file;
  if (!c.GetParamString("FILE", &file)) c.Fail("ファイル名を指定してください。");
  return file;
}

int32_t CheckedIndex(GameCommand& c, const char* name, int32_t fallback, int32_t count,
                     const char* what) {
  const int32_t n = c.GetParamIntDefault(name, fallback);
  // The fallback is checked like a given value, so a default outside the range raises the same
  // error.
  if (n < 0 || n >= count) c.Fail("%s (%d) が範囲を超えています", what, n);
  return n;
}

int32_t CheckedLayer(GameCommand& c, int32_t fallback) {
  return CheckedIndex(c, "LAYER", fallback, kLayerCount, "レイヤー番号");
}

bool ReadList(GameCommand& c, const char* name, int32_t* values, int n) {
  int32_t v[5];
  // Asks for one value more than wanted so that a longer list shows itself: with n = 4 a list of
  // five fills v and fails the comparison. That is why v has five places and n stops at 4.
  if (n < 1 || n > 4 || c.GetParamInts(name, v, n + 1) != n) return false;
  std::copy(v, v + n, values);
  return true;
}

}  // namespace vesqua::game
