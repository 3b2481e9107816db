// Matrix maths. A matrix is 16 floats, row-major, for row vectors: a point
// is transformed as p x M, a translation sits in m[12..14] and A x B applies
// A first.
#pragma once

void Matrix_Identity(float out[16]);
// out := a x b; out is neither a nor b.
float* Matrix_Multiply(float out[16], const float a[16], const float b[16]);
float* Matrix_MultiplyLocal(float out[16], const float a[16], const float b[16]);
// In place; false (and unchanged) when the determinant is 0.
bool Matrix_Inverse(float m[16]);
void Matrix_BuildLookAt(float out[16], float fromX, float fromY, float fromZ, float toX, float toY, float toZ,
                        float upX, float upY, float upZ);
void Matrix_BuildOrtho(float out[16], float width, float height, float zNear, float zFar);
void Matrix_BuildPerspective(float out[16], float width, float height, float zNear, float zFar);
void Matrix_BuildPerspectiveFov(float out[16], float fov, float aspect, float zNear, float zFar);
void Matrix_BuildRotationZ(float out[16], float degrees);
