// What MAKEMENU attaches to its own record while a menu is built and run.
#pragma once

namespace vesqua::game {

struct MenuData {
  virtual ~MenuData() = default;
};

// Frees the menu data (null: nothing).
void FreeMenuData(MenuData* data);

}  // namespace vesqua::game
