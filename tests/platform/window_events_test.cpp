// The hand-fed event source: order, waiting through the idle handler, and
// the tap that sees every event handed out.
#include "platform/window_events.h"

#include <gtest/gtest.h>

#include <vector>

namespace vesqua::platform {
namespace {

TEST(QueueEventSource, HandsOutEventsInOrderAndTapsEachOnce) {
  QueueEventSource source;
  std::vector<WindowEventKind> tapped;
  source.SetTap([&](const WindowEvent& e) { tapped.push_back(e.kind); });
  source.Push(WindowEvent::Command(40001));
  source.Push(WindowEvent::Key(WindowEventKind::kKeyDown, kKeyEnter, kModAlt));
  source.Push(WindowEvent::Text("あ"));

  WindowEvent e;
  ASSERT_TRUE(source.Poll(&e));
  EXPECT_EQ(e.kind, WindowEventKind::kCommand);
  EXPECT_EQ(e.command, 40001);
  ASSERT_TRUE(source.Wait(&e, 100));
  EXPECT_EQ(e.key, kKeyEnter);
  EXPECT_EQ(e.modifiers, kModAlt);
  ASSERT_TRUE(source.Poll(&e));
  EXPECT_EQ(e.text, "あ");

  e.command = 7;
  EXPECT_FALSE(source.Poll(&e));
  EXPECT_EQ(e.command, 7);  // untouched when nothing is pending
  EXPECT_EQ(tapped.size(), 3u);
}

TEST(QueueEventSource, WaitAsksTheIdleHandlerOnceWhenEmpty) {
  QueueEventSource source;
  int idle_calls = 0;
  source.SetIdle([&] {
    if (++idle_calls == 2) source.Push(WindowEvent::Of(WindowEventKind::kActivate));
  });
  WindowEvent e;
  EXPECT_FALSE(source.Poll(&e));  // polling never idles
  EXPECT_EQ(idle_calls, 0);
  EXPECT_FALSE(source.Wait(&e, 10));
  EXPECT_EQ(idle_calls, 1);
  ASSERT_TRUE(source.Wait(&e, 10));
  EXPECT_EQ(e.kind, WindowEventKind::kActivate);
  EXPECT_EQ(source.Pending(), 0u);
}

}  // namespace
}  // namespace vesqua::platform
