// The SPRITE command: bank pictures shown in the 256 sprite slots through a
// raster operation at a level, moved, changed, shown, hidden and deleted,
// and animated through a table of frames.
#include <algorithm>
#include <cstring>

#include "game/command_dispatch.h"
#include "game/context.h"
#include "game/detail/scene_pictures.h"
#include "game/game_command.h"
#include "game/game_scene.h"
#include "graphics/blit_params.h"
#include "scene/anim_picture_node.h"
#include "scene/layer.h"
#include "scene/node_messages.h"
#include "scene/picture_node.h"
#include "script/command_table.h"
#include "script/context.h"
#include "script/script_error.h"

namespace vesqua::game {
namespace {

using scene::PictureNode;

// Turns SPRITE statements into picture nodes that hang on the scene's layers and are found again
// through the sprite slots. MAKE builds a node on a bank's image and puts it in slot NUMBER; the
// other statements look it up by that number. DRAW alters the node in place and compares before it
// writes. A sprite made with ANIM also owns a frame table in its slot: ADDANIM fills it and
// STARTANIM gives the node its address, so the table has to stay where it is while the animation
// runs.
constexpr int32_t kFrameChunk = 16;
constexpr uint32_t kOperationBits = graphics::kBlitOperationMask;

int32_t CheckedSlot(GameCommand& c) {
  return CheckedIndex(c, "NUMBER", 0, kSpriteSlotCount, "スプライト番号");
}

// MAKE takes the offset, blend, add, subtract and exclusive-or operations;
// DRAW also 7, 8 and 11. Everything else is a copy.
uint32_t MakeOperation(int32_t mode) {
  return (mode >= 1 && mode <= 4) || mode == 10 ? static_cast<uint32_t>(mode) : 0;
}
// A mode outside the list, such as 5 or 9, gives 0, the copy.
uint32_t DrawOperation(int32_t mode) {
  switch (mode) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 7:
    case 8:
    case 10:
    case 11: return static_cast<uint32_t>(mode);
    default: return 0;
  }
}

// RATE in 1/32 steps: at least 0, at most 64 for the operations that go to
// 512 (offset, soft rule) and 32 for the others.
int32_t LevelOf(int32_t rate, uint32_t flags) {
  const uint32_t operation = flags & kOperationBits;
  // The cap depends on the operation, so callers pass the flags the node will end up with. RATE
  // 100 becomes 32 * 8 = 256 for a blend and 64 * 8 = 512 for an offset; RATE -5 becomes 0.
  const int32_t cap =
      operation == graphics::kBlitOffset || operation == graphics::kBlitRule ? 64 : 32;
  return std::clamp(rate, 0, cap) * 8;
}

// AREA's x, y, w, h as a source area of w x h; false without four values.
bool ReadArea(GameCommand& c, graphics::SourceArea* area) {
  int32_t a[4];
  if (!ReadList(c, "AREA", a, 4)) return false;
  // Width and height are stored in 16 bits, so they are clamped first; a width of 65536 would
  // otherwise wrap round to 0.
  const int32_t w = std::clamp(a[2], 0, 0xFFFF), h = std::clamp(a[3], 0, 0xFFFF);
  *area = graphics::SourceArea();
  area->width = static_cast<uint16_t>(w);
  area->height = static_cast<uint16_t>(h);
  // The far edges are summed in 64 bits and cut at INT32_MAX, because a large x plus w would
  // overflow an int32_t. With x 10 and w 100 the right edge is 110, one past the last column.
  const int32_t right = static_cast<int32_t>(std::min<int64_t>(int64_t{a[0]} + w, INT32_MAX));
  const int32_t bottom = static_cast<int32_t>(std::min<int64_t>(int64_t{a[1]} + h, INT32_MAX));
  area->rect = {a[0], a[1], right, bottom};
  return true;
}

// The hot spot counts as well: an area from ReadArea carries the default one, so a node whose hot
// spot differs is given the new area even when the rectangles agree.
bool SameArea(const graphics::SourceArea& a, const graphics::SourceArea& b) {
  return a.width == b.width && a.height == b.height && a.hot_x == b.hot_x && a.hot_y == b.hot_y &&
         a.rect.left == b.rect.left && a.rect.top == b.rect.top && a.rect.right == b.rect.right &&
         a.rect.bottom == b.rect.bottom;
}

void MoveTo(PictureNode* node, int32_t pos[2]) {
  node->SetPos(static_cast<float>(pos[0]), static_cast<float>(pos[1]));
}

script::ScriptCommand* SpriteMake(GameCommand& c, GameScene& scene, script::ExprNode*) {
  const int32_t number = CheckedSlot(c);
  const int32_t layer = CheckedLayer(c, 23);
  const int32_t bank = c.GetParamIntDefault("BANK", 0);
  const int32_t rate = c.GetParamIntDefault("RATE", 32);
  const int32_t show = c.GetParamIntDefault("SHOW", 1);
  const int32_t mode = c.GetParamIntDefault("MODE", 2);
  const int32_t mask = c.GetParamIntDefault("MASK", 1);
  const int32_t anim = c.GetParamIntDefault("ANIM", 0);
  // Fail must not return: the lines below index the banks with this number and use the image
  // without another test.
  if (bank < 0 || bank >= kPicBankCount)
    c.Fail(script::ScriptMessageText(script::kMsgCgRange), bank);
  graphics::Surface* image = scene.banks[bank].image.get();
  if (!image) c.Fail(script::ScriptMessageText(script::kMsgCgNotLoaded), bank);
  if (!scene.LayerAt(layer)) return c.NextCommand();
  // The slot's old sprite is released only after all the checks, so a MAKE that fails, or that
  // names a layer the scene does not have, leaves it in place.
  scene.ReleaseSpriteSlot(number);
  SpriteSlot& slot = scene.sprites[number];
  const uint32_t flags = MakeOperation(mode) | (mask ? uint32_t{graphics::kBlitSourceAlpha} : 0u);
  if (anim) {
    slot.node = new scene::AnimPictureNode(image, nullptr, flags);
    // A table that is not empty is what AnimatedSlot takes as the mark of an animated sprite, so
    // it gets its first 16 entries before there is a frame to put in them. frame_count tells how
    // many are really filled.
    slot.frames.resize(kFrameChunk);
    slot.frame_count = 0;
  } else {
    slot.node = new PictureNode(image, nullptr, flags);
  }
  slot.node->Params().level = LevelOf(rate, flags);
  scene.LayerAt(layer)->AddChild(slot.node);
  int32_t pos[2];
  if (ReadList(c, "POS", pos, 2)) MoveTo(slot.node, pos);
  graphics::SourceArea area;
  if (ReadArea(c, &area)) slot.node->SetSourceArea(&area);
  if (!show) slot.node->Hide();
  if (c.GetParamIntDefault("UPDATE", 0)) script::Host().WaitFrame();
  return c.NextCommand();
}

// Each given parameter is applied, and the node reported changed, only
// when it changes something: a repeated DRAW leaves nothing to repaint.
script::ScriptCommand* SpriteDraw(GameCommand& c, GameScene& scene, script::ExprNode*) {
  const int32_t number = CheckedSlot(c);
  int32_t layer = -1;
  // Only a LAYER that is given moves the sprite (and is checked).
  if (c.GetParamInt("LAYER", &layer)) CheckedLayer(c, layer);
  PictureNode* node = scene.sprites[number].node;
  if (!node) c.Fail(script::ScriptMessageText(script::kMsgNoSprite), number);
  // The node is taken off its old layer before it joins the new one, and nothing happens when it
  // already hangs on the layer asked for.
  if (scene::Layer* target = scene.LayerAt(layer); target && node->Parent() != target) {
    if (node->Parent()) node->Parent()->RemoveChild(node);
    target->AddChild(node);
    ReportChanged(node);
  }
  graphics::BlitParams& p = node->Params();
  // MODE and MASK are both worked into a copy of the flags, so that changing the two together
  // reports the node once. -1 keeps the current setting, and a MASK other than 0 or 1 changes
  // nothing.
  uint32_t flags = p.flags;
  const int32_t mode = c.GetParamIntDefault("MODE", -1);
  // Only the operation bits are replaced; the source alpha bit and the other flags survive a
  // change of MODE.
  if (mode != -1) flags = (flags & ~kOperationBits) | DrawOperation(mode);
  const int32_t mask = c.GetParamIntDefault("MASK", -1);
  if (mask == 1) flags |= graphics::kBlitSourceAlpha;
  if (mask == 0) flags &= ~uint32_t{graphics::kBlitSourceAlpha};
  if (flags != p.flags) {
    p.flags = flags;
    ReportChanged(node);
  }
  // This comes after the flags are stored, because LevelOf picks its cap by the operation: MODE 1
  // with RATE 64 in one statement gives 512 only if the new mode is already in place.
  if (int32_t rate; c.GetParamInt("RATE", &rate)) {
    if (const int32_t level = LevelOf(rate, p.flags); level != p.level) {
      p.level = level;
      ReportChanged(node);
    }
  }
  // Positions are compared as whole numbers, the form in which POS gives them, although the node
  // keeps floats.
  if (int32_t pos[2]; ReadList(c, "POS", pos, 2) && (pos[0] != static_cast<int32_t>(node->X()) ||
                                                     pos[1] != static_cast<int32_t>(node->Y()))) {
    MoveTo(node, pos);
    ReportChanged(node);
  }
  if (graphics::SourceArea area; ReadArea(c, &area) && !SameArea(area, node->SourceArea())) {
    node->SetSourceArea(&area);
  }
  return c.NextCommand();
}

// An empty slot is passed over without an error here and in SpriteOff, while DRAW fails on one.
script::ScriptCommand* SpriteOn(GameCommand& c, GameScene& scene, script::ExprNode*) {
  if (PictureNode* node = scene.sprites[CheckedSlot(c)].node) node->Show();
  return c.NextCommand();
}

script::ScriptCommand* SpriteOff(GameCommand& c, GameScene& scene, script::ExprNode*) {
  if (PictureNode* node = scene.sprites[CheckedSlot(c)].node) node->Hide();
  return c.NextCommand();
}

script::ScriptCommand* SpriteDelete(GameCommand& c, GameScene& scene, script::ExprNode*) {
  scene.ReleaseSpriteSlot(CheckedSlot(c));
  return c.NextCommand();
}

// The slot of an animated sprite; the animation error otherwise.
SpriteSlot& AnimatedSlot(GameCommand& c, GameScene& scene) {
  const int32_t number = CheckedSlot(c);
  SpriteSlot& slot = scene.sprites[number];
  if (slot.frames.empty() || !slot.node) {
    c.Fail("%d番のスプライトはアニメーションスプライトではありません。", number);
  }
  return slot;
}

script::ScriptCommand* SpriteAddAnim(GameCommand& c, GameScene& scene, script::ExprNode*) {
  SpriteSlot& slot = AnimatedSlot(c, scene);
  // The table grows by 16 when it is full. MAKE made entries 0 to 15, so at a count of 16 it
  // becomes 32 long before entry 16 is written. A count of 0 is left out because the first 16 are
  // already there.
  if (slot.frame_count > 0 && slot.frame_count % kFrameChunk == 0) {
    slot.frames.resize(static_cast<size_t>(slot.frame_count) + kFrameChunk);
  }
  // The animation is stopped while its table is being changed and is not started again here; the
  // script has to follow with STARTANIM.
  slot.node->OnMessage(scene::kMsgStopAnim, 0, 0);
  int32_t pos[2] = {0, 0};
  ReadList(c, "POS", pos, 2);
  graphics::SourceArea area;
  // AREA is required for a frame, whereas a missing POS means 0, 0.
  if (!ReadArea(c, &area)) c.Fail("area を正しく設定して下さい");
  scene::AnimFrame& frame = slot.frames[static_cast<size_t>(slot.frame_count)];
  frame.x = static_cast<int16_t>(pos[0]);
  frame.y = static_cast<int16_t>(pos[1]);
  frame.area = area;
  frame.duration = static_cast<uint32_t>(c.GetParamIntDefault("TIME", 500));
  ++slot.frame_count;
  return c.NextCommand();
}

script::ScriptCommand* SpriteStartAnim(GameCommand& c, GameScene& scene, script::ExprNode*) {
  SpriteSlot& slot = AnimatedSlot(c, scene);
  const int32_t loop = c.GetParamIntDefault("LOOP", 1);
  const int32_t rate = c.GetParamIntDefault("RATE", 1000);
  // Address and count are handed over at each start, since ADDANIM may have moved the table by
  // growing it and has raised the count.
  slot.node->OnMessage(scene::kMsgSetFrames, reinterpret_cast<intptr_t>(slot.frames.data()),
                       slot.frame_count);
  // Any LOOP but 0 asks for kAnimRepeat; LOOP 0 passes a count of 1.
  slot.node->OnMessage(scene::kMsgStartAnim, loop ? intptr_t{scene::kAnimRepeat} : 1, rate);
  return c.NextCommand();
}

// A still sprite or an empty slot is an error here too, raised by AnimatedSlot.
script::ScriptCommand* SpriteStopAnim(GameCommand& c, GameScene& scene, script::ExprNode*) {
  AnimatedSlot(c, scene).node->OnMessage(scene::kMsgStopAnim, 0, 0);
  return c.NextCommand();
}

constexpr GameCommandRow kCommandRows[] = {
    {"SPRITE MAKE", script::kCmdSprite, 0, SpriteMake},
    {"SPRITE DRAW", script::kCmdSprite, 1, SpriteDraw},
    {"SPRITE ON", script::kCmdSprite, 2, SpriteOn},
    {"SPRITE OFF", script::kCmdSprite, 3, SpriteOff},
    {"SPRITE DELETE", script::kCmdSprite, 4, SpriteDelete},
    {"SPRITE ADDANIM", script::kCmdSprite, 5, SpriteAddAnim},
    {"SPRITE STARTANIM", script::kCmdSprite, 6, SpriteStartAnim},
    {"SPRITE STOPANIM", script::kCmdSprite, 7, SpriteStopAnim},
};

}  // namespace

CommandFamily SpriteFamily() {
  return {"SPRITE", kCommandRows, {}};
}

}  // namespace vesqua::game
