// Particles on the OpenGL device, seeded with random_set_seed: a writer-made
// room whose particle systems stand on named layers between instance
// layers. Every built-in shape texture (the image blob the build drew), one
// shape replaced by a sprite of the game's embedded images, a sprite type
// (animated), additive and normal types, a system drawn only by
// part_system_drawit from an instance's Draw event, and effects above and
// below the instances; then the next room, where a persistent system finds
// its layer of the same name; and a room without layers, where particle
// depths interleave with instances and tiles. The frames are compared pixel
// for pixel with golden images (see Golden.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/CallBuiltin.h"
#include "Common/HandlerLog.h"
#include "Files/Graphics/Graphics_EmbeddedImage.h"
#include "Files/Graphics/Graphics_EmbeddedImageBlob.h"
#include "Files/Particle/Particle_Draw.h"
#include "Files/Particle/Particle_Main.h"
#include "Files/Run/Run_Commands.h"
#include "Files/Run/Run_Room.h"
#include "GraphicsGL/GLRoomTest.h"

QZ_LOGGED_HANDLER(vrs_Object_objPilot_Draw_0)

namespace particle_scene_test {

constexpr int kWidth = 160, kHeight = 120;

// The page: a brown box at (0, 0), two 8 x 8 frames (orange, purple) at
// (16, 0) and (24, 0), a green diamond at (32, 0) and a grey pilot with a
// dark centre at (48, 0), 16 x 16 each but the frames.
std::string PagePixels() {
  std::string hex;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 64; ++x) {
      const char* c = "00000000";
      if (x < 16) c = "805030ff";
      else if (x < 24 && y < 8) c = "ff9020ff";
      else if (x < 32 && y < 8) c = "a040e0ff";
      else if (x >= 32 && x < 48 && std::abs(x - 40) + std::abs(y - 8) <= 7) c = "20e040ff";
      else if (x >= 48) c = (std::abs(x - 56) < 3 && std::abs(y - 8) < 3) ? "202020ff" : "b0b0b0ff";
      hex += c;
    }
  }
  return hex;
}

// The builtin's real result; the arguments and the result are released.
double Call(const char* name, std::vector<RValue> args, CInstance* self = nullptr) {
  RValue result = RValue_MakeReal(-999);
  EXPECT_EQ(Test_CallBuiltin(name, args, &result, self), "") << name;
  for (RValue& a : args) RValue_Release(&a);
  const double real = RValue_Kind(&result) == RVK_REAL ? result.real : -999;
  RValue_Release(&result);
  return real;
}
RValue Num(double d) { return RValue_MakeReal(d); }
RValue Text(const char* s) {
  RValue v = RValue_MakeReal(0);
  RValue_SetString(&v, s);
  return v;
}

class ParticleSceneTest : public GLRoomTest {
 protected:
  ParticleSceneTest() : GLRoomTest(kWidth, kHeight) {}

  void TearDown() override {
    Particle_FreeAll();
    EmbeddedImage_Init(nullptr, 0);
    GLRoomTest::TearDown();
  }

