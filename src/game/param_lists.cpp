// Reading list parameters by their count.
#include "game/param_lists.h"

#include <algorithm>

#include "game/game_command.h"

namespace vesqua::game {
namespace {

// Reads a list parameter into local arrays, checks how many values came, and packs a list of
// exactly three into one colour number.
constexpr int kMaxList = 8;

}  // namespace

int CountInts(GameCommand& c, std::string_view name, int32_t* out, int limit) {
  int32_t values[kMaxList + 1];
  limit = std::clamp(limit, 0, kMaxList);
  // One value more than limit is asked for, so with limit 3 a list of four answers 4 and ExactInts
  // refuses it.
  const int count = c.GetParamInts(name, values, limit + 1);
  std::copy(values, values + std::min(count, limit), out);
  return count;
}

bool ExactInts(GameCommand& c, std::string_view name, int32_t* out, int n) {
  int32_t values[kMaxList];
  if (CountInts(c, name, values, n) != n) return false;
  std::copy(values, values + n, out);
  return true;
}

std::optional<uint32_t> RgbParam(GameCommand& c, std::string_view name) {
  int32_t v[3];
  if (!ExactInts(c, name, v, 3)) return std::nullopt;
  // [255, 128, 0] gives 0xFF8000; 300 is cut to 44 and -1 to 255.
  return uint32_t(v[0] & 0xFF) << 16 | uint32_t(v[1] & 0xFF) << 8 | uint32_t(v[2] & 0xFF);
}

std::optional<uint32_t> BgrParam(GameCommand& c, std::string_view name) {
  int32_t v[3];
  if (!ExactInts(c, name, v, 3)) return std::nullopt;
  return uint32_t(v[0] & 0xFF) | uint32_t(v[1] & 0xFF) << 8 | uint32_t(v[2] & 0xFF) << 16;
}

}  // namespace vesqua::game
