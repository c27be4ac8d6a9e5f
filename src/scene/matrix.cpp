// Matrix operations and the matrix stack.
#include "scene/matrix.h"

#include <cmath>

#include "scene/detail/geometry.h"
#include "scene/scene_context.h"

namespace vesqua::scene {
namespace {

double Radians(int32_t angle) {
  // Going through unsigned makes negative angles wrap to the same direction: -16384 masks to
  // 49152, three quarters of a turn forward.
  return static_cast<double>(static_cast<uint32_t>(angle) & 0xFFFF) * kAngleToRadians;
}

// Rows a and b become c * a + s * b and c * b - s * a.
void RotateRows(float* m, int a, int b, int32_t angle) {
  const double r = Radians(angle);
  const double c = std::cos(r), s = std::sin(r);
  for (int j = 0; j < 4; ++j) {
    const double ra = m[4 * a + j], rb = m[4 * b + j];
    m[4 * a + j] = static_cast<float>(c * ra + s * rb);
    m[4 * b + j] = static_cast<float>(c * rb - s * ra);
  }
}

int16_t Truncate16(double v) {
  // The cast keeps the low 16 bits, so 40000 comes out as -25536.
  return static_cast<int16_t>(detail::TruncateToInt32(v));
}

}  // namespace

void Matrix4::Translate(float x, float y, float z) {
  // Row 3 gains the offset measured along the matrix's own axes, so a Translate after a rotation
  // moves along the rotated axes.
  for (int j = 0; j < 4; ++j) m[12 + j] += x * m[j] + y * m[4 + j] + z * m[8 + j];
}

void Matrix4::RotateX(int32_t angle) {
  RotateRows(m, 1, 2, angle);
}

void Matrix4::RotateY(int32_t angle) {
  // row0' = c row0 - s row2; row2' = c row2 + s row0: rows (2, 0) in the
  // shared form.
  RotateRows(m, 2, 0, angle);
}

void Matrix4::RotateZ(int32_t angle) {
  RotateRows(m, 0, 1, angle);
}

void Matrix4::RotateXYZ(int32_t ax, int32_t ay, int32_t az) {
  // Each rotation multiplies on the point's side, so the last call acts first: a point is turned
  // about Z, then X, then Y.
  RotateY(ay);
  RotateX(ax);
  RotateZ(az);
}

void Matrix4::Scale(float sx, float sy, float sz) {
  for (int r = 0; r < 3; ++r) {
    m[4 * r] *= sx;
    m[4 * r + 1] *= sy;
    m[4 * r + 2] *= sz;
  }
}

Point Matrix4::TransformPoint(const float p[3]) const {
  const double x = double{m[0]} * p[0] + double{m[4]} * p[1] + double{m[8]} * p[2] + m[12];
  const double y = double{m[1]} * p[0] + double{m[5]} * p[1] + double{m[9]} * p[2] + m[13];
  return {Truncate16(x), Truncate16(y)};
}

void MatrixStackPush(const Matrix4& m) {
  SceneContext& c = Context();
  // The count runs on past the array: after one push too many, the first Pop only lowers the count
  // and the second restores the last matrix stored.
  if (c.stack_depth >= 0 && c.stack_depth < kMatrixStackSize) c.stack[c.stack_depth] = m;
  ++c.stack_depth;
}

void MatrixStackPop(Matrix4& m) {
  SceneContext& c = Context();
  if (c.stack_depth <= 0) return;
  --c.stack_depth;
  if (c.stack_depth < kMatrixStackSize) m = c.stack[c.stack_depth];
}

int MatrixStackDepth() {
  return Context().stack_depth;
}

}  // namespace vesqua::scene
