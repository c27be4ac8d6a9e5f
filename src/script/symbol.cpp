// Name hashing, text helpers and the symbol tables.
#include "script/symbol.h"

#include <cstdlib>
#include <cstring>

#include "platform/text_codec.h"
#include "script/context.h"
#include "script/detail/name_hash.h"

namespace vesqua::script {
// Hashes names and interns identifiers and parameter names as shared, counted records. Each table
// probes linearly over upper-cased names. Intern adds a use and ReleaseSymbol gives one back; at
// zero the record leaves its table and is deleted. A table doesn't own its records: clearing it
// only detaches them, and they live on until their last release.
uint32_t HashName(std::string_view text) {
  uint32_t h = 0;
  for (char c : text) {
    if (c == '\0') break;
    // Rotating left by one bit before adding makes the order of characters count; "A" alone gives
    // 0x9F49F478.
    h = ((h << 1) | (h >> 31)) + static_cast<uint32_t>(static_cast<unsigned char>(c)) * 0x12345678u;
  }
  return h;
}

// The copy comes from malloc, so it must be released with free, not delete.
char* StrDup(const char* text) {
  if (!text) return nullptr;
  size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(n));
  if (!copy) throw std::bad_alloc();
  std::memcpy(copy, text, n);
  return copy;
}

base::FixedPool& SymbolRecordPool() {
  // Never destroyed, so the pool stays usable even during static destruction.
  static base::FixedPool* pool = new base::FixedPool(sizeof(SymbolRecord), 4096);
  return *pool;
}

SymbolTable::~SymbolTable() {
  Clear();
}

bool IsUpperName(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    // Steps by whole characters, because the second byte of a double-byte CP932 character can fall
    // in the range a..z.
    size_t n = platform::Cp932CharLength(text, i);
    if (n == 1 && text[i] >= 'a' && text[i] <= 'z') return false;
    i += n;
  }
  return true;
}

// Answers the slot holding the name, or the free slot where it belongs. The slot count must be a
// power of two for the mask, and one slot must be free or a missing name would loop forever.
size_t SymbolTable::Probe(std::string_view upper, uint32_t hash) const {
  size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (!slot.record || (slot.hash == hash && slot.record->name == upper)) return i;
  }
}

SymbolRecord* SymbolTable::FindUpper(std::string_view upper) const {
  // An empty table may have no slots at all, which Probe can't handle.
  if (size_ == 0) return nullptr;
  return slots_[Probe(upper, TableHash(upper))].record;
}

SymbolRecord* SymbolTable::Find(std::string_view name) const {
  // Names mostly arrive upper-cased already (the lexer folds them).
  if (IsUpperName(name)) return FindUpper(name);
  return FindUpper(UpperName(name));
}

void SymbolTable::Grow() {
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.assign(old.empty() ? 64 : old.size() * 2, Slot());
  for (const Slot& slot : old) {
    if (slot.record) slots_[Probe(slot.record->name, slot.hash)] = slot;
  }
}

SymbolRecord* SymbolTable::Intern(std::string_view name) {
  std::string folded;
  std::string_view upper = name;
  if (!IsUpperName(name)) {
    folded = UpperName(name);
    upper = folded;
  }
  if (SymbolRecord* found = FindUpper(upper)) {
    ++found->count;
    return found;
  }
  // Keeps the table at most three quarters full: with 64 slots, the 49th record makes it grow to
  // 128. The first record allocates the slots.
  if ((size_ + 1) * 4 > slots_.size() * 3) Grow();
  auto* record = new SymbolRecord;
  record->table = this;
  record->count = 1;
  record->name.assign(upper);
  record->hash = HashName(record->name);
  uint32_t hash = TableHash(upper);
  // Probed again because Grow may have moved everything.
  slots_[Probe(upper, hash)] = Slot{hash, record};
  ++size_;
  return record;
}

void SymbolTable::Remove(SymbolRecord* record) {
  if (size_ == 0) return;
  size_t mask = slots_.size() - 1;
  size_t i = Probe(record->name, TableHash(record->name));
  // An equal name held by a different record stays in place.
  if (slots_[i].record != record) return;
  record->table = nullptr;
  --size_;
  // Backward shift: later slots of the run move up where they may.
  for (size_t next = (i + 1) & mask;; next = (next + 1) & mask) {
    const Slot& slot = slots_[next];
    if (!slot.record) break;
    // With 8 slots, a gap at 6 and next at 1, a record with home 5 or 6 moves into the gap, while
    // home 7, 0 or 1 stays. Leaving a reachable gap would cut later records off from Probe.
    size_t home = slot.hash & mask;
    // The slot may move to i when its home is not in (i, next].
    bool movable = i <= next ? (home <= i || home > next) : (home <= i && home > next);
    if (movable) {
      slots_[i] = slot;
      i = next;
    }
  }
  slots_[i] = Slot();
}

void SymbolTable::Clear() {
  // Every record here is referenced (count >= 1); the holders free them.
  for (Slot& slot : slots_) {
    if (slot.record) slot.record->table = nullptr;
  }
  slots_.clear();
  size_ = 0;
}

void ReleaseSymbol(SymbolRecord* record) {
  if (!record) return;
  if (record->count > 0 && --record->count > 0) return;
  // Null once the table was cleared, so a late release skips the removal.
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

// Answers 1 when the name is already there in any letter case, 0 when it was added as spelled.
int AddUniqueName(std::vector<std::string>& list, std::string_view name) {
  if (FindInNameList(list, name) >= 0) return 1;
  list.emplace_back(name);
  return 0;
}

}  // namespace vesqua::script