  void StartRoom() {
    if (!GR_D3D_HasDevice()) return;
    EmbeddedImage_Init(g_EmbeddedImageBlob, g_EmbeddedImageBlobSize);
    Particle_Init();
    Particle_CreateTextures();
    const std::string objects = R"([{"name": "objBox", "sprite": 0},
        {"name": "objPilot", "sprite": 3, )" + GameJson_Events({{8, GameJson_Event(0, "objPilot_Draw_0")}}) + "}]";
    ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "name": "T", "major": 2, "rooms": [0], "last_instance_id": 100100},
        {"tag": "OBJT", "objects": )" + objects + R"(},
        {"tag": "SPRT", "sprites": [
          {"name": "sprBox", "width": 16, "height": 16, "origin": [8, 8], "frames": [0]},
          {"name": "sprSpin", "width": 8, "height": 8, "origin": [4, 4], "frames": [1, 2]},
          {"name": "sprDiamond", "width": 16, "height": 16, "origin": [8, 8], "frames": [3]},
          {"name": "sprPilot", "width": 16, "height": 16, "origin": [8, 8], "frames": [4]}]},
        {"tag": "TPAG", "entries": [
          {"x": 0, "y": 0, "w": 16, "h": 16, "tw": 16, "th": 16, "fw": 16, "fh": 16, "page": 0},
          {"x": 16, "y": 0, "w": 8, "h": 8, "tw": 8, "th": 8, "fw": 8, "fh": 8, "page": 0},
          {"x": 24, "y": 0, "w": 8, "h": 8, "tw": 8, "th": 8, "fw": 8, "fh": 8, "page": 0},
          {"x": 32, "y": 0, "w": 16, "h": 16, "tw": 16, "th": 16, "fw": 16, "fh": 16, "page": 0},
          {"x": 48, "y": 0, "w": 16, "h": 16, "tw": 16, "th": 16, "fw": 16, "fh": 16, "page": 0}]},
        {"tag": "EMBI", "images": [{"name": "pt_shape_star", "entry": 3}]},
        {"tag": "ROOM", "rooms": [{"name": "rmParticles", "level": 2, "width": 160, "height": 120,
          "instances": [)" + GameJson_Instance(0, 100001, R"(, "x": 40, "y": 60)") + ", " +
                     GameJson_Instance(1, 100002, R"(, "x": 120, "y": 60)") + R"(],
          "layers": [
            {"name": "Front", "id": 10, "type": "instances", "depth": -100, "instances": [100002]},
            {"name": "Sparks", "id": 11, "type": "assets", "depth": 0},
            {"name": "Back", "id": 12, "type": "instances", "depth": 100, "instances": [100001]},
            {"name": "Shapes", "id": 13, "type": "assets", "depth": 150},
            {"name": "Sky", "id": 14, "type": "background", "depth": 300, "background": {"colour": 4281344016}}]}]},
        {"tag": "TXTR", "textures": [{"flags": 1, "png": {"width": 64, "height": 16, "pixels": ")" + PagePixels() +
                     R"("}}]}]})"));
    Run_StartFirstRoom();
    Call("random_set_seed", {Num(7)});

    // Every shape on the far layer, in a grid: normal types, the sphere,
    // flare and spark additive; shape 4 (the star) shows the game's sprite.
    const int32_t shapes = int32_t(Call("part_system_create_layer", {Text("Shapes"), Num(0)}));
    for (int shape = 0; shape < PARTICLE_SHAPE_COUNT; ++shape) {
      const int32_t t = int32_t(Call("part_type_create", {}));
      Call("part_type_shape", {Num(t), Num(shape)});
      Call("part_type_size", {Num(t), Num(0.3), Num(0.3), Num(0), Num(0)});
      Call("part_type_life", {Num(t), Num(200), Num(200)});
      Call("part_type_colour1", {Num(t), Num(shape % 2 ? 0x80FFFF : 0xFFC080)});
      Call("part_type_blend", {Num(t), Num(shape >= 7 && shape <= 9)});
      Call("part_particles_create", {Num(shapes), Num(12 + (shape % 7) * 22), Num(14 + (shape / 7) * 22), Num(t),
                                     Num(1)});
    }
    // A moving, animated sprite type on the layer between the instances.
    const int32_t sparks = int32_t(Call("part_system_create_layer", {Text("Sparks"), Num(0)}));
    const int32_t spin = int32_t(Call("part_type_create", {}));
    Call("part_type_sprite", {Num(spin), Num(1), Num(1), Num(0), Num(0)});
    Call("part_type_life", {Num(spin), Num(100), Num(100)});
    Call("part_type_speed", {Num(spin), Num(1), Num(3), Num(0), Num(0)});
    Call("part_type_direction", {Num(spin), Num(0), Num(360), Num(0), Num(0)});
    Call("part_particles_create", {Num(sparks), Num(80), Num(80), Num(spin), Num(12)});
    // A system of its own drawing: the pilot draws it in its Draw event.
    m_hidden = int32_t(Call("part_system_create_layer", {Text("Sparks"), Num(0)}));
    Call("part_system_automatic_draw", {Num(m_hidden), Num(0)});
    const int32_t disk = int32_t(Call("part_type_create", {}));
    Call("part_type_shape", {Num(disk), Num(1)});
    Call("part_type_size", {Num(disk), Num(0.15), Num(0.15), Num(0), Num(0)});
    Call("part_type_life", {Num(disk), Num(100), Num(100)});
    Call("part_type_colour1", {Num(disk), Num(0x4040FF)});
    Call("part_particles_create", {Num(m_hidden), Num(136), Num(60), Num(disk), Num(1)});
    Handlers_SetHook("objPilot_Draw_0", [this](CInstance* self, CInstance*) {
      Call("draw_self", {}, self);
      Call("part_system_drawit", {Num(m_hidden)}, self);
    });
    // Effects: a ring above everything, a flare below everything.
    Call("effect_create_above", {Num(1), Num(120), Num(30), Num(1), Num(0x20FFFF)});
    Call("effect_create_below", {Num(8), Num(40), Num(100), Num(2), Num(0xFF8040)});
  }

  int32_t m_hidden = -1;
};

TEST_F(ParticleSceneTest, SystemsOnLayersShapesSpritesAndEffectsMakeTheGoldenFrames) {
  StartRoom();
  const std::vector<uint32_t> first = Step();
  // The pilot's own system shows: its red disk (0x4040FF) at (136, 60).
  EXPECT_EQ(At(first, 136, 60), 0xFF4040FFu) << std::hex << At(first, 136, 60);
  ExpectGolden(first, "particle_scene_first");
  for (int i = 0; i < 3; ++i) Step();
  const std::vector<uint32_t> fifth = Step();
  ExpectGolden(fifth, "particle_scene_fifth");
}

