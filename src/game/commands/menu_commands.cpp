// The menu block: MAKEMENU with its settings, the TEXTMENU and PICMENU
// items the block adds as its statements run, and MENUEND (the block's
// closing brace), which runs the menu and goes on at the chosen item's
// label.
#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "game/command_dispatch.h"
#include "game/context.h"
#include "game/game_command.h"
#include "game/menu_data.h"
#include "game/menu_runner.h"
#include "game/param_lists.h"
#include "game/picture_loading.h"
#include "scene/text_ops.h"
#include "script/command_table.h"
#include "script/context.h"
#include "script/script_error.h"
#include "script/symbol.h"
#include "script/text_script.h"

namespace vesqua::game {
namespace {

// A menu's own statements reached again from one of its EXTRAFUNC labels
// would change the menu under the runner.
constexpr const char* kMenuRunning = "実行中のメニューを作り直すことはできません";
constexpr int32_t kDefaultColour = 0xFFFFFF;

int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

base::Rect RectAt(int32_t x, int32_t y, int64_t width, int64_t height) {
  return {x, y, Clamp32(x + width), Clamp32(y + height)};
}

std::string UpperParam(GameCommand& c, const char* name, const char* fallback) {
  std::string text = fallback;
  c.GetParamString(name, &text);
  return script::UpperName(text);
}

void ReadTimeOut(GameCommand& c, MenuData& m) {
  int32_t v[2];
  if (!ExactInts(c, "TIMEOUT", v, 2)) return;
  // None for 0 seconds or less; the milliseconds stay a positive int.
  m.timeout = v[0] > 0 ? Clamp32(int64_t{v[0]} * 1000) : 0;
  m.timeout_command = v[1];
}

std::unique_ptr<MenuData> ReadMenu(GameCommand& c) {
  auto m = std::make_unique<MenuData>();
  int32_t v[2];
  if (ExactInts(c, "POS", v, 2)) m->pos = {v[0], v[1]};
  if (ExactInts(c, "SIZE", v, 2)) {
    m->width = v[0];
    m->height = v[1];
  }
  m->type = UpperParam(c, "TYPE", "TEXT") == "PIC" ? kPictureMenu : kTextMenu;
  m->align = UpperParam(c, "ALIGN", "TOPLEFT") == "CENTER" ? 1 : 0;
  m->layer = c.GetParamIntDefault("LAYER", Options().Values().menu_layer);
  m->font_size = c.GetParamIntDefault("FONT", 16);
  m->pitch = c.GetParamIntDefault("PITCH", 0);
  m->antialias = c.GetParamIntDefault("ANTIALIAS", 0);
  m->bold = c.GetParamIntDefault("BOLD", 1);
  m->shadow = c.GetParamIntDefault("SHADOW", 1);
  m->colour = RgbParam(c, "COLOR").value_or(kDefaultColour);
  m->focus_colour = RgbParam(c, "FOCUSCOLOR").value_or(kDefaultColour);
  m->cursor_colour = RgbParam(c, "CURSOR").value_or(kDefaultColour);
  m->base_colour = RgbParam(c, "BASE").value_or(0);
  m->frame = c.GetParamIntDefault("FRAME", 1);
  m->style = c.GetParamIntDefault("STYLE", 0);
  m->frame_level = Clamp32(int64_t{c.GetParamIntDefault("RATE", 16)} * 8);
  m->mouse_cursor = c.GetParamIntDefault("MOUSECURSOR", -1);
  m->keys = c.GetParamIntDefault("KEY", 1);
  if (ExactInts(c, "DEFAULT", v, 2)) {
    m->default_kind = v[0];
    m->default_value = v[1];
  }
  if (ExactInts(c, "CANCEL", v, 2)) {
    m->cancel_mode = v[0];
    m->cancel_command = v[1];
  }
  ReadTimeOut(c, *m);
  m->sound = c.GetParamIntDefault("SOUND", 1);
  return m;
}

// The menu's picture: PICSRC from the script store, else PIC bank PICBANK.
void ReadMenuPicture(GameCommand& c, MenuData& m) {
  std::string file;
  if (c.GetParamString("PICSRC", &file)) {
    m.picture = LoadImageByName(script::Context().script_store, file, false, false);
    return;
  }
  const int32_t bank = c.GetParamIntDefault("PICBANK", -1);
  if (bank == -1) return;
  const PicBank* b = bank >= 0 && bank < kPicBankCount ? &Context().scene.banks[bank] : nullptr;
  if (!b || !b->image) c.Fail("PICのバンク%d番は作成されていません", bank);
  m.picture = b->image;
}

script::ScriptCommand* MakeMenu(GameCommand& c, GameScene&, script::ExprNode*) {
  if (c.menu_data && c.menu_data->Running()) c.Fail("%s", kMenuRunning);
  std::unique_ptr<MenuData> m = ReadMenu(c);
  ReadMenuPicture(c, *m);
  // Data of a pass that left the block without its MENUEND goes now.
  FreeRecordMenu(c);
  c.menu_data = m.release();
  return c.NextCommand();
}

// The menu an item statement adds to, refused while it runs.
MenuData& ItemMenu(GameCommand& c) {
  MenuData& m = *FindMenuStart(c).menu_data;
  if (m.Running()) c.Fail("%s", kMenuRunning);
  return m;
}

// LABEL, COMMAND, SOUND, EXTRAPIC, EXTRATEXT, EXTRAFUNC and SELECT, which
// both kinds of item read.
void ReadItemCommon(GameCommand& c, MenuItem& item) {
  std::string text;
  if (c.GetParamString("LABEL", &text)) item.label = script::UpperName(text);
  item.command = c.GetParamIntDefault("COMMAND", -1);
  item.sound = c.GetParamIntDefault("SOUND", 1);
  int32_t v[8];
  const int count = CountInts(c, "EXTRAPIC", v, 8);
  if (count == 7 || count == 8) {
    item.flags |= kItemExtraPicture;
    item.extra_picture = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], count == 8 ? v[7] : 0};
  }
  if (c.GetParamStringAt("EXTRATEXT", 1, &item.extra_text)) {
    item.flags |= kItemExtraText;
    c.GetParamIntAt("EXTRATEXT", 0, &item.extra_text_window);
    c.GetParamIntAt("EXTRATEXT", 2, &item.extra_text_keep);
  }
  if (c.GetParamString("EXTRAFUNC", &text)) {
    item.extra_function = script::UpperName(text);
    item.flags |= kItemExtraFunction;
  }
  item.selectable = c.GetParamIntDefault("SELECT", 1);
  item.line = c.line;
}

