// Parameter entries and their lists.
#include "script/param_entry.h"

#include <cstring>

#include "script/detail/node_pool.h"

namespace vesqua::script {

void* ParamEntry::operator new(size_t size) {
  return NodePool::New(PoolFor<ParamEntry>(), size);
}

void ParamEntry::operator delete(void* block, size_t size) {
  NodePool::Delete(PoolFor<ParamEntry>(), block, size);
}

// If interning throws, the destructor does not run, so the value tree has not been deleted here.
ParamEntry::ParamEntry(const char* param_name, ExprNode* value_tree) : value(value_tree) {
  if (param_name) name = ParamNameTable().Intern(param_name);
}

ParamEntry::~ParamEntry() {
  ReleaseSymbol(name);
  DeleteExprTreePtr(value);
  DeleteExprTreePtr(list);
}

// The destructor does not follow `next`, so the chain has to be walked here; deleting a single
// entry leaves the rest alive.
void FreeParamList(ParamEntry* first) {
  while (first) {
    // The link is read first, because the entry is gone after the delete.
    ParamEntry* next = first->next;
    delete first;
    first = next;
  }
}

namespace {

// Parameter names are a few bytes: a loop beats a call to memcmp.
bool SameName(const std::string& a, std::string_view b) {
  // Equal lengths keep the loop's index inside both strings.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < b.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

ParamEntry* FindNamedEntry(ParamEntry* first, std::string_view name) {
  for (ParamEntry* e = first; e; e = e->next) {
    // The null test comes first, as an unnamed entry has no record to compare.
    if (e->name && SameName(e->name->name, name)) return e;
  }
  return nullptr;
}

}  // namespace vesqua::script
