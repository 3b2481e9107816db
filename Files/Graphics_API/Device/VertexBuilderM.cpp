/*
 * Collects the vertices of immediate draws in one block of memory and sends them to the device in
 * merged draw calls. GR_Batch_Alloc hands out room in the block while type, texture, format and
 * render states stay the same; a change makes it call GR_Batch_Flush, which copies the block into
 * a buffer from a ring and draws it through DrawBuffer. DrawBuffer also serves frozen buffers and
 * picks shaders and input layout from the current game shader or the vertex format.
 * GR_D3D_CreateBuiltinShaders has to run before the built-in pairs can draw. GR_Batch_EndFrame
 * belongs after the frame's last flush: it lets ring buffers be reused and drops whatever is still
 * pending.
 */
#include "Files/Graphics_API/Device/VertexBuilderM.h"

#include <cstring>
#include <initializer_list>

#include "Files/Base/Common_TimingBars.h"
#include "Files/Buffer/Draw/Buffer_Vertex.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/Graphics_API/Device/ShaderM.h"
#include "Files/Graphics_API/Device/StateManagerM.h"
#include "Files/Graphics_API/Device/TexturesM.h"
#include "Files/Graphics_API/Device/VertexBuilderM_TexelGrid.h"
#include "Files/Shader/Shader_Main.h"
#include "Platform/MemoryManager/MemoryManager.h"
#include "Files/Debug/Profiler/Profiler.h"

