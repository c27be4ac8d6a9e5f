// The foundation's context: its reset brings back the generator, the search
// path and, once no array lives in it, the array heap.
#include "base/context.h"

#include <gtest/gtest.h>

#include "base/archive/store.h"
#include "base/utility.h"

namespace vesqua::base {
namespace {

TEST(BaseContext, ResetRestoresTheGeneratorAndTheSearchPath) {
  SeedRandom(12345);
  Random();
  ParseSearchPath("cg;bgm");
  Context().Reset();
  EXPECT_TRUE(Context().search_path.empty());
  EXPECT_EQ(Random(), 41);  // the start state's first value
  Context().Reset();
}

TEST(BaseContext, ResetKeepsTheArrayHeapWhileArraysLiveInIt) {
  Context().Reset();
  size_t arenas = 0, total = 0;
  ArrayHeap().GetStats(nullptr, nullptr, &total, &arenas);
  const size_t start_total = total;
  void* live = ArrayHeap().Alloc(200000);  // past the first arena: a second one
  ASSERT_NE(live, nullptr);
  Context().Reset();
  ArrayHeap().GetStats(nullptr, nullptr, nullptr, &arenas);
  EXPECT_EQ(arenas, 2u);  // the live array's arena is still there
  ArrayHeap().Free(live);
  Context().Reset();
  ArrayHeap().GetStats(nullptr, nullptr, &total, &arenas);
  EXPECT_EQ(arenas, 1u);
  EXPECT_EQ(total, start_total);
}

}  // namespace
}  // namespace vesqua::base
