// The CHARA command: the pictures of the four character slots changed by a
// cut, a fade, a cross-fade, a fade over the old picture or a rule wipe,
// with soft edges from a mask picture, moved between layers, and given the
// blinking face a ".def" file describes.
#include <memory>
#include <string>

#include "base/archive/store.h"
#include "base/defparse/def_parse.h"
#include "game/command_dispatch.h"
#include "game/context.h"
#include "game/detail/scene_pictures.h"
#include "game/detail/slot_transition.h"
#include "game/game_command.h"
#include "game/game_scene.h"
#include "graphics/blit_params.h"
#include "scene/face_anim.h"
#include "scene/layer.h"
#include "scene/picture_node.h"
#include "script/command_table.h"
#include "script/context.h"

namespace vesqua::game {
namespace {

using base::Ref;
using graphics::Surface;
using scene::GamePictureNode;
using scene::PictureNode;

// A character honours its picture's transparency: copied (0x10000),
// blended (0x10002), through its mask as a soft rule (0x10005) or through
// a rule picture (0x10006).
constexpr uint32_t kShown = graphics::kBlitSourceAlpha;
constexpr uint32_t kBlended = kShown | graphics::kBlitBlend;
constexpr uint32_t kMasked = kShown | graphics::kBlitRule;
constexpr uint32_t kRuled = kShown | graphics::kBlitRuleHard;
// The old side of a wipe takes the pixels the new side leaves.
constexpr uint32_t kRuledInverted = kRuled | graphics::kBlitRuleInvert;

struct CharaLoadParams {
  int32_t number = 0;
  int32_t layer = 0;
  int32_t time = 0;
  int32_t cancel = 1;
  int32_t fade = 0;
  int32_t antialias = 0;
  std::string file;
  int32_t x = 0, y = 0;
};

int32_t CheckedNumber(GameCommand& c) {
  return CheckedIndex(c, "NUMBER", 0, kCharaSlotCount, "キャラクター番号");
}

void ReleaseFace(CharaSlot& slot) {
  if (slot.face) slot.face->Release();
  slot.face = nullptr;
}

template <class Node>
void ReleaseNode(Node*& node) {
  if (!node) return;
  scene::ReleaseNodeSurfaces(node);
  node->Release();
  node = nullptr;
}

// The final look of a character: through its mask when it has one.
void ShowFinal(PictureNode* node) {
  SetNodeBlit(node, node->Params().rule ? kMasked : kShown, 256);
  ReportChanged(node);
}

// Fills `work` with opaque black and draws `mask` into it where the rule
// picture selects at `level`: the soft rule the node is drawn through.
void DrawMaskThroughRule(Surface* work, Surface* mask, Surface* rule, uint32_t flags,
                         int32_t level) {
  work->Fill(nullptr, 0, 255);
  graphics::BlitParams scratch;
  scratch.flags = flags;
  scratch.level = level;
  scratch.rule = rule;
  work->Blt(0, 0, mask, nullptr, nullptr, &scratch);
}

// One side of a rule wipe at `level`: the mask drawn into the work surface
// (the node at full level), or the node's own level.
void RuleSide(PictureNode* node, Surface* work, Surface* mask, Surface* rule, uint32_t flags,
              int32_t level) {
  if (work) {
    DrawMaskThroughRule(work, mask, rule, flags, level);
    node->Params().level = 256;
  } else {
    node->Params().level = level;
  }
  ReportChanged(node);
}

// Where a new node goes in layer `layer`: just over the slot's node when
// that lies there, else at the end.
void InsertOver(GameScene& scene, const CharaSlot& slot, int32_t layer, PictureNode* node) {
  scene::Layer* target = scene.LayerAt(layer);
  scene::SceneNode* before =
      slot.picture->Parent() == target ? slot.picture->NextSibling() : nullptr;
  target->InsertChild(node, before);
}

GamePictureNode* NewCharaNode(Ref<Surface> picture, int32_t x, int32_t y) {
  auto* node = new GamePictureNode(nullptr, nullptr, kShown);
  GiveNodePicture(node, std::move(picture));
  node->SetPos(static_cast<float>(x), static_cast<float>(y));
  return node;
}

// LOAD through a rule: the new character over the old, each with its mask
// drawn through the rule into a work surface, or the node itself drawn
// through the rule.
class CharaRuleWipe final : public SlotTransition {
 public:
  CharaRuleWipe(GameScene& scene, int n, Ref<Surface> rule, Ref<Surface> picture, Ref<Surface> mask,
                const CharaLoadParams& p)
      : SlotTransition(scene.chara[n].changes),
        slot_(scene.chara[n]),
        old_(slot_.picture),
        rule_(std::move(rule)),
        mask_(std::move(mask)) {
    old_mask_ = TakeNodeRule(old_);
    if (const Surface* s = old_->Surface(); s && old_mask_) {
      old_work_ = NewSurface(s->Bounds().right, s->Bounds().bottom);
    }
    if (mask_) new_work_ = NewSurface(picture->Bounds().right, picture->Bounds().bottom);
    fresh_ = NewCharaNode(std::move(picture), p.x, p.y);
    Through(fresh_, new_work_.get(), kRuled);
    fresh_->Params().level = 0;
    InsertOver(scene, slot_, p.layer, fresh_);
    slot_.layer = p.layer;
    Through(old_, old_work_.get(), kRuledInverted);
    old_->Params().level = 256;
  }
  ~CharaRuleWipe() override { ReleaseNode(fresh_); }

