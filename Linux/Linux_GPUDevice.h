// The graphics device as the drawing code sees it: buffers, textures, render
// targets, shaders, input layouts, the four state groups (blend, depth and
// stencil, rasterizer, samplers) and draws. The drawing modules decide what
// to draw and when; only the calls below touch a device. Two back ends stand
// behind it: OpenGL 3.3 core on an SDL window (Linux_GLDevice) and a
// recording one that keeps every call for tests (Linux_RecordingDevice).
//
// Conventions every back end keeps (see ARCHITECTURE.md, "Drawing"):
// - clip space is z in 0..w, y up; the back end maps it to its own;
// - a render-target texture holds its rows top first, like an uploaded
//   image, so row 0 of a drawn surface is the top of what was drawn;
//   viewport, scissor and read-back rows count from the top everywhere;
// - matrices are 16 floats, row-major for row vectors, uploaded as they are.
// Main thread only.
#pragma once

#include <cstdint>
#include <cstring>

// Every device object is a handle; 0 is none. Release takes any kind.
using GPUHandle = uint32_t;

// Pixel and vertex element formats, numbered as the drawing code names them.
enum GPUFormat : uint32_t {
  GPU_FORMAT_UNKNOWN = 0,
  GPU_FORMAT_RGBA32_FLOAT = 2,
  GPU_FORMAT_RGB32_FLOAT = 6,
  GPU_FORMAT_RG32_FLOAT = 16,
  GPU_FORMAT_RGBA8_UNORM = 28,
  GPU_FORMAT_RGBA8_UINT = 30,
  GPU_FORMAT_R32_FLOAT = 41,
  GPU_FORMAT_D24_UNORM_S8_UINT = 45,
  GPU_FORMAT_R16_FLOAT = 54,
  GPU_FORMAT_B5G6R5_UNORM = 85,
  GPU_FORMAT_BGRA8_UNORM = 87,
};

enum GPUStage : uint32_t { GPU_STAGE_VERTEX = 0, GPU_STAGE_PIXEL = 1 };

// Topologies: 1 points, 2 lines, 3 line strip, 4 triangles, 5 triangle strip.
enum GPUTopology : uint32_t {
  GPU_TOPOLOGY_POINTS = 1,
  GPU_TOPOLOGY_LINES = 2,
  GPU_TOPOLOGY_LINE_STRIP = 3,
  GPU_TOPOLOGY_TRIANGLES = 4,
  GPU_TOPOLOGY_TRIANGLE_STRIP = 5,
};

// Blend factors: 1 zero, 2 one, 3 source colour, 4 inverse source colour,
// 5 source alpha, 6 inverse source alpha, 7 destination alpha, 8 inverse
// destination alpha, 9 destination colour, 10 inverse destination colour,
// 11 source alpha saturated, 14 blend factor, 15 inverse blend factor.
struct GPUBlendDesc {
  bool enable;
  uint32_t srcColour, dstColour, srcAlpha, dstAlpha;
  uint32_t writeMask;  // bit 0 red .. bit 3 alpha
};

// Comparisons: 1 never, 2 less, 3 equal, 4 less-equal, 5 greater,
// 6 not-equal, 7 greater-equal, 8 always. Stencil operations: 1 keep, 2 zero,
// 3 replace, 4 increment (clamp), 5 decrement (clamp), 6 invert,
// 7 increment (wrap), 8 decrement (wrap). Front and back faces share them.
struct GPUDepthStencilDesc {
  bool depthEnable;
  bool depthWrite;
  uint32_t depthFunc;
  bool stencilEnable;
  uint8_t stencilReadMask, stencilWriteMask;
  uint32_t stencilFail, stencilDepthFail, stencilPass, stencilFunc;
};

enum GPUCull : uint32_t { GPU_CULL_NONE = 1, GPU_CULL_FRONT = 2, GPU_CULL_BACK = 3 };

// Front faces are clockwise on screen.
struct GPURasterizerDesc {
  bool wireframe;
  uint32_t cull;  // GPUCull
  bool scissor;
};

// Filter bits: 0x01 linear mip, 0x04 linear magnification, 0x10 linear
// minification; GPU_FILTER_ANISOTROPIC replaces all three.
inline constexpr uint32_t GPU_FILTER_MIP_LINEAR = 0x01;
inline constexpr uint32_t GPU_FILTER_MAG_LINEAR = 0x04;
inline constexpr uint32_t GPU_FILTER_MIN_LINEAR = 0x10;
inline constexpr uint32_t GPU_FILTER_ANISOTROPIC = 0x55;

struct GPUSamplerDesc {
  uint32_t filter;
  bool wrapU, wrapV;  // repeat when set, else clamp to the edge
  float mipBias;
  uint32_t maxAnisotropy;
  float minLod, maxLod;
};

struct GPUTextureDesc {
  int32_t width, height;
  int32_t mipLevels;
  uint32_t format;  // GPUFormat
  int32_t samples;  // 1 unless a multisampled render target
  bool shaderResource;
  bool renderTarget;
  bool depthStencil;
};

