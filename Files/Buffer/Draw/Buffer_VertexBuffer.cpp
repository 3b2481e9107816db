/*
 * Holds the vertex buffers of scripts in a table of slots, with the builtins that create, fill,
 * draw and freeze them. A buffer is built between vertex_begin and vertex_end, which marks its
 * content with a format id; submitting needs that id. Unfrozen buffers are copied into the batch
 * on each submit, cut into chunks when they are too large. Freezing uploads the vertices to a
 * device buffer and frees the memory copy, after which the buffer can be drawn but not rebuilt.
 * Release mode swaps some builtins for versions that refuse silently.
 */
#include "Files/Buffer/Draw/Buffer_VertexBuffer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/Buffer_Ranges.h"
#include "Files/Buffer/Draw/Buffer_Vertex.h"
#include "Files/Buffer/Draw/Buffer_VertexBuilder.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureHandle.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Files/Code/Code_ReleaseMode.h"
#include "Files/Shader/Shader_Main.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
constexpr size_t kFirstTableLength = 32;
// Held for the whole process (never destroyed before the buffers it names).
std::vector<VertexBuffer*>& s_table = *new std::vector<VertexBuffer*>;

// A format that can hold vertices: one without elements has no stride.
VertexFormat* UsableFormat(int32_t id) {
  VertexFormat* format = VertexFormat_Find(id);
  return format && format->stride > 0 ? format : nullptr;
}

// Clearing the pointer matters: submitting and freezing test it to see whether a device buffer
// exists.
void ReleaseDevice(VertexBuffer* b) {
  if (!b->device) return;
  b->device->Release();
  delete b->device;
  b->device = nullptr;
}

// A buffer over a copy of bytes that already hold vertices of the format.
int32_t CreateBuilt(uint32_t capacity, const VertexFormat* format, uint32_t used) {
  const int32_t index = VertexBuffer_Create(capacity);
  VertexBuffer* b = VertexBuffer_Get(index);
  // A failed creation answers -1, for which the lookup gives null, so one test covers both.
  if (!b || !b->data) return -1;
  b->used = used;
  // Rounds down: 50 used bytes at a stride of 24 make 2 vertices, and the last 2 bytes are not
  // drawn.
  b->vertexCount = static_cast<int32_t>(used / static_cast<uint32_t>(format->stride));
  // Setting the content format here makes the buffer ready to submit without vertex_begin and
  // vertex_end.
  b->contentFormatId = format->id;
  return index;
}

// The device texture a handle names: its own, its page's, or none.
TextureD3D* TextureOf(int64_t handle) {
  const TextureHandleTarget t = TextureHandle_Resolve(handle);
  return t.kind == TEXTURE_HANDLE_TEXTURE || t.kind == TEXTURE_HANDLE_ENTRY ? GR_Texture_Get(t.textureId) : nullptr;
}

// Whole primitives a chunk of a list holds; 0 for the strips and fans.
int32_t PrimitiveSize(int32_t type) {
  switch (type) {
    case PR_POINTLIST:
      return 1;
    case PR_LINELIST:
      return 2;
    case PR_TRIANGLELIST:
      return 3;
    default:
      return 0;
  }
}

void SubmitBytes(const VertexBuffer* b, const VertexFormat* format, int32_t type, TextureD3D* texture) {
  const int64_t stride = format->stride, n = b->vertexCount;
  if (n <= 0) return;
  // Reserves room for count vertices in the batch and copies them there, starting at vertex number
  // first.
  auto request = [&](int64_t first, int64_t count) {
    void* out = GR_Batch_Alloc(type, texture, static_cast<uint32_t>(format->id), static_cast<int32_t>(count));
    std::memcpy(out, b->data + first * stride, static_cast<size_t>(count * stride));
  };
  // Both limits must hold, in bytes and in vertices, and a buffer that just reaches one of them
  // takes the chunked path.
  if (stride * n < GR_Batch_MaxBytes() && n < GR_Batch_MaxVerts()) {
    request(0, n);
    return;
  }
  const int32_t size = PrimitiveSize(type);
  if (size == 0) return;  // a strip or fan cannot be cut
  // With room for 1000 bytes, a stride of 24 allows 41 vertices; for a triangle list that is cut
  // to 39, so no triangle is split between two chunks.
  int64_t chunk = std::min<int64_t>(GR_Batch_MaxBytes() / stride, GR_Batch_MaxVerts());
  chunk -= chunk % size;
  // A chunk of 0 would keep the loop below from advancing.
  if (chunk <= 0) return;
  for (int64_t first = 0; first < n; first += chunk) request(first, std::min(chunk, n - first));
}

