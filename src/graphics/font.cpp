// Fonts made for the graphics core and the layers above it.
#include "graphics/font.h"

#include "base/exception_handle.h"

namespace vesqua::graphics {

std::unique_ptr<platform::Font> CreateFontIndirect(const platform::LogFont& description) {
  std::string error;
  std::unique_ptr<platform::Font> font = platform::CreateFont(description, &error);
  if (!font) VESQUA_THROW("%s", error.c_str());
  return font;
}

}  // namespace vesqua::graphics
