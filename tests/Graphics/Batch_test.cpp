// The vertex batch: which requests share a draw, how a fan is drawn, how the
// ring of device buffers is used and what a flush applies.
#include <cstring>

#include "GraphicsTest.h"
#include "Files/Buffer/Draw/Buffer_Vertex.h"

namespace {
// Feeds vertices to the batch and reads back, from a recording device, the draws and state calls
// that reach it. GR_Batch_Alloc or WriteQuad queues vertices, and they become a draw when an
// incompatible request arrives or GR_Batch_Flush is called, so the tests flush before they look at
// the log. Settle first brings the device up to date and empties the log, which leaves only the
// calls a test causes. The texture is made after the base set-up and freed before the base
// tear-down, with a flush ahead of it so that no pending batch still refers to it.
class BatchTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    m_texture = TextureD3D_CreateWhite();
  }
  void TearDown() override {
    GR_Batch_Flush();
    TextureD3D_Free(m_texture);
    GraphicsTest::TearDown();
  }
  // Sends every state and draws once, so the device holds them all.
  void Settle() {
    GR_State_ApplyAll();
    WriteQuad(m_texture, 0, 0, 1);
    GR_Batch_Flush();
    // The set-up's own draw and state calls must not count in the test that follows.
    device().ClearLog();
  }
  TextureD3D* m_texture = nullptr;
};

TEST_F(BatchTest, TwoCompatibleQuadsMergeIntoOneDrawOfTwelveVertices) {
  WriteQuad(m_texture, 0, 0, 10, 0x11223344u);
  WriteQuad(m_texture, 20, 0, 10, 0x55667788u);
  GR_Batch_Flush();
  ASSERT_EQ(device().draws.size(), 1u);
  const GPUDrawRecord& d = device().draws[0];
  EXPECT_EQ(d.topology, uint32_t(GPU_TOPOLOGY_TRIANGLES));
  // A quad is two triangles of six vertices, so the second quad starts at vertex 6.
  EXPECT_EQ(d.count, 12u);
  EXPECT_EQ(d.stride, 24u);
  // Fatal, because the copy below reads all 288 bytes.
  ASSERT_EQ(d.vertices.size(), 12u * 24u);
  TexturedVertex v[12];
  std::memcpy(v, d.vertices.data(), sizeof(v));
  EXPECT_EQ(v[0].colour, 0x11223344u);
  EXPECT_EQ(v[6].colour, 0x55667788u);
  EXPECT_EQ(v[6].x, 20.0f);
  EXPECT_EQ(v[11].y, 10.0f);
  EXPECT_EQ(d.textures[0], m_texture->device->texture);
}

