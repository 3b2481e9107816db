// Vertex buffers: geometry a script builds once (vertex_begin, element
// writers, vertex_end) and draws many times (vertex_submit), kept in a
// table by index. A buffer's bytes live in a block of its own until it is
// frozen into a device vertex buffer. The element writers come in two sets
// that release mode switches between: checked ones that find each element
// in the format and warn when vertices are filled out of order, and
// unchecked ones that store values in call order. Main thread only.
#pragma once

#include <cstdint>

class DeviceVertexBuffer;
struct VertexFormat;

struct VertexBuffer {
  uint8_t* data = nullptr;  // zero-filled when made; null once frozen
  uint32_t capacity = 0;    // bytes of the block
  uint32_t used = 0;        // bytes of complete vertices (where the next one starts)
  uint32_t elementCounter = 0;      // elements written of the current vertex (unchecked writers)
  uint32_t elementsPerVertex = 0;   // of the format given to vertex_begin
  int32_t writtenMask = 0;          // element bits written of the current vertex (checked writers)
  int32_t vertexCount = 0;
  bool frozen = false;
  int32_t buildingFormatId = -1;    // between vertex_begin and vertex_end
  int32_t contentFormatId = -1;     // of the stored vertices; -1 until the first vertex_end
  VertexFormat* buildingFormat = nullptr;
  DeviceVertexBuffer* device = nullptr;  // of a frozen buffer
  uint32_t stride = 0;              // of the building format, kept for the unchecked writers
};

inline constexpr uint32_t VERTEX_BUFFER_DEFAULT_BYTES = 32768;
inline constexpr uint32_t VERTEX_BUFFER_MIN_BYTES = 256;

// A new buffer of that capacity in the lowest empty slot; its index, or -1
// when the capacity cannot be allocated.
int32_t VertexBuffer_Create(uint32_t capacity);
// The buffer of an index, or null (outside the table or an empty slot).
VertexBuffer* VertexBuffer_Get(int32_t index);
void VertexBuffer_Delete(int32_t index);
// Draws the stored vertices (or the frozen device buffer) as the type with
// the texture handle (-1 for none).
void VertexBuffer_Submit(VertexBuffer* buffer, int32_t type, int64_t texture);
// The bytes into a device vertex buffer; false (the buffer unchanged) when
// none could be made.
bool VertexBuffer_Freeze(VertexBuffer* buffer);
// At graphics shutdown: every device buffer goes; the records stay.
void VertexBuffer_ReleaseDeviceBuffers();
// Deletes every buffer and empties the table (game end, tests).
void VertexBuffer_FreeAll();
int32_t VertexBuffer_TableLength();
// Room for the next vertex: at least `extra` bytes past the used ones,
// the block growing by half its size plus that much. False when it
// cannot grow that far (4 GiB).
bool VertexBuffer_Reserve(VertexBuffer* buffer, uint32_t extra);

// The checked writers (checks on) or the unchecked ones behind the 14
// names release mode switches.
void Vertex_SelectBuiltins(bool checked);
// The 23 vertex-buffer builtins with the checked writers; the release-mode
// pairs are entered once.
void InitVertexFunctions();
