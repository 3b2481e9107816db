// A graphics device that draws nothing and keeps what it was asked: every
// state, binding, clear and draw as a call record, the contents of its
// buffers and textures, and the vertices of each draw. Clears and texture
// writes change its pixel memory, so read-back answers as a device would.
// Tests use it in place of the OpenGL device.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Linux/Linux_GPUDevice.h"
#include "Platform/MemoryManager/MemoryManager.h"

// Storage that the device writes in full as soon as it takes it (a copy of
// drawn vertices, a cleared target): taken without the memory manager's
// zero fill, which would write every byte twice.
template <typename T>
struct CUnzeroedAllocator {
  using value_type = T;
  CUnzeroedAllocator() = default;
  template <typename U>
  CUnzeroedAllocator(const CUnzeroedAllocator<U>&) {}
  T* allocate(size_t n) {
    void* block = MemoryManager_Alloc(n * sizeof(T), __FILE__, __LINE__, false);
    if (!block) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* p, size_t) { MemoryManager_Free(p); }
  template <typename U>
  bool operator==(const CUnzeroedAllocator<U>&) const { return true; }
};
template <typename T>
using CUnzeroedVector = std::vector<T, CUnzeroedAllocator<T>>;

enum GPUCallKind : uint32_t {
  GPU_CALL_BLEND,
  GPU_CALL_DEPTH_STENCIL,
  GPU_CALL_RASTERIZER,
  GPU_CALL_SAMPLER,
  GPU_CALL_CONSTANT_BUFFER,
  GPU_CALL_TEXTURE,
  GPU_CALL_RENDER_TARGETS,
  GPU_CALL_VIEWPORT,
  GPU_CALL_SCISSOR,
  GPU_CALL_CLEAR_COLOUR,
  GPU_CALL_CLEAR_DEPTH,
  GPU_CALL_DRAW,
  GPU_CALL_PRESENT,
  GPU_CALL_CREATE_BUFFER,
  GPU_CALL_UPDATE_BUFFER,
  GPU_CALL_SHADER_UNIFORMS,
};

// What one draw used.
struct GPUDrawRecord {
  uint32_t topology;
  uint32_t count;
  uint32_t first;
  uint32_t stride;
  uint32_t offset;  // byte offset of vertex 0 in the buffer
  GPUHandle buffer, layout, vertexShader, pixelShader;
  GPUHandle textures[8];
  GPUHandle targets[4];
  GPUHandle depthTarget;
  CUnzeroedVector<uint8_t> vertices;  // count x stride bytes as drawn
};

struct GPUCallRecord {
  GPUCallKind kind;
  uint32_t stage;     // sampler, texture and constant-buffer stage or slot
  GPUHandle object;   // texture, buffer or target the call names
  int32_t rect[4];    // viewport (x, y, w, h), scissor (l, t, r, b), buffer size
  float values[4];    // clear colour or depth
  GPUBlendDesc blend;
  GPUDepthStencilDesc depthStencil;
  uint32_t stencilRef;
  GPURasterizerDesc rasterizer;
  GPUSamplerDesc sampler;
  int32_t drawIndex;  // into draws for GPU_CALL_DRAW, else -1
};

class CRecordingDevice : public IGPUDevice {
 public:
  CRecordingDevice();
  ~CRecordingDevice() override;

  std::vector<GPUCallRecord> calls;
  std::vector<GPUDrawRecord> draws;
  // False: the records are dropped at every present, so a long run without
  // a display keeps only the current frame's.
  bool keepHistory = true;
  // Shader code given to CreateShader, by handle; code containing
  // "#error" does not build, and a pair whose codes hold "#nolink" does not
  // join. Reflection reads the code's top-level "uniform" declarations
  // (vertex shader first) and the vertex shader's "in" declarations.
  std::vector<std::string> shaderCode;
  int32_t maxTextureSize = 16384;
  int32_t displayWidth = 1920, displayHeight = 1080;
  bool vblankSupported = false;
  // Called for every wait for the vertical blank (tests move their clock).
  void (*onVerticalBlank)() = nullptr;
  GPUPresentResult nextPresent = GPU_PRESENT_OK;
  int32_t lastPresentInterval = -1;
  int32_t presents = 0;
  int32_t liveObjects = 0;  // created and not yet released

  // Forgets the calls and draws recorded so far.
  void ClearLog();
  // Calls of one kind, in order.
  std::vector<const GPUCallRecord*> CallsOf(GPUCallKind kind) const;
  // The pixel memory of a texture (0: the back buffer), RGBA8 rows top first.
  const uint32_t* Pixels(GPUHandle texture, int32_t* width, int32_t* height) const;
  // The pixels of a texture's mip level (0 is Pixels).
  const uint32_t* LevelPixels(GPUHandle texture, int32_t level, int32_t* width, int32_t* height) const;

  bool IsSoftware() const override { return true; }
  int32_t GetMaxTextureSize() const override { return maxTextureSize; }
  bool SupportsSampleCount(uint32_t format, int32_t samples) const override { return samples <= 4; }
  void GetDisplaySize(int32_t* width, int32_t* height) const override;

  bool ResizeBackBuffer(int32_t width, int32_t height) override;
  void GetBackBufferSize(int32_t* width, int32_t* height) const override;
  GPUPresentResult Present(int32_t interval) override;
  bool WaitForVerticalBlank() override {
    if (vblankSupported && onVerticalBlank) onVerticalBlank();
    return vblankSupported;
  }

