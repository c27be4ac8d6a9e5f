// The readable input list turned into mouse-path records.
#include "input_list.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "app/input_state.h"

namespace vesqua::e2e {
namespace {

struct Event {
  long frame = 0;
  int x = -1, y = -1;  // -1: where the mouse was
  uint32_t press = 0;  // bits pressed in `frame` and released after it
  uint32_t hold = 0;   // bits held for `frames` frames
  long frames = 0;
  int wheel = 0;
};

bool ParseEvent(const std::string& line, Event* e) {
  char word[16] = {};
  int used = 0;
  // %n is not counted in sscanf's result. If the colon is missing, `used` stays 0, `rest` is the
  // whole line and no form below matches it.
  if (std::sscanf(line.c_str(), " frame %ld : %n", &e->frame, &used) != 1 || e->frame < 0) {
    return false;
  }
  const char* rest = line.c_str() + used;
  int end = 0;
  if (std::sscanf(rest, "click at %d , %d %n", &e->x, &e->y, &end) == 2) {
    e->press = app::kBitMouseLeft;
  } else if (std::sscanf(rest, "right click at %d , %d %n", &e->x, &e->y, &end) == 2) {
    e->press = app::kBitMouseRight;
  } else if (std::sscanf(rest, "move to %d , %d %n", &e->x, &e->y, &end) == 2) {
  } else if (std::sscanf(rest, "wheel %15s at %d , %d %n", word, &e->x, &e->y, &end) == 3 &&
             (std::string(word) == "up" || std::string(word) == "down")) {
    e->wheel = std::string(word) == "up" ? 120 : -120;
  } else if (std::sscanf(rest, "hold shift for %ld %n", &e->frames, &end) == 1 && e->frames > 0) {
    e->hold = app::kBitLeftSkip;
  } else {
    return false;
  }
  // Only blanks may follow an event: in "click at 1,1 twice" `end` stops at the t and the line is
  // refused.
  return rest[end] == '\0';
}

void Apply(const Event& e, std::vector<app::MousePathRecord>* out) {
  // `last` is the frame of the release. A click in frame 2 gives 3; a hold from frame 5 for 3
  // gives 8, with the key held in 5, 6 and 7.
  const long last = e.frame + std::max(1L, e.frames);
  if (out->size() < size_t(last) + 1) {
    // New frames keep the mouse where it was, with nothing held.
    app::MousePathRecord carry;
    if (!out->empty()) carry.x = out->back().x, carry.y = out->back().y;
    out->resize(size_t(last) + 1, carry);
  }
  // This runs to the end of the list, not to `last`: an earlier, longer hold may have made later
  // records, and they must take the new position too.
  for (size_t k = size_t(e.frame); k < out->size(); ++k) {
    app::MousePathRecord& r = (*out)[k];
    if (e.x >= 0) r.x = e.x, r.y = e.y;
    if (k == size_t(e.frame)) {
      // OR keeps the bits of a hold that is still going on.
      r.held |= e.press | e.hold;
      r.pressed |= e.press | e.hold;
      r.repeat |= e.press | e.hold;
      r.wheel = e.wheel;
    } else if (k < size_t(last)) {
      r.held |= e.hold;
    }
  }
}

}  // namespace

bool ParseInputList(const std::string& text, std::vector<app::MousePathRecord>* out,
                    std::string* error) {
  out->clear();
  std::istringstream lines(text);
  std::string line;
  long previous = -1;
  // Blank and comment lines count too, so the number in an error is the line's place in the text.
  for (int number = 1; std::getline(lines, line); ++number) {
    line = line.substr(0, line.find('#'));
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Event e;
    // An equal frame number is accepted, so several events can share a frame. On failure `out`
    // keeps the records made so far.
    if (!ParseEvent(line, &e) || e.frame < previous) {
      *error = "line " + std::to_string(number) + ": " + line;
      return false;
    }
    previous = e.frame;
    Apply(e, out);
  }
  return true;
}

}  // namespace vesqua::e2e
