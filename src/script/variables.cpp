// Variable records and variable maps.
#include "script/variables.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "base/block_heap.h"
#include "script/context.h"
#include "script/symbol.h"

namespace vesqua::script {
namespace {

// Every change of a map's shape moves the counter on.
void ShapeChanged() {
  // Symbols cache the record they last resolved to and rely on this counter to know when that is
  // stale. A change that skipped this call could leave a symbol pointing at a deleted record.
  ++Context().shapes.value;
}

template <typename T>
T* AllocElements(int n) {
  // An empty array has a null element pointer, which FreeElements accepts.
  if (n <= 0) return nullptr;
  void* p = base::ArrayHeap().Alloc(sizeof(T) * static_cast<size_t>(n));
  if (!p) throw std::bad_alloc();
  // Zero bytes make integers 0 and string slots null, so a partly filled string array can be freed
  // slot by slot.
  std::memset(p, 0, sizeof(T) * static_cast<size_t>(n));
  return static_cast<T*>(p);
}

void FreeElements(void* p) {
  // Element blocks come from the array heap and must return there, while the texts they point to
  // are released with std::free.
  if (p) base::ArrayHeap().Free(p);
}

// A new empty record of the kind, inserted; nothing is left over when the
// insertion fails.
VarEntry* InsertNew(VariableMap& map, uint16_t kind, std::string_view name) {
  std::unique_ptr<VarEntry> record(new VarEntry(kind, name));
  map.Insert(record.get());
  return record.release();
}

}  // namespace

base::FixedPool& VarEntryPool() {
  // The pool is made on first use and not deleted, so records destroyed during program exit still
  // have it.
  static base::FixedPool* pool = new base::FixedPool(sizeof(VarEntry), 4096);
  return *pool;
}

VarEntry::VarEntry(uint16_t var_kind, std::string_view var_name) : kind(var_kind) {
  SetNameAndHash(var_name);
  // A string record starts with its own empty text and an associative one with its own empty map.
  // Array kinds get their elements later, from CreateArray.
  if (kind == kVarString) value.text = StrDup("");
  if (kind == kVarAssoc) value.map = new VariableMap;
}

VarEntry::~VarEntry() {
  FreeValue();
}

void VarEntry::SetName(std::string_view var_name, uint32_t var_hash) {
  name.assign(var_name);
  // The hash must match the name, and the record must not be in a map: Detach searches under
  // record->hash and would miss a record whose hash changed after insertion.
  hash = var_hash;
}

void VarEntry::SetNameAndHash(std::string_view var_name) {
  SetName(var_name, HashName(var_name));
}

bool VarEntry::SetIntElement(int i, int32_t v) {
  if (kind != kVarIntArray) return false;
  value.ints[i] = v;
  return true;
}

// The caller must have checked the index against count, as VariableMap::SetStringElement does.
bool VarEntry::SetStringElement(int i, const char* text) {
  if (kind != kVarStringArray) return false;
  // Copied before the old text is freed, because text may be that very element.
  char* copy = StrDup(text ? text : "");
  std::free(value.texts[i]);
  value.texts[i] = copy;
  return true;
}

// Only the two array kinds are affected. The new size must fit the 16-bit count, and the new block
// is allocated before anything changes, so a failed allocation leaves the array as it was.
void VarEntry::Resize(int n) {
  if (n == count || (kind != kVarIntArray && kind != kVarStringArray)) return;
  int kept = n < count ? n : count;
  if (kind == kVarIntArray) {
    int32_t* fresh = AllocElements<int32_t>(n);
    if (kept > 0) std::memcpy(fresh, value.ints, sizeof(int32_t) * kept);
    FreeElements(value.ints);
    value.ints = fresh;
  } else {
    char** fresh = AllocElements<char*>(n);
    // Kept texts move to the new block by pointer. Only those past the new end are freed:
    // shrinking from 5 to 3 frees elements 3 and 4.
    for (int i = 0; i < kept; ++i) fresh[i] = value.texts[i];
    for (int i = kept; i < count; ++i) std::free(value.texts[i]);
    FreeElements(value.texts);
    value.texts = fresh;
  }
  count = static_cast<uint16_t>(n);
}

void VarEntry::ClearElements() {
  // Records that are not arrays are left alone, and the map's shape does not change.
  for (int i = 0; i < count; ++i) {
    if (kind == kVarIntArray) value.ints[i] = 0;
    if (kind == kVarStringArray) {
      std::free(value.texts[i]);
      value.texts[i] = nullptr;
    }
  }
}

void VarEntry::FreeValue() {
  switch (kind) {
    case kVarString: std::free(value.text); break;
    case kVarIntArray: FreeElements(value.ints); break;
    case kVarStringArray:
      for (int i = 0; i < count; ++i) std::free(value.texts[i]);
      FreeElements(value.texts);
      break;
    case kVarAssoc: delete value.map; break;
    default: break;
  }
  // The record ends as integer 0, so a second call, such as the one in the destructor, finds
  // nothing left to free.
  kind = kVarInt;
  count = 0;
  value.integer = 0;
}

VarEntry* VarEntry::Clone() const {
  // The copy takes its kind before its value, so a copy that fails half way
  // frees what it holds.
  std::unique_ptr<VarEntry> copy(new VarEntry(kVarInt, {}));
  copy->SetName(name, hash);
  switch (kind) {
    case kVarInt: copy->value.integer = value.integer; break;
    case kVarString:
      copy->value.text = StrDup(Text());
      copy->kind = kind;
      break;
    case kVarIntArray:
      copy->value.ints = AllocElements<int32_t>(count);
      copy->kind = kind;
      copy->count = count;
      if (count > 0) std::memcpy(copy->value.ints, value.ints, sizeof(int32_t) * count);
      break;
    case kVarStringArray:
      copy->value.texts = AllocElements<char*>(count);
      copy->kind = kind;
      // Set before the texts are copied, so a failure in the loop frees those already made; the
      // remaining slots are still null.
      copy->count = count;
      // StrDup answers null for null, so elements without text stay that way.
      for (int i = 0; i < count; ++i) copy->value.texts[i] = StrDup(value.texts[i]);
      break;
    case kVarAssoc:
      copy->value.map = new VariableMap;
      copy->kind = kind;
      // CopyFrom clones each element in turn, giving the copy a map that shares no records with
      // the original.
      copy->value.map->CopyFrom(*value.map);
      break;
    default: break;
  }
  return copy.release();
}

VarEntry* VariableMap::FindByHash(uint16_t kind, uint32_t hash, std::string_view name) const {
  auto [first, last] = entries_.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    // Different names can have equal hashes, and one name can exist in several kinds, so both are
    // compared.
    if (it->second->kind == kind && it->second->name == name) return it->second;
  }
  return nullptr;
}

