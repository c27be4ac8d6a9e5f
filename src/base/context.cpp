// The foundation's process-wide state object.
#include "base/context.h"

namespace vesqua::base {

BaseContext& Context() {
  // Never destroyed, so late users at exit still find it.
  static BaseContext* context = new BaseContext;
  return *context;
}

}  // namespace vesqua::base
