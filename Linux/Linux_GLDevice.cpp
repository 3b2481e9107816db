/*
 * Implements the GPU device on an OpenGL 3.3 context. Resources live in one table addressed by
 * handles, and linked programs are kept for each pair of shaders. Some setters reach OpenGL at
 * once, while targets, viewport, scissor rectangle, shaders, layout and vertex buffer are only
 * remembered and then applied by BindForDraw before a draw. Code that binds another draw frame
 * buffer must set m_targetsDirty, or the next draw would go to the wrong place. Fences left by
 * Present tell MapBuffer when a buffer's storage can be written again, and what is known about
 * opaque texels and shaders lets a draw skip blending.
 */
#include "Linux/Linux_GLDevice.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "Files/Debug/Console/Debug_Console.h"
#include "Linux/Linux_GL.h"
#include "Linux/Linux_GLOpaqueOutput.h"

namespace {
// Pixel-stage slots follow the vertex-stage ones in the uniform-block bindings.
constexpr GLuint kPixelSlotBase = 16;
// Vertices drawn between two flushes of the command stream.
constexpr uint32_t kFlushAfterVertices = 32768;
// Quads one draw of the quad index buffer reaches (16-bit indices).
constexpr uint32_t kQuadsPerIndexRun = 16384;

// OBJ_NONE marks a free place in the object table; passed to Find, it stands for an object of
// whatever kind.
enum ObjectKind { OBJ_NONE, OBJ_BUFFER, OBJ_TEXTURE, OBJ_SHADER, OBJ_LAYOUT };

// One record serves all kinds, and each kind uses only its own group of fields. Resetting it to
// the default frees its place, so the defaults must go on meaning "nothing here".
struct GLObject {
  ObjectKind kind = OBJ_NONE;
  // OpenGL's own name for the buffer, texture or shader; a layout has no OpenGL object and leaves
  // it 0.
  GLuint name = 0;
  // buffers
  GLenum target = 0;
  // In bytes; UpdateBuffer cuts writes to it and MapBuffer maps the whole of it.
  uint32_t size = 0;
  bool mapped = false;
  uint64_t lastDrawFrame = 0;  // the frame that last drew from it; 0 for none
  // textures
  GPUTextureDesc desc{};
  uint32_t opaqueLevels = 0;  // levels known to hold alpha 1 in every texel
  // shaders
  GPUStage stage = GPU_STAGE_VERTEX;
  bool opaqueColour = false;  // a pixel program that writes alpha 1 wherever it draws
  // layouts
  std::vector<GPUInputElement> elements;
  std::vector<std::string> semantics;  // owns the element names
};

// Ties one uniform to its byte offset in the block that SetShaderUniforms receives. The offset is
// the one reported to the caller in the matching GPUShaderVariable.
struct ReflectedUniform {
  GLint location;
  GLenum type;
  GLsizei count;
  uint32_t offset;
};

// A linked vertex and pixel shader pair with what has been learnt about it. ProgramFor creates it
// on first use, and releasing either shader removes it.
struct Program {
  GLuint vs = 0, ps = 0;  // handles of the pair
  GLuint name = 0;
  GLint flipLocation = -1;
  // The value last sent to flipLocation. A draw sends 1 or -1, so the starting 0 matches neither
  // and the first draw sets the uniform.
  float flip = 0.0f;
  bool opaqueColour = false;  // its pixel program's
  // What ReflectShaderPair answers, read once.
  bool reflected = false;
  // Holds uniforms first and vertex attributes after them, while the list below holds just the
  // uniforms; the two are not parallel.
  std::vector<GPUShaderVariable> variables;
  std::vector<ReflectedUniform> uniforms;
  // Total bytes of the uniforms packed one after another without padding.
  uint32_t blockSize = 0;
  // Attribute locations for a layout, cached by layout handle.
  std::vector<std::pair<GPUHandle, std::vector<GLint>>> locations;
};

// Numbers without a case, 0 and 1 among them, become GL_ZERO. A source of 5 with a target of 6
// gives the usual source-alpha blend.
GLenum BlendFactor(uint32_t f) {
  switch (f) {
    case 2: return GL_ONE;
    case 3: return GL_SRC_COLOR;
    case 4: return GL_ONE_MINUS_SRC_COLOR;
    case 5: return GL_SRC_ALPHA;
    case 6: return GL_ONE_MINUS_SRC_ALPHA;
    case 7: return GL_DST_ALPHA;
    case 8: return GL_ONE_MINUS_DST_ALPHA;
    case 9: return GL_DST_COLOR;
    case 10: return GL_ONE_MINUS_DST_COLOR;
    case 11: return GL_SRC_ALPHA_SATURATE;
    case 14: return GL_CONSTANT_COLOR;
    case 15: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ZERO;
  }
}

// Both 0 and values above 8 give GL_ALWAYS, so a description left at zero lets every pixel pass;
// 4, for instance, gives GL_LEQUAL.
GLenum Comparison(uint32_t f) {
  static const GLenum kFuncs[] = {GL_ALWAYS, GL_NEVER,  GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                  GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  return f <= 8 ? kFuncs[f] : GL_ALWAYS;
}

// 0, 1 and values above 8 keep the stored stencil. GL_INCR and GL_DECR stop at the ends of the
// range, while the two WRAP forms run round.
GLenum StencilOp(uint32_t op) {
  static const GLenum kOps[] = {GL_KEEP, GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP,
                                GL_DECR_WRAP};
  return op <= 8 ? kOps[op] : GL_KEEP;
}

// Whether every pixel of an RGBA8 rectangle has alpha 1.
bool AlphaAllOne(const void* data, int32_t width, int32_t height, int32_t rowPitch) {
  const auto* row = static_cast<const uint8_t*>(data);
  for (int32_t y = 0; y < height; ++y, row += rowPitch) {
    // ANDing the row's alpha bytes leaves 0xFF only when each of them is 0xFF: 255, 254 and 255
    // give 254, and the rectangle is not opaque.
    uint8_t all = 0xFF;
    for (int32_t x = 0; x < width; ++x) all &= row[x * 4 + 3];
    if (all != 0xFF) return false;
  }
  return true;
}

// A blend that keeps the source pixel whenever its alpha is 1: each factor
// is then one (one, source alpha) on the source and zero (zero, inverse
// source alpha) on the target, for colour and alpha alike.
bool BlendKeepsOpaqueSource(const GPUBlendDesc& d) {
  // The test runs on the translated factors, so it agrees with what glBlendFuncSeparate is given.
  // Factors 5 and 6 for colour, with 2 and 6 for alpha, pass; an additive 5 and 2 fails, because
  // the target would still be added to an opaque pixel.
  auto one = [](GLenum f) { return f == GL_ONE || f == GL_SRC_ALPHA; };
  auto zero = [](GLenum f) { return f == GL_ZERO || f == GL_ONE_MINUS_SRC_ALPHA; };
  return one(BlendFactor(d.srcColour)) && zero(BlendFactor(d.dstColour)) && one(BlendFactor(d.srcAlpha)) &&
         zero(BlendFactor(d.dstAlpha));
}

// What glTexImage2D and glTexSubImage2D need for one format. bytes is the size of a texel, by
// which UpdateTexture turns a row pitch into a row length.
struct TexFormat {
  GLint internal;
  GLenum format, type;
  int bytes;
};

// Returns false and leaves out untouched for a format that cannot be a texture here; CreateTexture
// then returns handle 0 and UpdateTexture does nothing.
bool TextureFormat(uint32_t f, TexFormat* out) {
  switch (f) {
    case GPU_FORMAT_RGBA8_UNORM: *out = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4}; return true;
    case GPU_FORMAT_R32_FLOAT: *out = {GL_R32F, GL_RED, GL_FLOAT, 4}; return true;
    case GPU_FORMAT_R16_FLOAT: *out = {GL_R16F, GL_RED, GL_HALF_FLOAT, 2}; return true;
    case GPU_FORMAT_B5G6R5_UNORM: *out = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2}; return true;
    case GPU_FORMAT_D24_UNORM_S8_UINT:
      *out = {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4};
      return true;
    default: return false;
  }
}

// Vertex element formats: components, type, normalised, integer.
struct AttribFormat {
  GLint components;
  GLenum type;
  GLboolean normalised;
  bool integer;
};

