// The script subsystem's process-wide state object.
#include "script/context.h"

namespace vesqua::script {

void ScriptContext::Reset() {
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
