// The menu runner's common part: the runtime, input and time-out, the
// sounds, keys and cursor, and the extras of a focus change.
#include "game/menu_runner.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "base/utility.h"
#include "game/context.h"
#include "game/detail/menu_run.h"
#include "game/game_command.h"
#include "game/game_script.h"
#include "game/menu_holder.h"
#include "game/window_slots.h"
#include "graphics/source_area.h"
#include "scene/layer.h"
#include "scene/message_window.h"
#include "scene/picture_node.h"
#include "script/context.h"
#include "script/param_entry.h"

namespace vesqua::game {
namespace {

// Runs one menu on a MenuRun, which ties the running statement, the menu data and a fresh runtime
// together. RunMenu picks the text or picture loop by type. The members here are the steps both
// kinds can use: NextFrame waits and then stores the input that KeyMove reads, and Leave and Enter
// undo and show an item's extras when the focus changes. Nodes hang under the holder in the
// runtime, which belongs to the menu data and so outlives the MenuRun.
constexpr int kDecisionSlot = 0;
constexpr int kCancelSlot = 1;

void PlayMenuSound(int slot) {
  OptionsHistories& options = Options();
  const GameOptions& o = options.Values();
  if (!o.sound_enabled) return;
  // Worked in 64 bits and cut at each division: sound volume 50 and master volume 50 give 12750 /
  // 100 = 127, then 6350 / 100 = 63 of 255.
  const int64_t v = int64_t{o.sound_volume} * 255 / 100 * o.master_volume / 100;
  options.PlayStaticSound(
      slot, options.VolumeToAttenuation(static_cast<int32_t>(std::clamp<int64_t>(v, 0, 255))));
}

// Holds a size to 16 bits: 70000 becomes 65535 instead of wrapping to 4464, and a negative size
// becomes 0.
uint16_t DisplaySize(int64_t v) {
  return static_cast<uint16_t>(std::clamp<int64_t>(v, 0, UINT16_MAX));
}

}  // namespace

MenuRun::MenuRun(GameCommand& runner_record, MenuData& menu)
    : runner(runner_record),
      data(menu),
      rt(*(menu.runtime = std::make_unique<MenuRuntime>())),
      start_(script::Host().MilliClock()) {
  // Taken before ShowCursorFor can change the cursor, since both it and FreeMenuData go back to
  // this value.
  rt.saved_cursor = script::Host().GetCursorIndex();
}

int MenuRun::FirstSelectable() const {
  for (int i = 0; i < Count(); ++i) {
    if (Selectable(i)) return i;
  }
  return -1;
}

// The smallest rectangle around the items, empty ones left out so that they don't stretch it: (0,
// 0, 10, 10) and (20, 5, 30, 15) give (0, 0, 30, 15). Without a non-empty item the answer is a
// default rectangle.
base::Rect MenuRun::Bounds() const {
  base::Rect u;
  bool any = false;
  for (const MenuItem& item : data.items) {
    const base::Rect& r = item.rect;
    if (r.right <= r.left || r.bottom <= r.top) continue;
    if (!any) {
      u = r;
      any = true;
      continue;
    }
    u = {std::min(u.left, r.left), std::min(u.top, r.top), std::max(u.right, r.right),
         std::max(u.bottom, r.bottom)};
  }
  return u;
}

// Tries the menu's own layer, then the options' menu layer, then the last one. The answer can
// still be null, so MakeHolder checks it before attaching the holder.
scene::Layer* MenuRun::SceneLayer() const {
  const GameScene& scene = Context().scene;
  if (scene::Layer* layer = scene.LayerAt(data.layer)) return layer;
  if (scene::Layer* layer = scene.LayerAt(Options().Values().menu_layer)) return layer;
  return scene.LayerAt(kLayerCount - 1);
}

void MenuRun::MakeHolder() {
  rt.holder = new MenuHolder(&rt);
  if (scene::Layer* layer = SceneLayer()) layer->AddChild(rt.holder);
}

void MenuRun::NextFrame() {
  script::ScriptHost& host = script::Host();
  host.WaitFrame();
  input_ = host.Input();
}

bool MenuRun::TimedOut() const {
  if (data.timeout <= 0) return false;
  // The unsigned 32-bit difference stays right when the clock wraps: a start of 0xFFFFFFF0 and a
  // present 0x10 give 32 ms.
  const uint32_t passed = script::Host().MilliClock() - start_;
  return passed >= static_cast<uint32_t>(data.timeout);
}

void MenuRun::PlayCancelSound() const {
  if (data.sound) PlayMenuSound(kCancelSlot);
}

void MenuRun::PlayDecisionSound(int item) const {
  if (data.items[item].sound) PlayMenuSound(kDecisionSlot);
}

// Moves to the nearest selectable item in the key's direction and stays put at either end, without
// wrapping round. With focus -1, down finds the first selectable item and up finds none. When both
// keys repeat, down starts from where up arrived.
int MenuRun::KeyMove(int focus) const {
  if (!data.keys) return focus;
  if (input_.repeat & kMenuUp) {
    for (int i = focus - 1; i >= 0; --i) {
      if (Selectable(i)) {
        focus = i;
        break;
      }
    }
  }
  if (input_.repeat & kMenuDown) {
    for (int i = focus + 1; i < Count(); ++i) {
      if (Selectable(i)) {
        focus = i;
        break;
      }
    }
  }
  return focus;
}

// Called with the present state, it selects a cursor only when that state changes. A menu cursor
// of -1 leaves the mouse cursor alone.
void MenuRun::ShowCursorFor(bool over) {
  if (data.mouse_cursor == -1 || over == menu_cursor_) return;
  script::Host().SelectCursor(over ? data.mouse_cursor : rt.saved_cursor);
  menu_cursor_ = over;
}

void MenuRun::ShowExtraPicture(const MenuItem& item) {
  const ExtraPicture& e = item.extra_picture;
  const PicBank* bank =
      e.bank >= 0 && e.bank < kPicBankCount ? &Context().scene.banks[e.bank] : nullptr;
  if (!bank || !bank->image) {
    throw script::ScriptError2(item.line, "PICのバンク%d番は作成されていません", e.bank);
  }
  // Comes after the bank check, so a missing bank raises its error even when there is no node to
  // show the picture.
  if (!rt.focus_picture) return;
  graphics::SourceArea area;
  area.width = DisplaySize(e.width);
  area.height = DisplaySize(e.height);
  // The edges are added in 64 bits and clamped, as sx + width may pass the 32-bit range:
  // 2147483600 + 100 is held at 2147483647.
  area.rect = {
      e.sx, e.sy,
      static_cast<int32_t>(std::clamp<int64_t>(int64_t{e.sx} + e.width, INT32_MIN, INT32_MAX)),
      static_cast<int32_t>(std::clamp<int64_t>(int64_t{e.sy} + e.height, INT32_MIN, INT32_MAX))};
  // The picture holds its own reference: a PIC DELETE of the bank while it
  // shows leaves it showing the old picture.
  rt.focus_picture->SetSurface(bank->image.get());
  rt.focus_picture->SetSourceArea(&area);
  rt.focus_picture->SetPos(static_cast<float>(e.x), static_cast<float>(e.y));
}

void MenuRun::PrintExtraText(const MenuItem& item) {
  scene::MessageWindow* window = WindowAt(item.extra_text_window);
  if (!window) {
    throw script::ScriptError2(item.line, "指定されたウィンドウ%d番は作成されていません",
                               item.extra_text_window);
  }
  scene::SurfaceTextRenderer& r = *window->Renderer();
  r.Clear(0);
  r.SetCursor(0, 0);
  r.Print(&runner, RenderColour(r), 0, item.extra_text);
}

void MenuRun::Leave(int i) {
  const MenuItem& item = data.items[i];
  // The menu has one focus picture for all items, so a kept picture stays only until another
  // item's picture replaces it.
  if (item.Has(kItemExtraPicture) && !item.extra_picture.keep && rt.focus_picture &&
      rt.focus_picture->Surface()) {
    rt.focus_picture->SetSurface(nullptr);
  }
  if (item.Has(kItemExtraText) && !item.extra_text_keep) {
    // A window deleted meanwhile has nothing left to clear.
    if (scene::MessageWindow* window = WindowAt(item.extra_text_window)) {
      window->Renderer()->Clear(0);
      window->Renderer()->SetCursor(0, 0);
    }
  }
  // Comes last, so the label runs with the extras already cleared; Enter likewise calls it after
  // they are shown.
  CallExtraFunction(i, 0);
}

void MenuRun::Enter(int i) {
  const MenuItem& item = data.items[i];
  if (item.Has(kItemExtraPicture)) ShowExtraPicture(item);
  if (item.Has(kItemExtraText)) PrintExtraText(item);
  CallExtraFunction(i, 1);
}

void MenuRun::CallExtraFunction(int i, int mode) {
  const MenuItem& item = data.items[i];
  if (!item.Has(kItemExtraFunction)) return;
  // The label receives MODE (1 on entering, 0 on leaving), FOCUS, the item's index, and COMMAND,
  // the item's command value.
  auto* arguments = new script::ParamEntry("MODE", script::MakeIntNode(mode));
  arguments->next = new script::ParamEntry("FOCUS", script::MakeIntNode(i));
  arguments->next->next = new script::ParamEntry("COMMAND", script::MakeIntNode(item.command));
  // A copy: the label stays whatever the call does.
  const std::string label = item.extra_function;
  runner.Game().CallWithArgs(label.c_str(), arguments, nullptr);
}

int RunMenu(GameCommand& menu, GameCommand& runner) {
  MenuData& data = *menu.menu_data;
  // Tested before MenuRun is built, so an unknown type creates no runtime.
  if (data.type != kTextMenu && data.type != kPictureMenu) return 0;
  MenuRun run(runner, data);
  return data.type == kTextMenu ? RunTextMenu(run) : RunPictureMenu(run);
}

}  // namespace vesqua::game