// A state change must not reach back to vertices queued before it. The pending quad has to be
// drawn with the old states before the new ones are sent.
TEST_F(BatchTest, AnyRenderOrSamplerStateChangeSplitsTheQuadsAndAppliesToTheSecondOnly) {
  const struct {
    const char* name;
    void (*change)();
  } cases[] = {
      {"blend off", [] { GR_State_SetRenderState(GR_RS_BLENDENABLE, 0); }},
      {"source factor", [] { GR_State_SetRenderState(GR_RS_SRCBLEND, 2); }},
      {"colour mask", [] { GR_State_SetRenderState(GR_RS_COLORWRITEENABLE, 7); }},
      {"cull mode", [] { GR_State_SetRenderState(GR_RS_CULLMODE, 1); }},
      {"depth test", [] { GR_State_SetRenderState(GR_RS_ZTESTENABLE, 1); }},
      {"fog colour", [] { GR_State_SetRenderState(GR_RS_FOGCOLOR, 0xFF); }},
      {"stored-only state", [] { GR_State_SetRenderState(GR_RS_ALPHAFUNC, 3); }},
      {"point filtering", [] { GR_SetTextureInterpolation(false); }},
      {"stage 5 address", [] { GR_State_SetSamplerState(5, GR_SS_ADDRESSU, 0); }},
  };
  for (const auto& c : cases) {
    // Resets what the previous case changed. Settle then sends these values, so the log afterwards
    // shows the new change alone.
    GR_State_Init();
    Settle();
    WriteQuad(m_texture, 0, 0, 10);
    c.change();
    WriteQuad(m_texture, 20, 0, 10);
    GR_Batch_Flush();
    ASSERT_EQ(device().draws.size(), 2u) << c.name;
    EXPECT_EQ(device().draws[0].count, 6u) << c.name;
    EXPECT_EQ(device().draws[1].count, 6u) << c.name;
    // Whatever the change sends reaches the device between the two draws.
    int firstDraw = -1, secondDraw = -1;
    // Finds the positions of the two draws in the call log: the first hit fills firstDraw and a
    // later one secondDraw.
    for (size_t i = 0; i < device().calls.size(); ++i) {
      if (device().calls[i].kind != GPU_CALL_DRAW) continue;
      (firstDraw < 0 ? firstDraw : secondDraw) = static_cast<int>(i);
    }
    for (size_t i = 0; i < device().calls.size(); ++i) {
      GPUCallKind k = device().calls[i].kind;
      bool state = k == GPU_CALL_BLEND || k == GPU_CALL_DEPTH_STENCIL || k == GPU_CALL_RASTERIZER ||
                   k == GPU_CALL_SAMPLER;
      // A case may send no state call at all, as a stored-only value can, so this limits where
      // such calls occur and does not demand one.
      if (state) {
        EXPECT_GT(static_cast<int>(i), firstDraw) << c.name << ": state sent before the first draw";
      }
    }
  }
  // The blend change is the one the second draw is made with.
  GR_State_Init();
  Settle();
  WriteQuad(m_texture, 0, 0, 10);
  GR_State_SetRenderState(GR_RS_BLENDENABLE, 0);
  WriteQuad(m_texture, 20, 0, 10);
  GR_Batch_Flush();
  auto blends = device().CallsOf(GPU_CALL_BLEND);
  ASSERT_EQ(blends.size(), 1u);
  EXPECT_FALSE(blends[0]->blend.enable);
  // CallsOf gives pointers into the call log, so subtracting its start yields the position of the
  // blend call. The call right after it must be the second draw, whose index is 1.
  size_t blendAt = static_cast<size_t>(blends[0] - device().calls.data());
  EXPECT_EQ(device().calls[blendAt + 1].kind, GPU_CALL_DRAW);
  EXPECT_EQ(device().calls[blendAt + 1].drawIndex, 1);
}

// The split is decided when the next request arrives, by comparing values, not when a setter is
// called.
TEST_F(BatchTest, AStateChangedAndChangedBackBeforeTheNextRequestDoesNotSplit) {
  Settle();
  WriteQuad(m_texture, 0, 0, 10);
  GR_State_SetRenderState(GR_RS_SRCBLEND, 2);
  // 5 has to be the value Settle sent for this to count as a change back. A different default
  // would split the batch and fail the test.
  GR_State_SetRenderState(GR_RS_SRCBLEND, 5);
  bool linear = GR_GetTextureInterpolation();
  GR_SetTextureInterpolation(!linear);
  GR_SetTextureInterpolation(linear);
  WriteQuad(m_texture, 20, 0, 10);
  GR_Batch_Flush();
  ASSERT_EQ(device().draws.size(), 1u);
  EXPECT_EQ(device().draws[0].count, 12u);
  // The detour through other values must not reach the device either, even though the setters were
  // called.
  EXPECT_TRUE(device().CallsOf(GPU_CALL_BLEND).empty());
  EXPECT_TRUE(device().CallsOf(GPU_CALL_SAMPLER).empty());
}

TEST_F(BatchTest, ADifferentTextureFormatOrTypeStartsANewDraw) {
  // The second texture looks the same as the first, but it is another object, and that alone ends
  // a batch.
  TextureD3D* other = TextureD3D_CreateWhite();
  WriteQuad(m_texture, 0, 0, 10);
  WriteQuad(other, 0, 0, 10);  // texture
  auto* c = static_cast<ColourVertex*>(GR_Batch_Alloc(PR_TRIANGLELIST, other, 16, 3));  // format
  for (int i = 0; i < 3; ++i) c[i] = {0, 0, 0, 0xFF0000FFu};
  // Texture and stride match the request before it, so only the primitive type can cause this
  // split.
  c = static_cast<ColourVertex*>(GR_Batch_Alloc(PR_LINELIST, other, 16, 2));  // type
  for (int i = 0; i < 2; ++i) c[i] = {0, 0, 0, 0xFF0000FFu};
  GR_Batch_Flush();
  ASSERT_EQ(device().draws.size(), 4u);
  EXPECT_EQ(device().draws[1].textures[0], other->device->texture);
  EXPECT_EQ(device().draws[2].stride, 16u);
  EXPECT_EQ(device().draws[3].topology, uint32_t(GPU_TOPOLOGY_LINES));
  // Safe to free only after the flush above, when no queued request names this texture.
  TextureD3D_Free(other);
}

