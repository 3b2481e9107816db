// The matrix builtins: the renderer's view, projection and world matrices,
// the usual matrices built, products and transformed points, and a
// script-side stack of 51 matrices that only the scripts read. A script
// matrix is an array of 16 reals, row-major for row vectors (translation
// in elements 12 to 14).
#include <algorithm>
#include <cmath>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Function/Function_GPU_Groups.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Graphics/Shared/Graphics_State.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"

namespace {
// Converts script arrays to 16 floats, computes with them and returns the products as new arrays
// through SetResult. The renderer's matrices are reached through GR_Matrix_Get and GR_Matrix_Set;
// the script stack lives apart in s_stack, and nothing here passes it to the renderer.
// MatrixStack_Clear must run before the stack is used, because the static levels start as zeros
// and not as an identity. Arguments that are refused show a runtime error and leave result unset.
constexpr int kStackLevels = 51;
constexpr float kDegreesToRadians = 0.017453292f;

struct MatrixStack {
  float levels[kStackLevels][16];
  // The index of the top level, not a count: it runs from 0 to 50, so 50 pushes fit above the
  // base.
  int32_t depth = 0;
};
MatrixStack s_stack;

// The pointer belongs to the present depth; code that changes the depth must fetch it before or
// after on purpose, as the push does.
float* Top() { return s_stack.levels[s_stack.depth]; }

void SetResult(RValue& result, const float m[16]) {
  double values[16];
  for (int i = 0; i < 16; ++i) values[i] = m[i];
  Graphics_SetResultArray(result, values);
}

// The null check lets IsMatrix ask for the length without a further test.
bool IsArray(const RValue* value) { return RValue_Kind(value) == RVK_ARRAY && value->arr; }
bool IsMatrix(const RValue* value) { return IsArray(value) && Array_GetLength(value->arr) == 16; }

// The elements as floats; the caller has checked the length.
void ReadMatrix(const RValue* value, float out[16]) {
  // Each element is narrowed to single precision here, so a matrix set and read back may differ
  // from the script's reals in the last digits.
  for (int i = 0; i < 16; ++i) out[i] = static_cast<float>(RValue_ToReal(Array_GetItem(value->arr, i)));
}


// --- the renderer's matrices ---
bool MatrixType(const RValue* args, int32_t* type) {
  *type = Arg_GetInt32(args, 0);
  // The range test counts on the matrix type constants being consecutive from GR_MATRIX_VIEW to
  // GR_MATRIX_WORLD.
  if (*type >= GR_MATRIX_VIEW && *type <= GR_MATRIX_WORLD) return true;
  RuntimeError_Show("Illegal matrix type");
  return false;
}

QZ_BUILTIN(F_matrix_get) {
  int32_t type = 0;
  if (!MatrixType(args, &type)) return;
  float m[16];
  GR_Matrix_Get(type, m);
  SetResult(result, m);
}

QZ_BUILTIN(F_matrix_set) {
  int32_t type = 0;
  if (!MatrixType(args, &type)) return;
  if (!IsMatrix(&args[1])) {
    RuntimeError_Show("Illegal matrix");
    return;
  }
  float m[16];
  ReadMatrix(&args[1], m);
  GR_Matrix_Set(type, m);
  // Only a new world matrix drops the cull rectangle here; the view and projection matrices leave
  // it alone.
  if (type == GR_MATRIX_WORLD) GR_InvalidateCullRect();
}

// --- building ---
QZ_BUILTIN(F_matrix_build_identity) {
  float m[16];
  Matrix_Identity(m);
  SetResult(result, m);
}

// The sine is taken in double and then rounded, so only the result is single precision.
float Sin(float angle) { return static_cast<float>(std::sin(static_cast<double>(angle))); }
float Cos(float angle) { return static_cast<float>(std::cos(static_cast<double>(angle))); }

// Rotations about x, y and z and the scales, then the translation, every
// product in single precision.
QZ_BUILTIN(F_matrix_build) {
  // The count is checked first, as the line that follows reads nine arguments.
  if (argc != 9) {
    RuntimeError_Show("Illegal argument count or type");
    return;
  }
  const auto [x, y, z, xr, yr, zr, xs, ys, zs] = Arg_GetRun<9>(args, 0, Arg_GetFloat32);
  const float ax = xr * kDegreesToRadians, ay = yr * kDegreesToRadians, az = zr * kDegreesToRadians;
  const float sX = Sin(ax), cX = Cos(ax), sY = Sin(ay), cY = Cos(ay), sZ = Sin(az), cZ = Cos(az);
  // For a row vector the order is y, then x, then z, then the scales, then the translation. The
  // scales multiply columns, so they act along the axes after the rotation: with only zr = 90 and
  // ys = 2, the point (1, 0, 0) turns to about (0, -1, 0) and is scaled to (0, -2, 0).
  const float m[16] = {(cZ * cY + sX * sY * sZ) * xs,
                       (sX * sY * cZ - sZ * cY) * ys,
                       cX * sY * zs,
                       0.0f,
                       cX * sZ * xs,
                       cX * cZ * ys,
                       -sX * zs,
                       0.0f,
                       (sX * sZ * cY - cZ * sY) * xs,
                       (sX * cZ * cY + sZ * sY) * ys,
                       cX * cY * zs,
                       0.0f,
                       x,
                       y,
                       z,
                       1.0f};
  SetResult(result, m);
}

QZ_BUILTIN(F_matrix_build_lookat) {
  const auto v = Arg_GetRun<9>(args, 0, Arg_GetFloat32);
  float m[16];
  Matrix_BuildLookAt(m, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
  SetResult(result, m);
}

QZ_BUILTIN(F_matrix_build_projection_ortho) {
  const auto [width, height, zNear, zFar] = Arg_GetRun<4>(args, 0, Arg_GetFloat32);
  float m[16];
  Matrix_BuildOrtho(m, width, height, zNear, zFar);
  SetResult(result, m);
}

QZ_BUILTIN(F_matrix_build_projection_perspective) {
  const auto [width, height, zNear, zFar] = Arg_GetRun<4>(args, 0, Arg_GetFloat32);
  // A perspective projection scales by the inverse of these sizes, so zero is refused before
  // anything is built.
  if (width == 0.0f || height == 0.0f) {
    RuntimeError_Show("matrix_build_projection_perspective() - can't have width or height of zero");
    return;
  }
  float m[16];
  Matrix_BuildPerspective(m, width, height, zNear, zFar);
  SetResult(result, m);
}

QZ_BUILTIN(F_matrix_build_projection_perspective_fov) {
  const auto [fov, aspect, zNear, zFar] = Arg_GetRun<4>(args, 0, Arg_GetFloat32);
  if (fov == 0.0f || aspect == 0.0f) {
    RuntimeError_Show("matrix_build_projection_perspective_fov() - can't have fov or aspect of zero");
    return;
  }
  float m[16];
  // Scripts give the angle in degrees; the builder gets radians, 90 becoming about 1.5708.
  Matrix_BuildPerspectiveFov(m, fov * kDegreesToRadians, aspect, zNear, zFar);
  SetResult(result, m);
}

// --- arithmetic ---
QZ_BUILTIN(F_matrix_multiply) {
  if (argc != 2) {
    RuntimeError_Show("Illegal argument count expected 2 got %d", argc);
    return;
  }
  float a[16], b[16], out[16];
  // Both arguments are checked before either is read. The array test goes first so that a wrong
  // type and a wrong length get their own messages.
  for (int i = 0; i < 2; ++i) {
    if (!IsArray(&args[i])) {
      RuntimeError_Show("Illegal argument type expected array");
      return;
    }
    if (!IsMatrix(&args[i])) {
      RuntimeError_Show("Illegal matrix expected array with 16 elements");
      return;
    }
  }
  ReadMatrix(&args[0], a);
  ReadMatrix(&args[1], b);
  SetResult(result, Matrix_Multiply(out, a, b));
}

// The point through the matrix, w neither computed nor divided by; an array
// shorter than a matrix is refused before anything is read.
QZ_BUILTIN(F_matrix_transform_vertex) {
  // Unlike IsMatrix this accepts longer arrays, of which only the first 16 elements are read.
  if (!IsArray(&args[0]) || Array_GetLength(args[0].arr) < 16) {
    RuntimeError_Show("Illegal argument type");
    return;
  }
  float m[16];
  ReadMatrix(&args[0], m);
  const auto [x, y, z] = Arg_GetRun<3>(args, 1, Arg_GetFloat32);
  // Elements 12 to 14 are added unscaled, so an identity with 10 in element 12 takes (1, 2, 3) to
  // (11, 2, 3).
  Graphics_SetResultArray(result, {x * m[0] + y * m[4] + z * m[8] + m[12], x * m[1] + y * m[5] + z * m[9] + m[13],
                                   x * m[2] + y * m[6] + z * m[10] + m[14]});
}

// --- the stack ---
// A push raises the depth before it looks at its argument: a refused
// matrix leaves the new top a copy of the one below, so the script's later
// pop still takes off what its push put on. With several arguments the
// first is the matrix.
QZ_BUILTIN(F_matrix_stack_push) {
  // At depth 50 the last level is in use, and one more push would write past the array.
  if (s_stack.depth >= kStackLevels - 1) {
    RuntimeError_Show("matrix_stack_push() - stack is full");
    return;
  }
  // Taken before the depth goes up; afterwards Top() is the new level, still unfilled.
  const float* below = Top();
  ++s_stack.depth;
  // A push without an argument duplicates the top, which a script can then change and pop.
  if (argc == 0) {
    std::copy(below, below + 16, Top());
    return;
  }
  const char* refusal = !IsArray(&args[0])    ? "matrix_stack_push() - argument must be matrix"
                        : !IsMatrix(&args[0]) ? "matrix_stack_push() - matrix not valid"
                                              : nullptr;
  if (refusal) {
    // The new level is filled before the error is shown, so it never keeps values left by an
    // earlier push.
    std::copy(below, below + 16, Top());
    RuntimeError_Show("%s", refusal);
    return;
  }
  float m[16];
  ReadMatrix(&args[0], m);
  // The script's matrix is the first factor and the level below the second; matrix products depend
  // on the order, so swapping them would change what nested pushes give.
  Matrix_Multiply(Top(), m, below);
}

QZ_BUILTIN(F_matrix_stack_pop) {
  if (s_stack.depth > 0) {
    --s_stack.depth;
  } else {
    // Popping at the base is no error: it puts the identity back, undoing any matrix_stack_set
    // made there.
    Matrix_Identity(s_stack.levels[0]);
  }
}

QZ_BUILTIN(F_matrix_stack_set) {
  // The count is tested before args[0] is looked at, so a call without arguments reads nothing.
  if (argc != 1 || !IsArray(&args[0])) {
    RuntimeError_Show("matrix_stack_set() - expects matrix");
    return;
  }
  if (!IsMatrix(&args[0])) {
    RuntimeError_Show("matrix_stack_set() - Illegal matrix");
    return;
  }
  // Replaces the top outright, without multiplying by the level below, and keeps the depth.
  ReadMatrix(&args[0], Top());
}

QZ_BUILTIN(F_matrix_stack_clear) { MatrixStack_Clear(); }
QZ_BUILTIN(F_matrix_stack_top) { SetResult(result, Top()); }
// Tells whether just the base is left, even if matrix_stack_set has changed it from the identity.
QZ_BUILTIN(F_matrix_stack_is_empty) { RValue_SetReal(&result, s_stack.depth == 0 ? 1 : 0); }

const CBuiltinDef kMatrices[] = {
    {"matrix_get", F_matrix_get, 1},
    {"matrix_set", F_matrix_set, 2},
    {"matrix_build_identity", F_matrix_build_identity, 0},
    {"matrix_build", F_matrix_build, 9},
    {"matrix_build_lookat", F_matrix_build_lookat, 9},
    {"matrix_build_projection_ortho", F_matrix_build_projection_ortho, 4},
    {"matrix_build_projection_perspective", F_matrix_build_projection_perspective, 4},
    {"matrix_build_projection_perspective_fov", F_matrix_build_projection_perspective_fov, 4},
    {"matrix_multiply", F_matrix_multiply, 2},
    {"matrix_transform_vertex", F_matrix_transform_vertex, 4},
};

const CBuiltinDef kStack[] = {
    {"matrix_stack_push", F_matrix_stack_push, 0, BUILTIN_NEWER_DATA},
    {"matrix_stack_pop", F_matrix_stack_pop, 0, BUILTIN_NEWER_DATA},
    {"matrix_stack_set", F_matrix_stack_set, 1, BUILTIN_NEWER_DATA},
    {"matrix_stack_clear", F_matrix_stack_clear, 0, BUILTIN_NEWER_DATA},
    {"matrix_stack_top", F_matrix_stack_top, 0, BUILTIN_NEWER_DATA},
    {"matrix_stack_is_empty", F_matrix_stack_is_empty, 0, BUILTIN_NEWER_DATA},
};
}  // namespace

void MatrixStack_Clear() {
  s_stack.depth = 0;
  // Only the base is rewritten; the levels above may keep old values because each push fills its
  // level before it is read.
  Matrix_Identity(s_stack.levels[0]);
}

CBuiltinGroup GPUBuiltins_Matrices() { return Function_MakeGroup(kMatrices); }
CBuiltinGroup GPUBuiltins_MatrixStack() { return Function_MakeGroup(kStack); }