namespace {
constexpr int32_t kInitialBlockBytes = 1 << 20;

// Bits of a vertex format's usage mask (1 << usage).
enum VertexUsageBit : int32_t {
  USAGE_BIT_POSITION = 1 << 1,
  USAGE_BIT_COLOUR = 1 << 2,
  USAGE_BIT_NORMAL = 1 << 3,
  USAGE_BIT_TEXCOORD = 1 << 4,
};
// The usage masks the built-in pairs draw, matched exactly.
constexpr int32_t kMaskColoured = USAGE_BIT_POSITION | USAGE_BIT_COLOUR;
constexpr int32_t kMaskTextured = kMaskColoured | USAGE_BIT_TEXCOORD;
constexpr int32_t kMaskLitTextured = kMaskTextured | USAGE_BIT_NORMAL;

// The open batch. A type of -1 means none is open, so the next request cannot merge. pending and
// capacity count vertices of the current stride, while blockSize counts bytes, so capacity has to
// be worked out again whenever stride or blockSize changes.
struct BatchState {
  int32_t type = -1;
  TextureD3D* texture = nullptr;
  uint32_t format = 0;
  int32_t stride = 1;
  bool flushNext = false;
  int32_t pending = 0;
  uint8_t* block = nullptr;
  int32_t blockSize = 0;
  int32_t capacity = 0;
};
BatchState s_batch;
GRBatchStats s_stats = {};

// The ring is a singly linked list that ends in null; ChooseBuffer wraps from the tail back to the
// head. s_current is the buffer being filled and has to be cleared whenever the list is freed.
DeviceVertexBuffer* s_ringHead = nullptr;
DeviceVertexBuffer* s_current = nullptr;
int32_t s_ringCount = 0;
// Compared with each buffer's lastFrameUsed to tell which ring buffers hold vertices drawn in the
// present frame.
uint64_t s_batchFrame = 0;

GPUHandle s_vs[GR_PAIR_COUNT] = {}, s_ps[GR_PAIR_COUNT] = {};
// The pixel stages with the alpha test and fog; s_ps are the plain ones,
// s_psWhite the plain ones for white vertices.
GPUHandle s_psFull[GR_PAIR_COUNT] = {};
GPUHandle s_psWhite[GR_PAIR_COUNT] = {};

// What the vertex colours of the batch being drawn are known to be; all
// false outside a batch's draw.
struct BatchColours {
  bool white;           // every vertex 0xFFFFFFFF
  bool alphaOne;        // every vertex's alpha byte 0xFF
  bool texelsAtPixels;  // GR_Batch_TexelsAtPixels
};
BatchColours s_drawn = {};

// The colours of count vertices of a built-in size (16, 24 or 36 bytes);
// nothing is known of other formats.
BatchColours ScanColours(const uint8_t* block, int32_t count, uint32_t format) {
  // Where the colour lies in each built-in vertex; these offsets have to agree with the COLOR
  // elements in GR_D3D_CreateBuiltinShaders.
  const int32_t at = format == 16 ? 12 : format == 24 ? 8 : format == 36 ? 24 : -1;
  // An empty batch has to leave here: with nothing to AND, all would stay 0xFFFFFFFF and the batch
  // would pass for white.
  if (at < 0 || count <= 0) return {};
  uint32_t all = ~0u;
  for (int32_t i = 0; i < count; ++i) {
    uint32_t c;
    std::memcpy(&c, block + static_cast<size_t>(i) * format + static_cast<size_t>(at), 4);
    // A bit survives only if every vertex has it set. 0xFFFFFFFF and 0xFF00FF00 give 0xFF00FF00:
    // not white, but the top byte is still 0xFF, so alphaOne holds.
    all &= c;
  }
  return {all == ~0u, all >> 24 == 0xFF, false};
}

// The pair's pixel stage for the current alpha-test and fog states and the
// batch's colours: with white vertices the colour is left out (multiplying
// by one changes nothing), except where lighting makes the colour.
GPUHandle PixelShaderFor(int pair) {
  const StateManagerValues& v = StateManager_GetValues();
  if (v.alphaTestEnable || v.fogEnable) return s_psFull[pair];
  return s_drawn.white && pair != GR_PAIR_LIT ? s_psWhite[pair] : s_ps[pair];
}

// What the device may know of the pixels' alpha: every built-in pixel stage
// gives the vertex alpha, times the texel's where the pair is textured.
uint32_t DrawHintsFor(int pair) {
  uint32_t hints = 0;
  // With every vertex alpha at one, an untextured pixel's alpha is one, while a textured pixel's
  // alpha is that of its texel.
  if (s_drawn.alphaOne) hints |= pair == GR_PAIR_COLOUR ? GPU_DRAW_ALPHA_ONE : GPU_DRAW_ALPHA_OF_STAGE0;
  if (s_drawn.texelsAtPixels && pair == GR_PAIR_TEXTURED) hints |= GPU_DRAW_TEXELS_AT_PIXELS;
  return hints;
}

// Stage 0 filters linearly, so that the batch's texel grid is worth a look.
bool Stage0Linear() {
  const StateManagerValues& v = StateManager_GetValues();
  return v.mipFilter[0] != 2 && (v.magFilter[0] == 1 || v.minFilter[0] == 1);
}
// Layouts of the 36-, 16- and 24-byte vertices.
GPUHandle s_layout36 = 0, s_layout16 = 0, s_layout24 = 0;

// Input layouts of custom formats, per built-in vertex shader.
struct LayoutCacheEntry {
  int32_t format;
  GPUHandle layout;
};
// A growing array searched from the front, with the index of the last hit tried first. lastUsed is
// -1 until there is an entry.
struct InputLayoutCache {
  LayoutCacheEntry* entries = nullptr;
  int32_t count = 0;
  int32_t lastUsed = -1;
};
InputLayoutCache s_layoutCaches[GR_PAIR_COUNT];

// The layouts were made against s_vs[pair], so the cache is emptied together with that shader.
// Entries whose layout is 0 have nothing to release.
void InputLayoutCache_Clear(InputLayoutCache& cache) {
  for (int32_t i = 0; i < cache.count; ++i) {
    if (cache.entries[i].layout && g_GPUDevice) g_GPUDevice->Release(cache.entries[i].layout);
  }
  QZ_FREE(cache.entries);
  cache = InputLayoutCache{};
}

GPUHandle InputLayout_Get(int pair, VertexFormat* format) {
  InputLayoutCache& cache = s_layoutCaches[pair];
  if (cache.lastUsed >= 0 && cache.entries[cache.lastUsed].format == format->id) {
    return cache.entries[cache.lastUsed].layout;
  }
  for (int32_t i = 0; i < cache.count; ++i) {
    if (cache.entries[i].format == format->id) {
      cache.lastUsed = i;
      return cache.entries[i].layout;
    }
  }
  // A format without input elements, or one the device refuses, gives layout 0. That 0 is cached
  // as well, so creation is not tried again for this format until the cache is cleared; DrawBuffer
  // then skips the draw.
  GPUHandle layout = format->inputElements ? g_GPUDevice->CreateInputLayout(
                                                 format->inputElements, static_cast<uint32_t>(format->elementCount),
                                                 s_vs[pair])
                                           : 0;
  GR_D3D_CheckResult(layout != 0, "GR_D3D_Device->CreateInputLayout", __FILE__, __LINE__);
  cache.entries = static_cast<LayoutCacheEntry*>(
      QZ_REALLOC(cache.entries, sizeof(LayoutCacheEntry) * static_cast<size_t>(cache.count + 1)));
  cache.entries[cache.count] = {format->id, layout};
  cache.lastUsed = cache.count++;
  return layout;
}

// Copies the four corners (vertices 0, 1, 2 and 4) of each six-vertex quad
// as the quad writers leave them (0, 1, 2, 2, 3, 0); false, with the copy
// left unfinished, at the first six vertices that are not such a quad.
template <size_t S>
bool CopyQuadCornersOf(uint8_t* dst, const uint8_t* block, int32_t quads) {
  for (int32_t i = 0; i < quads; ++i, block += 6 * S, dst += 4 * S) {
    // Vertex 3 must repeat vertex 2 and vertex 5 must repeat vertex 0, byte for byte. Values that
    // are equal but stored differently, such as 0.0 and -0.0, do not count as a repeat.
    if (std::memcmp(block + 3 * S, block + 2 * S, S) != 0 || std::memcmp(block + 5 * S, block, S) != 0) return false;
    std::memcpy(dst, block, 3 * S);
    // Vertex 4 of the six is the fourth corner. At 16 bytes a vertex, the 96 bytes of a quad
    // shrink to 64.
    std::memcpy(dst + 3 * S, block + 4 * S, S);
  }
  return true;
}

bool CopyQuadCorners(uint8_t* dst, const uint8_t* block, int32_t quads, int32_t stride) {
  switch (stride) {
    case 16: return CopyQuadCornersOf<16>(dst, block, quads);
    case 24: return CopyQuadCornersOf<24>(dst, block, quads);
    case 36: return CopyQuadCornersOf<36>(dst, block, quads);
    default: break;
  }
  // The same test and copy for strides known only at run time, as custom formats may have.
  const size_t s = static_cast<size_t>(stride);
  for (int32_t i = 0; i < quads; ++i, block += 6 * s, dst += 4 * s) {
    if (std::memcmp(block + 3 * s, block + 2 * s, s) != 0 || std::memcmp(block + 5 * s, block, s) != 0) return false;
    std::memcpy(dst, block, 3 * s);
    std::memcpy(dst + 3 * s, block + 4 * s, s);
  }
  return true;
}

// Whether the pending vertices may go to the device as quads: only under
// the built-in shaders, as a game shader may read the vertex's index.
bool MayDrawQuads(int32_t type, int32_t count) {
  return type == PR_TRIANGLELIST && count > 0 && count % 6 == 0 && !Shader_GetCurrent() &&
         g_GPUDevice->DrawsQuads();
}

void DrawCount(IGPUDevice* device, int32_t count, bool quads) {
  if (quads) {
    // count is still that of the triangle list: 12 vertices are 2 quads, although only 8 corners
    // lie in the buffer. The start is 0 in both calls because the byte offset was given when the
    // buffer was bound.
    device->DrawQuads(static_cast<uint32_t>(count / 6), 0);
  } else {
    device->Draw(static_cast<uint32_t>(count), 0);
  }
}

void DrawBuffer(int32_t type, int32_t count, int32_t byteOffset, uint32_t format, GPUHandle buffer, bool quads);

// Picks the ring buffer the next batch of bytes goes into and its offset.
DeviceVertexBuffer* ChooseBuffer(int32_t bytes, int32_t stride, uint32_t format) {
  // Appending to the current buffer comes first. Batches of different formats may share a buffer,
  // so the bytes already used need not be a multiple of the new stride.
  if (s_current) {
    int32_t offset = s_current->used;
    // Rounds up to a whole number of vertices: after five 16-byte vertices (80 bytes) a 24-byte
    // batch starts at (80 / 24 + 1) * 24 = 96.
    if (offset % stride != 0) offset = (offset / stride + 1) * stride;
    if (offset + bytes <= s_current->size) {
      s_current->used = offset;
      return s_current;
    }
  }
  if (s_current) {
    int32_t tried = 0;
    DeviceVertexBuffer* b = s_current;
    // The walk begins behind the current buffer and ends with the current one itself, so that one
    // is also reused if it is large enough and was last written in an earlier frame.
    do {
      b = b->next ? b->next : s_ringHead;
      ++tried;
      // A buffer written this frame is not restarted, as the draws already issued from it may
      // still need its vertices.
      if (b->size >= bytes && b->lastFrameUsed < s_batchFrame) {
        if (tried > s_stats.mostBuffersTried) s_stats.mostBuffersTried = tried;
        b->used = 0;
        s_current = b;
        return b;
      }
    } while (b != s_current);
    if (tried > s_stats.mostBuffersTried) s_stats.mostBuffersTried = tried;
  }
  auto* created = new DeviceVertexBuffer;
  int32_t size = bytes > GR_BATCH_MAX_BYTES ? bytes : GR_BATCH_MAX_BYTES;
  // Create takes a vertex count, so the size is cut to whole vertices. bytes is itself a multiple
  // of the stride, so the batch still fits.
  created->Create(format, size / stride, DVB_FLAG_DYNAMIC);
  DeviceVertexBuffer** tail = &s_ringHead;
  while (*tail) tail = &(*tail)->next;
  *tail = created;
  ++s_ringCount;
  created->used = 0;
  s_current = created;
  return created;
}

}  // namespace

