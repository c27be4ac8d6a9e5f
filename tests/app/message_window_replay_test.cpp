// The message window on the frame step's own host with the real screen root
// drawing into the null window's canvas, the clock virtual, the input
// replayed and frames captured: a fade open shows its levels on consecutive
// frames, and a replayed Escape hides the window until the next press.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/context.h"
#include "app/frame_hooks.h"
#include "app/frame_run_hooks.h"
#include "app/frame_script_host.h"
#include "app/input_state.h"
#include "app/mouse_path.h"
#include "app/scene_frame.h"
#include "app/window_frame.h"
#include "app_test_support.h"
#include "graphics/raster/cpu_flags.h"
#include "graphics/surface32.h"
#include "platform/window.h"
#include "scene/layer.h"
#include "scene/message_window.h"
#include "scene/scene_context.h"
#include "scene/screen_root.h"
#include "script/context.h"
#include "test_support.h"

namespace vesqua::app {
namespace {

constexpr int32_t kW = 320, kH = 240;
constexpr int32_t kX = 40, kY = 30;  // the window's place; its frame is white

class MessageWindowReplayTest : public test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    OpenInput();
    scene::Context().Reset();
    graphics::EnableFastBlit(false);  // the plain BLEND, whose values are exact
    platform::WindowParams params;
    params.width = kW;
    params.height = kH;
    ASSERT_EQ(platform::CreateWindow("null", params, &window_), platform::kDisplayOk);
    frame_window_ = std::make_unique<WindowFrame>(window_.get());
    root_ = new scene::GroupNode;
    auto* screen = new scene::ScreenRoot;
    screen->Init(kW, kH);
    root_->AddChild(screen);
    auto* layer = new scene::Layer;
    screen->AddChild(layer);
    scene_ = std::make_unique<SceneFrame>(root_, screen, frame_window_.get());
    Context().scene = scene_.get();
    Context().window = frame_window_.get();
    message_ = new scene::MessageWindow(100, 60, 8, 8, 8, 8, false);
    message_->SetPos(static_cast<float>(kX), static_cast<float>(kY));
    message_->PaintFrame(0, 0xFFFFFF);
    layer->AddChild(message_);
    script::Context().host = &host_;
  }
  void TearDown() override {
    root_->Release();
    Context().scene = nullptr;
    Context().window = nullptr;
    scene::Context().Reset();
    graphics::GetCpuFlags().Reset();
    AppTest::TearDown();
  }
  // The hooks as start-up reads them: input from `records`, the canvas of
  // the frames `at` captured.
  void Hooks(const std::vector<MousePathRecord>& records, const std::vector<int>& frames) {
    std::string at;
    for (int k : frames) at += (at.empty() ? "" : ",") + std::to_string(k);
    const std::map<std::string, std::string> env = {
        {"VESQUA_CLOCK", "virtual"},
        {"VESQUA_INPUT", dir_.Write("input.bin", EncodeMousePathFile(records))},
        {"VESQUA_CAPTURE", dir_.MakeFolder("cap")},
        {"VESQUA_CAPTURE_AT", at}};
    ApplyFrameHooks(ReadFrameHooks([&env](const char* name) -> const char* {
      auto it = env.find(name);
      return it == env.end() ? nullptr : it->second.c_str();
    }));
  }
  // The red of the captured frame's pixel inside the window; -1 without
  // the capture.
  int CapturedRed(int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "cap/%06d.png", frame);
    graphics::Surface32 picture;
    if (!picture.Load(nullptr, dir_.Path(name).c_str())) return -1;
    return picture.PixelAt(kX + 50, kY + 30)[2];
  }
  static uint64_t Frame() { return Context().frame.frames; }

  ::vesqua::test::TempDir dir_;
  std::unique_ptr<platform::Window> window_;
  std::unique_ptr<WindowFrame> frame_window_;
  std::unique_ptr<SceneFrame> scene_;
  scene::GroupNode* root_ = nullptr;
  scene::MessageWindow* message_ = nullptr;
  FrameScriptHost host_;
};

TEST_F(MessageWindowReplayTest, AFadeOpenShowsItsLevelsOnConsecutiveFrames) {
  std::vector<int> frames;
  for (int k = 0; k < 17; ++k) frames.push_back(k);
  Hooks({}, frames);
  message_->Hide();
  message_->SetEffect(scene::kEffectFade);
  message_->Open();
  EXPECT_EQ(Frame(), 17u) << "one frame at level 0, sixteen raising it";
  // White blended at level L over black: 255 L / 256.
  std::vector<int> got, want;
  for (int k : frames) {
    got.push_back(CapturedRed(k));
    want.push_back(255 * 8 * k / 256);
  }
  EXPECT_EQ(got, want);
}

TEST_F(MessageWindowReplayTest, AReplayedEscapeHidesTheWindowUntilTheNextPress) {
  std::vector<MousePathRecord> records(60);
  records[10] = {50, 50, 0, kBitCancel, kBitCancel, 0};
  records[30] = {50, 50, 0, kBitMouseLeft, kBitMouseLeft, 0};
  records[45] = {50, 50, 0, kBitMouseLeft, kBitMouseLeft, 0};
  const std::vector<int> frames = {10, 11, 12, 30, 31, 32, 46};
  Hooks(records, frames);
  message_->OnMessage(scene::kMsgWaitClick, 0, 0);
  // The click wait sees Escape in frame 10 and lets frame 11 pass with its
  // icon; the window is hidden from frame 12 until the press of frame 30 is
  // let go (frame 31), shown again from frame 32, and the click of frame 45
  // ends the wait.
  EXPECT_EQ(Frame(), 47u);
  for (int k : frames) {
    const bool hidden = k >= 12 && k <= 31;
    EXPECT_EQ(CapturedRed(k), hidden ? 0 : 255 * 128 / 256) << "frame " << k;
  }
}

}  // namespace
}  // namespace vesqua::app
