// Process-wide state of the scene: the current matrix, the matrix stack and
// the clock animations read, in one object with a reset.
#pragma once

#include <array>

#include "platform/clock.h"
#include "scene/matrix.h"

namespace vesqua::scene {

inline constexpr int kMatrixStackSize = 128;

struct SceneContext {
  // The matrix the tree is composed into while it is drawn; identity between
  // frames. Nodes link to it by address, which Reset keeps.
  Matrix4 current = Matrix4::Identity();
  std::array<Matrix4, kMatrixStackSize> stack{};
  int stack_depth = 0;  // may pass kMatrixStackSize; see MatrixStackPush
  // The clock animations read (not owned); null means the host clock. The
  // run sets the frame step's clock here.
  platform::Clock* clock = nullptr;
  // Set when a screen root is made without a cursor picture (always, here);
  // nothing reads it.
  bool system_cursor = false;

  platform::Clock& GetClock() { return clock ? *clock : platform::HostClock(); }
  // Back to the start state; `current` keeps its address.
  void Reset() { *this = SceneContext(); }
};

// The process-wide scene state (main thread only).
SceneContext& Context();

}  // namespace vesqua::scene
