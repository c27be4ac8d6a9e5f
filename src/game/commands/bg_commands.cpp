// The BG command: the background picture changed by a cut, a fade, a
// cross-fade or a rule wipe, scrolled when it is larger than the screen,
// taken away, or made from the screen itself.
#include <algorithm>
#include <memory>
#include <string>

#include "game/command_dispatch.h"
#include "game/context.h"
#include "game/detail/scene_pictures.h"
#include "game/detail/slot_transition.h"
#include "game/game_command.h"
#include "game/game_scene.h"
#include "graphics/blit_params.h"
#include "scene/layer.h"
#include "scene/picture_node.h"
#include "scene/screen_root.h"
#include "script/command_table.h"
#include "script/context.h"

namespace vesqua::game {
namespace {

using base::Ref;
using graphics::Surface;
using scene::PictureNode;

// The new picture of a rule wipe takes the pixels whose rule value the
// old one leaves: the same rule, inverted.
constexpr uint32_t kRuleWipeNew = uint32_t{graphics::kBlitRuleHard} | graphics::kBlitRuleInvert;
constexpr uint32_t kClickKeys = 0x3030;

struct BgLoadParams {
  int32_t cancel = 1;
  std::string file;
  int32_t fade = 0;
  int32_t time = 0;
  int32_t roll = 0;
  int32_t roll_step = 8;
  int32_t roll_mode = 1;
};

BgLoadParams ReadBgLoad(GameCommand& c) {
  BgLoadParams p;
  p.cancel = c.GetParamIntDefault("CANCEL", 1);
  p.file = RequiredFile(c);
  p.fade = c.GetParamIntDefault("FADE", 0);
  p.time = c.GetParamIntDefault("TIME", 0);
  p.roll = c.GetParamIntDefault("ROLL", 0);
  p.roll_step = c.GetParamIntDefault("ROLLSTEP", 8);
  p.roll_mode = c.GetParamIntDefault("ROLLMODE", 1);
  return p;
}

bool Scrolls(int32_t roll) {
  return roll == 1 || roll == 2 || roll == 6 || roll == 7;
}

// ROLL 1 starts at the bottom, 6 at the bottom-right corner, 7 at the
// top-right one; every other kind at (0, 0).
void Place(PictureNode* node, int32_t roll) {
  const ScreenSize s = GameScreenSize();
  const base::Rect b = node->Surface() ? node->Surface()->Bounds() : base::Rect();
  const int32_t x = roll == 6 || roll == 7 ? s.width - b.right : 0;
  const int32_t y = roll == 1 || roll == 6 ? s.height - b.bottom : 0;
  node->SetPos(static_cast<float>(x), static_cast<float>(y));
}

void ReleaseNode(PictureNode*& node) {
  if (!node) return;
  scene::ReleaseNodeSurfaces(node);
  node->Release();
  node = nullptr;
}

// LOAD through a rule: the new picture over the old, each showing the
// pixels the other leaves.
class BgRuleWipe final : public SlotTransition {
 public:
  BgRuleWipe(GameScene& scene, Ref<Surface> rule, Ref<Surface> picture, int32_t roll)
      : SlotTransition(scene.bg_changes),
        scene_(scene),
        old_(scene.Background()),
        rule_(std::move(rule)) {
    fresh_ = new PictureNode(nullptr, nullptr, kRuleWipeNew);
    GiveNodePicture(fresh_, std::move(picture));
    SetNodeRule(fresh_, rule_.get());
    fresh_->Params().level = 0;
    Place(fresh_, roll);
    old_->Parent()->AddChild(fresh_);
    SetNodeBlit(old_, graphics::kBlitRuleHard, 256);
    SetNodeRule(old_, rule_.get());
  }
  ~BgRuleWipe() override { ReleaseNode(fresh_); }

  void Step(int i) override {
    fresh_->Params().level = i * 8;
    old_->Params().level = (32 - i) * 8;
    ReportChanged(fresh_);
    ReportChanged(old_);
  }

 private:
  void End() override {
    SetNodeBlit(fresh_, graphics::kBlitCopy, 256);
    SetNodeRule(fresh_, nullptr);
    ReportChanged(fresh_);
    ReleaseNode(old_);
    scene_.SetBackground(fresh_);
    fresh_ = nullptr;
  }