// --- creation and deletion ---
QZ_BUILTIN(F_vertex_create_buffer) {
  RValue_SetReal(&result, -1);
  if (argc != 0) {
    RuntimeError_Show("vertex_create_buffer: Illegal argument count");
    return;
  }
  RValue_SetReal(&result, VertexBuffer_Create(VERTEX_BUFFER_DEFAULT_BYTES));
}

// A negative size is refused rather than read as a size of 4 GiB.
QZ_BUILTIN(F_vertex_create_buffer_ext) {
  RValue_SetReal(&result, -1);
  const int32_t size = Arg_GetInt32(args, 0);
  if (size < 0) return;
  // Small requests are raised to the minimum size.
  RValue_SetReal(&result, VertexBuffer_Create(std::max(static_cast<uint32_t>(size), VERTEX_BUFFER_MIN_BYTES)));
}

// The byte buffer and format of the two builtins that read vertices from a
// byte buffer; false after the builtin's message.
bool SourceAndFormat(int argc, const RValue* args, int expected, const char* name, IBuffer** source,
                     VertexFormat** format) {
  if (argc != expected) {
    RuntimeError_Show("%s: Illegal argument count", name);
    return false;
  }
  *source = Buffer_Get(Arg_GetInt32(args, 0));
  if (!*source) {
    RuntimeError_Show("%s: specified buffer doesn't exists", name);
    return false;
  }
  *format = UsableFormat(Arg_GetInt32(args, 1));
  if (!*format) {
    RuntimeError_Show("%s: specified vertex format doesn't exist", name);
    return false;
  }
  return true;
}

QZ_BUILTIN(F_vertex_create_buffer_from_buffer) {
  RValue_SetReal(&result, -1);
  IBuffer* source = nullptr;
  VertexFormat* format = nullptr;
  if (!SourceAndFormat(argc, args, 2, "vertex_create_buffer_from_buffer", &source, &format)) return;
  const uint32_t used = static_cast<uint32_t>(std::max(source->UsedSize(), 0));
  // The capacity is raised to the minimum, but used keeps the true byte count, so the vertex count
  // covers copied data alone.
  const int32_t index = CreateBuilt(std::max(used, VERTEX_BUFFER_MIN_BYTES), format, used);
  if (index < 0) {
    RuntimeError_Show("vertex_create_buffer_from_buffer: could not create vertex buffer");
    return;
  }
  if (used > 0) std::memcpy(VertexBuffer_Get(index)->data, source->Data(), used);
  RValue_SetReal(&result, index);
}

// Exactly n vertices from the offset, round the end of a wrap buffer; a
// count that is not positive, or whose bytes pass 2 GiB, makes no buffer.
QZ_BUILTIN(F_vertex_create_buffer_from_buffer_ext) {
  RValue_SetReal(&result, -1);
  IBuffer* source = nullptr;
  VertexFormat* format = nullptr;
  if (!SourceAndFormat(argc, args, 4, "vertex_create_buffer_from_buffer_ext", &source, &format)) return;
  const int32_t offset = Arg_GetInt32(args, 2);
  const int32_t count = Arg_GetInt32(args, 3);
  // Multiplied in 64 bits: a stride of 24 and 100,000,000 vertices give 2,400,000,000 bytes, which
  // fails the limit below instead of wrapping to a wrong size.
  const int64_t bytes = int64_t{format->stride} * count;
  const int32_t index = count > 0 && bytes <= INT32_MAX ? CreateBuilt(static_cast<uint32_t>(bytes), format,
                                                                      static_cast<uint32_t>(bytes))
                                                        : -1;
  if (index < 0) {
    RuntimeError_Show("vertex_create_buffer_from_buffer_ext: could not create vertex buffer");
    return;
  }
  VertexBuffer* b = VertexBuffer_Get(index);
  b->vertexCount = count;
  // Only a wrap buffer lets the source run on at its start; the destination has been made exactly
  // as large as the copy.
  Buffer_CopyRange(b->data, bytes, source->Data(), source->Size(), offset, bytes, 0, false,
                   source->Kind() == BUFFER_KIND_WRAP);
  RValue_SetReal(&result, index);
}

