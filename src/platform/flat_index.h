// A hash index of 32-bit values whose keys the caller keeps (names in a
// directory, records of a table): one array of {hash, value} slots with
// linear probing, so a lookup touches one slot and then the caller's key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace vesqua::platform {

// A hash of bytes, continued from `seed`, taken eight bytes at a time.
inline uint32_t HashBytes(std::string_view bytes, uint32_t seed = 0) {
  uint64_t h = (seed ^ bytes.size()) * 0x9E3779B97F4A7C15ull;
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    h = (h ^ word) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  uint64_t tail = 0;
  if (i < bytes.size()) std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
  h = (h ^ tail) * 0xC4CEB9FE1A85EC53ull;
  return static_cast<uint32_t>(h ^ (h >> 32));
}

class FlatIndex {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  void Clear() {
    slots_.clear();
    count_ = 0;
  }
  size_t size() const { return count_; }

  // Room for `count` values without growing.
  void Reserve(size_t count) {
    if (count * 2 > slots_.size()) Rehash(count * 2);
  }

  // Adds `value` (not kNone) under `hash`; several values may share a key.
  void Add(uint32_t hash, uint32_t value) {
    Reserve(count_ + 1);
    const size_t mask = slots_.size() - 1;
    size_t i = Home(hash, mask);
    while (slots_[i].value != kNone) i = (i + 1) & mask;
    slots_[i] = {hash, value};
    ++count_;
  }

  // A value under `hash` for which `equal(v)` holds, or kNone.
  template <class Equal>
  uint32_t Find(uint32_t hash, Equal&& equal) const {
    uint32_t found = kNone;
    Probe(hash, [&](uint32_t v) {
      if (!equal(v)) return true;
      found = v;
      return false;
    });
    return found;
  }

  // Calls `visit(v)` for every value added under `hash` (keys that share a
  // hash included), in no fixed order, while it answers true.
  template <class Visit>
  void Probe(uint32_t hash, Visit&& visit) const {
    if (slots_.empty()) return;
    const size_t mask = slots_.size() - 1;
    for (size_t i = Home(hash, mask); slots_[i].value != kNone; i = (i + 1) & mask) {
      if (slots_[i].hash == hash && !visit(slots_[i].value)) return;
    }
  }

 private:
  struct Slot {
    uint32_t hash = 0;
    uint32_t value = kNone;
  };

  // The slot a hash starts at: its bits mixed first, since names that
  // differ in their last bytes differ little in an FNV hash's low bits.
  static size_t Home(uint32_t hash, size_t mask) {
    hash ^= hash >> 16;
    hash *= 0x85EBCA6Bu;
    hash ^= hash >> 13;
    return hash & mask;
  }

  // A power of two of at least `want` slots (and 16), the values moved over.
  void Rehash(size_t want) {
    size_t n = 16;
    while (n < want) n *= 2;
    std::vector<Slot> old(n);
    old.swap(slots_);
    const size_t mask = n - 1;
    for (const Slot& s : old) {
      if (s.value == kNone) continue;
      size_t i = Home(s.hash, mask);
      while (slots_[i].value != kNone) i = (i + 1) & mask;
      slots_[i] = s;
    }
  }

  std::vector<Slot> slots_;
  size_t count_ = 0;
};

}  // namespace vesqua::platform
