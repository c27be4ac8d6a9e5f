// Name hashing, text helpers and the symbol tables.
#include "script/symbol.h"

#include <cstdlib>
#include <cstring>

#include "platform/text_codec.h"
#include "script/context.h"

namespace vesqua::script {
uint32_t HashName(std::string_view text) {
  uint32_t h = 0;
  for (char c : text) {
    if (c == '\0') break;
    h = ((h << 1) | (h >> 31)) + static_cast<uint32_t>(static_cast<unsigned char>(c)) * 0x12345678u;
  }
  return h;
}

char* StrDup(const char* text) {
  if (!text) return nullptr;
  size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(n));
  if (!copy) throw std::bad_alloc();
  std::memcpy(copy, text, n);
  return copy;
}

base::FixedPool& SymbolRecordPool() {
  static base::FixedPool* pool = new base::FixedPool(sizeof(SymbolRecord), 4096);
  return *pool;
}

SymbolTable::~SymbolTable() {
  Clear();
}

SymbolRecord* SymbolTable::Find(std::string_view name) const {
  std::string upper = UpperName(name);
  auto [begin, end] = records_.equal_range(HashName(upper));
  for (auto it = begin; it != end; ++it) {
    if (it->second->name == upper) return it->second;
  }
  return nullptr;
}

SymbolRecord* SymbolTable::Intern(std::string_view name) {
  if (SymbolRecord* found = Find(name)) {
    ++found->count;
    return found;
  }
  auto* record = new SymbolRecord;
  record->table = this;
  record->count = 1;
  record->name = UpperName(name);
  record->hash = HashName(record->name);
  records_.emplace(record->hash, record);
  return record;
}

void SymbolTable::Remove(SymbolRecord* record) {
  auto [begin, end] = records_.equal_range(record->hash);
  for (auto it = begin; it != end; ++it) {
    if (it->second == record) {
      records_.erase(it);
      record->table = nullptr;
      return;
    }
  }
}

void SymbolTable::Clear() {
  // Every record here is referenced (count >= 1); the holders free them.
  for (auto& [hash, record] : records_) record->table = nullptr;
  records_.clear();
}

void ReleaseSymbol(SymbolRecord* record) {
  if (!record) return;
  if (record->count > 0 && --record->count > 0) return;
  if (record->table) record->table->Remove(record);
  delete record;
}

SymbolTable& IdentifierTable() {
  auto& table = Context().identifiers;
  if (!table) table = std::make_unique<SymbolTable>();
  return *table;
}

SymbolTable& ParamNameTable() {
  auto& table = Context().param_names;
  if (!table) table = std::make_unique<SymbolTable>();
  return *table;
}

void FreeSymbolTables() {
  Context().param_names.reset();
  Context().identifiers.reset();
}

int FindInNameList(const std::vector<std::string>& list, std::string_view name) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (EqualNoCase(list[i], name)) return static_cast<int>(i);
  }
  return -1;
}

int AddUniqueName(std::vector<std::string>& list, std::string_view name) {
  if (FindInNameList(list, name) >= 0) return 1;
  list.emplace_back(name);
  return 0;
}

}  // namespace vesqua::script
