// The chat text view: its lines and font, the "@" highlight against glyphs
// drawn directly, scrolls against whole redraws, and the sizes that cannot
// space lines.
#include "scene/chat_text_view.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/exception_handle.h"
#include "graphics/surface32.h"
#include "scene_test_support.h"

namespace vesqua::scene {
namespace {

using ChatTextViewTest = test::SceneTest;

// Releases a view however the test ends.
struct ViewHolder {
  ChatTextView* view;
  ~ViewHolder() { view->Release(); }
  ChatTextView* operator->() const { return view; }
};

graphics::Surface32& PageOf(ChatTextView* view) {
  return *view->Page()->OwnSurface();
}

bool AllClear(graphics::Surface& s) {
  for (int32_t y = 0; y < s.Bounds().bottom; ++y) {
    for (int32_t x = 0; x < s.Bounds().right; ++x) {
      if (test::PixelOf(s, x, y) != test::kCleared) return false;
    }
  }
  return true;
}

TEST_F(ChatTextViewTest, PageFontAndLineCount) {
  const std::vector<std::string> lines(25, "x");
  ViewHolder v{new ChatTextView(300, 200, 16, 2, 4, &lines)};
  EXPECT_EQ(v->VisibleLines(), 10) << "200 / (16 + 4)";
  EXPECT_EQ(v->LineCount(), 25);
  EXPECT_EQ(v->FirstChild(), v->Page());
  EXPECT_EQ(v->Page()->Params().flags, 0x10000u);
  EXPECT_TRUE(AllClear(PageOf(v.view)));
  const graphics::TextStyle& s = v->Style();
  EXPECT_EQ(s.cell_width, 18);
  EXPECT_EQ(s.line_height, 20);
  EXPECT_EQ(s.text_color, 0xFFFFFFu);
  EXPECT_EQ(s.flags, graphics::kTextShadow);
  EXPECT_EQ(s.text_area, (base::Rect{0, 0, 300, 200}));
  const platform::LogFont& d = s.default_font->Description();
  EXPECT_EQ(d.height, 16);
  EXPECT_EQ(d.char_set, 128);
  EXPECT_EQ(d.quality, 2);
  EXPECT_EQ(d.pitch_and_family, 0x31);
  EXPECT_STREQ(d.face_name, "ＭＳ ゴシック");
}

// What each line should look like, drawn glyph by glyph with the view's own
// font and explicit styles: plain white shadow, or yellow bold shadow.
struct Glyph {
  uint32_t code;
  bool highlight;
};

TEST_F(ChatTextViewTest, AtSignTogglesTheHighlightAcrossLines) {
  const std::vector<std::string> lines = {"A@B@C", "D@E", "F@G"};
  ViewHolder v{new ChatTextView(200, 100, 16, 0, 4, &lines)};
  v->Redraw(0);

  base::Ref<graphics::Surface32> want = test::MakeSurface(200, 100, test::kCleared);
  graphics::TextStyle style = v->Style();
  const std::vector<std::vector<Glyph>> expect = {
      {{'A', false}, {'B', true}, {'C', false}},
      {{'D', false}, {'E', true}},
      {{'F', true}, {'G', false}},
  };
  for (size_t row = 0; row < expect.size(); ++row) {
    style.cursor_x = 0;
    style.cursor_y = static_cast<int32_t>(row) * 20;
    for (const Glyph& g : expect[row]) {
      style.text_color = g.highlight ? 0x00FFFF : 0xFFFFFF;
      style.flags = g.highlight ? 3 : 2;
      want->DrawChar(&style, g.code);
    }
  }
  EXPECT_TRUE(test::SamePicture(PageOf(v.view), *want, "A@B@C"));
  EXPECT_EQ(v->Style().text_color, 0xFFFFFFu) << "a page ending in the highlight";
  EXPECT_EQ(v->Style().flags, graphics::kTextShadow);
  EXPECT_EQ(v->TopLine(), 0);
}

// Random pages of random lines: after every scroll the page equals a fresh
// view's Redraw of the same top line, pixel for pixel, as long as no ink
// crosses into the next line (the 12-pixel face's "g" reaches a row below
// its cell, and its shadow one more).
TEST_F(ChatTextViewTest, ScrollsEqualRedrawsOfTheTopLine) {
  struct Shape {
    int32_t width, height, font, char_spacing, line_spacing;
  };
  // The second height leaves part of a line below the whole lines.
  const Shape shapes[] = {{200, 200, 16, 0, 4}, {180, 110, 12, 2, 2}};
  const char* pool[] = {"あ", "漢", "。", "A", "g", "@", "@", "「"};
  std::mt19937 rng(24);
  for (const Shape& s : shapes) {
    std::vector<std::string> lines(40);
    for (std::string& line : lines) {
      const int n = rng() % 11;
      for (int i = 0; i < n; ++i) line += pool[rng() % std::size(pool)];
    }
    ViewHolder v{
        new ChatTextView(s.width, s.height, s.font, s.char_spacing, s.line_spacing, &lines)};
    ViewHolder fresh{
        new ChatTextView(s.width, s.height, s.font, s.char_spacing, s.line_spacing, &lines)};
    v->Redraw(0);
    for (int step = 0; step < 80; ++step) {
      // Downward more often, so the walk reaches the end.
      if (rng() % 3) {
        v->ScrollDown();
      } else {
        v->ScrollUp();
      }
      fresh->Redraw(v->TopLine());
      ASSERT_TRUE(
          test::SamePicture(PageOf(v.view), PageOf(fresh.view), "scroll " + std::to_string(step)))
          << "top " << v->TopLine();
    }
    EXPECT_EQ(v->Style().text_color, 0xFFFFFFu);
  }
}

TEST_F(ChatTextViewTest, ScrollsAtEitherEndChangeNothing) {
  const std::vector<std::string> lines = {"a", "b", "c", "d"};
  ViewHolder v{new ChatTextView(100, 40, 16, 0, 4, &lines)};
  v->Redraw(0);
  v->Page()->OwnSurface()->SetDirtyRect({});
  v->ScrollUp();
  EXPECT_EQ(v->TopLine(), 0);
  v->ScrollDown();
  v->ScrollDown();
  EXPECT_EQ(v->TopLine(), 2) << "two lines shown, the last at the bottom";
  base::Ref<graphics::Surface> before =
      base::AdoptRef(PageOf(v.view).Duplicate(graphics::kDuplicateCopy, nullptr));
  v->Page()->OwnSurface()->SetDirtyRect({});
  const uint32_t bits = v->Page()->ChangeBits();
  v->ScrollDown();
  EXPECT_EQ(v->TopLine(), 2);
  EXPECT_EQ(v->Page()->ChangeBits(), bits);
  EXPECT_EQ(PageOf(v.view).DirtyRect(), (base::Rect{}));
  EXPECT_TRUE(test::SamePicture(PageOf(v.view), *before, "after the last"));
}

TEST_F(ChatTextViewTest, LineHeightMustBePositive) {
  const std::vector<std::string> lines = {"a"};
  for (auto [font, spacing] : {std::pair{0, 0}, {16, -16}, {5, -10}}) {
    try {
      ChatTextView* v = new ChatTextView(100, 100, font, 0, spacing, &lines);
      v->Release();
      ADD_FAILURE() << font << " + " << spacing << " was taken";
    } catch (const base::ExceptionHandle& e) {
      EXPECT_NE(std::string(e.Message).find("line height " + std::to_string(font + spacing)),
                std::string::npos)
          << e.Message;
    }
  }
}

TEST_F(ChatTextViewTest, LowerThanOneLineShowsNothingAndNeverScrolls) {
  const std::vector<std::string> lines = {"a", "b", "c"};
  ViewHolder v{new ChatTextView(100, 19, 16, 0, 4, &lines)};
  EXPECT_EQ(v->VisibleLines(), 0);
  v->Redraw(0);
  v->ScrollDown();
  EXPECT_EQ(v->TopLine(), 0);
  EXPECT_TRUE(AllClear(PageOf(v.view)));

  ViewHolder beyond{new ChatTextView(100, 100, 16, 0, 4, &lines)};
  beyond->Redraw(7);
  EXPECT_EQ(beyond->TopLine(), 7);
  EXPECT_TRUE(AllClear(PageOf(beyond.view)));
}

}  // namespace
}  // namespace vesqua::scene
