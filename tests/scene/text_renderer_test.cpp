// The surface text renderer with fake seams: delays and their waits,
// pauses, voices and events, colours and fonts, the click wait with its
// icon, and the state a throwing wait leaves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scene/click_wait.h"
#include "scene/layer.h"
#include "scene/surface_text_renderer.h"
#include "scene/text_ops.h"
#include "scene_test_support.h"
#include "script/context.h"
#include "script/script_command.h"
#include "script/script_exception.h"
#include "text_test_support.h"

namespace vesqua::scene {
namespace {

using Calls = std::vector<std::string>;

class TextRendererTest : public test::SceneTest {
 protected:
  void SetUp() override {
    test::SceneTest::SetUp();
    script::Context().Reset();
    script::Context().host = &host_;
    Context().sound = &sound_;
    renderer_ = SurfaceTextRenderer::Create(160, 48);
  }
  void TearDown() override {
    Drop();
    script::Context().Reset();
    test::SceneTest::TearDown();
  }
  // Frees the window with the page, or the renderer with its page.
  void Drop() {
    if (window_) {
      window_->Release();
    } else {
      delete renderer_;
    }
    window_ = nullptr;
    renderer_ = nullptr;
  }
  // A new renderer, the recordings emptied.
  void Fresh() {
    Drop();
    renderer_ = SurfaceTextRenderer::Create(160, 48);
    host_.calls.clear();
    script_.events.clear();
  }
  // Puts the page into a window (a recording layer) at (x, y).
  void InWindow(float x = 0, float y = 0) {
    window_ = new test::RecordingWindow;
    window_->AddChild(renderer_->Page());
    renderer_->Page()->SetPos(x, y);
  }
  void Print(const char* text, uint32_t delay = 0, bool with_record = true) {
    renderer_->Print(with_record ? &record_ : nullptr, 0xFFFFFF, delay, text);
  }

  test::FakeTextHost host_;
  test::FakeSoundChannels sound_;
  test::RecordingScript script_;
  script::ScriptCommand record_{&script_, 3};
  SurfaceTextRenderer* renderer_ = nullptr;
  test::RecordingWindow* window_ = nullptr;
};

TEST_F(TextRendererTest, DelaysWaitPerCharacter) {
  Print("abc");
  EXPECT_EQ(host_.calls, Calls{}) << "delay 0: drawn at once";
  EXPECT_EQ(renderer_->GetCursor(), (Point{24, 0}));

  static std::vector<intptr_t> seen;
  seen.clear();
  const intptr_t argument = static_cast<intptr_t>(0x7FEDCBA987654321LL);
  renderer_->Print(
      &record_, 0, 30, "ab", [](intptr_t a) { seen.push_back(a); }, argument);
  EXPECT_EQ(host_.calls, (Calls{"wait 30 3", "wait 30 3"}));
  EXPECT_EQ(seen, (std::vector<intptr_t>{argument, argument}));

  host_.calls.clear();
  host_.held = 0x40000;  // a Control key
  Print("ab", 30);
  EXPECT_EQ(host_.calls, Calls{});

  host_.held = 0;
  host_.calls.clear();
  Print("a/w-bc/s1d", 30);
  EXPECT_EQ(host_.calls, Calls{"wait 30 3"}) << "/w- holds for the rest of the text";
  host_.calls.clear();
  Print("/s4ab");
  EXPECT_EQ(host_.calls, (Calls{"wait 200 3", "wait 200 3"})) << "the next text waits again";
}

TEST_F(TextRendererTest, PausesAndVoicesRaiseEvents) {
  struct Case {
    const char* text;
    bool window;
    bool record;
    Calls calls;
    Calls events;
    Calls messages;
  };
  const intptr_t record = reinterpret_cast<intptr_t>(&record_);
  const std::string to_window = "0x40c9 " + std::to_string(record) + " 0";
  // clang-format off
  const Case cases[] = {
    {"a/p2b", false, true, {}, {"0x40cc 1000 0", "0x40cb 0 0"}, {}},
    {"/p0", true, true, {"frame"}, {}, {to_window}},
    {"/p0", false, true, {"frame"}, {"0x40cb 0 0"}, {}},
    {"/v\"x\"", false, true, {}, {"0x40ca x"}, {}},
    {"/p2/v\"x\"/p0", true, false, {"frame"}, {}, {}},
    {"/p2/v\"x\"/p0", false, false, {"frame"}, {}, {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    Fresh();
    if (c.window) InWindow();
    Print(c.text, 0, c.record);
    EXPECT_EQ(host_.calls, c.calls) << c.text;
    EXPECT_EQ(script_.events, c.events) << c.text;
    if (window_) {
      EXPECT_EQ(window_->messages, c.messages) << c.text;
    }
  }
}

TEST_F(TextRendererTest, ColoursFlagsAndFonts) {
  TextOpArray ops;
  renderer_->RenderOps(&record_, 0x112233, 0, ops.Ops());
  EXPECT_EQ(renderer_->GetColour(), 0x332211u);
  EXPECT_EQ(renderer_->GetFlags(), 3u) << "bold and shadow at creation";
  Print("/c1:2:3/b-/k-/h+");
  EXPECT_EQ(renderer_->GetColour(), 0x030201u);
  EXPECT_EQ(renderer_->GetFlags(), 4u);
  EXPECT_EQ(renderer_->GetFontMetrics().cell_width, 16);

  renderer_->SetFont(24, 4, nullptr);
  EXPECT_EQ(renderer_->GetFontMetrics().cell_width, 24);
  EXPECT_EQ(renderer_->GetFontMetrics().line_height, 28);
  const platform::LogFont& d = Context().set_font_description;
  EXPECT_STREQ(d.face_name, "ＭＳ ゴシック");
  EXPECT_EQ(d.height, 24);
  EXPECT_EQ(d.char_set, 128);
  EXPECT_EQ(d.quality, 2);
  EXPECT_EQ(d.pitch_and_family, 0x31);
  EXPECT_STREQ(renderer_->Style().override_font->Description().face_name, "ＭＳ ゴシック");
  ASSERT_NE(renderer_->Font(), nullptr);
  EXPECT_STREQ(renderer_->Font()->Description().face_name, "ＭＳ ゴシック");
  EXPECT_EQ(renderer_->Font()->Description().height, 24);
  EXPECT_EQ(renderer_->NewLine(), 28);
  EXPECT_EQ(renderer_->GetCursor(), (Point{0, 28}));

  renderer_->SetFont(16, 0, "ＭＳ 明朝");
  EXPECT_STREQ(renderer_->Font()->Description().face_name, "ＭＳ 明朝");
  EXPECT_EQ(renderer_->GetEventFlag(), 0);
  EXPECT_EQ(renderer_->Width(), 160);
  EXPECT_EQ(renderer_->Height(), 48);
}

}  // namespace
}  // namespace vesqua::scene
