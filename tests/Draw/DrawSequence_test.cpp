// Sequence elements drawn by the layer walk on the recording device: which
// frame a graphic track shows, its colour, the node each track draws with,
// nested sequences at their local heads, instance tracks in room space and
// the stencil states of a clip mask's three passes.
#include <algorithm>
#include <cstring>

#include "Draw/DrawFixture.h"
#include "Files/Room/Draw/Room_DrawSequence.h"
#include "Files/Sequence/Sequence_Main.h"
#include "Files/Sequence/Sequence_Play.h"

namespace draw_sequence_test {

struct TexturedVertex {
  float u, v;
  uint32_t colour;
  float x, y, z;
};

// One sprite draw: the page entry it showed (its left edge in 16-pixel
// cells) and its vertex colour.
struct SpriteDraw {
  int cell;
  uint32_t colour;
  size_t call;  // index into the device's calls
};

class DrawSequenceTest : public DrawTest {
 protected:
  // Four 16 x 16 entries side by side on a 64 x 16 page; sprites of four
  // frames (one a frame, one a frame backwards) and of one frame on each.
  void StartWith(const std::string& sequences, const std::string& element = R"("x": 0, "y": 0)") {
    const std::vector<uint32_t> white(64 * 16, 0xFFFFFFFFu);
    m_page = GR_Texture_CreateFromBitmap(64, 16, white.data(), 64 * 16 * 4);
    std::string entries;
    for (int i = 0; i < 4; ++i)
      entries += std::string(i ? ", " : "") + R"({"x": )" + std::to_string(16 * i) +
                 R"(, "w": 16, "h": 16, "tw": 16, "th": 16, "fw": 16, "fh": 16, "page": )" + std::to_string(m_page) +
                 "}";
    const std::string chunks = R"(, {"tag": "TPAG", "entries": [)" + entries + R"(]},
      {"tag": "SPRT", "sprites": [
        {"name": "sprFour", "width": 16, "height": 16, "origin": [8, 8], "version": 1, "speed": 1, "speed_type": 1,
         "frames": [0, 1, 2, 3]},
        {"name": "sprBack", "width": 16, "height": 16, "version": 1, "speed": -1, "speed_type": 1,
         "frames": [0, 1, 2, 3]},
        {"name": "sprA", "width": 16, "height": 16, "frames": [0]}, {"name": "sprB", "width": 16, "height": 16,
         "frames": [1]}, {"name": "sprC", "width": 16, "height": 16, "frames": [2]},
        {"name": "sprD", "width": 16, "height": 16, "frames": [3]}]},
      {"tag": "SEQN", "sequences": [)" + sequences + "]}";
    Start(R"("layers": [{"name": "Assets", "id": 1, "type": "assets", "depth": 0,
        "sequences": [{"name": "el", "sequence": 0, )" + element + "}]}]",
          R"("major": 2)", chunks);
    for (CRoomLayerElement* e : ElementOrder(Layer(1)))
      if (e->kind == LAYER_ELEMENT_SEQUENCE) m_element = static_cast<CLayerSequenceElement*>(e);
    ASSERT_NE(m_element, nullptr);
    m_instance = SequenceInstance_Get(m_element->sequenceInstanceId);
    ASSERT_NE(m_instance, nullptr);
  }

  // Evaluates the element at that head (paused, so the head stays) and
  // draws a frame.
  void DrawAt(float head) {
    m_instance->paused = true;
    m_instance->headPosition = head;
    m_element->changeMask |= 1;  // an update even while paused
    SequenceInstance_UpdateAll(g_CurrentRoom);
    device().ClearLog();
    Frame();
  }

  std::vector<SpriteDraw> SpriteDraws() {
    std::vector<SpriteDraw> out;
    TextureD3D* t = GR_Texture_Get(m_page);
    for (size_t c = 0; c < device().calls.size(); ++c) {
      const GPUCallRecord& call = device().calls[c];
      if (call.kind != GPU_CALL_DRAW) continue;
      const GPUDrawRecord& d = device().draws[size_t(call.drawIndex)];
      if (d.stride != 24 || !t || !t->device || d.textures[0] != t->device->texture) continue;
      const size_t n = d.vertices.size() / sizeof(TexturedVertex);
      for (size_t q = 0; q + 6 <= n; q += 6) {
        TexturedVertex v[6];
        std::memcpy(v, d.vertices.data() + q * sizeof(TexturedVertex), sizeof v);
        float u = 1;
        for (const TexturedVertex& x : v) u = std::min(u, x.u);
        out.push_back({static_cast<int>(u * 4 + 0.5f), v[0].colour, c});
      }
    }
    return out;
  }
  std::vector<int> Cells() {
    std::vector<int> out;
    for (const SpriteDraw& d : SpriteDraws()) out.push_back(d.cell);
    return out;
  }

  int32_t m_page = -1;
  CLayerSequenceElement* m_element = nullptr;
  CSequenceInstance* m_instance = nullptr;
};

