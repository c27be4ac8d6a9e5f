// The transform part of every positioned node: position, origin, scale and
// two rotations, composed into the current matrix from the root down.
#pragma once

#include <cstdint>

#include "base/rect.h"
#include "scene/matrix.h"
#include "scene/scene_node.h"

namespace vesqua::scene {

// Parameters summed (products for the scale) from the root down.
struct TransformParams {
  float position[3] = {0, 0, 0};
  float origin[3] = {0, 0, 0};
  float scale[3] = {1, 1, 1};
  float rotation_a[3] = {0, 0, 0};
  float rotation_b[3] = {0, 0, 0};
};

// Transform flags: which parts of the transform apply.
enum TransformFlag : uint32_t {
  kApplyOrigin = 1,
  kApplyScale = 2,
  kApplyRotationA = 4,
  kApplyRotationB = 8,
};

class TransformNode : public SceneNode {
 public:
  using UpdateCallback = void (*)(TransformNode* node);

  TransformNode();

  // Message 0x4001 runs the update callback (answering 0); other codes go
  // to SceneNode.
  uint32_t OnMessage(uint32_t code, intptr_t a, intptr_t b) override;
  // Calls the update callback, when one is set.
  void Update() override;

  // The transform operations. SetPos(Point) stores the point as floats (z
  // unchanged); sprites and layers route it through SetPos(float, float),
  // which they extend to mark the change.
  virtual void SetPos(Point p);
  virtual void SetPos(float x, float y);
  // The group rectangle (groups only; others leave `out` as it is).
  virtual void GetRect(base::Rect* out);
  // Add (or, ...ToLocal, subtract) the node's screen position: the position
  // through the ancestors' composed transform; the node's own rotation,
  // scale and origin do not enter it.
  virtual void OffsetPoints(Point* points, int count);
  virtual void ScreenRect(base::Rect* r);
  virtual void PointsToLocal(Point* points, int count);
  virtual void RectToLocal(base::Rect* r);
  // Applies this node's transform to `m`: rotation B, the position,
  // rotation A, the scale, then minus the origin (each as its flag says;
  // the position always).
  virtual void BuildMatrix(Matrix4& m);
  // Adds this node's parameters into `p` (multiplies the scale).
  virtual void Accumulate(TransformParams& p);

  // Links the node to the current matrix and resets its parameters, then
  // lets the parent overwrite both with its own (message 0x4002).
  void ResetParams();
  // The screen position (see OffsetPoints).
  Point ScreenPosition();

  void SetUpdateCallback(UpdateCallback callback) { update_callback_ = callback; }
  float X() const { return position_[0]; }
  float Y() const { return position_[1]; }
  float Z() const { return position_[2]; }
  void SetZ(float z) { position_[2] = z; }
  void SetOrigin(float x, float y, float z);
  void SetScale(float x, float y, float z);
  void SetRotationA(int32_t x, int32_t y, int32_t z);
  void SetRotationB(int32_t x, int32_t y, int32_t z);
  uint32_t TransformFlags() const { return transform_flags_; }
  void SetTransformFlags(uint32_t flags) { transform_flags_ = flags; }
  const float* Position() const { return position_; }
  const float* Origin() const { return origin_; }
  const float* ScaleFactors() const { return scale_; }
  // The matrix this node composes into and its accumulated parameters, as
  // the last ResetParams (or draw) left them.
  Matrix4* LinkedMatrix() const { return matrix_; }
  const TransformParams& Params() const { return params_; }

 protected:
  // Composes the ancestors' transform from the identity (message 0x4003 to
  // the parent).
  void ComposeAncestors(Matrix4& m, TransformParams& p);
  void RunUpdateCallback() {
    if (update_callback_) update_callback_(this);
  }

  Matrix4* matrix_;
  TransformParams params_;

 private:
  UpdateCallback update_callback_ = nullptr;
  float position_[3] = {0, 0, 0};
  float origin_[3] = {0, 0, 0};
  float scale_[3] = {1, 1, 1};
  int32_t rotation_a_[3] = {0, 0, 0};
  int32_t rotation_b_[3] = {0, 0, 0};
  uint32_t transform_flags_ = kApplyOrigin | kApplyScale;
};

}  // namespace vesqua::scene
