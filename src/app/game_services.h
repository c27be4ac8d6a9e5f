// What the shell needs of the game's command set: the main-script run, the
// skin picture, the option values the settings feed, the sound banks, the
// end of mouse-path recording, the script history and the load slot. The
// program uses the game's command set (game_link.h); tests record the
// calls.
#pragma once

#include <cstdint>
#include <string>

#include "base/archive/archive.h"
#include "base/ref.h"
#include "graphics/surface.h"

namespace vesqua::app {

// Results of a main-script run: 0 the game ends, 1 reset, 2 + n load save
// slot n, kRestartResult + m restart the program in screen mode m.
constexpr int kRestartResult = 0x10000;

// The option values handed to the game after start-up, in this order, and
// read back for the settings written at the end.
struct GameOptionValues {
  int32_t bgm_on = 1;
  int32_t voice_on = 1;
  int32_t se_on = 1;
  int32_t master_volume = 100;  // percent
  int32_t sound_volume = 50;
  int32_t voice_volume = 50;
  int32_t bgm_volume = 50;
  int32_t message_wait = 2;  // index of the text speed
  int32_t message_skip = 3;  // index of the skip pause

  bool operator==(const GameOptionValues&) const = default;
};

class GameServices {
 public:
  virtual ~GameServices() = default;
  // Runs the main script once: `file` "_start.txt" (or "_start0.txt" in
  // launcher mode), `mode` the previous run's result (0 the first start).
  // Answers the run result above; an ExceptionHandle passes.
  virtual int RunMainScript(const char* file, int mode) = 0;
  // The skin picture "SYSTEM" of the system store; none when it is missing.
  virtual base::Ref<graphics::Surface> LoadSkin(base::Archive* system_store) = 0;
  // Hands the option values to the game's setters, in the struct's order.
  virtual void SetOptions(const GameOptionValues& values) = 0;
  // The values as the game holds them now (the volumes may have changed).
  virtual GameOptionValues Options() = 0;
  // Stops the four sound banks' channels.
  virtual void StopAllSoundBanks() = 0;
  // Ends mouse-path recording or replay.
  virtual void EndMousePath() = 0;
  // A script file's name for the script history.
  virtual void AddScriptHistory(const std::string& name) = 0;
  // The slot the next load request loads.
  virtual void SetLoadRequestSlot(int slot) = 0;
};

}  // namespace vesqua::app