std::string GraphicTrack(const char* name, int sprite, const std::string& extra = "") {
  return R"({"type": "GraphicTrack", "name": ")" + std::string(name) +
         R"(", "keyframes": [{"frame": 0, "length": 10, "keys": [{"sprite": )" + std::to_string(sprite) + "}]}]" +
         extra + "}";
}

std::string ColourParam(const char* name, int subType, uint32_t colour) {
  std::string keys;
  for (int c = 0; c < 4; ++c)
    keys += std::string(c ? ", " : "") + R"({"channel": )" + std::to_string(c) + R"(, "colour": )" +
            std::to_string(colour) + "}";
  return R"({"type": "ColourTrack", "name": ")" + std::string(name) + R"(", "sub_type": )" + std::to_string(subType) +
         R"(, "keyframes": [{"frame": 0, "keys": [)" + keys + "]}]}";
}

std::string RealParam(const char* name, int subType, double value) {
  return R"({"type": "RealTrack", "name": ")" + std::string(name) + R"(", "sub_type": )" + std::to_string(subType) +
         R"(, "keyframes": [{"frame": 0, "keys": [{"channel": 0, "value": )" + std::to_string(value) + "}]}]}";
}

// The frame a graphic track shows: its sprite's speed times the time into
// the key, wrapped (backwards too); one frame always frame 0; an image
// index of the track clamped to the frames.
TEST_F(DrawSequenceTest, AGraphicTrackShowsTheFrameItsTimeGives) {
  StartWith(R"({"name": "seqFrames", "length": 10, "speed": 0, "speed_type": 1, "tracks": [)" +
            GraphicTrack("g", 0) + "]}");
  auto* key = static_cast<CGraphicTrackKey*>(
      Sequence_Get(0)->firstTrack->GetKeyframeStore()->At(0)->FirstKey());
  const struct {
    int sprite;
    float head;
    int cell;
  } rows[] = {{0, 0, 0}, {0, 2, 2}, {0, 5, 1}, {0, 9.5f, 1},  // a frame a step
              {1, 1, 3}, {1, 2, 2}, {1, 4, 0}, {1, 5, 3},     // -1 a step: -1 is frame 3 of 4
              {2, 0, 0}, {2, 7, 0}};                          // one frame (sprA)
  for (const auto& r : rows) {
    key->spriteIndex = r.sprite;
    DrawAt(r.head);
    EXPECT_EQ(Cells(), std::vector<int>{r.cell}) << "sprite " << r.sprite << " at " << r.head;
  }
}

TEST_F(DrawSequenceTest, AnImageIndexOfTheTrackIsClampedToTheFrames) {
  for (const auto& [value, cell] : {std::pair{7.0, 3}, {-2.0, 0}, {2.9, 2}}) {
    StartWith(R"({"name": "seqIndex", "length": 10, "speed": 0, "speed_type": 1, "tracks": [)" +
              GraphicTrack("g", 0, R"(, "tracks": [)" + RealParam("image_index", 18, value) + "]") + "]}");
    DrawAt(1);
    EXPECT_EQ(Cells(), std::vector<int>{cell}) << value;
    TearDown();
    SetUp();
  }
}

