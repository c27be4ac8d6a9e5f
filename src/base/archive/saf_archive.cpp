// Placeholder until the ".saf" readers land: every archive file is refused.
#include "base/archive/saf_archive.h"

namespace vesqua::base {

Archive* CreateSafArchive(int /*version*/) { return nullptr; }

}  // namespace vesqua::base