QZ_BUILTIN(F_vertex_delete_buffer) {
  RValue_SetReal(&result, -1);
  if (argc != 1) {
    RuntimeError_Show("vertex_delete_buffer: Illegal argument count");
    return;
  }
  const int32_t index = Arg_GetInt32(args, 0);
  if (!VertexBuffer_Get(index)) {
    RuntimeError_Show("vertex_delete_buffer: Invalid vertex buffer specified");
    return;
  }
  VertexBuffer_Delete(index);
}

// --- building ---
VertexBuffer* UnfrozenArg(const RValue* args) {
  // Gives null for a missing buffer and for a frozen one alike, so the callers report both with
  // the same message.
  VertexBuffer* b = VertexBuffer_Get(Arg_GetInt32(args, 0));
  return b && !b->frozen ? b : nullptr;
}

// The block keeps its size: a rebuilt buffer starts over from its start.
QZ_BUILTIN(F_vertex_begin) {
  VertexBuffer* b = UnfrozenArg(args);
  if (!b) {
    RuntimeError_Show("Illegal vertex buffer specified");
    return;
  }
  const int32_t id = Arg_GetInt32(args, 1);
  VertexFormat* format = UsableFormat(id);
  if (!format) {
    RuntimeError_Show("Illegal vertex format specified");
    return;
  }
  // Everything left from an earlier build is reset, including a vertex that was only partly
  // written.
  b->used = 0;
  b->vertexCount = 0;
  b->elementCounter = 0;
  b->writtenMask = 0;
  // The element count and stride are copied from the format, so the buffer carries what the
  // building needs.
  b->elementsPerVertex = static_cast<uint32_t>(format->elementCount);
  b->stride = static_cast<uint32_t>(format->stride);
  b->buildingFormatId = id;
  b->buildingFormat = format;
}

QZ_BUILTIN(F_vertex_end) {
  VertexBuffer* b = UnfrozenArg(args);
  if (!b) {
    RuntimeError_Show("Illegal vertex buffer specified.");
    return;
  }
  // A mask other than 0 means that the current vertex still lacks elements. The build stays open
  // after the refusal, so the script can complete the vertex and call vertex_end again.
  if (b->writtenMask != 0) {
    RuntimeError_Show("Must finish writing vertex before end.");
    return;
  }
  // The building id becomes the content id, which submitting checks. The -1 that replaces it tells
  // vertex_freeze that no build is open.
  b->contentFormatId = b->buildingFormatId;
  b->buildingFormatId = -1;
  b->buildingFormat = nullptr;
}

// --- drawing ---
QZ_BUILTIN(F_vertex_submit) {
  RValue_SetReal(&result, -1);
  if (argc != 3) {
    RuntimeError_Show("vertex_submit: Illegal argument count");
    return;
  }
  VertexBuffer* b = VertexBuffer_Get(Arg_GetInt32(args, 0));
  if (!b) {
    RuntimeError_Show("vertex_submit: Illegal vertex buffer specified.");
    return;
  }
  if (b->contentFormatId == -1) {
    RuntimeError_Show("vertex_submit: Must finish with vertex_end() before submitting.");
    return;
  }
  const int32_t type = Arg_GetInt32(args, 1);
  // The range test relies on the primitive types being numbered without gaps from point list to
  // triangle fan. A fan is accepted from an unfrozen buffer alone.
  if (type < PR_POINTLIST || type > PR_TRIANGLEFAN || (b->frozen && type == PR_TRIANGLEFAN)) {
    RuntimeError_Show("vertex_submit: Primitive type error.");
    return;
  }
  VertexBuffer_Submit(b, type, static_cast<int64_t>(Arg_GetNumberOrPointer(args, 2)));
}

