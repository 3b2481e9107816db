// The drawing builtins on the OpenGL device, called from a writer-made
// room's Draw handler as a game calls them: shapes, a textured primitive,
// vertex buffers drawn as built and frozen (the frozen one under a built
// world matrix), blend and colour-mask changes, and surfaces copied part
// into part. The frame is compared pixel for pixel with a golden image
// (Golden.h). A second room draws one rectangle and saves the screen;
// python3 decodes the PNG and finds which columns and rows it covers.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/CallBuiltin.h"
#include "Common/HandlerLog.h"
#include "Files/Buffer/Draw/Buffer_Vertex.h"
#include "Files/Buffer/Draw/Buffer_VertexBuffer.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Run/Run_Room.h"
#include "GraphicsGL/GLRoomTest.h"
#include "Linux/Linux_Paths.h"

QZ_LOGGED_HANDLER(vrs_Object_objPainter_Draw_0)

namespace {

constexpr int kBuiltinSceneWidth = 128, kBuiltinSceneHeight = 96;

RValue SceneReal(double d) { return RValue_MakeReal(d); }
RValue Text(const char* s) {
  RValue v = SceneReal(0);
  RValue_SetString(&v, s);
  return v;
}

// The builtin called as a Draw handler calls it; its result (a real, or
// the value itself in out).
double Call(const char* name, std::vector<RValue> args, RValue* out = nullptr) {
  RValue result = SceneReal(0);
  EXPECT_EQ(Test_CallBuiltin(name, args, &result), "") << name;
  for (RValue& a : args) RValue_Release(&a);
  const double real = RValue_Kind(&result) == RVK_REAL ? result.real : 0;
  if (out) {
    *out = result;
  } else {
    RValue_Release(&result);
  }
  return real;
}

// A 16 x 16 page: four 8 x 8 squares, white, yellow, cyan and magenta.
std::string SquarePagePixels() {
  std::string hex;
  static const char* const kSquares[4] = {"ffffffff", "ffff00ff", "00ffffff", "ff00ffff"};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) hex += kSquares[(y / 8) * 2 + x / 8];
  return hex;
}

// The scene's buffers and surfaces, made at its first frame.
struct SceneObjects {
  double built = -1, frozen = -1, small = -1, large = -1;
};
SceneObjects s_scene;

class BuiltinSceneTest : public GLRoomTest {
 protected:
  BuiltinSceneTest() : GLRoomTest(kBuiltinSceneWidth, kBuiltinSceneHeight) {}

  void TearDown() override {
    VertexBuffer_FreeAll();
    VertexFormat_FreeAll();
    SetSavePrePend("");
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder);
    GLRoomTest::TearDown();
  }

  void StartRoom(void (*draw)()) {
    s_scene = {};
    const std::string objects =
        R"([{"name": "objPainter", )" + GameJson_Events({{8, GameJson_Event(0, "objPainter_Draw_0")}}) + "}]";
    ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2, "rooms": [0], "last_instance_id": 100100},
        {"tag": "OBJT", "objects": )" + objects + R"(},
        {"tag": "SPRT", "sprites": [{"name": "sprPage", "width": 16, "height": 16, "frames": [0]}]},
        {"tag": "ROOM", "rooms": [{"name": "rmScene", "level": 2, "width": 128, "height": 96,
          "instances": [)" + GameJson_Instance(0, 100001) + R"(],
          "layers": [{"name": "Paint", "id": 10, "type": "instances", "depth": 0, "instances": [100001]}]}]},
        {"tag": "TPAG", "entries": [
          {"x": 0, "y": 0, "w": 16, "h": 16, "tw": 16, "th": 16, "fw": 16, "fh": 16, "page": 0}]},
        {"tag": "TXTR", "textures": [{"raw": {"width": 16, "height": 16, "pixels": ")" + SquarePagePixels() +
                     R"("}}]}]})"));
    Handlers_SetHook("objPainter_Draw_0", [draw](CInstance*, CInstance*) { draw(); });
    Run_StartFirstRoom();
  }

  // A save area of the test's own.
  void UseSaveArea() {
    char folder[] = "/tmp/qz_builtin_sceneXXXXXX";
    m_folder = mkdtemp(folder);
    SetSavePrePend((m_folder + "/").c_str());
  }

  std::string m_folder;
};

