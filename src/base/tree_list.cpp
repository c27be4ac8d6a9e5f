// The owner-aware intrusive list.
#include "base/tree_list.h"

namespace vesqua::base {

TreeListNode::~TreeListNode() {
  // Deleting a listed node directly is allowed: the owner repairs the neighbours' links and its
  // own ends before the memory goes.
  if (owner_) owner_->Remove(this);
}

// Each delete runs the node's destructor, whose Remove call advances first_ and lowers count_;
// without it the loop would delete the same node again.
TreeList::~TreeList() {
  while (count_ > 0 && first_) delete first_;
}

TreeListNode* TreeList::Insert(TreeListNode* before, TreeListNode* chain) {
  if (!chain) return nullptr;
  TreeListNode* chain_last = chain;
  // Claims the chain and rebuilds its back links, so callers set only the next pointers.
  for (TreeListNode* n = chain;; n = n->next_) {
    n->owner_ = this;
    ++count_;
    chain_last = n;
    if (!n->next_) break;
    n->next_->prev_ = n;
  }
  if (!before) {
    chain->prev_ = last_;
    if (last_) {
      last_->next_ = chain;
    } else {
      first_ = chain;
    }
    last_ = chain_last;
  } else {
    chain->prev_ = before->prev_;
    if (before->prev_) {
      before->prev_->next_ = chain;
    } else {
      first_ = chain;
    }
    chain_last->next_ = before;
    before->prev_ = chain_last;
  }
  return chain_last;
}

TreeListNode* TreeList::Remove(TreeListNode* node) {
  // The owner test keeps a foreign node from corrupting either list's ends and count.
  if (count_ == 0 || !node || node->owner_ != this) return nullptr;
  if (node->prev_) {
    node->prev_->next_ = node->next_;
  } else {
    first_ = node->next_;
  }
  if (node->next_) {
    node->next_->prev_ = node->prev_;
  } else {
    last_ = node->prev_;
  }
  node->prev_ = node->next_ = nullptr;
  node->owner_ = nullptr;
  --count_;
  return node;
}

}  // namespace vesqua::base
