// The window's menu, owned by the engine: top-level menus holding items by
// command id (enabled or grayed, checked), separators and submenus. The
// window draws it as its menu bar and reports a chosen item as a command.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vesqua::platform {

struct MenuItem {
  // CP932; "&" marks the mnemonic letter ("設定(&C)"), "&&" is a plain "&".
  std::string label;
  int32_t command = 0;  // 0 for separators and submenus
  bool separator = false;
  bool enabled = true;  // false: grayed, cannot be chosen
  bool checked = false;
  std::vector<MenuItem> submenu;  // a submenu when not empty or when it is a popup
  bool popup = false;             // a submenu (possibly empty)

  // The label as drawn: UTF-8 with the mnemonic marks removed.
  std::string DisplayLabel() const;

  static MenuItem Command(std::string label, int32_t command) {
    MenuItem item;
    item.label = std::move(label);
    item.command = command;
    return item;
  }
  static MenuItem Separator() {
    MenuItem item;
    item.separator = true;
    return item;
  }
  static MenuItem Popup(std::string label, std::vector<MenuItem> items = {}) {
    MenuItem item;
    item.label = std::move(label);
    item.popup = true;
    item.submenu = std::move(items);
    return item;
  }
};

class Menu {
 public:
  Menu() = default;
  explicit Menu(std::vector<MenuItem> top) : top_(std::move(top)) {}

  // The top-level menus, left to right.
  const std::vector<MenuItem>& Top() const { return top_; }
  // Appends a top-level menu.
  void AppendTop(MenuItem popup);
  // Deletes the top-level menu at `index`; false when there is none.
  bool RemoveTop(size_t index);
  // Appends an item to the submenu at top-level `index`; false when absent.
  bool AppendTo(size_t index, MenuItem item);
  // Inserts an item before the one with `command` (searched everywhere);
  // false when no item has that command.
  bool InsertBefore(int32_t command, MenuItem item);
  // Deletes the first item with `command`; false when none has it.
  bool Remove(int32_t command);

  // The first item with `command`, or null.
  const MenuItem* Find(int32_t command) const;
  // Each answers false when no item has the command.
  bool SetEnabled(int32_t command, bool enabled);
  bool SetChecked(int32_t command, bool checked);
  bool IsEnabled(int32_t command) const;

 private:
  MenuItem* FindMutable(int32_t command);

  std::vector<MenuItem> top_;
};

}  // namespace vesqua::platform
