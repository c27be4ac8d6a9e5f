// Script variables: one record per variable (integer, string, integer and
// string arrays, associative arrays) and the hash-ordered maps that hold
// them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "base/fixed_pool.h"

namespace vesqua::script {

class VariableMap;

enum VarKind : uint16_t {
  kVarInt = 0,
  kVarString = 1,
  kVarIntArray = 2,
  kVarStringArray = 3,
  kVarAssoc = 4,
};

// An array holds at most this many elements (its count is 16 bits wide).
constexpr int32_t kMaxArraySize = 0xFFFF;

base::FixedPool& VarEntryPool();

// One variable. A record owns its name and its value: texts are malloc'ed
// copies, element buffers come from the array heap (base::ArrayHeap), an
// associative array owns its inner map and through it its elements.
struct VarEntry : base::PoolAllocated<&VarEntryPool> {
  union Value {
    int32_t integer;   // kVarInt
    char* text;        // kVarString (never null once set)
    int32_t* ints;     // kVarIntArray: count elements (null when count 0)
    char** texts;      // kVarStringArray: count elements, null = no text
    VariableMap* map;  // kVarAssoc
  };

  VariableMap* owner = nullptr;  // null while detached
  std::string name;              // as delivered (upper-cased); an element: its key
  uint32_t hash = 0;
  uint16_t kind = kVarInt;
  uint16_t count = 0;  // elements of an array
  Value value{};

  // A detached integer 0, empty string, empty array or empty associative
  // array of that kind and name.
  VarEntry(uint16_t var_kind, std::string_view var_name);
  // FreeValue.
  ~VarEntry();
  VarEntry(const VarEntry&) = delete;
  VarEntry& operator=(const VarEntry&) = delete;

  void SetName(std::string_view var_name, uint32_t var_hash);
  void SetNameAndHash(std::string_view var_name);

  // False unless the record is an integer (string) array; else stores the
  // value (a malloc'ed copy of the text, the old one freed). Neither checks
  // i: the callers do.
  bool SetIntElement(int i, int32_t v);
  bool SetStringElement(int i, const char* text);
  // The text of a string variable or string element; "" for none.
  const char* Text() const { return value.text ? value.text : ""; }
  const char* StringElement(int i) const { return value.texts[i] ? value.texts[i] : ""; }

  // Makes an array (kinds 2 and 3) n elements long: kept elements stay,
  // new ones are 0 or without text, the texts of dropped ones are freed.
  void Resize(int n);
  // Every integer element 0, every string element without text.
  void ClearElements();
  // Frees the value; the record becomes an integer 0 (kind kept as 0).
  void FreeValue();
  // A detached deep copy (name, hash, kind, count and value).
  VarEntry* Clone() const;
};

// A multimap from the unsigned name hash to records: ascending hash, equal
// hashes in insertion order. Owns its records.
class VariableMap {
 public:
  using Entries = std::multimap<uint32_t, VarEntry*>;

  VariableMap() = default;
  ~VariableMap() { Clear(); }
  VariableMap(const VariableMap&) = delete;
  VariableMap& operator=(const VariableMap&) = delete;
  // Frees this map's records and takes the other's (which is left empty).
  VariableMap& operator=(VariableMap&& other) noexcept;

  // Among the records of this hash, the first of this kind whose name is
  // equal byte for byte; null when none.
  VarEntry* FindByHash(uint16_t kind, uint32_t hash, std::string_view name) const;
  VarEntry* Find(uint16_t kind, std::string_view name) const;

  // Links a detached record after those of equal hash; the map owns it.
  void Insert(VarEntry* record);
  // Unlinks this very record without freeing it (it becomes detached);
  // false when the map does not hold it.
  bool Detach(VarEntry* record);
  // Frees every record.
  void Clear();
  // Appends a clone of every record of `other`, in its order.
  void CopyFrom(const VariableMap& other);

  // The integer (string) variable gets the value, made when missing.
  VarEntry* SetInt(std::string_view name, int32_t v);
  VarEntry* SetString(std::string_view name, const char* text);
  // A new array of n zero elements, inserted without a lookup; null, and
  // nothing made, when n lies outside 0..65535 (the count is 16 bits).
  VarEntry* CreateArray(uint16_t kind, std::string_view name, int n);
  // The associative array (made when missing) gets the element (made when
  // missing) named by the key.
  VarEntry* SetAssocInt(std::string_view name, std::string_view key, int32_t v);
  VarEntry* SetAssocString(std::string_view name, std::string_view key, const char* text);
  // Replaces element i of the string array; null when the array is missing
  // or i is outside it.
  VarEntry* SetStringElement(std::string_view name, int i, const char* text);

  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
  Entries::const_iterator begin() const { return entries_.begin(); }
  Entries::const_iterator end() const { return entries_.end(); }

 private:
  Entries entries_;
};

// Unlinks and frees the record when the map holds it; else nothing.
void RemoveVariable(VariableMap* map, VarEntry* record);

}  // namespace vesqua::script
