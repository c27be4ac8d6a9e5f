// A pool of equal-sized records for what compiled scripts are made of
// (expression nodes, parameter entries, interned names): chunks of 4096
// blocks, free blocks chained through themselves, no per-block header and
// no lock, since scripts are built, run and freed on the main thread only.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace vesqua::script {

class NodePool {
 public:
  static constexpr size_t kBlocksPerChunk = 4096;

  explicit NodePool(size_t block_size);
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;

  size_t BlockSize() const { return block_size_; }
  // A block; throws std::bad_alloc when no chunk can be had.
  void* Alloc();
  // Returns a block of this pool. When the last live block returns, every
  // chunk but the first is freed.
  void Free(void* block);
  size_t LiveCount() const { return live_; }

  // Class-specific allocation through a pool; a request of another size
  // (a derived type) goes to the general heap.
  static void* New(NodePool& pool, size_t size) {
    return size == pool.block_size_ ? pool.Alloc() : ::operator new(size);
  }
  static void Delete(NodePool& pool, void* block, size_t size) {
    if (!block) return;
    if (size == pool.block_size_) {
      pool.Free(block);
    } else {
      ::operator delete(block);
    }
  }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  void Chain(char* chunk);

  size_t block_size_;
  std::vector<char*> chunks_;
  FreeBlock* free_ = nullptr;
  size_t live_ = 0;
};

// The process-wide pool of one record type, made on first use.
template <typename T>
NodePool& PoolFor() {
  static NodePool* pool = new NodePool(sizeof(T));
  return *pool;
}

}  // namespace vesqua::script
