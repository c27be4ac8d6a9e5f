// Message text laid out centred line by line on a text renderer, with the
// lines wider than the page broken at their last whole character.
#pragma once

#include <cstdint>
#include <string_view>

namespace vesqua::script {
class ScriptCommand;
}
namespace vesqua::scene {
class TextRenderer;
struct TextOp;
}  // namespace vesqua::scene

namespace vesqua::game {

// A '#' line centred: every line of `text` (markup, CP932) at ((page width
// - its width) / 2, cursor y); a line wider than the page is drawn from
// x = 0 up to its last whole character that fits (at least one character),
// a new line begins and the rest goes on the same way. A line's width is
// font size x half-width cells / 2; font sizes below 2 count as 2 cells per
// character for the breaking. Lines of width 0 are drawn too (their markup
// takes effect, their line break moves the cursor down). `colour` is
// 0x00RRGGBB, `delay` ms per character; events go to `record`'s
// interpreter; a missing variable raises its ScriptError2 before anything
// is drawn.
void RenderCentred(scene::TextRenderer& renderer, script::ScriptCommand* record, uint32_t colour,
                   uint32_t delay, std::string_view text);

// A '##' line centred: the parts too wide for the page are broken from x = 0
// as above; the first line that fits is centred and everything after it
// follows on from there; then one new line.
void RenderCentredAdded(scene::TextRenderer& renderer, script::ScriptCommand* record,
                        uint32_t colour, uint32_t delay, std::string_view text);

// Where a centred PRINT starts: (page width - the first line's width) / 2,
// or 0 when that line is wider than the page.
int32_t CentredStartX(scene::TextRenderer& renderer, const scene::TextOp* ops);

}  // namespace vesqua::game
