// Intrusive doubly linked lists whose nodes know their owning list (a list
// is itself a node, so lists nest), and helpers for singly linked records
// whose first field is `next`.
#pragma once

#include <cstdint>

namespace vesqua::base {

class TreeList;

class TreeListNode {
 public:
  TreeListNode() = default;
  // Leaves the owning list, if any.
  virtual ~TreeListNode();
  TreeListNode(const TreeListNode&) = delete;
  TreeListNode& operator=(const TreeListNode&) = delete;

  TreeListNode* Prev() const { return prev_; }
  TreeListNode* Next() const { return next_; }
  TreeList* Owner() const { return owner_; }
  // Links this free node to the next one of a chain handed to Insert.
  void SetChainNext(TreeListNode* next) { next_ = next; }

 private:
  friend class TreeList;
  TreeListNode* prev_ = nullptr;
  TreeListNode* next_ = nullptr;
  TreeList* owner_ = nullptr;
};

class TreeList : public TreeListNode {
 public:
  TreeList() = default;
  // Destroys every node still in the list, then leaves its own owner.
  ~TreeList() override;

  // Inserts a chain of free nodes linked through their next pointers, before
  // `before` (a node of this list) or at the end when `before` is null.
  // Answers the chain's last node; null for a null chain.
  TreeListNode* Insert(TreeListNode* before, TreeListNode* chain);
  // Unlinks a node of this list (not destroyed); null when the node is null,
  // the list is empty or the node belongs elsewhere.
  TreeListNode* Remove(TreeListNode* node);

  TreeListNode* First() const { return first_; }
  TreeListNode* Last() const { return last_; }
  int32_t Count() const { return count_; }

 private:
  TreeListNode* first_ = nullptr;
  TreeListNode* last_ = nullptr;
  int32_t count_ = 0;
};

// Singly linked records: `T` has a `next` pointer to T as its link.

// Links `record` after the last record; answers the list's first record
// (`record` itself when the list was empty). record->next is not touched.
template <typename T>
T* ListAppend(T* first, T* record) {
  if (!first) return record;
  T* last = first;
  while (last->next) last = last->next;
  last->next = record;
  return first;
}

// The n-th record (0-based); null when the list has n or fewer records.
template <typename T>
T* ListNth(T* first, int n) {
  if (n < 0) return nullptr;
  T* r = first;
  while (r && n-- > 0) r = r->next;
  return r;
}

// The last record; null for an empty list.
template <typename T>
T* ListLast(T* first) {
  T* r = first;
  while (r && r->next) r = r->next;
  return r;
}

// Item lists of menu data: `menu` begins with `items`, the head of its list;
// a null `menu` is a record without menu data.
template <typename Menu>
auto ItemListLast(const Menu* menu) -> decltype(menu->items) {
  return menu ? ListLast(menu->items) : nullptr;
}
// Null for a record without menu data and for n at or past the last item.
template <typename Menu>
auto ItemListNth(const Menu* menu, int n) -> decltype(menu->items) {
  return menu ? ListNth(menu->items, n) : nullptr;
}

}  // namespace vesqua::base
