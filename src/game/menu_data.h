// What MAKEMENU attaches to its own record while a menu is built and run:
// the menu's settings, its items in the order their statements ran, and the
// objects of the running menu.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/rect.h"
#include "base/ref.h"
#include "graphics/surface.h"

namespace vesqua::scene {
class Layer;
class MenuWindow;
class PictureNode;
}  // namespace vesqua::scene

namespace vesqua::game {

class GameCommand;
class MenuHolder;

enum MenuType : int32_t {
  kTextMenu = 0,
  kPictureMenu = 1,
};

// Item flags.
enum MenuItemFlag : uint32_t {
  kItemSource1 = 1,
  kItemSource2 = 2,
  kItemExtraPicture = 4,
  kItemExtraFunction = 8,
  kItemExtraText = 0x10,
  kItemAreaMap = 0x20,
  kItemModeMask = 0xF00,  // MODE << 8
};

struct MenuPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// EXTRAPIC: area (sx, sy, w, h) of a picture bank shown at (x, y) while the
// item has the focus.
struct ExtraPicture {
  int32_t bank = 0;
  int32_t sx = 0, sy = 0, width = 0, height = 0;
  int32_t x = 0, y = 0;
  int32_t keep = 0;  // non-zero: stays when the focus moves on
};

struct MenuItem {
  int32_t kind = kTextMenu;
  std::string text;  // STR of a text item
  base::Rect rect;   // the hot rectangle, relative to the menu
  int32_t command = -1;
  std::string label;  // upper-cased; empty: none
  uint32_t flags = 0;
  base::Rect source1, source2;  // areas of the menu picture
  MenuPoint pos1, pos2;
  int32_t level1 = 256, level2 = 256;
  uint32_t colour = 0xFFFFFF;        // 0x00RRGGBB
  uint32_t focus_colour = 0xFFFFFF;  // 0x00RRGGBB
  int32_t sound = 1;
  int32_t line = 0;  // of the item's statement
  int32_t selectable = 1;
  int32_t area_map_bank = 0;
  base::Rect area_map_source;
  ExtraPicture extra_picture;
  std::string extra_function;  // upper-cased label
  int32_t extra_text_keep = 0;
  int32_t extra_text_window = 0;
  std::string extra_text;

  int32_t Mode() const { return static_cast<int32_t>((flags & kItemModeMask) >> 8); }
  bool Has(uint32_t flag) const { return (flags & flag) != 0; }
};

// The objects of a running menu. The holder (a layer in the menu's scene
// layer) owns every node of the menu; when the scene is torn down first it
// tells the runtime, which then has nothing left to release.
struct MenuRuntime {
  MenuRuntime() = default;
  ~MenuRuntime();
  MenuRuntime(const MenuRuntime&) = delete;
  MenuRuntime& operator=(const MenuRuntime&) = delete;

  // Releases the holder with every node of the menu (nothing when the scene
  // took it already).
  void ReleaseNodes();

  int saved_cursor = 0;  // the mouse cursor when the menu started
  MenuHolder* holder = nullptr;
  scene::MenuWindow* window = nullptr;          // text menus; in the holder
  scene::PictureNode* focus_picture = nullptr;  // EXTRAPIC; in the holder
  std::vector<base::Rect> rects;                // picture menus: screen rectangles
  std::vector<scene::PictureNode*> normal;      // picture menus: or null
  std::vector<scene::PictureNode*> focused;     // picture menus: or null
};

struct MenuData {
  std::vector<MenuItem> items;
  std::unique_ptr<MenuRuntime> runtime;  // only while MENUEND runs the menu
  int32_t type = kTextMenu;
  MenuPoint pos;
  int32_t width = 0, height = 0;  // SIZE
  int32_t align = 0;              // 1: centred on POS
  int32_t frame = 1;
  int32_t style = 0;
  int32_t frame_level = 128;
  int32_t font_size = 16;
  int32_t pitch = 0;
  int32_t antialias = 0;
  int32_t layer = 23;
  int32_t timeout = 0;  // milliseconds; 0 none
  int32_t timeout_command = 0;
  int32_t cancel_mode = 0;
  int32_t cancel_command = 0;
  int32_t mouse_cursor = -1;
  int32_t keys = 1;
  int32_t default_kind = -1;  // -1 none
  int32_t default_value = 0;
  int32_t bold = 1, shadow = 1;
  int32_t sound = 1;
  uint32_t colour = 0xFFFFFF, focus_colour = 0xFFFFFF, cursor_colour = 0xFFFFFF;  // 0x00RRGGBB
  uint32_t base_colour = 0;
  base::Ref<graphics::Surface> picture;

  bool Running() const { return runtime != nullptr; }
};

// Frees the menu: the running menu's nodes released and the mouse cursor of
// its start put back, the items, the picture. Null: nothing.
void FreeMenuData(MenuData* data);
// Frees the record's menu data; the record holds none afterwards.
void FreeRecordMenu(GameCommand& record);

// The MAKEMENU record of the block `record` stands in: walking back, each
// MENUEND passed skips one MAKEMENU. Raises "0012: メニューが見つかりません" at
// `record`'s line when there is none, or when it holds no menu data (the
// block was entered without its MAKEMENU).
GameCommand& FindMenuStart(GameCommand& record);

}  // namespace vesqua::game
