// The flat label table.
#include "script/detail/label_map.h"

#include "script/detail/name_hash.h"

namespace vesqua::script {

// Maps label names to commands by open addressing with linear probing. The names lie end to end in
// names_, and each slot keeps an offset, a size and the hash. Define grows the table before it
// fills, so Probe always meets an empty slot and ends; the mask needs the power-of-two sizes that
// Grow makes.
size_t LabelMap::Probe(std::string_view name, uint32_t hash) const {
  size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.offset == kEmpty) return i;
    if (slot.hash == hash && Name(slot) == name) return i;
  }
}

ScriptCommand* LabelMap::Find(std::string_view name, bool* found) const {
  *found = false;
  if (size_ == 0) return nullptr;
  const Slot& slot = slots_[Probe(name, TableHash(name))];
  if (slot.offset == kEmpty) return nullptr;
  *found = true;
  return slot.target;
}

void LabelMap::Grow() {
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.assign(old.empty() ? 64 : old.size() * 2, Slot());
  for (const Slot& slot : old) {
    if (slot.offset != kEmpty) slots_[Probe(Name(slot), slot.hash)] = slot;
  }
}

void LabelMap::Define(std::string_view name, ScriptCommand* target) {
  // Keeps a quarter of the slots empty: 64 slots take 48 names, and the next Define doubles them
  // to 128.
  if ((size_ + 1) * 4 > slots_.size() * 3) Grow();
  uint32_t hash = TableHash(name);
  Slot& slot = slots_[Probe(name, hash)];
  if (slot.offset == kEmpty) {
    slot.hash = hash;
    slot.offset = static_cast<uint32_t>(names_.size());
    slot.size = static_cast<uint32_t>(name.size());
    names_.append(name);
    ++size_;
  }
  slot.target = target;
}

void LabelMap::Clear() {
  slots_.clear();
  names_.clear();
  size_ = 0;
}

}  // namespace vesqua::script
