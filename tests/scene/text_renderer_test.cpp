// The surface text renderer with fake seams: delays and their waits,
// pauses, voices and events, colours and fonts, the click wait with its
// icon, and the state a throwing wait leaves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scene/click_wait.h"
#include "scene/layer.h"
#include "scene/picture_node.h"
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

// Drives the text renderer with a fake host, fake sound channels and a recording script, which
// note waits, frames and events as strings that the tests compare in order. SetUp installs the
// fakes in the contexts after resetting them, then creates a renderer; its page stays loose or is
// put into a recording window by InWindow, and that choice decides how Drop frees it. The click
// wait tests build on the same fixture and script the host's answers, one for each input wait.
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
    // Once InWindow has handed over the page, releasing the window is the whole cleanup, and the
    // renderer must not be deleted as well. Both pointers are cleared, so a second Drop only
    // deletes null.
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
    // Only these two recordings are emptied; held keys, queued answers and throw_at on the fake
    // host stay as they were.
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

  // Static, so that the lambda reaches it without a capture; it outlives the test, hence the clear
  // before use.
  static std::vector<intptr_t> seen;
  seen.clear();
  // Wider than 32 bits, so an argument cut short on its way to the callback would show.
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
  // The one wait belongs to 'a': /w- stops the waits, and the later /s1 does not bring them back
  // for 'd'.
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
    // A fresh renderer keeps one case's window and recordings out of the next. With a record, /p0
    // tells the window if there is one and the script otherwise; without a record neither hears of
    // a pause or voice, and only the frame of /p0 remains.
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
  // The colour comes in with red highest and is kept with red lowest: 0x112233 turns into
  // 0x332211. It is set even though the operations hold no text.
  EXPECT_EQ(renderer_->GetColour(), 0x332211u);
  EXPECT_EQ(renderer_->GetFlags(), 3u) << "bold and shadow at creation";
  Print("/c1:2:3/b-/k-/h+");
  EXPECT_EQ(renderer_->GetColour(), 0x030201u);
  // /b- and /k- clear the two bits of the starting 3, and /h+ adds 4.
  EXPECT_EQ(renderer_->GetFlags(), 4u);
  EXPECT_EQ(renderer_->GetFontMetrics().cell_width, 16);

  renderer_->SetFont(24, 4, nullptr);
  EXPECT_EQ(renderer_->GetFontMetrics().cell_width, 24);
  // The second argument is added to the height: 24 + 4 = 28, which is also how far NewLine moves
  // the cursor.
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

// Adds a skin picture and a window to the fixture. The skin's pixels all differ, so a pixel check
// tells which part of it an icon shows.
class ClickWaitTest : public TextRendererTest {
 protected:
  void SetUp() override {
    TextRendererTest::SetUp();
    skin_ = test::MakePattern(128, 32, 1);
    Context().skin = skin_;
    InWindow(10, 20);  // the icon goes to (10 + 160, 20 + 48)
  }
  // The icon while the wait runs: the window's child after the page.
  PictureNode* Icon() const {
    // Relies on the window holding just the page and, after it, the icon; another child added last
    // would be cast wrongly.
    SceneNode* last = window_->LastChild();
    return last == renderer_->Page() ? nullptr : static_cast<PictureNode*>(last);
  }

  base::Ref<graphics::Surface32> skin_;
};