struct GPUInputElement {
  const char* semantic;  // "POSITION", "COLOR", "NORMAL", "TEXCOORD" ...
  uint32_t semanticIndex;
  uint32_t format;  // GPUFormat
  uint32_t offset;
};

// What a joined shader pair lets the runner set.
enum GPUVariableKind : uint32_t {
  GPU_VARIABLE_FLOAT = 0,    // float, vecN, matN
  GPU_VARIABLE_INT = 1,      // int, ivecN, bool, bvecN
  GPU_VARIABLE_SAMPLER = 2,  // set as an int: the stage it reads
  GPU_VARIABLE_INPUT = 3,    // a vertex input ("in_" + semantic + index)
};

inline constexpr int GPU_VARIABLE_NAME_MAX = 128;

struct GPUShaderVariable {
  char name[GPU_VARIABLE_NAME_MAX];
  uint32_t kind;            // GPUVariableKind
  int32_t columns, rows;    // vec3 is 3 x 1, mat4 4 x 4, a scalar or sampler 1 x 1
  int32_t elements;         // the array length; 0 when not an array
  uint32_t offset;          // where a uniform's value sits in the pair's uniform block
};

// Names the back end sets itself ("qz_...", "gl_..."), never listed as a
// shader's variables.
inline bool GPU_IsBackEndName(const char* name) {
  return std::strncmp(name, "qz_", 3) == 0 || std::strncmp(name, "gl_", 3) == 0;
}

// Results of Present.
enum GPUPresentResult : int32_t {
  GPU_PRESENT_OK = 0,
  GPU_PRESENT_DEVICE_REMOVED = 1,
  GPU_PRESENT_DEVICE_RESET = 2,
  GPU_PRESENT_INVALID_CALL = 3,
};

// What the device tells about the adapter behind it; zero where unknown.
struct GPUAdapterInfo {
  char description[128];  // the renderer's name, UTF-8
  uint32_t vendorId, deviceId, subsystemId, revision;
  uint64_t dedicatedVideoMemory, dedicatedSystemMemory, sharedSystemMemory;  // bytes
  void* device;     // the window the device draws into
  void* context;    // the device's drawing context
  void* swapChain;  // none on this platform
};

// Draw hints: every pixel drawn has alpha 1; every pixel drawn has the alpha
// of the texel it samples from stage 0; every pixel samples stage 0 at a
// texel's centre, one texel a pixel (a nearest filter reads what a linear
// one does).
enum GPUDrawHint : uint32_t {
  GPU_DRAW_ALPHA_ONE = 1,
  GPU_DRAW_ALPHA_OF_STAGE0 = 2,
  GPU_DRAW_TEXELS_AT_PIXELS = 4,
};

class IGPUDevice {
 public:
  virtual ~IGPUDevice() = default;

  // The adapter's description; by default nothing is known.
  virtual void GetAdapterInfo(GPUAdapterInfo* info) const { *info = GPUAdapterInfo{}; }

  // "hardware" or "software"; the line the start-up log shows.
  virtual bool IsSoftware() const = 0;
  // The largest texture side the device takes.
  virtual int32_t GetMaxTextureSize() const = 0;
  // Whether a render target of the format can have that many samples.
  virtual bool SupportsSampleCount(uint32_t format, int32_t samples) const = 0;
  // The size of the desktop of the first display, 0 x 0 when unknown.
  virtual void GetDisplaySize(int32_t* width, int32_t* height) const = 0;
  // The native context the device draws with (window_device); null when
  // it has none.
  virtual void* GetNativeContext() const { return nullptr; }

  // --- back buffer
  // Makes or resizes the window's back buffer; false when it failed.
  virtual bool ResizeBackBuffer(int32_t width, int32_t height) = 0;
  virtual void GetBackBufferSize(int32_t* width, int32_t* height) const = 0;
  // Shows the back buffer; interval 0 does not wait for the display.
  virtual GPUPresentResult Present(int32_t interval) = 0;
  // Waits for the display's next vertical blank; false when this platform
  // cannot (the caller then times frames by sleeping).
  virtual bool WaitForVerticalBlank() = 0;

  // --- buffers
  // A vertex buffer (constant false) or a constant buffer; dynamic ones
  // are written through Map.
  virtual GPUHandle CreateBuffer(uint32_t bytes, bool constant, bool dynamic) = 0;
  // The buffer's whole memory; discard gives fresh contents, otherwise the
  // bytes not written keep what they held.
  virtual void* MapBuffer(GPUHandle buffer, bool discard) = 0;
  virtual void UnmapBuffer(GPUHandle buffer) = 0;
  virtual void UpdateBuffer(GPUHandle buffer, uint32_t offset, const void* data, uint32_t bytes) = 0;

  // --- textures
  virtual GPUHandle CreateTexture(const GPUTextureDesc& desc) = 0;
  // Writes a rectangle of one level; rows top first, rowPitch bytes apart.
  virtual void UpdateTexture(GPUHandle texture, int32_t level, int32_t x, int32_t y, int32_t width, int32_t height,
                             const void* data, int32_t rowPitch) = 0;
  // Resolves a multisampled render target into a single-sampled texture.
  virtual void ResolveTexture(GPUHandle destination, GPUHandle source) = 0;
  // Reads a rectangle of RGBA8 pixels (rows top first, no padding) from a
  // texture, or from the back buffer when texture is 0; false when nothing
  // could be read.
  virtual bool ReadPixels(GPUHandle texture, int32_t x, int32_t y, int32_t width, int32_t height, void* out) = 0;

