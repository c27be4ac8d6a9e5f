// The chat text's scrolling frame by frame: the line a drag shows, the bar
// the line puts where, the focus changes in order, the pages and keys, and
// a text that fits the page, which nothing moves.
#include "game/chat_text_scroll.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesqua::game {
namespace {

// Up button (0, 0)-(20, 20), down button (0, 320)-(20, 340), the track
// (0, 100)-(20, 300) and a 20 x 20 bar: the bar's top travels 180 pixels.
ChatTextAreas Areas(int32_t track_height = 200) {
  ChatTextAreas a;
  a.up = {0, 0, 20, 20};
  a.down = {0, 320, 20, 340};
  a.track = {0, 100, 20, 100 + track_height};
  a.bar_width = 20;
  a.bar_height = 20;
  return a;
}

struct Scroller {
  explicit Scroller(int64_t lines, int64_t visible = 10, ChatTextAreas areas = Areas())
      : scroll(nullptr, areas, lines, visible, [this](int32_t mode, int32_t a, int32_t b) {
          events.push_back(std::to_string(mode) + ":" + std::to_string(a) +
                           (mode == 0 ? "," + std::to_string(b) : ""));
        }) {}
  // A frame with the pointer at (x, y).
  bool Frame(int32_t x, int32_t y, uint32_t held = 0, uint32_t repeat = 0, int32_t wheel = 0,
             uint32_t keys = 0, uint32_t pressed = 0) {
    script::InputSnapshot in;
    in.mouse_x = x;
    in.mouse_y = y;
    in.mouse_z = wheel;
    in.held = held;
    in.pressed = pressed;
    in.repeat = repeat;
    return scroll.Step(in, keys, true);
  }
  std::vector<std::string> events;
  ChatTextScroll scroll;
};

constexpr uint32_t kLeft = script::kInputMouseLeft;

// N 100, V 10: t = truncate((y - 100) / 180 * 90) for the bar's top y.
TEST(ChatTextScroll, DragShowsTheLineTheBarStandsFor) {
  Scroller s(100);
  s.Frame(50, 50);
  s.Frame(10, 105, kLeft, kLeft);  // grabs the bar 5 below its top
  ASSERT_TRUE(s.scroll.Dragging());
  struct Step {
    int32_t mouse_y;
    int64_t top;
    int32_t bar_top;
  };
  const Step steps[] = {
      {105, 0, 100},   // not moved
      {106, 0, 100},   // one pixel: 0.5 lines, still line 0
      {107, 1, 102},   // two pixels: a whole line
      {195, 45, 190},  // half way
      {284, 89, 279},  // 89.5
      {285, 90, 280},  // the last page
      {900, 90, 280},  // below the track: held at its end
      {-50, 0, 100},   // above it
  };
  for (const Step& step : steps) {
    s.Frame(10, step.mouse_y, kLeft);
    EXPECT_EQ(s.scroll.TopLine(), step.top) << step.mouse_y;
    EXPECT_EQ(s.scroll.Bar().top, step.bar_top) << step.mouse_y;
    EXPECT_EQ(s.scroll.Bar().bottom, step.bar_top + 20) << step.mouse_y;
  }
  // MODE 0 only when the line changed.
  EXPECT_EQ(s.events,
            (std::vector<std::string>{"0:0,102", "0:0,190", "0:0,279", "0:0,280", "0:0,100"}));
  // Letting go ends the drag in that frame; it may still move the line.
  s.Frame(10, 200);
  EXPECT_FALSE(s.scroll.Dragging());
  EXPECT_EQ(s.scroll.TopLine(), 47);
}

TEST(ChatTextScroll, TextThatFitsThePageDoesNotMove) {
  for (int64_t lines : {0, 5, 10}) {
    Scroller s(lines);
    s.Frame(10, 110, kLeft, kLeft);  // on the bar
    EXPECT_FALSE(s.scroll.Dragging()) << lines;
    s.Frame(10, 250, kLeft, kLeft);  // the track below the bar: page down
    s.Frame(10, 330, kLeft, kLeft);  // the down button
    s.Frame(50, 50, 0, 0, -120);     // the wheel
    for (uint32_t key : {kChatPageDown, kChatEnd, kChatHome, kChatPageUp})
      s.Frame(50, 50, 0, 0, 0, key);
    EXPECT_EQ(s.scroll.TopLine(), 0) << lines;
    EXPECT_EQ(s.scroll.Bar().top, 100) << lines;
    for (const std::string& e : s.events) EXPECT_NE(e[0], '0') << lines << " " << e;
  }
}

// The old focus is left before the new one is entered.
TEST(ChatTextScroll, FocusLeavesBeforeItEnters) {
  Scroller s(100);
  s.Frame(5, 5);    // up button
  s.Frame(5, 330);  // down button
  s.Frame(5, 110);  // bar
  s.Frame(5, 110);  // no change
  s.Frame(50, 50);  // nothing
  s.Frame(50, 60);
  EXPECT_EQ(s.events, (std::vector<std::string>{"1:0", "2:0", "1:1", "2:1", "1:2", "2:2"}));
}

TEST(ChatTextScroll, LinesPagesAndKeys) {
  struct Step {
    const char* what;
    int32_t x, y;
    uint32_t repeat;
    int32_t wheel;
    uint32_t keys;
    int64_t top;
  };
  // clang-format off
  const Step steps[] = {
      {"up at the top", 5, 5, kLeft, 0, 0, 0},
      {"down button", 5, 330, kLeft, 0, 0, 1},
      {"wheel down", 50, 50, 0, -120, 0, 2},
      {"wheel up", 50, 50, 0, 120, 0, 1},
      {"track below the bar", 5, 250, kLeft, 0, 0, 11},
      {"page down key", 50, 50, 0, 0, kChatPageDown, 21},
      {"end", 50, 50, 0, 0, kChatEnd, 90},
      {"down at the end", 5, 330, kLeft, 0, 0, 90},
      {"page down at the end", 50, 50, 0, 0, kChatPageDown, 90},
      {"track above the bar", 5, 150, kLeft, 0, 0, 80},
      {"page up", 50, 50, 0, 0, kChatPageUp, 70},
      {"page up and end: the first", 50, 50, 0, 0, kChatPageUp | kChatEnd, 60},
      {"home", 50, 50, 0, 0, kChatHome, 0},
      {"page up at the top", 50, 50, 0, 0, kChatPageUp, 0},
  };
  // clang-format on
  Scroller s(100);
  for (const Step& step : steps) {
    s.Frame(step.x, step.y, step.repeat, step.repeat, step.wheel, step.keys);
    EXPECT_EQ(s.scroll.TopLine(), step.top) << step.what;
    // The bar stands where the line puts it.
    EXPECT_EQ(s.scroll.Bar().top, static_cast<int32_t>(step.top / 90.0 * 180 + 100)) << step.what;
  }
}

TEST(ChatTextScroll, TrackNoTallerThanTheBar) {
  for (int32_t height : {20, 10}) {
    Scroller s(100, 10, Areas(height));
    s.Frame(5, 105, kLeft, kLeft);
    EXPECT_FALSE(s.scroll.Dragging()) << height;
    s.Frame(5, 330, kLeft, kLeft);  // the line still moves
    EXPECT_EQ(s.scroll.TopLine(), 1) << height;
  }
}

TEST(ChatTextScroll, CancelPress) {
  Scroller s(100);
  EXPECT_FALSE(s.Frame(50, 50, 0, 0, 0, 0, script::kInputMouseLeft));
  EXPECT_TRUE(s.Frame(50, 50, 0, 0, 0, 0, 0x2000));
  EXPECT_TRUE(s.Frame(50, 50, 0, 0, 0, 0, 0x20));
  script::InputSnapshot in;
  in.pressed = 0x2000;
  EXPECT_FALSE(s.scroll.Step(in, 0, false));
}

}  // namespace
}  // namespace vesqua::game
