// Particles on the OpenGL device, seeded with random_set_seed: a writer-made
// room whose particle systems stand on named layers between instance
// layers. Every built-in shape texture (the image blob the build drew), one
// shape replaced by a sprite of the game's embedded images, a sprite type
// (animated), additive and normal types, a system drawn only by
// part_system_drawit from an instance's Draw event, and effects above and
// below the instances. Two frames are compared pixel for pixel with golden
// images (see Golden.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/CallBuiltin.h"
#include "Common/HandlerLog.h"
#include "Files/Graphics/Graphics_EmbeddedImage.h"
#include "Files/Graphics/Graphics_EmbeddedImageBlob.h"
#include "Files/Particle/Particle_Draw.h"
#include "Files/Particle/Particle_Main.h"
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

double Call(const char* name, std::vector<RValue> args, CInstance* self = nullptr) {
  RValue result = RValue_MakeReal(-999);
  EXPECT_EQ(Test_CallBuiltin(name, std::move(args), &result, self), "") << name;
  return RValue_Kind(&result) == RVK_REAL ? result.real : -999;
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

}  // namespace particle_scene_test