// Release mode skips the messages, not the refusals: a call that would
// read outside a buffer does nothing.
QZ_BUILTIN(F_vertex_submit_unchecked) {
  VertexBuffer* b = VertexBuffer_Get(Arg_GetInt32(args, 0));
  const int32_t type = Arg_GetInt32(args, 1);
  if (!b || b->contentFormatId == -1 || type < PR_POINTLIST || type > PR_TRIANGLEFAN) return;
  if (b->frozen && type == PR_TRIANGLEFAN) return;
  VertexBuffer_Submit(b, type, static_cast<int64_t>(Arg_GetNumberOrPointer(args, 2)));
}

QZ_BUILTIN(F_vertex_freeze) {
  RValue_SetReal(&result, -1);
  if (argc != 1) {
    RuntimeError_Show("vertex_freeze: Illegal argument count");
    return;
  }
  VertexBuffer* b = UnfrozenArg(args);
  if (!b) {
    RuntimeError_Show("vertex_freeze: Illegal vertex buffer specified.");
    return;
  }
  // A build that is still open has not passed its format on as the content format, which the
  // device buffer is created with.
  if (b->buildingFormatId != -1) {
    RuntimeError_Show("vertex_freeze: must end the vertex builder first");
    return;
  }
  VertexBuffer_Freeze(b);
}

QZ_BUILTIN(F_vertex_freeze_unchecked) {
  VertexBuffer* b = UnfrozenArg(args);
  if (b && b->buildingFormatId == -1) VertexBuffer_Freeze(b);
}

QZ_BUILTIN(F_vertex_get_number) {
  RValue_SetReal(&result, -1);
  if (argc != 1) {
    RuntimeError_Show("vertex_get_number: Illegal argument count");
    return;
  }
  const VertexBuffer* b = VertexBuffer_Get(Arg_GetInt32(args, 0));
  if (!b) {
    // A missing buffer answers 0 here, while a wrong argument count leaves -1.
    RValue_SetReal(&result, 0);
    RuntimeError_Show("vertex_get_number: specified vertex buffer doesn't exists");
    return;
  }
  RValue_SetReal(&result, b->vertexCount);
}

QZ_BUILTIN(F_vertex_get_buffer_size) {
  RValue_SetReal(&result, -1);
  const VertexBuffer* b = VertexBuffer_Get(Arg_GetInt32(args, 0));
  if (!b) {
    RuntimeError_Show("Vertex Buffer index is out of range");
    return;
  }
  // This is the size of the allocated block, not the bytes written. It stays the same after
  // freezing, although the block itself is gone.
  RValue_SetReal(&result, b->capacity);
}

const CBuiltinDef kBuffers[] = {
    {"vertex_create_buffer", F_vertex_create_buffer, 0},
    {"vertex_create_buffer_ext", F_vertex_create_buffer_ext, 1},
    {"vertex_create_buffer_from_buffer", F_vertex_create_buffer_from_buffer, 2},
    {"vertex_create_buffer_from_buffer_ext", F_vertex_create_buffer_from_buffer_ext, 4},
    {"vertex_delete_buffer", F_vertex_delete_buffer, 1},
    {"vertex_begin", F_vertex_begin, 2},
    {"vertex_end", F_vertex_end, 1},
};
const CBuiltinDef kDrawing[] = {
    {"vertex_submit", F_vertex_submit, 3},
    {"vertex_freeze", F_vertex_freeze, 1},
    {"vertex_get_number", F_vertex_get_number, 1},
    {"vertex_get_buffer_size", F_vertex_get_buffer_size, 1},
};
constexpr BuiltinGroupSource kGroups[] = {VertexBuiltins_Buffers, VertexBuiltins_Writers, VertexBuiltins_Drawing};

}  // namespace