  GameScene& scene_;
  PictureNode* old_;  // the scene's
  PictureNode* fresh_;
  Ref<Surface> rule_;
};

// LOAD with a cross-fade: the new picture blended in over the old.
class BgCrossFade final : public SlotTransition {
 public:
  BgCrossFade(GameScene& scene, Ref<Surface> picture, int32_t roll)
      : SlotTransition(scene.bg_changes), scene_(scene), old_(scene.Background()) {
    fresh_ = new PictureNode(nullptr, nullptr, graphics::kBlitBlend);
    GiveNodePicture(fresh_, std::move(picture));
    fresh_->Params().level = 0;
    Place(fresh_, roll);
    old_->Parent()->AddChild(fresh_);
  }
  ~BgCrossFade() override { ReleaseNode(fresh_); }

  void Step(int i) override {
    fresh_->Params().level = i * 8;
    ReportChanged(fresh_);
  }

 private:
  void End() override {
    ReleaseNode(old_);
    scene_.SetBackground(fresh_);
    SetNodeBlit(fresh_, graphics::kBlitCopy, 256);
    ReportChanged(fresh_);
    fresh_ = nullptr;
  }

  GameScene& scene_;
  PictureNode* old_;  // the scene's
  PictureNode* fresh_;
};

// The background node's own level stepped: a fade in after a LOAD, a fade
// out or a rule wipe out before a DELETE.
class BgFade final : public SlotTransition {
 public:
  enum Kind { kIn, kOut, kRuleOut };
  BgFade(GameScene& scene, Kind kind, Ref<Surface> rule)
      : SlotTransition(scene.bg_changes),
        node_(scene.Background()),
        kind_(kind),
        rule_(std::move(rule)) {
    if (kind_ == kRuleOut) {
      SetNodeBlit(node_, graphics::kBlitRuleHard, 256);
      SetNodeRule(node_, rule_.get());
    } else {
      SetNodeBlit(node_, graphics::kBlitBlend, kind_ == kIn ? 0 : 256);
    }
  }

  void Step(int i) override {
    node_->Params().level = i * 8;
    ReportChanged(node_);
  }

 private:
  void End() override {
    if (kind_ == kIn) {
      SetNodeBlit(node_, graphics::kBlitCopy, 256);
      ReportChanged(node_);
      return;
    }
    EndFadeOut(node_, kind_ == kRuleOut);
  }

  PictureNode* node_;  // the scene's
  Kind kind_;
  Ref<Surface> rule_;
};

// The scroll of a picture larger than the screen, while the background is
// the command's.
class BgScroll {
 public:
  BgScroll(GameScene& scene, uint32_t seen, const BgLoadParams& p)
      : scene_(scene), seen_(seen), roll_(p.roll), screen_(GameScreenSize()) {
    node_ = scene.Background();
    const base::Rect b = node_->Surface() ? node_->Surface()->Bounds() : base::Rect();
    width_ = b.right;
    height_ = b.bottom;
    x_ = static_cast<int32_t>(node_->X());
    y_ = static_cast<int32_t>(node_->Y());
    Steps(std::max(p.roll_step, 1));
  }

  // Ticks of 33 ms; with `by_hand` a click ends it (and no manual phase
  // follows); true when it ran to its end.
  bool Automatic(bool by_hand) {
    script::ScriptHost& host = script::Host();
    for (;;) {
      const uint32_t bits = host.WaitInputTime(33, by_hand ? 1 : 0);
      if (!Ours() || bits) return false;
      const bool x_done = Arrived(x_, 0, 1);
      const bool y_done = Arrived(y_, y_end_, y_dir_);
      if (x_done && y_done) return true;
      if (!x_done) x_ = std::min(x_ + step_x_, 0);
      if (!y_done) y_ = Toward(y_, y_end_, y_dir_ * step_y_);
      Move();
    }
  }