// A (position, colour) buffer of triangles, each vertex (x, y, colour).
double TriangleBuffer(const std::vector<std::array<double, 3>>& vertices) {
  Call("vertex_format_begin", {});
  Call("vertex_format_add_position", {});
  Call("vertex_format_add_colour", {});
  const double format = Call("vertex_format_end", {});
  const double vb = Call("vertex_create_buffer", {});
  Call("vertex_begin", {SceneReal(vb), SceneReal(format)});
  for (const auto& v : vertices) {
    Call("vertex_position", {SceneReal(vb), SceneReal(v[0]), SceneReal(v[1])});
    Call("vertex_colour", {SceneReal(vb), SceneReal(v[2]), SceneReal(1)});
  }
  Call("vertex_end", {SceneReal(vb)});
  return vb;
}

void DrawScene() {
  double& built = s_scene.built;
  double& frozen = s_scene.frozen;
  double& small = s_scene.small;
  double& large = s_scene.large;
  if (built < 0) {
    built = TriangleBuffer({{4, 60, 0x0000FF}, {28, 60, 0x00FF00}, {4, 90, 0xFF0000}});
    frozen = TriangleBuffer({{-10, -10, 0xFFFFFF}, {10, -10, 0xFFFFFF}, {0, 12, 0x00FFFF}});
    Call("vertex_freeze", {SceneReal(frozen)});
    small = Call("surface_create", {SceneReal(16), SceneReal(16)});
    large = Call("surface_create", {SceneReal(24), SceneReal(24)});
  }
  Call("draw_clear", {SceneReal(0x402010)});
  // Shapes in the draw colour and in their own colours.
  Call("draw_set_colour", {SceneReal(0xE0E0E0)});
  Call("draw_rectangle", {SceneReal(4), SceneReal(4), SceneReal(24), SceneReal(16), SceneReal(0)});
  Call("draw_rectangle", {SceneReal(28), SceneReal(4), SceneReal(48), SceneReal(16), SceneReal(1)});
  Call("draw_circle_colour", {SceneReal(64), SceneReal(12), SceneReal(9), SceneReal(0xFFFFFF), SceneReal(0x0000C0), SceneReal(0)});
  Call("draw_line_width", {SceneReal(80), SceneReal(4), SceneReal(120), SceneReal(20), SceneReal(3)});
  Call("draw_triangle", {SceneReal(4), SceneReal(22), SceneReal(24), SceneReal(22), SceneReal(14), SceneReal(40), SceneReal(0.5)});
  Call("draw_roundrect_colour", {SceneReal(30), SceneReal(22), SceneReal(62), SceneReal(42), SceneReal(0x20A020), SceneReal(0xA0FFA0), SceneReal(0)});
  Call("draw_ellipse", {SceneReal(68), SceneReal(24), SceneReal(100), SceneReal(40), SceneReal(1)});
  // A textured strip over the page's four squares.
  RValue texture;
  Call("sprite_get_texture", {SceneReal(0), SceneReal(0)}, &texture);
  Call("draw_primitive_begin_texture", {SceneReal(5), texture});
  Call("draw_vertex_texture", {SceneReal(104), SceneReal(24), SceneReal(0), SceneReal(0)});
  Call("draw_vertex_texture", {SceneReal(124), SceneReal(24), SceneReal(1), SceneReal(0)});
  Call("draw_vertex_texture", {SceneReal(104), SceneReal(44), SceneReal(0), SceneReal(1)});
  Call("draw_vertex_texture_colour", {SceneReal(124), SceneReal(44), SceneReal(1), SceneReal(1), SceneReal(0x8080FF), SceneReal(1)});
  Call("draw_primitive_end", {});
  // The vertex buffers: as built, and frozen under a turned world matrix.
  Call("vertex_submit", {SceneReal(built), SceneReal(4), SceneReal(-1)});
  RValue world;
  Call("matrix_build", {SceneReal(50), SceneReal(72), SceneReal(0), SceneReal(0), SceneReal(0), SceneReal(30), SceneReal(1), SceneReal(1), SceneReal(1)}, &world);
  Call("matrix_set", {SceneReal(2), world});
  Call("vertex_submit", {SceneReal(frozen), SceneReal(4), SceneReal(-1)});
  RValue identity;
  Call("matrix_build_identity", {}, &identity);
  Call("matrix_set", {SceneReal(2), identity});
  // Added light, then red and alpha only.
  Call("gpu_set_blendmode", {SceneReal(1)});
  Call("draw_set_colour", {SceneReal(0x404040)});
  Call("draw_rectangle", {SceneReal(68), SceneReal(48), SceneReal(92), SceneReal(68), SceneReal(0)});
  Call("gpu_set_blendmode", {SceneReal(0)});
  Call("gpu_set_colourwriteenable", {SceneReal(1), SceneReal(0), SceneReal(0), SceneReal(1)});
  Call("draw_set_colour", {SceneReal(0xFFFFFF)});
  Call("draw_rectangle", {SceneReal(96), SceneReal(48), SceneReal(120), SceneReal(68), SceneReal(0)});
  Call("gpu_set_colourwriteenable", {SceneReal(1), SceneReal(1), SceneReal(1), SceneReal(1)});
  // Into the small surface, part of it into the large one, that onto the frame.
  Call("surface_set_target", {SceneReal(small)});
  Call("draw_clear", {SceneReal(0x00C0FF)});
  Call("draw_set_colour", {SceneReal(0x800000)});
  Call("draw_rectangle", {SceneReal(4), SceneReal(4), SceneReal(11), SceneReal(11), SceneReal(0)});
  Call("surface_reset_target", {});
  Call("surface_set_target", {SceneReal(large)});
  Call("draw_clear", {SceneReal(0x303030)});
  Call("surface_reset_target", {});
  Call("surface_copy_part", {SceneReal(large), SceneReal(6), SceneReal(6), SceneReal(small), SceneReal(2), SceneReal(2), SceneReal(12), SceneReal(12)});
  Call("draw_surface", {SceneReal(large), SceneReal(100), SceneReal(70)});
  Call("draw_set_colour", {SceneReal(0xFFFFFF)});
}

