// What the event stream saw between two reads of the input: keys and
// buttons that went down (so that a press released before the next read
// still counts once) and wheel turns. Safe from any thread.
#pragma once

#include <bitset>
#include <cstdint>
#include <mutex>

namespace vesqua::platform {

class InputLatch {
 public:
  // Keys 0..255 and the buttons 256 (left), 257 (right), 258 (middle).
  static constexpr int kKeys = 259;
  static constexpr int kFirstButton = 256;

  void KeyDown(int key);
  // Wheel turns in notches (fractions from touchpads), positive away from
  // the user.
  void Wheel(double notches);
  // Forgets everything seen since the last take (focus lost, a dialog).
  void Clear();

  // The keys first..first+count-1 that went down since they were last
  // taken (at their own index; the others 0); forgotten afterwards.
  std::bitset<kKeys> TakeDowns(int first, int count);
  // Whole wheel units (120 per notch) since the last take; a remainder
  // below one unit is kept for the next.
  int32_t TakeWheel();

 private:
  std::mutex mutex_;
  std::bitset<kKeys> downs_;
  double wheel_units_ = 0;
};

}  // namespace vesqua::platform
