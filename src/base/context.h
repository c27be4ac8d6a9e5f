// Process-wide state of the foundation, held in one object with a reset so
// that tests start from the same state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vesqua::base {

struct BaseContext {
  uint32_t random_state = 1;             // Random's generator state
  std::vector<std::string> search_path;  // FindDataFile's folders, in order

  void Reset() { *this = BaseContext(); }
};

// The process-wide foundation state (main thread only).
BaseContext& Context();

}  // namespace vesqua::base
