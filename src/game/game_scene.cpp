// Building and tearing down the game's scene; emptying banks and sprites.
#include "game/game_scene.h"

#include "game/options_histories.h"
#include "graphics/blit_params.h"
#include "scene/chat_text_view.h"
#include "scene/face_anim.h"
#include "scene/group_node.h"
#include "scene/layer.h"
#include "scene/message_window.h"
#include "scene/picture_node.h"
#include "scene/surface_picture_node.h"

namespace vesqua::game {
namespace {

// Builds the tree of layers, overlays, background and character nodes, and empties it together
// with the tables that point into it. Build starts with Teardown, so a rebuild and a first build
// both begin from an empty scene. Teardown works from the inside out: effects first, then pictures
// and nodes, then the layers that held them.
int LayerOr(int n, int fallback) {
  return n >= 0 && n < kLayerCount ? n : fallback;
}

// Takes the pointer by reference and nulls it, so a second release does nothing and Teardown can
// run on a scene that was never built.
template <class T>
void ReleaseNode(T*& node) {
  if (node) node->Release();
  node = nullptr;
}

}  // namespace

scene::SurfacePictureNode* GameScene::MakeOverlay(int32_t width, int32_t height, uint32_t colour) {
  auto* overlay = new scene::SurfacePictureNode(width, height, graphics::kBlitBlend);
  overlay_layer_->AddChild(overlay);
  if (graphics::Surface32* own = overlay->OwnSurface()) own->Fill(nullptr, colour, 255);
  // Shows nothing until a fade raises the level and shows it.
  overlay->Params().level = 0;
  overlay->Hide();
  return overlay;
}

void GameScene::Build(scene::GroupNode* screen_root, int32_t width, int32_t height,
                      const GameOptions& options) {
  Teardown();
  current_window = 0;
  game_root_ = new scene::Layer;
  if (screen_root) screen_root->AddChild(game_root_);
  for (scene::Layer*& layer : layers_) {
    layer = new scene::Layer;
    game_root_->AddChild(layer);
  }
  // A sibling of the game root and not one of its 24 layers, so LayerAt does not reach it.
  overlay_layer_ = new scene::Layer;
  if (screen_root) screen_root->AddChild(overlay_layer_);

  bg_ = new scene::PictureNode(nullptr, nullptr, graphics::kBlitCopy);
  // A layer option of 24 or -1 falls back to the default option's layer. That default is not
  // checked again, so it must itself lie in 0..23.
  layers_[LayerOr(options.bg_layer, GameOptions().bg_layer)]->AddChild(bg_);
  const int chara_layer = LayerOr(options.chara_layer, GameOptions().chara_layer);
  for (CharaSlot& slot : chara) {
    slot.face = nullptr;
    slot.layer = chara_layer;
    slot.picture = new scene::GamePictureNode(nullptr, nullptr, graphics::kBlitSourceAlpha);
    layers_[chara_layer]->AddChild(slot.picture);
  }
  black_ = MakeOverlay(width, height, 0x000000);
  white_ = MakeOverlay(width, height, 0xFFFFFF);

  for (PicBank& bank : banks) bank = PicBank();
  for (SpriteSlot& slot : sprites) slot = SpriteSlot();
  windows.fill(nullptr);
  ResetSoundBanks();
  chat_store = std::make_unique<ChatTextStore>();
  chat_layer = nullptr;
  chat_view = nullptr;
}

void GameScene::ReleaseCharaSlot(CharaSlot& slot) {
  ReleaseNode(slot.face);
  if (slot.picture) {
    // The loader's reference went to the picture with it.
    scene::ReleaseNodeSurfaces(slot.picture);
    slot.picture->Release();
  }
  // This also sets the change count back to 0. A transition still running on the slot would
  // compare against it, so Teardown finishes the effects before it comes here.
  slot = CharaSlot();
}

void GameScene::Teardown() {
  // Finishing a transition may set its end state on a node, so this has to run while the nodes
  // still exist.
  effects.FinishAll();
  // The view's layer may sit in a game layer: out of it before the layers go.
  ReleaseNode(chat_layer);
  chat_view = nullptr;
  // Releasing the node alone would leave the loader's reference to its picture outstanding.
  if (bg_) scene::ReleaseNodeSurfaces(bg_);
  for (CharaSlot& slot : chara) ReleaseCharaSlot(slot);
  ReleaseNode(bg_);
  ReleaseNode(black_);
  ReleaseNode(white_);
  // Sprites go before the banks are emptied below, the same order ReleasePicBank keeps for a
  // single bank.
  for (int n = 0; n < kSpriteSlotCount; ++n) ReleaseSpriteSlot(n);
  for (PicBank& bank : banks) bank = PicBank();
  // A layer releases what is still in it: message windows and menus too.
  for (scene::Layer*& layer : layers_) ReleaseNode(layer);
  ReleaseNode(game_root_);
  ReleaseNode(overlay_layer_);
  windows.fill(nullptr);
  current_window = 0;
  ResetSoundBanks();
  chat_store.reset();
}

scene::Layer* GameScene::LayerAt(int n) const {
  return n >= 0 && n < kLayerCount ? layers_[n] : nullptr;
}

int GameScene::ReleasePicBank(int n) {
  if (n < 0 || n >= kPicBankCount) return 0;
  PicBank& bank = banks[n];
  // An empty bank answers 1 with nothing done; only a number outside the table answers 0.
  // Returning here also matters for the loop below, where a null image would match every sprite
  // node that has no surface.
  if (!bank.image) return 1;
  for (int i = 0; i < kSpriteSlotCount; ++i) {
    const scene::PictureNode* node = sprites[i].node;
    // A sprite slot does not record its bank, so its users are found by comparing surface
    // pointers.
    if (node && node->Surface() == bank.image.get()) ReleaseSpriteSlot(i);
  }
  bank = PicBank();
  return 1;
}

int GameScene::ReleaseSpriteSlot(int n) {
  if (n < 0 || n >= kSpriteSlotCount) return 0;
  SpriteSlot& slot = sprites[n];
  ReleaseNode(slot.node);
  // Gives the frames' memory back, not only the count.
  std::vector<scene::AnimFrame>().swap(slot.frames);
  slot.frame_count = 0;
  return 1;
}

void GameScene::ResetSoundBanks() {
  for (SoundBankRecord& record : sound_banks) record = SoundBankRecord();
}

}  // namespace vesqua::game
