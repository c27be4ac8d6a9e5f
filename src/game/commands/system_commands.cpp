// SYSTEM's game-wide control: reset, load and save, the snapshots and the
// roll-back point, the random order table, the layers, debug output, the
// screen restart and the frame's key presses.
#include <algorithm>
#include <array>
#include <ctime>
#include <optional>
#include <string>

#include "base/utility.h"
#include "game/command_dispatch.h"
#include "game/context.h"
#include "game/game_command.h"
#include "game/game_scene.h"
#include "game/save_file.h"
#include "game/save_slot_chooser.h"
#include "platform/debug_out.h"
#include "scene/layer.h"
#include "script/command_table.h"
#include "script/context.h"
#include "script/script_exception.h"
#include "script/snapshot.h"
#include "script/text_script.h"

namespace vesqua::game {
namespace {

// Carries out the SYSTEM statements, which act on the whole game and not on one picture or sound.
// A handler reads its parameters, calls the save, snapshot, scene or system code and usually
// returns the next command. Three can leave that path: RESET may throw, SUBRECOVER may go back to
// the roll-back point, and SCREEN returns null to end the chain. LOAD tells the script its outcome
// through three global variables, which RESET MODE 1 carries across its clearing. The word numbers
// have gaps, so each is written out and pairs a table row with its handler.
enum SystemWord : int {
  kReset = 0,
  kLoad = 1,
  kSnap = 2,
  kRecover = 3,
  kRandomInit = 5,
  kSubSnap = 6,
  kSubRecover = 7,
  kRandomOrder = 8,
  kLayer = 9,
  kSave = 10,
  kReport = 11,
  kScreen = 13,
  kFlashKey = 15,
};

constexpr const char* kRunMode = "@_RUNMODE_";
constexpr const char* kLoadFlag = "@_LOADFLAG_";
constexpr const char* kLoadNumber = "@_LOADNUMBER_";
constexpr int32_t kOrderEntries = 256;
constexpr int kLayerListMax = 64;
constexpr int32_t kScreenRequest = 2;

bool ValidSlot(int32_t slot) {
  return slot >= 0 && slot < kSaveSlotCount;
}

// Gives the script the outcome of a LOAD: flag 1 with the slot number after a success, flag 0 with
// -1 when nothing was loaded. The run mode goes to 0 either way.
void SetLoadVariables(int32_t flag, int32_t number) {
  script::VariableMap& globals = script::Context().globals;
  globals.SetInt(kRunMode, 0);
  globals.SetInt(kLoadFlag, flag);
  globals.SetInt(kLoadNumber, number);
}

// MODE 0: the next frame raises the reset; MODE 1: every global goes but
// the three system variables that are integers.
script::ScriptCommand* Reset(GameCommand& c, GameScene&, script::ExprNode*) {
  const int32_t mode = c.GetParamIntDefault("MODE", 0);
  if (mode == 0) {
    const bool pending = System().RequestReset();
    script::Host().WaitFrame();
    // When RequestReset returned false the exception is raised here, after the frame has passed,
    // so the statement after RESET is not reached.
    if (!pending) throw script::ScriptException{script::kRequestReset};
  } else if (mode == 1) {
    script::VariableMap& globals = script::Context().globals;
    // The values are copied out before Clear, which removes the entries the pointers lead to. An
    // empty optional marks a variable that did not exist, so it stays absent afterwards and does
    // not come back as 0.
    std::array<std::optional<int32_t>, 3> kept;
    const char* names[] = {kRunMode, kLoadFlag, kLoadNumber};
    for (size_t i = 0; i < kept.size(); ++i) {
      if (const script::VarEntry* v = globals.Find(script::kVarInt, names[i])) {
        kept[i] = v->value.integer;
      }
    }
    globals.Clear();
    for (size_t i = 0; i < kept.size(); ++i) {
      if (kept[i]) globals.SetInt(names[i], *kept[i]);
    }
  }
  return c.NextCommand();
}

// The script goes on with the loaded variables; nothing loaded (a cancel,
// a bad number, a missing slot) reads as a cancel.
script::ScriptCommand* Load(GameCommand& c, GameScene&, script::ExprNode*) {
  int32_t number = c.GetParamIntDefault("NUMBER", -1);
  // -1 has two meanings in turn: before this line no slot was named, so the player is asked; after
  // it the player chose none. That is why the same test follows again.
  if (number == -1) number = ChooseLoadSlot();
  if (number == -1) {
    SetLoadVariables(0, -1);
    return c.NextCommand();
  }
  if (!ValidSlot(number)) {
    base::DebugPrintf("SYSTEM LOAD: no save slot %d\n", number);
    return c.NextCommand();
  }
  if (!LoadSlot(Saves(), number)) {
    base::DebugPrintf("SYSTEM LOAD: slot %d was not loaded\n", number);
    SetLoadVariables(0, -1);
    return c.NextCommand();
  }
  // Set after LoadSlot, so that the flag and number land among the loaded variables and are not
  // replaced by them.
  SetLoadVariables(1, number);
  return c.NextCommand();
}

script::ScriptCommand* Save(GameCommand& c, GameScene&, script::ExprNode*) {
  const int32_t number = c.GetParamIntDefault("NUMBER", -1);
  // Without a NUMBER the dialog does the whole save, and CAPTION and COMMENT are not read.
  if (number == -1) {
    SaveThroughDialog();
    return c.NextCommand();
  }
  if (!ValidSlot(number)) {
    base::DebugPrintf("SYSTEM SAVE: no save slot %d\n", number);
    return c.NextCommand();
  }
  std::string caption, comment;
  const bool has_caption = c.GetParamString("CAPTION", &caption);
  const bool has_comment = c.GetParamString("COMMENT", &comment);
  // Null means that the parameter was not given; an empty string in the script is still passed on
  // as a string.
  if (!SaveSlot(Saves(), number, has_caption ? &caption : nullptr,
                has_comment ? &comment : nullptr)) {
    base::DebugPrintf("SYSTEM SAVE: slot %d was not saved\n", number);
  }
  return c.NextCommand();
}

script::ScriptCommand* Snap(GameCommand& c, GameScene&, script::ExprNode*) {
  // CLEAR drops the snapshot and takes no new one, and a CAPTION beside it is ignored.
  if (c.GetParamIntDefault("CLEAR", 0) != 0) {
    script::ClearSnap();
    return c.NextCommand();
  }
  script::TakeSnap();
  std::string caption;
  // Without CAPTION the scene title stays as it was; a given one is cut to kSceneTitleBytes.
  if (c.GetParamString("CAPTION", &caption)) {
    Context().system_state.scene_title = CutText(caption, kSceneTitleBytes);
  }
  return c.NextCommand();
}

script::ScriptCommand* Recover(GameCommand& c, GameScene&, script::ExprNode*) {
  script::RecoverSnap();
  return c.NextCommand();
}

// The roll-back point is the record after this one.
script::ScriptCommand* SubSnap(GameCommand& c, GameScene&, script::ExprNode*) {
  script::TextScript* script = c.Script();
  if (c.GetParamIntDefault("CLEAR", 0) != 0) {
    script::ClearSubSnap();
    return c.NextCommand();
  }
  script::TakeSubSnap(script);
  // Resuming at the command after this one matters: going back to SUBSNAP itself would take the
  // point again and set SUBSNAPMODE back to 0.
  script->SetResumeCommand(c.NextCommand());
  script->Locals().SetInt("SUBSNAPMODE", 0);
  return c.NextCommand();
}

script::ScriptCommand* SubRecover(GameCommand& c, GameScene&, script::ExprNode*) {
  // Null means there is nowhere to go back to, and the script simply goes on.
  if (script::ScriptCommand* back = script::ReturnToRollBackPoint(c.Script())) return back;
  return c.NextCommand();
}

script::ScriptCommand* RandomInit(GameCommand& c, GameScene&, script::ExprNode*) {
  // The seed is the time in whole seconds, so two RANDOMINITs within one second give the same
  // seed.
  base::SeedRandom(static_cast<uint32_t>(std::time(nullptr)));
  return c.NextCommand();
}

// The table's count is COUNT (at most 256); a count of 0 or less leaves
// nothing to read.
script::ScriptCommand* RandomOrder(GameCommand& c, GameScene&, script::ExprNode*) {
  const int32_t count = std::min(c.GetParamIntDefault("COUNT", kOrderEntries), kOrderEntries);
  std::vector<int32_t>& order = script::Context().order;
  if (count <= 0) {
    order.clear();
    return c.NextCommand();
  }
  order.resize(count);
  // The table starts as 0, 1, 2 and so on and is only ever swapped, so each number below COUNT
  // stays in it exactly once. With COUNT 3, swapping entries 0 and 2 gives 2, 1, 0; drawing 1 and
  // 1 changes nothing; swapping 0 and 1 then gives 1, 2, 0.
  for (int32_t i = 0; i < count; ++i) order[i] = i;
  for (int32_t n = 0; n < count; ++n) {
    // COUNT is above 0 by now, which the remainder needs.
    const int32_t i = base::Random() % count;
    const int32_t j = base::Random() % count;
    std::swap(order[i], order[j]);
  }
  return c.NextCommand();
}

bool ValidLayer(int32_t n) {
  if (n >= 0 && n < kLayerCount) return true;
  base::DebugPrintf("SYSTEM LAYER: no layer %d\n", n);
  return false;
}

// Reads at most 64 numbers. One that names no layer gets its debug line and is skipped, and the
// rest of the list still counts.
void ShowLayers(GameCommand& c, GameScene& scene, const char* list, bool shown) {
  int32_t layers[kLayerListMax];
  const int n = c.GetParamInts(list, layers, kLayerListMax);
  for (int i = 0; i < n; ++i) {
    if (!ValidLayer(layers[i])) continue;
    if (scene::Layer* layer = scene.LayerAt(layers[i])) shown ? layer->Show() : layer->Hide();
  }
}

script::ScriptCommand* Layer(GameCommand& c, GameScene& scene, script::ExprNode*) {
  GameOptions& o = Options().Values();
  struct Setting {
    const char* name;
    // A pointer to the member lets one loop serve all four options; a new layer option needs just
    // one more row in kSettings.
    int32_t GameOptions::*field;
  };
  static constexpr Setting kSettings[] = {{"BG", &GameOptions::bg_layer},
                                          {"CHARA", &GameOptions::chara_layer},
                                          {"WINDOW", &GameOptions::window_layer},
                                          {"MENU", &GameOptions::menu_layer}};
  for (const Setting& s : kSettings) {
    int32_t n = 0;
    // A missing or invalid number leaves the option at its old value.
    if (c.GetParamInt(s.name, &n) && ValidLayer(n)) o.*s.field = n;
  }
  // OFF is applied before ON, so a layer in both lists ends up shown: OFF 1, 2, 3 with ON 2 hides
  // 1 and 3 only.
  ShowLayers(c, scene, "OFF", false);
  ShowLayers(c, scene, "ON", true);
  return c.NextCommand();
}

script::ScriptCommand* Report(GameCommand& c, GameScene&, script::ExprNode*) {
  std::string text;
  if (c.GetParamString("STR", &text)) platform::DebugOut(text + "\n");
  return c.NextCommand();
}

// The chain ends here; the main run hands the restart on.
script::ScriptCommand* Screen(GameCommand& c, GameScene&, script::ExprNode*) {
  script::ScriptContext& state = script::Context();
  state.exit_value = c.GetParamIntDefault("SIZE", 2);
  // The request and its value have to be in the context before null is returned, since no further
  // command of this chain runs to set them.
  state.exit_request = kScreenRequest;
  return nullptr;
}

script::ScriptCommand* FlashKey(GameCommand& c, GameScene&, script::ExprNode*) {
  System().FlashKeys();
  return c.NextCommand();
}

// Several words can be added in any order here, but each row needs the enum value that belongs to
// its handler.
constexpr GameCommandRow kCommandRows[] = {
    {"SYSTEM RESET", script::kCmdSystem, kReset, Reset},
    {"SYSTEM LOAD", script::kCmdSystem, kLoad, Load},
    {"SYSTEM SNAP", script::kCmdSystem, kSnap, Snap},
    {"SYSTEM RECOVER", script::kCmdSystem, kRecover, Recover},
    {"SYSTEM RANDOMINIT", script::kCmdSystem, kRandomInit, RandomInit},
    {"SYSTEM SUBSNAP", script::kCmdSystem, kSubSnap, SubSnap},
    {"SYSTEM SUBRECOVER", script::kCmdSystem, kSubRecover, SubRecover},
    {"SYSTEM RANDOMORDER", script::kCmdSystem, kRandomOrder, RandomOrder},
    {"SYSTEM LAYER", script::kCmdSystem, kLayer, Layer},
    {"SYSTEM SAVE", script::kCmdSystem, kSave, Save},
    {"SYSTEM REPORT", script::kCmdSystem, kReport, Report},
    {"SYSTEM SCREEN", script::kCmdSystem, kScreen, Screen},
    {"SYSTEM FLASHKEY", script::kCmdSystem, kFlashKey, FlashKey},
};

}  // namespace

CommandFamily SystemFamily() {
  return {"SYSTEM", kCommandRows, {}};
}

}  // namespace vesqua::game
