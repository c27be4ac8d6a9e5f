// The script subsystem's process-wide state object.
#include "script/context.h"

namespace vesqua::script {

ScriptContext& Context() {
  static ScriptContext* context = new ScriptContext;
  return *context;
}

}  // namespace vesqua::script