  // Keys and the screen's edge zones move the picture by 8 a frame until a
  // click.
  void Manual() {
    script::ScriptHost& host = script::Host();
    host.WaitFrame();
    const int32_t top_zone_end = roll_ == 1 ? 31 : 32;
    const int32_t sw = screen_.width, sh = screen_.height;
    while (Ours() && !(host.Input().pressed & kClickKeys)) {
      const script::InputSnapshot in = host.Input();
      const bool diagonal = roll_ == 6 || roll_ == 7;
      bool moved = false;
      auto nudge = [&moved](int32_t* v, int32_t by, int32_t end) {
        *v = by > 0 ? std::min(*v + by, end) : std::max(*v + by, end);
        moved = true;
      };
      if ((in.held & 1 || Inside(in.mouse_y, 0, top_zone_end)) && y_ < 0) nudge(&y_, 8, 0);
      if ((in.held & 2 || Inside(in.mouse_y, sh - 32, sh - 1)) && y_ > sh - height_) {
        nudge(&y_, -8, sh - height_);
      }
      if (diagonal && (in.held & 4 || Inside(in.mouse_x, 0, 32)) && x_ < 0) nudge(&x_, 8, 0);
      if (diagonal && (in.held & 8 || Inside(in.mouse_x, sw - 32, sw - 1)) && x_ > sw - width_) {
        nudge(&x_, -8, sw - width_);
      }
      if (moved) Move();
      host.WaitFrame();
    }
  }

 private:
  // Step sizes and the vertical end: ROLL 1 rises to 0, 2 falls to the
  // bottom, 6 climbs to the top-left corner, 7 slides down to the
  // bottom-left one. A step of 0 (or a divisor of 0) counts as 1.
  void Steps(int32_t step) {
    const bool rising = roll_ == 1 || roll_ == 6;
    y_end_ = rising ? 0 : screen_.height - height_;
    y_dir_ = rising ? 1 : -1;
    step_x_ = 0;
    step_y_ = step;
    if (roll_ == 6 || roll_ == 7) {
      const int32_t dx = width_ - screen_.width, dy = height_ - screen_.height;
      if (dx > dy) {
        step_x_ = step;
        step_y_ = dy / std::max(dx / step, 1);
      } else {
        step_x_ = dx / std::max(dy / step, 1);
      }
    }
    step_x_ = std::max(step_x_, 1);
    step_y_ = std::max(step_y_, 1);
    // ROLL 1 and 2 never move sideways.
    if (roll_ == 1 || roll_ == 2) x_ = std::max(x_, 0);
  }

  // Reached or passed.
  static bool Arrived(int32_t v, int32_t end, int32_t dir) { return dir > 0 ? v >= end : v <= end; }
  static int32_t Toward(int32_t v, int32_t end, int32_t by) {
    return by > 0 ? std::min(v + by, end) : std::max(v + by, end);
  }
  static bool Inside(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }
  bool Ours() const { return scene_.bg_changes == seen_; }
  void Move() { node_->SetPos(static_cast<float>(x_), static_cast<float>(y_)); }

