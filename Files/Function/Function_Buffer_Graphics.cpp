// The buffer builtins that move bytes between buffers and the drawing
// side: surface pixels, and the vertices of vertex buffers.
#include <algorithm>

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/Buffer_Ranges.h"
#include "Files/Buffer/Draw/Buffer_Vertex.h"
#include "Files/Buffer/Draw/Buffer_VertexBuffer.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Function/Function_Buffer.h"
#include "Files/Graphics/Graphics_Surface.h"

namespace {

// The buffer and surface of a surface builtin; null after the message.
IBuffer* BufferAndSurface(const RValue* args, int32_t* surface) {
  const int32_t id = Arg_GetInt32(args, 0);
  IBuffer* buffer = Buffer_Get(id);
  if (!buffer) {
    RuntimeError_Show("Illegal Buffer Index %d", id);
    return nullptr;
  }
  *surface = Arg_GetInt32(args, 1);
  if (!GR_Surface_Exists(*surface)) {
    RuntimeError_Show("surface does not exist %d", *surface);
    return nullptr;
  }
  return buffer;
}

// A run of vertices as bytes: the vertex buffer's block, where the run
// starts and how many bytes it has.
struct VertexBytes {
  const uint8_t* data;
  int64_t offset;
  int64_t size;
};

// The messages of the vertex-buffer builtins, each after "name: ".
struct VertexMessages {
  const char* missing;
  const char* frozen;
  const char* empty;
};
constexpr VertexMessages kCreateMessages = {"Specified vertex buffer doesn't exist.",
                                            "Can't create buffer from frozen vertex buffer.",
                                            "Can't create buffer from empty vertex buffer."};
constexpr VertexMessages kCopyMessages = {"Illegal Vertex Buffer Index", "Can't copy from frozen vertex buffer.",
                                          "Can't copy from empty vertex buffer."};

const VertexBuffer* CheckedVertexBuffer(const char* name, const VertexMessages& m, int32_t index) {
  const VertexBuffer* vb = VertexBuffer_Get(index);
  const char* problem = nullptr;
  if (!vb) {
    problem = m.missing;
  } else if (vb->frozen) {
    problem = m.frozen;
  } else if (vb->vertexCount <= 0 || vb->contentFormatId == -1) {
    problem = m.empty;
  }
  if (!problem) return vb;
  RuntimeError_Show("%s: %s", name, problem);
  return nullptr;
}

bool CheckedAlignment(const char* name, int32_t alignment) {
  if (alignment >= 1 && alignment <= BUFFER_MAX_REQUESTED_ALIGNMENT) return true;
  RuntimeError_Show("%s: Illegal alignment size", name);
  return false;
}

// The run's first vertex and count, the count cut to what remains; false
// after the message.
bool CheckedRun(const char* name, const VertexBuffer* vb, int32_t first, int32_t* count) {
  if (*count <= 0) {
    RuntimeError_Show("%s: Specified number of verts invalid.", name);
    return false;
  }
  if (first < 0 || first >= vb->vertexCount) {
    RuntimeError_Show("%s: Specified start vertex out of range.", name);
    return false;
  }
  if (*count > vb->vertexCount - first) *count = vb->vertexCount - first;
  return true;
}

// The bytes of the run; false after the message when the format is gone.
// Vertices the block does not hold (a format remade since) are left out.
bool RunBytes(const char* name, const VertexBuffer* vb, int32_t first, int32_t count, VertexBytes* out) {
  const VertexFormat* format = VertexFormat_Find(vb->contentFormatId);
  if (!format || format->stride <= 0) {
    RuntimeError_Show("%s: vertex format is invalid.", name);
    return false;
  }
  const int64_t stride = format->stride;
  const int64_t held = static_cast<int64_t>(vb->capacity) / stride;
  const int64_t last = std::min<int64_t>(int64_t{first} + count, held);
  *out = {vb->data, first * stride, last > first ? (last - first) * stride : 0};
  return true;
}

void CreateFrom(RValue& result, const char* name, const VertexBuffer* vb, int32_t kind, int32_t alignment,
                int32_t first, int32_t count) {
  VertexBytes bytes{};
  if (!RunBytes(name, vb, first, count, &bytes)) return;
  const int32_t id = bytes.size <= INT32_MAX - BUFFER_MAX_REQUESTED_ALIGNMENT
                         ? Buffer_Create(static_cast<int32_t>(bytes.size), kind, alignment)
                         : -1;
  IBuffer* buffer = Buffer_Get(id);
  if (!buffer) {
    RuntimeError_Show("buffer_create_from_vertex_buffer: Error occurred created buffer");
    return;
  }
  IBuffer_CopyIn(buffer, bytes.data, bytes.offset + bytes.size, bytes.offset, bytes.size, 0, false, false, false);
  RValue_SetReal(&result, id);
}
}  // namespace

