// The menu model: finding items by command at any depth, inserting,
// removing and their states.
#include "platform/menu.h"

#include <cstddef>

#include "platform/text_codec.h"

namespace vesqua::platform {
namespace {

// Searches and edits a tree of menu items by command id. FindIn and ListOf walk it in the same
// order, each item before its submenu, so state changes, insertions and removals agree on which
// item a repeated command means. FindIn gives the item itself, while ListOf gives the vector
// around it, which insert and erase need. Separators and popups never match, whatever their
// command, though their submenus are still searched.
MenuItem* FindIn(std::vector<MenuItem>& items, int32_t command) {
  for (MenuItem& item : items) {
    if (!item.separator && !item.popup && item.command == command) return &item;
    if (MenuItem* found = FindIn(item.submenu, command)) return found;
  }
  return nullptr;
}

// The list holding the item with `command`, and its index there.
std::vector<MenuItem>* ListOf(std::vector<MenuItem>& items, int32_t command, size_t* index) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (!items[i].separator && !items[i].popup && items[i].command == command) {
      *index = i;
      return &items;
    }
    if (auto* list = ListOf(items[i].submenu, command, index)) return list;
  }
  return nullptr;
}

}  // namespace

// Steps by whole CP932 characters, so a two-byte one is copied in one piece. "A&&B(&C)" becomes
// "A&B(C)", and a lone "&" at the end is dropped.
std::string MenuItem::DisplayLabel() const {
  std::string plain;
  for (size_t i = 0; i < label.size(); i += Cp932CharLength(label, i)) {
    const size_t n = Cp932CharLength(label, i);
    if (n == 1 && label[i] == '&') {
      // The extra step moves to the second "&", and the loop's own step then passes it.
      if (i + 1 < label.size() && label[i + 1] == '&') plain += '&', ++i;
      continue;
    }
    plain.append(label, i, n);
  }
  return Cp932ToUtf8(plain);
}

void Menu::AppendTop(MenuItem popup) {
  // Forced whatever the caller set, so a top-level menu added here is never matched by its
  // command.
  popup.popup = true;
  top_.push_back(std::move(popup));
}

bool Menu::RemoveTop(size_t index) {
  if (index >= top_.size()) return false;
  top_.erase(top_.begin() + static_cast<ptrdiff_t>(index));
  return true;
}

bool Menu::AppendTo(size_t index, MenuItem item) {
  if (index >= top_.size()) return false;
  top_[index].submenu.push_back(std::move(item));
  return true;
}

bool Menu::InsertBefore(int32_t command, MenuItem item) {
  size_t index = 0;
  std::vector<MenuItem>* list = ListOf(top_, command, &index);
  if (!list) return false;
  list->insert(list->begin() + static_cast<ptrdiff_t>(index), std::move(item));
  return true;
}

bool Menu::Remove(int32_t command) {
  size_t index = 0;
  std::vector<MenuItem>* list = ListOf(top_, command, &index);
  if (!list) return false;
  list->erase(list->begin() + static_cast<ptrdiff_t>(index));
  return true;
}

MenuItem* Menu::FindMutable(int32_t command) {
  return FindIn(top_, command);
}

// The pointer leads into the menu's vectors, so inserting or removing items can leave it dangling.
const MenuItem* Menu::Find(int32_t command) const {
  return const_cast<Menu*>(this)->FindMutable(command);
}

bool Menu::SetEnabled(int32_t command, bool enabled) {
  MenuItem* item = FindMutable(command);
  if (item) item->enabled = enabled;
  return item != nullptr;
}

bool Menu::SetChecked(int32_t command, bool checked) {
  MenuItem* item = FindMutable(command);
  if (item) item->checked = checked;
  return item != nullptr;
}

bool Menu::IsEnabled(int32_t command) const {
  const MenuItem* item = Find(command);
  // False means grayed or absent; Find tells the two apart.
  return item && item->enabled;
}

}  // namespace vesqua::platform