  void Step(int i) override {
    RuleSide(fresh_, new_work_.get(), mask_.get(), rule_.get(), kRuled, i * 8);
    RuleSide(old_, old_work_.get(), old_mask_.get(), rule_.get(), kRuledInverted, (32 - i) * 8);
  }

 private:
  // Through the work surface as a soft rule, else through the rule itself.
  void Through(PictureNode* node, Surface* work, uint32_t rule_flags) {
    node->Params().flags = work ? kMasked : rule_flags;
    SetNodeRule(node, work ? work : rule_.get());
  }

  void End() override {
    ReleaseNode(old_);
    SetNodeRule(fresh_, mask_.get());
    ShowFinal(fresh_);
    slot_.picture = fresh_;
    fresh_ = nullptr;
  }

  CharaSlot& slot_;
  GamePictureNode* old_;  // the scene's
  GamePictureNode* fresh_ = nullptr;
  Ref<Surface> rule_;
  Ref<Surface> mask_;
  Ref<Surface> old_mask_;  // taken from the old node's rule field
  Ref<Surface> new_work_;
  Ref<Surface> old_work_;
};

// LOAD with a cross-fade (the old character fading out as the new one
// fades in) or faded in over the old one, which stays as it is.
class CharaCrossFade final : public SlotTransition {
 public:
  CharaCrossFade(GameScene& scene, int n, Ref<Surface> picture, Ref<Surface> mask,
                 const CharaLoadParams& p, bool fade_old)
      : SlotTransition(scene.chara[n].changes),
        slot_(scene.chara[n]),
        old_(slot_.picture),
        fade_old_(fade_old) {
    fresh_ = NewCharaNode(std::move(picture), p.x, p.y);
    SetNodeRule(fresh_, mask.get());
    SetNodeBlit(fresh_, mask ? kMasked : kBlended, 0);
    ReportChanged(fresh_);
    InsertOver(scene, slot_, p.layer, fresh_);
    slot_.layer = p.layer;
    if (fade_old_) old_->Params().flags = old_->Params().rule ? kMasked : kBlended;
  }
  ~CharaCrossFade() override { ReleaseNode(fresh_); }

  void Step(int i) override {
    fresh_->Params().level = i * 8;
    ReportChanged(fresh_);
    if (!fade_old_) return;
    old_->Params().level = (32 - i) * 8;
    ReportChanged(old_);
  }

 private:
  void End() override {
    ShowFinal(fresh_);
    if (fade_old_) {
      SetNodeBlit(old_, kShown, 0);
      ReportChanged(old_);
    }
    ReleaseNode(old_);
    slot_.picture = fresh_;
    fresh_ = nullptr;
  }

