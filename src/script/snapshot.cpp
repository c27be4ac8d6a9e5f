// SNAP and SUBSNAP snapshots.
#include "script/snapshot.h"

#include "base/utility.h"
#include "script/context.h"
#include "script/script_exception.h"
#include "script/text_script.h"

namespace vesqua::script {

// Copies script state aside and puts it back, for two independent snapshots kept in the context.
// SNAP covers globals and flags; the roll-back point also takes one interpreter's locals and call
// frames. Restoring empties the live variables first, so those created since the snapshot
// disappear. Going back to the point needs it held, the script as its owner and a resume record in
// that script.
void Snapshot::Clear() {
  variables.Clear();
  flags.Clear();
}

void TakeSnap() {
  ScriptContext& c = Context();
  c.snap.variables.Clear();
  c.snap.variables.CopyFrom(c.globals);
  c.snap.flags = c.flags;
}

void RecoverSnap() {
  ScriptContext& c = Context();
  c.globals.Clear();
  c.globals.CopyFrom(c.snap.variables);
  c.flags = c.snap.flags;
}

void ClearSnap() {
  Context().snap.Clear();
}

void TakeSubSnap(TextScript* script) {
  ScriptContext& c = Context();
  RollBackPoint& point = c.subsnap;
  // One roll-back point: an interpreter that held it has nothing to return to.
  if (point.owner && point.owner != script) point.owner->SetResumeCommand(nullptr);
  point.variables.Clear();
  point.variables.CopyFrom(c.globals);
  // Locals share one map with the globals; the "@" prefix tells them apart again in
  // RecoverSubSnap.
  if (script) point.variables.CopyFrom(script->Locals());
  point.flags = c.flags;
  point.frames = script ? script->Frames() : std::vector<CallFrame>();
  point.owner = script;
  point.fiber = FiberCurrent();
  point.held = true;
  c.GetHost().EnableRollBackItem(true);
}

void RecoverSubSnap(TextScript* script) {
  ScriptContext& c = Context();
  const RollBackPoint& point = c.subsnap;
  if (!point.held) return;
  c.globals.Clear();
  if (script) script->Locals().Clear();
  for (const auto& [hash, record] : point.variables) {
    bool global = !record->name.empty() && record->name[0] == '@';
    // Without an interpreter there is nowhere to put a local, so only globals come back.
    if (!global && !script) continue;
    (global ? c.globals : script->Locals()).Insert(record->Clone());
  }
  c.flags = point.flags;
}

void ClearSubSnap() {
  ScriptContext& c = Context();
  RollBackPoint& point = c.subsnap;
  // Empties just the variables and flags; the members RollBackPoint adds are reset one by one
  // below.
  point.Clear();
  point.frames.clear();
  if (point.owner) point.owner->SetResumeCommand(nullptr);
  point.owner = nullptr;
  point.fiber = kNoFiber;
  point.held = false;
  c.GetHost().EnableRollBackItem(false);
}

bool HasSubSnap() {
  return Context().subsnap.held;
}

ScriptCommand* ReturnToRollBackPoint(TextScript* script) {
  RollBackPoint& point = Context().subsnap;
  ScriptCommand* resume = script ? script->ResumeCommand() : nullptr;
  if (!resume || !point.held || point.owner != script) return nullptr;
  script->OnEvent(kEventRollBack, 0, 0);
  RecoverSubSnap(script);
  script->Frames() = point.frames;
  // Set after the restore, which empties the locals and would wipe it.
  script->Locals().SetInt("SUBSNAPMODE", 1);
  return resume;
}

void RequestRollBack() {
  const RollBackPoint& point = Context().subsnap;
  if (FiberCurrent() != kNoFiber || (point.held && point.fiber != kNoFiber)) {
    base::DebugPrintf(
        "roll-back request dropped: the roll-back point belongs to a script thread\n");
    return;
  }
  throw ScriptException{kRequestRollBack};
}

}  // namespace vesqua::script
