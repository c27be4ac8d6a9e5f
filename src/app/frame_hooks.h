// The environment variables that make a run deterministic and observable,
// read once at start-up; unset, they change nothing:
//   VESQUA_CLOCK=virtual       the clock moves only at each frame step
//   VESQUA_INPUT=FILE          record k of a mouse-path file is frame k's input
//   VESQUA_FRAMES=N            an orderly quit after frame N
//   VESQUA_CAPTURE=DIR         the canvas of the frames in
//   VESQUA_CAPTURE_AT=a,b,...  as DIR/NNNNNN.png, and DIR/last.png at the end
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/mouse_path.h"

namespace vesqua::app {

struct FrameHooks {
  bool virtual_clock = false;
  bool replay = false;  // VESQUA_INPUT was given
  std::vector<MousePathRecord> input;
  int64_t last_frame = -1;           // VESQUA_FRAMES; -1: none
  std::string capture_dir;           // host path; empty: no captures
  std::vector<uint64_t> capture_at;  // ascending, each once

  bool Captures(uint64_t frame) const;
};

// Answers an environment variable's value, or null when it is unset.
using Environment = std::function<const char*(const char* name)>;

// Reads the hooks. A value that does not parse (an unknown clock, a file
// that cannot be read or is no record file, a number that is not a
// non-negative decimal, a capture list without a folder) raises an
// ExceptionHandle naming the variable.
FrameHooks ReadFrameHooks(const Environment& environment);
// The process environment.
const char* ProcessEnvironment(const char* name);

}  // namespace vesqua::app