  CharaSlot& slot_;
  GamePictureNode* old_;  // the scene's
  GamePictureNode* fresh_ = nullptr;
  bool fade_old_;
};

// The slot's own node stepped: a fade in after a LOAD, a fade out or a
// rule wipe out before a DELETE.
class CharaFade final : public SlotTransition {
 public:
  enum Kind { kIn, kOut, kRuleOut };
  CharaFade(CharaSlot& slot, Kind kind, Ref<Surface> rule)
      : SlotTransition(slot.changes), node_(slot.picture), kind_(kind), rule_(std::move(rule)) {
    if (kind_ != kRuleOut) {
      SetNodeBlit(node_, node_->Params().rule ? kMasked : kBlended, kind_ == kIn ? 0 : 256);
      return;
    }
    mask_ = TakeNodeRule(node_);
    if (const Surface* s = node_->Surface(); s && mask_) {
      work_ = NewSurface(s->Bounds().right, s->Bounds().bottom);
    }
    node_->Params().flags = work_ ? kMasked : kRuled;
    SetNodeRule(node_, work_ ? work_.get() : rule_.get());
    node_->Params().level = 256;
  }

  void Step(int i) override {
    if (kind_ == kRuleOut) {
      RuleSide(node_, work_.get(), mask_.get(), rule_.get(), kRuled, i * 8);
      return;
    }
    node_->Params().level = i * 8;
    ReportChanged(node_);
  }

 private:
  void End() override {
    if (kind_ == kIn) {
      ShowFinal(node_);
      return;
    }
    EndFadeOut(node_, kind_ == kRuleOut);
  }