// The normalised bytes reach the shader as floats, 255 as 1.0, while the UINT format keeps whole
// numbers and needs the integer pointer call. A format not listed is read as four floats.
AttribFormat AttributeFormat(uint32_t f) {
  switch (f) {
    case GPU_FORMAT_R32_FLOAT: return {1, GL_FLOAT, GL_FALSE, false};
    case GPU_FORMAT_RG32_FLOAT: return {2, GL_FLOAT, GL_FALSE, false};
    case GPU_FORMAT_RGB32_FLOAT: return {3, GL_FLOAT, GL_FALSE, false};
    case GPU_FORMAT_RGBA8_UNORM: return {4, GL_UNSIGNED_BYTE, GL_TRUE, false};
    case GPU_FORMAT_RGBA8_UINT: return {4, GL_UNSIGNED_BYTE, GL_FALSE, true};
    default: return {4, GL_FLOAT, GL_FALSE, false};
  }
}

// The shape of a uniform or attribute type; false for types the runner
// does not set (unsigned, double, image and the other sampler kinds).
bool TypeShape(GLenum type, uint32_t* kind, int32_t* columns, int32_t* rows) {
  struct Shape {
    GLenum type;
    uint32_t kind;
    int32_t columns, rows;
  };
  // A vector has its component count in columns and 1 in rows, so rows above 1 marks a matrix, and
  // columns times rows is the number of 4-byte values: 3 for a vec3, 16 for a mat4.
  static const Shape kShapes[] = {
      {GL_FLOAT, GPU_VARIABLE_FLOAT, 1, 1},      {GL_FLOAT_VEC2, GPU_VARIABLE_FLOAT, 2, 1},
      {GL_FLOAT_VEC3, GPU_VARIABLE_FLOAT, 3, 1}, {GL_FLOAT_VEC4, GPU_VARIABLE_FLOAT, 4, 1},
      {GL_FLOAT_MAT2, GPU_VARIABLE_FLOAT, 2, 2}, {GL_FLOAT_MAT3, GPU_VARIABLE_FLOAT, 3, 3},
      {GL_FLOAT_MAT4, GPU_VARIABLE_FLOAT, 4, 4}, {GL_INT, GPU_VARIABLE_INT, 1, 1},
      {GL_INT_VEC2, GPU_VARIABLE_INT, 2, 1},     {GL_INT_VEC3, GPU_VARIABLE_INT, 3, 1},
      {GL_INT_VEC4, GPU_VARIABLE_INT, 4, 1},     {GL_BOOL, GPU_VARIABLE_INT, 1, 1},
      {GL_BOOL_VEC2, GPU_VARIABLE_INT, 2, 1},    {GL_BOOL_VEC3, GPU_VARIABLE_INT, 3, 1},
      {GL_BOOL_VEC4, GPU_VARIABLE_INT, 4, 1},    {GL_SAMPLER_2D, GPU_VARIABLE_SAMPLER, 1, 1},
  };
  for (const Shape& shape : kShapes) {
    if (shape.type != type) continue;
    *kind = shape.kind;
    *columns = shape.columns;
    *rows = shape.rows;
    return true;
  }
  return false;
}

// "VS3_Name" -> vertex slot 3; "PS0_Name" -> pixel slot 0; -1 otherwise.
int SlotOf(const char* name, bool* pixel) {
  // The tests run from left to right, so a name of one character stops at its terminator and
  // nothing past it is read.
  if ((name[0] != 'V' && name[0] != 'P') || name[1] != 'S') return -1;
  *pixel = name[0] == 'P';
  int slot = 0, i = 2;
  // At least one digit is required: "VS_Name" gives -1. Further digits add up, so "VS12_Name"
  // gives 12, while "VS12Name" fails for lack of the underscore.
  if (name[i] < '0' || name[i] > '9') return -1;
  while (name[i] >= '0' && name[i] <= '9') slot = slot * 10 + (name[i++] - '0');
  return name[i] == '_' ? slot : -1;
}

// Whether the window's back buffer holds 8 bits a colour channel without
// multisampling, as the RGBA8 render targets do: a copy of their texels
// into it then writes what drawing them writes. (An sRGB-capable back
// buffer converts neither: the device never turns sRGB writes on.)
bool BackBufferTakesCopies() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  GLint sampleBuffers = 0;
  glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
  const GLenum kSizes[4] = {GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE,
                            GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE};
  GLint bits[4] = {};
  for (int i = 0; i < 4; ++i) glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT, kSizes[i], &bits[i]);
  // Alpha may be missing from the back buffer, since a copy then loses only a channel that is not
  // stored; any other depth would make the copy convert colours.
  return sampleBuffers == 0 && bits[0] == 8 && bits[1] == 8 && bits[2] == 8 && (bits[3] == 0 || bits[3] == 8);
}

