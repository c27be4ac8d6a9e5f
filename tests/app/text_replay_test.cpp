// The text renderer on the frame step's own host, the clock virtual and the
// input replayed from a record file: a click at frame k cuts a character's
// delay short and ends the click wait in that frame.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/context.h"
#include "app/frame_hooks.h"
#include "app/frame_run_hooks.h"
#include "app/frame_script_host.h"
#include "app/input_state.h"
#include "app/mouse_path.h"
#include "app_test_support.h"
#include "scene/layer.h"
#include "scene/scene_context.h"
#include "scene/surface_text_renderer.h"
#include "script/context.h"
#include "test_support.h"

namespace vesqua::app {
namespace {

MousePathRecord Click() {
  return MousePathRecord{50, 50, 0, kBitMouseLeft, kBitMouseLeft, 0};
}

class TextReplayTest : public test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    OpenInput();
    Context().scene = &scene_;
    Context().window = &window_;
    scene::Context().Reset();
    script::Context().host = &host_;
  }
  void TearDown() override {
    scene::Context().Reset();
    AppTest::TearDown();
  }
  // The hooks as start-up reads them, clicks at the given frames.
  void Replay(const std::vector<int>& clicks) {
    std::vector<MousePathRecord> records(80);
    for (int k : clicks) records[k] = Click();
    const std::string path = dir_.Write("input.bin", EncodeMousePathFile(records));
    std::map<std::string, std::string> env = {{"VESQUA_CLOCK", "virtual"}, {"VESQUA_INPUT", path}};
    ApplyFrameHooks(ReadFrameHooks([&env](const char* name) -> const char* {
      auto it = env.find(name);
      return it == env.end() ? nullptr : it->second.c_str();
    }));
  }
  // The frame the step runs next.
  static uint64_t Frame() { return Context().frame.frames; }

  ::vesqua::test::TempDir dir_;
  test::RecordingScene scene_;
  test::RecordingWindow window_;
  FrameScriptHost host_;
};

TEST_F(TextReplayTest, AClickCutsTheCharacterDelayShort) {
  Replay({3});
  scene::SurfaceTextRenderer* renderer = scene::SurfaceTextRenderer::Create(160, 48);
  static std::vector<uint64_t> drawn_at;
  drawn_at.clear();
  renderer->Print(nullptr, 0xFFFFFF, 100, "abc", [](intptr_t) { drawn_at.push_back(Frame()); });
  // 100 ms is 7 frames of 16 ms: "a" waits from frame 0 and the click of
  // frame 3 ends its wait there; "b" and "c" wait their whole delay.
  EXPECT_EQ(drawn_at, (std::vector<uint64_t>{0, 4, 11}));
  EXPECT_EQ(Frame(), 18u);
  delete renderer;
}

TEST_F(TextReplayTest, AClickEndsTheClickWaitInItsFrame) {
  Replay({30});
  auto* window = new scene::Layer;
  scene::SurfaceTextRenderer* renderer = scene::SurfaceTextRenderer::Create(160, 48);
  window->AddChild(renderer->Page());
  uint64_t input_ended = 0;
  struct Host : FrameScriptHost {
    uint64_t* ended;
    uint32_t WaitInputTime(uint32_t ms, int flags) override {
      const uint32_t r = FrameScriptHost::WaitInputTime(ms, flags);
      if (r) *ended = Frame() - 1;
      return r;
    }
  } host;
  host.ended = &input_ended;
  script::Context().host = &host;
  EXPECT_EQ(renderer->WaitClick(0, -1), kBitMouseLeft);
  EXPECT_EQ(input_ended, 30u) << "the input wait ends in the click's frame";
  EXPECT_EQ(Frame(), 32u) << "and one more frame passes before the icon goes";
  window->Release();
}

}  // namespace
}  // namespace vesqua::app
