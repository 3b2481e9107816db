// Which pixel programs the OpenGL device may draw without blending under a
// blend that keeps an opaque source: only those whose every drawn pixel
// gets alpha 1. A false "yes" would let the target show through wrongly
// (or not at all), so each shape the scan must refuse is listed beside the
// ones it takes; the game's own pixel programs are read from its assets.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "Linux/Linux_GLOpaqueOutput.h"

namespace {

const char kHead[] =
    "#version 330 core\n"
    "uniform sampler2D cv_BaseTexture;\n"
    "uniform int u_on;\n"
    "in vec2 v_TexCoord;\n"
    "in vec4 v_Colour;\n"
    "out vec4 out_Colour;\n";

struct Case {
  const char* what;
  const char* tail;  // after kHead
  bool opaque;
};

const Case kCases[] = {
    {"vec3 and a literal 1.0", "void main() { vec3 c = texture(cv_BaseTexture, v_TexCoord).rgb;\n"
                               "  out_Colour = vec4(c * v_Colour.rgb, 1.0); }\n", true},
    {"four parts, the last 1", "void main() { out_Colour = vec4(v_Colour.r, 0.5, (1.0), 1); }", true},
    {"1.0f, nested calls and comments",
     "vec3 f(vec3 x) { return x * 2.0; } // helpers may return\n"
     "void main() {\n  /* a, b */ vec3 c = f(vec3(max(0.0, 1.0), 0.0, 0.0));\n  if (u_on != 0) { c = c.bgr; }\n"
     "  out_Colour = vec4(c, 1.000f); }\n", true},
    {"alpha from the texture", "void main() { out_Colour = texture(cv_BaseTexture, v_TexCoord); }", false},
    {"alpha from the vertex", "void main() { out_Colour = vec4(1.0, 1.0, 1.0, v_Colour.a); }", false},
    {"alpha 1 inside a call", "void main() { out_Colour = vec4(v_Colour.rgb, min(1.0, v_Colour.a)); }", false},
    {"alpha 10", "void main() { out_Colour = vec4(v_Colour.rgb, 10.0); }", false},
    {"alpha 0.1", "void main() { out_Colour = vec4(v_Colour.rgb, 0.1); }", false},
    {"discard", "void main() { if (v_Colour.a < 0.5) discard; out_Colour = vec4(v_Colour.rgb, 1.0); }", false},
    {"an early return", "void main() { if (u_on == 0) return; out_Colour = vec4(v_Colour.rgb, 1.0); }", false},
    {"the write under an if", "void main() { if (u_on != 0) out_Colour = vec4(v_Colour.rgb, 1.0); }", false},
    {"the write in a block", "void main() { if (u_on != 0) { out_Colour = vec4(v_Colour.rgb, 1.0); } }", false},
    {"the write under else",
     "void main() { if (u_on != 0) {} else out_Colour = vec4(v_Colour.rgb, 1.0); }", false},
    {"alpha set again", "void main() { out_Colour = vec4(v_Colour.rgb, 1.0); out_Colour.a = v_Colour.a; }", false},
    {"a statement after the write", "void main() { out_Colour = vec4(v_Colour.rgb, 1.0); float x = 1.0; }", false},
    {"written in a helper",
     "void paint() { out_Colour = v_Colour; }\nvoid main() { out_Colour = vec4(v_Colour.rgb, 1.0); paint(); }", false},
    {"a macro", "#define ONE v_Colour.a\nvoid main() { out_Colour = vec4(v_Colour.rgb, 1.0); }", false},
    {"a compared write", "void main() { out_Colour == vec4(v_Colour.rgb, 1.0); }", false},
    {"no write", "void main() { }", false},
    {"the built-in output", "void main() { gl_FragColor = vec4(v_Colour.rgb, 1.0); }", false},
    // Blending is off for every target at once: a second output keeps it.
    {"a second output", "out vec4 out_Glow;\nvoid main() { out_Glow = v_Colour; out_Colour = vec4(v_Colour.rgb, 1.0); }",
     false},
};

TEST(GLOpaqueOutputTest, OnlyAProgramWhoseEveryPixelGetsAlphaOneIsTaken) {
  for (const Case& c : kCases) {
    const std::string source = std::string(kHead) + c.tail;
    EXPECT_EQ(LinuxGL_WritesOpaqueColour(source.c_str(), "out_Colour"), c.opaque) << c.what;
  }
  // Another output name, or one declared some other way, is not followed.
  const std::string plain = std::string(kHead) + kCases[0].tail;
  EXPECT_FALSE(LinuxGL_WritesOpaqueColour(plain.c_str(), "colour"));
  std::string located = plain;
  located.replace(located.find("out vec4"), 3, "layout(location = 1) out");
  EXPECT_FALSE(LinuxGL_WritesOpaqueColour(located.c_str(), "out_Colour"));
  EXPECT_FALSE(LinuxGL_WritesOpaqueColour(nullptr, "out_Colour"));
  EXPECT_FALSE(LinuxGL_WritesOpaqueColour("/* unclosed", "out_Colour"));
}

// The camera's post-process writes its picture opaque; the outline and the
// hit flash keep the sprite's alpha.
TEST(GLOpaqueOutputTest, TheGamesPixelProgramsAreReadAsTheyWrite) {
  const struct {
    const char* file;
    bool opaque;
  } kShaders[] = {{"shPostProcess.fsh", true}, {"shOutline.fsh", false}, {"shFlash.fsh", false}};
  for (const auto& s : kShaders) {
    std::ifstream in(std::string(QZ_GL_TEST_DIR) + "/../../assets/shaders/" + s.file);
    ASSERT_TRUE(in) << s.file;
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(LinuxGL_WritesOpaqueColour(source.c_str(), "out_Colour"), s.opaque) << s.file;
  }
}

}  // namespace