// Appending one strip to another would add primitives joining the end of the first to the start of
// the second, so each request needs its own draw.
TEST_F(BatchTest, StripsAndFansAreDrawnAloneEvenWhenTheNextRequestMatches) {
  for (int32_t type : {PR_LINESTRIP, PR_TRIANGLESTRIP, PR_TRIANGLEFAN}) {
    device().ClearLog();
    for (int n = 0; n < 2; ++n) {
      auto* c = static_cast<ColourVertex*>(GR_Batch_Alloc(type, nullptr, 16, 4));
      for (int i = 0; i < 4; ++i) c[i] = {float(i), 0, 0, 0xFFFFFFFFu};
    }
    GR_Batch_Flush();
    EXPECT_EQ(device().draws.size(), 2u) << "type " << type;
  }
  // Lists keep merging.
  device().ClearLog();
  // The same pair of matching requests with a list type still gives one draw, which shows that the
  // type made the difference above.
  for (int n = 0; n < 2; ++n) {
    auto* c = static_cast<ColourVertex*>(GR_Batch_Alloc(PR_LINELIST, nullptr, 16, 2));
    for (int i = 0; i < 2; ++i) c[i] = {0, 0, 0, 0};
  }
  GR_Batch_Flush();
  EXPECT_EQ(device().draws.size(), 1u);
}

TEST_F(BatchTest, AFanOfFiveVerticesIsDrawnAsNineListVertices) {
  auto* c = static_cast<ColourVertex*>(GR_Batch_Alloc(PR_TRIANGLEFAN, nullptr, 16, 5));
  // The x value and the low colour byte both carry the vertex's index, so each output vertex can
  // be traced to its source.
  for (int i = 0; i < 5; ++i) c[i] = {float(i), float(10 * i), 0, 0xFF000000u | uint32_t(i)};
  GR_Batch_Flush();
  ASSERT_EQ(device().draws.size(), 1u);
  const GPUDrawRecord& d = device().draws[0];
  EXPECT_EQ(d.topology, uint32_t(GPU_TOPOLOGY_TRIANGLES));
  ASSERT_EQ(d.count, 9u);
  ColourVertex v[9];
  std::memcpy(v, d.vertices.data(), sizeof(v));
  // Each triangle takes the centre, vertex 0, and two neighbours on the rim. A fan of n vertices
  // gives (n - 2) * 3 list vertices, here 9.
  const int expected[9] = {0, 1, 2, 0, 2, 3, 0, 3, 4};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(v[i].x, float(expected[i])) << i;
    EXPECT_EQ(v[i].colour & 0xFF, uint32_t(expected[i])) << i;
  }
}

TEST_F(BatchTest, AFanOfFewerThanThreeVerticesDrawsNothing) {
  // For these counts (n - 2) * 3 is -3 and 0, so they have to be caught before a draw is made.
  for (int32_t n : {1, 2}) {
    device().ClearLog();
    auto* c = static_cast<ColourVertex*>(GR_Batch_Alloc(PR_TRIANGLEFAN, nullptr, 16, n));
    for (int i = 0; i < n; ++i) c[i] = {0, 0, 0, 0};
    GR_Batch_Flush();
    EXPECT_TRUE(device().draws.empty()) << n;
  }
}

