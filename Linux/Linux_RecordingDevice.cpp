/*
 * Answers the graphics device interface from memory. Objects live in one table whose index plus
 * one is the handle. State setters append call records, while the vertex buffer, shaders, textures
 * and targets are also held in members so that Draw can copy them into a draw record. Clears and
 * texture writes go to stored pixel memory, which the read-back methods return. Shaders are kept
 * as text, and a small GLSL scanner finds their uniforms and inputs. Present can drop the log, so
 * records must be examined before it when history is off.
 */
#include "Linux/Linux_RecordingDevice.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <array>
#include <map>

CRecordingDevice::CRecordingDevice() = default;
CRecordingDevice::~CRecordingDevice() = default;

void CRecordingDevice::ClearLog() {
  calls.clear();
  draws.clear();
}

// The pointers lead into calls itself, so they hold only until another call is recorded or the log
// is cleared.
std::vector<const GPUCallRecord*> CRecordingDevice::CallsOf(GPUCallKind kind) const {
  std::vector<const GPUCallRecord*> out;
  for (const GPUCallRecord& c : calls) {
    if (c.kind == kind) out.push_back(&c);
  }
  return out;
}

CRecordingDevice::Object* CRecordingDevice::Find(GPUHandle handle) {
  // Handle 0 stands for "none" or the back buffer, so it never names an entry in the table.
  if (handle == 0 || handle > m_objects.size()) return nullptr;
  Object* o = &m_objects[handle - 1];
  return o->live ? o : nullptr;
}

const CRecordingDevice::Object* CRecordingDevice::Find(GPUHandle handle) const {
  return const_cast<CRecordingDevice*>(this)->Find(handle);
}

// Entries are appended and released ones stay as dead slots, so a handle is never given out twice
// and a stale one finds nothing. Growing the table can move the objects: a pointer from Find must
// not be kept across Add.
GPUHandle CRecordingDevice::Add(Object object) {
  object.live = true;
  m_objects.push_back(std::move(object));
  ++liveObjects;
  return static_cast<GPUHandle>(m_objects.size());
}

// The reference is valid only until the next Record, which may reallocate calls; callers fill in
// their fields at once. Fields they leave alone stay zero, except drawIndex, where 0 would name a
// real draw.
GPUCallRecord& CRecordingDevice::Record(GPUCallKind kind) {
  GPUCallRecord record{};
  record.kind = kind;
  record.drawIndex = -1;
  calls.push_back(record);
  return calls.back();
}

const uint32_t* CRecordingDevice::Pixels(GPUHandle texture, int32_t* width, int32_t* height) const {
  if (texture == 0) {
    *width = m_backWidth;
    *height = m_backHeight;
    // Get carries out a pending clear before the memory is handed over. A clear made afterwards
    // shows in this memory only once the pixels are asked for again.
    return m_backBuffer.Get().data();
  }
  const Object* o = Find(texture);
  if (!o || !o->texture) return nullptr;
  *width = o->desc.width;
  *height = o->desc.height;
  return o->pixels.Get().data();
}

const uint32_t* CRecordingDevice::LevelPixels(GPUHandle texture, int32_t level, int32_t* width,
                                             int32_t* height) const {
  if (level == 0) return Pixels(texture, width, height);
  const Object* o = Find(texture);
  // mips holds levels 1 and up, so its size is also the highest valid level.
  if (!o || !o->texture || level < 0 || level > static_cast<int32_t>(o->mips.size())) return nullptr;
  int32_t w = o->desc.width, h = o->desc.height;
  // Repeats the halving of CreateTexture, so that the size matches the allocated level: a width of
  // 5 gives 2, 1, 1 for levels 1 to 3. The two loops must stay alike.
  for (int32_t i = 0; i < level; ++i) {
    w = w / 2 > 0 ? w / 2 : 1;
    h = h / 2 > 0 ? h / 2 : 1;
  }
  *width = w;
  *height = h;
  return o->mips[static_cast<size_t>(level - 1)].data();
}

