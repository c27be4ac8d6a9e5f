// Parameters of command records: one named (or unnamed) value per entry,
// chained in the order written.
#pragma once

#include <cstddef>
#include <string_view>

#include "script/expr_node.h"
#include "script/symbol.h"

namespace vesqua::script {

// Ownership: an entry owns its name reference and both trees; the list
// owner frees the chain with FreeParamList.
struct ParamEntry {
  ParamEntry* next = nullptr;
  SymbolRecord* name = nullptr;  // in the parameter-name table; null: unnamed
  ExprNode* value = nullptr;     // the value tree, or null (list form)
  ExprNode* list = nullptr;      // NAME=[a, b, ...]: the chain from a

  // Entries come from a pool of their own.
  static void* operator new(size_t size);
  static void operator delete(void* block, size_t size);

  // Interns the name (upper-cased) when given; takes the value tree.
  ParamEntry(const char* param_name, ExprNode* value_tree);
  // FreeParamEntry: releases the name and deletes both trees.
  ~ParamEntry();
  ParamEntry(const ParamEntry&) = delete;
  ParamEntry& operator=(const ParamEntry&) = delete;

  const char* Name() const { return name ? name->name.c_str() : nullptr; }
};

// Deletes every entry from `first` to the end of the list.
void FreeParamList(ParamEntry* first);
// The first entry whose name is `name` byte for byte (names are interned
// upper-case, so ask in upper case); unnamed entries are skipped.
ParamEntry* FindNamedEntry(ParamEntry* first, std::string_view name);

}  // namespace vesqua::script
