// A pool of equal-sized blocks carved from large chunks, for the small
// records the script interpreter makes and frees constantly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace vesqua::base {

class FixedPool {
 public:
  // Each block carries this header before the caller's bytes.
  static constexpr size_t kHeaderSize = 16;
  // Block sizes are rounded up to this, so every block is aligned for any
  // fundamental type.
  static constexpr size_t kAlignment = 16;

  // Allocates the first chunk at once (blocks_per_chunk >= 1).
  FixedPool(size_t block_size, size_t blocks_per_chunk);
  ~FixedPool();
  FixedPool(const FixedPool&) = delete;
  FixedPool& operator=(const FixedPool&) = delete;

  // Frees every chunk (blocks handed out become invalid) and starts again
  // with one fresh chunk.
  void Reset(size_t block_size, size_t blocks_per_chunk);

  // A block of at least `size` bytes; null when size exceeds the block size
  // or a new chunk cannot be had.
  void* Alloc(size_t size);
  // Alloc, falling back to ::operator new (which throws std::bad_alloc).
  void* AllocOrNew(size_t size);
  // Returns a block. Null does nothing; an address outside every chunk goes
  // to ::operator delete (the partner of AllocOrNew); a block already free
  // is ignored. When the last live block returns, every chunk but the first
  // is freed and the first is chained afresh in address order.
  void Free(void* block, size_t size = 0);

  // Any out may be null. Bytes count headers: free = (header + block size)
  // x free blocks, total = (header + block size) x blocks per chunk x
  // chunks, used = total - free.
  void GetStats(size_t* used, size_t* free, size_t* total, size_t* chunks);

  size_t BlockSize() const { return block_size_; }
  // Blocks handed out and not returned.
  size_t LiveCount();

 private:
  struct Header {
    Header* next_free;  // null when allocated or last
    uint32_t in_use;    // bit 0
    uint32_t reserved;
  };
  static_assert(sizeof(Header) == kHeaderSize);

  size_t Stride() const { return kHeaderSize + block_size_; }
  char* NewChunk();  // chained in address order; null when out of memory
  Header* ChainChunk(char* chunk);
  bool Owns(const void* block);
  void FreeChunks();

  std::vector<char*> chunks_;          // in allocation order; the first stays
  std::vector<uintptr_t> by_address_;  // the same chunks, sorted, for Owns
  Header* free_head_ = nullptr;
  size_t block_size_ = 0;
  size_t blocks_per_chunk_ = 0;
  size_t live_ = 0;
  std::mutex mutex_;
};

// Gives a record class operator new and delete through a pool, for classes
// whose instances come and go by the thousand. `Pool` answers the pool; it
// must live to the end of the process.
template <FixedPool& (*Pool)()>
struct PoolAllocated {
  static void* operator new(size_t size) { return Pool().AllocOrNew(size); }
  static void operator delete(void* block, size_t size) { Pool().Free(block, size); }
};

}  // namespace vesqua::base
