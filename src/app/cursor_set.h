// The 32 mouse cursors of the game, read from the system store.
#pragma once

#include <array>

#include "base/archive/archive.h"
#include "platform/cursor.h"

namespace vesqua::app {

class CursorSet {
 public:
  static constexpr int kCount = 32;

  // Cursor n is "cursor<n>.ani" when the store holds it, else
  // "cursor<n>.cur", decoded from the entry's bytes; the arrow when neither
  // is there or the entry cannot be read or decoded.
  void Load(base::Archive* system_store);
  // Cursor n; the arrow outside 0..31.
  const platform::Cursor& At(int n) const;
  // Every cursor becomes the arrow.
  void Clear();

 private:
  std::array<platform::Cursor, kCount> cursors_;
  platform::Cursor arrow_;
};

}  // namespace vesqua::app