void CRecordingDevice::GetDisplaySize(int32_t* width, int32_t* height) const {
  *width = displayWidth;
  *height = displayHeight;
}

bool CRecordingDevice::ResizeBackBuffer(int32_t width, int32_t height) {
  m_backWidth = std::max(width, 0);
  m_backHeight = std::max(height, 0);
  // The old picture is not carried over: the new back buffer reads as zeros until it is cleared.
  // Negative sizes were raised to 0 first, because the product is taken as an unsigned count.
  m_backBuffer.Assign(static_cast<size_t>(m_backWidth) * m_backHeight);
  return true;
}

void CRecordingDevice::GetBackBufferSize(int32_t* width, int32_t* height) const {
  *width = m_backWidth;
  *height = m_backHeight;
}

GPUPresentResult CRecordingDevice::Present(int32_t interval) {
  GPUCallRecord& r = Record(GPU_CALL_PRESENT);
  r.rect[0] = interval;
  lastPresentInterval = interval;
  ++presents;
  // The present's own record goes too, so without history r must not be used beyond this point.
  // Both lists are emptied together because drawIndex in one points into the other.
  if (!keepHistory) {
    calls.clear();
    draws.clear();
  }
  // The answer is whatever the owner of the device put in nextPresent, and it stays in force for
  // later presents until changed.
  return nextPresent;
}

GPUHandle CRecordingDevice::CreateBuffer(uint32_t bytes, bool constant, bool dynamic) {
  Object o;
  o.bytes.assign(bytes, 0);
  GPUHandle h = Add(std::move(o));
  GPUCallRecord& r = Record(GPU_CALL_CREATE_BUFFER);
  r.object = h;
  r.rect[0] = static_cast<int32_t>(bytes);
  r.rect[1] = constant;
  r.rect[2] = dynamic;
  return h;
}

// Hands out the buffer's own bytes, so writes take effect at once, leave no call record, and need
// nothing from UnmapBuffer. The old contents remain whether or not discard is set.
void* CRecordingDevice::MapBuffer(GPUHandle buffer, bool discard) {
  Object* o = Find(buffer);
  if (!o) return nullptr;
  return o->bytes.data();
}

void CRecordingDevice::UpdateBuffer(GPUHandle buffer, uint32_t offset, const void* data, uint32_t bytes) {
  Object* o = Find(buffer);
  if (!o || offset >= o->bytes.size()) return;
  // A write past the end is cut to what fits: 32 bytes at offset 48 of a 64-byte buffer become 16.
  // The test above keeps the subtraction from wrapping, and the record shows the shortened length.
  bytes = std::min<uint32_t>(bytes, static_cast<uint32_t>(o->bytes.size()) - offset);
  std::memcpy(o->bytes.data() + offset, data, bytes);
  GPUCallRecord& r = Record(GPU_CALL_UPDATE_BUFFER);
  r.object = buffer;
  r.rect[0] = static_cast<int32_t>(offset);
  r.rect[1] = static_cast<int32_t>(bytes);
}

const std::vector<uint8_t>* CRecordingDevice::BufferBytes(GPUHandle buffer) const {
  const Object* o = Find(buffer);
  return o ? &o->bytes : nullptr;
}

GPUHandle CRecordingDevice::CreateTexture(const GPUTextureDesc& desc) {
  // An unknown format, an empty size or one above maxTextureSize gives handle 0 and adds no
  // object.
  if (desc.format == GPU_FORMAT_UNKNOWN || desc.width <= 0 || desc.height <= 0 || desc.width > maxTextureSize || desc.height > maxTextureSize) return 0;
  Object o;
  o.texture = true;
  o.desc = desc;
  o.pixels.Assign(static_cast<size_t>(desc.width) * desc.height);
  int32_t w = desc.width, h = desc.height;
  // Each level halves the one before, never below 1: 8x2 with four levels adds 4x1, 2x1 and 1x1.
  // With mipLevels at 1 or less there is only level 0, kept apart in pixels.
  for (int32_t level = 1; level < desc.mipLevels; ++level) {
    w = w / 2 > 0 ? w / 2 : 1;
    h = h / 2 > 0 ? h / 2 : 1;
    o.mips.emplace_back(static_cast<size_t>(w) * h, 0);
  }
  return Add(std::move(o));
}

