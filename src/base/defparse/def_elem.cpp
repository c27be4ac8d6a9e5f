// DEFELEM: child lookups by name and index, and freeing a subtree.
#include "base/defparse/def_elem.h"

#include <string_view>
#include <vector>

#include "base/exception_handle.h"
#include "platform/host_file.h"

namespace vesqua::base {

void DEFELEM::FreeChildren() {
  // Children are detached onto a work list before they are deleted, so each
  // delete below finds no children of its own and nothing recurses.
  std::vector<DEFELEM*> pending;
  auto detach_children = [&pending](DEFELEM* e) {
    DEFELEM* last = e->children_;
    if (!last) return;
    e->children_ = nullptr;
    DEFELEM* c = last->next_;
    for (;;) {
      DEFELEM* following = c->next_;
      pending.push_back(c);
      if (c == last) break;
      c = following;
    }
  };
  detach_children(this);
  while (!pending.empty()) {
    DEFELEM* e = pending.back();
    pending.pop_back();
    detach_children(e);
    delete e;
  }
}

bool DEFELEM::SameName(std::string_view a, std::string_view b) {
  return platform::Cp932EqualNoCase(a, b);
}

void DEFELEM::Append(DEFELEM* child) {
  if (children_) {
    child->next_ = children_->next_;
    children_->next_ = child;
  } else {
    child->next_ = child;
  }
  children_ = child;
}

DEFELEM* DEFELEM::FindName(const char* name) const {
  std::string_view wanted = name ? name : "";
  for (DEFELEM* c = FirstChild(); c; c = NextChild(c)) {
    if (!c->name_.empty() && SameName(c->name_, wanted)) return c;
  }
  return nullptr;
}

DEFELEM* DEFELEM::GetName(const char* name) const {
  DEFELEM* found = FindName(name);
  if (!found) VESQUA_THROW("DEFELEM::GetName - Illegal Name %s -", name ? name : "");
  return found;
}

DEFELEM* DEFELEM::GetArray(int index) const {
  if (index >= 0) {
    int i = 0;
    for (DEFELEM* c = FirstChild(); c; c = NextChild(c), ++i) {
      if (i == index) return c;
    }
  }
  VESQUA_THROW("DEFELEM::GetArray - Illegal Index %d -", index);
}

int DEFELEM::GetCount() const {
  int count = 0;
  for (DEFELEM* c = FirstChild(); c; c = NextChild(c)) ++count;
  return count;
}

}  // namespace vesqua::base
