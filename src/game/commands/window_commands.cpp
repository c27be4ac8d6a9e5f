// WINDOW: the message windows in their 32 slots: made with their size,
// frame, font, text style and colours, opened, paused, closed, cleared,
// deleted, chosen as the current window and changed later.
#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <string>

#include "base/utility.h"
#include "game/command_dispatch.h"
#include "game/context.h"
#include "game/game_command.h"
#include "game/message_wiring.h"
#include "game/param_lists.h"
#include "game/window_slots.h"
#include "graphics/text_style.h"
#include "scene/layer.h"
#include "scene/message_window.h"
#include "script/command_table.h"
#include "script/context.h"
#include "script/symbol.h"

namespace vesqua::game {
namespace {

// Carries out the WINDOW statement. Window sends MAKE and DEFAULT to code of their own and the
// other sub-commands through OnWindow, which finds the window first and does nothing on an empty
// slot. MAKE gathers its parameters in MakeParams before it touches the slot, while MODE changes
// just what the statement names; both set the text style through TextLook. A filled slot in
// scene.windows holds a reference to its window, so releasing it and nulling the slot belong
// together. DEFAULT sets current_window, the number OnWindow falls back on.
enum WindowSubCommand : int {
  kMake = 0,
  kOpen = 1,
  kPause = 2,
  kClose = 3,
  kClear = 4,
  kDelete = 5,
  kDefault = 6,
  kMode = 7,
};

// Tested against the held input bits in Pause; one of these bits is enough.
constexpr uint32_t kSkipKeys = 0x32000;
constexpr const char* kMinchoFace = "ＭＳ 明朝";

// Keeps "not given" apart from a given 0: in MODE, SHADOW 0 switches the shadow off, while no
// SHADOW leaves it as it is.
std::optional<int32_t> OptionalInt(GameCommand& c, const char* name) {
  int32_t v = 0;
  if (c.GetParamInt(name, &v)) return v;
  return std::nullopt;
}

// "LEFT", "CENTER", "RIGHT" in any case; none for another text.
std::optional<uint32_t> Alignment(const std::string& text) {
  const std::string word = script::UpperName(text);
  if (word == "CENTER") return scene::kAlignCenter;
  if (word == "LEFT") return scene::kAlignLeft;
  if (word == "RIGHT") return scene::kAlignRight;
  return std::nullopt;
}

// Eight level steps for each unit of RATE, so the default 16 gives 128. The product is formed in
// 64 bits and then clamped, so a RATE of 5000 gives 32767 instead of wrapping at 40000.
int16_t FrameLevel(int32_t rate) {
  return static_cast<int16_t>(std::clamp<int64_t>(int64_t{rate} * 8, INT16_MIN, INT16_MAX));
}

// A negative number becomes 0; a bare cast would turn -1 into 4294967295.
uint32_t Unsigned(int32_t v) {
  return static_cast<uint32_t>(std::max(v, 0));
}

// The style switches and colours MAKE and MODE share; none when not given.
struct TextLook {
  std::optional<int32_t> shadow, bold, outline;
  std::optional<uint32_t> colour, outline_colour, shadow_colour;
  std::optional<uint32_t> align;

  static TextLook Read(GameCommand& c) {
    TextLook t;
    t.shadow = OptionalInt(c, "SHADOW");
    t.bold = OptionalInt(c, "BOLD");
    t.outline = OptionalInt(c, "HUKURO");
    t.colour = BgrParam(c, "COLOR");
    t.outline_colour = BgrParam(c, "HUKUROCOLOR");
    t.shadow_colour = BgrParam(c, "SHADOWCOLOR");
    std::string align;
    if (c.GetParamString("ALIGN", &align)) t.align = Alignment(align);
    return t;
  }