  // --- shaders
  // Shader code for one stage as the program holds it; 0 when it does not
  // build (the reason is on the debug console).
  virtual GPUHandle CreateShader(GPUStage stage, const char* code) = 0;
  // Joins a vertex and a pixel shader for drawing; false when they do not
  // fit together. Drawing joins pairs on demand; this reports early.
  virtual bool PrepareShaderPair(GPUHandle vertexShader, GPUHandle pixelShader) = 0;
  // How a vertex buffer's bytes feed a vertex shader's inputs.
  virtual GPUHandle CreateInputLayout(const GPUInputElement* elements, uint32_t count, GPUHandle vertexShader) = 0;
  // What the runner sets in a joined pair: its uniforms outside uniform
  // blocks (samplers among them) and its vertex inputs; names the back end
  // owns ("qz_", "gl_") are left out. The pair's uniform block holds every
  // uniform at its offset, array elements back to back, 4 bytes a
  // component, matrices as their floats in the runner's order (never
  // transposed); a sampler is an int, the stage it reads. Returns the
  // number of variables (the first max are written to out) and the
  // block's size; -1 when the pair does not join.
  virtual int32_t ReflectShaderPair(GPUHandle vertexShader, GPUHandle pixelShader, GPUShaderVariable* out,
                                    int32_t max, uint32_t* blockSize) = 0;
  // Gives the pair its uniform values, laid out as reflected; every later
  // draw with the pair uses them.
  virtual void SetShaderUniforms(GPUHandle vertexShader, GPUHandle pixelShader, const void* block,
                                 uint32_t size) = 0;
  // Why the last shader did not build or pair did not join ("" when none has failed).
  virtual const char* GetShaderLog() const = 0;

  virtual void Release(GPUHandle object) = 0;

  // --- pipeline state
  virtual void SetBlendState(const GPUBlendDesc& desc) = 0;
  virtual void SetDepthStencilState(const GPUDepthStencilDesc& desc, uint32_t stencilRef) = 0;
  virtual void SetRasterizerState(const GPURasterizerDesc& desc) = 0;
  virtual void SetSampler(uint32_t stage, const GPUSamplerDesc& desc) = 0;
  virtual void SetConstantBuffer(GPUStage stage, uint32_t slot, GPUHandle buffer) = 0;
  virtual void SetTexture(uint32_t stage, GPUHandle texture) = 0;
  // Up to four colour targets and a depth target (0 for none); with no
  // colour target and no depth target the back buffer is drawn to.
  virtual void SetRenderTargets(const GPUHandle colour[4], GPUHandle depth) = 0;
  // Viewport and scissor in pixels of the current target, rows from the top.
  virtual void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
  virtual void SetScissor(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
  // Clears a whole colour target (0: the back buffer), ignoring scissor and
  // write mask; rgba in 0..1.
  virtual void ClearColour(GPUHandle target, const float rgba[4]) = 0;
  virtual void ClearDepthStencil(GPUHandle depthTarget, float depth, uint8_t stencil) = 0;

  // --- draws
  virtual void SetVertexBuffer(GPUHandle buffer, uint32_t stride, uint32_t offset) = 0;
  virtual void SetTopology(uint32_t topology) = 0;
  virtual void SetInputLayout(GPUHandle layout) = 0;
  virtual void SetShaders(GPUHandle vertexShader, GPUHandle pixelShader) = 0;
  virtual void Draw(uint32_t vertexCount, uint32_t firstVertex) = 0;
  // Whether the device draws quad lists (DrawQuads); a device that does not
  // is only ever asked to Draw.
  virtual bool DrawsQuads() const { return false; }
  // Draws quadCount quads from four vertices each, starting at firstVertex:
  // the triangles (0, 1, 2) and (2, 3, 0) of every quad, as Draw draws the
  // six vertices 0, 1, 2, 2, 3, 0 as a triangle list.
  virtual void DrawQuads(uint32_t, uint32_t) {}
  // What is known of the alpha of every pixel the following draws write
  // (GPUDrawHint bits, 0 for nothing). A back end may leave out work that
  // cannot change those pixels; the pixels stay the same.
  virtual void SetDrawHints(uint32_t) {}
  // Copies a colour texture onto the back buffer's top-left pixels as they
  // are, one texel a pixel, row 0 at the top: the pixels a full-size
  // textured quad drawn with point sampling, no blending and a full write
  // mask gives. No state of the draws changes. False, with nothing done,
  // where the device cannot; the caller then draws that quad.
  virtual bool CopyToBackBuffer(GPUHandle) { return false; }
  // Hands queued work to the device.
  virtual void Flush() = 0;
};

// Makes the device for a window (an SDL_Window* with an OpenGL context
// made current by Linux_GL); null when there is none.
using GPUDeviceFactory = IGPUDevice* (*)(void* window);