  GPUHandle CreateBuffer(uint32_t bytes, bool constant, bool dynamic) override;
  void* MapBuffer(GPUHandle buffer, bool discard) override;
  void UnmapBuffer(GPUHandle buffer) override {}
  void UpdateBuffer(GPUHandle buffer, uint32_t offset, const void* data, uint32_t bytes) override;

  GPUHandle CreateTexture(const GPUTextureDesc& desc) override;
  void UpdateTexture(GPUHandle texture, int32_t level, int32_t x, int32_t y, int32_t width, int32_t height,
                     const void* data, int32_t rowPitch) override;
  void ResolveTexture(GPUHandle destination, GPUHandle source) override {}
  bool ReadPixels(GPUHandle texture, int32_t x, int32_t y, int32_t width, int32_t height, void* out) override;

  GPUHandle CreateShader(GPUStage stage, const char* code) override;
  bool PrepareShaderPair(GPUHandle vertexShader, GPUHandle pixelShader) override;
  GPUHandle CreateInputLayout(const GPUInputElement* elements, uint32_t count, GPUHandle vertexShader) override;
  int32_t ReflectShaderPair(GPUHandle vertexShader, GPUHandle pixelShader, GPUShaderVariable* out, int32_t max,
                            uint32_t* blockSize) override;
  void SetShaderUniforms(GPUHandle vertexShader, GPUHandle pixelShader, const void* block, uint32_t size) override;
  const char* GetShaderLog() const override { return m_shaderLog.c_str(); }
  // The uniform block last given to a pair; null when none was.
  const std::vector<uint8_t>* UniformBlock(GPUHandle vertexShader, GPUHandle pixelShader) const;
  // Input layouts made, by handle: their elements' semantic names.
  std::vector<std::vector<std::string>> layoutSemantics;
  void Release(GPUHandle object) override;

  void SetBlendState(const GPUBlendDesc& desc) override;
  void SetDepthStencilState(const GPUDepthStencilDesc& desc, uint32_t stencilRef) override;
  void SetRasterizerState(const GPURasterizerDesc& desc) override;
  void SetSampler(uint32_t stage, const GPUSamplerDesc& desc) override;
  void SetConstantBuffer(GPUStage stage, uint32_t slot, GPUHandle buffer) override;
  void SetTexture(uint32_t stage, GPUHandle texture) override;
  void SetRenderTargets(const GPUHandle colour[4], GPUHandle depth) override;
  void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) override;
  void SetScissor(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void ClearColour(GPUHandle target, const float rgba[4]) override;
  void ClearDepthStencil(GPUHandle depthTarget, float depth, uint8_t stencil) override;

  void SetVertexBuffer(GPUHandle buffer, uint32_t stride, uint32_t offset) override;
  void SetTopology(uint32_t topology) override { m_topology = topology; }
  void SetInputLayout(GPUHandle layout) override { m_layout = layout; }
  void SetShaders(GPUHandle vertexShader, GPUHandle pixelShader) override;
  void Draw(uint32_t vertexCount, uint32_t firstVertex) override;
  void Flush() override {}

  // Contents of a constant buffer as last written.
  const std::vector<uint8_t>* BufferBytes(GPUHandle buffer) const;

 private:
  // A target's pixels. A clear is held as its colour until the pixels are
  // next read or written: the game's tests clear window-sized targets every
  // frame and read them rarely.
  // Pixels made and cleared when first read: most targets and textures
  // of a frame are never read back.
  class CPixels {
   public:
    void Assign(size_t count) {
      m_data = {};
      m_count = count;
      m_clear = 0;
    }
    void Clear(uint32_t word) { m_clear = word; }
    CUnzeroedVector<uint32_t>& Get() const {
      if (m_data.size() != m_count) {
        m_data.assign(m_count, m_clear.value_or(0));
      } else if (m_clear) {
        std::fill(m_data.begin(), m_data.end(), *m_clear);
      }
      m_clear.reset();
      return m_data;
    }

   private:
    mutable CUnzeroedVector<uint32_t> m_data;
    size_t m_count = 0;
    mutable std::optional<uint32_t> m_clear;
  };
  struct Object {
    bool live = false;
    bool texture = false;
    GPUTextureDesc desc{};
    std::vector<uint8_t> bytes;     // buffer contents
    CPixels pixels;                 // level-0 texture pixels
    std::vector<std::vector<uint32_t>> mips;  // levels 1 and up
  };
  Object* Find(GPUHandle handle);
  const Object* Find(GPUHandle handle) const;
  GPUHandle Add(Object object);
  GPUCallRecord& Record(GPUCallKind kind);
  CPixels* TargetPixels(GPUHandle target);

  std::vector<Object> m_objects;  // index + 1 is the handle
  CPixels m_backBuffer;
  int32_t m_backWidth = 0, m_backHeight = 0;
  GPUHandle m_buffer = 0, m_layout = 0, m_vs = 0, m_ps = 0;
  uint32_t m_stride = 0, m_offset = 0, m_topology = 0;
  GPUHandle m_textures[8] = {};
  GPUHandle m_targets[4] = {};
  GPUHandle m_depth = 0;
  std::string m_shaderLog;
  struct PairBlock {
    GPUHandle vs, ps;
    std::vector<uint8_t> bytes;
  };
  std::vector<PairBlock> m_uniformBlocks;
};

// A device for runs without OpenGL (no display, SDL's dummy driver): a
// recording device that keeps only the current frame.
IGPUDevice* RecordingDevice_CreateForHeadless(void* window);
