// Reading the test hooks from the environment.
#include "app/frame_hooks.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "base/exception_handle.h"
#include "platform/host_file.h"

namespace vesqua::app {
namespace {

// A non-negative decimal below 2^63; false for anything else.
bool ParseCount(std::string_view text, uint64_t* out) {
  // At most 18 digits keep the value under 10^18, so neither the sum here nor the later cast to
  // int64_t can overflow. Empty text is refused because the loop would otherwise answer 0 for it.
  if (text.empty() || text.size() > 18) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  *out = v;
  return true;
}

std::vector<MousePathRecord> ReadInputFile(const std::string& path) {
  platform::File file = platform::File::OpenHost(path, platform::FileMode::kRead);
  if (!file.IsOpen()) VESQUA_THROW("VESQUA_INPUT: cannot open %s", path.c_str());
  std::string bytes(file.Size(), '\0');
  std::vector<MousePathRecord> records;
  if (file.ReadAt(bytes.data(), bytes.size(), 0) != bytes.size() ||
      !ParseMousePathFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &records)) {
    VESQUA_THROW("VESQUA_INPUT: %s is not a mouse-path record file (a count, then 24-byte records)",
                 path.c_str());
  }
  return records;
}

// Cuts the text at its commas: "5,2,5" gives {2, 5}. An empty item, as in "1,,2" or after a
// trailing comma, is no number and raises the error.
std::vector<uint64_t> ParseCaptureList(std::string_view text) {
  std::vector<uint64_t> frames;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    // Without a further comma, comma is npos and the length is still at least what is left, so
    // substr takes the rest of the text.
    std::string_view item = text.substr(start, comma - start);
    uint64_t frame = 0;
    if (!ParseCount(item, &frame)) {
      VESQUA_THROW("VESQUA_CAPTURE_AT: '%.*s' is not a frame number", static_cast<int>(item.size()),
                   item.data());
    }
    frames.push_back(frame);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // Sorting comes first because unique drops only equal neighbours, and because Captures runs a
  // binary search over this list.
  std::sort(frames.begin(), frames.end());
  frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
  return frames;
}

}  // namespace

bool FrameHooks::Captures(uint64_t frame) const {
  return !capture_dir.empty() && std::binary_search(capture_at.begin(), capture_at.end(), frame);
}

FrameHooks ReadFrameHooks(const Environment& environment) {
  FrameHooks hooks;
  auto get = [&](const char* name) -> const char* {
    const char* value = environment(name);
    // A variable set to an empty value counts as unset, so it raises no error.
    return value && *value ? value : nullptr;
  };
  if (const char* clock = get("VESQUA_CLOCK")) {
    if (std::string_view(clock) != "virtual") {
      VESQUA_THROW("VESQUA_CLOCK: '%s' is not a clock (only 'virtual' is)", clock);
    }
    hooks.virtual_clock = true;
  }
  if (const char* input = get("VESQUA_INPUT")) {
    // Kept as a flag apart from the records: ReplayInput goes by it, so the live input stays
    // replaced even after the last record.
    hooks.replay = true;
    hooks.input = ReadInputFile(input);
  }
  if (const char* frames = get("VESQUA_FRAMES")) {
    uint64_t n = 0;
    if (!ParseCount(frames, &n)) VESQUA_THROW("VESQUA_FRAMES: '%s' is not a frame number", frames);
    hooks.last_frame = static_cast<int64_t>(n);
  }
  const char* dir = get("VESQUA_CAPTURE");
  const char* at = get("VESQUA_CAPTURE_AT");
  // The reverse is allowed: a folder without a list leaves capture_at empty, so no numbered frame
  // matches, but WriteLastCapture still has its folder.
  if (at && !dir) VESQUA_THROW("VESQUA_CAPTURE_AT needs VESQUA_CAPTURE (the folder)");
  if (dir) {
    hooks.capture_dir = dir;
    if (at) hooks.capture_at = ParseCaptureList(at);
  }
  return hooks;
}

const char* ProcessEnvironment(const char* name) {
  return std::getenv(name);
}

}  // namespace vesqua::app