TEST_F(BatchTest, BatchesFillTheRingWithinAFrameAndReuseItInTheNext) {
  // Many small batches append to the current buffer.
  for (int n = 0; n < 3; ++n) {
    WriteQuad(m_texture, 0, 0, 10);
    GR_Batch_Flush();
  }
  ASSERT_EQ(GR_Batch_RingCount(), 1);
  // Each quad takes 6 * 24 = 144 bytes, and the next batch starts right behind it in the same
  // buffer.
  EXPECT_EQ(device().draws[1].offset, device().draws[0].offset + 6u * 24u);
  EXPECT_EQ(GR_Batch_Ring()->size, GR_BATCH_MAX_BYTES);

  // A batch that does not fit the rest of the buffer gets a new one: the
  // current buffer was written this frame, so it is not restarted.
  const int32_t big = GR_BATCH_MAX_VERTS;  // 16384 x 24 bytes, more than half a buffer
  // The buffer holds 589,824 bytes. The first big batch of 393,216 still fits behind the 432 bytes
  // of quads, and the second does not, so it opens the second buffer at offset 0.
  for (int n = 0; n < 2; ++n) {
    void* p = GR_Batch_Alloc(PR_POINTLIST, m_texture, 24, big);
    std::memset(p, 0, size_t(big) * 24);
    GR_Batch_Flush();
  }
  EXPECT_EQ(GR_Batch_RingCount(), 2);
  EXPECT_EQ(device().draws.back().offset, 0u);

  // In the next frame the first buffer is restarted from 0.
  GR_Batch_EndFrame();
  void* p = GR_Batch_Alloc(PR_POINTLIST, m_texture, 24, big);
  std::memset(p, 0, size_t(big) * 24);
  GR_Batch_Flush();
  p = GR_Batch_Alloc(PR_POINTLIST, m_texture, 24, big);
  std::memset(p, 0, size_t(big) * 24);
  GR_Batch_Flush();
  // Two more big batches cannot share one buffer, yet the count stays at 2, so both existing
  // buffers were used again and no third was made.
  EXPECT_EQ(GR_Batch_RingCount(), 2);
  EXPECT_EQ(device().draws.back().offset, 0u);
}

TEST_F(BatchTest, ABatchLargerThanARingBufferGetsABufferOfItsOwnSize) {
  const int32_t stride = 36;
  // 16384 * 36 equals GR_BATCH_MAX_BYTES, so this batch checks that an exact fit still gets a
  // buffer of the normal size.
  const int32_t count = GR_BATCH_MAX_VERTS;  // 589,824 bytes: exactly the smallest size
  void* p = GR_Batch_Alloc(PR_POINTLIST, nullptr, stride, count);
  std::memset(p, 0, size_t(count) * stride);
  GR_Batch_Flush();
  ASSERT_EQ(GR_Batch_RingCount(), 1);
  EXPECT_EQ(GR_Batch_Ring()->size, GR_BATCH_MAX_BYTES);
  // A fan of 16384 vertices becomes 49,146 list vertices: 1,179,504 bytes.
  p = GR_Batch_Alloc(PR_TRIANGLEFAN, nullptr, 24, count);
  std::memset(p, 0, size_t(count) * 24);
  GR_Batch_Flush();
  ASSERT_EQ(GR_Batch_RingCount(), 2);
  // The ring's head is still the first buffer, and the new one is linked behind it.
  DeviceVertexBuffer* second = GR_Batch_Ring()->next;
  // The size is taken from the expanded list vertices, not from the 393,216 bytes the fan was
  // written with.
  EXPECT_EQ(second->size, (count - 2) * 3 * 24);
  EXPECT_EQ(device().draws.back().count, uint32_t((count - 2) * 3));
}

TEST_F(BatchTest, AFlushWithNothingPendingStillAppliesPendingStates) {
  GR_State_SetRenderState(GR_RS_BLENDENABLE, 0);
  // Confirms that a change is waiting, since otherwise the check after the flush would prove
  // nothing.
  EXPECT_NE(GR_State_AnyDirty(), 0u);
  GR_Batch_Flush();
  EXPECT_EQ(GR_State_AnyDirty(), 0u);
  EXPECT_TRUE(device().draws.empty());
  // The new value has arrived in the state manager, although no vertices were there to carry it.
  EXPECT_EQ(StateManager_GetValues().blendEnable, 0u);
}

TEST_F(BatchTest, GiveBackDrawsOnlyTheVerticesWritten) {
  auto* c = static_cast<ColourVertex*>(GR_Batch_Alloc(PR_TRIANGLELIST, nullptr, 16, 6));
  for (int i = 0; i < 3; ++i) c[i] = {0, 0, 0, 0};
  // Returns the unwritten tail of the request. It must come before the flush, which would
  // otherwise draw all six vertices, three of them never filled in.
  GR_Batch_GiveBack(3);
  GR_Batch_Flush();
  ASSERT_EQ(device().draws.size(), 1u);
  EXPECT_EQ(device().draws[0].count, 3u);
}