void CRecordingDevice::UpdateTexture(GPUHandle texture, int32_t level, int32_t x, int32_t y, int32_t width,
                                     int32_t height, const void* data, int32_t rowPitch) {
  Object* o = Find(texture);
  if (!o || !o->texture || level < 0 || level > static_cast<int32_t>(o->mips.size()) ||
      o->desc.format != GPU_FORMAT_RGBA8_UNORM) {
    return;
  }
  int32_t lw = 0, lh = 0;
  // LevelPixels also settles a pending clear of level 0 first; otherwise that clear would later
  // overwrite the texels written here.
  auto* pixels = const_cast<uint32_t*>(LevelPixels(texture, level, &lw, &lh));
  const auto* src = static_cast<const uint8_t*>(data);
  for (int32_t row = 0; row < height; ++row) {
    int32_t ty = y + row;
    // Texels outside the level are skipped one by one, so a rectangle hanging over an edge still
    // writes its inner part. With x = -2 and width 5, source columns 2 to 4 land in texels 0 to 2.
    if (ty < 0 || ty >= lh) continue;
    for (int32_t col = 0; col < width; ++col) {
      int32_t tx = x + col;
      if (tx < 0 || tx >= lw) continue;
      std::memcpy(&pixels[static_cast<size_t>(ty) * lw + tx], src + row * rowPitch + col * 4, 4);
    }
  }
}

bool CRecordingDevice::ReadPixels(GPUHandle texture, int32_t x, int32_t y, int32_t width, int32_t height, void* out) {
  int32_t w = 0, h = 0;
  const uint32_t* pixels = Pixels(texture, &w, &h);
  // Unlike UpdateTexture, this does not clip: a rectangle that is not wholly inside fails and
  // leaves out untouched. On success the rows are packed without padding, so out needs width x
  // height x 4 bytes.
  if (!pixels || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > w || y + height > h) return false;
  auto* dst = static_cast<uint32_t*>(out);
  for (int32_t row = 0; row < height; ++row) {
    std::memcpy(dst + static_cast<size_t>(row) * width, pixels + static_cast<size_t>(y + row) * w + x,
                static_cast<size_t>(width) * 4);
  }
  return true;
}

GPUHandle CRecordingDevice::CreateShader(GPUStage stage, const char* code) {
  if (!code || std::strstr(code, "#error")) {
    m_shaderLog = "the code asks for an error";
    return 0;
  }
  GPUHandle h = Add(Object{});
  // Handles are shared by all kinds of object, so shaderCode is indexed by handle and has empty
  // entries where other objects took the numbers between.
  if (shaderCode.size() < h + 1) shaderCode.resize(h + 1);
  shaderCode[h] = code;
  return h;
}

// Both handles must come from CreateShader, since shaderCode reaches only as far as the highest
// shader handle. The log text changes only when a pair refuses to join, not when a handle is dead.
bool CRecordingDevice::PrepareShaderPair(GPUHandle vertexShader, GPUHandle pixelShader) {
  if (!Find(vertexShader) || !Find(pixelShader)) return false;
  if (shaderCode[vertexShader].find("#nolink") != std::string::npos ||
      shaderCode[pixelShader].find("#nolink") != std::string::npos) {
    m_shaderLog = "the pair does not link";
    return false;
  }
  return true;
}

