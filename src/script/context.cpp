// The script subsystem's process-wide state object.
#include "script/context.h"

namespace vesqua::script {

void ScriptContext::Reset() {
  fibers.Reset();
  forks.reset();
  current = nullptr;
  exit_request = 0;
  exit_value = 0;
  subsnap.owner = nullptr;
  subsnap.held = false;
  subsnap.frames.clear();
  subsnap.Clear();
  snap.Clear();
  globals.Clear();
  flags.Clear();
  order.clear();
  host = nullptr;
  headless_host = HeadlessHost();
  FreeSymbolTables();
  script_store = nullptr;
  compiling = nullptr;
}

ScriptContext& Context() {
  static ScriptContext* context = new ScriptContext;
  return *context;
}

}  // namespace vesqua::script