// Without the id bit the format word is the vertex size itself, so 24 means 24 bytes. An unknown
// id is logged and gives 1, which callers can still divide by.
int32_t GR_Batch_Stride(uint32_t format) {
  if (!(format & VERTEX_FORMAT_ID_BIT)) return static_cast<int32_t>(format);
  VertexFormat* f = VertexFormat_Find(static_cast<int32_t>(format));
  if (!f) {
    g_DebugConsole->Output("Invalid vertex format: 0x%x\n", format);
    return 1;
  }
  return f->stride;
}

// Further usages are allowed: position, colour and texcoord (0x16) pass, position and texcoord
// without colour (0x12) do not.
bool GR_Format_CanUseBuiltinShader(int32_t usageMask) { return (usageMask & kMaskColoured) == kMaskColoured; }
// A fan is turned into a triangle list only in GR_Batch_Flush. Frozen buffers go to DrawBuffer as
// they are, without that step.
bool GR_CanFreezePrimitive(int32_t type) { return type != PR_TRIANGLEFAN; }

// Returns room for count vertices that the caller has to fill before the next request or flush,
// since either may draw the block, reuse it from its start or move it. The vertices count as
// pending at once; those left unwritten have to be handed back with GR_Batch_GiveBack.
void* GR_Batch_Alloc(int32_t type, TextureD3D* texture, uint32_t format, int32_t count) {
  ++s_stats.requests;
  BatchState& b = s_batch;
  int32_t base;
  // Dirty render states end the batch too, because the pending vertices were queued under the
  // states before the change.
  if (type == b.type && texture == b.texture && format == b.format && GR_State_AnyDirty() == 0 && !b.flushNext &&
      b.pending + count <= b.capacity) {
    base = b.pending;
  } else {
    // Read before the flush sets pending to 0; it is needed below to decide how far the block
    // should grow.
    int32_t old = b.pending;
    GR_Batch_Flush();
    b.type = type;
    b.texture = texture;
    b.format = format;
    b.stride = GR_Batch_Stride(format);
    // Keeps the divisions by stride valid when a format reports a stride of zero or less.
    if (b.stride <= 0) b.stride = 1;
    b.capacity = b.blockSize / b.stride;
    // Strips and fans cannot be joined: a second one appended to the first would be connected to
    // it by extra lines or triangles. Each therefore gets a batch of its own.
    b.flushNext = type == PR_LINESTRIP || type == PR_TRIANGLESTRIP || type == PR_TRIANGLEFAN;
    // base only sizes the block; the vertices are written at pending. If the full block caused the
    // flush, the old count is included so that the next such run fits in one batch. At 24 bytes a
    // 1 MiB block holds 43690 vertices: 43000 pending plus 1000 more need 1056000 bytes, so the
    // block doubles to 2 MiB, provided 44000 is within GR_BATCH_MAX_VERTS.
    base = (old + count > b.capacity && old + count <= GR_BATCH_MAX_VERTS) ? old : 0;
  }
  // The block starts at a size that holds the largest request, so batches
  // merge from the first frame instead of after the block has grown.
  if (!b.block) {
    b.block = static_cast<uint8_t*>(QZ_ALLOC_NOZERO(kInitialBlockBytes));
    b.blockSize = kInitialBlockBytes;
    b.capacity = b.blockSize / b.stride;
  }
  // Worked out in 64 bits so that the product of count and stride cannot wrap before it is
  // compared.
  int64_t needed = static_cast<int64_t>(base + count) * b.stride;
  if (needed > b.blockSize) {
    int64_t size = 1;
    while (size < needed) size <<= 1;
    // Growth happens only after a flush, as a merged request already fits the capacity. No undrawn
    // vertices are in the block when it moves, but pointers handed out earlier become invalid.
    b.block = static_cast<uint8_t*>(QZ_REALLOC(b.block, static_cast<size_t>(size)));
    b.blockSize = static_cast<int32_t>(size);
    b.capacity = b.blockSize / b.stride;
  }
  void* out = b.block + static_cast<size_t>(b.pending) * b.stride;
  b.pending += count;
  return out;
}