GPUHandle CRecordingDevice::CreateInputLayout(const GPUInputElement* elements, uint32_t count,
                                              GPUHandle vertexShader) {
  if (!Find(vertexShader)) return 0;
  GPUHandle h = Add(Object{});
  if (layoutSemantics.size() < h + 1) layoutSemantics.resize(h + 1);
  for (uint32_t i = 0; i < count; ++i) {
    // The index is part of the stored name: semantic "COLOR" with index 0 becomes "COLOR0".
    layoutSemantics[h].push_back(std::string(elements[i].semantic) + std::to_string(elements[i].semanticIndex));
  }
  return h;
}

namespace {
// The code without comments and preprocessor lines, split into top-level
// statements at ';'.
std::vector<std::string> Statements(const std::string& code) {
  std::string text;
  for (size_t i = 0; i < code.size(); ++i) {
    // Looks at the original code, not the text built so far, because a skipped line's newline is
    // not copied. A '#' counts only in the first column.
    const bool lineStart = i == 0 || code[i - 1] == '\n';
    if (code.compare(i, 2, "//") == 0 || (lineStart && code[i] == '#')) {
      while (i < code.size() && code[i] != '\n') ++i;
    } else if (code.compare(i, 2, "/*") == 0) {
      size_t end = code.find("*/", i + 2);
      // Stops on the closing '/', which the loop's own step then passes. A comment that never
      // closes swallows the rest of the code.
      i = end == std::string::npos ? code.size() : end + 1;
    } else {
      text += code[i];
    }
  }
  std::vector<std::string> out;
  std::string current;
  for (char c : text) {
    if (c == ';') {
      out.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  // Text after the last ';', such as the closing brace of the last function, is not a statement
  // and is dropped.
  return out;
}

// Splits into identifiers and numbers, keeping brackets, braces, parentheses and commas as words
// of their own for Declarations to steer by. Other characters only separate: "vec4 a[2], b" gives
// vec4, a, [, 2, ], a comma and b.
std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> out;
  std::string word;
  auto flush = [&] {
    if (!word.empty()) out.push_back(word);
    word.clear();
  };
  for (char c : s) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      word += c;
    } else {
      flush();
      if (c == '[' || c == ']' || c == ',' || c == '{' || c == '}' || c == '(' || c == ')') out.push_back(std::string(1, c));
    }
  }
  flush();
  return out;
}

bool Shape(const std::string& type, uint32_t* kind, int32_t* columns, int32_t* rows) {
  // Each entry holds kind, columns and rows. Floating-point types share kind 0, integers and
  // booleans kind 1, and sampler2D is 2. A vector is one row, so vec3 is 3 by 1.
  static const std::map<std::string, std::array<int32_t, 3>> kShapes = {
      {"float", {0, 1, 1}}, {"vec2", {0, 2, 1}},  {"vec3", {0, 3, 1}},  {"vec4", {0, 4, 1}},
      {"mat2", {0, 2, 2}},  {"mat3", {0, 3, 3}},  {"mat4", {0, 4, 4}},  {"int", {1, 1, 1}},
      {"ivec2", {1, 2, 1}}, {"ivec3", {1, 3, 1}}, {"ivec4", {1, 4, 1}}, {"bool", {1, 1, 1}},
      {"bvec2", {1, 2, 1}}, {"bvec3", {1, 3, 1}}, {"bvec4", {1, 4, 1}}, {"sampler2D", {2, 1, 1}},
  };
  auto found = kShapes.find(type);
  if (found == kShapes.end()) return false;
  *kind = static_cast<uint32_t>(found->second[0]);
  *columns = found->second[1];
  *rows = found->second[2];
  return true;
}

