// Wrapping chat text into display lines.
#include "game/chat_text_store.h"

#include "base/utility.h"
#include "scene/line_break.h"

namespace vesqua::game {
namespace {

// The line being built: its text, its width c without the indent, its
// indent i and the indent p the next continuation line gets.
class LineBuilder {
 public:
  LineBuilder(ChatTextStore& store, int64_t width) : store_(store), width_(width) {}

  void Break() {
    if (!text_.empty() && text_[0] == ':') {
      store_.labels.push_back(
          ChatTextLabel{text_.substr(1), static_cast<uint32_t>(store_.lines.size())});
      text_.clear();
      c_ = 0;  // the indent stays as it was
      return;
    }
    p_ = 0;
    Store();
  }

  void ForcedBreak() { Store(); }

  // A character of `bytes` bytes (1 or 2) with code `code`. Answers false
  // when the line was stored first and the character must come again.
  bool Put(const char* bytes, int bytes_count, uint32_t code) {
    const int64_t w = bytes_count + i_ + c_;
    // The width rules never store a line that is still empty: the character
    // goes in anyway, so every step moves on.
    if (!text_.empty()) {
      const bool over = scene::CannotStartLine(code) ? w > width_ + 2 : w > width_;
      if (over || (w >= width_ && scene::CannotEndLine(code))) {
        Store();
        return false;
      }
    }
    text_.append(bytes, bytes_count);
    if (bytes_count == 1) {
      if (code != '@') c_ += 1;  // the highlight toggle takes no room
      return true;
    }
    if (store_.indent_char && code == store_.indent_char) {
      p_ = c_ + 2;
      // An indent that would leave no room for a character is dropped.
      if (p_ + 2 > width_) p_ = 0;
    }
    c_ += 2;
    return true;
  }

  void Finish() {
    if (!text_.empty()) Store();
  }

 private:
  void Store() {
    std::string line(static_cast<size_t>(i_), ' ');
    line += text_;
    store_.lines.push_back(std::move(line));
    i_ = p_;
    text_.clear();
    c_ = 0;
  }

  ChatTextStore& store_;
  const int64_t width_;
  std::string text_;
  int64_t c_ = 0;
  int64_t i_ = 0;
  int64_t p_ = 0;
};

}  // namespace

void ChatTextWrapLines(ChatTextStore& store, const char* text, size_t length, int32_t width) {
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  LineBuilder line(store, width);
  size_t pos = 0;
  while (pos < length) {
    const unsigned char b = s[pos];
    if (b == '\r' || b == '\n') {
      pos += (b == '\r' && pos + 1 < length && s[pos + 1] == '\n') ? 2 : 1;
      line.Break();
    } else if (b == '~') {
      ++pos;
      line.ForcedBreak();
    } else {
      // A lead byte as the last byte is a single-byte character.
      const int n = base::IsSjisLeadByte(b) && pos + 1 < length ? 2 : 1;
      const uint32_t code = n == 2 ? uint32_t{b} << 8 | s[pos + 1] : b;
      if (line.Put(text + pos, n, code)) pos += n;
    }
  }
  line.Finish();
}

}  // namespace vesqua::game
