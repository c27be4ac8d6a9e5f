// The picture menu: areas of the menu's picture in a layer of their own,
// hot on rectangles or on the non-black pixels of a bank's picture.
#include <algorithm>
#include <climits>
#include <vector>

#include "game/context.h"
#include "game/detail/menu_run.h"
#include "game/menu_holder.h"
#include "graphics/blit_params.h"
#include "graphics/source_area.h"
#include "scene/picture_node.h"
#include "scene/surface_picture_node.h"

namespace vesqua::game {
namespace {

// Runs a menu of picture areas frame by frame until an item is chosen, the player cancels or the
// time runs out. SetUp must come before the loop: it builds a rectangle and up to two nodes for an
// item in rt_, under the same index. In a frame the mouse and then the keys just mark a new focus;
// ShowFocus then swaps the pictures and tells run_ which item was left and entered. Cancelling and
// deciding are tested after that, with the focus already shown.
constexpr uint32_t kBlendAlpha = uint32_t{graphics::kBlitSourceAlpha} | graphics::kBlitBlend;
constexpr uint32_t kOffsetAlpha = uint32_t{graphics::kBlitSourceAlpha} | graphics::kBlitOffset;
// An item without pictures lights up: white added at this level.
constexpr int16_t kHighlightLevel = 80;

int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

int16_t Clamp16(int32_t v) {
  return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

bool Inside(const base::Rect& r, int32_t x, int32_t y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

class PictureMenu {
 public:
  explicit PictureMenu(MenuRun& run) : run_(run), m_(run.data), rt_(run.rt) {}

  // Answers the chosen item's index, -1 for a cancel or -2 when the time ran out.
  int Run() {
    SetUp();
    for (bool first = true;; first = false) {
      run_.NextFrame();
      const int32_t x = run_.Input().mouse_x, y = run_.Input().mouse_y;
      // The first frame counts as a move, so an item already under a resting mouse is found; a
      // pending default still replaces it in ShowFocus. Later a resting mouse leaves a focus set
      // by the keys alone.
      const bool moved = first || x != last_x_ || y != last_y_;
      last_x_ = x;
      last_y_ = y;
      if (run_.TimedOut()) {
        run_.PlayCancelSound();
        return -2;
      }
      const int hit = HitAt(x, y, false);
      if (moved) {
        if (hit != focus_) Focus(hit);
        // The focus takes hits on unselectable items too, which ShowFocus turns into no focus,
        // while the cursor looks for selectable ones only.
        run_.ShowCursorFor(HitAt(x, y, true) >= 0);
      }
      const int keyed = run_.KeyMove(focus_);
      if (keyed != focus_) Focus(keyed);
      if (changed_ || default_pending_) ShowFocus();
      // Any cancel_mode but 0 lets the cancel and right buttons leave; from 2 on a left press
      // outside every area does too. This comes before the decision, so a cancel wins when both
      // are pressed in one frame.
      if ((run_.Pressed(kMenuCancel | kMenuRight) && m_.cancel_mode != 0) ||
          (run_.Pressed(kMenuLeft) && hit == -1 && m_.cancel_mode >= 2)) {
        run_.PlayCancelSound();
        return -1;
      }
      if ((run_.Pressed(kMenuOk) || (run_.Pressed(kMenuLeft) && hit != -1)) &&
          run_.Selectable(focus_)) {
        run_.PlayDecisionSound(focus_);
        run_.CallExtraFunction(focus_, 2);
        return focus_;
      }
    }
  }

 private:
  void SetUp() {
    const base::Rect bounds = run_.Bounds();
    ox_ = m_.pos.x;
    oy_ = m_.pos.y;
    // With align 1 pos is the menu's centre: at pos.x 320 a menu 200 wide starts at 220.
    if (m_.align == 1) {
      ox_ = Clamp32(int64_t{ox_} - (int64_t{bounds.right} - bounds.left) / 2);
      oy_ = Clamp32(int64_t{oy_} - (int64_t{bounds.bottom} - bounds.top) / 2);
    }
    run_.MakeHolder();
    rt_.holder->SetPos(static_cast<float>(ox_), static_cast<float>(oy_));
    rt_.focus_picture = new scene::PictureNode(nullptr, nullptr, graphics::kBlitSourceAlpha);
    rt_.holder->AddChild(rt_.focus_picture);
    const int n = run_.Count();
    rt_.rects.resize(n);
    rt_.normal.assign(n, nullptr);
    rt_.focused.assign(n, nullptr);
    for (int i = 0; i < n; ++i) MakeItem(i);
    default_item_ = DefaultItem();
    default_pending_ = default_item_ >= 0;
    last_x_ = run_.Input().mouse_x;
    last_y_ = run_.Input().mouse_y;
  }

  scene::PictureNode* Picture(const base::Rect& source, MenuPoint at, uint32_t flags, int32_t level,
                              bool shown) {
    graphics::SourceArea area;
    // A reversed rectangle gives 0 and a very wide one 65535, since the cast alone would wrap
    // 65546 to 10.
    area.width = static_cast<uint16_t>(
        std::clamp<int64_t>(int64_t{source.right} - source.left, 0, UINT16_MAX));
    area.height = static_cast<uint16_t>(
        std::clamp<int64_t>(int64_t{source.bottom} - source.top, 0, UINT16_MAX));
    area.rect = source;
    auto* node = new scene::PictureNode(m_.picture.get(), &area, flags);
    node->Params().level = Clamp16(level);
    node->SetPos(static_cast<float>(at.x), static_cast<float>(at.y));
    rt_.holder->AddChild(node);
    if (!shown) node->Hide();
    return node;
  }

  void MakeItem(int i) {
    const MenuItem& item = m_.items[i];
    const base::Rect& r = item.rect;
    // Hit rectangles include the origin because the mouse is compared with them directly; the
    // nodes get their places without it, as the holder already stands there.
    rt_.rects[i] = {Clamp32(int64_t{r.left} + ox_), Clamp32(int64_t{r.top} + oy_),
                    Clamp32(int64_t{r.right} + ox_), Clamp32(int64_t{r.bottom} + oy_)};
    scene::PictureNode*& normal = rt_.normal[i];
    scene::PictureNode*& focused = rt_.focused[i];
    const int mode = item.Mode();
    if (item.Has(kItemSource1)) {
      normal = Picture(item.source1, item.pos1, kBlendAlpha, item.level1, true);
    } else if (item.Has(kItemSource2) && mode != 0) {
      // Without a first source the second one, at level1, also serves as the resting picture; in
      // mode 0 the item has no picture until it gets the focus.
      normal = Picture(item.source2, item.pos2, mode == 2 ? kOffsetAlpha : kBlendAlpha, item.level1,
                       true);
    }
    if (item.Has(kItemSource2)) {
      focused = Picture(item.source2, item.pos2, kBlendAlpha, item.level2, false);
    }
    if (!normal && !focused) {
      auto* light =
          new scene::SurfacePictureNode(Clamp32(int64_t{r.right} - r.left),
                                        Clamp32(int64_t{r.bottom} - r.top), graphics::kBlitAdd);
      if (graphics::Surface32* own = light->OwnSurface()) own->Fill(nullptr, 0xFFFFFF, 0);
      light->Params().level = kHighlightLevel;
      light->SetPos(static_cast<float>(item.pos2.x), static_cast<float>(item.pos2.y));
      rt_.holder->AddChild(light);
      light->Hide();
      focused = light;
    }
    // Mode 3 keeps no pictures. The null entries are skipped by Show, while the rectangle stays,
    // so the item can still be hit and chosen.
    if (mode == 3) {
      for (scene::PictureNode** p : {&normal, &focused}) {
        if (*p) (*p)->Release();
        *p = nullptr;
      }
    }
  }

  int DefaultItem() const {
    if (m_.default_kind == 0) {
      // Counts selectable items only: with value 1 and items 0 and 2 selectable, item 0 lowers
      // left to 0 and item 2 is answered. Item 0 stands in when none fits.
      int left = m_.default_value;
      for (int i = 0; i < run_.Count(); ++i) {
        if (run_.Selectable(i) && left-- == 0) return i;
      }
      return 0;
    }
    if (m_.default_kind == 1) {
      for (int i = 0; i < run_.Count(); ++i) {
        if (run_.Selectable(i) && m_.items[i].command == m_.default_value) return i;
      }
      return 0;
    }
    return -1;
  }

  // The area map's pixel under the mouse is not black. Read at the item's
  // place in the bank's picture as it is now: a bank emptied or a point
  // outside the picture is no hit.
  bool MaskHit(const MenuItem& item, int32_t x, int32_t y) const {
    const int bank = item.area_map_bank;
    if (bank < 0 || bank >= kPicBankCount) return false;
    graphics::Surface* mask = Context().scene.banks[bank].image.get();
    if (!mask) return false;
    // Moves the mouse from the item's rectangle to its area map: with map left 200, rect left 10,
    // origin 100 and x 115, px is 205.
    const int64_t px = int64_t{item.area_map_source.left} - item.rect.left + x - ox_;
    const int64_t py = int64_t{item.area_map_source.top} - item.rect.top + y - oy_;
    const base::Rect& b = mask->Bounds();
    if (px < b.left || px >= b.right || py < b.top || py >= b.bottom) return false;
    const uint8_t* p = mask->PixelAt(static_cast<int32_t>(px), static_cast<int32_t>(py));
    return (p[0] | p[1] | p[2]) != 0;
  }

  // The lowest index wins where areas overlap, but a black mask pixel lets the search go on to
  // later items.
  int HitAt(int32_t x, int32_t y, bool selectable_only) const {
    for (int i = 0; i < run_.Count(); ++i) {
      if (selectable_only && !run_.Selectable(i)) continue;
      if (!Inside(rt_.rects[i], x, y)) continue;
      const MenuItem& item = m_.items[i];
      if (!item.Has(kItemAreaMap) || MaskHit(item, x, y)) return i;
    }
    return -1;
  }

  void Focus(int i) {
    previous_ = focus_;
    focus_ = i;
    changed_ = true;
  }

  static void Show(scene::PictureNode* node, bool on) {
    if (!node) return;
    on ? node->Show() : node->Hide();
  }

  void ShowFocus() {
    // The default counts as coming from nowhere, so no item is left that was never entered.
    if (default_pending_) {
      focus_ = default_item_;
      previous_ = -1;
      default_pending_ = false;
    }
    changed_ = false;
    if (!run_.Selectable(focus_)) focus_ = -1;
    if (previous_ >= 0) {
      run_.Leave(previous_);
      if (previous_ < static_cast<int>(rt_.normal.size())) {
        Show(rt_.normal[previous_], true);
        Show(rt_.focused[previous_], false);
      }
    }
    if (focus_ >= 0) {
      if (focus_ < static_cast<int>(rt_.normal.size())) {
        Show(rt_.normal[focus_], false);
        Show(rt_.focused[focus_], true);
      }
      run_.Enter(focus_);
    }
  }

  MenuRun& run_;
  MenuData& m_;
  MenuRuntime& rt_;
  int32_t ox_ = 0, oy_ = 0;
  int32_t last_x_ = 0, last_y_ = 0;
  int default_item_ = -1;
  bool default_pending_ = false;
  int focus_ = -1;
  int previous_ = -1;
  bool changed_ = false;
};

}  // namespace

int RunPictureMenu(MenuRun& run) {
  return PictureMenu(run).Run();
}

}  // namespace vesqua::game
