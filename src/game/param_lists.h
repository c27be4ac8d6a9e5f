// List parameters of the game's statements read by their exact count, and
// the two colour orders of [r, g, b].
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vesqua::game {

class GameCommand;

// The list parameter `name` when it holds exactly `n` values (at most 8);
// false, `out` untouched, for another count or a single value.
bool ExactInts(GameCommand& c, std::string_view name, int32_t* out, int n);
// How many values the list parameter holds, up to `limit` + 1 (so a longer
// list shows), reading at most `limit` of them into `out`.
int CountInts(GameCommand& c, std::string_view name, int32_t* out, int limit);

// [r, g, b] as 0x00RRGGBB (surface fills, frames, menu colours), each value
// cut to a byte; none unless exactly three values are given.
std::optional<uint32_t> RgbParam(GameCommand& c, std::string_view name);
// [r, g, b] as 0x00BBGGRR (a renderer's text, outline and shadow colours).
std::optional<uint32_t> BgrParam(GameCommand& c, std::string_view name);

}  // namespace vesqua::game