TEST_F(ClickWaitTest, IconTurnsOncePerWaitUntilAClick) {
  host_.answers = {0, 0, 0, 0, 0x1000};
  std::vector<base::Rect> shown;
  host_.on_wait = [&] {
    // The hook also runs for the host's frame calls, which are passed over here.
    if (host_.calls.back() != "wait 100 1") return;
    ASSERT_NE(Icon(), nullptr);
    EXPECT_EQ(Icon()->X(), 170.0f);
    EXPECT_EQ(Icon()->Y(), 68.0f);
    EXPECT_EQ(Icon()->Params().flags, 0x10000u);
    EXPECT_EQ(Icon()->SourceArea().width, 16);
    shown.push_back(Icon()->SourceArea().rect);
  };
  EXPECT_EQ(renderer_->WaitClick(0, -1), 0x1000u);
  const std::vector<base::Rect> frames = {
      {0, 16, 16, 32}, {16, 16, 32, 32}, {32, 16, 48, 32}, {48, 16, 64, 32}, {0, 16, 16, 32}};
  // Five waits show four frames and the first again. A frame lies at icon * 64 + frame * 16, so
  // icon 1, frame 3 starts at 64 + 48 = 112.
  EXPECT_EQ(shown, frames);
  EXPECT_EQ(host_.calls.front(), "frame");
  EXPECT_EQ(host_.calls.back(), "frame");
  EXPECT_EQ(host_.calls.size(), 1 + 2 * 5u);
  EXPECT_EQ(Icon(), nullptr) << "the icon is released";
  EXPECT_EQ(ClickIconFrame(1, 3).rect, (base::Rect{112, 16, 128, 32}));
}

