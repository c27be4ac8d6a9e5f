// The group node: the child ring, focus, routes, update and draw of the
// children, and the transform messages.
#include "scene/group_node.h"

#include <cmath>

#include "scene/detail/geometry.h"
#include "scene/node_messages.h"

namespace vesqua::scene {

GroupNode::~GroupNode() {
  ReleaseChildren();
}

void GroupNode::Destroy() {
  ReleaseChildren();
  SceneNode::Destroy();
}

// All children are hidden while the ring is still whole, then released. The second loop rereads
// last_ each time, which RemoveChild moves to the previous child, and ends only because every
// Release unlinks its child.
void GroupNode::ReleaseChildren() {
  for (SceneNode* child = last_; child; child = child->PrevSibling()) child->Hide();
  // Each Release takes its child out of the ring.
  while (SceneNode* child = last_) child->Release();
  focus_ = nullptr;
}

// Only the last child is stored; the ring closes on the first. With A, B, C, last_ is C and C's
// next_ is A.
SceneNode* GroupNode::FirstChild() const {
  return last_ ? last_->next_ : nullptr;
}

void GroupNode::AddChild(SceneNode* child) {
  if (!child) return;
  InsertChild(child, nullptr);
  // Sent after linking, so the child's handler can already reach its parent and siblings.
  child->OnMessage(kMsgAttached, 0, 0);
}

// `child` must be detached: its links are overwritten without taking it out of another ring. A
// `before` that belongs to another group counts as null, which also guarantees that the search
// below finds it and ends.
void GroupNode::InsertChild(SceneNode* child, SceneNode* before) {
  if (!child) return;
  child->parent_ = this;
  if (!last_) {
    child->next_ = child;
    last_ = child;
    return;
  }
  if (!before || before->parent_ != this) {
    child->next_ = last_->next_;
    last_->next_ = child;
    last_ = child;
    return;
  }
  // The node whose successor is `before` (the last child when `before` is
  // the first): the new child goes between them.
  SceneNode* prev = last_;
  while (prev->next_ != before) prev = prev->next_;
  // last_ stays as it is even when `before` is the first child: putting D before A in A, B, C
  // links C to D and D to A, so FirstChild answers D.
  child->next_ = before;
  prev->next_ = child;
}

void GroupNode::RemoveChild(SceneNode* child) {
  if (!child || !last_ || child->parent_ != this) return;
  // Saved now because next_ is cleared before the focus moves. In A, B, C with the focus on C,
  // removing C gives it to A. SetFocus still clears the flag on the removed child, so that node
  // must be alive here.
  SceneNode* successor = child->next_;
  if (last_->next_ == last_) {
    if (last_ != child) return;
    last_ = nullptr;
  } else {
    SceneNode* prev = last_;
    while (prev->next_ != child) {
      prev = prev->next_;
      if (prev == last_) return;  // not in this ring
    }
    prev->next_ = child->next_;
    if (last_ == child) last_ = prev;
  }
  child->parent_ = nullptr;
  child->next_ = nullptr;
  if (focus_ == child) SetFocus(last_ ? successor : nullptr);
}

void GroupNode::SetFocus(SceneNode* node) {
  if (node == focus_) return;
  if (focus_) focus_->SetFlags(kNodeFocused, false);
  if (node) node->SetFlags(kNodeFocused, true);
  focus_ = node;
}

void GroupNode::SendToChildren(uint32_t code, intptr_t a, intptr_t b) {
  for (SceneNode* child = FirstChild(); child;) {
    // Read before the message, since the child may release itself while handling it. It must not
    // release the sibling after it, which this pointer already names.
    SceneNode* next = child->NextSibling();
    child->OnMessage(code, a, b);
    child = next;
  }
}

uint32_t GroupNode::OnMessage(uint32_t code, intptr_t a, intptr_t b) {
  switch (code) {
    case kMsgCount:
      SceneNode::OnMessage(code, a, b);
      SendToChildren(code, a, b);
      return 1;
    case kMsgRunUpdate: RunUpdateCallback(); return 0;
    case kMsgParentState:
      if (b) *reinterpret_cast<TransformParams*>(b) = params_;
      if (a) *reinterpret_cast<Matrix4**>(a) = matrix_;
      return 0;
    case kMsgCompose: {
      // The parent goes first, so the transforms are applied from the outermost ancestor down to
      // this group.
      if (GroupNode* parent = Parent()) parent->OnMessage(code, a, b);
      if (a) BuildMatrix(*reinterpret_cast<Matrix4*>(a));
      if (b) Accumulate(*reinterpret_cast<TransformParams*>(b));
      return 0;
    }
    case kMsgHitTest: return HitTest(reinterpret_cast<Point*>(a), reinterpret_cast<uint32_t*>(b));
    default: return SceneNode::OnMessage(code, a, b);
  }
}

// Tests in the group's own coordinates, last child first, because the last is drawn on top. For a
// group at (10, 20), point (15, 25) becomes (5, 5). A miss adds the same truncated offset back, so
// the next sibling sees the point unchanged; a hit leaves it shifted.
uint32_t GroupNode::HitTest(Point* point, uint32_t* hit) {
  if (!Visible() || !point || !hit) return 0;
  const int32_t dx = static_cast<int32_t>(X()), dy = static_cast<int32_t>(Y());
  point->x -= dx;
  point->y -= dy;
  *hit = 0;
  for (SceneNode* child = last_; child; child = child->PrevSibling()) {
    child->OnMessage(kMsgHitTest, reinterpret_cast<intptr_t>(point),
                     reinterpret_cast<intptr_t>(hit));
    if (*hit) return 1;
  }
  point->x += dx;
  point->y += dy;
  return 0;
}

// Routes 1 and 2 pass down through nested groups and answer 0 where a group has no focus or no
// child. Route 3 answers this group's own result and drops those of the children.
uint32_t GroupNode::Dispatch(int route, uint32_t code, intptr_t a, intptr_t b) {
  switch (route) {
    case 0: return OnMessage(code, a, b);
    case 1: return focus_ ? focus_->Dispatch(route, code, a, b) : 0;
    case 2: {
      SceneNode* first = FirstChild();
      return first ? first->Dispatch(route, code, a, b) : 0;
    }
    case 3: {
      const uint32_t result = OnMessage(code, a, b);
      for (SceneNode* child = FirstChild(); child;) {
        SceneNode* next = child->NextSibling();
        child->Dispatch(route, code, a, b);
        child = next;
      }
      return result;
    }
    default: return 0;
  }
}

void GroupNode::Update() {
  RunUpdateCallback();
  for (SceneNode* child = FirstChild(); child;) {
    SceneNode* next = child->NextSibling();
    child->Update();
    child = next;
  }
}

// The push must come before BuildMatrix, which changes the linked matrix. Each call needs its
// EndChildren, so no return may come between them.
void GroupNode::BeginChildren() {
  ResetParams();
  Accumulate(params_);
  MatrixStackPush(*matrix_);
  BuildMatrix(*matrix_);
}

void GroupNode::EndChildren() {
  MatrixStackPop(*matrix_);
}

void GroupNode::Draw(DrawContext* ctx) {
  // A group without children has nothing to compose for: most of the
  // game's 24 layers are empty, and every strip walks them all.
  if (!Visible() || !last_) return;
  BeginChildren();
  for (SceneNode* child = FirstChild(); child;) {
    SceneNode* next = child->NextSibling();
    child->Draw(ctx);
    child = next;
  }
  EndChildren();
}

void GroupNode::GetRect(base::Rect* out) {
  if (!out) return;
  Matrix4 m;
  TransformParams p;
  ComposeAncestors(m, p);
  const Point s = m.TransformPoint(Position());
  // Sizes and scales are the group's own, so the sums stay within 32 bits
  // only when the product does: computed in double and cut there.
  const double w = static_cast<double>(width_) * p.scale[0] * ScaleFactors()[0];
  const double h = static_cast<double>(height_) * p.scale[1] * ScaleFactors()[1];
  *out = {s.x, s.y, detail::TruncateToInt32(s.x + std::trunc(w)),
          detail::TruncateToInt32(s.y + std::trunc(h))};
}

}  // namespace vesqua::scene