  GamePictureNode* node_;  // the scene's
  Kind kind_;
  Ref<Surface> rule_;
  Ref<Surface> mask_;  // taken from the node's rule field
  Ref<Surface> work_;
};

CharaLoadParams ReadCharaLoad(GameCommand& c, GameScene& scene) {
  CharaLoadParams p;
  p.number = CheckedNumber(c);
  p.layer = CheckedLayer(c, Options().Values().chara_layer);
  ReleaseFace(scene.chara[p.number]);
  p.time = c.GetParamIntDefault("TIME", 0);
  p.cancel = c.GetParamIntDefault("CANCEL", 1);
  p.fade = c.GetParamIntDefault("FADE", 0);
  p.antialias = c.GetParamIntDefault("ANTIALIAS", 0);
  p.file = RequiredFile(c);
  int32_t pos[2];
  if (ReadList(c, "POS", pos, 2)) {
    p.x = pos[0];
    p.y = pos[1];
  }
  return p;
}

Ref<Surface> LoadMaskIf(const CharaLoadParams& p) {
  return p.antialias ? LoadScriptMask(p.file) : nullptr;
}

// Runs a transition that replaces or fades the slot's node; false when a
// later command took the slot over.
bool RunTransition(GameScene& scene, std::unique_ptr<SlotTransition> transition, int from, int to,
                   int by, const StepTiming& timing) {
  EffectGuard guard(scene.effects, std::move(transition));
  if (RunSteps(guard, from, to, by, timing) == StepsEnd::kOvertaken) return false;
  guard.Finish();
  return true;
}

bool LoadThroughRule(GameScene& scene, const CharaLoadParams& p) {
  CharaSlot& slot = scene.chara[p.number];
  Ref<Surface> rule = LoadRulePicture(p.fade);
  Ref<Surface> picture = LoadScriptPicture(p.file);
  Ref<Surface> mask = LoadMaskIf(p);
  ++slot.changes;
  const bool ours =
      RunTransition(scene,
                    std::make_unique<CharaRuleWipe>(scene, p.number, std::move(rule),
                                                    std::move(picture), std::move(mask), p),
                    0, 32, 2, TimingOf(p.time, 16, p.cancel));
  if (!ours) return false;
  const uint32_t seen = slot.changes;
  script::Host().WaitFrame();
  return slot.changes == seen;
}

bool FadeOver(GameScene& scene, const CharaLoadParams& p, bool fade_old) {
  CharaSlot& slot = scene.chara[p.number];
  Ref<Surface> mask = LoadMaskIf(p);
  Ref<Surface> picture = LoadScriptPicture(p.file);
  ++slot.changes;
  return RunTransition(scene,
                       std::make_unique<CharaCrossFade>(scene, p.number, std::move(picture),
                                                        std::move(mask), p, fade_old),
                       0, 32, 2, TimingOf(p.time, 16, p.cancel));
}

// The slot's own node gets the picture, moved to the layer, cut in or
// faded in.
bool CutOrFadeIn(GameScene& scene, const CharaLoadParams& p) {
  CharaSlot& slot = scene.chara[p.number];
  ++slot.changes;
  GamePictureNode* node = slot.picture;
  scene::ReleaseNodeSurfaces(node);
  Ref<Surface> mask = LoadMaskIf(p);
  GiveNodePicture(node, LoadScriptPicture(p.file));
  if (slot.layer != p.layer || node->Parent() != scene.LayerAt(p.layer)) {
    node->Parent()->RemoveChild(node);
    scene.LayerAt(p.layer)->AddChild(node);
    slot.layer = p.layer;
  }
  node->SetPos(static_cast<float>(p.x), static_cast<float>(p.y));
  SetNodeRule(node, mask.get());
  if (p.fade == 1 || p.fade == 2) {
    return RunTransition(scene, std::make_unique<CharaFade>(slot, CharaFade::kIn, nullptr), 0, 32,
                         2, TimingOf(p.time, 16, p.cancel));
  }
  ShowFinal(node);
  return true;
}

// The face of a ".def" beside the picture whose ANIM element has "anim" 1:
// its eyes and mouth over the character.
void StartFace(GameScene& scene, CharaSlot& slot, const CharaLoadParams& p) {
  base::Archive* store = ScriptStore();
  std::string found;
  if (!base::FindDataFile(store, (p.file + ".def").c_str(), &found)) return;
  const base::Block text = base::LoadArchiveText(store, found.c_str());
  base::DefParse def;
  def.Parse(text.view());
  if (def.GetSection("ANIM")->GetName("anim")->Value() != 1) return;
  auto* face = new scene::FaceAnim(def, slot.picture->Surface());
  slot.face = face;
  scene.LayerAt(p.layer)->AddChild(face);
  face->SetPos(static_cast<float>(p.x), static_cast<float>(p.y));
  face->StartEye();
  face->StartMouth();
}

script::ScriptCommand* CharaLoad(GameCommand& c, GameScene& scene, script::ExprNode*) {
  if (!scene.Built()) return c.NextCommand();
  const CharaLoadParams p = ReadCharaLoad(c, scene);
  CharaSlot& slot = scene.chara[p.number];
  const bool shown = slot.picture->Surface() != nullptr;
  bool ours = false;
  if (IsRuleFade(p.fade)) {
    ours = LoadThroughRule(scene, p);
  } else if ((p.fade == 2 || p.fade == 7) && shown) {
    ours = FadeOver(scene, p, p.fade == 2);
  } else {
    ours = CutOrFadeIn(scene, p);
  }
  if (!ours) return c.NextCommand();
  StartFace(scene, slot, p);
  script::Host().WaitFrame();
  return c.NextCommand();
}

script::ScriptCommand* CharaDelete(GameCommand& c, GameScene& scene, script::ExprNode*) {
  if (!scene.Built()) return c.NextCommand();
  CharaSlot& slot = scene.chara[CheckedNumber(c)];
  const int32_t time = c.GetParamIntDefault("TIME", 0);
  ReleaseFace(slot);
  if (!slot.picture->Surface()) return c.NextCommand();
  const int32_t fade = c.GetParamIntDefault("FADE", 0);
  const int32_t cancel = c.GetParamIntDefault("CANCEL", 1);
  const StepTiming timing = TimingOf(time, 16, cancel);
  if (IsRuleFade(fade)) {
    Ref<Surface> rule = LoadRulePicture(fade);
    ++slot.changes;
    RunTransition(scene, std::make_unique<CharaFade>(slot, CharaFade::kRuleOut, std::move(rule)),
                  32, 0, -2, timing);
  } else if (fade == 1) {
    ++slot.changes;
    RunTransition(scene, std::make_unique<CharaFade>(slot, CharaFade::kOut, nullptr), 32, 0, -2,
                  timing);
  } else {
    ++slot.changes;
    scene::ReleaseNodeSurfaces(slot.picture);
  }
  return c.NextCommand();
}

constexpr GameCommandRow kCommandRows[] = {
    {"CHARA LOAD", script::kCmdChara, 0, CharaLoad},
    {"CHARA DELETE", script::kCmdChara, 1, CharaDelete},
};

}  // namespace

CommandFamily CharaFamily() {
  return {"CHARA", kCommandRows, {}};
}

}  // namespace vesqua::game