// Owns the context and the objects in its table, but not the window. Its methods call OpenGL
// directly, so the context must be current on the calling thread.
class CGLDevice : public IGPUDevice {
 public:
  CGLDevice(SDL_Window* window, void* context) : m_window(window), m_context(context) {
    glGenVertexArrays(1, &m_vao);
    // The core profile draws only with a vertex array bound. This single one stays bound for the
    // device's whole life, which is why m_enabledAttribs and the quad index binding can be relied
    // on between draws.
    glBindVertexArray(m_vao);
    glGenFramebuffers(1, &m_fbo);
    glGenFramebuffers(1, &m_scratchFbo);
    glGenSamplers(8, m_samplers);
    glGenSamplers(8, m_baseSamplers);
    glGenSamplers(8, m_pointSamplers);
    // Sampler objects override the filtering and wrapping stored in a texture. Recording the bound
    // name here lets BindSampler skip repeated binds.
    for (GLuint s = 0; s < 8; ++s) glBindSampler(s, m_boundSamplers[s] = m_samplers[s]);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_maxTexture);
    glGetIntegerv(GL_MAX_UNIFORM_BUFFER_BINDINGS, &m_maxBindings);
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    m_software = renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe") ||
                              std::strstr(renderer, "SWR"));
    m_anisotropy = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic");
    glBlendColor(0, 0, 0, 0);
    glBlendEquation(GL_FUNC_ADD);
    // Rows are taken as packed with no padding: three 2-byte texels occupy 6 bytes, where OpenGL's
    // default alignment of 4 would step 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Matches m_scissor, which starts true. The scissor rectangle starts empty, so draws are
    // clipped away until SetScissor gives it an area or SetRasterizerState turns the test off.
    glEnable(GL_SCISSOR_TEST);
    m_backBufferTakesCopies = BackBufferTakesCopies();
  }

  ~CGLDevice() override {
    for (auto& fence : m_frameFences) glDeleteSync(fence.second);
    for (Program& p : m_programs) glDeleteProgram(p.name);
    for (size_t i = 0; i < m_objects.size(); ++i) Release(static_cast<GPUHandle>(i + 1));
    glDeleteSamplers(8, m_samplers);
    glDeleteSamplers(8, m_baseSamplers);
    glDeleteSamplers(8, m_pointSamplers);
    glDeleteFramebuffers(1, &m_fbo);
    glDeleteFramebuffers(1, &m_scratchFbo);
    if (m_quadIndices) glDeleteBuffers(1, &m_quadIndices);
    glDeleteVertexArrays(1, &m_vao);
    // The context goes last, because the deletions above need it.
    LinuxGL_DeleteContext(m_context);
  }

  void GetAdapterInfo(GPUAdapterInfo* info) const override {
    *info = GPUAdapterInfo{};
    LinuxGL_QueryRenderer(info);
    info->device = m_window;
    info->context = m_context;
  }
  bool IsSoftware() const override { return m_software; }
  void* GetNativeContext() const override { return m_context; }
  int32_t GetMaxTextureSize() const override { return m_maxTexture; }
  // CreateTexture refuses more than one sample too, so callers that ask here first do not get a
  // refused texture for that reason.
  bool SupportsSampleCount(uint32_t, int32_t samples) const override { return samples <= 1; }
  void GetDisplaySize(int32_t* width, int32_t* height) const override {
    SDL_Rect r;
    if (SDL_GetDisplayBounds(0, &r) != 0) {
      *width = *height = 0;
      return;
    }
    *width = r.x + r.w;
    *height = r.y + r.h;
  }

  // Allocates nothing: the drawable belongs to the window. The size is kept for GetBackBufferSize,
  // and the flag makes the next draw work out its flipped coordinates from the drawable's height
  // again.
  bool ResizeBackBuffer(int32_t width, int32_t height) override {
    m_backWidth = width;
    m_backHeight = height;
    m_targetsDirty = true;
    return true;
  }
  void GetBackBufferSize(int32_t* width, int32_t* height) const override {
    *width = m_backWidth;
    *height = m_backHeight;
  }

  GPUPresentResult Present(int32_t interval) override {
    if (interval != m_interval) {
      SDL_GL_SetSwapInterval(interval);
      m_interval = interval;
    }
    // The fence closes the frame whose number it carries. The first Present stores frame 1 and
    // leaves m_frame at 2, so buffers drawn from afterwards are marked 2 and stay busy until the
    // next fence passes.
    m_frameFences.emplace_back(m_frame++, glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
    RetireFences();
    SDL_GL_SwapWindow(m_window);
    // A swap flushes the command stream by itself, so the count starts anew.
    m_sinceFlush = 0;
    return GPU_PRESENT_OK;
  }
  bool WaitForVerticalBlank() override { return false; }

  GPUHandle CreateBuffer(uint32_t bytes, bool constant, bool dynamic) override {
    GLObject o;
    o.kind = OBJ_BUFFER;
    // The target chosen here is used for each later bind. Vertex buffers and constant buffers
    // differ only in this and in how they are attached for drawing.
    o.target = constant ? GL_UNIFORM_BUFFER : GL_ARRAY_BUFFER;
    o.size = bytes;
    glGenBuffers(1, &o.name);
    glBindBuffer(o.target, o.name);
    glBufferData(o.target, bytes, nullptr, dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    return Add(std::move(o));
  }

  void* MapBuffer(GPUHandle buffer, bool discard) override {
    GLObject* o = Find(buffer, OBJ_BUFFER);
    // A second map before UnmapBuffer gets null, since OpenGL allows one mapping of a buffer at a
    // time.
    if (!o || o->mapped) return nullptr;
    glBindBuffer(o->target, o->name);
    // Starting a buffer afresh keeps its storage once the frames that drew
    // from it are done: only storage the device may still read is given up
    // (and made anew, at the cost of fresh pages) for a new block.
    const bool reuse = !discard || DrawsDone(*o);
    // Unsynchronised means OpenGL does not wait for draws still reading the buffer. Without
    // discard the caller must therefore write only to parts that no pending draw uses; with
    // discard this path is taken only once DrawsDone has answered true.
    GLbitfield access = GL_MAP_WRITE_BIT | (reuse ? GL_MAP_UNSYNCHRONIZED_BIT : GL_MAP_INVALIDATE_BUFFER_BIT);
    void* p = glMapBufferRange(o->target, 0, o->size, access);
    o->mapped = p != nullptr;
    return p;
  }

  void UnmapBuffer(GPUHandle buffer) override {
    GLObject* o = Find(buffer, OBJ_BUFFER);
    if (!o || !o->mapped) return;
    glBindBuffer(o->target, o->name);
    glUnmapBuffer(o->target);
    o->mapped = false;
  }

  void UpdateBuffer(GPUHandle buffer, uint32_t offset, const void* data, uint32_t bytes) override {
    GLObject* o = Find(buffer, OBJ_BUFFER);
    if (!o || offset >= o->size) return;
    // The offset was tested first, so this subtraction cannot wrap. With a size of 256, an offset
    // of 240 and 32 bytes, only 16 are written.
    if (bytes > o->size - offset) bytes = o->size - offset;
    glBindBuffer(o->target, o->name);
    glBufferSubData(o->target, offset, bytes, data);
  }

  GPUHandle CreateTexture(const GPUTextureDesc& desc) override {
    TexFormat f;
    // m_maxTexture is the context's own limit on each side. A refused description gives handle 0,
    // which Find treats as no object.
    if (desc.width <= 0 || desc.height <= 0 || desc.width > m_maxTexture || desc.height > m_maxTexture ||
        desc.samples > 1 || !TextureFormat(desc.format, &f)) {
      return 0;
    }
    GLObject o;
    o.kind = OBJ_TEXTURE;
    o.desc = desc;
    glGenTextures(1, &o.name);
    // Unit 15 serves as a workplace: the drawing stages use units 0 to 7, so uploads here leave
    // their textures bound.
    glActiveTexture(GL_TEXTURE0 + 15);
    glBindTexture(GL_TEXTURE_2D, o.name);
    int32_t levels = desc.mipLevels < 1 ? 1 : desc.mipLevels;
    int32_t w = desc.width, h = desc.height;
    // Allocates each level without filling it. Sides halve, round down and stop at 1, so a 5 by 3
    // texture continues as 2 by 1 and then 1 by 1.
    for (int32_t level = 0; level < levels; ++level) {
      glTexImage2D(GL_TEXTURE_2D, level, f.internal, w, h, 0, f.format, f.type, nullptr);
      w = w / 2 > 0 ? w / 2 : 1;
      h = h / 2 > 0 ? h / 2 : 1;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // Tells OpenGL how many levels exist. With its default limit a texture holding fewer than the
    // full chain would be incomplete under a mipmap filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    glBindTexture(GL_TEXTURE_2D, 0);
    return Add(std::move(o));
  }

  void UpdateTexture(GPUHandle texture, int32_t level, int32_t x, int32_t y, int32_t width, int32_t height,
                     const void* data, int32_t rowPitch) override {
    GLObject* o = Find(texture, OBJ_TEXTURE);
    TexFormat f;
    if (!o || !TextureFormat(o->desc.format, &f) || width <= 0 || height <= 0) return;
    glActiveTexture(GL_TEXTURE0 + 15);
    glBindTexture(GL_TEXTURE_2D, o->name);
    // OpenGL counts row length in texels, not bytes: a pitch of 256 in a 4-byte format is 64. It
    // is set back to 0 below so that other uploads take their rows as tightly packed.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowPitch / f.bytes);
    glTexSubImage2D(GL_TEXTURE_2D, level, x, y, width, height, f.format, f.type, data);
    NoteOpacity(o, level, x, y, width, height, data, rowPitch);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
  }

  // Nothing to do: CreateTexture makes no multisampled textures, so there are no samples to merge.
  void ResolveTexture(GPUHandle, GPUHandle) override {}

  bool ReadPixels(GPUHandle texture, int32_t x, int32_t y, int32_t width, int32_t height, void* out) override {
    if (width <= 0 || height <= 0) return false;
    if (texture == 0) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
      glReadBuffer(GL_BACK);
      int32_t dh = DrawableHeight();
      // The caller counts rows from the top and OpenGL from the bottom. In a drawable 600 high, 20
      // rows from y = 10 begin at 600 - 30 = 570.
      glReadPixels(x, dh - (y + height), width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
      // Rows come bottom first.
      auto* rows = static_cast<uint8_t*>(out);
      std::vector<uint8_t> line(static_cast<size_t>(width) * 4);
      // Swaps the outer rows inwards in place, using one spare row. With an odd height the middle
      // row is already where it belongs.
      for (int32_t i = 0; i < height / 2; ++i) {
        uint8_t* a = rows + static_cast<size_t>(i) * width * 4;
        uint8_t* b = rows + static_cast<size_t>(height - 1 - i) * width * 4;
        std::memcpy(line.data(), a, line.size());
        std::memcpy(a, b, line.size());
        std::memcpy(b, line.data(), line.size());
      }
    } else {
      GLObject* o = Find(texture, OBJ_TEXTURE);
      if (!o || o->desc.format != GPU_FORMAT_RGBA8_UNORM) return false;
      glBindFramebuffer(GL_READ_FRAMEBUFFER, m_scratchFbo);
      glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, o->name, 0);
      glReadBuffer(GL_COLOR_ATTACHMENT0);
      // No turning here: drawing into a texture is flipped by the vertex stage, so its row 0 is
      // already the top one.
      glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
      glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    m_targetsDirty = true;
    return glGetError() == GL_NO_ERROR;
  }

  GPUHandle CreateShader(GPUStage stage, const char* code) override {
    GLuint shader = glCreateShader(stage == GPU_STAGE_VERTEX ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    glShaderSource(shader, 1, &code, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[1024] = {};
      glGetShaderInfoLog(shader, sizeof(log) - 1, nullptr, log);
      g_DebugConsole->Output("Shader does not build: %s\n", log);
      // Kept for GetShaderLog, which returns the last compile or link failure; a later success
      // does not clear it.
      m_shaderLog = log;
      glDeleteShader(shader);
      return 0;
    }
    GLObject o;
    o.kind = OBJ_SHADER;
    o.name = shader;
    o.stage = stage;
    // Judged from the source text for the same output name that ProgramFor binds to colour 0.
    // Vertex shaders stay false, since they write no colour.
    o.opaqueColour = stage == GPU_STAGE_PIXEL && LinuxGL_WritesOpaqueColour(code, "out_Colour");
    return Add(std::move(o));
  }

  // Links the pair ahead of its first draw, so that the cost of linking does not fall into that
  // draw.
  bool PrepareShaderPair(GPUHandle vertexShader, GPUHandle pixelShader) override {
    return ProgramFor(vertexShader, pixelShader) != nullptr;
  }

  GPUHandle CreateInputLayout(const GPUInputElement* elements, uint32_t count, GPUHandle vertexShader) override {
    if (!Find(vertexShader, OBJ_SHADER) || count == 0) return 0;
    GLObject o;
    o.kind = OBJ_LAYOUT;
    o.elements.assign(elements, elements + count);
    o.semantics.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
      // The attribute name the vertex shader must use: semantic "TEXCOORD" with index 0 becomes
      // "in_TEXCOORD0". The copied elements still hold the caller's name pointers, so later
      // lookups use these strings instead.
      o.semantics.push_back(std::string("in_") + elements[i].semantic + std::to_string(elements[i].semanticIndex));
    }
    return Add(std::move(o));
  }

  int32_t ReflectShaderPair(GPUHandle vs, GPUHandle ps, GPUShaderVariable* out, int32_t max,
                            uint32_t* blockSize) override {
    Program* program = ProgramFor(vs, ps);
    if (!program) return -1;
    if (!program->reflected) Reflect(program);
    for (int32_t i = 0; i < max && static_cast<size_t>(i) < program->variables.size(); ++i) {
      out[i] = program->variables[static_cast<size_t>(i)];
    }
    if (blockSize) *blockSize = program->blockSize;
    // Returns the full count even when max was smaller, so a caller may ask with max 0 first and
    // then supply enough room.
    return static_cast<int32_t>(program->variables.size());
  }

  void SetShaderUniforms(GPUHandle vs, GPUHandle ps, const void* block, uint32_t size) override {
    Program* program = ProgramFor(vs, ps);
    if (!program || !block) return;
    if (!program->reflected) Reflect(program);
    glUseProgram(program->name);
    const auto* bytes = static_cast<const uint8_t*>(block);
    for (const ReflectedUniform& u : program->uniforms) {
      uint32_t kind = 0;
      int32_t columns = 0, rows = 0;
      // The shape is worked out again from the type, since the uniform record stores only
      // location, type, count and offset.
      if (!TypeShape(u.type, &kind, &columns, &rows)) continue;
      // Two vec3 elements need 2 * 3 * 1 * 4 = 24 bytes. A uniform that does not lie wholly inside
      // the block is skipped, and testing the offset first keeps the subtraction from wrapping.
      const uint32_t bytesNeeded = static_cast<uint32_t>(u.count * columns * rows * 4);
      if (u.offset > size || bytesNeeded > size - u.offset) continue;
      const auto* f = reinterpret_cast<const GLfloat*>(bytes + u.offset);
      const auto* n = reinterpret_cast<const GLint*>(bytes + u.offset);
      // Matrices are sent without transposing, so the block must hold them column by column.
      if (kind == GPU_VARIABLE_FLOAT && rows > 1) {
        if (columns == 2) glUniformMatrix2fv(u.location, u.count, GL_FALSE, f);
        if (columns == 3) glUniformMatrix3fv(u.location, u.count, GL_FALSE, f);
        if (columns == 4) glUniformMatrix4fv(u.location, u.count, GL_FALSE, f);
      } else if (kind == GPU_VARIABLE_FLOAT) {
        if (columns == 1) glUniform1fv(u.location, u.count, f);
        if (columns == 2) glUniform2fv(u.location, u.count, f);
        if (columns == 3) glUniform3fv(u.location, u.count, f);
        if (columns == 4) glUniform4fv(u.location, u.count, f);
      } else {
        // Integers, booleans and sampler units all arrive here as 32-bit integers.
        if (columns == 1) glUniform1iv(u.location, u.count, n);
        if (columns == 2) glUniform2iv(u.location, u.count, n);
        if (columns == 3) glUniform3iv(u.location, u.count, n);
        if (columns == 4) glUniform4iv(u.location, u.count, n);
      }
    }
    // glUniform calls act on the program in use, so this one was switched in; the switch back
    // keeps OpenGL in step with m_current, which BindForDraw trusts when it skips glUseProgram.
    glUseProgram(m_current ? m_current->name : 0);
  }

  const char* GetShaderLog() const override { return m_shaderLog.c_str(); }

  // Accepts a handle of whatever kind and ignores 0 or one already released. The freed place may
  // be given to a new object, so a handle must not be used after this call.
  void Release(GPUHandle handle) override {
    GLObject* o = Find(handle, OBJ_NONE);
    if (!o) return;
    switch (o->kind) {
      case OBJ_BUFFER: glDeleteBuffers(1, &o->name); break;
      case OBJ_TEXTURE:
        glDeleteTextures(1, &o->name);
        // Cleared because Add may hand the same number to another texture, whose opacity
        // OpaqueDraw would then read for this stage.
        for (GPUHandle& bound : m_stageTextures) {
          if (bound == handle) bound = 0;
        }
        break;
      case OBJ_SHADER: {
        // Programs linked from the shader go with it. The index advances only when nothing was
        // erased, as an erase moves the next program into the current place.
        for (size_t i = 0; i < m_programs.size();) {
          if (m_programs[i].vs == handle || m_programs[i].ps == handle) {
            glDeleteProgram(m_programs[i].name);
            m_programs.erase(m_programs.begin() + static_cast<long>(i));
          } else {
            ++i;
          }
        }
        glDeleteShader(o->name);
        // Erasing shifts the programs that m_current points among; null makes the next draw bind
        // its program again.
        m_current = nullptr;
        break;
      }
      default: break;
    }
    *o = GLObject{};
  }

  void SetBlendState(const GPUBlendDesc& d) override {
    // The request is stored apart from the actual state, because BindForDraw may leave blending
    // off for an opaque draw and must turn it on again for the next one.
    m_blendWanted = d.enable;
    m_blendKeepsOpaque = BlendKeepsOpaqueSource(d);
    EnableBlend(d.enable);
    glBlendFuncSeparate(BlendFactor(d.srcColour), BlendFactor(d.dstColour), BlendFactor(d.srcAlpha),
                        BlendFactor(d.dstAlpha));
    m_writeMask = d.writeMask;
    ApplyColourMask();
  }

  // The masks and functions go straight to OpenGL and are not kept here, which is why
  // ClearDepthStencil has to query the two masks before changing them.
  void SetDepthStencilState(const GPUDepthStencilDesc& d, uint32_t ref) override {
    if (d.depthEnable) {
      glEnable(GL_DEPTH_TEST);
    } else {
      glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(d.depthWrite ? GL_TRUE : GL_FALSE);
    glDepthFunc(Comparison(d.depthFunc));
    if (d.stencilEnable) {
      glEnable(GL_STENCIL_TEST);
    } else {
      glDisable(GL_STENCIL_TEST);
    }
    glStencilFunc(Comparison(d.stencilFunc), static_cast<GLint>(ref), d.stencilReadMask);
    glStencilOp(StencilOp(d.stencilFail), StencilOp(d.stencilDepthFail), StencilOp(d.stencilPass));
    glStencilMask(d.stencilWriteMask);
  }

  void SetRasterizerState(const GPURasterizerDesc& d) override {
    glPolygonMode(GL_FRONT_AND_BACK, d.wireframe ? GL_LINE : GL_FILL);
    // Which side counts as front depends on the winding that ApplyTargets sets for the window or a
    // texture, so the same cull setting removes the same faces on both.
    if (d.cull == GPU_CULL_FRONT || d.cull == GPU_CULL_BACK) {
      glEnable(GL_CULL_FACE);
      glCullFace(d.cull == GPU_CULL_FRONT ? GL_FRONT : GL_BACK);
    } else {
      glDisable(GL_CULL_FACE);
    }
    m_scissor = d.scissor;
    if (m_scissor) {
      glEnable(GL_SCISSOR_TEST);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
  }

  void SetSampler(uint32_t stage, const GPUSamplerDesc& d) override {
    if (stage >= 8) return;
    bool aniso = d.filter == GPU_FILTER_ANISOTROPIC;
    bool mag = aniso || (d.filter & GPU_FILTER_MAG_LINEAR);
    bool min = aniso || (d.filter & GPU_FILTER_MIN_LINEAR);
    bool mip = aniso || (d.filter & GPU_FILTER_MIP_LINEAR);
    // A linear minification with nearest mipmaps gives GL_LINEAR_MIPMAP_NEAREST. Anisotropic
    // filtering turns all three flags on, whatever other bits the filter has.
    GLint minFilter = min ? (mip ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                          : (mip ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    // The stage's three samplers share wrapping and level limits and differ in filtering. All are
    // set now, so that BindSampler can choose between them for each draw without changing any.
    ConfigureSampler(m_samplers[stage], d, mag, minFilter, aniso);
    ConfigureSampler(m_baseSamplers[stage], d, mag, min ? GL_LINEAR : GL_NEAREST, false);
    ConfigureSampler(m_pointSamplers[stage], d, false, GL_NEAREST, false);
    m_samplerAniso[stage] = aniso;
    BindSampler(stage);
  }

  void SetConstantBuffer(GPUStage stage, uint32_t slot, GPUHandle buffer) override {
    // Pixel slot 2 becomes binding 18. BindSlots computes the block's binding in the same way, and
    // the two must agree; vertex slots have to stay below 16 to keep clear of the pixel ones.
    GLuint binding = stage == GPU_STAGE_VERTEX ? slot : kPixelSlotBase + slot;
    if (static_cast<GLint>(binding) >= m_maxBindings) return;
    GLObject* o = Find(buffer, OBJ_BUFFER);
    glBindBufferBase(GL_UNIFORM_BUFFER, binding, o ? o->name : 0);
  }

  void SetTexture(uint32_t stage, GPUHandle texture) override {
    if (stage >= 8) return;
    // A handle that is not a texture unbinds the stage, and OpenGL and the two records below then
    // agree that nothing is there.
    GLObject* o = Find(texture, OBJ_TEXTURE);
    glActiveTexture(GL_TEXTURE0 + stage);
    glBindTexture(GL_TEXTURE_2D, o ? o->name : 0);
    m_stageTextures[stage] = o ? texture : 0;
    m_stageOneLevel[stage] = o && o->desc.mipLevels <= 1;
    // The new texture may have a different number of levels, which can change the sampler the
    // stage needs.
    BindSampler(stage);
  }

  void SetRenderTargets(const GPUHandle colour[4], GPUHandle depth) override {
    // Only the handles are stored; ApplyTargets looks them up at the next draw or bound clear.
    for (int i = 0; i < 4; ++i) m_targets[i] = colour[i];
    m_depthTarget = depth;
    m_targetsDirty = true;
  }

  void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) override {
    m_viewport[0] = x;
    m_viewport[1] = y;
    m_viewport[2] = width;
    m_viewport[3] = height;
    m_targetsDirty = true;
  }

  void SetScissor(int32_t left, int32_t top, int32_t right, int32_t bottom) override {
    m_scissorRect[0] = left;
    m_scissorRect[1] = top;
    m_scissorRect[2] = right;
    m_scissorRect[3] = bottom;
    m_targetsDirty = true;
  }

  void ClearColour(GPUHandle target, const float rgba[4]) override {
    // Clears the first bound colour target in place. Other textures go through the scratch frame
    // buffer and 0 means the window's back buffer, both of which replace the draw binding and
    // force the targets to be bound again.
    if (target != 0 && target == m_targets[0]) {
      ClearBoundTarget(rgba);
      return;
    }
    if (target == 0) {
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glDrawBuffer(GL_BACK);
    } else {
      GLObject* o = Find(target, OBJ_TEXTURE);
      if (!o) return;
      o->opaqueLevels = 0;
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_scratchFbo);
      glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, o->name, 0);
      GLenum buffer = GL_COLOR_ATTACHMENT0;
      glDrawBuffers(1, &buffer);
    }
    // Scissor and colour mask limit clears as well as draws, so both are opened to reach the whole
    // target; RestoreAfterClear puts them back.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearBufferfv(GL_COLOR, 0, rgba);
    // Detached so that the scratch frame buffer holds on to no texture and its next use starts
    // empty.
    if (target != 0) glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    RestoreAfterClear();
  }

  // The first colour target is cleared in the frame buffer it is drawn
  // through (its draw buffer 0), which stays bound: a device that gathers
  // a frame's drawing before it rasterises (llvmpipe) then clears each tile
  // as it starts on it, instead of a pass of its own over the whole target
  // when the frame buffer changes.
  void ClearBoundTarget(const float rgba[4]) {
    if (GLObject* o = Find(m_targets[0], OBJ_TEXTURE)) o->opaqueLevels = 0;
    // A clean flag means the frame buffer set up by ApplyTargets is still bound. If it is dirty,
    // binding the targets first makes sure that draw buffer 0 is the target to clear.
    if (m_targetsDirty) ApplyTargets();
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearBufferfv(GL_COLOR, 0, rgba);
    ApplyColourMask();
    if (m_scissor) glEnable(GL_SCISSOR_TEST);
  }

  void ClearDepthStencil(GPUHandle depthTarget, float depth, uint8_t stencil) override {
    GLObject* o = Find(depthTarget, OBJ_TEXTURE);
    if (!o) return;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_scratchFbo);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, o->name, 0);
    // With no colour texture attached, a draw buffer that names an attachment would leave the
    // frame buffer incomplete in OpenGL 3.3.
    glDrawBuffer(GL_NONE);
    glDisable(GL_SCISSOR_TEST);
    GLboolean depthMask;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    GLint stencilMask;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);
    // Write masks apply to clears too. Without opening them, a state that has depth writes off
    // would leave the old depth values in place.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearBufferfi(GL_DEPTH_STENCIL, 0, depth, stencil);
    glDepthMask(depthMask);
    glStencilMask(static_cast<GLuint>(stencilMask));
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
    RestoreAfterClear();
  }

  // Just remembers the input, like the three setters after it. The handles are looked up at the
  // draw, so the setters may come in whatever order, and a released object makes the draw do
  // nothing.
  void SetVertexBuffer(GPUHandle buffer, uint32_t stride, uint32_t offset) override {
    m_vertexBuffer = buffer;
    m_stride = stride;
    m_offset = offset;
  }
  void SetTopology(uint32_t topology) override { m_topology = topology; }
  void SetInputLayout(GPUHandle layout) override { m_layout = layout; }
  void SetShaders(GPUHandle vertexShader, GPUHandle pixelShader) override {
    m_vs = vertexShader;
    m_ps = pixelShader;
  }

  void Draw(uint32_t count, uint32_t first) override {
    if (count == 0 || !BindForDraw()) return;
    static const GLenum kModes[] = {GL_POINTS, GL_POINTS, GL_LINES, GL_LINE_STRIP, GL_TRIANGLES, GL_TRIANGLE_STRIP};
    // Topology 4 draws separate triangles and 5 a strip; 0 and numbers above 5 fall back to
    // points.
    GLenum mode = m_topology <= 5 ? kModes[m_topology] : GL_POINTS;
    glDrawArrays(mode, static_cast<GLint>(first), static_cast<GLsizei>(count));
    CountDrawn(count);
  }

  bool DrawsQuads() const override { return true; }

  // Quads through one index buffer made once (0, 1, 2, 2, 3, 0 for each),
  // each run of them based at its first vertex: the vertex stage runs four
  // times a quad instead of six.
  void DrawQuads(uint32_t quads, uint32_t first) override {
    if (quads == 0 || !BindForDraw()) return;
    if (!m_quadIndices) MakeQuadIndices();
    for (uint32_t done = 0; done < quads;) {
      // A run is limited to 16384 quads, whose 65536 vertices are as many as 16-bit indices reach.
      // 20000 quads from vertex 100 are drawn as 16384 based at 100 and 3616 based at 100 + 65536
      // = 65636.
      const uint32_t run = quads - done < kQuadsPerIndexRun ? quads - done : kQuadsPerIndexRun;
      glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(run * 6), GL_UNSIGNED_SHORT, nullptr,
                               static_cast<GLint>(first + done * 4));
      done += run;
    }
    // Counted as six vertices a quad, the same as an unindexed triangle list, so both ways of
    // drawing flush at the same pace.
    CountDrawn(quads * 6);
  }

  void Flush() override {
    glFlush();
    m_sinceFlush = 0;
  }

  void SetDrawHints(uint32_t hints) override { m_hints = hints; }

  // A blit instead of a textured quad: a software rasteriser copies the
  // rows instead of running a pixel program over every pixel.
  bool CopyToBackBuffer(GPUHandle texture) override {
    GLObject* o = Find(texture, OBJ_TEXTURE);
    // Returns false without touching the target when a copy might not equal a draw; the caller
    // then has to draw the texture instead.
    if (!o || !m_backBufferTakesCopies || o->desc.format != GPU_FORMAT_RGBA8_UNORM) return false;
    const GLint width = o->desc.width, height = o->desc.height, top = DrawableHeight();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_scratchFbo);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, o->name, 0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The texture's row 0 is the top; the back buffer's rows count from the bottom.
    glBlitFramebuffer(0, 0, width, height, 0, top, width, top - height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Masks and scissor were opened and the draw binding changed, the same things a clear
    // disturbs.
    RestoreAfterClear();
    return true;
  }

 private:
  // Binds the program, targets, vertex inputs and blend of the coming draw;
  // false when there is nothing to draw with.
  bool BindForDraw() {
    // Looked up first because linking a new pair may move the program vector and clear m_current.
    // No objects are added before the draw, so the pointers found below stay valid.
    Program* program = ProgramFor(m_vs, m_ps);
    GLObject* buffer = Find(m_vertexBuffer, OBJ_BUFFER);
    GLObject* layout = Find(m_layout, OBJ_LAYOUT);
    if (!program || !buffer || !layout) return false;
    if (m_targetsDirty) ApplyTargets();
    if (program != m_current) {
      glUseProgram(program->name);
      m_current = program;
    }
    // Texture targets are drawn upside down, so that their row 0 becomes the top. The uniform
    // belongs to a program, so each one remembers its own last value, and it must be set after
    // glUseProgram.
    float flip = TargetIsTexture() ? -1.0f : 1.0f;
    if (program->flip != flip && program->flipLocation >= 0) {
      glUniform1f(program->flipLocation, flip);
      program->flip = flip;
    }
    const std::vector<GLint>& locations = Locations(program, m_layout, *layout);
    glBindBuffer(GL_ARRAY_BUFFER, buffer->name);
    // Marks the buffer as in use by the current frame; MapBuffer will not count its storage as
    // free until that frame's fence has passed.
    buffer->lastDrawFrame = m_frame;
    uint32_t enabled = 0;
    for (size_t i = 0; i < layout->elements.size(); ++i) {
      GLint loc = locations[i];
      // -1 is an attribute the program does not use, and the enabled set has bits for locations 0
      // to 31 only.
      if (loc < 0 || loc >= 32) continue;
      AttribFormat f = AttributeFormat(layout->elements[i].format);
      const void* offset = reinterpret_cast<const void*>(static_cast<uintptr_t>(m_offset + layout->elements[i].offset));
      if (f.integer) {
        // The pointer calls take the buffer bound to GL_ARRAY_BUFFER at that moment, so the bind
        // above has to come first. Integer attributes need this form, or the shader would receive
        // floats.
        glVertexAttribIPointer(static_cast<GLuint>(loc), f.components, f.type, static_cast<GLsizei>(m_stride), offset);
      } else {
        glVertexAttribPointer(static_cast<GLuint>(loc), f.components, f.type, f.normalised,
                              static_cast<GLsizei>(m_stride), offset);
      }
      enabled |= 1u << loc;
    }
    for (GLuint loc = 0; loc < 32; ++loc) {
      uint32_t bit = 1u << loc;
      // Only differences are sent. Going from locations 0, 1, 2 to 0, 1 disables just 2, which
      // would otherwise go on reading from the earlier buffer.
      if ((enabled & bit) && !(m_enabledAttribs & bit)) glEnableVertexAttribArray(loc);
      if (!(enabled & bit) && (m_enabledAttribs & bit)) glDisableVertexAttribArray(loc);
    }
    m_enabledAttribs = enabled;
    // Decided for each draw, because the program, the hints and the texture at stage 0 can change
    // while the blend state stays the same. Both conditions are needed: a blend that keeps opaque
    // pixels and a draw known to be opaque.
    EnableBlend(m_blendWanted && !(m_blendKeepsOpaque && (program->opaqueColour || OpaqueDraw())));
    // SetDrawHints only stores its bits, so the choice of the point sampler for stage 0 takes
    // effect here.
    BindSampler(0);
    return true;
  }

  // Hands what is drawn so far to the device now and then, so that a
  // device whose rasteriser works beside this thread (llvmpipe's threads)
  // starts on it while the rest of the frame is still being drawn.
  void CountDrawn(uint32_t vertices) {
    m_sinceFlush += vertices;
    // Tested after the draw, so a batch is never split: a single draw of 40000 vertices flushes
    // once, right behind it.
    if (m_sinceFlush >= kFlushAfterVertices) {
      glFlush();
      m_sinceFlush = 0;
    }
  }

  // The quad list's indices, bound to the one vertex array for good.
  void MakeQuadIndices() {
    std::vector<uint16_t> indices(static_cast<size_t>(kQuadsPerIndexRun) * 6);
    for (uint32_t q = 0; q < kQuadsPerIndexRun; ++q) {
      // Quad 1 becomes 4, 5, 6, 6, 7, 4. The last quad, 16383, starts at 65532 and ends at 65535,
      // the largest 16-bit value, so the casts lose nothing.
      const auto v = static_cast<uint16_t>(q * 4);
      const uint16_t quad[6] = {v, static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 2),
                                static_cast<uint16_t>(v + 2), static_cast<uint16_t>(v + 3), v};
      std::memcpy(&indices[static_cast<size_t>(q) * 6], quad, sizeof(quad));
    }
    glGenBuffers(1, &m_quadIndices);
    // The element buffer binding is part of the vertex array, which is never changed, so DrawQuads
    // needs no bind of its own.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_quadIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
  }

  // Turns a handle into its record: handle 1 is place 0, and 0 is no object. Free places and
  // objects of another kind give null. The pointer holds until the next Add, which may move the
  // table.
  GLObject* Find(GPUHandle handle, ObjectKind kind) {
    if (handle == 0 || handle > m_objects.size()) return nullptr;
    GLObject* o = &m_objects[handle - 1];
    if (o->kind == OBJ_NONE || (kind != OBJ_NONE && o->kind != kind)) return nullptr;
    return o;
  }

  // Takes the first free place before growing the table, so handles stay small and released
  // numbers come back into use.
  GPUHandle Add(GLObject o) {
    for (size_t i = 0; i < m_objects.size(); ++i) {
      if (m_objects[i].kind == OBJ_NONE) {
        m_objects[i] = std::move(o);
        return static_cast<GPUHandle>(i + 1);
      }
    }
    m_objects.push_back(std::move(o));
    return static_cast<GPUHandle>(m_objects.size());
  }

  // Retires the fences of the frames the device has completed, oldest first;
  // more than a few frames behind, it waits for the oldest. A fence that
  // cannot be waited on is dropped without counting its frame as done.
  void RetireFences() {
    constexpr size_t kMostPending = 8;
    constexpr GLuint64 kWaitNs = 1000000000;
    while (!m_frameFences.empty()) {
      auto [frame, fence] = m_frameFences.front();
      // With up to 8 frames pending this only asks and does not wait. A ninth makes it wait for
      // the oldest for at most a second, which keeps the program from running far ahead of the
      // device.
      GLenum state = glClientWaitSync(fence, 0, m_frameFences.size() > kMostPending ? kWaitNs : 0);
      if (state == GL_TIMEOUT_EXPIRED) break;
      // Frames complete in order, so a later fence also vouches for an earlier one that was
      // dropped.
      if (state != GL_WAIT_FAILED) m_doneFrame = frame;
      glDeleteSync(fence);
      m_frameFences.pop_front();
    }
  }

  // An upload of opaque texels over a whole level makes the level opaque;
  // any texel with less alpha makes it not. What is drawn into a render
  // target is not known, so render targets are never opaque.
  static void NoteOpacity(GLObject* o, int32_t level, int32_t x, int32_t y, int32_t width, int32_t height,
                          const void* data, int32_t rowPitch) {
    if (o->desc.format != GPU_FORMAT_RGBA8_UNORM || o->desc.renderTarget || level < 0 || level >= 32) return;
    const uint32_t bit = 1u << level;
    if (!AlphaAllOne(data, width, height, rowPitch)) {
      // One translucent upload clears the bit even if it covers only a corner; only an opaque
      // upload of the whole level sets it again.
      o->opaqueLevels &= ~bit;
      return;
    }
    // Level 2 of a 100 by 60 texture is 25 by 15, and sides stop at 1 as in CreateTexture. An
    // opaque upload over part of a level leaves the bit as it was.
    const int32_t levelWidth = o->desc.width >> level > 0 ? o->desc.width >> level : 1;
    const int32_t levelHeight = o->desc.height >> level > 0 ? o->desc.height >> level : 1;
    if (x == 0 && y == 0 && width == levelWidth && height == levelHeight) o->opaqueLevels |= bit;
  }

  // Whether every pixel of the coming draw has alpha 1, from the hints and
  // what is known of the texture at stage 0 (every level it can sample).
  bool OpaqueDraw() {
    if (m_hints & GPU_DRAW_ALPHA_ONE) return true;
    if (!(m_hints & GPU_DRAW_ALPHA_OF_STAGE0)) return false;
    const GLObject* t = Find(m_stageTextures[0], OBJ_TEXTURE);
    if (!t) return false;
    const int32_t levels = t->desc.mipLevels < 1 ? 1 : t->desc.mipLevels;
    // Three levels give the mask 7, and the bits for all three must be set, since minification may
    // sample whichever level. The separate case avoids shifting a 32-bit value by 32 or more,
    // which C++ leaves undefined.
    const uint32_t all = levels >= 32 ? ~0u : (1u << levels) - 1;
    return (t->opaqueLevels & all) == all;
  }

  // Blending on or off as asked; an opaque draw under a blend that keeps
  // the source leaves it off, the same pixels without reading the target.
  void EnableBlend(bool on) {
    // m_blendOn mirrors OpenGL's own switch, so blending must be turned on or off only through
    // here.
    if (on == m_blendOn) return;
    if (on) {
      glEnable(GL_BLEND);
    } else {
      glDisable(GL_BLEND);
    }
    m_blendOn = on;
  }

  // Whether every frame that drew from the buffer has been completed.
  bool DrawsDone(const GLObject& buffer) {
    RetireFences();
    // A buffer drawn from in the frame being built carries m_frame, which is always above
    // m_doneFrame, and so counts as busy; one never drawn from has 0 and is free at once.
    return buffer.lastDrawFrame <= m_doneFrame;
  }

  // A depth target alone also counts, so the window is drawn to only when all five handles are 0.
  bool TargetIsTexture() const {
    return m_targets[0] || m_targets[1] || m_targets[2] || m_targets[3] || m_depthTarget;
  }

  int32_t DrawableHeight() const {
    int w = 0, h = 0;
    // Asked from SDL each time, since the drawable can differ from the size given to
    // ResizeBackBuffer, and the flips need the real height in pixels.
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return h;
  }

  void ApplyColourMask() {
    glColorMask((m_writeMask & 1) != 0, (m_writeMask & 2) != 0, (m_writeMask & 4) != 0, (m_writeMask & 8) != 0);
  }

  void RestoreAfterClear() {
    ApplyColourMask();
    if (m_scissor) glEnable(GL_SCISSOR_TEST);
    // Some callers have bound another draw frame buffer by now, so the next draw must bind its
    // targets again.
    m_targetsDirty = true;
  }

  // Binds the targets and sets viewport, scissor and winding for them.
  void ApplyTargets() {
    // Brings OpenGL into line with the stored targets and rectangles. They are handled together
    // because the window needs its y values flipped and a texture does not, so a change of target
    // alters viewport and scissor too.
    m_targetsDirty = false;
    bool texture = TargetIsTexture();
    int32_t height = 0;
    if (!texture) {
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glDrawBuffer(GL_BACK);
      height = DrawableHeight();
      glFrontFace(GL_CW);
    } else {
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_fbo);
      GLenum buffers[4];
      for (int i = 0; i < 4; ++i) {
        GLObject* o = Find(m_targets[i], OBJ_TEXTURE);
        if (o) o->opaqueLevels = 0;  // drawn into from now on
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, o ? o->name : 0, 0);
        // An empty target gets GL_NONE, which keeps the outputs after it at their own numbers
        // instead of moving them up.
        buffers[i] = o ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
      }
      GLObject* d = Find(m_depthTarget, OBJ_TEXTURE);
      glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, d ? d->name : 0, 0);
      glDrawBuffers(4, buffers);
      // Drawn upside down (qz_FlipY), so the winding turns too.
      glFrontFace(GL_CCW);
    }
    // In a window 720 high, a viewport at y = 100 with height 200 is placed at 720 - 300 = 420
    // from the bottom.
    int32_t vy = texture ? m_viewport[1] : height - (m_viewport[1] + m_viewport[3]);
    glViewport(m_viewport[0], vy, m_viewport[2], m_viewport[3]);
    int32_t sw = m_scissorRect[2] - m_scissorRect[0], sh = m_scissorRect[3] - m_scissorRect[1];
    int32_t sy = texture ? m_scissorRect[1] : height - m_scissorRect[3];
    // OpenGL rejects a negative size and would keep the previous rectangle; 0 clips everything,
    // which is what an inverted rectangle covers.
    glScissor(m_scissorRect[0], sy, sw < 0 ? 0 : sw, sh < 0 ? 0 : sh);
  }

  void ConfigureSampler(GLuint s, const GPUSamplerDesc& d, bool mag, GLint minFilter, bool aniso) {
    glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, mag ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, minFilter);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_S, d.wrapU ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_T, d.wrapV ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glSamplerParameterf(s, GL_TEXTURE_LOD_BIAS, d.mipBias);
    glSamplerParameterf(s, GL_TEXTURE_MIN_LOD, d.minLod);
    glSamplerParameterf(s, GL_TEXTURE_MAX_LOD, d.maxLod);
    if (m_anisotropy) {
      // The samplers are reused, so 1 has to be written when anisotropy is off, or an earlier
      // higher value would stay.
      float a = aniso ? static_cast<float>(d.maxAnisotropy < 1 ? 1 : d.maxAnisotropy) : 1.0f;
      glSamplerParameterf(s, GL_TEXTURE_MAX_ANISOTROPY_EXT, a);
    }
  }

  // A texture of one level is sampled through the stage's sampler without
  // mipmap filtering: the same texels either way, and the rasteriser then
  // works out no level of detail for each pixel (the bulk of a software
  // rasteriser's work on small sprites).
  // A draw that samples stage 0 at texel centres, one texel a pixel, takes
  // its texels without filtering: the same texels, a fourth of the fetches.
  void BindSampler(uint32_t stage) {
    GLuint s = m_stageOneLevel[stage] && !m_samplerAniso[stage] ? m_baseSamplers[stage] : m_samplers[stage];
    // Point sampling replaces only the base sampler, so a stage 0 texture with several levels or
    // an anisotropic sampler keeps its filtering whatever the hint says.
    if (stage == 0 && (m_hints & GPU_DRAW_TEXELS_AT_PIXELS) && s == m_baseSamplers[0]) s = m_pointSamplers[0];
    if (s == m_boundSamplers[stage]) return;
    glBindSampler(stage, s);
    m_boundSamplers[stage] = s;
  }

  // Finds the program of a pair or links it on first use; null for handles that are not a vertex
  // and a pixel shader, or when linking fails. The pointer is good only until another pair is
  // added or a shader is released, so callers do not store it, apart from m_current, which is
  // reset in both cases.
  Program* ProgramFor(GPUHandle vs, GPUHandle ps) {
    for (Program& p : m_programs) {
      if (p.vs == vs && p.ps == ps) return &p;
    }
    GLObject* v = Find(vs, OBJ_SHADER);
    GLObject* f = Find(ps, OBJ_SHADER);
    if (!v || !f || v->stage != GPU_STAGE_VERTEX || f->stage != GPU_STAGE_PIXEL) return nullptr;
    GLuint program = glCreateProgram();
    glAttachShader(program, v->name);
    glAttachShader(program, f->name);
    // Takes effect at linking, so it has to come before glLinkProgram.
    glBindFragDataLocation(program, 0, "out_Colour");
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[1024] = {};
      glGetProgramInfoLog(program, sizeof(log) - 1, nullptr, log);
      g_DebugConsole->Output("Shader pair does not link: %s\n", log);
      m_shaderLog = log;
      glDeleteProgram(program);
      return nullptr;
    }
    // Done before m_current is reset below, as BindSlots still uses it to put the previous program
    // back.
    BindSlots(program);
    Program p;
    p.vs = vs;
    p.ps = ps;
    p.name = program;
    p.flipLocation = glGetUniformLocation(program, "qz_FlipY");
    p.opaqueColour = f->opaqueColour;
    m_programs.push_back(std::move(p));
    m_current = nullptr;  // the vector may have moved
    return &m_programs.back();
  }

  // Uniform blocks and samplers named by their slot go to that slot.
  void BindSlots(GLuint program) {
    GLint blocks = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
    for (GLint i = 0; i < blocks; ++i) {
      char name[128] = {};
      glGetActiveUniformBlockName(program, static_cast<GLuint>(i), sizeof(name) - 1, nullptr, name);
      bool pixel = false;
      int slot = SlotOf(name, &pixel);
      if (slot < 0) continue;
      // "PS0_Name" goes to binding 16 and "VS3_Name" to binding 3, where SetConstantBuffer
      // attaches the buffers for those slots.
      GLuint binding = pixel ? kPixelSlotBase + static_cast<GLuint>(slot) : static_cast<GLuint>(slot);
      if (static_cast<GLint>(binding) < m_maxBindings) glUniformBlockBinding(program, static_cast<GLuint>(i), binding);
    }
    GLint uniforms = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
    glUseProgram(program);
    for (GLint i = 0; i < uniforms; ++i) {
      char name[128] = {};
      GLint size = 0;
      GLenum type = 0;
      glGetActiveUniform(program, static_cast<GLuint>(i), sizeof(name) - 1, nullptr, &size, &type, name);
      // Plain uniforms are left alone; a sampler's value is the number of the texture unit it
      // reads, and the stages SetTexture fills are 0 to 7.
      if (type != GL_SAMPLER_2D) continue;
      bool pixel = false;
      int slot = SlotOf(name, &pixel);
      if (slot >= 0 && slot < 8) glUniform1i(glGetUniformLocation(program, name), slot);
    }
    glUseProgram(m_current ? m_current->name : 0);
  }

  // The pair's uniforms outside blocks and its attributes, in the order the
  // program lists them; array names lose their "[0]".
  void Reflect(Program* program) {
    // Set before the work, so the lists are filled once; a second run would append to them and
    // double blockSize.
    program->reflected = true;
    GLint count = 0;
    glGetProgramiv(program->name, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
      GLuint index = static_cast<GLuint>(i);
      GLint block = -1;
      glGetActiveUniformsiv(program->name, 1, &index, GL_UNIFORM_BLOCK_INDEX, &block);
      char name[GPU_VARIABLE_NAME_MAX + 8] = {};
      GLsizei length = 0;
      GLint size = 0;
      GLenum type = 0;
      glGetActiveUniform(program->name, index, sizeof(name) - 1, &length, &size, &type, name);
      GPUShaderVariable v{};
      // Leaves out members of uniform blocks, the back end's own names, struct members, which
      // contain a dot, and types TypeShape does not know.
      if (block >= 0 || GPU_IsBackEndName(name) || std::strchr(name, '.') ||
          !TypeShape(type, &v.kind, &v.columns, &v.rows)) {
        continue;
      }
      bool array = length >= 3 && std::strcmp(name + length - 3, "[0]") == 0;
      if (array) name[length - 3] = 0;
      if (std::strlen(name) >= sizeof(v.name)) continue;
      std::strcpy(v.name, name);
      // An array "u[0]" of size 4 is reported as "u" with 4 elements, and a plain uniform with 0,
      // which lets the caller tell a one-element array from a single value.
      v.elements = array ? size : 0;
      v.offset = program->blockSize;
      GLint location = glGetUniformLocation(program->name, name);
      if (location < 0) continue;
      const GLsizei elements = size > 0 ? size : 1;
      program->uniforms.push_back({location, type, elements, v.offset});
      // The next uniform begins right after this one: a vec3 at 0 takes 12 bytes, so a mat4 behind
      // it sits at 12 and the block grows to 76.
      program->blockSize += static_cast<uint32_t>(elements * v.columns * v.rows * 4);
      program->variables.push_back(v);
    }
    glGetProgramiv(program->name, GL_ACTIVE_ATTRIBUTES, &count);
    for (GLint i = 0; i < count; ++i) {
      char name[GPU_VARIABLE_NAME_MAX] = {};
      GLint size = 0;
      GLenum type = 0;
      glGetActiveAttrib(program->name, static_cast<GLuint>(i), sizeof(name) - 1, nullptr, &size, &type, name);
      GPUShaderVariable v{};
      if (GPU_IsBackEndName(name) || !TypeShape(type, &v.kind, &v.columns, &v.rows)) continue;
      // Attributes carry the input kind in place of the float or integer one, and take no room in
      // the uniform block.
      v.kind = GPU_VARIABLE_INPUT;
      std::strcpy(v.name, name);
      program->variables.push_back(v);
    }
  }

  // One location for each element, in the layout's order, so BindForDraw can index both lists
  // alike. The reference holds until another layout is added to this program.
  const std::vector<GLint>& Locations(Program* program, GPUHandle handle, const GLObject& layout) {
    for (auto& entry : program->locations) {
      if (entry.first == handle) return entry.second;
    }
    std::vector<GLint> locations;
    for (const std::string& name : layout.semantics) locations.push_back(glGetAttribLocation(program->name, name.c_str()));
    program->locations.emplace_back(handle, std::move(locations));
    return program->locations.back().second;
  }

  SDL_Window* m_window;
  void* m_context;
  GLuint m_vao = 0, m_fbo = 0, m_scratchFbo = 0;
  GLuint m_quadIndices = 0;  // made at the first quad draw
  GLuint m_samplers[8] = {};
  GLuint m_baseSamplers[8] = {};  // the same without mipmap filtering
  GLuint m_pointSamplers[8] = {};  // the same without any filtering
  GLuint m_boundSamplers[8] = {};
  // Together with the next array, what BindSampler needs to choose a sampler: the first follows
  // SetTexture, the second SetSampler.
  bool m_stageOneLevel[8] = {};
  bool m_samplerAniso[8] = {};
  GLint m_maxTexture = 0, m_maxBindings = 0;
  bool m_software = false, m_anisotropy = false, m_scissor = true;
  bool m_backBufferTakesCopies = false;
  int32_t m_backWidth = 0, m_backHeight = 0;
  int32_t m_interval = -1;
  std::vector<GLObject> m_objects;
  std::vector<Program> m_programs;
  // Points into m_programs at the program OpenGL is using, or is null when that is not known; it
  // must be reset whenever the vector grows or shrinks.
  Program* m_current = nullptr;
  GPUHandle m_targets[4] = {};
  GPUHandle m_depthTarget = 0;
  // True when the draw frame buffer, viewport or scissor rectangle may differ from the stored
  // ones; it starts true so that the first draw binds everything.
  bool m_targetsDirty = true;
  int32_t m_viewport[4] = {};
  int32_t m_scissorRect[4] = {};
  // One bit for each channel, red lowest; 15 writes all four.
  uint32_t m_writeMask = 15;
  bool m_blendWanted = false, m_blendOn = false, m_blendKeepsOpaque = false;
  uint32_t m_hints = 0;               // GPUDrawHint bits for the coming draws
  GPUHandle m_stageTextures[8] = {};  // the texture each stage samples
  GPUHandle m_vertexBuffer = 0, m_layout = 0, m_vs = 0, m_ps = 0;
  uint32_t m_stride = 0, m_offset = 0, m_topology = 0;
  // Bit n is set while attribute location n is enabled in the vertex array.
  uint32_t m_enabledAttribs = 0;
  uint32_t m_sinceFlush = 0;  // vertices drawn since the last flush
  // Frames are numbered from 1; each presented one leaves a fence.
  uint64_t m_frame = 1, m_doneFrame = 0;
  std::deque<std::pair<uint64_t, GLsync>> m_frameFences;
  std::string m_shaderLog;
};
}  // namespace

// Makes the context and then the device, in that order, because the constructor already calls
// OpenGL. Null means that no usable context could be made; otherwise the caller owns the device,
// and deleting it deletes the context too.
IGPUDevice* GLDevice_Create(void* window) {
  auto* sdlWindow = static_cast<SDL_Window*>(window);
  void* context = LinuxGL_CreateContext(sdlWindow);
  if (!context) return nullptr;
  // epoxy reports the version as major times ten plus minor, 33 for 3.3, and reads it from the
  // current context, so this cannot be tested any earlier.
  if (epoxy_gl_version() < 33) {
    g_DebugConsole->Output("OpenGL 3.3 is needed; this context has %d.%d\n", epoxy_gl_version() / 10,
                           epoxy_gl_version() % 10);
    // No device exists yet to own the context, so it is deleted here.
    LinuxGL_DeleteContext(context);
    return nullptr;
  }
  return new CGLDevice(sdlWindow, context);
}