// Takes vertices off the end of the batch, so it has to follow the request it trims, before
// another one is made. The clamp covers a flush in between, which has already set pending to 0.
void GR_Batch_GiveBack(int32_t count) {
  s_batch.pending -= count;
  if (s_batch.pending < 0) s_batch.pending = 0;
}

void GR_Batch_Flush() {
  BatchState& b = s_batch;
  if (b.type >= 0 && g_GPUDevice && b.pending > 0) {
    QZ_PROFILE(PROFILE_SECTION, PROFILE_GraphicsFlush);
    if (b.pending > s_stats.largestBatch) s_stats.largestBatch = b.pending;
    bool fan = b.type == PR_TRIANGLEFAN;
    int32_t drawType = fan ? PR_TRIANGLELIST : b.type;
    // A fan of n vertices is n - 2 triangles: 5 vertices become 9 list vertices. Fewer than 3 make
    // no triangle, and nothing is drawn.
    int32_t drawCount = fan ? (b.pending >= 3 ? (b.pending - 2) * 3 : 0) : b.pending;
    int32_t bytes = drawCount * b.stride;
    bool quads = false;
    if (drawCount > 0) {
      DeviceVertexBuffer* buffer = ChooseBuffer(bytes, b.stride, b.format);
      // The second argument is true only when writing starts at the front of the buffer; otherwise
      // the batch goes behind vertices that earlier draws may still use.
      auto* mapped = static_cast<uint8_t*>(g_GPUDevice->MapBuffer(buffer->buffer, buffer->used == 0));
      buffer->lastFrameUsed = s_batchFrame;
      if (mapped) {
        uint8_t* dst = mapped + buffer->used;
        // The quad test runs while copying. If it fails midway, dst has not moved, and the full
        // copy below overwrites the partial one; the room was chosen for the full size, so it
        // fits.
        quads = MayDrawQuads(b.type, b.pending) && CopyQuadCorners(dst, b.block, b.pending / 6, b.stride);
        if (quads) {
          // Only the corners were written, so used advances by less: 12 vertices of 24 bytes take
          // 192 bytes instead of 288.
          bytes = drawCount / 6 * 4 * b.stride;
        } else if (fan) {
          size_t s = static_cast<size_t>(b.stride);
          // Every triangle starts at vertex 0: five vertices give (0, 1, 2), (0, 2, 3) and (0, 3,
          // 4).
          for (int32_t i = 1; i <= b.pending - 2; ++i) {
            std::memcpy(dst, b.block, s);
            std::memcpy(dst + s, b.block + i * s, s);
            std::memcpy(dst + 2 * s, b.block + (i + 1) * s, s);
            dst += 3 * s;
          }
        } else {
          std::memcpy(dst, b.block, static_cast<size_t>(bytes));
        }
        g_GPUDevice->UnmapBuffer(buffer->buffer);
      }
      TextureD3D_Set(static_cast<uint32_t>(Shader_GetBaseTextureSlot()), b.texture);
      // s_drawn has to be set before DrawBuffer, which reads it to choose the pixel stage and the
      // hints. It is cleared right after, so that frozen draws do not inherit what was known of
      // this batch.
      s_drawn = ScanColours(b.block, b.pending, b.format);
      s_drawn.texelsAtPixels = !Shader_GetCurrent() && Stage0Linear() &&
                               GR_Batch_TexelsAtPixels(b.block, b.pending, b.type, b.format, b.texture);
      DrawBuffer(drawType, drawCount, buffer->used, b.format, buffer->buffer, quads);
      s_drawn = {};
      // Moved on only after the draw, which needs used as the byte offset where this batch starts.
      buffer->used += bytes;
      s_stats.vertices += drawCount;
      ++s_stats.drawCalls;
      ++g_TimingCounters[1];  // the overlay's batch flushes
    }
  }
  // Done even when nothing was drawn, so a flush always closes the batch.
  b.type = -1;
  b.flushNext = true;
  b.pending = 0;
  // Changed states are applied only now, after the vertices queued before the change have been
  // drawn.
  GR_State_ApplyDirty();
}

