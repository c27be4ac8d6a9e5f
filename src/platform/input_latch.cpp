// The latch of presses, movement and wheel turns between two input reads.
#include "platform/input_latch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vesqua::platform {
namespace {

constexpr double kUnitsPerNotch = 120;

}  // namespace

void InputLatch::KeyDown(int key) {
  if (key < 0 || key >= kKeys) return;
  std::lock_guard<std::mutex> lock(mutex_);
  downs_.set(static_cast<size_t>(key));
}

void InputLatch::Wheel(double notches) {
  if (!std::isfinite(notches)) return;
  std::lock_guard<std::mutex> lock(mutex_);
  wheel_units_ += notches * kUnitsPerNotch;
}

void InputLatch::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  downs_.reset();
  wheel_units_ = 0;
}

std::bitset<InputLatch::kKeys> InputLatch::TakeDowns(int first, int count) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::bitset<kKeys> taken;
  for (int k = std::max(first, 0); k < std::min(first + count, kKeys); ++k) {
    taken[static_cast<size_t>(k)] = downs_[static_cast<size_t>(k)];
    downs_.reset(static_cast<size_t>(k));
  }
  return taken;
}

int32_t InputLatch::TakeWheel() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Touchpads send fractions of a notch; what is left below 1/1024 of a
  // unit is rounding noise of the sums, not a turn. The rest of a unit
  // waits for more turns.
  double whole = std::trunc(std::round(wheel_units_ * 1024) / 1024);
  wheel_units_ -= whole;
  whole = std::fmin(std::fmax(whole, std::numeric_limits<int32_t>::min()),
                    std::numeric_limits<int32_t>::max());
  return static_cast<int32_t>(whole);
}

}  // namespace vesqua::platform
