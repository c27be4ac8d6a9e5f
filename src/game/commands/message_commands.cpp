// The message, print and wait statements: '#' and '##' text lines, PRINT,
// WAITKEY and MESSWAIT; the end-of-message wait a window asks for at a
// pause of the markup, and the windows' part of a return to the roll-back
// point.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "game/centred_text.h"
#include "game/command_dispatch.h"
#include "game/context.h"
#include "game/game_command.h"
#include "game/game_script.h"
#include "game/message_wiring.h"
#include "game/window_slots.h"
#include "scene/message_window.h"
#include "scene/text_ops.h"
#include "scene/text_renderer.h"
#include "script/command_table.h"
#include "script/context.h"
#include "script/text_script.h"

namespace vesqua::game {
namespace {

// WAITKEY's outcomes.
constexpr uint32_t kDecideBits = 0x1010;   // left button, OK
constexpr uint32_t kRefuseBits = 0x32020;  // cancel, right button, either Shift
// WaitInputTime's flag: a new press ends the wait (and it waits for the
// release).
constexpr int kWaitOnPress = 1;
// PRINT WIDTH's reach: a wider field is blanks past what a page can hold.
constexpr int32_t kMaxFieldWidth = 4096;

std::string MessageText(GameCommand& c) {
  script::ParamEntry* first = c.params;
  if (!first || first->name) return std::string();
  return c.EvalToString(first->value);
}

// The window's character wait at the player's text speed.
uint32_t CharacterDelay(const scene::MessageWindow& window) {
  const int64_t speed = std::max(Options().Values().text_speed, 0);
  return static_cast<uint32_t>(std::min<int64_t>(window.CharWait() * speed / 100, UINT32_MAX));
}

uint32_t SkipPause() {
  return static_cast<uint32_t>(std::max(Options().Values().skip_pause, 0));
}

// The current window opened for a text line, its renderer given the skip
// pause; null when that slot is empty.
scene::MessageWindow* OpenForText() {
  scene::MessageWindow* window = CurrentWindow();
  if (!window) return nullptr;
  window->Open();
  window->Renderer()->SetSkipPause(SkipPause());
  return window;
}

// MESSAGE: the current window cleared, the text shown, the end-of-message
// wait, one frame, and the window closed when it closes by itself.
script::ScriptCommand* Message(GameCommand& c, GameScene&, script::ExprNode*) {
  const std::string text = MessageText(c);
  scene::MessageWindow* window = OpenForText();
  if (!window) return c.NextCommand();
  scene::SurfaceTextRenderer& r = *window->Renderer();
  r.Clear(0);
  r.SetCursor(0, 0);
  const uint32_t delay = CharacterDelay(*window);
  if (r.Alignment() == scene::kAlignCenter) {
    RenderCentred(r, &c, RenderColour(r), delay, text);
  } else {
    r.Print(&c, RenderColour(r), delay, text);
  }
  WaitMessageEnd(window, Options().Values().messwait_mode);
  script::Host().WaitFrame();
  // Another thread may have replaced the window while this one waited.
  if (CurrentWindow() == window && window->AutoClose()) window->Close();
  return c.NextCommand();
}

// MESSAGE2: a line added to the current window; no wait.
script::ScriptCommand* AddMessage(GameCommand& c, GameScene&, script::ExprNode*) {
  const std::string text = MessageText(c);
  scene::MessageWindow* window = OpenForText();
  if (!window) return c.NextCommand();
  scene::SurfaceTextRenderer& r = *window->Renderer();
  const uint32_t delay = CharacterDelay(*window);
  if (r.Alignment() == scene::kAlignCenter) {
    RenderCentredAdded(r, &c, RenderColour(r), delay, text);
    return c.NextCommand();
  }
  const scene::Point before = r.GetCursor();
  r.SetCursor(0, before.y);
  r.Print(&c, RenderColour(r), delay, text);
  if (!(r.GetCursor() == before)) r.NewLine();
  return c.NextCommand();
}

struct PrintParams {
  int number = 0;
  std::optional<int32_t> x, y;  // LOCATE
  bool centre = false;
  std::string text;
  uint32_t wait = 0;
  bool pause = false;
};

PrintParams ReadPrint(GameCommand& c) {
  PrintParams p;
  p.number = WindowNumberParam(c, Context().scene.current_window);
  int32_t locate[2];
  const int n = c.GetParamInts("LOCATE", locate, 2);
  if (n >= 1) p.x = locate[0];
  if (n >= 2) p.y = locate[1];
  if (n == 0 && c.GetParamInt("LOCATE", &locate[0])) p.x = locate[0];
  std::string align = "TOPLEFT";
  c.GetParamString("ALIGN", &align);
  p.centre = script::UpperName(align) == "CENTER";
  std::string str;
  const bool has_str = c.GetParamString("STR", &str);
  const int32_t value = c.GetParamIntDefault("VALUE", 0);
  p.wait = static_cast<uint32_t>(std::max(c.GetParamIntDefault("WAIT", 0), 0));
  const int32_t width =
      std::clamp(c.GetParamIntDefault("WIDTH", 0), -kMaxFieldWidth, kMaxFieldWidth);
  p.pause = c.GetParamIntDefault("PAUSE", 0) != 0;
  p.text = has_str ? str : std::to_string(value);
  // As "%*s" and "%*d" pad: blanks before for a positive width, after for
  // a negative one.
  const size_t field = static_cast<size_t>(std::abs(width));
  if (p.text.size() < field) {
    p.text.insert(width > 0 ? 0 : p.text.size(), field - p.text.size(), ' ');
  }
  return p;
}

// PRINT: text or a number at a place in a window, neither opened nor
// cleared.
script::ScriptCommand* Print(GameCommand& c, GameScene&, script::ExprNode*) {
  const PrintParams p = ReadPrint(c);
  scene::MessageWindow* window = WindowAt(p.number);
  if (!window) return c.NextCommand();
  scene::SurfaceTextRenderer& r = *window->Renderer();
  const scene::Point cursor = r.GetCursor();
  const int32_t x = p.x.value_or(cursor.x);
  const int32_t y = p.y.value_or(cursor.y);
  scene::TextOpArray ops;
  scene::CompileMessageText(&c, &ops, p.text);
  r.SetCursor(p.centre ? CentredStartX(r, ops.Ops()) : x, y);
  r.RenderOps(&c, RenderColour(r), p.wait, ops.Ops());
  if (p.pause && WindowAt(p.number) == window) window->OnMessage(scene::kMsgWaitClick, 0, 0);
  return c.NextCommand();
}

// WAITKEY: 0 for a left click or OK, 1 for cancel, a right click or Shift,
// 2 for anything else; in WAITKEYRESULT and as the statement's value.
script::ScriptCommand* WaitKey(GameCommand& c, GameScene&, script::ExprNode* argument) {
  const int32_t mode = c.GetParamIntDefault("MODE", 1);
  // The icon has two styles; every mode but 0 waits with style 1.
  const uint32_t bits =
      mode == 0 ? script::Host().WaitInputTime(0, kWaitOnPress) : WaitClickIcon(1);
  const int32_t result = bits & kDecideBits ? 0 : bits & kRefuseBits ? 1 : 2;
  c.SetIntVariable("WAITKEYRESULT", result);
  if (argument) argument->SetInt(result);
  return c.NextCommand();
}

// MESSWAIT: the end-of-message wait outside any window.
script::ScriptCommand* MessWait(GameCommand& c, GameScene&, script::ExprNode*) {
  int32_t mode = c.GetParamIntDefault("MODE", -1);
  if (mode == -1) mode = Options().Values().messwait_mode;
  WaitMessageEnd(nullptr, mode);
  return c.NextCommand();
}

// A pause of 0 in a window's text (a = the window): the end-of-message
// wait there.
intptr_t MessagePause(GameScript&, GameScene&, intptr_t window, intptr_t) {
  WaitMessageEnd(reinterpret_cast<scene::MessageWindow*>(window), Options().Values().messwait_mode);
  return 1;
}

// Before a return to the roll-back point: every window closed at once.
intptr_t CloseWindows(GameScript&, GameScene& scene, intptr_t, intptr_t) {
  for (scene::MessageWindow* window : scene.windows) {
    if (!window) continue;
    const uint32_t effect = window->Effect();
    window->SetEffect(0);
    window->Close();
    window->SetEffect(effect);
  }
  return 1;
}

constexpr GameCommandRow kCommandRows[] = {
    {"MESSAGE", script::kCmdMessage, kAnySubCommand, Message},
    {"MESSAGE2", script::kCmdMessage2, kAnySubCommand, AddMessage},
    {"PRINT", script::kCmdPrint, kAnySubCommand, Print},
    {"WAITKEY", script::kCmdWaitKey, kAnySubCommand, WaitKey},
    {"MESSWAIT", script::kCmdMessWait, kAnySubCommand, MessWait},
};

constexpr GameEventRow kEventRows[] = {
    {scene::kEventMessagePause, "message pause", MessagePause},
    {script::kEventRollBack, "roll back: windows", CloseWindows},
};

}  // namespace

CommandFamily MessageFamily() {
  return {"MESSAGES", kCommandRows, kEventRows};
}

}  // namespace vesqua::game
