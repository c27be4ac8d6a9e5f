// The fixed-size block pool.
#include "base/fixed_pool.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace vesqua::base {
namespace {

// Integer division drops the remainder after `to - 1` is added: 20 to a multiple of 16 gives 35 /
// 16 * 16 = 32. Zero stays zero, which is why Reset replaces a block size of 0 with 1 first.
size_t RoundUp(size_t n, size_t to) {
  return (n + to - 1) / to * to;
}

}  // namespace

FixedPool::FixedPool(size_t block_size, size_t blocks_per_chunk) {
  Reset(block_size, blocks_per_chunk);
}

FixedPool::~FixedPool() {
  FreeChunks();
}

void FixedPool::FreeChunks() {
  for (char* chunk : chunks_) std::free(chunk);
  chunks_.clear();
  by_address_.clear();
  free_head_ = nullptr;
}

// The lock is held throughout, since FreeChunks takes none itself. If the first chunk cannot be
// had, the free list stays empty and the next Alloc tries again.
void FixedPool::Reset(size_t block_size, size_t blocks_per_chunk) {
  std::lock_guard<std::mutex> lock(mutex_);
  FreeChunks();
  block_size_ = RoundUp(block_size == 0 ? 1 : block_size, kAlignment);
  blocks_per_chunk_ = blocks_per_chunk == 0 ? 1 : blocks_per_chunk;
  live_ = 0;
  chunks_.reserve(8);
  if (char* chunk = NewChunk()) {
    chunks_.push_back(chunk);
    by_address_.push_back(reinterpret_cast<uintptr_t>(chunk));
    free_head_ = reinterpret_cast<Header*>(chunk);
  }
}

char* FixedPool::NewChunk() {
  char* chunk = static_cast<char*>(std::malloc(Stride() * blocks_per_chunk_));
  if (chunk) ChainChunk(chunk);
  return chunk;
}

FixedPool::Header* FixedPool::ChainChunk(char* chunk) {
  Header* last = nullptr;
  // Going from the last block down lets each header point at the one above it. With three blocks
  // of stride 48, offset 96 gets null, 48 points to 96 and 0 points to 48, so the chunk's own
  // address is the list head.
  for (size_t i = blocks_per_chunk_; i-- > 0;) {
    auto* h = reinterpret_cast<Header*>(chunk + i * Stride());
    *h = Header{last, 0, 0};
    last = h;
  }
  return last;
}

void* FixedPool::Alloc(size_t size) {
  if (size > block_size_) return nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!free_head_) {
    char* chunk = NewChunk();
    if (!chunk) return nullptr;
    auto address = reinterpret_cast<uintptr_t>(chunk);
    try {
      // Reserving first means the later push_back cannot throw. Otherwise a failure there would
      // leave the address of a freed chunk in `by_address_`, and Owns would still accept it.
      chunks_.reserve(chunks_.size() + 1);
      by_address_.insert(std::upper_bound(by_address_.begin(), by_address_.end(), address),
                         address);
      chunks_.push_back(chunk);
    } catch (const std::bad_alloc&) {
      std::free(chunk);
      return nullptr;
    }
    free_head_ = reinterpret_cast<Header*>(chunk);
  }
  Header* h = free_head_;
  free_head_ = h->next_free;
  h->next_free = nullptr;
  h->in_use = 1;
  ++live_;
  return reinterpret_cast<char*>(h) + kHeaderSize;
}

void* FixedPool::AllocOrNew(size_t size) {
  // Blocks from the fallback carry no header, so Free must tell them apart by address before it
  // looks for one.
  if (void* block = Alloc(size)) return block;
  return ::operator new(size);
}

// Takes the mutex itself, and std::mutex is not recursive, so it must be called without the lock
// held, as Free does.
bool FixedPool::Owns(const void* block) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto address = reinterpret_cast<uintptr_t>(block);
  // The last chunk starting at or below the address is the only candidate.
  auto it = std::upper_bound(by_address_.begin(), by_address_.end(), address);
  if (it == by_address_.begin()) return false;
  return address < *--it + Stride() * blocks_per_chunk_;
}

void FixedPool::Free(void* block, size_t /*size*/) {
  if (!block) return;
  if (!Owns(block)) {
    ::operator delete(block);
    return;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  auto* h = reinterpret_cast<Header*>(static_cast<char*>(block) - kHeaderSize);
  // A block returned twice while its chunk is still held stops here, so it is neither linked twice
  // nor subtracted twice from `live_`.
  if (!(h->in_use & 1)) return;
  h->in_use = 0;
  h->next_free = free_head_;
  free_head_ = h;
  // The free list runs through blocks of every chunk, so once the later chunks are freed it must
  // be rebuilt from the first alone.
  if (--live_ == 0 && chunks_.size() > 1) {
    for (size_t i = 1; i < chunks_.size(); ++i) std::free(chunks_[i]);
    chunks_.resize(1);
    by_address_.assign(1, reinterpret_cast<uintptr_t>(chunks_[0]));
    free_head_ = ChainChunk(chunks_[0]);
  }
}

void FixedPool::GetStats(size_t* used, size_t* free, size_t* total, size_t* chunks) {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t free_blocks = 0;
  // Counting walks the whole free list under the lock. With a stride of 48, 10 blocks in one chunk
  // and 3 in use, total is 480, free 336 and used 144.
  for (Header* h = free_head_; h; h = h->next_free) ++free_blocks;
  size_t all = Stride() * blocks_per_chunk_ * chunks_.size();
  if (free) *free = Stride() * free_blocks;
  if (total) *total = all;
  if (used) *used = all - Stride() * free_blocks;
  if (chunks) *chunks = chunks_.size();
}

size_t FixedPool::LiveCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return live_;
}

}  // namespace vesqua::base
