// Freeing menu data.
#include "game/menu_data.h"

namespace vesqua::game {

void FreeMenuData(MenuData* data) {
  delete data;
}

}  // namespace vesqua::game