script::ScriptCommand* TextMenu(GameCommand& c, GameScene&, script::ExprNode*) {
  MenuData& m = ItemMenu(c);
  MenuItem item;
  item.kind = kTextMenu;
  c.GetParamString("STR", &item.text);
  scene::TextOpArray ops;
  scene::CompileMessageText(&c, &ops, item.text);
  int32_t cells = 0;
  scene::TextOpsWidth(ops.Ops(), &cells);
  const int64_t width = int64_t{cells} * (m.font_size / 2);
  const int64_t height = int64_t{m.font_size} + m.pitch;
  int32_t pos[2];
  if (ExactInts(c, "POS", pos, 2)) {
    item.rect = RectAt(pos[0], pos[1], width, height);
  } else if (!m.items.empty()) {
    const base::Rect& last = m.items.back().rect;
    item.rect = RectAt(last.left, last.bottom, width, height);
  } else {
    item.rect = RectAt(0, 0, width, height);
  }
  item.colour = RgbParam(c, "COLOR").value_or(m.colour);
  item.focus_colour = RgbParam(c, "FOCUSCOLOR").value_or(m.focus_colour);
  ReadItemCommon(c, item);
  m.items.push_back(std::move(item));
  return c.NextCommand();
}

// AREAMAP: the non-black pixels of a bank's picture (or of an area of it)
// placed at (x, y) are the item's hot area. Answers the working area
// {x, y, w, h}; false without AREAMAP.
bool ReadAreaMap(GameCommand& c, MenuItem& item, int32_t* work) {
  int32_t v[7];
  const int count = CountInts(c, "AREAMAP", v, 7);
  if (count < 3) return false;
  const int32_t bank = v[2];
  const PicBank* b = bank >= 0 && bank < kPicBankCount ? &Context().scene.banks[bank] : nullptr;
  if (!b || !b->image) c.Fail("PICバンク(%d)が定義されていません。", bank);
  int32_t sx = 0, sy = 0, w = b->image->Bounds().right, h = b->image->Bounds().bottom;
  if (count == 7) {
    sx = v[3];
    sy = v[4];
    w = v[5];
    h = v[6];
  }
  item.rect = RectAt(v[0], v[1], w, h);
  item.area_map_source = RectAt(sx, sy, w, h);
  item.area_map_bank = bank;
  item.flags |= kItemAreaMap;
  const int32_t area[4] = {v[0], v[1], w, h};
  std::copy(area, area + 4, work);
  return true;
}