CBuiltinGroup VertexBuiltins_Buffers() { return Function_MakeGroup(kBuffers); }
CBuiltinGroup VertexBuiltins_Drawing() { return Function_MakeGroup(kDrawing); }

namespace {
// The 14 names release mode switches: the writers, then submission and
// freezing.
std::vector<VertexBuiltinPair> ReleasePairs() {
  // The writers' pairs come from the vertex builder; submission and freezing are added to a copy
  // of that list.
  std::span<const VertexBuiltinPair> writers = VertexWriters_Pairs();
  std::vector<VertexBuiltinPair> pairs(writers.begin(), writers.end());
  pairs.push_back({"vertex_submit", F_vertex_submit, F_vertex_submit_unchecked});
  pairs.push_back({"vertex_freeze", F_vertex_freeze, F_vertex_freeze_unchecked});
  return pairs;
}
}  // namespace

int32_t VertexBuffer_Create(uint32_t capacity) {
  // A capacity the allocator cannot serve (it has reported it) makes no buffer.
  auto* data = static_cast<uint8_t*>(QZ_ALLOC(capacity));
  // Tested before a slot is taken, so a failed allocation leaves the table unchanged.
  if (!data) return -1;
  auto* b = new VertexBuffer;
  b->capacity = capacity;
  b->data = data;
  // The first free slot is used, so the index of a deleted buffer can later name a new one.
  auto empty = std::find(s_table.begin(), s_table.end(), nullptr);
  if (empty == s_table.end()) {
    const size_t old = s_table.size();
    // The first creation makes 32 slots and answers index 0; with all 32 taken the table grows to
    // 64 and the new buffer gets index 32. Resizing invalidates the iterator, so it is worked out
    // again from the old length.
    s_table.resize(old == 0 ? kFirstTableLength : old * 2, nullptr);
    empty = s_table.begin() + static_cast<std::ptrdiff_t>(old);
  }
  *empty = b;
  return static_cast<int32_t>(empty - s_table.begin());
}

VertexBuffer* VertexBuffer_Get(int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < s_table.size() ? s_table[static_cast<size_t>(index)] : nullptr;
}

void VertexBuffer_Delete(int32_t index) {
  VertexBuffer* b = VertexBuffer_Get(index);
  if (!b) return;
  QZ_FREE(b->data);
  ReleaseDevice(b);
  delete b;
  // The slot is emptied rather than removed, because the other buffers' indices are their
  // positions in the table.
  s_table[static_cast<size_t>(index)] = nullptr;
}

// Makes room for extra bytes after the used ones, or answers false with the buffer unchanged. The
// block may move, so pointers into the data must be taken again afterwards.
bool VertexBuffer_Reserve(VertexBuffer* b, uint32_t extra) {
  if (uint64_t{b->used} + extra <= b->capacity) return true;
  // Half the old capacity is added on top of the request, which keeps reallocations rare: a
  // capacity of 100 with 90 used and 20 more wanted grows to 100 + 20 + 50 = 170. The sums are in
  // 64 bits, so passing 4 GiB is noticed.
  const uint64_t grown = uint64_t{b->capacity} + extra + b->capacity / 2;
  if (grown > UINT32_MAX || uint64_t{b->used} + extra > grown) return false;
  auto* data = static_cast<uint8_t*>(QZ_REALLOC(b->data, static_cast<size_t>(grown)));
  if (!data) return false;
  // The added part is zeroed, from the old capacity to the new one.
  std::memset(data + b->capacity, 0, static_cast<size_t>(grown - b->capacity));
  b->data = data;
  b->capacity = static_cast<uint32_t>(grown);
  return true;
}

