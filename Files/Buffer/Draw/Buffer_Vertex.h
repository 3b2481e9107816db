// Vertex formats: the layouts scripts describe their own vertices with
// (vertex_format_begin, element adds, vertex_format_end). A format is a list
// of elements (type and usage) at byte offsets; its id, (counter) OR
// 0x1000000, is what vertex buffers are built and submitted with and what
// the batch accepts in place of a built-in vertex size. Main thread only.
#pragma once

#include <cstdint>

#include "Linux/Linux_GPUDevice.h"

inline constexpr uint32_t VERTEX_FORMAT_ID_BIT = 0x1000000;
inline constexpr int VERTEX_FORMAT_MAX_BUILTIN_ELEMENTS = 32;

struct VertexElement {
  int32_t offset;
  int32_t type;   // 1..4 float1..float4, 5 colour, 6 ubyte4
  int32_t usage;  // 1 position, 2 colour, 3 normal, 4 texture coordinate, ...
  int32_t bit;    // the element's bit; 0 past the 32nd element
};

struct VertexFormat {
  int32_t id;
  int32_t elementCount;
  VertexElement* elements;
  GPUInputElement* inputElements;  // one per element, built at the end
  int32_t elementMask;
  int32_t stride;
  int32_t usageMask;  // OR of 1 << usage
};

// One row of the element-type table.
struct VertexTypeInfo {
  int32_t size;
  uint32_t deviceFormat;
};
// Types 0..6 (0 has size 0 and no format).
extern const VertexTypeInfo g_VertexTypeTable[7];
// Usages 0..14: the shader input semantic each binds to.
extern const char* const g_VertexUsageSemantics[15];

int32_t VertexFormat_TypeSize(int32_t type);
VertexFormat* VertexFormat_Find(int32_t id);
void VertexFormat_AddElement(VertexFormat* format, int32_t type, int32_t usage, int32_t bit);
void VertexFormat_BuildInputElements(VertexFormat* format);
void VertexFormat_FreeInputElements(VertexFormat* format);
void VertexFormat_FreeAll();
// The next format takes the first id again, as in a new process; for when
// the table is empty (the game's teardown keeps the ids going).
void VertexFormat_ResetIds();
// The number of formats in the table.
int32_t VertexFormat_Count();

void InitVertexFormatFunctions();
