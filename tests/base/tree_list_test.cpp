// The owner-aware list and the singly linked helpers.
#include "base/tree_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace vesqua::base {
namespace {

// The destructor logs the value, so a test can see when and in what order nodes are destroyed; a
// null log records nothing. The log is not owned and must outlive the nodes.
struct Node : TreeListNode {
  explicit Node(int v, std::vector<int>* log = nullptr) : value(v), log(log) {}
  ~Node() override {
    if (log) log->push_back(value);
  }
  int value;
  std::vector<int>* log;
};

// The casts need a list that holds Node objects and no nested list. A mismatch between the two
// walks is reported, and the forward result is still returned.
std::vector<int> Values(const TreeList& list) {
  std::vector<int> out;
  for (TreeListNode* n = list.First(); n; n = n->Next())
    out.push_back(static_cast<Node*>(n)->value);
  // The backward links must agree.
  std::vector<int> back;
  for (TreeListNode* n = list.Last(); n; n = n->Prev())
    back.insert(back.begin(), static_cast<Node*>(n)->value);
  EXPECT_EQ(out, back);
  return out;
}

TEST(TreeList, InsertChainBeforeFirst) {
  TreeList list;
  list.Insert(nullptr, new Node(4));
  list.Insert(nullptr, new Node(5));
  auto* a = new Node(1);
  auto* b = new Node(2);
  auto* c = new Node(3);
  a->SetChainNext(b);
  b->SetChainNext(c);
  // The whole chain goes in, and the returned node is its last, not its first. A null position, as
  // above, appends.
  EXPECT_EQ(list.Insert(list.First(), a), c);
  EXPECT_EQ(list.Count(), 5);
  EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(list.Insert(nullptr, nullptr), nullptr);
  auto* m = new Node(9);
  list.Insert(list.Last(), m);  // before the last
  EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3, 4, 9, 5}));
  EXPECT_EQ(m->Owner(), &list);
}

TEST(TreeList, RemoveOnlyOwnNodes) {
  TreeList one, two;
  auto* x = new Node(1);
  auto* y = new Node(2);
  one.Insert(nullptr, x);
  two.Insert(nullptr, y);
  // A node of another list is refused with null, and both lists stay as they were.
  EXPECT_EQ(one.Remove(y), nullptr);
  EXPECT_EQ(one.Remove(nullptr), nullptr);
  EXPECT_EQ(one.Count(), 1);
  EXPECT_EQ(two.Count(), 1);
  EXPECT_EQ(one.Remove(x), x);
  EXPECT_EQ(one.Count(), 0);
  EXPECT_EQ(one.First(), nullptr);
  EXPECT_EQ(one.Last(), nullptr);
  EXPECT_EQ(x->Owner(), nullptr);
  EXPECT_EQ(one.Remove(x), nullptr);  // empty list
  // A removed node belongs to the caller again, while y is still owned by its list.
  delete x;
}

TEST(TreeList, DestroyingNodesAndNestedLists) {
  std::vector<int> log;
  auto* outer = new TreeList;
  auto* inner = new TreeList;
  inner->Insert(nullptr, new Node(1, &log));
  inner->Insert(nullptr, new Node(2, &log));
  auto* middle = new Node(3, &log);
  outer->Insert(nullptr, inner);
  outer->Insert(nullptr, middle);
  outer->Insert(nullptr, new Node(4, &log));
  delete middle;  // leaves the list by itself
  EXPECT_EQ(outer->Count(), 2);
  delete outer;  // destroys the inner list and its nodes too
  // 3 comes from the explicit delete. The rest goes front to back, the inner list giving 1 and 2
  // before 4.
  EXPECT_EQ(log, (std::vector<int>{3, 1, 2, 4}));
}

struct Rec {
  Rec* next = nullptr;
  int value;
};

struct Menu {
  Rec* items = nullptr;
};

TEST(SinglyLinked, AppendNthAndItemLists) {
  Rec r[3] = {{nullptr, 0}, {nullptr, 1}, {nullptr, 2}};
  Rec* first = nullptr;
  // The return value is the head and has to be stored: the first call turns null into &r[0], and
  // later calls return the same head.
  for (Rec& x : r) first = ListAppend(first, &x);
  EXPECT_EQ(first, &r[0]);
  EXPECT_EQ(ListNth(first, 0), &r[0]);
  EXPECT_EQ(ListNth(first, 2), &r[2]);
  EXPECT_EQ(ListNth(first, 3), nullptr);  // n equal to the length
  // A bare nullptr gives no type to deduce, so Rec is spelled out.
  EXPECT_EQ(ListNth<Rec>(nullptr, 0), nullptr);
  Menu menu{first};
  EXPECT_EQ(ItemListLast(&menu), &r[2]);
  EXPECT_EQ(ItemListNth(&menu, 1), &r[1]);
  EXPECT_EQ(ItemListNth(&menu, 5), nullptr);
  EXPECT_EQ(ItemListLast<Menu>(nullptr), nullptr);
  Menu empty;
  EXPECT_EQ(ItemListLast(&empty), nullptr);
}

}  // namespace
}  // namespace vesqua::base
