// The lines CHATTEXT LOAD reads and the chat-text view shows.
#pragma once

#include <string>
#include <vector>

namespace vesqua::game {

struct ChatTextStore {
  std::vector<std::string> lines;  // CP932, one wrapped line each
};

}  // namespace vesqua::game
