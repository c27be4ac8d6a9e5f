// The frame task tree: a fixed pool of 128 nodes, 16 of them the roots of
// the priority levels 0 to 15 that the frame step runs in order. A task is
// a callback with a word of its own, attached under a level's root.
#pragma once

#include <bitset>
#include <cstdint>

namespace vesqua::app {

struct ACT;

// Messages a task's callback receives.
enum ActMessage : int {
  kActCreated = 1,      // a = b = 0
  kActDestroyed = 2,    // sent to the node itself
  kActChildLeaves = 3,  // sent to the parent, a = the child
  kActAttached = 4,     // under a level's root
  kActTick = 5,         // once per run, before the children
  kActAfterChildren = 6,
};

using ActCallback = void (*)(ACT* node, int message, intptr_t a, intptr_t b);

constexpr uint32_t kActActive = 1;  // flags: the node runs

struct ACT {
  ACT* parent = nullptr;
  ACT* next = nullptr;      // the siblings form a ring
  ACT* children = nullptr;  // the last child; its next is the first
  ActCallback callback = nullptr;
  intptr_t data = 0;  // the callback's own
  intptr_t reserved0 = 0;
  uint32_t flags = 0;
  intptr_t reserved1 = 0;
};

class ActTree {
 public:
  static constexpr int kNodes = 128;
  static constexpr int kLevels = 16;

  // InitACT: every node free, then the 16 level roots (no callback).
  void Init();
  // MakeACT: a cleared, active node with the callback and data, sent
  // message 1. No free node: ExceptionHandle "MakeACT: Empty Memory!!".
  ACT* Make(ActCallback callback, intptr_t data);
  // AttachACT: appends a node that has no parent to the level's children
  // and sends it message 4. A level outside 0..15 (or before Init) does
  // nothing.
  void Attach(int level, ACT* node);
  // RunACT: message 5, every active child in ring order from the first
  // (each with its own children), message 6.
  void Run(ACT* node);
  // RunACTLevels: the roots of levels first..last (-1: 15) in order.
  void RunLevels(int first, int last);
  // DestroyACT: destroys and frees every child depth first, unlinks the
  // node from its parent (message 3 to the parent), sends it message 2.
  // The node itself stays taken: Free returns it.
  void Destroy(ACT* node);
  // Returns a node of the pool to the free list (others, and nodes already
  // free, are ignored).
  void Free(ACT* node);
  // FreeAllACT: destroys every level root and frees it.
  void FreeAll();

  ACT* Root(int level) const;
  int FreeCount() const;

 private:
  int IndexOf(const ACT* node) const;
  static void Send(ACT* node, int message, intptr_t a = 0, intptr_t b = 0) {
    if (node->callback) node->callback(node, message, a, b);
  }
  static void Unlink(ACT* node);

  ACT nodes_[kNodes];
  std::bitset<kNodes> taken_;
  ACT* free_ = nullptr;
  ACT* roots_[kLevels] = {};
};

// The context's tree.
void InitACT();
ACT* MakeACT(ActCallback callback, intptr_t data);
void AttachACT(int level, ACT* node);
void RunACT(ACT* node);
void RunACTLevels(int first, int last);
void DestroyACT(ACT* node);
void FreeAllACT();

}  // namespace vesqua::app
