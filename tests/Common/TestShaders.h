// GLSL 3.30 programs that tests build into game shaders, written by the
// device's rules (ARCHITECTURE.md, "Drawing"): the vertex program of the
// runner's textured, coloured 2-D draws, passing on the texture coordinate
// and colour; a pixel program that inverts the base texture's colours; and
// a program's text as a JSON string for the writer's SHDR chunk.
#pragma once

#include <string>

inline constexpr const char* kTestVertexShader =
    "#version 330 core\n"
    "uniform mat4 cv_Matrices[5];\n"
    "uniform float qz_FlipY;\n"
    "in vec3 in_POSITION0;\n"
    "in vec4 in_COLOR0;\n"
    "in vec2 in_TEXCOORD0;\n"
    "out vec2 v_uv;\n"
    "out vec4 v_colour;\n"
    "vec4 qz_Clip(vec4 p) { return vec4(p.x, p.y * qz_FlipY, p.z * 2.0 - p.w, p.w); }\n"
    "void main() {\n"
    "  v_uv = in_TEXCOORD0;\n"
    "  v_colour = in_COLOR0;\n"
    "  gl_Position = qz_Clip(cv_Matrices[4] * vec4(in_POSITION0, 1.0));\n"
    "}\n";

inline constexpr const char* kTestInvertShader =
    "#version 330 core\n"
    "uniform sampler2D cv_BaseTexture;\n"
    "in vec2 v_uv;\n"
    "in vec4 v_colour;\n"
    "out vec4 out_Colour;\n"
    "void main() { vec4 c = texture(cv_BaseTexture, v_uv); out_Colour = vec4(1.0 - c.rgb, c.a); }\n";

// The text as a JSON string: quoted, with its line breaks, quotes and
// backslashes escaped.
inline std::string TestShader_Json(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
  }
  return out + "\"";
}

// One SHDR entry of the name, the vertex program above and the pixel program.
inline std::string TestShader_Entry(const char* name, const char* pixel) {
  return std::string(R"({"name": ")") + name + R"(", "vertex": )" + TestShader_Json(kTestVertexShader) +
         R"(, "pixel": )" + TestShader_Json(pixel) + "}";
}