// The declarations of one statement that starts with the keyword.
void Declarations(const std::string& statement, const char* keyword, bool input, std::vector<GPUShaderVariable>* out) {
  std::vector<std::string> w = Words(statement);
  size_t i = 0;
  if (i < w.size() && w[i] == "layout") {
    while (i < w.size() && w[i] != ")") ++i;
    // Steps over the ")" that ends the layout qualifier, so "layout(location = 0) in vec3 p" is
    // read from "in" onwards.
    ++i;
  }
  // The keyword has to be the first word left; this is how the same statement can be offered once
  // for "uniform" and once for "in".
  if (i >= w.size() || w[i] != keyword) return;
  ++i;
  if (i < w.size() && (w[i] == "lowp" || w[i] == "mediump" || w[i] == "highp")) ++i;
  GPUShaderVariable shape{};
  if (i >= w.size() || !Shape(w[i], &shape.kind, &shape.columns, &shape.rows)) return;
  for (++i; i < w.size(); ++i) {
    if (w[i] == ",") continue;
    GPUShaderVariable v = shape;
    // The name must fit together with its ending NUL, or strcpy would run past the array. A longer
    // one ends the statement's list; names already added stay.
    if (w[i].size() >= sizeof(v.name)) return;
    std::strcpy(v.name, w[i].c_str());
    if (i + 1 < w.size() && w[i + 1] == "[") {
      v.elements = i + 2 < w.size() ? std::atoi(w[i + 2].c_str()) : 0;
      // Moves from the name to the "]", and the loop's step goes on from there: for a, [, 2, ] the
      // index advances by 3 and then by 1. A variable that is no array keeps elements at 0.
      i += 3;
    }
    if (input) v.kind = GPU_VARIABLE_INPUT;
    bool known = false;
    // A uniform declared in both shaders is listed once, at the place and with the shape of its
    // first declaration.
    for (const GPUShaderVariable& o : *out) known = known || std::strcmp(o.name, v.name) == 0;
    if (!known && !GPU_IsBackEndName(v.name)) out->push_back(v);
  }
}
}  // namespace

int32_t CRecordingDevice::ReflectShaderPair(GPUHandle vertexShader, GPUHandle pixelShader, GPUShaderVariable* out,
                                            int32_t max, uint32_t* blockSize) {
  // A pair that does not join answers -1, which keeps it apart from a pair with no variables,
  // which answers 0.
  if (!PrepareShaderPair(vertexShader, pixelShader)) return -1;
  std::vector<GPUShaderVariable> uniforms, inputs;
  for (GPUHandle shader : {vertexShader, pixelShader}) {
    bool inBlock = false;
    for (const std::string& statement : Statements(shaderCode[shader])) {
      // Statements are cut at ';' even inside braces, so "{" and "}" usually arrive in different
      // ones. What lies between is skipped, which keeps block members and function locals out of
      // the lists.
      if (statement.find('{') != std::string::npos) inBlock = true;
      if (statement.find('}') != std::string::npos) {
        inBlock = false;
        continue;
      }
      if (inBlock) continue;
      Declarations(statement, "uniform", false, &uniforms);
      if (shader == vertexShader) Declarations(statement, "in", true, &inputs);
    }
  }
  uint32_t size = 0;
  // Packs the uniforms in list order with 4 bytes per component and no alignment padding. For
  // float a, vec4 b[2] and mat4 c the offsets are 0, 4 and 36, and the size is 100. Data for
  // SetShaderUniforms has to follow these offsets if it is to match the reflection.
  for (GPUShaderVariable& v : uniforms) {
    v.offset = size;
    size += static_cast<uint32_t>((v.elements > 0 ? v.elements : 1) * v.columns * v.rows * 4);
  }
  // Inputs are added only after the layout is done, so they take no room in the block and their
  // offset stays 0.
  uniforms.insert(uniforms.end(), inputs.begin(), inputs.end());
  for (int32_t i = 0; i < max && static_cast<size_t>(i) < uniforms.size(); ++i) out[i] = uniforms[static_cast<size_t>(i)];
  if (blockSize) *blockSize = size;
  // The full number found, even when max let fewer be copied; a caller can compare the two to see
  // whether out was too short.
  return static_cast<int32_t>(uniforms.size());
}