void VertexBuffer_Submit(VertexBuffer* b, int32_t type, int64_t texture) {
  TextureD3D* t = TextureOf(texture);
  if (b->frozen) {
    if (type == PR_TRIANGLEFAN) return;
    // A device buffer that is no longer valid is dropped first. As freezing gave up the bytes, the
    // freeze tried next then fails and nothing is drawn.
    if (b->device && !b->device->IsValid()) ReleaseDevice(b);
    if (!b->device && !VertexBuffer_Freeze(b)) return;
    // What was batched earlier must reach the device before this direct draw, or the drawing order
    // would change.
    GR_Batch_Flush();
    GR_Batch_DrawFrozen(type, b->vertexCount, 0, static_cast<uint32_t>(b->contentFormatId), t, b->device);
    return;
  }
  // Looked up by id on each submit, since a script may have deleted the format after the buffer
  // was built.
  const VertexFormat* format = VertexFormat_Find(b->contentFormatId);
  if (!format || format->stride <= 0) {
    RuntimeError_Show("vertex_submit: vertex format invalid");
    return;
  }
  // The format's usages matter only while no shader is set, because the built-in one then has to
  // cope with them.
  if (!Shader_GetCurrent() && !GR_Format_CanUseBuiltinShader(format->usageMask)) {
    RuntimeError_Show(
        "vertex_submit: vertex format not supported by fixed function emulation (at a minimum you need position and "
        "colour)");
    return;
  }
  // Vertices a deleted and remade format would read past the block are not drawn.
  if (uint64_t{static_cast<uint32_t>(b->vertexCount)} * static_cast<uint32_t>(format->stride) > b->capacity) return;
  SubmitBytes(b, format, type, t);
}

// The data block goes once the device holds the vertices. A frozen buffer
// whose device buffer was released (a lost device) has no bytes left to
// make one from.
bool VertexBuffer_Freeze(VertexBuffer* b) {
  // Update takes a signed 32-bit length, so more used bytes than that are refused before anything
  // is created.
  if (!b->data || b->used > static_cast<uint32_t>(INT32_MAX)) return false;
  auto* device = new DeviceVertexBuffer;
  // On failure the new object is thrown away and the buffer stays unfrozen with its data, so it
  // can still be drawn through the batch.
  if (!device->Create(static_cast<uint32_t>(b->contentFormatId), b->vertexCount, 0) || device->buffer == 0) {
    device->Release();
    delete device;
    return false;
  }
  // The upload has to come before the block is freed below; it covers the used bytes, not the
  // whole capacity.
  device->Update(b->data, static_cast<int32_t>(b->used));
  ReleaseDevice(b);
  b->device = device;
  b->frozen = true;
  QZ_FREE(b->data);
  b->data = nullptr;
  return true;
}

// The buffers stay in the table and keep their frozen flag. Unfrozen ones are unaffected, as they
// draw from their own bytes.
void VertexBuffer_ReleaseDeviceBuffers() {
  for (VertexBuffer* b : s_table)
    if (b) ReleaseDevice(b);
}

void VertexBuffer_FreeAll() {
  // Each buffer is deleted through its slot before the table is emptied; clearing alone would drop
  // the pointers and leak what they own. The next creation starts again with index 0.
  for (size_t i = 0; i < s_table.size(); ++i) VertexBuffer_Delete(static_cast<int32_t>(i));
  s_table.clear();
  s_table.shrink_to_fit();
}

int32_t VertexBuffer_TableLength() { return static_cast<int32_t>(s_table.size()); }

void Vertex_SelectBuiltins(bool checked) {
  // Swaps the registered function under each name, so the choice can be changed in either
  // direction at any time after registration.
  for (const VertexBuiltinPair& pair : ReleasePairs())
    Function_Replace(pair.name, checked ? pair.checked : pair.unchecked);
}

void InitVertexFunctions() {
  Function_AddGroups(kGroups);
  // Release mode's switch gets the pairs once however often the family is
  // registered.
  static const bool paired = [] {
    // Runs inside the initialiser of a static, which the language executes once, on the first
    // call.
    for (const VertexBuiltinPair& pair : ReleasePairs()) ReleaseMode_AddPair(pair.name, pair.checked, pair.unchecked);
    return true;
  }();
  (void)paired;
}