// Pending vertices are dropped here, not drawn. Raising the frame number makes the ring buffers
// filled so far available again. The per-frame counts restart, while the largest values seen are
// kept.
void GR_Batch_EndFrame() {
  ++s_batchFrame;
  s_batch.type = -1;
  s_batch.pending = 0;
  if (s_stats.vertices > s_stats.largestFrame) s_stats.largestFrame = s_stats.vertices;
  s_stats.vertices = 0;
  s_stats.requests = 0;
  s_stats.drawCalls = 0;
}

void GR_D3D_DrawBuffer(int32_t type, int32_t count, int32_t byteOffset, uint32_t format, GPUHandle buffer) {
  DrawBuffer(type, count, byteOffset, format, buffer, false);
}

namespace {
// With quads, the count vertices of the triangle list are in the buffer as
// the four corners of each quad (CopyQuadCorners).
void DrawBuffer(int32_t type, int32_t count, int32_t byteOffset, uint32_t format, GPUHandle buffer, bool quads) {
  IGPUDevice* device = g_GPUDevice;
  if (!device) return;
  int32_t stride = GR_Batch_Stride(format);
  // These starting values stay in force for a game shader without a device shader and for formats
  // that none of the cases below match.
  GPUHandle layout = s_layout36;
  int pair = GR_PAIR_COLOUR;
  bool builtIn;
  Shader* shader = Shader_GetCurrent();
  if (DeviceShader* game = shader ? DeviceShader_Get(shader->deviceShader) : nullptr) {
    GPUHandle gameLayout = DeviceShader_GetInputLayout(game, format);
    if (!gameLayout) {
      g_DebugConsole->Write("Draw failed due to invalid input layout\n");
      return;
    }
    DeviceShader_BindBuffers(game);
    device->SetVertexBuffer(buffer, static_cast<uint32_t>(stride), static_cast<uint32_t>(byteOffset));
    // Types 1 to 5 are passed on as topology numbers unchanged; any other type is drawn as points.
    device->SetTopology(type >= 1 && type <= 5 ? static_cast<uint32_t>(type) : GPU_TOPOLOGY_POINTS);
    device->SetInputLayout(gameLayout);
    device->SetShaders(game->vertexShader, game->pixelShader);
    StateManager_MarkDirty(SM_DIRTY_MATRICES | SM_DIRTY_VERTEX_MATERIAL | SM_DIRTY_LIGHTING | SM_DIRTY_PIXEL_MATERIAL);
    StateManager_Apply(false);
    DrawCount(device, count, quads);
    return;
  }
  if (shader) {
    // A game shader that could not be built draws with the defaults.
    builtIn = false;
    StateManager_MarkDirty(SM_DIRTY_MATRICES | SM_DIRTY_VERTEX_MATERIAL | SM_DIRTY_LIGHTING |
                           SM_DIRTY_PIXEL_MATERIAL);
  } else if (format & VERTEX_FORMAT_ID_BIT) {
    builtIn = true;
    VertexFormat* f = VertexFormat_Find(static_cast<int32_t>(format));
    int32_t mask = f ? f->usageMask : 0;
    if (mask == kMaskColoured) {
      pair = GR_PAIR_COLOUR;
    } else if (mask == kMaskTextured) {
      pair = GR_PAIR_TEXTURED;
    } else if (mask == kMaskLitTextured) {
      // Both pairs take the same vertices; only the lighting state at the time of the draw decides
      // between them.
      pair = GR_State_GetRenderState(GR_RS_LIGHTING) ? GR_PAIR_LIT : GR_PAIR_UNLIT;
    }
    if (f && (mask == kMaskColoured || mask == kMaskTextured || mask == kMaskLitTextured)) {
      layout = InputLayout_Get(pair, f);
    }
  } else {
    builtIn = true;
    switch (stride) {
      case 16: layout = s_layout16; pair = GR_PAIR_COLOUR; break;
      case 24: layout = s_layout24; pair = GR_PAIR_TEXTURED; break;
      case 36:
        layout = s_layout36;
        pair = GR_State_GetRenderState(GR_RS_LIGHTING) ? GR_PAIR_LIT : GR_PAIR_UNLIT;
        break;
      default: break;
    }
  }
  if (!layout) {
    g_DebugConsole->Write("Draw failed due to invalid input layout\n");
    return;
  }
  device->SetVertexBuffer(buffer, static_cast<uint32_t>(stride), static_cast<uint32_t>(byteOffset));
  device->SetTopology(type >= 1 && type <= 5 ? static_cast<uint32_t>(type) : GPU_TOPOLOGY_POINTS);
  device->SetInputLayout(layout);
  // Without the fixed buffers' upload the full stage reads what they last held.
  device->SetShaders(s_vs[pair], builtIn ? PixelShaderFor(pair) : s_psFull[pair]);
  StateManager_Apply(builtIn);
  const uint32_t hints = builtIn ? DrawHintsFor(pair) : 0;
  // Hints describe this one draw, so they are set back to 0 after it; otherwise the next draw
  // would run under claims that need not hold for its vertices.
  if (hints) device->SetDrawHints(hints);
  DrawCount(device, count, quads);
  if (hints) device->SetDrawHints(0);
}
}  // namespace

