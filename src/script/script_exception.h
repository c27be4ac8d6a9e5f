// The request that unwinds a running script, thrown by value.
#pragma once

#include <cstdint>

namespace vesqua::script {

enum ScriptRequest : int32_t {
  kRequestReset = 0,     // end the run, start a new one
  kRequestLoad = 1,      // end the run, start one that loads a save slot
  kRequestRollBack = 2,  // return to the roll-back point
  kRequestKill = 3,      // end this script thread
};

struct ScriptException {
  int32_t code;
};

// Results of the run operations.
enum RunResult : int {
  kRunEnded = 0,  // normal end, orderly quit, or a roll-back with no point
  kRunReset = 1,  // reset request, or the thread was killed
  kRunLoad = 2,   // load request
};

}  // namespace vesqua::script
