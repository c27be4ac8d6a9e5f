// A best-fit heap of 16-byte units over large arenas, with splitting and
// merging: the element storage of script arrays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace vesqua::base {

class BlockHeap {
 public:
  static constexpr size_t kUnit = 16;        // payloads are multiples of this
  static constexpr size_t kHeaderSize = 16;  // before every payload
  // A block's payload is at most 2^24 - 1 units (the header's unit field).
  static constexpr size_t kMaxPayload = kUnit * 0xFFFFFF;

  // Sizes in bytes, rounded up to 16 (and capped so one block spans an
  // arena); an initial size of 0 makes no first arena.
  BlockHeap(size_t initial_size, size_t growth_size);
  ~BlockHeap();
  BlockHeap(const BlockHeap&) = delete;
  BlockHeap& operator=(const BlockHeap&) = delete;

  // Frees every arena (payloads handed out become invalid) and starts again.
  void Reset(size_t initial_size, size_t growth_size);

  // A payload of at least `size` bytes (rounded up to 16), 16-byte aligned;
  // null for size 0, a size above kMaxPayload, or no memory. A request that
  // fits no free block makes an arena of max(growth, rounded size + 16).
  void* Alloc(size_t size);
  // Returns a payload; null, an address inside no arena, or a block already
  // free is ignored. Free neighbours merge; an arena other than the first
  // that becomes one free block is given back.
  void Free(void* payload, size_t size = 0);

  // Any out may be null. used and free sum 16 + 16 x units over the in-use
  // and the free blocks; total sums the arena sizes.
  void GetStats(size_t* used, size_t* free, size_t* total, size_t* arenas);
  // Walks every arena: the blocks tile it, the links agree both ways and no
  // two neighbours are both free. For tests.
  bool CheckConsistency();

 private:
  // Neighbours are held as byte distances (0: none) so the header keeps its
  // 16 bytes on a 64-bit machine.
  struct Header {
    uint32_t prev_gap;    // bytes back to the previous block's header
    uint32_t next_gap;    // bytes on to the next block's header
    uint32_t reserved;    // always 0
    uint32_t units_flag;  // low 24 bits payload units, top byte in-use flag
  };
  static_assert(sizeof(Header) == kHeaderSize);
  struct Arena {
    char* base;
    size_t size;
  };

  static uint32_t Units(const Header* h) { return h->units_flag & 0xFFFFFF; }
  static bool InUse(const Header* h) { return (h->units_flag >> 24) != 0; }
  static void SetUnits(Header* h, uint32_t units, bool in_use) {
    h->units_flag = units | (in_use ? 1u << 24 : 0u);
  }
  static Header* NextOf(Header* h) {
    return h->next_gap ? reinterpret_cast<Header*>(reinterpret_cast<char*>(h) + h->next_gap)
                       : nullptr;
  }
  static Header* PrevOf(Header* h) {
    return h->prev_gap ? reinterpret_cast<Header*>(reinterpret_cast<char*>(h) - h->prev_gap)
                       : nullptr;
  }
  static void Link(Header* a, Header* b);  // b follows a (b may be null)

  bool AddArena(size_t size);
  Header* BestFit(size_t rounded, size_t first_arena);
  void Split(Header* h, size_t rounded);
  Header* Merge(Header* h);
  int ArenaOf(const void* address) const;
  void FreeArenas();

  std::vector<Arena> arenas_;
  size_t initial_size_ = 0;
  size_t growth_size_ = 0;
  std::mutex mutex_;
};

// The process-wide heap of script array elements, kept in the foundation's
// context (base/context.h); it lives to the end of the process.
BlockHeap& ArrayHeap();

}  // namespace vesqua::base