void GR_Batch_DrawFrozen(int32_t type, int32_t count, int32_t byteOffset, uint32_t format, TextureD3D* texture,
                         DeviceVertexBuffer* buffer) {
  if (!buffer) return;
  // Draws what was queued earlier first, which keeps the drawing order and applies changed states
  // before the frozen vertices are drawn.
  GR_Batch_Flush();
  TextureD3D_Set(static_cast<uint32_t>(Shader_GetBaseTextureSlot()), texture);
  GR_D3D_DrawBuffer(type, count, byteOffset, format, buffer->buffer);
  ++s_stats.drawCalls;
}

void GR_Batch_Shutdown() {}

// Vertices already queued with this texture are then drawn with none. Clearing the pointer also
// keeps a new texture at the same address from merging into the old batch.
void GR_Batch_ForgetTexture(TextureD3D* texture) {
  if (s_batch.texture == texture) s_batch.texture = nullptr;
}

// Whether a device buffer was made shows in buffer being nonzero, not in the return value, which
// is true in either case.
bool DeviceVertexBuffer::Create(uint32_t formatWord, int32_t vertexCount, int32_t createFlags) {
  format = formatWord;
  stride = GR_Batch_Stride(formatWord);
  flags = createFlags;
  size = vertexCount * stride;
  buffer = g_GPUDevice ? g_GPUDevice->CreateBuffer(static_cast<uint32_t>(size), false, (createFlags & 2) != 0) : 0;
  GR_D3D_CheckResult(buffer != 0, "GR_D3D_Device->CreateBuffer", __FILE__, __LINE__);
  return true;
}

