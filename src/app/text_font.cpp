// CreateTextFont.
#include "app/text_font.h"

namespace vesqua::app {

// Fills a font description with fixed style values and the caller's face and height, then has the
// platform create the font, whose ownership passes to the caller.
std::unique_ptr<platform::Font> CreateTextFont(std::string_view face, int32_t height) {
  platform::LogFont description;
  description.height = height;
  description.weight = 400;
  description.char_set = 1;          // the default character set
  description.quality = 4;           // antialiased
  description.pitch_and_family = 1;  // fixed pitch
  description.SetFaceName(face.empty() ? std::string_view(kDefaultTextFace) : face);
  return platform::CreateFont(description);
}

}  // namespace vesqua::app
