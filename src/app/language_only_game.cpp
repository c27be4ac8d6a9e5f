// The main script on the language alone.
#include "app/language_only_game.h"

#include <memory>

#include "base/archive/store.h"
#include "base/exception_handle.h"
#include "graphics/picture_loader.h"
#include "script/context.h"
#include "script/script_exception.h"
#include "script/script_text.h"
#include "script/text_script.h"
#include "sound/sound_channel.h"

namespace vesqua::app {
namespace {

// The base interpreter with INCLUDE answered from the script store.
class ShellScript : public script::TextScript {
 public:
  // Answers the include event with a newly allocated string cast to an integer; nothing here frees
  // it, so it belongs to whoever receives the answer. Zero means no text, and is also the answer
  // for other events.
  intptr_t OnEvent(int code, intptr_t arg1, intptr_t /*arg2*/) override {
    if (code != script::kEventIncludeText) return 0;
    const char* name = reinterpret_cast<const char*>(arg1);
    base::Archive* store = script::Context().script_store;
    if (!store || !base::FindDataFile(store, name, nullptr)) return 0;
    std::string text;
    try {
      text = script::LoadScriptText(name);
    } catch (const base::ExceptionHandle&) {
      return 0;  // the lexer reports the missing file
    }
    return reinterpret_cast<intptr_t>(new std::string(std::move(text)));
  }
};

}  // namespace

int ScreenRequestResult(int32_t mode) {
  // Mode 3 gives kRestartResult + 3, while 7 or -1 gives kRestartResult + 2.
  return kRestartResult + (mode >= 0 && mode <= 3 ? mode : 2);
}

int LanguageOnlyGame::RunMainScript(const char* file, int mode) {
  auto interpreter = std::make_unique<ShellScript>();
  // Loading and compiling come before the globals are cleared, so an exception from loading the
  // text leaves them as they were.
  const std::string text = script::LoadScriptText(file);
  interpreter->Compile(text, file);
  script::ScriptContext& c = script::Context();
  // Clearing must come before the three system variables are set, or it would wipe them.
  c.globals.Clear();
  // Modes from 2 up carry a save slot: mode 5 gives run mode 2 and load number 3. Modes 0 and 1
  // give load number -1.
  c.globals.SetInt("@_RUNMODE_", mode <= 0 ? 0 : mode == 1 ? 1 : 2);
  c.globals.SetInt("@_LOADFLAG_", 0);
  c.globals.SetInt("@_LOADNUMBER_", mode >= 2 ? mode - 2 : -1);
  switch (interpreter->Run(nullptr)) {
    case script::kRunReset: return 1;
    // Uses the same coding as the mode parameter: a requested slot 3 returns 5, which as a mode
    // means load number 3.
    case script::kRunLoad: return 2 + load_slot_;
    default: break;
  }
  return c.exit_request == 2 ? ScreenRequestResult(c.exit_value) : 0;
}

base::Ref<graphics::Surface> LanguageOnlyGame::LoadSkin(base::Archive* system_store) {
  if (!system_store) return nullptr;
  // The first name found decides; the later extensions are not tried even if that picture fails to
  // load.
  for (const char* name : {"SYSTEM.jpg", "SYSTEM.tga", "SYSTEM.tif", "SYSTEM.png", "SYSTEM.bmp"}) {
    std::string found;
    if (base::FindDataFile(system_store, name, &found)) {
      return graphics::LoadPicture(system_store, found.c_str());
    }
  }
  return nullptr;
}

void LanguageOnlyGame::StopAllSoundBanks() {
  for (int channel = 0; channel < 4; ++channel) sound::StopChannel(channel);
}

}  // namespace vesqua::app
