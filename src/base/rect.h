// The rectangle record shared by hit tests, surfaces and the scene.
#pragma once

#include <cstdint>

namespace vesqua::base {

// Left and top inside, right and bottom outside.
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  bool operator==(const Rect&) const = default;
};

}  // namespace vesqua::base
