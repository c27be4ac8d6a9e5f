// The one operation the renderer interface carries itself: compile, then
// render.
#include "scene/text_renderer.h"

#include "scene/text_ops.h"

namespace vesqua::scene {

void TextRenderer::Print(script::ScriptCommand* record, uint32_t color, uint32_t delay,
                         std::string_view text, CharCallback callback, intptr_t argument) {
  TextOpArray ops;
  CompileMessageText(record, &ops, text);
  RenderOps(record, color, delay, ops.Ops(), callback, argument);
}

}  // namespace vesqua::scene
