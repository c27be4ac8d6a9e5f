// The 4 x 4 float matrix nodes are placed by, and the matrix stack group
// nodes save the current matrix on while their children draw.
#pragma once

#include <cstdint>

namespace vesqua::scene {

// An integer point (screen or local coordinates).
struct Point {
  int32_t x = 0;
  int32_t y = 0;

  bool operator==(const Point&) const = default;
};

// Angles are integers in 1/65536 of a full turn; only the low 16 bits count.
// Radians per unit: the single-precision value of 2 pi over 65536.
inline constexpr double kAngleToRadians = 9.58738019107841e-5;

// Row-major: row r is m[4r] to m[4r + 3]. Points are row vectors, so a point
// (x, y, z) maps to x * row0 + y * row1 + z * row2 + row3. Every operation
// changes the matrix in place; sines and cosines are taken in double.
struct Matrix4 {
  float m[16];

  static constexpr Matrix4 Identity() { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }

  void Translate(float x, float y, float z);
  void Translate(const float v[3]) { Translate(v[0], v[1], v[2]); }
  void RotateX(int32_t angle);
  void RotateY(int32_t angle);
  void RotateZ(int32_t angle);
  // RotateY(ay), then RotateX(ax), then RotateZ(az).
  void RotateXYZ(int32_t ax, int32_t ay, int32_t az);
  // Multiplies elements 0, 1 and 2 of rows 0 to 2 by sx, sy and sz.
  void Scale(float sx, float sy, float sz);
  void Scale(const float v[3]) { Scale(v[0], v[1], v[2]); }
  // The x and y of `p` mapped through the matrix, each truncated toward zero
  // to a 16-bit value (a result outside 32 bits counts as its nearest 32-bit
  // value before the cut; NaN as 0).
  Point TransformPoint(const float p[3]) const;

  bool operator==(const Matrix4&) const = default;
};

// The matrix stack lives in the scene context (kMatrixStackSize entries);
// nothing needs to allocate it. Push copies `m` to the stack, Pop copies the
// last pushed matrix back into `m`. Nesting deeper than the stack keeps the
// pairs balanced but loses the matrices past its end (Pop then leaves `m`
// unchanged); Pop on an empty stack does nothing.
void MatrixStackPush(const Matrix4& m);
void MatrixStackPop(Matrix4& m);
// Saved matrices now on the stack.
int MatrixStackDepth();

}  // namespace vesqua::scene
