// The frame task tree.
#include "app/act.h"

#include <functional>

#include "app/context.h"
#include "base/exception_handle.h"

namespace vesqua::app {

// Keeps callback tasks in a fixed pool and runs them as a tree. Init has to come first: it builds
// the free list and takes one node per level as its root, without which Attach ignores the level.
// A task is taken by Make, hung under a root by Attach, called through Send by Run, and given back
// by Destroy followed by Free. The free list reuses the next pointer that links siblings, so a
// node must be unlinked before it is freed.
void ActTree::Init() {
  taken_.reset();
  free_ = nullptr;
  // Pushing from the highest index down leaves nodes_[0] on top, so the roots take nodes 0 to 15
  // in level order.
  for (int i = kNodes - 1; i >= 0; --i) {
    nodes_[i] = ACT();
    nodes_[i].next = free_;
    free_ = &nodes_[i];
  }
  for (ACT*& root : roots_) root = Make(nullptr, 0);
}

ACT* ActTree::Make(ActCallback callback, intptr_t data) {
  ACT* node = free_;
  if (!node) VESQUA_THROW("MakeACT: Empty Memory!!");
  // Read before the node is cleared below, which wipes next.
  free_ = node->next;
  taken_.set(static_cast<size_t>(IndexOf(node)));
  *node = ACT();
  node->flags = kActActive;
  node->callback = callback;
  node->data = data;
  Send(node, kActCreated);
  return node;
}

void ActTree::Attach(int level, ACT* node) {
  if (level < 0 || level >= kLevels || !roots_[level] || !node || node->parent) return;
  ACT* root = roots_[level];
  ACT* last = root->children;
  if (last) {
    // With A and B in the ring and B last, C takes B's link to A, B points to C, and C becomes the
    // last child.
    node->next = last->next;
    last->next = node;
  } else {
    node->next = node;
  }
  root->children = node;
  node->parent = root;
  Send(node, kActAttached);
}

void ActTree::Run(ACT* node) {
  Send(node, kActTick);
  // The children as they stand now: a callback may end tasks while they run.
  ACT* order[kNodes];
  int count = 0;
  if (ACT* last = node->children) {
    ACT* child = last->next;
    do {
      order[count++] = child;
      child = child->next;
    } while (child != last->next && count < kNodes);
  }
  for (int i = 0; i < count; ++i) {
    ACT* child = order[i];
    // A child that an earlier sibling destroyed has lost its parent in Unlink, so it is skipped
    // here.
    if (child->parent == node && (child->flags & kActActive)) Run(child);
  }
  Send(node, kActAfterChildren);
}

void ActTree::RunLevels(int first, int last) {
  if (last == -1) last = kLevels - 1;
  for (int level = first < 0 ? 0 : first; level <= last && level < kLevels; ++level) {
    if (roots_[level]) Run(roots_[level]);
  }
}

void ActTree::Destroy(ACT* node) {
  // Each Destroy of a child unlinks it from this node, so the loop ends once children is null.
  while (ACT* last = node->children) {
    ACT* first = last->next;
    Destroy(first);
    Free(first);
  }
  if (ACT* parent = node->parent) {
    Send(parent, kActChildLeaves, reinterpret_cast<intptr_t>(node));
    Unlink(node);
  }
  Send(node, kActDestroyed);
}

void ActTree::Unlink(ACT* node) {
  ACT* parent = node->parent;
  if (node->next == node) {
    parent->children = nullptr;
  } else {
    // The ring has no back links, so the walk finds the predecessor, which becomes the last child
    // if the last one leaves.
    ACT* before = parent->children;
    while (before->next != node) before = before->next;
    before->next = node->next;
    if (parent->children == node) parent->children = before;
  }
  node->parent = nullptr;
  node->next = nullptr;
}

void ActTree::Free(ACT* node) {
  int index = IndexOf(node);
  if (index < 0 || !taken_[static_cast<size_t>(index)]) return;
  taken_.reset(static_cast<size_t>(index));
  *node = ACT();
  node->next = free_;
  free_ = node;
}

void ActTree::FreeAll() {
  for (ACT*& root : roots_) {
    if (!root) continue;
    Destroy(root);
    Free(root);
    root = nullptr;
  }
}

ACT* ActTree::Root(int level) const {
  return level >= 0 && level < kLevels ? roots_[level] : nullptr;
}

int ActTree::FreeCount() const {
  return kNodes - static_cast<int>(taken_.count());
}

int ActTree::IndexOf(const ACT* node) const {
  // std::less orders pointers from outside the pool too, where a plain < is unspecified.
  std::less<const ACT*> before;
  if (!node || before(node, nodes_) || !before(node, nodes_ + kNodes)) return -1;
  return static_cast<int>(node - nodes_);
}

void InitACT() {
  Context().tasks.Init();
}

ACT* MakeACT(ActCallback callback, intptr_t data) {
  return Context().tasks.Make(callback, data);
}

void AttachACT(int level, ACT* node) {
  Context().tasks.Attach(level, node);
}

void RunACT(ACT* node) {
  Context().tasks.Run(node);
}

void RunACTLevels(int first, int last) {
  Context().tasks.RunLevels(first, last);
}

void DestroyACT(ACT* node) {
  Context().tasks.Destroy(node);
}

void FreeAllACT() {
  Context().tasks.FreeAll();
}

}  // namespace vesqua::app
