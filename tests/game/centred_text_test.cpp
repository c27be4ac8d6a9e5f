// The centred layout of '#' and '##' lines and of a centred PRINT, on a
// renderer that logs where each run of operations starts.
#include "game/centred_text.h"

#include <gtest/gtest.h>

#include <string>

#include "scene/text_ops.h"
#include "scene/text_renderer.h"

namespace vesqua::game {
namespace {

using scene::TextOp;

// Logs "x,y:text" for every render ("~" a line break, "[c]" a colour, other
// operations nothing) and "NL" for a new line. Characters advance by their
// half-width cells x size / 2; a line break goes to x = 0 of the next line.
class LogRenderer final : public scene::TextRenderer {
 public:
  LogRenderer(int32_t size, int32_t width) : size_(size), width_(width) {}

  void Clear(uint32_t) override {}
  void SetCursor(int32_t x, int32_t y) override { cursor_ = {x, y}; }
  int32_t NewLine() override {
    log += "|NL";
    Break();
    return size_;
  }
  scene::Point GetCursor() override { return cursor_; }
  scene::FontMetrics GetFontMetrics() override { return {size_, size_}; }
  uint32_t GetColour() override { return 0; }
  uint32_t GetOutlineColour() override { return 0; }
  uint32_t GetShadowColour() override { return 0; }
  void SetColour(uint32_t) override {}
  void SetOutlineColour(uint32_t) override {}
  void SetShadowColour(uint32_t) override {}
  void SetFont(int32_t, int32_t, const char*) override {}
  int32_t GetEventFlag() override { return 0; }
  int32_t Width() override { return width_; }
  int32_t Height() override { return 1000; }
  void Hide() override {}
  void Show() override {}
  void RenderOps(script::ScriptCommand*, uint32_t, uint32_t, const TextOp* ops, CharCallback,
                 intptr_t) override {
    log += "|" + std::to_string(cursor_.x) + "," + std::to_string(cursor_.y) + ":";
    for (const TextOp* op = ops; op->tag != scene::kTextOpEnd; ++op) {
      if (op->tag == scene::kTextOpColor) log += "[c]";
      if (op->tag != scene::kTextOpChar) continue;
      if (op->value == 10) {
        log += "~";
        Break();
        continue;
      }
      if (op->value >= 256) log.push_back(static_cast<char>(op->value >> 8));
      log.push_back(static_cast<char>(op->value & 0xFF));
      cursor_.x += size_ * (op->value >= 256 ? 2 : 1) / 2;
    }
  }
  void ExecuteOps(script::ScriptCommand*, const TextOp*) override {}
  uint32_t WaitClick(int, int) override { return 0; }
  void SetFlags(uint32_t) override {}
  uint32_t GetFlags() override { return 0; }

  std::string log;

 private:
  void Break() {
    cursor_.x = 0;
    cursor_.y += size_;
  }
  int32_t size_;
  int32_t width_;
  scene::Point cursor_;
};

struct LayoutCase {
  const char* name;
  int32_t size;
  int32_t width;
  const char* text;
  const char* message;  // the '#' line's log
  const char* added;    // the '##' line's log
};

// clang-format off
const LayoutCase kCases[] = {
    // 3 cells of 8 px: (100 - 24) / 2.
    {"a line that fits", 16, 100, "abc", "|38,0:abc", "|38,0:abc|NL"},
    // 12 cells fit; the rest of the line is centred on the next.
    {"too wide, cut at its last whole character", 16, 100, "abcdefghijklmno",
     "|0,0:abcdefghijkl|NL|38,16:mno", "|0,0:abcdefghijkl|NL|38,16:mno|NL"},
    // 11 cells used, the double-byte character needs 2 more than the 12.
    {"a double-byte character at the cut", 16, 100, "aaaaaaaaaaaあい",
     "|0,0:aaaaaaaaaaa|NL|34,16:あい", "|0,0:aaaaaaaaaaa|NL|34,16:あい|NL"},
    // The '##' line centres its first line that fits with all after it.
    {"lines after a cut", 16, 100, "abcdefghijklmno\nxy",
     "|0,0:abcdefghijkl|NL|38,16:mno~|42,32:xy", "|0,0:abcdefghijkl|NL|38,16:mno~xy|NL"},
    // Lines of width 0 are drawn: the break moves down, the markup counts.
    {"an empty and a markup-only line", 16, 100, "ab\n\n/c255:0:0\ncd",
     "|42,0:ab~|50,16:~|50,32:[c]~|42,48:cd", "|42,0:ab~~[c]~cd|NL"},
    {"an empty text", 16, 100, "", "", ""},
    // Odd sizes: 15 x 3 / 2 = 22 px; 7 px cells break at 14.
    {"font 15, a line that fits", 15, 100, "abc", "|39,0:abc", "|39,0:abc|NL"},
    {"font 15, too wide", 15, 100, "abcdefghijklmnop",
     "|0,0:abcdefghijklmn|NL|42,15:op", "|0,0:abcdefghijklmn|NL|42,15:op|NL"},
    // No character fits: each cut still takes one.
    {"a window narrower than a character", 16, 6, "あい",
     "|0,0:あ|NL|0,16:い|NL", "|0,0:あ|NL|0,16:い|NL"},
    // Size 1: half a pixel a cell counts as 1 for the breaking.
    {"font 1", 1, 2, "abcdef", "|0,0:ab|NL|0,1:cdef", "|0,0:ab|NL|0,1:cdef|NL"},
    {"font 0", 0, 2, "abcdef", "|1,0:abcdef", "|1,0:abcdef|NL"},
};
// clang-format on

TEST(CentredText, LinesAreCentredAndCutAtTheirLastWholeCharacter) {
  for (const LayoutCase& c : kCases) {
    SCOPED_TRACE(c.name);
    LogRenderer message(c.size, c.width);
    RenderCentred(message, nullptr, 0, 0, c.text);
    EXPECT_EQ(message.log, c.message);
    LogRenderer added(c.size, c.width);
    RenderCentredAdded(added, nullptr, 0, 0, c.text);
    EXPECT_EQ(added.log, c.added);
  }
}

TEST(CentredText, APrintStartsItsFirstLineCentredOrAtTheLeftEdge) {
  struct Case {
    const char* text;
    int32_t x;
  };
  const Case cases[] = {{"abc\nlonger line", 38}, {"abcdefghijklmno", 0}, {"", 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LogRenderer r(16, 100);
    scene::TextOpArray ops;
    scene::CompileMessageText(nullptr, &ops, c.text);
    EXPECT_EQ(CentredStartX(r, ops.Ops()), c.x);
  }
}

}  // namespace
}  // namespace vesqua::game