TEST_F(ClickWaitTest, WhatEndsTheWait) {
  struct Case {
    uint32_t skip_pause;
    std::deque<uint32_t> answers;
    uint32_t result;
    Calls calls;
  };
  // clang-format off
  const Case cases[] = {
    {0, {0x1000}, 0x1000, {"frame", "wait 100 1", "frame"}},
    {0, {0x10}, 0x10, {"frame", "wait 100 1", "frame"}},
    {0, {0x20}, 0x20, {"frame", "wait 100 1", "frame"}},
    // A right click with skipping off does not end it.
    {0, {0x2000, 0x10}, 0x10, {"frame", "wait 100 1", "frame", "wait 100 1", "frame"}},
    {600, {0x10000}, 0x10000, {"frame", "wait 100 3", "wait 600 0", "frame"}},
    {600, {0x2000}, 0x2000, {"frame", "wait 100 3", "wait 600 0", "frame"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    host_.calls.clear();
    host_.answers = c.answers;
    // A skip pause of 600 lets 0x2000 end the wait and adds a further wait of 600 before the last
    // frame; with 0 the same answer is passed over.
    renderer_->SetSkipPause(c.skip_pause);
    EXPECT_EQ(renderer_->WaitClick(1, -1), c.result) << c.answers.front();
    EXPECT_EQ(host_.calls, c.calls) << c.answers.front();
  }
}

TEST_F(ClickWaitTest, TheEndOfTheVoiceEndsItWithZero) {
  sound_.playing = {3};
  sound_.queries_left = 2;  // plays at the start and after the first wait
  host_.answers = {0x2000, 0x2000, 0x2000};
  EXPECT_EQ(renderer_->WaitClick(0, 3), 0u);
  // The voice is found ended after the second wait: one opening frame, then two pairs of wait and
  // frame. The third answer is not used.
  EXPECT_EQ(host_.calls.size(), 2 * 2 + 1u);
  EXPECT_EQ(sound_.stopped, std::vector<int>{3});

  // A voice that did not play at the start is not waited for nor stopped.
  sound_.stopped.clear();
  host_.answers = {0, 0x10};
  EXPECT_EQ(renderer_->WaitClick(0, 2), 0x10u);
  EXPECT_TRUE(sound_.stopped.empty());
}

TEST_F(ClickWaitTest, TheIconIsDrawnAndItsPlaceRepaintedWhenItGoes) {
  test::Screen screen(256, 128);
  screen.root()->AddChild(window_);
  screen.Frame();
  bool checked = false;
  host_.on_wait = [&] {
    screen.Frame();
    if (host_.calls.back() == "wait 100 1" && !checked) {
      EXPECT_EQ(test::PixelOf(screen.shadow(), 170, 68), test::PixelOf(*skin_, 0, 16));
      EXPECT_EQ(test::PixelOf(screen.shadow(), 185, 83), test::PixelOf(*skin_, 15, 31));
      checked = true;
    }
  };
  host_.answers = {0x1000};
  renderer_->WaitClick(0, -1);
  EXPECT_TRUE(checked);
  // The hook refers to the local screen, which is gone before the fixture is torn down.
  host_.on_wait = nullptr;
  // The icon is released after the wait's last frame, so its place is still due for repaint here.
  const std::vector<base::Rect> strips = screen.Frame();
  ASSERT_FALSE(strips.empty());
  EXPECT_EQ(test::PixelOf(screen.shadow(), 170, 68), test::kCleared);
  EXPECT_EQ(test::PixelOf(screen.shadow(), 185, 83), test::kCleared);
  // Takes the window back before the local screen frees its tree; TearDown releases it.
  screen.root()->RemoveChild(window_);
}

TEST_F(ClickWaitTest, NoSkinPictureNoIcon) {
  Context().skin = nullptr;
  host_.answers = {0, 0x1000};
  // Stays set for the second wait too, so it also checks that icon number 2 shows nothing.
  host_.on_wait = [&] { EXPECT_EQ(Icon(), nullptr); };
  EXPECT_EQ(renderer_->WaitClick(0, -1), 0x1000u);
  // Nor for an icon number outside the two.
  Context().skin = skin_;
  host_.answers = {0x1000};
  EXPECT_EQ(renderer_->WaitClick(2, -1), 0x1000u);
}

TEST_F(ClickWaitTest, AThrowingWaitLeavesNoIcon) {
  for (int at : {1, 2, 3}) {  // the first frame, the input wait, the last frame
    host_.answers = {0x1000};
    host_.throw_at = at;
    EXPECT_THROW(renderer_->WaitClick(0, -1), script::ScriptException) << at;
    EXPECT_EQ(Icon(), nullptr) << at;
    // Replaces the host's state but not its address, so the pointer in the script context stays
    // valid and the next throw_at counts from the start.
    host_ = test::FakeTextHost();
  }
}

TEST_F(TextRendererTest, AThrowingWaitClosesTheFontRun) {
  renderer_->SetFont(16, 0, nullptr);
  renderer_->SetFlags(0x8003);
  host_.throw_at = 1;
  EXPECT_THROW(Print("ab", 30), script::ScriptException);
  EXPECT_EQ(renderer_->Style().draw_state, nullptr);
  graphics::DibImage* scratch = renderer_->Font()->Scratch();
  ASSERT_NE(scratch->GetDC(), nullptr);
  // The release gives back the use taken one line above; a font run left open by the exception
  // would make the rest more than 1.
  EXPECT_EQ(scratch->ReleaseDC(), 1u) << "only the font's own use of its scratch is left";
  EXPECT_EQ(renderer_->GetFlags(), 0x8003u);
}

// The antialiased flag before any SetFont draws by text-out, and keeps the
// flag for later.
TEST_F(TextRendererTest, AntialiasedWithoutAFontDrawsByTextOut) {
  SurfaceTextRenderer* plain = SurfaceTextRenderer::Create(160, 48);
  plain->Print(nullptr, 0xFFFFFF, 0, "■あ");
  renderer_->SetFlags(0x8003);
  Print("■あ");
  EXPECT_TRUE(test::SamePicture(*renderer_->PageSurface(), *plain->PageSurface(), "text-out"));
  EXPECT_EQ(renderer_->GetFlags(), 0x8003u);
  host_.throw_at = 1;
  EXPECT_THROW(Print("a", 30), script::ScriptException);
  // The exception leaves in the middle of a text-out run, and the flag must survive that as well.
  EXPECT_EQ(renderer_->GetFlags(), 0x8003u);
  delete plain;
}

}  // namespace
}  // namespace vesqua::scene
