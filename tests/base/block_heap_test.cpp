// The best-fit unit heap: units, arenas, best fit, split and merge, and a
// randomised model test.
#include "base/block_heap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace vesqua::base {
namespace {

struct Stats {
  size_t used, free, total, arenas;
};

Stats Get(BlockHeap& heap) {
  Stats s{};
  heap.GetStats(&s.used, &s.free, &s.total, &s.arenas);
  return s;
}

TEST(BlockHeap, RequestsTakeWholeUnits) {
  BlockHeap heap(4096, 1024);
  EXPECT_EQ(heap.Alloc(0), nullptr);
  EXPECT_EQ(heap.Alloc(BlockHeap::kMaxPayload + 1), nullptr);
  void* a = heap.Alloc(1);
  void* b = heap.Alloc(16);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(static_cast<char*>(b) - static_cast<char*>(a), 32);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
  Stats s = Get(heap);
  EXPECT_EQ(s.used, 64u);
  EXPECT_EQ(s.free, 4096u - 64u);
  EXPECT_EQ(s.total, 4096u);
  EXPECT_TRUE(heap.CheckConsistency());
}

TEST(BlockHeap, LargeRequestGetsItsOwnArenaWhichIsGivenBack) {
  BlockHeap heap(256, 512);
  void* big = heap.Alloc(1000);
  ASSERT_NE(big, nullptr);
  Stats s = Get(heap);
  EXPECT_EQ(s.arenas, 2u);
  EXPECT_EQ(s.total, 256u + 1008u + 16u);
  heap.Free(big);
  s = Get(heap);
  EXPECT_EQ(s.arenas, 1u);
  EXPECT_EQ(s.total, 256u);
  // A growth arena serves what the first cannot; the first stays even when
  // wholly free.
  void* all = heap.Alloc(256 - 16);
  void* more = heap.Alloc(16);
  EXPECT_EQ(Get(heap).total, 256u + 512u);
  heap.Free(all);
  heap.Free(more);
  EXPECT_EQ(Get(heap).arenas, 1u);
  EXPECT_EQ(Get(heap).free, 256u);
}

TEST(BlockHeap, NeighboursMergeWhateverTheOrder) {
  BlockHeap heap(1024, 512);
  void* a = heap.Alloc(100);
  void* b = heap.Alloc(100);
  void* c = heap.Alloc(100);
  heap.Free(a);
  heap.Free(c);
  heap.Free(b);
  EXPECT_TRUE(heap.CheckConsistency());
  // One free block again: the whole arena can be had at its start.
  EXPECT_EQ(heap.Alloc(1024 - 16), a);
}

TEST(BlockHeap, BestFitSplitsTheSmallestFittingBlock) {
  BlockHeap heap(4096, 512);
  void* big = heap.Alloc(256);
  void* k1 = heap.Alloc(16);
  void* mid = heap.Alloc(64);
  void* k2 = heap.Alloc(16);
  void* small = heap.Alloc(48);
  void* k3 = heap.Alloc(16);
  heap.Free(big);
  heap.Free(mid);
  heap.Free(small);
  // 48 fits the 48 hole exactly, 40 rounds to 48 as well: the 64 hole is
  // next best; it splits into 48 and a free block of 0 units.
  EXPECT_EQ(heap.Alloc(40), small);
  EXPECT_EQ(heap.Alloc(48), mid);
  EXPECT_TRUE(heap.CheckConsistency());
  // The 0-unit remainder after mid merges back when mid is freed.
  heap.Free(mid);
  EXPECT_EQ(heap.Alloc(64), mid);
  // Equal sizes: the first one met wins.
  void* again = heap.Alloc(128);
  EXPECT_EQ(again, big);
  EXPECT_TRUE(heap.CheckConsistency());
  for (void* p : {k1, k2, k3}) heap.Free(p);
}

TEST(BlockHeap, ForeignAndRepeatedFreesAreIgnored) {
  BlockHeap heap(1024, 512);
  void* a = heap.Alloc(32);
  int outside = 0;
  heap.Free(&outside);
  heap.Free(nullptr);
  heap.Free(a);
  heap.Free(a);
  EXPECT_EQ(Get(heap).used, 0u);
  EXPECT_TRUE(heap.CheckConsistency());
}

TEST(BlockHeap, RandomisedModel) {
  // Payloads are filled with a pattern and checked when freed, so an
  // overlap shows; ASan sees any write past an arena.
  BlockHeap heap(65536, 16384);
  std::mt19937 rng(12345);
  std::map<unsigned char*, size_t> live;
  size_t expected_used = 0;
  for (int step = 0; step < 20000; ++step) {
    bool alloc = live.empty() || rng() % 100 < 55;
    if (alloc) {
      size_t size = 1 + rng() % (rng() % 10 == 0 ? 40000 : 300);
      auto* p = static_cast<unsigned char*>(heap.Alloc(size));
      ASSERT_NE(p, nullptr);
      ASSERT_EQ(live.count(p), 0u);
      std::memset(p, static_cast<int>(reinterpret_cast<uintptr_t>(p) >> 4) & 0xFF, size);
      live[p] = size;
      expected_used += 16 + (size + 15) / 16 * 16;
    } else {
      auto it = live.begin();
      std::advance(it, rng() % live.size());
      auto fill = static_cast<unsigned char>(reinterpret_cast<uintptr_t>(it->first) >> 4);
      for (size_t i = 0; i < it->second; ++i) ASSERT_EQ(it->first[i], fill);
      heap.Free(it->first);
      expected_used -= 16 + (it->second + 15) / 16 * 16;
      live.erase(it);
    }
    if (step % 500 == 0) {
      ASSERT_TRUE(heap.CheckConsistency());
      Stats s = Get(heap);
      ASSERT_EQ(s.used, expected_used);
      ASSERT_EQ(s.used + s.free, s.total);
    }
  }
  for (auto& [p, size] : live) heap.Free(p);
  Stats s = Get(heap);
  EXPECT_EQ(s.used, 0u);
  EXPECT_EQ(s.arenas, 1u);
  EXPECT_TRUE(heap.CheckConsistency());
}

TEST(BlockHeap, ArrayHeapInstance) {
  BlockHeap& heap = ArrayHeap();
  EXPECT_EQ(&heap, &ArrayHeap());
  void* p = heap.Alloc(10);
  ASSERT_NE(p, nullptr);
  heap.Free(p);
}

}  // namespace
}  // namespace vesqua::base