VarEntry* VariableMap::Find(uint16_t kind, std::string_view name) const {
  return FindByHash(kind, HashName(name), name);
}

// Takes over the record without looking for a duplicate. With two records of the same kind and
// name, Find answers the older one.
void VariableMap::Insert(VarEntry* record) {
  // A multimap places a new key after the equal ones.
  entries_.emplace(record->hash, record);
  // Set after the insertion, so a failed emplace does not leave the record claiming an owner.
  record->owner = this;
  ShapeChanged();
}

// Matches by address rather than name, so a namesake stays in place. The record is not deleted; it
// belongs to the caller afterwards.
bool VariableMap::Detach(VarEntry* record) {
  auto [first, last] = entries_.equal_range(record->hash);
  for (auto it = first; it != last; ++it) {
    if (it->second == record) {
      entries_.erase(it);
      record->owner = nullptr;
      ShapeChanged();
      return true;
    }
  }
  return false;
}

VariableMap& VariableMap::operator=(VariableMap&& other) noexcept {
  if (this == &other) return *this;
  Clear();
  // This map is empty by now, so the swap leaves the other one empty too. The records keep their
  // addresses but need their owner corrected.
  entries_.swap(other.entries_);
  for (auto& [hash, record] : entries_) record->owner = this;
  ShapeChanged();
  return *this;
}

void VariableMap::Clear() {
  if (entries_.empty()) return;
  // The counter moves and the map is emptied before the first record is deleted, so neither a
  // cached symbol nor the map leads to a dying record.
  ShapeChanged();
  Entries old;
  old.swap(entries_);
  for (auto& [hash, record] : old) delete record;
}

void VariableMap::CopyFrom(const VariableMap& other) {
  // Copying a map into itself would insert into the container being walked.
  if (&other == this) return;
  // Existing entries are kept; a copied namesake goes behind them and stays hidden from Find.
  for (const auto& [hash, record] : other.entries_) Insert(record->Clone());
}

VarEntry* VariableMap::SetInt(std::string_view name, int32_t v) {
  VarEntry* record = Find(kVarInt, name);
  if (!record) record = InsertNew(*this, kVarInt, name);
  // Overwriting a value does not change the shape, so cached symbols stay good.
  record->value.integer = v;
  return record;
}

VarEntry* VariableMap::SetString(std::string_view name, const char* text) {
  // Copied first because text may be the value about to be freed. The holder frees the copy if
  // creating the record fails.
  std::unique_ptr<char, decltype(&std::free)> copy(StrDup(text ? text : ""), &std::free);
  VarEntry* record = Find(kVarString, name);
  if (!record) record = InsertNew(*this, kVarString, name);
  std::free(record->value.text);
  record->value.text = copy.release();
  return record;
}

// The kind must be one of the two array kinds, as anything but kVarIntArray is given string slots.
// An existing array of that name is not replaced, so callers look for one first.
VarEntry* VariableMap::CreateArray(uint16_t kind, std::string_view name, int n) {
  if (n < 0 || n > kMaxArraySize) return nullptr;
  std::unique_ptr<VarEntry> record(new VarEntry(kind, name));
  if (kind == kVarIntArray) {
    record->value.ints = AllocElements<int32_t>(n);
  } else {
    record->value.texts = AllocElements<char*>(n);
  }
  record->count = static_cast<uint16_t>(n);
  Insert(record.get());
  return record.release();
}

namespace {

VariableMap& AssocMap(VariableMap& map, std::string_view name) {
  VarEntry* array = map.Find(kVarAssoc, name);
  // Writing an element creates the associative array when it does not exist yet.
  if (!array) array = InsertNew(map, kVarAssoc, name);
  return *array->value.map;
}

}  // namespace

VarEntry* VariableMap::SetAssocInt(std::string_view name, std::string_view key, int32_t v) {
  // Answers the element's record inside the inner map, not the array's.
  return AssocMap(*this, name).SetInt(key, v);
}

VarEntry* VariableMap::SetAssocString(std::string_view name, std::string_view key,
                                      const char* text) {
  return AssocMap(*this, name).SetString(key, text);
}

VarEntry* VariableMap::SetStringElement(std::string_view name, int i, const char* text) {
  VarEntry* array = Find(kVarStringArray, name);
  // Unlike the associative setters this creates nothing; a missing array or an index outside
  // 0..count-1 answers null.
  if (!array || i < 0 || i >= array->count) return nullptr;
  array->SetStringElement(i, text);
  return array;
}

void RemoveVariable(VariableMap* map, VarEntry* record) {
  // Deleted only if it was found in this map, so a record held by another map is left untouched.
  if (map && record && map->Detach(record)) delete record;
}

}  // namespace vesqua::script