// (multiply + add) x the element's colour per channel, at most 255; alpha
// the same with the element's alpha.
TEST_F(DrawSequenceTest, TheColourIsTheNodesSumTimesTheElementsColour) {
  const struct {
    uint32_t element;
    uint32_t multiply, add;
    uint32_t drawn;
  } rows[] = {
      // red (1 + 0.5) x 0xC0 clamps; green 0.5 x 0x80; blue 0; alpha 1.
      {0xFF4080C0u, 0xFF0080FFu, 0x00000080u, 0xFF0040FFu},
      // white on a half-transparent element: the element's colour, alpha 0.5.
      {0x80102030u, 0xFFFFFFFFu, 0x00000000u, 0x80102030u},
  };
  for (const auto& r : rows) {
    StartWith(R"({"name": "seqColour", "length": 10, "speed": 0, "speed_type": 1, "tracks": [)" +
                  GraphicTrack("g", 2, R"(, "tracks": [)" + ColourParam("blend_multiply", 10, r.multiply) + ", " +
                                           ColourParam("blend_add", 9, r.add) + "]") +
                  "]}",
              R"("x": 0, "y": 0, "colour": )" + std::to_string(r.element));
    DrawAt(1);
    const std::vector<SpriteDraw> draws = SpriteDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].colour, r.drawn) << std::hex << r.element << " " << r.multiply << " " << r.add;
    TearDown();
    SetUp();
  }
}

// Each track draws with its own node: an invisible track has a node but
// draws nothing, a disabled one has none (each track tinted its own colour
// shows whose node it drew with).
TEST_F(DrawSequenceTest, TracksDrawWithTheirOwnNodesPastInvisibleAndDisabledTracks) {
  auto tinted = [](const char* name, int sprite, uint32_t colour, const char* tags) {
    return GraphicTrack(name, sprite, std::string(", ") + tags + R"("tracks": [)" +
                                          ColourParam("blend_multiply", 10, colour) + "]");
  };
  // In file order; the list runs the other way: A, hidden B, C, off D, E.
  StartWith(R"({"name": "seqNodes", "length": 10, "speed": 0, "speed_type": 1, "tracks": [)" +
            tinted("E", 5, 0xFFFFFF00u, "") + ", " + tinted("D", 4, 0xFFFF00FFu, R"("tags": [{"type": 2}], )") + ", " +
            tinted("C", 4, 0xFFFF0000u, "") + ", " + tinted("B", 3, 0xFF00FF00u, R"("tags": [{"type": 1}], )") +
            ", " + tinted("A", 2, 0xFF0000FFu, "") + "]}");
  DrawAt(1);
  const std::vector<SpriteDraw> draws = SpriteDraws();
  ASSERT_EQ(draws.size(), 3u);
  const struct {
    int cell;
    uint32_t colour;
  } expected[] = {{0, 0xFF0000FFu}, {2, 0xFFFF0000u}, {3, 0xFFFFFF00u}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(draws[i].cell, expected[i].cell) << i;
    EXPECT_EQ(draws[i].colour, expected[i].colour) << i;
  }
}

// A nested sequence draws at its local head: (head - key) x its speed
// (the parent's speed is per game frame), wrapped by its loop.
TEST_F(DrawSequenceTest, ANestedSequenceDrawsAtItsLocalHead) {
  StartWith(R"({"name": "outer", "length": 20, "speed": 1, "speed_type": 1, "tracks": [
      {"type": "SequenceTrack", "name": "inner", "keyframes": [{"frame": 2, "length": 10, "keys": [{"sequence": 1}]}]}]},
    {"name": "inner", "length": 3, "speed": 2, "speed_type": 1, "loop": 1, "origin_x": 5, "tracks": [)" +
            GraphicTrack("g", 0) + "]}");
  const struct {
    float head;
    std::vector<int> cells;
  } rows[] = {{1, {}}, {2, {0}}, {3, {2}}, {4, {1}}, {5, {0}}, {12, {}}};
  for (const auto& r : rows) {
    DrawAt(r.head);
    EXPECT_EQ(Cells(), r.cells) << r.head;
  }
}

// A sequence whose sequence track plays itself draws its own graphic once:
// the sequence being drawn is not entered again.
TEST_F(DrawSequenceTest, ASequencePlayingItselfDrawsOnce) {
  StartWith(R"({"name": "self", "length": 10, "speed": 1, "speed_type": 1, "tracks": [
      {"type": "SequenceTrack", "name": "again", "keyframes": [{"frame": 0, "length": 10, "keys": [{"sequence": 0}]}]},
      )" + GraphicTrack("g", 3) + "]}");
  DrawAt(1);
  EXPECT_EQ(Cells(), std::vector<int>{1});
  EXPECT_EQ(SequenceEvalStack_Count(), 0);
}

