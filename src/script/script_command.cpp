// Command records: parameters and freeing.
#include "script/script_command.h"

#include "base/tree_list.h"
#include "script/detail/node_pool.h"

namespace vesqua::script {
void* ScriptCommand::operator new(size_t size) {
  return NodePool::New(PoolFor<ScriptCommand>(), size);
}

void ScriptCommand::operator delete(void* block, size_t size) {
  NodePool::Delete(PoolFor<ScriptCommand>(), block, size);
}

ScriptCommand::ScriptCommand(TextScript* script, int line)
    : line(static_cast<uint16_t>(line)), script_(script) {}

ScriptCommand::~ScriptCommand() {
  FreeParamList(params);
  params = nullptr;
  // `arguments` points into the list just freed, so it is cleared and not freed a second time.
  arguments = nullptr;
}

// Takes `value` over in every case and returns the head of the list, not the new entry.
ParamEntry* ScriptCommand::AddParam(const char* name, ExprNode* value) {
  ParamEntry* entry;
  try {
    entry = new ParamEntry(name, value);
  } catch (...) {
    // An entry that failed to construct never ran its destructor, so the tree is deleted here
    // exactly once.
    DeleteExprTreePtr(value);
    throw;
  }
  params = base::ListAppend(params, entry);
  return params;
}

// The whole chain becomes the record's and is freed with it; a null list changes nothing.
void ScriptCommand::AppendParams(ParamEntry* list) {
  if (list) params = base::ListAppend(params, list);
}

}  // namespace vesqua::script
