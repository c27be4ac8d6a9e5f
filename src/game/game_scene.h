// The game's scene and the tables the command handlers work on: the game
// root with its 24 layers, the overlay layer with the black and white fade
// pictures, the background picture, the character slots, the picture banks,
// the sprite slots, the message-window slots, the sound-bank records, the
// chat-text store and the effects in progress.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/ref.h"
#include "game/chat_text_store.h"
#include "game/scene_effect.h"
#include "graphics/surface.h"
#include "scene/anim_picture_node.h"

namespace vesqua::scene {
class ChatTextView;
class FaceAnim;
class GamePictureNode;
class GroupNode;
class Layer;
class MessageWindow;
class PictureNode;
class SurfacePictureNode;
}  // namespace vesqua::scene

namespace vesqua::game {

struct GameOptions;

inline constexpr int kLayerCount = 24;
inline constexpr int kCharaSlotCount = 4;
inline constexpr int kPicBankCount = 32;
inline constexpr int kSpriteSlotCount = 256;
inline constexpr int kWindowSlotCount = 32;
inline constexpr int kSoundBankCount = 4;

// A picture bank: its picture and the optional mask loaded beside it
// (loaded and released, never read). Loaded while `image` is set.
struct PicBank {
  base::Ref<graphics::Surface> image;
  base::Ref<graphics::Surface> mask;
};

// A sprite: its picture node in one of the layers (a plain or an animated
// picture showing a bank's picture) and, for an animated one, the frames
// added so far.
struct SpriteSlot {
  std::vector<scene::AnimFrame> frames;
  int32_t frame_count = 0;
  scene::PictureNode* node = nullptr;  // owned by its layer
};

// A character's picture node keeps its mask, when it has one, in its blit
// parameters' rule field while it shows a picture; that field holds a
// reference of its own (scene::ReleaseNodeSurfaces lets it go).
struct CharaSlot {
  scene::GamePictureNode* picture = nullptr;  // owned by its layer
  scene::FaceAnim* face = nullptr;            // owned by its layer
  int32_t layer = 0;
  // Moves on whenever a command starts to change the slot: a transition
  // that finds it moved after a wait was overtaken by a later command.
  uint32_t changes = 0;
};

// What a streaming channel last played for a sound command.
struct SoundBankRecord {
  int32_t kind = -1;  // the command code that played it (40, 41, 42), -1 idle
  int32_t pan = 0;
  int32_t volume = 0;  // script volume 0..255
  std::string file;
};

// Nodes are owned by the tree: the layers own what is in them. The tables
// hold pointers into it, valid from Build to Teardown. Main thread only.
class GameScene {
 public:
  GameScene() = default;
  ~GameScene() { Teardown(); }
  GameScene(const GameScene&) = delete;
  GameScene& operator=(const GameScene&) = delete;

  // Builds the scene under `screen_root` (null: the scene stays detached),
  // `width` x `height` overlays, the background in layer options.bg_layer
  // and the characters in options.chara_layer (the defaults when out of
  // range), and empties every table. A built scene is torn down first.
  void Build(scene::GroupNode* screen_root, int32_t width, int32_t height,
             const GameOptions& options);
  // Finishes the effects in progress, releases every node, picture and
  // table entry and empties every slot (also what a test put in the tables
  // of a scene never built). Channels are not touched. BG and character
  // pictures hold the loader's reference as well as their own, as the
  // picture commands hand them over (scene::ReleaseNodeSurfaces).
  void Teardown();
  bool Built() const { return game_root_ != nullptr; }

  // Empties bank n (0..31): first every sprite that shows its picture, then
  // the picture and its mask. Answers 1; nothing for an empty bank or a
  // number outside the table.
  int ReleasePicBank(int n);
  // Empties sprite slot n (0..255): its node and frames. Answers 1.
  int ReleaseSpriteSlot(int n);
  // Every record back to idle: kind -1, volume 0, no file (the channels are
  // the caller's).
  void ResetSoundBanks();

  scene::Layer* GameRoot() const { return game_root_; }
  // Scene layer n; null outside 0..23 or before Build.
  scene::Layer* LayerAt(int n) const;
  scene::Layer* OverlayLayer() const { return overlay_layer_; }
  scene::SurfacePictureNode* BlackOverlay() const { return black_; }
  scene::SurfacePictureNode* WhiteOverlay() const { return white_; }
  scene::PictureNode* Background() const { return bg_; }
  // Makes `node` (in a layer already) the background node; the caller has
  // let the old one go.
  void SetBackground(scene::PictureNode* node) { bg_ = node; }

  std::array<CharaSlot, kCharaSlotCount> chara{};
  std::array<PicBank, kPicBankCount> banks;
  std::array<SpriteSlot, kSpriteSlotCount> sprites;
  std::array<scene::MessageWindow*, kWindowSlotCount> windows{};  // owned by their layers
  int32_t current_window = 0;
  std::array<SoundBankRecord, kSoundBankCount> sound_banks;
  std::unique_ptr<ChatTextStore> chat_store;
  // While CHATTEXT OPEN runs: the layer at its position in a game layer,
  // and the view in it (owned by that layer).
  scene::Layer* chat_layer = nullptr;
  scene::ChatTextView* chat_view = nullptr;
  EffectList effects;
  // The background's change count, as CharaSlot::changes.
  uint32_t bg_changes = 0;

 private:
  scene::SurfacePictureNode* MakeOverlay(int32_t width, int32_t height, uint32_t colour);
  void ReleaseCharaSlot(CharaSlot& slot);

  scene::Layer* game_root_ = nullptr;
  std::array<scene::Layer*, kLayerCount> layers_{};
  scene::Layer* overlay_layer_ = nullptr;
  scene::SurfacePictureNode* black_ = nullptr;
  scene::SurfacePictureNode* white_ = nullptr;
  scene::PictureNode* bg_ = nullptr;
};

}  // namespace vesqua::game