// A disk type of that size, colour and life.
int32_t DiskType(double size, uint32_t colour) {
  const int32_t t = int32_t(Call("part_type_create", {}));
  Call("part_type_shape", {Num(t), Num(1)});
  Call("part_type_size", {Num(t), Num(size), Num(size), Num(0), Num(0)});
  Call("part_type_life", {Num(t), Num(500), Num(500)});
  Call("part_type_colour1", {Num(t), Num(colour)});
  return t;
}

class ParticleRoomsTest : public ParticleSceneTest {
 protected:
  // Rooms of the page's sprites, the objects of the first scene.
  void LoadRooms(const std::string& header, const std::string& objects, const std::string& rooms,
                 const std::string& extra = "") {
    if (!GR_D3D_HasDevice()) return;
    EmbeddedImage_Init(g_EmbeddedImageBlob, g_EmbeddedImageBlobSize);
    Particle_Init();
    Particle_CreateTextures();
    ASSERT_TRUE(Load(R"({"chunks": [{"tag": "GEN8", "name": "T", )" + header + R"(, "last_instance_id": 100100},
        {"tag": "OBJT", "objects": )" + objects + R"(},
        {"tag": "SPRT", "sprites": [
          {"name": "sprBox", "width": 16, "height": 16, "origin": [8, 8], "frames": [0]},
          {"name": "sprPilot", "width": 16, "height": 16, "origin": [8, 8], "frames": [1]}]},
        {"tag": "TPAG", "entries": [
          {"x": 0, "y": 0, "w": 16, "h": 16, "tw": 16, "th": 16, "fw": 16, "fh": 16, "page": 0},
          {"x": 48, "y": 0, "w": 16, "h": 16, "tw": 16, "th": 16, "fw": 16, "fh": 16, "page": 0},
          {"x": 32, "y": 0, "w": 16, "h": 16, "tw": 16, "th": 16, "fw": 16, "fh": 16, "page": 0}]}, )" + extra +
                     R"({"tag": "ROOM", "rooms": [)" + rooms + R"(]},
        {"tag": "TXTR", "textures": [{"flags": 1, "png": {"width": 64, "height": 16, "pixels": ")" + PagePixels() +
                     R"("}}]}]})"));
    Run_StartFirstRoom();
    Call("random_set_seed", {Num(11)});
  }
};

// A persistent system on the first room's "Mist" layer comes along to the
// next room, onto that room's "Mist" layer between its two instance layers;
// the first room's other system does not.
TEST_F(ParticleRoomsTest, APersistentSystemFindsItsLayerInTheNextRoom) {
  const std::string instances = GameJson_Instance(0, 100001, R"(, "x": 70, "y": 60)") + ", " +
                                GameJson_Instance(1, 100002, R"(, "x": 90, "y": 60)");
  const std::string layers = R"({"name": "Front", "id": 10, "type": "instances", "depth": -10, "instances": [100002]},
      {"name": "Mist", "id": 11, "type": "assets", "depth": 0},
      {"name": "Back", "id": 12, "type": "instances", "depth": 10, "instances": [100001]},
      {"name": "Sky", "id": 13, "type": "background", "depth": 100, "background": {"colour": 4281344016}})";
  LoadRooms(R"("major": 2, "rooms": [0, 1])", R"([{"name": "objBox", "sprite": 0}, {"name": "objPilot", "sprite": 1}])",
            R"({"name": "rmFirst", "level": 2, "width": 160, "height": 120, "layers": [
                 {"name": "Mist", "id": 1, "type": "assets", "depth": 50},
                 {"name": "Sky", "id": 2, "type": "background", "depth": 100, "background": {"colour": 4278190080}}]},
               {"name": "rmNext", "level": 2, "width": 160, "height": 120, "instances": [)" + instances +
                R"(], "layers": [)" + layers + "]}");
  if (!GR_D3D_HasDevice()) return;
  const int32_t kept = int32_t(Call("part_system_create_layer", {Text("Mist"), Num(1)}));
  const int32_t dropped = int32_t(Call("part_system_create_layer", {Text("Mist"), Num(0)}));
  for (int i = 0; i < 5; ++i)
    Call("part_particles_create", {Num(kept), Num(40 + 20 * i), Num(60), Num(DiskType(0.5, 0x40C0FF)), Num(1)});
  Call("part_particles_create", {Num(dropped), Num(80), Num(30), Num(DiskType(0.5, 0xFF40FF)), Num(1)});
  Step();
  SwitchRoom(1);  // as the main loop changes rooms
  const std::vector<uint32_t> next = Step();
  EXPECT_EQ(Call("part_system_exists", {Num(kept)}), 1);
  EXPECT_EQ(Call("part_system_exists", {Num(dropped)}), 0);
  // Between the box (behind) and the pilot (in front): the disk at (80, 60)
  // over the box's right half, under the pilot's left half.
  EXPECT_EQ(At(next, 76, 56), 0xFF40C0FFu) << std::hex << At(next, 76, 56);
  EXPECT_EQ(At(next, 84, 64), 0xFFB0B0B0u) << std::hex << At(next, 84, 64);
  ExpectGolden(next, "particle_rooms_next");
}

