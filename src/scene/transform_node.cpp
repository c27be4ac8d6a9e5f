// The transform node: building its matrix, accumulating its parameters and
// its screen position.
#include "scene/transform_node.h"

#include "scene/group_node.h"
#include "scene/node_messages.h"
#include "scene/scene_context.h"

namespace vesqua::scene {

// Turns a node's position, origin, scale and rotations into matrix steps and summed parameters,
// and converts points and rectangles between local and screen space. The conversions have the
// parent compose the ancestors' transform by message, then put the node's position through the
// result. ResetParams instead links the node to the shared current matrix, a link the parent may
// replace.
TransformNode::TransformNode() : matrix_(&Context().current) {}

uint32_t TransformNode::OnMessage(uint32_t code, intptr_t a, intptr_t b) {
  if (code == kMsgRunUpdate) {
    RunUpdateCallback();
    return 0;
  }
  return SceneNode::OnMessage(code, a, b);
}

void TransformNode::Update() {
  RunUpdateCallback();
}

void TransformNode::SetPos(Point p) {
  position_[0] = static_cast<float>(p.x);
  position_[1] = static_cast<float>(p.y);
}

void TransformNode::SetPos(float x, float y) {
  position_[0] = x;
  position_[1] = y;
}

void TransformNode::GetRect(base::Rect* /*out*/) {}

void TransformNode::OffsetPoints(Point* points, int count) {
  const Point s = ScreenPosition();
  // A null array or a count of zero or less changes nothing.
  for (int i = 0; points && i < count; ++i) {
    points[i].x += s.x;
    points[i].y += s.y;
  }
}

void TransformNode::ScreenRect(base::Rect* r) {
  if (!r) return;
  // One offset moves all four edges, so the rectangle keeps its size even under a scaled or
  // rotated ancestor.
  const Point s = ScreenPosition();
  *r = {r->left + s.x, r->top + s.y, r->right + s.x, r->bottom + s.y};
}

void TransformNode::PointsToLocal(Point* points, int count) {
  const Point s = ScreenPosition();
  for (int i = 0; points && i < count; ++i) {
    // Undoes OffsetPoints: with a screen position of (100, 50), the point (120, 60) becomes (20,
    // 10).
    points[i].x -= s.x;
    points[i].y -= s.y;
  }
}

void TransformNode::RectToLocal(base::Rect* r) {
  if (!r) return;
  const Point s = ScreenPosition();
  *r = {r->left - s.x, r->top - s.y, r->right - s.x, r->bottom - s.y};
}

void TransformNode::BuildMatrix(Matrix4& m) {
  // Steps that would change nothing (a zero move, a unit scale) are left
  // out: every group runs this once per strip.
  if (transform_flags_ & kApplyRotationB) {
    // Rotation B comes before the position and rotation A after it. Matrix steps do not commute,
    // so swapping them would place the node elsewhere.
    m.RotateXYZ(rotation_b_[0], rotation_b_[1], rotation_b_[2]);
  }
  if (position_[0] != 0 || position_[1] != 0 || position_[2] != 0) m.Translate(position_);
  if (transform_flags_ & kApplyRotationA) {
    m.RotateXYZ(rotation_a_[0], rotation_a_[1], rotation_a_[2]);
  }
  if ((transform_flags_ & kApplyScale) && (scale_[0] != 1 || scale_[1] != 1 || scale_[2] != 1)) {
    m.Scale(scale_);
  }
  if ((transform_flags_ & kApplyOrigin) &&
      (origin_[0] != 0 || origin_[1] != 0 || origin_[2] != 0)) {
    m.Translate(-origin_[0], -origin_[1], -origin_[2]);
  }
}

void TransformNode::Accumulate(TransformParams& p) {
  for (int i = 0; i < 3; ++i) {
    p.position[i] += position_[i];
    // Scales multiply because their neutral value is 1: an incoming 2 and an own 0.5 give 1. The
    // transform flags are not consulted here, unlike in BuildMatrix.
    p.scale[i] *= scale_[i];
    p.origin[i] += origin_[i];
    p.rotation_a[i] += static_cast<float>(rotation_a_[i]);
    p.rotation_b[i] += static_cast<float>(rotation_b_[i]);
  }
}

void TransformNode::ResetParams() {
  // The defaults must come before the message: a node without a parent keeps them, and a later
  // reset would wipe what the parent wrote. The parent gets the address of the pointer, so it can
  // relink the node to another matrix.
  matrix_ = &Context().current;
  params_ = TransformParams();
  if (GroupNode* parent = Parent()) {
    parent->OnMessage(kMsgParentState, reinterpret_cast<intptr_t>(&matrix_),
                      reinterpret_cast<intptr_t>(&params_));
  }
}

void TransformNode::ComposeAncestors(Matrix4& m, TransformParams& p) {
  // Without a parent the matrix stays the identity, which makes the screen position the node's own
  // position.
  m = Matrix4::Identity();
  p = TransformParams();
  if (GroupNode* parent = Parent()) {
    parent->OnMessage(kMsgCompose, reinterpret_cast<intptr_t>(&m), reinterpret_cast<intptr_t>(&p));
  }
}

Point TransformNode::ScreenPosition() {
  Matrix4 m;
  TransformParams p;
  ComposeAncestors(m, p);
  return m.TransformPoint(position_);
}

namespace {

// T is deduced from the array and the values together, so their types must match: float for origin
// and scale, int32_t for the rotations.
template <class T>
void Set3(T* v, T x, T y, T z) {
  v[0] = x;
  v[1] = y;
  v[2] = z;
}

}  // namespace

void TransformNode::SetOrigin(float x, float y, float z) {
  Set3(origin_, x, y, z);
}

void TransformNode::SetScale(float x, float y, float z) {
  Set3(scale_, x, y, z);
}

void TransformNode::SetRotationA(int32_t x, int32_t y, int32_t z) {
  Set3(rotation_a_, x, y, z);
}

void TransformNode::SetRotationB(int32_t x, int32_t y, int32_t z) {
  Set3(rotation_b_, x, y, z);
}

}  // namespace vesqua::scene