void CRecordingDevice::SetShaderUniforms(GPUHandle vertexShader, GPUHandle pixelShader, const void* block,
                                         uint32_t size) {
  GPUCallRecord& r = Record(GPU_CALL_SHADER_UNIFORMS);
  r.object = vertexShader;
  r.stage = pixelShader;
  r.rect[0] = static_cast<int32_t>(size);
  const auto* bytes = static_cast<const uint8_t*>(block);
  // One copy is kept per pair and replaced by the next upload, while the call record holds only
  // the size. Earlier contents of the block are therefore not available from the log.
  for (PairBlock& p : m_uniformBlocks) {
    if (p.vs == vertexShader && p.ps == pixelShader) {
      p.bytes.assign(bytes, bytes + size);
      return;
    }
  }
  m_uniformBlocks.push_back({vertexShader, pixelShader, std::vector<uint8_t>(bytes, bytes + size)});
}

const std::vector<uint8_t>* CRecordingDevice::UniformBlock(GPUHandle vertexShader, GPUHandle pixelShader) const {
  for (const PairBlock& p : m_uniformBlocks) {
    if (p.vs == vertexShader && p.ps == pixelShader) return &p.bytes;
  }
  return nullptr;
}

// Resetting the slot frees its buffers and pixels and marks it dead, so a second release of the
// same handle does nothing and liveObjects is not lowered twice. Bindings that hold the handle are
// not reset, and later draws still record it.
void CRecordingDevice::Release(GPUHandle object) {
  Object* o = Find(object);
  if (!o) return;
  *o = Object{};
  --liveObjects;
}

void CRecordingDevice::SetBlendState(const GPUBlendDesc& desc) { Record(GPU_CALL_BLEND).blend = desc; }

void CRecordingDevice::SetDepthStencilState(const GPUDepthStencilDesc& desc, uint32_t stencilRef) {
  GPUCallRecord& r = Record(GPU_CALL_DEPTH_STENCIL);
  r.depthStencil = desc;
  r.stencilRef = stencilRef;
}

void CRecordingDevice::SetRasterizerState(const GPURasterizerDesc& desc) {
  Record(GPU_CALL_RASTERIZER).rasterizer = desc;
}

void CRecordingDevice::SetSampler(uint32_t stage, const GPUSamplerDesc& desc) {
  GPUCallRecord& r = Record(GPU_CALL_SAMPLER);
  r.stage = stage;
  r.sampler = desc;
}

void CRecordingDevice::SetConstantBuffer(GPUStage stage, uint32_t slot, GPUHandle buffer) {
  GPUCallRecord& r = Record(GPU_CALL_CONSTANT_BUFFER);
  // Joins both numbers in one field: slot 2 of a stage whose value is 1 is recorded as 18. Slots
  // must stay below 16 for the two to be told apart.
  r.stage = stage * 16 + slot;
  r.object = buffer;
}

void CRecordingDevice::SetTexture(uint32_t stage, GPUHandle texture) {
  // Only the first eight stages are remembered for draws; a higher one appears in the call log
  // alone.
  if (stage < 8) m_textures[stage] = texture;
  GPUCallRecord& r = Record(GPU_CALL_TEXTURE);
  r.stage = stage;
  r.object = texture;
}

void CRecordingDevice::SetRenderTargets(const GPUHandle colour[4], GPUHandle depth) {
  for (int i = 0; i < 4; ++i) m_targets[i] = colour[i];
  m_depth = depth;
  GPUCallRecord& r = Record(GPU_CALL_RENDER_TARGETS);
  r.object = colour[0];
  for (int i = 0; i < 4; ++i) r.rect[i] = static_cast<int32_t>(colour[i]);
  // The depth target travels in stencilRef, as the four rect entries are taken by the colour
  // targets.
  r.stencilRef = depth;
}

void CRecordingDevice::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
  GPUCallRecord& r = Record(GPU_CALL_VIEWPORT);
  r.rect[0] = x;
  r.rect[1] = y;
  r.rect[2] = width;
  r.rect[3] = height;
}

