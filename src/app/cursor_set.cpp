// Loading the cursors.
#include "app/cursor_set.h"

#include <cstdio>

#include "base/archive/store.h"
#include "base/exception_handle.h"

namespace vesqua::app {

// Fills the cursor slots from the system store, trying the ".ani" name before the ".cur" one, and
// leaves a default cursor wherever no entry can be read.
void CursorSet::Load(base::Archive* system_store) {
  for (int n = 0; n < kCount; ++n) {
    // Cleared first, so each continue below leaves the default cursor and a second Load keeps
    // nothing of the first; a null store clears all 32.
    cursors_[n] = platform::Cursor();
    if (!system_store) continue;
    char name[32];
    std::snprintf(name, sizeof name, "cursor%d.ani", n);
    if (!base::ArchiveHasEntry(system_store, name)) {
      std::snprintf(name, sizeof name, "cursor%d.cur", n);
      if (!base::ArchiveHasEntry(system_store, name)) continue;
    }
    base::Block bytes;
    try {
      bytes = base::LoadArchiveEntry(system_store, name);
    } catch (const base::ExceptionHandle&) {
      continue;  // an entry that cannot be read is the arrow, as a missing one
    }
    cursors_[n] = platform::Cursor::FromBytes(bytes.data(), bytes.size());
  }
}

const platform::Cursor& CursorSet::At(int n) const {
  // Both bounds are checked: -1 and 32 give arrow_, which neither Load nor Clear touches.
  return n >= 0 && n < kCount ? cursors_[n] : arrow_;
}

void CursorSet::Clear() {
  for (platform::Cursor& c : cursors_) c = platform::Cursor();
}

}  // namespace vesqua::app
