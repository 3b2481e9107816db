// The four built-in shader pairs, as GLSL 3.30 core held in the program.
// Names follow the device layer's binding rules: vertex inputs are "in_"
// plus semantic and index; a uniform block or sampler named "VS<n>_..." or
// "PS<n>_..." is bound to vertex or pixel slot n; every vertex shader ends
// with qz_Clip, which turns the runner's clip space (z in 0..w) into the
// device's and flips y when drawing into a texture (qz_FlipY).
#include "Files/Graphics_API/Device/VertexBuilderM.h"

// GLSL wants the version directive before any other statement, so each shader string starts with
// this macro. The newline ends the directive; without it the next literal would run into it.
#define QZ_SHADER_HEADER "#version 330 core\n"

// The uploaded bytes must match std140: the matrices at 0, 64 and 128, the second block's scalars
// at 0, 4, 8 and 12. qz_Clip sends z = 0 to -w and z = w to w; with w = 2, z = 1 becomes 0, the
// middle. FogFactor is linear in view depth: start 100 and rcpfogrange 0.005 give 0.5 at depth
// 200. It stays unclamped, since clamping before interpolation would bend the ramp inside a
// triangle.
#define QZ_VERTEX_COMMON                                                          \
  "layout(std140) uniform VS0_ModelViewProjectionConstantBuffer {\n"              \
  "  mat4 worldmat;\n"                                                           \
  "  mat4 worldviewmat;\n"                                                       \
  "  mat4 worldviewprojmat;\n"                                                   \
  "} mvp;\n"                                                                         \
  "layout(std140) uniform VS1_MaterialConstantBuffer {\n"                         \
  "  int lightingenable;\n"                                                      \
  "  int fogenable;\n"                                                           \
  "  float fogstart;\n"                                                          \
  "  float rcpfogrange;\n"                                                       \
  "} vmat;\n"                                                                         \
  "uniform float qz_FlipY;\n"                                                    \
  "vec4 qz_Clip(vec4 p) { return vec4(p.x, p.y * qz_FlipY, p.z * 2.0 - p.w, p.w); }\n" \
  "float FogFactor(vec4 p) {\n"                                                  \
  "  return vmat.fogenable != 0 ? ((mvp.worldviewmat * p).z - vmat.fogstart) * vmat.rcpfogrange : 0.0;\n" \
  "}\n"

// The fog colour is three floats because std140 would move a vec3 to byte 16; so it sits at 4, 8
// and 12, with alphatestenable at 16 and alpharef at 20. Only alpha strictly above the reference
// passes: at 0.5, an alpha of 0.5 is discarded. Fog changes rgb alone.
#define QZ_PIXEL_COMMON                                                           \
  "layout(std140) uniform PS0_MaterialConstantBuffer {\n"                         \
  "  int fogenable;\n"                                                           \
  "  float fogcol_r, fogcol_g, fogcol_b;\n"                                      \
  "  int alphatestenable;\n"                                                     \
  "  float alpharef;\n"                                                          \
  "} pmat;\n"                                                                         \
  "out vec4 out_Colour;\n"                                                       \
  "vec4 Finish(vec4 c, float fog) {\n"                                           \
  "  if (pmat.alphatestenable != 0 && pmat.alpharef >= c.a) discard;\n"          \
  "  if (pmat.fogenable != 0)\n"                                                 \
  "    c.rgb = mix(c.rgb, vec3(pmat.fogcol_r, pmat.fogcol_g, pmat.fogcol_b), clamp(fog, 0.0, 1.0));\n" \
  "  return c;\n"                                                                \
  "}\n"