  GameScene& scene_;
  uint32_t seen_;
  int32_t roll_;
  ScreenSize screen_;
  PictureNode* node_;
  int32_t width_ = 0, height_ = 0;
  int32_t x_ = 0, y_ = 0;
  int32_t y_end_ = 0, y_dir_ = 1;
  int32_t step_x_ = 1, step_y_ = 1;
};

// FADE 3 to 6. False when a later command took the background over.
bool LoadThroughRule(GameScene& scene, const BgLoadParams& p) {
  Ref<Surface> rule = LoadRulePicture(p.fade);
  Ref<Surface> picture = LoadScriptPicture(p.file);
  ++scene.bg_changes;
  EffectGuard guard(scene.effects, std::make_unique<BgRuleWipe>(scene, std::move(rule),
                                                                std::move(picture), p.roll));
  if (RunSteps(guard, 0, 32, 2, TimingOf(p.time, 16, p.cancel)) == StepsEnd::kOvertaken) {
    return false;
  }
  guard.Finish();
  const uint32_t seen = scene.bg_changes;
  script::Host().WaitFrame();
  return scene.bg_changes == seen;
}

// FADE 2 over a picture.
bool CrossFade(GameScene& scene, const BgLoadParams& p) {
  Ref<Surface> picture = LoadScriptPicture(p.file);
  ++scene.bg_changes;
  EffectGuard guard(scene.effects,
                    std::make_unique<BgCrossFade>(scene, std::move(picture), p.roll));
  if (RunSteps(guard, 0, 32, 2, TimingOf(p.time, 16, p.cancel)) == StepsEnd::kOvertaken) {
    return false;
  }
  guard.Get<BgCrossFade>()->Step(32);
  script::Host().WaitFrame();
  if (!StillOurs(guard)) return false;
  guard.Finish();
  const uint32_t seen = scene.bg_changes;
  script::Host().WaitFrame();
  return scene.bg_changes == seen;
}

// Every other FADE: the same node gets the picture, cut in or faded in
// over what lies beneath.
bool CutOrFadeIn(GameScene& scene, const BgLoadParams& p) {
  ++scene.bg_changes;
  PictureNode* bg = scene.Background();
  // The old picture goes first, so a missing file leaves the node empty.
  scene::ReleaseNodeSurfaces(bg);
  GiveNodePicture(bg, LoadScriptPicture(p.file));
  Place(bg, p.roll);
  if (p.fade == 1 || p.fade == 2) {
    EffectGuard guard(scene.effects, std::make_unique<BgFade>(scene, BgFade::kIn, nullptr));
    if (RunSteps(guard, 0, 32, 2, TimingOf(p.time, 16, p.cancel)) == StepsEnd::kOvertaken) {
      return false;
    }
    guard.Finish();
    return true;
  }
  SetNodeBlit(bg, graphics::kBlitCopy, 256);
  ReportChanged(bg);
  return true;
}

script::ScriptCommand* BgLoad(GameCommand& c, GameScene& scene, script::ExprNode*) {
  const BgLoadParams p = ReadBgLoad(c);
  if (!scene.Built()) return c.NextCommand();
  bool ours = false;
  if (IsRuleFade(p.fade)) {
    ours = LoadThroughRule(scene, p);
  } else if (p.fade == 2 && scene.Background()->Surface()) {
    ours = CrossFade(scene, p);
  } else {
    ours = CutOrFadeIn(scene, p);
  }
  if (ours && Scrolls(p.roll)) {
    BgScroll scroll(scene, scene.bg_changes, p);
    if (scroll.Automatic(p.roll_mode != 0) && p.roll_mode != 0) scroll.Manual();
  }
  return c.NextCommand();
}

script::ScriptCommand* BgDelete(GameCommand& c, GameScene& scene, script::ExprNode*) {
  const int32_t cancel = c.GetParamIntDefault("CANCEL", 1);
  const int32_t fade = c.GetParamIntDefault("FADE", 0);
  const int32_t time = c.GetParamIntDefault("TIME", 0);
  if (!scene.Built() || !scene.Background()->Surface()) return c.NextCommand();
  if (IsRuleFade(fade)) {
    Ref<Surface> rule = LoadRulePicture(fade);
    ++scene.bg_changes;
    EffectGuard guard(scene.effects,
                      std::make_unique<BgFade>(scene, BgFade::kRuleOut, std::move(rule)));
    RunSteps(guard, 32, 0, -4, TimingOf(time, 8, cancel));
    // Overtaken, the finish leaves the background to the later command.
    guard.Finish();
  } else if (fade == 1) {
    ++scene.bg_changes;
    EffectGuard guard(scene.effects, std::make_unique<BgFade>(scene, BgFade::kOut, nullptr));
    RunSteps(guard, 32, 0, -2, TimingOf(time, 16, cancel));
    guard.Finish();
  } else {
    ++scene.bg_changes;
    scene::ReleaseNodeSurfaces(scene.Background());
  }
  return c.NextCommand();
}

script::ScriptCommand* BgCapture(GameCommand& c, GameScene& scene, script::ExprNode*) {
  scene::ScreenRootBase* root = Context().screen_root;
  if (!scene.Built() || !root) return c.NextCommand();
  const uint32_t seen = ++scene.bg_changes;
  root->SetSkipCounter(0);
  script::Host().WaitFrame();
  if (scene.bg_changes != seen) return c.NextCommand();
  Ref<Surface> shot = base::AdoptRef(root->Capture());
  PictureNode* bg = scene.Background();
  scene::ReleaseNodeSurfaces(bg);
  GiveNodePicture(bg, std::move(shot));
  return c.NextCommand();
}

constexpr GameCommandRow kCommandRows[] = {
    {"BG LOAD", script::kCmdBg, 0, BgLoad},
    {"BG DELETE", script::kCmdBg, 1, BgDelete},
    {"BG CAPTURE", script::kCmdBg, 2, BgCapture},
};

}  // namespace

CommandFamily BgFamily() {
  return {"BG", kCommandRows, {}};
}

}  // namespace vesqua::game