// Without layers, systems draw at their depths among the instances and the
// tiles: 100 below the far box, 25 between the box (50) and the tile (0),
// -100 over the pilot (-50).
TEST_F(ParticleRoomsTest, WithoutLayersParticleDepthsInterleaveWithInstancesAndTiles) {
  LoadRooms(R"("major": 1, "rooms": [0])",
            R"([{"name": "objBox", "sprite": 0, "depth": 50}, {"name": "objPilot", "sprite": 1, "depth": -50}])",
            R"({"name": "rmLegacy", "width": 160, "height": 120, "colour": 4281344016, "instances": [)" +
                GameJson_Instance(0, 100001, R"(, "x": 60, "y": 60)") + ", " +
                GameJson_Instance(1, 100002, R"(, "x": 100, "y": 60)") + R"(],
               "tiles": [{"x": 64, "y": 44, "background": 0, "width": 16, "height": 16, "depth": 0}]})",
            R"({"tag": "BGND", "backgrounds": [{"name": "bgDiamond", "page": 2}]}, )");
  if (!GR_D3D_HasDevice()) return;
  const struct {
    double depth, x, size;
    uint32_t colour;
  } systems[] = {{100, 60, 0.6, 0x4040FF}, {25, 72, 0.3, 0xFFFF40}, {-100, 100, 0.2, 0x40FF40}};
  for (const auto& s : systems) {
    const int32_t sys = int32_t(Call("part_system_create", {}));
    Call("part_system_depth", {Num(sys), Num(s.depth)});
    Call("part_particles_create", {Num(sys), Num(s.x), Num(52), Num(DiskType(s.size, s.colour)), Num(1)});
  }
  const std::vector<uint32_t> frame = Step();
  ExpectGolden(frame, "particle_rooms_legacy");
}

}  // namespace particle_scene_test

namespace particle_scene_test {

// A system drawn by part_system_drawit onto a surface, in the pilot's Draw
// event and outside any event: the disk lands on the surface, centred where
// the particle stands.
TEST_F(ParticleRoomsTest, ASystemDrawnOntoASurfaceLandsOnIt) {
  LoadRooms(R"("major": 2, "rooms": [0])", R"([{"name": "objPilot", "sprite": 1, )" +
                GameJson_Events({{8, GameJson_Event(0, "objPilot_Draw_0")}}) + "}]",
            R"({"name": "rmSurface", "level": 2, "width": 160, "height": 120, "instances": [)" +
                GameJson_Instance(0, 100001, R"(, "x": 20, "y": 20)") + R"(], "layers": [
                 {"name": "Front", "id": 1, "type": "instances", "depth": 0, "instances": [100001]}]})");
  if (!GR_D3D_HasDevice()) return;
  const int32_t system = int32_t(Call("part_system_create", {}));
  Call("part_system_automatic_draw", {Num(system), Num(0)});
  Call("part_particles_create", {Num(system), Num(32), Num(32), Num(DiskType(0.5, 0x0000FF)), Num(1)});
  const int32_t inEvent = int32_t(Call("surface_create", {Num(64), Num(64)}));
  const int32_t outside = int32_t(Call("surface_create", {Num(64), Num(64)}));
  auto drawOnto = [&](int32_t surface, CInstance* self) {
    Call("surface_set_target", {Num(surface)}, self);
    Call("draw_clear_alpha", {Num(0), Num(0)}, self);
    Call("part_system_drawit", {Num(system)}, self);
    Call("surface_reset_target", {}, self);
  };
  Handlers_SetHook("objPilot_Draw_0", [&](CInstance* self, CInstance*) { drawOnto(inEvent, self); });
  Step();
  drawOnto(outside, nullptr);
  for (int32_t surface : {inEvent, outside}) {
    EXPECT_EQ(uint32_t(Call("surface_getpixel_ext", {Num(surface), Num(32), Num(32)})), 0xFF0000FFu) << surface;
    EXPECT_EQ(uint32_t(Call("surface_getpixel_ext", {Num(surface), Num(2), Num(2)})), 0u) << surface;
  }
}

}  // namespace particle_scene_test
