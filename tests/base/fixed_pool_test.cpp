// The fixed-size block pool: reuse, foreign blocks, chunk growth and release.
#include "base/fixed_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vesqua::base {
namespace {

constexpr size_t kStride = FixedPool::kHeaderSize + 32;

TEST(FixedPool, BlockSizeIsRoundedAndOversizeGoesElsewhere) {
  FixedPool pool(20, 8);
  EXPECT_EQ(pool.BlockSize(), 32u);
  EXPECT_EQ(pool.Alloc(33), nullptr);
  // The general allocator's block is handed back to it by Free (ASan
  // reports a mismatch or a leak otherwise).
  void* big = pool.AllocOrNew(100);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(pool.LiveCount(), 0u);
  pool.Free(big, 100);
  pool.Free(nullptr);
}

TEST(FixedPool, FreedBlockIsReusedAndDoubleFreeIgnored) {
  FixedPool pool(24, 8);
  void* a = pool.Alloc(24);
  void* b = pool.Alloc(1);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
  pool.Free(a);
  pool.Free(a);  // already free: ignored
  EXPECT_EQ(pool.LiveCount(), 1u);
  EXPECT_EQ(pool.Alloc(8), a);  // last freed, first reused
  size_t used, free, total, chunks;
  pool.GetStats(&used, &free, &total, &chunks);
  EXPECT_EQ(total, 8 * kStride);
  EXPECT_EQ(used, 2 * kStride);
  EXPECT_EQ(free, 6 * kStride);
  EXPECT_EQ(chunks, 1u);
  pool.GetStats(nullptr, nullptr, nullptr, nullptr);
}

TEST(FixedPool, ChunksGrowAndAreReleasedWhenTheLastBlockReturns) {
  FixedPool pool(32, 4096);
  std::vector<void*> blocks;
  for (int i = 0; i < 4097; ++i) blocks.push_back(pool.Alloc(32));
  size_t chunks = 0;
  pool.GetStats(nullptr, nullptr, nullptr, &chunks);
  EXPECT_EQ(chunks, 2u);
  // Freeing all but one keeps both chunks.
  std::reverse(blocks.begin(), blocks.end());
  for (size_t i = 0; i + 1 < blocks.size(); ++i) pool.Free(blocks[i]);
  pool.GetStats(nullptr, nullptr, nullptr, &chunks);
  EXPECT_EQ(chunks, 2u);
  pool.Free(blocks.back());
  size_t free = 0, total = 0;
  pool.GetStats(nullptr, &free, &total, &chunks);
  EXPECT_EQ(chunks, 1u);
  EXPECT_EQ(free, 4096 * kStride);
  EXPECT_EQ(total, 4096 * kStride);
  // The free list runs in address order again.
  void* prev = pool.Alloc(32);
  for (int i = 1; i < 4096; ++i) {
    void* next = pool.Alloc(32);
    ASSERT_EQ(static_cast<char*>(next) - static_cast<char*>(prev), static_cast<ptrdiff_t>(kStride));
    prev = next;
  }
}

FixedPool& TestPool() {
  static FixedPool* pool = new FixedPool(sizeof(double) * 3, 16);
  return *pool;
}

struct Pooled : PoolAllocated<&TestPool> {
  double values[3] = {1, 2, 3};
};

struct Bigger : Pooled {
  double more[8] = {};
};

TEST(FixedPool, RecordClassesAllocateThroughTheirPool) {
  size_t before = TestPool().LiveCount();
  auto* p = new Pooled;
  EXPECT_EQ(TestPool().LiveCount(), before + 1);
  auto* q = new Bigger;  // too big for the pool's blocks
  EXPECT_EQ(TestPool().LiveCount(), before + 1);
  delete q;
  delete p;
  EXPECT_EQ(TestPool().LiveCount(), before);
}

}  // namespace
}  // namespace vesqua::base
