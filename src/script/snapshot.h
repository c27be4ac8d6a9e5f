// The two snapshots of the global state: SNAP (SNAP and RECOVER; the save
// file writes from it) and SUBSNAP (the roll-back point: SUBSNAP,
// SUBRECOVER and the roll-back request).
#pragma once

#include <vector>

#include "script/call_frame.h"
#include "script/script_flags.h"
#include "script/variables.h"

namespace vesqua::script {

class TextScript;

struct Snapshot {
  VariableMap variables;
  ScriptFlags flags;

  // Empties the map and zeroes the flag copy.
  void Clear();
};

// The roll-back point: globals and one interpreter's locals, the flags, and
// that interpreter's call frames.
struct RollBackPoint : Snapshot {
  bool held = false;              // taken and not emptied since
  TextScript* owner = nullptr;    // the interpreter that took it
  std::vector<CallFrame> frames;  // its call frames when it was taken
};

// SNAP: the global map and the flags.
void TakeSnap();
// RECOVER: the globals and flags become the snapshot's (which stays).
void RecoverSnap();
// Empties the SNAP snapshot.
void ClearSnap();

// SUBSNAP: the globals, the interpreter's locals and call frames, the
// flags; enables the roll-back item.
void TakeSubSnap(TextScript* script);
// SUBRECOVER: the globals and that interpreter's locals become the
// snapshot's ("@" names global, the others local), the flags too; the
// snapshot stays. Does nothing while no roll-back point is held.
void RecoverSubSnap(TextScript* script);
// Empties the roll-back point, grays the roll-back item and clears the
// resume record of the interpreter that took it, so a later roll-back or
// SUBRECOVER finds nothing to return to.
void ClearSubSnap();
// True while a roll-back point is held.
bool HasSubSnap();

}  // namespace vesqua::script
