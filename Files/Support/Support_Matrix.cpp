/*
 * Builds and combines 4x4 transforms in caller-supplied float arrays, without allocating. The view
 * builder derives three perpendicular axes with the vector helpers, and the projection builders
 * map depth to 0 at zNear and 1 at zFar. The projections start from the identity, so a zero extent
 * or equal depth planes leave a usable matrix instead of a division by zero.
 */
#include "Files/Support/Support_Matrix.h"

#include <cmath>
#include <cstring>

#include "Files/Support/Support_Constants.h"

namespace {
// The vector must have a non-zero length, since its components are divided by it.
void Normalise(float v[3]) {
  float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  v[0] /= len;
  v[1] /= len;
  v[2] /= len;
}

// The result must not share storage with an input: out[0] is written before a[0] and b[0] are read
// for the other components.
void Cross(float out[3], const float a[3], const float b[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
}  // namespace

void Matrix_Identity(float out[16]) {
  std::memset(out, 0, 16 * sizeof(float));
  out[0] = out[5] = out[10] = out[15] = 1.0f;
}

float* Matrix_Multiply(float out[16], const float a[16], const float b[16]) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      // Element (r, c) is row r of a times column c of b. Storing straight into out is why it must
      // be separate from both inputs, which later elements still read.
      out[r * 4 + c] = a[r * 4 + 0] * b[0 * 4 + c] + a[r * 4 + 1] * b[1 * 4 + c] + a[r * 4 + 2] * b[2 * 4 + c] +
                       a[r * 4 + 3] * b[3 * 4 + c];
    }
  }
  return out;
}

float* Matrix_MultiplyLocal(float out[16], const float a[16], const float b[16]) { return Matrix_Multiply(out, a, b); }

bool Matrix_Inverse(float m[16]) {
  // The signed cofactors are collected here in transposed order, so m stays intact while they are
  // computed and also when the determinant turns out to be 0.
  float inv[16];
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
           m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
            m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  // Expansion along the first row, which needs just the four cofactors above. The test is for
  // exactly 0, so a nearly singular matrix is still inverted, with very large elements.
  float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
  if (det == 0.0f) return false;
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
           m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
           m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
           m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
           m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
            m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
            m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
  float r = 1.0f / det;
  for (int i = 0; i < 16; ++i) m[i] = inv[i] * r;
  return true;
}

// View matrix with z pointing from the eye to the target. The target must differ from the eye, and
// up must not be parallel to the view direction, or a zero-length vector would be normalised. From
// (0,0,-10) to the origin with up (0,1,0), the axes are the unit axes and out[14] is 10, so the
// origin lands at depth 10.
void Matrix_BuildLookAt(float out[16], float fromX, float fromY, float fromZ, float toX, float toY, float toZ,
                        float upX, float upY, float upZ) {
  float from[3] = {fromX, fromY, fromZ};
  float z[3] = {toX - fromX, toY - fromY, toZ - fromZ};
  float u[3] = {upX, upY, upZ};
  Normalise(z);
  Normalise(u);
  float x[3], y[3];
  Cross(x, u, z);
  Normalise(x);
  Cross(y, z, x);
  Normalise(y);
  // The axes go into columns because points are row vectors: each output coordinate is then the
  // dot product of the point with one axis.
  out[0] = x[0]; out[4] = x[1]; out[8] = x[2];
  out[1] = y[0]; out[5] = y[1]; out[9] = y[2];
  out[2] = z[0]; out[6] = z[1]; out[10] = z[2];
  out[3] = out[7] = out[11] = 0.0f;
  // Moves the eye to the origin, expressed in the rotated axes.
  out[12] = -Dot(x, from);
  out[13] = -Dot(y, from);
  out[14] = -Dot(z, from);
  out[15] = 1.0f;
}

void Matrix_BuildOrtho(float out[16], float width, float height, float zNear, float zFar) {
  Matrix_Identity(out);
  if (width == 0.0f || height == 0.0f || zNear == zFar) return;
  out[0] = 2.0f / width;
  out[5] = 2.0f / height;
  // With zNear 1 and zFar 101 the scale is 0.01 and the offset below is -0.01, so depth 1 gives 0
  // and depth 101 gives 1.
  out[10] = 1.0f / (zFar - zNear);
  out[14] = zNear / (zNear - zFar);
}

void Matrix_BuildPerspective(float out[16], float width, float height, float zNear, float zFar) {
  Matrix_Identity(out);
  if (width == 0.0f || height == 0.0f || zNear == zFar) return;
  // Clears the identity's diagonal too: out[15] has to be 0 so that w is the view depth alone.
  std::memset(out, 0, 16 * sizeof(float));
  // Width and height are measured at the near plane: x = width / 2 at depth zNear gives zNear,
  // which is 1 after the division by w.
  out[0] = 2.0f * zNear / width;
  out[5] = 2.0f * zNear / height;
  out[10] = zFar / (zFar - zNear);
  out[11] = 1.0f;
  // With zNear 1 and zFar 2, out[10] is 2 and this is -2: depth 1 gives 0 / 1 = 0 and depth 2
  // gives 2 / 2 = 1.
  out[14] = -zNear * zFar / (zFar - zNear);
}

void Matrix_BuildPerspectiveFov(float out[16], float fov, float aspect, float zNear, float zFar) {
  Matrix_Identity(out);
  if (fov == 0.0f || aspect == 0.0f || zNear == zFar) return;
  // The angle is the full vertical one, in radians. A right angle gives f = 1, and an aspect of 2
  // then halves the x scale to 0.5.
  float f = 1.0f / std::tan(fov / 2.0f);
  std::memset(out, 0, 16 * sizeof(float));
  out[5] = f;
  out[0] = f / aspect;
  out[10] = zFar / (zFar - zNear);
  out[11] = 1.0f;
  out[14] = -zNear * zFar / (zFar - zNear);
}

void Matrix_BuildRotationZ(float out[16], float degrees) {
  Matrix_Identity(out);
  float r = degrees * kDegToRad;
  out[0] = std::cos(r);
  // The minus sits here for row vectors: at 90 degrees (1,0) goes to (0,-1), which is
  // counter-clockwise where y points down.
  out[1] = -std::sin(r);
  out[4] = std::sin(r);
  out[5] = std::cos(r);
}
