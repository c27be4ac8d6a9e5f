// Process-wide state of the foundation, held in one object with a reset so
// that tests start from the same state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/block_heap.h"

namespace vesqua::base {

struct BaseContext {
  uint32_t random_state = 1;             // Random's generator state
  std::vector<std::string> search_path;  // FindDataFile's folders, in order
  // The element storage of script arrays (ArrayHeap): first arena 65536
  // bytes, growth 16384.
  BlockHeap array_heap{65536, 16384};

  // Back to the start state: the generator's state 1 and an empty search
  // path; the array heap too, once no array lives in it (the script
  // context's reset frees them: reset it first).
  void Reset();
};

// The process-wide foundation state (main thread only).
BaseContext& Context();

}  // namespace vesqua::base
