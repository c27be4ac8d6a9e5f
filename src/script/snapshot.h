// The two snapshots of the global state: SNAP (SNAP and RECOVER; the save
// file writes from it) and SUBSNAP (the roll-back point: SUBSNAP,
// SUBRECOVER and the roll-back request).
#pragma once

#include <vector>

#include "script/call_frame.h"
#include "script/fiber_table.h"
#include "script/script_flags.h"
#include "script/variables.h"

namespace vesqua::script {

class ScriptCommand;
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
  FiberId fiber = kNoFiber;       // the fiber it was taken on (none: main)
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

// The return to the roll-back point, shared by the roll-back request and
// SUBRECOVER: when `script` holds the point, sends it the roll-back event,
// restores the snapshot into the globals and its locals, gives it back
// the call frames of the point, sets its local "SUBSNAPMODE" to 1 and
// answers the record to continue at. Null, with nothing done, when the
// script holds no point.
ScriptCommand* ReturnToRollBackPoint(TextScript* script);

// The frame step's roll-back request: raises ScriptException 2 on the main
// fiber. A point taken by a script thread cannot be returned to from there:
// the request is then dropped with a debug line (so it never ends the main
// script), as it is on any other fiber.
void RequestRollBack();

}  // namespace vesqua::script