  void Apply(scene::TextRenderer& r) const {
    // Starts from the renderer's present flags, so bits that no parameter names survive. For each
    // switch, none keeps the bit, 0 clears it and another value sets it.
    uint32_t flags = r.GetFlags();
    const auto set = [&flags](const std::optional<int32_t>& on, uint32_t bit) {
      if (on) flags = *on ? flags | bit : flags & ~bit;
    };
    set(shadow, graphics::kTextShadow);
    set(bold, graphics::kTextBold);
    set(outline, graphics::kTextOutline);
    r.SetFlags(flags);
    if (align) r.SetAlignment(*align);
    if (colour) r.SetColour(*colour);
    if (outline_colour) r.SetOutlineColour(*outline_colour);
    if (shadow_colour) r.SetShadowColour(*shadow_colour);
  }
};

struct MakeParams {
  int number = 0;
  int32_t font = 16, pitch = 0, rate = 16, fade = 0, antialias = 0, auto_close = 1;
  int32_t margin[4] = {8, 8, 8, 8};  // left, right, top, bottom
  int32_t pos[2] = {0, 0};
  int32_t size[2] = {128, 128};
  int32_t layer = 0;
  int32_t style = 0;
  uint32_t base = 0;
  int32_t wait = 0;
  TextLook look;
};

MakeParams ReadMake(GameCommand& c) {
  MakeParams p;
  p.font = c.GetParamIntDefault("FONT", 16);
  p.pitch = c.GetParamIntDefault("PITCH", 0);
  // Without NUMBER this is slot 0, not the current window as in OnWindow.
  p.number = WindowNumberParam(c, 0);
  p.rate = c.GetParamIntDefault("RATE", 16);
  p.fade = c.GetParamIntDefault("FADE", 0);
  p.antialias = c.GetParamIntDefault("ANTIALIAS", 0);
  p.auto_close = c.GetParamIntDefault("AUTOCLOSE", 1);
  ExactInts(c, "MARGIN", p.margin, 4);
  c.GetParamInts("POS", p.pos, 2);
  c.GetParamInts("SIZE", p.size, 2);
  p.layer = c.GetParamIntDefault("LAYER", Options().Values().window_layer);
  p.style = c.GetParamIntDefault("STYLE", 0);
  p.base = RgbParam(c, "BASE").value_or(0);
  p.look = TextLook::Read(c);
  // ALIGN defaults to LEFT here; an unknown word leaves the renderer's.
  if (!c.FindParam("ALIGN")) p.look.align = scene::kAlignLeft;
  // Filling in the three switches makes Apply set or clear each bit on a new window. MODE skips
  // this step, so there an absent switch changes nothing.
  p.look.shadow = p.look.shadow.value_or(1);
  p.look.bold = p.look.bold.value_or(1);
  p.look.outline = p.look.outline.value_or(0);
  p.wait = c.GetParamIntDefault("WAIT", 0);
  return p;
}

// A layer outside the scene's takes the window layer setting, then the top.
scene::Layer* WindowLayer(int32_t n) {
  // The last lookup is handed back untested, so the caller must check for null.
  const GameScene& scene = Context().scene;
  if (scene::Layer* layer = scene.LayerAt(n)) return layer;
  base::DebugPrintf("WINDOW: layer %d is no scene layer\n", n);
  if (scene::Layer* layer = scene.LayerAt(Options().Values().window_layer)) return layer;
  return scene.LayerAt(kLayerCount - 1);
}

// Lets a unique_ptr give up its reference through Release instead of deleting a node that others
// may still hold.
struct NodeReleaser {
  void operator()(scene::SceneNode* node) const { node->Release(); }
};

void Make(GameCommand& c, GameScene& scene) {
  const MakeParams p = ReadMake(c);
  scene::Layer* layer = WindowLayer(p.layer);
  // A reference to the table entry, so the assignments below change the slot itself.
  scene::MessageWindow*& slot = scene.windows[p.number];
  if (slot) slot->Release();
  // Nulled at once, because the function can still end without a new window and the slot would
  // then point at the released one.
  slot = nullptr;
  if (!layer) return;  // no scene to show it in
  // Released again when the font cannot be had.
  std::unique_ptr<scene::MessageWindow, NodeReleaser> window(new scene::MessageWindow(
      p.size[0], p.size[1], p.margin[0], p.margin[1], p.margin[2], p.margin[3], p.antialias != 0));
  window->SetAutoClose(Unsigned(p.auto_close));
  window->PaintFrame(p.style, p.base);
  scene::SurfaceTextRenderer& r = *window->Renderer();
  p.look.Apply(r);
  window->SetEffect(static_cast<uint32_t>(p.fade));
  r.SetFont(p.font, p.pitch, p.antialias ? kMinchoFace : nullptr);
  window->SetCharWait(Unsigned(p.wait));
  window->Frame()->Params().level = FrameLevel(p.rate);
  // RATE 0 hides the frame as well as giving it level 0.
  if (p.rate == 0) window->Frame()->Hide();
  window->SetPos(static_cast<float>(p.pos[0]), static_cast<float>(p.pos[1]));
  // Joins the layer only after the font is set, so a failure there leaves no child behind.
  layer->AddChild(window.get());
  window->Hide();
  // The reference passes to the slot; DELETE or the next MAKE of this number releases it.
  slot = window.release();
}

void ChangeMode(GameCommand& c, scene::MessageWindow& window) {
  TextLook::Read(c).Apply(*window.Renderer());
  int32_t pos[2];
  // pos has no start value, so it may be read only inside this branch.
  if (ExactInts(c, "POS", pos, 2)) {
    window.SetPos(static_cast<float>(pos[0]), static_cast<float>(pos[1]));
  }
  if (std::optional<int32_t> fade = OptionalInt(c, "FADE")) {
    window.SetEffect(static_cast<uint32_t>(*fade));
  }
  if (std::optional<int32_t> wait = OptionalInt(c, "WAIT")) window.SetCharWait(Unsigned(*wait));
  if (std::optional<int32_t> on = OptionalInt(c, "AUTOCLOSE")) window.SetAutoClose(Unsigned(*on));
  const std::optional<int32_t> style = OptionalInt(c, "STYLE");
  const std::optional<uint32_t> base = RgbParam(c, "BASE");
  // PaintFrame takes both values, so the one not given comes from the window: STYLE alone repaints
  // in the present base colour.
  if (style || base) {
    window.PaintFrame(style.value_or(window.FrameStyle()), base.value_or(window.BaseColour()));
  }
}

void Pause(GameCommand& c, scene::MessageWindow& window) {
  int32_t mode = c.GetParamIntDefault("MODE", -1);
  // An explicit MODE -1 counts as absent too and takes the MESSWAIT setting.
  if (mode == -1) mode = Options().Values().messwait_mode;
  script::ScriptHost& host = script::Host();
  const int32_t skip_pause = Options().Values().skip_pause;
  // A skip key held at this moment replaces the message wait with a fixed pause: a setting of 50
  // waits 50 ms, and with flags 0 neither a press nor a skip key cuts it short. With the setting
  // at 0, a held key makes no difference here.
  if (skip_pause > 0 && (host.Input().held & kSkipKeys)) {
    host.WaitInputTime(static_cast<uint32_t>(skip_pause), 0);
    return;
  }
  WaitMessageEnd(&window, mode);
}

// Every sub-command but MAKE and DEFAULT: the slot of NUMBER or the current
// window; an empty slot does nothing.
void OnWindow(GameCommand& c, GameScene& scene) {
  const int n = WindowNumberParam(c, scene.current_window);
  scene::MessageWindow* window = WindowAt(n);
  if (!window) return;
  switch (c.sub_command) {
    case kOpen:
    case kClose:
      if (std::optional<int32_t> fade = OptionalInt(c, "FADE")) {
        // Set before Open or Close so that this very change uses it; without FADE the effect set
        // earlier stays.
        window->SetEffect(static_cast<uint32_t>(*fade));
      }
      c.sub_command == kOpen ? window->Open() : window->Close();
      break;
    case kPause: Pause(c, *window); break;
    case kClear:
      window->Renderer()->Clear(0);
      // Clearing and moving the cursor are separate steps; without this one the next text would
      // not start at the origin.
      window->Renderer()->SetCursor(0, 0);
      break;
    case kDelete:
      window->Release();
      // current_window is left alone, so later statements that fall back on this number find an
      // empty slot and do nothing.
      scene.windows[n] = nullptr;
      break;
    case kMode: ChangeMode(c, *window); break;
    default: break;
  }
}

script::ScriptCommand* Window(GameCommand& c, GameScene& scene, script::ExprNode*) {
  switch (c.sub_command) {
    case kMake: Make(c, scene); break;
    // Without NUMBER the current window is 0 again; the slot need not hold a window yet.
    case kDefault: scene.current_window = c.GetParamIntDefault("NUMBER", 0); break;
    default: OnWindow(c, scene); break;
  }
  return c.NextCommand();
}

// One row takes every sub-command, which is why Window switches on the number itself.
constexpr GameCommandRow kCommandRows[] = {
    {"WINDOW", script::kCmdWindow, kAnySubCommand, Window},
};

}  // namespace

CommandFamily WindowFamily() {
  // The empty last member is the event table: this family answers statements only.
  return {"WINDOW", kCommandRows, {}};
}

}  // namespace vesqua::game
