// The window's events in the frame: the latched quick click, typed text,
// activation while the pump waits, and a close request.
#include "app/window_messages.h"

#include <gtest/gtest.h>

#include "app/frame.h"
#include "app/input.h"
#include "app_test_support.h"
#include "base/exception_handle.h"

namespace vesqua::app::test {
namespace {

using platform::MouseButton;
using platform::WindowEvent;
using platform::WindowEventKind;

// Feeds window events through a queue into the frame and checks what the input state or the caller
// sees afterwards. The fixture hooks the message pump into the shared context, where RunFrame
// finds it; each test queues its events first and then runs a frame, which drains them. A second
// frame shows that clicks and typed text last for one frame only.
class WindowMessagesTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    device_ = OpenInput(/*latched=*/true);
    Context().messages = &messages_;
  }
  // Declared before the pump that points to it, so it is built first and destroyed last.
  platform::QueueEventSource source_;
  WindowMessages messages_{&source_, &DefaultWindowProcedure};
  FakeInputDevice* device_ = nullptr;
};

TEST_F(WindowMessagesTest, AClickWithinOneFrameIsHeldAndPressedOnce) {
  source_.Push(WindowEvent::Mouse(WindowEventKind::kMouseDown, 10, 10, MouseButton::kLeft));
  source_.Push(WindowEvent::Mouse(WindowEventKind::kMouseUp, 10, 10, MouseButton::kLeft));
  RunFrame();
  EXPECT_EQ(Context().input.held, kBitMouseLeft);
  EXPECT_EQ(Context().input.pressed, kBitMouseLeft);
  RunFrame();
  EXPECT_EQ(Context().input.held, 0u);
}

TEST_F(WindowMessagesTest, TypedTextGivesTheTypedBitAndTheLastByte) {
  source_.Push(WindowEvent::Text("あ"));  // two bytes in CP932
  RunFrame();
  EXPECT_EQ(Context().input.held, kBitTyped);
  EXPECT_EQ(Context().input.typed_character, 0xA0);
  RunFrame();
  EXPECT_EQ(Context().input.held, 0u);
}

TEST_F(WindowMessagesTest, DeactivatedTheFrameWaitsForTheActivation) {
  source_.Push(WindowEvent::Of(WindowEventKind::kDeactivate));
  int idles = 0;
  source_.SetIdle([&] {
    // The first idle call adds nothing, so the pump has to go on waiting; the second queues the
    // activation that lets RunFrame return.
    if (++idles == 2) source_.Push(WindowEvent::Of(WindowEventKind::kActivate));
  });
  RunFrame();
  EXPECT_EQ(idles, 2);
  EXPECT_TRUE(Context().frame.active);
}

TEST_F(WindowMessagesTest, ACloseRequestIsAnOrderlyQuit) {
  source_.Push(WindowEvent::Of(WindowEventKind::kCloseRequest));
  source_.Push(WindowEvent::Of(WindowEventKind::kExpose));
  try {
    RunFrame();
    FAIL() << "no quit";
  } catch (const base::ExceptionHandle& e) {
    // Type 1 marks a quit, and it leaves RunFrame as an exception before the expose event is taken
    // from the queue.
    EXPECT_EQ(e.Type, 1);
  }
  EXPECT_EQ(source_.Pending(), 1u);  // the rest waits
}

}  // namespace
}  // namespace vesqua::app::test