TEST_F(BuiltinSceneTest, ShapesBuffersStatesAndSurfacesMakeTheGoldenFrame) {
  StartRoom(DrawScene);
  const std::vector<uint32_t> frame = Step();
  EXPECT_EQ(At(frame, 10, 10), 0xFFE0E0E0u) << "the filled rectangle";
  EXPECT_EQ(At(frame, 100, 60), 0xFF4020FFu) << "only red was written over the clear colour";
  EXPECT_EQ(At(frame, 80, 60), 0xFF806050u) << "the clear colour with the light added";
  EXPECT_EQ(At(frame, 100 + 6, 70 + 6), 0xFF00C0FFu) << "the copied part's top-left: the small surface's clear";
  ExpectGolden(frame, "builtin_scene");
}

void DrawOneRectangle() {
  Call("draw_clear", {SceneReal(0)});
  Call("draw_set_colour", {SceneReal(0xFFFFFF)});
  Call("draw_rectangle", {SceneReal(10), SceneReal(10), SceneReal(20), SceneReal(20), SceneReal(0)});
}

// python3 unpacks the PNG with zlib (filters 0 to 4) and prints the first
// and last column and row holding white.
constexpr const char* kCoverageScript = R"(import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n'
at, idat = 8, b''
while at < len(data):
    n, kind = struct.unpack('>I4s', data[at:at + 8])
    body = data[at + 8:at + 8 + n]
    if kind == b'IHDR':
        w, h, depth, colour = struct.unpack('>IIBB', body[:10])
        assert depth == 8 and colour == 6
    if kind == b'IDAT':
        idat += body
    at += 12 + n
raw, stride, rows, prev = zlib.decompress(idat), w * 4, [], bytearray(w * 4)
for y in range(h):
    f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - 4] if i >= 4 else 0
        b = prev[i]
        c = prev[i - 4] if i >= 4 else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line)
    prev = line
white = [(x, y) for y in range(h) for x in range(w) if rows[y][4 * x:4 * x + 4] == b'\xff\xff\xff\xff']
xs, ys = [p[0] for p in white], [p[1] for p in white]
print(min(xs), max(xs), min(ys), max(ys), len(white), h, w)
)";

TEST_F(BuiltinSceneTest, ARectangleCoversItsCornersColumnsAndRowsInTheSavedScreen) {
  UseSaveArea();
  StartRoom(DrawOneRectangle);
  ASSERT_TRUE(Start_Frame());
  Run_Step();
  Call("screen_save", {Text("screen.png")});
  GR_D3D_EndFrameDraw();
  const std::string script = m_folder + "/coverage.py";
  std::FILE* f = std::fopen(script.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs(kCoverageScript, f);
  std::fclose(f);
  std::FILE* run = popen(("python3 '" + script + "' '" + m_folder + "/screen.png' 2>&1").c_str(), "r");
  QZ_SKIP_UNLESS(run, "python3 cannot be run");
  char line[4096] = {};
  const bool read = std::fgets(line, sizeof line, run) != nullptr;
  const int status = pclose(run);
  QZ_SKIP_UNLESS(read && status != 127 << 8, "python3 is not installed");
  ASSERT_EQ(status, 0) << line;
  EXPECT_EQ(std::string(line), "10 20 10 20 121 96 128\n");
}

}  // namespace