void CRecordingDevice::SetScissor(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  GPUCallRecord& r = Record(GPU_CALL_SCISSOR);
  r.rect[0] = left;
  r.rect[1] = top;
  r.rect[2] = right;
  r.rect[3] = bottom;
}

// Null for a dead handle or a buffer, in which case ClearColour leaves its record but changes no
// pixels.
CRecordingDevice::CPixels* CRecordingDevice::TargetPixels(GPUHandle target) {
  if (target == 0) return &m_backBuffer;
  Object* o = Find(target);
  return o && o->texture ? &o->pixels : nullptr;
}

void CRecordingDevice::ClearColour(GPUHandle target, const float rgba[4]) {
  GPUCallRecord& r = Record(GPU_CALL_CLEAR_COLOUR);
  r.object = target;
  std::memcpy(r.values, rgba, sizeof(r.values));
  uint32_t word = 0;
  for (int i = 0; i < 4; ++i) {
    float c = std::clamp(rgba[i], 0.0f, 1.0f);
    // Red goes in the lowest byte and alpha in the highest: (1, 0.5, 0, 1) becomes 0xFF0080FF, as
    // 127.5 rounds up to 128. Clamping first keeps a component from spilling into its neighbour.
    word |= static_cast<uint32_t>(std::lround(c * 255.0f)) << (8 * i);
  }
  if (CPixels* pixels = TargetPixels(target)) pixels->Clear(word);
}

// Depth and stencil have no stored contents here; the record is the clear's only effect.
void CRecordingDevice::ClearDepthStencil(GPUHandle depthTarget, float depth, uint8_t stencil) {
  GPUCallRecord& r = Record(GPU_CALL_CLEAR_DEPTH);
  r.object = depthTarget;
  r.values[0] = depth;
  r.values[1] = stencil;
}

// Leaves no call record, and neither does SetShaders: these values are seen only in the draws that
// follow.
void CRecordingDevice::SetVertexBuffer(GPUHandle buffer, uint32_t stride, uint32_t offset) {
  m_buffer = buffer;
  m_stride = stride;
  m_offset = offset;
}

void CRecordingDevice::SetShaders(GPUHandle vertexShader, GPUHandle pixelShader) {
  m_vs = vertexShader;
  m_ps = pixelShader;
}

void CRecordingDevice::Draw(uint32_t vertexCount, uint32_t firstVertex) {
  GPUDrawRecord d{};
  d.topology = m_topology;
  d.count = vertexCount;
  d.first = firstVertex;
  d.stride = m_stride;
  d.offset = m_offset;
  d.buffer = m_buffer;
  d.layout = m_layout;
  d.vertexShader = m_vs;
  d.pixelShader = m_ps;
  std::memcpy(d.textures, m_textures, sizeof(d.textures));
  std::memcpy(d.targets, m_targets, sizeof(d.targets));
  d.depthTarget = m_depth;
  if (const Object* o = Find(m_buffer)) {
    size_t begin = m_offset + static_cast<size_t>(firstVertex) * m_stride;
    size_t bytes = static_cast<size_t>(vertexCount) * m_stride;
    // The vertices are copied because the buffer may be rewritten before the record is read. With
    // offset 16, stride 20, first vertex 2 and 3 vertices, bytes 56 to 115 are taken. If the range
    // passes the buffer's end, vertices stays empty but the draw is still recorded.
    if (begin + bytes <= o->bytes.size()) d.vertices.assign(o->bytes.begin() + begin, o->bytes.begin() + begin + bytes);
  }
  draws.push_back(std::move(d));
  // The draw has to be in the list already, since its index is taken from the list's new size.
  Record(GPU_CALL_DRAW).drawIndex = static_cast<int32_t>(draws.size() - 1);
}

// The window is not used. The device is made with new and kept nowhere else, so it belongs to the
// caller.
IGPUDevice* RecordingDevice_CreateForHeadless(void*) {
  auto* device = new CRecordingDevice();
  device->keepHistory = false;
  return device;
}
