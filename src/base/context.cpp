// The foundation's process-wide state object.
#include "base/context.h"

namespace vesqua::base {

void BaseContext::Reset() {
  random_state = 1;
  search_path.clear();
  size_t used = 0;
  array_heap.GetStats(&used, nullptr, nullptr, nullptr);
  // Payloads still handed out belong to live variables: freeing their arena
  // under them would leave them dangling.
  if (used == 0) array_heap.Reset(65536, 16384);
}

BaseContext& Context() {
  // Never destroyed, so late users at exit still find it.
  static BaseContext* context = new BaseContext;
  return *context;
}

BlockHeap& ArrayHeap() {
  return Context().array_heap;
}

}  // namespace vesqua::base
