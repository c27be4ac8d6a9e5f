// The best-fit unit heap and the array heap instance.
#include "base/block_heap.h"

#include <cstdlib>
#include <new>

namespace vesqua::base {
namespace {

// Hands out 16-byte-aligned units from malloc'ed arenas, each tiled end to end by blocks that
// begin with a header. Alloc takes the smallest free block that fits, adding an arena when there
// is none, and splits off what is left over; Free merges the block with free neighbours and may
// give the arena back. Block lists never cross arenas. The public methods lock the mutex, and the
// private helpers rely on that, so a helper must not lock it again.
constexpr size_t kMaxArena = BlockHeap::kHeaderSize + BlockHeap::kMaxPayload;

// Capping comes before rounding, so a huge n cannot overflow in n + 15. 100 becomes 112; the cap,
// 2^28 bytes, is one header plus the largest payload.
size_t ArenaSize(size_t n) {
  size_t rounded = n > kMaxArena ? kMaxArena : (n + 15) / 16 * 16;
  return rounded;
}

}  // namespace

BlockHeap::BlockHeap(size_t initial_size, size_t growth_size) {
  Reset(initial_size, growth_size);
}

BlockHeap::~BlockHeap() {
  FreeArenas();
}

// The caller holds the mutex or, in the destructor, is the last user.
void BlockHeap::FreeArenas() {
  for (const Arena& a : arenas_) std::free(a.base);
  arenas_.clear();
}

void BlockHeap::Reset(size_t initial_size, size_t growth_size) {
  std::lock_guard<std::mutex> lock(mutex_);
  FreeArenas();
  initial_size_ = ArenaSize(initial_size);
  growth_size_ = ArenaSize(growth_size);
  arenas_.reserve(8);
  // An arena must hold at least one header.
  if (initial_size_ >= kHeaderSize) AddArena(initial_size_);
}

// Both blocks must lie in one arena, which keeps the distance within 32 bits. A null b makes a the
// last block and leaves its backward link alone.
void BlockHeap::Link(Header* a, Header* b) {
  if (!b) {
    a->next_gap = 0;
    return;
  }
  auto gap = static_cast<uint32_t>(reinterpret_cast<char*>(b) - reinterpret_cast<char*>(a));
  a->next_gap = gap;
  b->prev_gap = gap;
}

bool BlockHeap::AddArena(size_t size) {
  char* base = static_cast<char*>(std::malloc(size));
  if (!base) return false;
  try {
    arenas_.push_back({base, size});
  } catch (const std::bad_alloc&) {
    std::free(base);
    return false;
  }
  auto* h = reinterpret_cast<Header*>(base);
  *h = Header{0, 0, 0, 0};
  // One free block covers the whole arena: 65536 bytes give 4095 units after the header. The size
  // must be a multiple of 16, or the blocks would not tile it.
  SetUnits(h, static_cast<uint32_t>((size - kHeaderSize) / kUnit), false);
  return true;
}

BlockHeap::Header* BlockHeap::BestFit(size_t rounded, size_t first_arena) {
  Header* best = nullptr;
  for (size_t i = first_arena; i < arenas_.size(); ++i) {
    for (auto* h = reinterpret_cast<Header*>(arenas_[i].base); h; h = NextOf(h)) {
      if (InUse(h) || kUnit * Units(h) < rounded) continue;
      // The strict comparison keeps the earliest of equally small blocks.
      if (!best || Units(h) < Units(best)) best = h;
    }
  }
  return best;
}

void BlockHeap::Split(Header* h, size_t rounded) {
  uint32_t units = Units(h);
  auto want = static_cast<uint32_t>(rounded / kUnit);
  if (units == want) return;
  auto* rest = reinterpret_cast<Header*>(reinterpret_cast<char*>(h) + kHeaderSize + rounded);
  *rest = Header{0, 0, 0, 0};
  // One unit goes to the new header: 4095 units split for 7 leave 4087. A surplus of a single unit
  // leaves a free block of 0 units, which serves no request until it is merged.
  SetUnits(rest, units - want - 1, false);
  // This link comes first, because linking h to rest overwrites the distance to h's old successor.
  Link(rest, NextOf(h));
  Link(h, rest);
  SetUnits(h, want, InUse(h));
}

void* BlockHeap::Alloc(size_t size) {
  if (size == 0 || size > kMaxPayload) return nullptr;
  size_t rounded = (size + kUnit - 1) / kUnit * kUnit;
  std::lock_guard<std::mutex> lock(mutex_);
  Header* h = BestFit(rounded, 0);
  if (!h) {
    // With a growth size of 16384, a request for 20000 bytes makes an arena of 20016, while one
    // for 100 makes a full 16384.
    size_t grow = rounded + kHeaderSize > growth_size_ ? rounded + kHeaderSize : growth_size_;
    if (!AddArena(grow)) return nullptr;
    // Only the new arena can hold it.
    h = BestFit(rounded, arenas_.size() - 1);
    if (!h) return nullptr;
  }
  Split(h, rounded);
  SetUnits(h, Units(h), true);
  return reinterpret_cast<char*>(h) + kHeaderSize;
}

BlockHeap::Header* BlockHeap::Merge(Header* h) {
  for (Header* next = NextOf(h); next && !InUse(next); next = NextOf(h)) {
    // The absorbed header becomes payload, hence the extra 1: 2 units and 3 units merge into 6.
    SetUnits(h, Units(h) + Units(next) + 1, false);
    Link(h, NextOf(next));
  }
  for (Header* prev = PrevOf(h); prev && !InUse(prev); prev = PrevOf(h)) {
    SetUnits(prev, Units(prev) + Units(h) + 1, false);
    Link(prev, NextOf(h));
    h = prev;
  }
  // This may be an earlier header than the one passed in, so the caller must go on with the
  // result.
  return h;
}

int BlockHeap::ArenaOf(const void* address) const {
  // Compared as integers, since ordering pointers into separate allocations is not defined by the
  // language.
  auto a = reinterpret_cast<uintptr_t>(address);
  for (size_t i = 0; i < arenas_.size(); ++i) {
    auto start = reinterpret_cast<uintptr_t>(arenas_[i].base);
    if (a >= start + kHeaderSize && a < start + arenas_[i].size) return static_cast<int>(i);
  }
  return -1;
}

void BlockHeap::Free(void* payload, size_t /*size*/) {
  if (!payload) return;
  std::lock_guard<std::mutex> lock(mutex_);
  int arena = ArenaOf(payload);
  if (arena < 0) return;
  // ArenaOf checks only the range, so the payload must be the exact address Alloc returned for a
  // header to be found here.
  auto* h = reinterpret_cast<Header*>(static_cast<char*>(payload) - kHeaderSize);
  if (!InUse(h)) return;
  SetUnits(h, Units(h), false);
  h = Merge(h);
  const Arena& a = arenas_[arena];
  // True when the block spans its arena: (1023 + 1) * 16 is 16384. Index 0 stays even if growth
  // made that arena.
  if (arena > 0 && (Units(h) + 1) * kUnit == a.size) {
    // The base is freed before the erase, which invalidates the reference a.
    std::free(a.base);
    arenas_.erase(arenas_.begin() + arena);
  }
}

void BlockHeap::GetStats(size_t* used, size_t* free, size_t* total, size_t* arenas) {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t in_use = 0, idle = 0, all = 0;
  for (const Arena& a : arenas_) {
    all += a.size;
    // Headers are counted too, so used is 0 only when no payload is out, which BaseContext::Reset
    // relies on.
    for (auto* h = reinterpret_cast<Header*>(a.base); h; h = NextOf(h)) {
      (InUse(h) ? in_use : idle) += kHeaderSize + kUnit * Units(h);
    }
  }
  if (used) *used = in_use;
  if (free) *free = idle;
  if (total) *total = all;
  if (arenas) *arenas = arenas_.size();
}

bool BlockHeap::CheckConsistency() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Arena& a : arenas_) {
    size_t covered = 0;
    Header* prev = nullptr;
    for (auto* h = reinterpret_cast<Header*>(a.base); h; prev = h, h = NextOf(h)) {
      if (PrevOf(h) != prev || h->reserved != 0) return false;
      if (prev && !InUse(prev) && !InUse(h)) return false;
      if (h->next_gap && h->next_gap != kHeaderSize + kUnit * Units(h)) return false;
      covered += kHeaderSize + kUnit * Units(h);
    }
    // Catches a chain that stops early, which the gap test above lets through because it skips a
    // next_gap of 0.
    if (covered != a.size) return false;
  }
  return true;
}

}  // namespace vesqua::base
