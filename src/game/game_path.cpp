// Checking the paths scripts write to.
#include "game/game_path.h"

#include "platform/host_file.h"
#include "platform/text_codec.h"

namespace vesqua::game {
namespace {

// The position after the last separator, walking character by character.
size_t NameStart(std::string_view path) {
  size_t start = 0;
  for (size_t i = 0; i < path.size();) {
    const size_t n = platform::Cp932CharLength(path, i);
    if (n == 1 && platform::IsPathSeparator(path[i])) start = i + 1;
    i += n;
  }
  return start;
}

}  // namespace

GamePathFault CheckGamePath(std::string_view path) {
  // A drive is the first two bytes when the second is ':'; a double-byte
  // first character never gives one (its trail byte is above ':').
  if (path.size() >= 2 && path[1] == ':') return GamePathFault::kDrive;
  if (!path.empty() && platform::IsPathSeparator(path[0])) return GamePathFault::kFolder;
  size_t component = 0;
  for (size_t i = 0; i <= path.size();) {
    const size_t n = i < path.size() ? platform::Cp932CharLength(path, i) : 1;
    if (i == path.size() || (n == 1 && platform::IsPathSeparator(path[i]))) {
      if (path.substr(component, i - component) == "..") return GamePathFault::kFolder;
      component = i + 1;
    }
    i += n;
  }
  return GamePathFault::kNone;
}

std::string FolderPart(std::string_view path) {
  return std::string(path.substr(0, NameStart(path)));
}

}  // namespace vesqua::game