// The instances of an instance track draw through their Draw event, in
// room space whatever the element's transform, and only from their track.
TEST_F(DrawSequenceTest, InstanceTracksDrawTheirInstancesInRoomSpace) {
  StartWith(R"({"name": "seqActors", "length": 10, "speed": 0, "speed_type": 1, "tracks": [
      {"type": "InstanceTrack", "name": "actor", "keyframes": [{"frame": 0, "length": 10, "keys": [{"object": 0}]}]}]})",
            R"("x": 40, "y": 30, "xscale": 2, "angle": 90)");
  std::vector<float> worlds;
  Handlers_SetHook("objDrawn_Draw_0", [&](CInstance*, CInstance*) {
    float m[16];
    GR_Matrix_Get(GR_MATRIX_WORLD, m);
    worlds.insert(worlds.end(), m, m + 16);
  });
  DrawAt(1);
  float identity[16];
  Matrix_Identity(identity);
  EXPECT_EQ(worlds, std::vector<float>(identity, identity + 16)) << "drawn once, with the identity world";
  float after[16];
  GR_Matrix_Get(GR_MATRIX_WORLD, after);
  EXPECT_EQ(std::vector<float>(after, after + 16), std::vector<float>(identity, identity + 16));
}

// A clip mask draws its mask marking the stencil with its level (no
// colour), its subject where the marks are, and its mask again clearing
// them; the nine states come back afterwards.
TEST_F(DrawSequenceTest, AClipMaskDrawsInThreeStencilPassesAndRestoresTheStates) {
  StartWith(R"({"name": "seqClip", "length": 10, "speed": 0, "speed_type": 1, "tracks": [
      {"type": "ClipMaskTrack", "name": "clip", "tracks": [
        {"type": "ClipMask_Subject", "name": "subject", "tracks": [)" + GraphicTrack("s", 3) + R"(]},
        {"type": "ClipMask_Mask", "name": "mask", "tracks": [)" + GraphicTrack("m", 2) + R"(]}]}]})");
  const uint32_t states[9] = {GR_RS_STENCILREF,       GR_RS_STENCILENABLE, GR_RS_STENCILFUNC,
                              GR_RS_STENCILPASS,      GR_RS_COLORWRITEENABLE, GR_RS_ZWRITEENABLE,
                              GR_RS_ALPHATESTENABLE,  GR_RS_ALPHAREF,      GR_RS_ALPHAFUNC};
  uint32_t before[9];
  for (int i = 0; i < 9; ++i) before[i] = GR_State_GetRenderState(states[i]);
  DrawAt(1);
  const std::vector<SpriteDraw> draws = SpriteDraws();
  ASSERT_EQ(draws.size(), 3u);
  struct Pass {
    int cell;
    bool stencil;
    uint32_t ref, func, pass, writeMask;
  };
  const Pass expected[3] = {{0, true, 1, 5, 3, 0}, {1, true, 1, 4, 7, 0xF}, {0, true, 1, 4, 2, 0}};
  for (size_t i = 0; i < 3; ++i) {
    const GPUCallRecord *stencil = nullptr, *blend = nullptr;
    for (size_t c = 0; c < draws[i].call; ++c) {
      if (device().calls[c].kind == GPU_CALL_DEPTH_STENCIL) stencil = &device().calls[c];
      if (device().calls[c].kind == GPU_CALL_BLEND) blend = &device().calls[c];
    }
    ASSERT_NE(stencil, nullptr);
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(draws[i].cell, expected[i].cell) << i;
    EXPECT_EQ(stencil->depthStencil.stencilEnable, expected[i].stencil) << i;
    EXPECT_EQ(stencil->stencilRef, expected[i].ref) << i;
    EXPECT_EQ(stencil->depthStencil.stencilFunc, expected[i].func) << i;
    EXPECT_EQ(stencil->depthStencil.stencilPass, expected[i].pass) << i;
    EXPECT_EQ(blend->blend.writeMask, expected[i].writeMask) << i;
  }
  EXPECT_EQ(SequenceClipMask_Depth(), 0);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(GR_State_GetRenderState(states[i]), before[i]) << "state " << states[i];
}

}  // namespace draw_sequence_test
