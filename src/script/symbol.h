// Names of the script language: the name hash, hashed keys, text helpers
// and the reference-counted symbol tables that intern variable and
// parameter names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/fixed_pool.h"
#include "platform/text_codec.h"

namespace vesqua::script {

// h = rotate-left(h, 1) + byte x 0x12345678 over the unsigned bytes, mod
// 2^32; 0 for the empty text. Stops at the first NUL of a C string.
uint32_t HashName(std::string_view text);
inline uint32_t HashName(const char* text) {
  return HashName(std::string_view(text ? text : ""));
}

// A name with its hash: the key of labels and variables.
struct HashedName {
  std::string name;
  uint32_t hash = 0;

  HashedName() = default;
  explicit HashedName(std::string text) : name(std::move(text)), hash(HashName(name)) {}
  explicit HashedName(const char* text) : HashedName(std::string(text ? text : "")) {}
  // Equal hashes and equal bytes (case-sensitive).
  bool operator==(const HashedName& other) const {
    return hash == other.hash && name == other.name;
  }
};

// A malloc'ed NUL-terminated copy (freed with std::free); null for null.
char* StrDup(const char* text);

// Upper-cases ASCII letters, stepping over double-byte characters so a
// trail byte is never changed.
inline std::string UpperName(std::string_view text) {
  return platform::FoldAsciiCase(text);
}
// True when UpperName would change nothing.
bool IsUpperName(std::string_view text);
// True when the texts are equal with ASCII letters taken without case; a
// double-byte character must match exactly (its trail byte is not folded).
inline bool EqualNoCase(std::string_view a, std::string_view b) {
  return platform::Cp932EqualNoCase(a, b);
}

class SymbolTable;
struct VarEntry;

// One interned name; shared by count.
struct SymbolRecord;
base::FixedPool& SymbolRecordPool();

struct SymbolRecord : base::PoolAllocated<&SymbolRecordPool> {
  SymbolTable* table = nullptr;  // none once removed or its table cleared
  uint32_t count = 0;            // references
  uint32_t hash = 0;             // HashName of name
  std::string name;              // upper-cased
  // The variable this name was last resolved to, for every node that
  // spells it: good while the variable maps keep the shape they had then
  // (ScriptContext::shapes) and while the record sits in the map asked.
  VarEntry* resolved = nullptr;
  uint64_t resolved_shape = 0;
};

// A flat table from name to record; names fold case.
class SymbolTable {
 public:
  SymbolTable() = default;
  ~SymbolTable();
  SymbolTable(const SymbolTable&) = delete;
  SymbolTable& operator=(const SymbolTable&) = delete;

  // The record of the name (upper-cased first), or null; no count change.
  SymbolRecord* Find(std::string_view name) const;
  // The record of the name with its count raised, made (count 1) when new.
  SymbolRecord* Intern(std::string_view name);
  // Unlinks this very record; its table becomes none.
  void Remove(SymbolRecord* record);
  // Empties the table. Records still referenced leave it detached and are
  // freed by their last release, so no holder is left dangling.
  void Clear();
  size_t Size() const { return size_; }

 private:
  struct Slot {
    uint32_t hash = 0;  // TableHash of the name
    SymbolRecord* record = nullptr;
  };
  // The slot of an upper-case name, or the empty slot where it would go.
  size_t Probe(std::string_view upper, uint32_t hash) const;
  SymbolRecord* FindUpper(std::string_view upper) const;
  void Grow();

  std::vector<Slot> slots_;  // a power of two long, at most 3/4 full
  size_t size_ = 0;
};

// Drops one reference; at 0 the record leaves its table and is freed.
void ReleaseSymbol(SymbolRecord* record);

// The two process-wide tables, made on first use.
SymbolTable& IdentifierTable();
SymbolTable& ParamNameTable();
// Clears and deletes the parameter-name table, then the identifier table.
void FreeSymbolTables();

// 1 when the list holds the name (ASCII case ignored) and nothing changes;
// otherwise appends a copy and answers 0.
int AddUniqueName(std::vector<std::string>& list, std::string_view name);
// Index of the name in the list (ASCII case ignored), or -1.
int FindInNameList(const std::vector<std::string>& list, std::string_view name);

}  // namespace vesqua::script
