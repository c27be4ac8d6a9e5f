// The paths a script may write to: relative to the game's folder, with no
// drive, no leading separator and no ".." component.
#pragma once

#include <string>
#include <string_view>

namespace vesqua::game {

enum class GamePathFault {
  kNone,
  kDrive,   // "c:..." (a single-byte character and ':')
  kFolder,  // a leading separator or a ".." component
};

// Separators are '\' and '/' outside double-byte characters.
GamePathFault CheckGamePath(std::string_view path);

// Everything up to and including the last separator; "" for a bare name.
std::string FolderPart(std::string_view path);

}  // namespace vesqua::game
