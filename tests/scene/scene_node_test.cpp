// The node family: the child ring, focus, routes, the subtree count and the
// order of teardown.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "scene/group_node.h"
#include "scene/node_messages.h"
#include "scene_test_support.h"

namespace vesqua::scene {
namespace {

// A leaf that writes what happens to it into a shared log.
class LogNode : public SceneNode {
 public:
  // The log is borrowed and must outlive the node, because even the destructor writes to it.
  LogNode(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
  ~LogNode() override { log_->push_back("delete " + name_); }
  // Each message is logged and then passed on to the base class, which still has to do its own
  // work, such as adding this node to a kMsgCount total.
  uint32_t OnMessage(uint32_t code, intptr_t a, intptr_t b) override {
    if (code == kMsgAttached) log_->push_back("attached " + name_);
    if (code == kMsgDestroyed) log_->push_back("destroyed " + name_);
    if (code == 0x7777) log_->push_back("got " + name_);
    return SceneNode::OnMessage(code, a, b);
  }
  // Logs each call, even one that would leave the flags as they are. That lets a test prove that
  // Show and Hide skip a needless call.
  void SetFlags(uint16_t mask, bool on) override {
    log_->push_back((on ? "set " : "clear ") + std::to_string(mask) + " " + name_);
    SceneNode::SetFlags(mask, on);
  }
  void Update() override {
    // The line is logged before the callback because the callback may release this node. No member
    // may be touched after on_update returns.
    log_->push_back("update " + name_);
    if (on_update) on_update(this);
  }

  std::function<void(LogNode*)> on_update;

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

class SceneNodeTest : public test::SceneTest {
 protected:
  // The caller owns the node until a group takes it through AddChild or InsertChild.
  LogNode* Make(const std::string& name) { return new LogNode(name, &log); }
  // The children's update order, as one string.
  std::string Order(GroupNode& g) {
    // Runs a real Update and joins the names from its "update " lines, so A then B gives "AB". It
    // empties the log before and after, so anything a test wants from earlier entries must be read
    // before this call.
    log.clear();
    g.Update();
    std::string out;
    for (const std::string& line : log) {
      if (line.rfind("update ", 0) == 0) out += line.substr(7);
    }
    log.clear();
    return out;
  }
  // Lives in the fixture, so it outlasts the groups and nodes that are local to a test body.
  std::vector<std::string> log;
};

TEST_F(SceneNodeTest, RingOrderInsertionAndFocus) {
  struct Case {
    const char* what;
    std::function<void(GroupNode&, std::vector<LogNode*>&)> act;
    const char* order;
    int focus;  // index into the made nodes, -1 none
    int attached;
  };
  // Each case starts from A, B, C at indexes 0 to 2. Removing the focused B passes focus to C,
  // index 2, and removing the focused C wraps round to A, index 0. RemoveChild only unlinks, so
  // the cases delete the node themselves. The attached count stays 3 even where a fourth node goes
  // in, because InsertChild sends no such message.
  const Case cases[] = {
      {"three added", [](GroupNode&, auto&) {}, "ABC", -1, 3},
      {"insert before the first", [&](GroupNode& g, auto& n) { g.InsertChild(Make("D"), n[0]); },
       "DABC", -1, 3},
      {"insert before none appends",
       [&](GroupNode& g, auto&) { g.InsertChild(Make("E"), nullptr); }, "ABCE", -1, 3},
      {"insert in the middle", [&](GroupNode& g, auto& n) { g.InsertChild(Make("F"), n[2]); },
       "ABFC", -1, 3},
      {"focus moves to the next",
       [](GroupNode& g, auto& n) {
         g.SetFocus(n[1]);
         g.RemoveChild(n[1]);
         delete n[1];
       },
       "AC", 2, 3},
      {"focus on the last wraps to the first",
       [](GroupNode& g, auto& n) {
         g.SetFocus(n[2]);
         g.RemoveChild(n[2]);
         delete n[2];
       },
       "AB", 0, 3},
      {"removing every child leaves no focus",
       [](GroupNode& g, auto& n) {
         g.SetFocus(n[0]);
         for (LogNode* node : n) {
           g.RemoveChild(node);
           delete node;
         }
       },
       "", -1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GroupNode g;
    std::vector<LogNode*> nodes = {Make("A"), Make("B"), Make("C")};
    for (LogNode* n : nodes) g.AddChild(n);
    c.act(g, nodes);
    // Counted before Order is called, since Order clears the log.
    int attached = 0;
    for (const std::string& line : log) attached += line.rfind("attached", 0) == 0;
    EXPECT_EQ(attached, c.attached) << "message 1 only from AddChild";
    EXPECT_EQ(Order(g), c.order);
    if (c.focus < 0) {
      EXPECT_EQ(g.Focus(), nullptr);
    } else {
      EXPECT_EQ(g.Focus(), nodes[c.focus]);
      // Focus is held in two places, the group's pointer and the node's flag, and both have to
      // agree.
      EXPECT_TRUE(nodes[c.focus]->Flags() & kNodeFocused);
    }
    log.clear();
  }
}

TEST_F(SceneNodeTest, SiblingsAtTheEndsOfTheRing) {
  GroupNode g;
  LogNode *a = Make("A"), *b = Make("B"), *c = Make("C");
  for (SceneNode* n : {a, b, c}) g.AddChild(n);
  EXPECT_EQ(g.FirstChild(), a);
  // The children form a ring, but the sibling calls must not show it: the first has no previous
  // and the last has no next, so a loop over siblings ends.
  EXPECT_EQ(a->PrevSibling(), nullptr);
  EXPECT_EQ(c->NextSibling(), nullptr);
  EXPECT_EQ(b->PrevSibling(), a);
  EXPECT_EQ(b->NextSibling(), c);
  g.SetFocus(c);
  // Moving the focus has to clear the flag on the old holder too, or two children would both count
  // as focused.
  g.SetFocus(a);
  EXPECT_FALSE(c->Flags() & kNodeFocused);
  EXPECT_TRUE(a->Flags() & kNodeFocused);
}

TEST_F(SceneNodeTest, ReleaseHidesEveryChildThenReleasesLastFirst) {
  // Allocated with new because Release deletes the group as well as its children.
  GroupNode* g = new GroupNode;
  GroupNode* inner = new GroupNode;
  g->AddChild(Make("A"));
  g->AddChild(inner);
  inner->AddChild(Make("I"));
  g->AddChild(Make("C"));
  // Drops the "attached" lines so that the log holds the teardown alone.
  log.clear();
  g->Release();
  // Every child is hidden (last first) before the first is released; the
  // inner group hides and releases its own child when it is released.
  EXPECT_EQ(log, (std::vector<std::string>{"clear 1 C", "clear 1 A", "destroyed C", "delete C",
                                           "clear 1 I", "destroyed I", "delete I", "destroyed A",
                                           "delete A"}));
}

TEST_F(SceneNodeTest, ShowAndHideChangeFlagsOnlyWhenTheyDiffer) {
  LogNode n("N", &log);
  // A new node is already shown, so this call changes nothing and logs nothing. The second Hide is
  // silent for the same reason.
  n.Show();
  n.Hide();
  n.Hide();
  n.Show();
  EXPECT_EQ(log, (std::vector<std::string>{"clear 1 N", "set 1 N"}));
  log.clear();
}

TEST_F(SceneNodeTest, ChildReleasingItselfInUpdate) {
  // Tries the first, the middle and the last child, since each leaves the walk a different
  // neighbour to continue with.
  for (int who = 0; who < 3; ++who) {
    SCOPED_TRACE(who);
    GroupNode g;
    std::vector<LogNode*> n = {Make("A"), Make("B"), Make("C")};
    for (LogNode* node : n) g.AddChild(node);
    n[who]->on_update = [](LogNode* self) { self->Release(); };
    // The released child still counts in this pass because it logs before it releases itself. The
    // next pass must miss it: with who = 1 the order is "AC".
    EXPECT_EQ(Order(g).size(), 3u) << "every child updated once";
    std::string left = "ABC";
    left.erase(who, 1);
    EXPECT_EQ(Order(g), left);
  }
  // With a single child no neighbour is left after the release, so the walk has to stop on an
  // empty ring.
  GroupNode only;
  LogNode* a = Make("A");
  a->on_update = [](LogNode* self) { self->Release(); };
  only.AddChild(a);
  only.Update();
  EXPECT_EQ(only.FirstChild(), nullptr);
  log.clear();
}

TEST_F(SceneNodeTest, RemovingANodeOfAnotherContainerChangesNothing) {
  GroupNode mine, other;
  LogNode *a = Make("A"), *b = Make("B"), *x = Make("X");
  mine.AddChild(a);
  mine.AddChild(b);
  other.AddChild(x);
  other.SetFocus(x);
  // RemoveChild must check the parent before it unlinks. Without that, x would drop out of the
  // other group's ring, and that group would lose its focus.
  mine.RemoveChild(x);
  mine.RemoveChild(nullptr);
  other.RemoveChild(a);
  EXPECT_EQ(x->Parent(), &other);
  EXPECT_EQ(other.FirstChild(), x);
  EXPECT_EQ(other.Focus(), x);
  EXPECT_EQ(a->Parent(), &mine);
  EXPECT_EQ(Order(mine), "AB");
  EXPECT_EQ(Order(other), "X");
}

TEST_F(SceneNodeTest, CountAndRoutes) {
  GroupNode g;
  GroupNode* inner = new GroupNode;
  LogNode *a = Make("A"), *b = Make("B"), *c = Make("C");
  g.AddChild(a);
  g.AddChild(inner);
  inner->AddChild(b);
  g.AddChild(c);
  uint32_t count = 0;
  g.OnMessage(kMsgCount, reinterpret_cast<intptr_t>(&count), 0);
  // The total includes the group that is asked and the nested one: g, A, inner, B and C.
  EXPECT_EQ(count, 5u);

  // Route 1 reaches the focused child and nobody when there is none, route 2 reaches A alone, and
  // route 3 goes through the whole tree, so B is reached through the inner group between A and C.
  // Routes 0 and 4 deliver to no child.
  const struct {
    int route;
    bool focus;
    const char* got;
  } routes[] = {{0, false, ""},  {1, false, ""},    {1, true, "C"},
                {2, false, "A"}, {3, false, "ABC"}, {4, false, ""}};
  for (const auto& r : routes) {
    g.SetFocus(r.focus ? c : nullptr);
    // Cleared for each route, or the names from the previous one would be counted again.
    log.clear();
    g.Dispatch(r.route, 0x7777, 0, 0);
    std::string got;
    for (const std::string& line : log) {
      if (line.rfind("got ", 0) == 0) got += line.substr(4);
    }
    EXPECT_EQ(got, r.got) << "route " << r.route;
  }
  log.clear();
}

}  // namespace
}  // namespace vesqua::scene
