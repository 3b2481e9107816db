// The vertex batch. A drawing routine asks for room for n vertices of a
// primitive type, texture and vertex format, writes its vertices straight
// into the memory it gets and returns. Vertices gather in one growable
// staging block for as long as consecutive requests agree on type, texture
// and format and no render state changed; then the pending vertices are
// flushed: copied into a dynamic device buffer taken from a ring and drawn
// with one draw call. A fan is drawn as a triangle list. Also the built-in
// shader pairs and their input layouts, and the frozen buffers of the
// vertex-buffer builtins. Main thread only.
#pragma once

#include <cstdint>

#include "Linux/Linux_GPUDevice.h"

struct TextureD3D;
struct VertexFormat;

inline constexpr int32_t GR_BATCH_MAX_VERTS = 0x4000;
inline constexpr int32_t GR_BATCH_MAX_BYTES = 0x90000;
inline constexpr uint32_t DVB_FLAG_DYNAMIC = 2;

// Primitive types.
enum GRPrimitive : int32_t {
  PR_POINTLIST = 1,
  PR_LINELIST = 2,
  PR_LINESTRIP = 3,
  PR_TRIANGLELIST = 4,
  PR_TRIANGLESTRIP = 5,
  PR_TRIANGLEFAN = 6,
};

class DeviceVertexBuffer {
 public:
  DeviceVertexBuffer* next = nullptr;
  int32_t flags = 0;
  GPUHandle buffer = 0;
  uint32_t format = 0;
  int32_t stride = 0;
  int32_t used = 0;
  int32_t size = 0;
  uint64_t lastFrameUsed = 0;

  bool Create(uint32_t formatWord, int32_t vertexCount, int32_t createFlags);
  void Update(const void* data, int32_t bytes);
  bool IsValid() const { return true; }
  void Release();
};

// Per-frame and lasting counts for the debug overlay.
struct GRBatchStats {
  int32_t requests;
  int32_t drawCalls;
  int32_t vertices;
  int32_t largestBatch;
  int32_t largestFrame;
  int32_t mostBuffersTried;
};

void* GR_Batch_Alloc(int32_t type, TextureD3D* texture, uint32_t format, int32_t count);
void GR_Batch_GiveBack(int32_t count);
inline int32_t GR_Batch_MaxVerts() { return GR_BATCH_MAX_VERTS; }
inline int32_t GR_Batch_MaxBytes() { return GR_BATCH_MAX_BYTES; }
void GR_Batch_Flush();
void GR_Batch_EndFrame();
void GR_D3D_DrawBuffer(int32_t type, int32_t count, int32_t byteOffset, uint32_t format, GPUHandle buffer);
void GR_Batch_DrawFrozen(int32_t type, int32_t count, int32_t byteOffset, uint32_t format, TextureD3D* texture,
                         DeviceVertexBuffer* buffer);
void GR_Batch_Shutdown();
// Forgets the texture as the batch's (it is being freed or flushed).
void GR_Batch_ForgetTexture(TextureD3D* texture);

// The stride of a format word: a built-in size, or a custom format's
// stride (1 and "Invalid vertex format" for an unknown id).
int32_t GR_Batch_Stride(uint32_t format);
bool GR_Format_CanUseBuiltinShader(int32_t usageMask);
bool GR_CanFreezePrimitive(int32_t type);

void GR_D3D_CreateBuiltinShaders();
void GR_D3D_ReleaseBatchResources();
// Forgets the device objects without releasing them (the device is gone).
void GR_D3D_ForgetBatchResources();

// Inspection for the debug overlay and tests.
const GRBatchStats& GR_Batch_GetStats();
int32_t GR_Batch_PendingCount();
int32_t GR_Batch_Type();
uint64_t GR_Batch_FrameCounter();
DeviceVertexBuffer* GR_Batch_Ring();
int32_t GR_Batch_RingCount();

// The built-in shader pairs.
enum GRBuiltinPair : int {
  GR_PAIR_UNLIT = 0,     // position, normal, colour, texture coordinate: 36-byte vertices, lighting off
  GR_PAIR_LIT = 1,       // the same with lighting on
  GR_PAIR_COLOUR = 2,    // position and colour: 16-byte vertices
  GR_PAIR_TEXTURED = 3,  // texture coordinate, colour, position: 24-byte vertices
  GR_PAIR_COUNT
};
// The shader code of each pair's vertex and pixel stage; the plain pixel
// stage is the same without the alpha test and fog, drawn while both are off;
// the white one also leaves out the colour, for batches of white vertices.
extern const char* const g_BuiltinVertexShaders[GR_PAIR_COUNT];
extern const char* const g_BuiltinPixelShaders[GR_PAIR_COUNT];
extern const char* const g_BuiltinPlainPixelShaders[GR_PAIR_COUNT];
extern const char* const g_BuiltinWhitePixelShaders[GR_PAIR_COUNT];
// The device objects (0 before GR_D3D_CreateBuiltinShaders); the pixel
// stage named is the plain one, the one the default states draw with.
GPUHandle GR_D3D_GetBuiltinShader(int pair, GPUStage stage);
bool GR_D3D_BuiltinShadersReady();
