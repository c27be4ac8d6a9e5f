// CHATTEXT LOAD, DELETE and OPEN: a text file wrapped into the chat-text
// store, and the modal view that scrolls it while a script label draws the
// buttons and the bar and decides when to close.
#include <algorithm>
#include <exception>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "base/archive/store.h"
#include "base/exception_handle.h"
#include "base/utility.h"
#include "game/chat_text_scroll.h"
#include "game/chat_text_store.h"
#include "game/command_dispatch.h"
#include "game/game_command.h"
#include "game/game_scene.h"
#include "game/game_script.h"
#include "scene/chat_text_view.h"
#include "scene/layer.h"
#include "script/command_table.h"
#include "script/context.h"
#include "script/param_entry.h"
#include "script/symbol.h"

namespace vesqua::game {
namespace {

enum ChatTextSub { kLoad = 0, kDelete = 1, kOpen = 2 };

ChatTextStore& StoreOf(GameScene& scene) {
  if (!scene.chat_store) scene.chat_store = std::make_unique<ChatTextStore>();
  return *scene.chat_store;
}

// The view reads the store's lines: while it is open (in a callback, or
// from another thread) the store stays as it is.
bool RefusedWhileOpen(const GameScene& scene, const char* statement) {
  if (!scene.chat_view) return false;
  base::DebugPrintf("%s: refused while the chat text view is open\n", statement);
  return true;
}

script::ScriptCommand* Load(GameCommand& c, GameScene& scene, script::ExprNode* argument) {
  ChatTextStore& store = StoreOf(scene);
  if (!RefusedWhileOpen(scene, "CHATTEXT LOAD")) {
    std::string file;
    if (!c.GetParamString("FILE", &file)) c.Fail("ロードするファイル名を指定してください。");
    const int64_t column = c.GetParamIntDefault("COLUMN", 40);
    const int32_t indent = c.GetParamIntDefault("INDENTCHAR", kDefaultIndentChar);
    base::Archive* archive = script::Context().script_store;
    std::string found;
    if (!archive || !base::FindDataFile(archive, file.c_str(), &found)) {
      c.Fail("Script: file not found '%s'", file.c_str());
    }
    bool read = true;
    base::Block text;
    try {
      text = base::LoadArchiveEntry(archive, found.c_str());
    } catch (const base::ExceptionHandle&) {
      read = false;
    }
    if (!read) c.Fail("Script: file not found '%s'", file.c_str());
    store.indent_char = static_cast<uint16_t>(indent);
    const int64_t width = std::clamp<int64_t>(column * 2, INT32_MIN, INT32_MAX);
    ChatTextWrapLines(store, reinterpret_cast<const char*>(text.data()), text.size(),
                      static_cast<int32_t>(width));
  }
  if (argument) argument->SetInt(static_cast<int32_t>(store.lines.size()));
  return c.NextCommand();
}

script::ScriptCommand* Delete(GameCommand& c, GameScene& scene, script::ExprNode*) {
  if (!RefusedWhileOpen(scene, "CHATTEXT DELETE")) {
    scene.chat_store = std::make_unique<ChatTextStore>();
  }
  return c.NextCommand();
}

struct OpenParams {
  int32_t x = 0;  // POS
  int32_t y = 0;
  int32_t font = 16;
  int32_t char_spacing = 0;  // PITCH
  int32_t line_spacing = 0;
  int32_t width = 0;  // SIZE
  int32_t height = 0;
  uint32_t colour = 0xFFFFFF;  // 0x00BBGGRR
  ChatTextAreas areas;
  bool cancel = true;
  std::string callback;  // upper-cased
  int32_t layer = kLayerCount - 1;
};

// x, y, width, height as the rectangle (x, y, x + width, y + height).
base::Rect Area(GameCommand& c, const char* name, const char* missing) {
  int32_t v[4];
  if (c.GetParamInts(name, v, 4) != 4) c.Fail("%s", missing);
  return base::Rect{v[0], v[1], static_cast<int32_t>(int64_t{v[0]} + v[2]),
                    static_cast<int32_t>(int64_t{v[1]} + v[3])};
}

OpenParams ReadOpen(GameCommand& c) {
  OpenParams p;
  int32_t v[4];
  if (c.GetParamInts("POS", v, 2) == 2) p.x = v[0], p.y = v[1];
  p.font = c.GetParamIntDefault("FONT", 16);
  if (c.GetParamInts("PITCH", v, 2) == 2) p.char_spacing = v[0], p.line_spacing = v[1];
  // The line height divides the page into lines.
  if (int64_t{p.font} + p.line_spacing <= 0) c.Fail("FONTパラメータの値が不正です。");
  p.width = static_cast<int32_t>(
      std::clamp<int64_t>((int64_t{p.font} + p.char_spacing) * 40, 0, INT32_MAX));
  p.height = static_cast<int32_t>(
      std::clamp<int64_t>((int64_t{p.font} + p.line_spacing) * 30, 0, INT32_MAX));
  if (c.GetParamInts("SIZE", v, 2) == 2) p.width = std::max(v[0], 0), p.height = std::max(v[1], 0);
  if (c.GetParamInts("COLOR", v, 3) == 3) {
    p.colour = uint32_t(v[0] & 0xFF) | uint32_t(v[1] & 0xFF) << 8 | uint32_t(v[2] & 0xFF) << 16;
  }
  p.areas.up = Area(c, "UPBUTTON", "UPBUTTONパラメータを指定して下さい。");
  p.areas.down = Area(c, "DOWNBUTTON", "DOWNBUTTONパラメータを指定して下さい。");
  p.areas.track = Area(c, "SCROLL", "SCROLLパラメータを指定して下さい。");
  if (c.GetParamInts("BAR", v, 2) != 2) c.Fail("BARパラメータを指定して下さい。");
  p.areas.bar_width = v[0];
  p.areas.bar_height = v[1];
  p.cancel = c.GetParamIntDefault("CANCEL", 1) != 0;
  if (!c.GetParamString("CALLBACK", &p.callback)) c.Fail("CALLBACKパラメータを指定して下さい。");
  if (p.callback.empty()) c.Fail("CALLBACKパラメータのラベル名が不正です。");
  p.callback = script::UpperName(p.callback);
  p.layer = c.GetParamIntDefault("LAYER", kLayerCount - 1);
  if (p.layer < 0 || p.layer >= kLayerCount) {
    base::DebugPrintf("CHATTEXT OPEN: layer %d is no game layer, 23 is taken\n", p.layer);
    p.layer = kLayerCount - 1;
  }
  return p;
}

// Named integer arguments of a callback call, in order.
script::ParamEntry* Arguments(std::initializer_list<std::pair<const char*, int32_t>> args) {
  script::ParamEntry* first = nullptr;
  script::ParamEntry** tail = &first;
  for (const auto& [name, value] : args) {
    *tail = new script::ParamEntry(name, script::MakeIntNode(value));
    tail = &(*tail)->next;
  }
  return first;
}

uint32_t RepeatingKeys() {
  script::ScriptHost& host = script::Host();
  uint32_t keys = 0;
  for (auto [key, bit] :
       {std::pair{0xC9, kChatPageUp}, {0xD1, kChatPageDown}, {0xC7, kChatHome}, {0xCF, kChatEnd}}) {
    if (host.KeyRepeat(key)) keys |= bit;
  }
  return keys;
}

// The view in a layer at POS at the end of the game layer, then the loop
// until the callback or a cancel press closes it.
void RunView(GameCommand& c, GameScene& scene, const OpenParams& p) {
  auto* layer = new scene::Layer;
  layer->SetPos(static_cast<float>(p.x), static_cast<float>(p.y));
  if (scene::Layer* game_layer = scene.LayerAt(p.layer)) game_layer->AddChild(layer);
  scene.chat_layer = layer;
  const ChatTextStore& store = StoreOf(scene);
  auto* view = new scene::ChatTextView(p.width, p.height, p.font, p.char_spacing, p.line_spacing,
                                       &store.lines);
  layer->AddChild(view);
  scene.chat_view = view;
  view->Style().text_color = p.colour;
  view->Redraw(0);

  GameScript& script = c.Game();
  const char* label = p.callback.c_str();
  ChatTextScroll scroll(
      view, p.areas, static_cast<int64_t>(store.lines.size()), p.height / (p.font + p.line_spacing),
      [&](int32_t mode, int32_t a, int32_t b) {
        if (mode == 0) {
          script.CallWithArgs(label, Arguments({{"MODE", 0}, {"X", a}, {"Y", b}}), nullptr);
        } else {
          script.CallWithArgs(label, Arguments({{"MODE", mode}, {"FOCUS", a}}), nullptr);
        }
      });
  scroll.Open();
  // Made once: a MODE 3 call that gives back nothing keeps the last answer.
  script::ExprNode answer;
  for (;;) {
    script::Host().WaitFrame();
    script.CallWithArgs(label, Arguments({{"MODE", 3}}), &answer);
    if (answer.IsIntConst() && answer.value.integer == 0) return;
    if (scroll.Step(script::Host().Input(), RepeatingKeys(), p.cancel)) return;
  }
}

// Whatever ends the loop (the callback, a cancel, an error or a request
// from a callback or a frame), the view, its layer and the text go first;
// what was thrown goes on after that, outside any handler.
script::ScriptCommand* Open(GameCommand& c, GameScene& scene, script::ExprNode*) {
  if (RefusedWhileOpen(scene, "CHATTEXT OPEN")) return c.NextCommand();
  const OpenParams p = ReadOpen(c);
  std::exception_ptr held;
  try {
    RunView(c, scene, p);
  } catch (...) {
    held = std::current_exception();
  }
  if (scene.chat_layer) scene.chat_layer->Release();  // the view with it
  scene.chat_layer = nullptr;
  scene.chat_view = nullptr;
  scene.chat_store = std::make_unique<ChatTextStore>();
  if (held) std::rethrow_exception(held);
  return c.NextCommand();
}

constexpr GameCommandRow kCommandRows[] = {
    {"CHATTEXT LOAD", script::kCmdChatText, kLoad, Load},
    {"CHATTEXT DELETE", script::kCmdChatText, kDelete, Delete},
    {"CHATTEXT OPEN", script::kCmdChatText, kOpen, Open},
};

}  // namespace

CommandFamily ChatTextFamily() {
  return {"CHATTEXT", kCommandRows, {}};
}

}  // namespace vesqua::game