// Replaces the contents from byte 0; data beyond the buffer's size is cut off.
void DeviceVertexBuffer::Update(const void* data, int32_t bytes) {
  if (!buffer || !g_GPUDevice) return;
  g_GPUDevice->UpdateBuffer(buffer, 0, data, static_cast<uint32_t>(bytes < size ? bytes : size));
}

void DeviceVertexBuffer::Release() {
  if (buffer && g_GPUDevice) g_GPUDevice->Release(buffer);
  buffer = 0;
}

void GR_D3D_CreateBuiltinShaders() {
  // Drops the earlier set first, so calling this again does not leak handles. It also empties the
  // ring and the layout caches, which are filled again as draws need them.
  GR_D3D_ReleaseBatchResources();
  IGPUDevice* device = g_GPUDevice;
  if (!device) return;
  for (int pair = 0; pair < GR_PAIR_COUNT; ++pair) {
    s_vs[pair] = device->CreateShader(GPU_STAGE_VERTEX, g_BuiltinVertexShaders[pair]);
    s_ps[pair] = device->CreateShader(GPU_STAGE_PIXEL, g_BuiltinPlainPixelShaders[pair]);
    s_psFull[pair] = device->CreateShader(GPU_STAGE_PIXEL, g_BuiltinPixelShaders[pair]);
    s_psWhite[pair] = device->CreateShader(GPU_STAGE_PIXEL, g_BuiltinWhitePixelShaders[pair]);
    // Each vertex stage is prepared with all three of its pixel stages, since PixelShaderFor may
    // switch between them from one draw to the next.
    GR_D3D_CheckResult(s_vs[pair] && s_ps[pair] && s_psFull[pair] && s_psWhite[pair] &&
                           device->PrepareShaderPair(s_vs[pair], s_ps[pair]) &&
                           device->PrepareShaderPair(s_vs[pair], s_psFull[pair]) &&
                           device->PrepareShaderPair(s_vs[pair], s_psWhite[pair]),
                       "GR_D3D_Device->CreateVertexShader", __FILE__, __LINE__);
  }
  static const GPUInputElement k36[] = {{"POSITION", 0, GPU_FORMAT_RGB32_FLOAT, 0},
                                        {"NORMAL", 0, GPU_FORMAT_RGB32_FLOAT, 12},
                                        {"COLOR", 0, GPU_FORMAT_RGBA8_UNORM, 24},
                                        {"TEXCOORD", 0, GPU_FORMAT_RG32_FLOAT, 28}};
  static const GPUInputElement k16[] = {{"POSITION", 0, GPU_FORMAT_RGB32_FLOAT, 0},
                                        {"COLOR", 0, GPU_FORMAT_RGBA8_UNORM, 12}};
  static const GPUInputElement k24[] = {{"TEXCOORD", 0, GPU_FORMAT_RG32_FLOAT, 0},
                                        {"COLOR", 0, GPU_FORMAT_RGBA8_UNORM, 8},
                                        {"POSITION", 0, GPU_FORMAT_RGB32_FLOAT, 12}};
  // Layouts are created against a vertex shader, so they come after the loop. The 36-byte one is
  // made with the unlit shader and serves the lit pair too.
  s_layout36 = device->CreateInputLayout(k36, 4, s_vs[GR_PAIR_UNLIT]);
  s_layout16 = device->CreateInputLayout(k16, 2, s_vs[GR_PAIR_COLOUR]);
  s_layout24 = device->CreateInputLayout(k24, 3, s_vs[GR_PAIR_TEXTURED]);
  GR_D3D_CheckResult(s_layout36 && s_layout16 && s_layout24, "GR_D3D_Device->CreateInputLayout", __FILE__,
                     __LINE__);
}

