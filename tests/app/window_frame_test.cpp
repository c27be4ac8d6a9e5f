// The window behind the frame: presents only what may have changed, and
// the input set-up that follows the window's kind.
#include "app/window_frame.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/input.h"
#include "app_test_support.h"

namespace vesqua::app::test {
namespace {

class WindowFrameTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    platform::WindowParams params;
    params.width = 64;
    params.height = 48;
    ASSERT_EQ(platform::CreateWindow("null", params, &window_), platform::kDisplayOk);
  }
  uint64_t Presents() const { return window_->Stats().presents; }

  std::unique_ptr<platform::Window> window_;
};

TEST_F(WindowFrameTest, AnIdleFrameIsNotPresentedAgain) {
  WindowFrame frame(window_.get());
  frame.Present();
  EXPECT_EQ(Presents(), 1u);  // the first frame always
  frame.Present();
  clock_.Advance(WindowFrame::kIdlePresentMs - 1);
  frame.Present();
  EXPECT_EQ(Presents(), 1u);
  const uint32_t pixel = 0x00FF00FF;
  frame.CopyStrip(3, 4, 1, 1, reinterpret_cast<const uint8_t*>(&pixel), 4);
  frame.Present();  // the canvas changed
  EXPECT_EQ(Presents(), 2u);
  ++Context().frame.messages;
  frame.Present();  // a message may have changed the menu bar
  EXPECT_EQ(Presents(), 3u);
  frame.Present();
  clock_.Advance(WindowFrame::kIdlePresentMs);
  frame.Present();  // and now and then anyway
  EXPECT_EQ(Presents(), 4u);
}

TEST_F(WindowFrameTest, ANullWindowHasTheNullInput) {
  DInputParams params = InputParamsFor(window_.get());
  EXPECT_EQ(params.device, "null");
  int32_t gx = 0, gy = 0;
  params.window.to_game(10, 20, &gx, &gy);
  EXPECT_EQ(gx, 10);
  EXPECT_EQ(gy, 20);
  EXPECT_FALSE(params.window.gui_has_mouse());
  EXPECT_TRUE(DInputInit(params));
}

}  // namespace
}  // namespace vesqua::app::test
