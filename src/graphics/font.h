// Fonts for text drawing, made from a description; a face that finds no
// Japanese font is an error that ends the operation.
#pragma once

#include <memory>

#include "platform/glyphs.h"

namespace vesqua::graphics {

// The font for `description` (see platform::CreateFont). Raises an
// ExceptionHandle naming the face when no Japanese font answers for it.
std::unique_ptr<platform::Font> CreateFontIndirect(const platform::LogFont& description);

}  // namespace vesqua::graphics