TEST_F(BatchTest, AnUnknownCustomFormatIsReportedAndTakenAsOneByte) {
  // The format bit and 0x777 together appear as 0x1000777 in the message. Processing continues
  // with a stride of 1 after the report.
  EXPECT_EQ(GR_Batch_Stride(VERTEX_FORMAT_ID_BIT | 0x777), 1);
  EXPECT_NE(m_console.text.find("Invalid vertex format: 0x1000777\n"), std::string::npos) << m_console.text;
}

TEST_F(BatchTest, UntexturedBuiltInSizesPickTheirShaderPairAndLightingPicksTheLitOne) {
  // The vertex size alone selects the pair for 16 and 24 bytes. At 36 bytes two pairs are
  // possible, and the lighting state decides between them.
  const struct {
    int32_t stride;
    bool lighting;
    int pair;
  } cases[] = {
      {16, false, GR_PAIR_COLOUR}, {24, false, GR_PAIR_TEXTURED}, {36, false, GR_PAIR_UNLIT}, {36, true, GR_PAIR_LIT},
  };
  for (const auto& c : cases) {
    // Set for each case, so that the lighting of one case does not carry into the next.
    GR_State_SetRenderState(GR_RS_LIGHTING, c.lighting);
    device().ClearLog();
    void* p = GR_Batch_Alloc(PR_TRIANGLELIST, nullptr, uint32_t(c.stride), 3);
    // The vertices' contents do not matter here, only which shaders the draw is made with.
    std::memset(p, 0, size_t(c.stride) * 3);
    GR_Batch_Flush();
    ASSERT_EQ(device().draws.size(), 1u);
    EXPECT_EQ(device().draws[0].vertexShader, GR_D3D_GetBuiltinShader(c.pair, GPU_STAGE_VERTEX)) << c.stride;
    EXPECT_EQ(device().draws[0].pixelShader, GR_D3D_GetBuiltinShader(c.pair, GPU_STAGE_PIXEL)) << c.stride;
  }
}

}  // namespace

namespace {
using FrozenBufferTest = GraphicsTest;

TEST_F(FrozenBufferTest, AFrozenBufferDrawsFromItsOwnDeviceBufferAfterTheBatch) {
  DeviceVertexBuffer frozen;
  // Three vertices of 16 bytes make the 48 bytes checked next.
  ASSERT_TRUE(frozen.Create(16, 3, 0));
  EXPECT_EQ(frozen.size, 48);
  // Four vertices are 64 bytes, one more vertex than the buffer holds, so the update has something
  // to cut.
  const ColourVertex v[4] = {{1, 2, 3, 0xFF0000FFu}, {4, 5, 6, 0xFF00FF00u}, {7, 8, 9, 0xFFFF0000u}, {0, 0, 0, 0}};
  frozen.Update(v, sizeof(v));  // cut to the buffer's size
  WriteQuad(nullptr, 0, 0, 1);
  // This draw bypasses the batch, so the quad still queued has to be flushed ahead of it to keep
  // the drawing order.
  GR_Batch_DrawFrozen(PR_TRIANGLELIST, 3, 0, 16, nullptr, &frozen);
  ASSERT_EQ(device().draws.size(), 2u);  // the pending quad first
  const GPUDrawRecord& d = device().draws[1];
  EXPECT_EQ(d.buffer, frozen.buffer);
  ASSERT_EQ(d.vertices.size(), 48u);
  // The recorded bytes are the first three vertices unchanged, and the fourth was left out.
  EXPECT_EQ(std::memcmp(d.vertices.data(), v, 48), 0);
  GR_Batch_DrawFrozen(PR_TRIANGLELIST, 3, 0, 16, nullptr, nullptr);  // no buffer: nothing
  EXPECT_EQ(device().draws.size(), 2u);
  // A triangle strip can be frozen as it is, but a fan cannot. In the batch, a fan is drawn only
  // after being rewritten as list vertices.
  EXPECT_TRUE(GR_CanFreezePrimitive(PR_TRIANGLESTRIP));
  EXPECT_FALSE(GR_CanFreezePrimitive(PR_TRIANGLEFAN));
  EXPECT_TRUE(GR_Format_CanUseBuiltinShader(0x16));
  EXPECT_FALSE(GR_Format_CanUseBuiltinShader(0x12));
  frozen.Release();
}
}  // namespace