// Frees the device objects and their records but keeps the vertex block and the batch state.
// Without a device the handles are only set to 0.
void GR_D3D_ReleaseBatchResources() {
  IGPUDevice* device = g_GPUDevice;
  while (s_ringHead) {
    // Read before the delete, as the link lies in the buffer's own record.
    DeviceVertexBuffer* next = s_ringHead->next;
    s_ringHead->Release();
    delete s_ringHead;
    s_ringHead = next;
  }
  s_current = nullptr;
  s_ringCount = 0;
  for (GPUHandle* h : {&s_layout36, &s_layout16, &s_layout24}) {
    if (*h && device) device->Release(*h);
    *h = 0;
  }
  for (int pair = 0; pair < GR_PAIR_COUNT; ++pair) {
    if (s_vs[pair] && device) device->Release(s_vs[pair]);
    if (s_ps[pair] && device) device->Release(s_ps[pair]);
    if (s_psFull[pair] && device) device->Release(s_psFull[pair]);
    if (s_psWhite[pair] && device) device->Release(s_psWhite[pair]);
    s_vs[pair] = s_ps[pair] = s_psFull[pair] = s_psWhite[pair] = 0;
    InputLayoutCache_Clear(s_layoutCaches[pair]);
  }
}

// For a device that is gone: every handle is set to 0 first, so the release at the end frees only
// the records and makes no device calls. The order matters, because that release would otherwise
// pass stale handles to g_GPUDevice if it is set.
void GR_D3D_ForgetBatchResources() {
  for (DeviceVertexBuffer* b = s_ringHead; b; b = b->next) b->buffer = 0;
  for (int pair = 0; pair < GR_PAIR_COUNT; ++pair) {
    for (int32_t i = 0; i < s_layoutCaches[pair].count; ++i) s_layoutCaches[pair].entries[i].layout = 0;
    s_vs[pair] = s_ps[pair] = s_psFull[pair] = s_psWhite[pair] = 0;
  }
  s_layout36 = s_layout16 = s_layout24 = 0;
  GR_D3D_ReleaseBatchResources();
}

// A reference to the live counters: the per-frame ones go back to 0 in GR_Batch_EndFrame, so they
// have to be read before it.
const GRBatchStats& GR_Batch_GetStats() { return s_stats; }
int32_t GR_Batch_PendingCount() { return s_batch.pending; }
int32_t GR_Batch_Type() { return s_batch.type; }
uint64_t GR_Batch_FrameCounter() { return s_batchFrame; }
DeviceVertexBuffer* GR_Batch_Ring() { return s_ringHead; }
int32_t GR_Batch_RingCount() { return s_ringCount; }

// For the pixel stage this gives the plain shader, not the one with alpha test and fog or the one
// for white vertices. A pair out of range gives 0.
GPUHandle GR_D3D_GetBuiltinShader(int pair, GPUStage stage) {
  if (pair < 0 || pair >= GR_PAIR_COUNT) return 0;
  return stage == GPU_STAGE_VERTEX ? s_vs[pair] : s_ps[pair];
}

// True only when every shader of every pair and all three fixed layouts exist; one failed creation
// is enough to make it false.
bool GR_D3D_BuiltinShadersReady() {
  for (int pair = 0; pair < GR_PAIR_COUNT; ++pair) {
    if (!s_vs[pair] || !s_ps[pair] || !s_psFull[pair] || !s_psWhite[pair]) return false;
  }
  return s_layout36 && s_layout16 && s_layout24;
}
