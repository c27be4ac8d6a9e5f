// The frame task tree: message order, ring order, destruction and the
// pool's limit.
#include "app/act.h"

#include <gtest/gtest.h>

#include <string>

#include "app/fps_task.h"
#include "app_test_support.h"
#include "base/exception_handle.h"

namespace vesqua::app::test {
namespace {

using ActTest = AppTest;

std::string* g_trace = nullptr;  // where the callback below writes

// Writes "<name><message>" (name = the data as a letter), with the child's
// name for message 3.
void Trace(ACT* node, int message, intptr_t a, intptr_t) {
  *g_trace += static_cast<char>(node->data);
  *g_trace += std::to_string(message);
  if (message == kActChildLeaves) *g_trace += static_cast<char>(reinterpret_cast<ACT*>(a)->data);
  *g_trace += ' ';
}

class TraceTest : public ActTest {
 protected:
  void SetUp() override {
    ActTest::SetUp();
    g_trace = &trace_;
  }
  void TearDown() override {
    g_trace = nullptr;
    ActTest::TearDown();
  }
  ACT* Make(char name) { return MakeACT(&Trace, name); }
  std::string Take() {
    std::string t = trace_;
    trace_.clear();
    return t;
  }
  std::string trace_;
};

// Appends a node under another node (the way level roots take children).
void Adopt(ACT* parent, ACT* child) {
  ACT* last = parent->children;
  child->next = last ? last->next : child;
  if (last) last->next = child;
  parent->children = child;
  child->parent = parent;
}

TEST_F(TraceTest, LevelsRunInOrderAndChildrenInAttachOrder) {
  ACT* a = Make('a');
  ACT* b = Make('b');
  ACT* c = Make('c');
  ACT* d = Make('d');
  EXPECT_EQ(Take(), "a1 b1 c1 d1 ");
  AttachACT(3, a);
  AttachACT(3, b);
  AttachACT(1, c);
  Adopt(a, d);
  EXPECT_EQ(Take(), "a4 b4 c4 ");
  RunACTLevels(0, -1);
  EXPECT_EQ(Take(), "c5 c6 a5 d5 d6 a6 b5 b6 ");
  b->flags = 0;  // inactive: skipped with its children
  RunACTLevels(3, 3);
  EXPECT_EQ(Take(), "a5 d5 d6 a6 ");
  RunACTLevels(4, 15);
  EXPECT_EQ(Take(), "");
}

TEST_F(TraceTest, DestroyTakesChildrenFirstAndTellsTheParent) {
  ACT* a = Make('a');
  ACT* b = Make('b');
  ACT* c = Make('c');
  ACT* d = Make('d');
  AttachACT(5, a);
  Adopt(a, b);
  Adopt(a, c);
  Adopt(b, d);
  const int free_before = Context().tasks.FreeCount();
  Take();
  DestroyACT(a);
  EXPECT_EQ(Take(), "b3d d2 a3b b2 a3c c2 a2 ");  // a's parent is a root: no callback
  // The children are back in the pool; a itself is the caller's to free.
  EXPECT_EQ(Context().tasks.FreeCount(), free_before + 3);
  EXPECT_EQ(Context().tasks.Root(5)->children, nullptr);
  Context().tasks.Free(a);
  Context().tasks.Free(a);  // a second free is ignored
  EXPECT_EQ(Context().tasks.FreeCount(), free_before + 4);
}

TEST_F(TraceTest, ATaskEndingItsSiblingDuringARunStopsItRunning) {
  struct Ender {
    static void Callback(ACT* node, int message, intptr_t, intptr_t) {
      if (message != kActTick) return;
      *g_trace += "x ";
      ACT* victim = reinterpret_cast<ACT*>(node->reserved0);
      DestroyACT(victim);
      Context().tasks.Free(victim);
    }
  };
  ACT* ender = MakeACT(&Ender::Callback, 'x');
  ACT* victim = Make('v');
  ender->reserved0 = reinterpret_cast<intptr_t>(victim);
  AttachACT(2, ender);
  AttachACT(2, victim);
  Take();
  RunACTLevels(2, 2);
  EXPECT_EQ(Take(), "x v2 ");
}

TEST_F(ActTest, ThePoolHoldsOneHundredAndTwelveTasks) {
  for (int i = 0; i < 112; ++i) ASSERT_NE(MakeACT(nullptr, i), nullptr);
  try {
    MakeACT(nullptr, 0);
    FAIL() << "no error";
  } catch (const base::ExceptionHandle& e) {
    EXPECT_STREQ(e.Message, "MakeACT: Empty Memory!!");
    EXPECT_EQ(e.Type, 0);
    EXPECT_NE(std::string(e.Source).find("act"), std::string::npos);
  }
  FreeAllACT();
  EXPECT_EQ(Context().tasks.Root(0), nullptr);
  RunACTLevels(0, -1);  // nothing left to run
  InitACT();
  EXPECT_EQ(Context().tasks.FreeCount(), 112);
}

TEST_F(ActTest, FpsTaskWritesTheRateOnceASecondAcrossTheClockWrap) {
  TestClock clock(1000, 0xFFFFFFFFu - 500);
  Context().clock = &clock;
  StartFpsTask();
  for (int i = 0; i < 62; ++i) {
    clock.Advance(16);
    RunACTLevels(15, 15);
  }
  EXPECT_EQ(Context().frame.fps_title, "");  // 992 ms
  clock.Advance(16);
  RunACTLevels(15, 15);
  EXPECT_EQ(Context().frame.fps_title, "FPS=63");
  for (int i = 0; i < 50; ++i) {
    clock.Advance(20);
    RunACTLevels(15, 15);
  }
  EXPECT_EQ(Context().frame.fps_title, "FPS=50");
}

}  // namespace
}  // namespace vesqua::app::test