namespace {
// The 36 bytes are position 12, normal 12, colour 4 and texture coordinate 8.
const char kUnlitVertex[] = QZ_SHADER_HEADER QZ_VERTEX_COMMON
    "in vec3 in_POSITION0;\n"
    "in vec3 in_NORMAL0;\n"
    "in vec4 in_COLOR0;\n"
    "in vec2 in_TEXCOORD0;\n"
    "out vec4 v_Colour;\n"
    "out vec2 v_TexCoord;\n"
    "out float v_Fog;\n"
    "void main() {\n"
    "  vec4 p = vec4(in_POSITION0, 1.0);\n"
    "  v_Colour = in_COLOR0;\n"
    "  v_TexCoord = in_TEXCOORD0;\n"
    "  v_Fog = FogFactor(p);\n"
    "  gl_Position = qz_Clip(mvp.worldviewprojmat * p);\n"
    "}\n";

// Elements 2i and 2i + 1 of an array form one light, direction or position first, then colour, so
// 16 vectors hold eight lights. Directions run from the light to the surface, hence the dot
// product with -n. A point light's w is a hard range: at 100, a vertex 99 away is not dimmed by
// distance and one 100 away gets nothing. Ambient is added after the vertex colour is multiplied
// in: sum 0.5, colour 0.8 and ambient 0.2 give 0.6.
const char kLitVertex[] = QZ_SHADER_HEADER QZ_VERTEX_COMMON
    "layout(std140) uniform VS2_LightingConstantBuffer {\n"
    "  vec4 ambientcol;\n"
    "  vec4 m_dirlights[16];\n"
    "  vec4 m_pointlights[16];\n"
    "} lights;\n"
    "in vec3 in_POSITION0;\n"
    "in vec3 in_NORMAL0;\n"
    "in vec4 in_COLOR0;\n"
    "in vec2 in_TEXCOORD0;\n"
    "out vec4 v_Colour;\n"
    "out vec2 v_TexCoord;\n"
    "out float v_Fog;\n"
    "void main() {\n"
    "  vec4 p = vec4(in_POSITION0, 1.0);\n"
    "  v_Colour = in_COLOR0;\n"
    "  if (vmat.lightingenable != 0) {\n"
    "    vec3 n = normalize(mat3(mvp.worldmat) * in_NORMAL0);\n"
    "    vec3 w = (mvp.worldmat * p).xyz;\n"
    "    vec3 sum = vec3(0.0);\n"
    "    for (int i = 0; i < 8; ++i) {\n"
    "      sum += max(dot(-n, lights.m_dirlights[2 * i].xyz), 0.0) * lights.m_dirlights[2 * i + 1].rgb;\n"
    "      vec3 d = w - lights.m_pointlights[2 * i].xyz;\n"
    "      float len = length(d);\n"
    "      float inside = len < lights.m_pointlights[2 * i].w ? 1.0 : 0.0;\n"
    "      sum += inside * max(dot(-n, d / len), 0.0) * lights.m_pointlights[2 * i + 1].rgb;\n"
    "    }\n"
    "    v_Colour.rgb = min(sum * in_COLOR0.rgb + lights.ambientcol.rgb, vec3(1.0));\n"
    "  }\n"
    "  v_TexCoord = in_TEXCOORD0;\n"
    "  v_Fog = FogFactor(p);\n"
    "  gl_Position = qz_Clip(mvp.worldviewprojmat * p);\n"
    "}\n";

// No v_TexCoord is written here, so a pixel shader that reads one cannot be linked with this
// stage; this pair therefore has its own pixel shaders.
const char kColourVertex[] = QZ_SHADER_HEADER QZ_VERTEX_COMMON
    "in vec3 in_POSITION0;\n"
    "in vec4 in_COLOR0;\n"
    "out vec4 v_Colour;\n"
    "out float v_Fog;\n"
    "void main() {\n"
    "  vec4 p = vec4(in_POSITION0, 1.0);\n"
    "  v_Colour = in_COLOR0;\n"
    "  v_Fog = FogFactor(p);\n"
    "  gl_Position = qz_Clip(mvp.worldviewprojmat * p);\n"
    "}\n";

// In memory the texture coordinate comes first, at 0, then colour at 8 and position at 12. The
// order of declarations here is free, as inputs are matched by name.
const char kTexturedVertex[] = QZ_SHADER_HEADER QZ_VERTEX_COMMON
    "in vec3 in_POSITION0;\n"
    "in vec4 in_COLOR0;\n"
    "in vec2 in_TEXCOORD0;\n"
    "out vec4 v_Colour;\n"
    "out vec2 v_TexCoord;\n"
    "out float v_Fog;\n"
    "void main() {\n"
    "  vec4 p = vec4(in_POSITION0, 1.0);\n"
    "  v_Colour = in_COLOR0;\n"
    "  v_TexCoord = in_TEXCOORD0;\n"
    "  v_Fog = FogFactor(p);\n"
    "  gl_Position = qz_Clip(mvp.worldviewprojmat * p);\n"
    "}\n";

// The three textured pairs share this pixel shader.
const char kTexturedPixel[] = QZ_SHADER_HEADER QZ_PIXEL_COMMON
    "uniform sampler2D PS0_simpleTexture;\n"
    "in vec4 v_Colour;\n"
    "in vec2 v_TexCoord;\n"
    "in float v_Fog;\n"
    "void main() { out_Colour = Finish(texture(PS0_simpleTexture, v_TexCoord) * v_Colour, v_Fog); }\n";

const char kColourPixel[] = QZ_SHADER_HEADER QZ_PIXEL_COMMON
    "in vec4 v_Colour;\n"
    "in float v_Fog;\n"
    "void main() { out_Colour = Finish(v_Colour, v_Fog); }\n";

// The same two without the alpha test and fog, for draws with both off:
// Finish then leaves the colour as it is, and a rasteriser that runs the
// shader per pixel is spared both tests.
const char kPlainTexturedPixel[] = QZ_SHADER_HEADER
    "out vec4 out_Colour;\n"
    "uniform sampler2D PS0_simpleTexture;\n"
    "in vec4 v_Colour;\n"
    "in vec2 v_TexCoord;\n"
    "void main() { out_Colour = texture(PS0_simpleTexture, v_TexCoord) * v_Colour; }\n";

// The vertex stages still write v_Fog; GLSL allows an output that the next stage does not read, so
// the same vertex shaders serve.
const char kPlainColourPixel[] = QZ_SHADER_HEADER
    "out vec4 out_Colour;\n"
    "in vec4 v_Colour;\n"
    "void main() { out_Colour = v_Colour; }\n";

// The plain two for white vertices: the colour, all ones, is left out.
const char kWhiteTexturedPixel[] = QZ_SHADER_HEADER
    "out vec4 out_Colour;\n"
    "uniform sampler2D PS0_simpleTexture;\n"
    "in vec2 v_TexCoord;\n"
    "void main() { out_Colour = texture(PS0_simpleTexture, v_TexCoord); }\n";

// White includes alpha: this writes alpha 1, so the vertices must be opaque as well.
const char kWhiteColourPixel[] = QZ_SHADER_HEADER
    "out vec4 out_Colour;\n"
    "void main() { out_Colour = vec4(1.0); }\n";
}  // namespace

// The index is a GRBuiltinPair, and the four tables are matched by position alone. A new pair
// needs an entry in each: a forgotten one still compiles and is a null pointer.
const char* const g_BuiltinVertexShaders[GR_PAIR_COUNT] = {kUnlitVertex, kLitVertex, kColourVertex, kTexturedVertex};
// The lit pair needs no pixel shader of its own, since lighting is worked out per vertex and
// arrives in v_Colour.
const char* const g_BuiltinPixelShaders[GR_PAIR_COUNT] = {kTexturedPixel, kTexturedPixel, kColourPixel, kTexturedPixel};
const char* const g_BuiltinPlainPixelShaders[GR_PAIR_COUNT] = {kPlainTexturedPixel, kPlainTexturedPixel,
                                                               kPlainColourPixel, kPlainTexturedPixel};
const char* const g_BuiltinWhitePixelShaders[GR_PAIR_COUNT] = {kWhiteTexturedPixel, kWhiteTexturedPixel,
                                                               kWhiteColourPixel, kWhiteTexturedPixel};