// SRC1 or SRC2 with POS1 or POS2 and RATE1 or RATE2.
void ReadItemPicture(GameCommand& c, MenuItem& item, const int32_t* work, int which) {
  const char* src = which == 1 ? "SRC1" : "SRC2";
  int32_t v[4];
  const int count = c.GetParamInts(src, v, 4);
  if (count >= 2) {
    // Two values take the item's size.
    const int32_t w = count >= 4 ? v[2] : work[2];
    const int32_t h = count >= 4 ? v[3] : work[3];
    (which == 1 ? item.source1 : item.source2) = RectAt(v[0], v[1], w, h);
    item.flags |= which == 1 ? kItemSource1 : kItemSource2;
  }
  int32_t pos[2] = {item.rect.left, item.rect.top};
  ExactInts(c, which == 1 ? "POS1" : "POS2", pos, 2);
  (which == 1 ? item.pos1 : item.pos2) = {pos[0], pos[1]};
  const int32_t rate = c.GetParamIntDefault(which == 1 ? "RATE1" : "RATE2", 32);
  (which == 1 ? item.level1 : item.level2) = Clamp32(int64_t{rate} * 8);
}

script::ScriptCommand* PicMenu(GameCommand& c, GameScene&, script::ExprNode*) {
  MenuData& m = ItemMenu(c);
  MenuItem item;
  item.kind = kPictureMenu;
  int32_t work[4] = {0, 0, 16, 16};
  if (!ReadAreaMap(c, item, work)) {
    c.GetParamInts("AREA", work, 4);
    item.rect = RectAt(work[0], work[1], work[2], work[3]);
  }
  ReadItemPicture(c, item, work, 1);
  ReadItemPicture(c, item, work, 2);
  const int32_t mode = c.GetParamIntDefault("MODE", 0);
  if (mode >= 1 && mode <= 3) item.flags |= static_cast<uint32_t>(mode) << 8;
  ReadItemCommon(c, item);
  m.items.push_back(std::move(item));
  return c.NextCommand();
}

// Frees the menu however the run is left, without waiting.
struct MenuGuard {
  GameCommand& start;
  ~MenuGuard() { FreeRecordMenu(start); }
};

script::ScriptCommand* MenuEnd(GameCommand& c, GameScene&, script::ExprNode*) {
  GameCommand& start = FindMenuStart(c);
  if (start.menu_data->Running()) c.Fail("%s", kMenuRunning);
  MenuGuard guard{start};
  const int result = RunMenu(start, c);
  const MenuData& m = *start.menu_data;
  int32_t command = -1;
  std::string label;
  if (result >= 0 && result < static_cast<int>(m.items.size())) {
    command = m.items[result].command;
    label = m.items[result].label;
  } else if (result == -1) {
    command = m.cancel_command;
  } else if (result == -2) {
    command = m.timeout_command;
  }
  c.SetIntVariable("@MENURESULT", result);
  c.SetIntVariable("@MENUCOMMAND", command);
  if (label.empty()) return c.NextCommand();
  script::ScriptCommand* target = c.Script()->FindLabel(label);
  if (!target) c.Fail(script::ScriptMessageText(script::kMsgLabelUndefined), label.c_str());
  return target;
}

constexpr GameCommandRow kCommandRows[] = {
    {"MAKEMENU", script::kCmdMakeMenu, kAnySubCommand, MakeMenu},
    {"TEXTMENU", script::kCmdTextMenu, kAnySubCommand, TextMenu},
    {"PICMENU", script::kCmdPicMenu, kAnySubCommand, PicMenu},
    {"MENUEND", script::kCmdMenuEnd, kAnySubCommand, MenuEnd},
};

}  // namespace

CommandFamily MenuFamily() {
  return {"MENUS", kCommandRows, {}};
}

}  // namespace vesqua::game
