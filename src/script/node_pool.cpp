// The header-free pool of script records.
#include "script/detail/node_pool.h"

#include <cstdlib>

namespace vesqua::script {

// A free block stores its list link inside itself, so blocks are never smaller than a FreeBlock.
NodePool::NodePool(size_t block_size)
    : block_size_(block_size < sizeof(FreeBlock) ? sizeof(FreeBlock) : block_size) {}

void NodePool::Chain(char* chunk) {
  // Counting down leaves the chunk's first block at the head, so a fresh chunk is handed out in
  // rising address order.
  for (size_t i = kBlocksPerChunk; i-- > 0;) {
    auto* block = reinterpret_cast<FreeBlock*>(chunk + i * block_size_);
    block->next = free_;
    free_ = block;
  }
}

void* NodePool::Alloc() {
  if (!free_) {
    // The vector grows before malloc, so push_back cannot throw and lose the new chunk.
    chunks_.reserve(chunks_.size() + 1);
    auto* chunk = static_cast<char*>(std::malloc(block_size_ * kBlocksPerChunk));
    if (!chunk) throw std::bad_alloc();
    chunks_.push_back(chunk);
    Chain(chunk);
  }
  FreeBlock* block = free_;
  free_ = block->next;
  ++live_;
  return block;
}

void NodePool::Free(void* block) {
  auto* free_block = static_cast<FreeBlock*>(block);
  free_block->next = free_;
  free_ = free_block;
  if (--live_ == 0 && chunks_.size() > 1) {
    for (size_t i = 1; i < chunks_.size(); ++i) std::free(chunks_[i]);
    chunks_.resize(1);
    // The list still runs through the chunks just freed, so it is dropped and rebuilt from the one
    // kept.
    free_ = nullptr;
    Chain(chunks_[0]);
  }
}

}  // namespace vesqua::script