QZ_BUILTIN(F_buffer_get_surface) {
  int32_t surface = -1;
  IBuffer* buffer = BufferAndSurface(args, &surface);
  if (!buffer) return;
  buffer->Seek(BUFFER_SEEK_START, Arg_GetInt32(args, 2));
  buffer->GetSurface(surface);
}

QZ_BUILTIN(F_buffer_set_surface) {
  int32_t surface = -1;
  IBuffer* buffer = BufferAndSurface(args, &surface);
  if (buffer) buffer->SetSurface(surface, Arg_GetInt32(args, 2));
}

namespace {
// The two create builtins: the whole buffer, or (with a run) the vertices
// from the first asked for.
void CreateFromVertexBuffer(RValue& result, RValue* args, const char* name, bool run) {
  RValue_SetReal(&result, -1);
  const VertexBuffer* vb = CheckedVertexBuffer(name, kCreateMessages, Arg_GetInt32(args, 0));
  if (!vb) return;
  const int32_t kind = Arg_GetInt32(args, 1);
  const int32_t alignment = Arg_GetInt32(args, 2);
  const int32_t first = run ? Arg_GetInt32(args, 3) : 0;
  int32_t count = run ? Arg_GetInt32(args, 4) : vb->vertexCount;
  if (CheckedAlignment(name, alignment) && (!run || CheckedRun(name, vb, first, &count))) {
    CreateFrom(result, name, vb, kind, alignment, first, count);
  }
}
}  // namespace

QZ_BUILTIN(F_buffer_create_from_vertex_buffer) {
  CreateFromVertexBuffer(result, args, "buffer_create_from_vertex_buffer", false);
}

QZ_BUILTIN(F_buffer_create_from_vertex_buffer_ext) {
  CreateFromVertexBuffer(result, args, "buffer_create_from_vertex_buffer_ext", true);
}

QZ_BUILTIN(F_buffer_copy_from_vertex_buffer) {
  constexpr const char* kName = "buffer_copy_from_vertex_buffer";
  const VertexBuffer* vb = CheckedVertexBuffer(kName, kCopyMessages, Arg_GetInt32(args, 0));
  if (!vb) return;
  const int32_t first = Arg_GetInt32(args, 1);
  int32_t count = Arg_GetInt32(args, 2);
  if (!CheckedRun(kName, vb, first, &count)) return;
  VertexBytes bytes{};
  if (!RunBytes(kName, vb, first, count, &bytes)) return;
  IBuffer* destination = Buffer_Get(Arg_GetInt32(args, 3));
  if (!destination) {
    RuntimeError_Show("buffer_copy_from_vertex_buffer: Illegal Destination Buffer Index");
    return;
  }
  const int32_t at = Arg_GetInt32(args, 4);
  const bool mayResize = destination->Kind() == BUFFER_KIND_GROW || destination->Size() == 0;
  IBuffer_CopyIn(destination, bytes.data, bytes.offset + bytes.size, bytes.offset, bytes.size, at, mayResize,
                 destination->Kind() == BUFFER_KIND_WRAP, false);
}
