// The script subsystem's process-wide state object.
#include "script/context.h"

namespace vesqua::script {}  // namespace vesqua::script
