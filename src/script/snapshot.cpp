// SNAP and SUBSNAP snapshots.
#include "script/snapshot.h"

#include "script/context.h"
#include "script/text_script.h"

namespace vesqua::script {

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
  if (script) point.variables.CopyFrom(script->Locals());
  point.flags = c.flags;
  point.frames = script ? script->Frames() : std::vector<CallFrame>();
  point.owner = script;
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
    if (!global && !script) continue;
    (global ? c.globals : script->Locals()).Insert(record->Clone());
  }
  c.flags = point.flags;
}

void ClearSubSnap() {
  ScriptContext& c = Context();
  RollBackPoint& point = c.subsnap;
  point.Clear();
  point.frames.clear();
  if (point.owner) point.owner->SetResumeCommand(nullptr);
  point.owner = nullptr;
  point.held = false;
  c.GetHost().EnableRollBackItem(false);
}

bool HasSubSnap() {
  return Context().subsnap.held;
}

}  // namespace vesqua::script
