/*
 * Keeps the vertex formats that scripts define and turns them into input layouts for the graphics
 * device. One format at a time is under construction in s_building: begin allocates it, the adds
 * append elements, and end gives it an id, puts it in the table and builds its device layout.
 * Lookups go by id through a cache of one entry, which has to be dropped whenever its record is
 * freed. Deleting formats flushes the batch first.
 */
#include "Files/Buffer/Draw/Buffer_Vertex.h"

#include <iterator>

#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Function/Table/Function_Table.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Platform/HashMap/Hash.h"
#include "Platform/MemoryManager/MemoryManager.h"

const VertexTypeInfo g_VertexTypeTable[7] = {
    {0, GPU_FORMAT_UNKNOWN},       {4, GPU_FORMAT_R32_FLOAT},   {8, GPU_FORMAT_RG32_FLOAT},
    {12, GPU_FORMAT_RGB32_FLOAT},  {16, GPU_FORMAT_RGBA32_FLOAT}, {4, GPU_FORMAT_RGBA8_UNORM},
    {4, GPU_FORMAT_RGBA8_UINT},
};

const char* const g_VertexUsageSemantics[15] = {
    "INVALID", "POSITION",  "COLOR",      "NORMAL",    "TEXCOORD", "BLENDWEIGHT", "BLENDINDICES", "PSIZE",
    "TANGENT", "BINORMAL",  "TESSFACTOR", "POSITIONT", "FOG",      "DEPTH",       "SAMPLE",
};

namespace {
// The records are owned by the table and freed with it.
Hash<VertexFormat>* Table() {
  // Allocated once and not destroyed at exit, so the table does not depend on the order in which
  // static objects go.
  static Hash<VertexFormat>* table = new Hash<VertexFormat>(128);
  return table;
}
// The last lookup's result, null after a miss. It does not own the record.
VertexFormat* s_cache = nullptr;
int32_t s_counter = 0;
// Owned here from begin until end passes it to the table; null while no format is being built.
VertexFormat* s_building = nullptr;
// The bit for the next element: 1 after begin, doubled by each add, 0 once 32 elements have been
// added or no format is open.
int32_t s_nextBit = 0;

void FreeFormat(VertexFormat* format) {
  VertexFormat_FreeInputElements(format);
  QZ_FREE(format->elements);
  QZ_FREE(format);
}

// The element adds that check the 32-element limit, one row each.
struct BuiltinElement {
  const char* name;
  const char* message;  // the builtin name the messages carry
  int32_t type;
  int32_t usage;
};
// The row number is also the template argument in kAddFunctions, so both lists must keep the same
// order; the assertion there checks just the length.
constexpr BuiltinElement kBuiltinElements[] = {
    {"vertex_format_add_position", "vertex_format_add_position", 2, 1},
    {"vertex_format_add_position_3d", "vertex_format_add_position_3d", 3, 1},
    {"vertex_format_add_colour", "vertex_format_add_colour", 5, 2},
    {"vertex_format_add_color", "vertex_format_add_colour", 5, 2},
    {"vertex_format_add_normal", "vertex_format_add_normal", 3, 3},
    {"vertex_format_add_textcoord", "vertex_format_add_textcoord", 2, 4},
    {"vertex_format_add_texcoord", "vertex_format_add_textcoord", 2, 4},
};

void AddBuiltinElement(const BuiltinElement& e) {
  if (!s_building) {
    RuntimeError_Show("%s(): haven't started a new format.", e.message);
    return;
  }
  // The bit is shifted out of its 32 bits by the 32nd add, so 0 here means that the format is
  // full.
  if (s_nextBit == 0) {
    RuntimeError_Show("%s(): Too many elements", e.message);
    return;
  }
  VertexFormat_AddElement(s_building, e.type, e.usage, s_nextBit);
  // Shifted as unsigned because the bit passes through the sign position on its way to 0.
  s_nextBit = static_cast<int32_t>(static_cast<uint32_t>(s_nextBit) << 1);
}

// A builtin receives no row number, so each row gets its own instantiation with the number built
// in.
template <int N>
QZ_BUILTIN(F_AddElement) {
  AddBuiltinElement(kBuiltinElements[N]);
}
constexpr BuiltinFunction kAddFunctions[] = {F_AddElement<0>, F_AddElement<1>, F_AddElement<2>, F_AddElement<3>,
                                             F_AddElement<4>, F_AddElement<5>, F_AddElement<6>};
static_assert(std::size(kAddFunctions) == std::size(kBuiltinElements));

QZ_BUILTIN(F_VertexFormatBegin) {
  // The result stays -1 even on success; the id is handed out by vertex_format_end.
  RValue_SetReal(&result, -1.0);
  if (argc != 0) {
    RuntimeError_Show("vertex_format_begin(): Illegal argument count");
    return;
  }
  if (s_building) {
    RuntimeError_Show("vertex_format_begin(): Can't start a new format, still creating another one.");
    return;
  }
  // The adds count on the element count, the masks and both array pointers starting at zero.
  s_building = static_cast<VertexFormat*>(QZ_ALLOC(sizeof(VertexFormat)));
  s_nextBit = 1;
}

QZ_BUILTIN(F_VertexFormatAddCustom) {
  int32_t type = Arg_GetInt32(args, 0);
  int32_t usage = Arg_GetInt32(args, 1);
  // Refused like the other adds: there is no format to add to.
  if (!s_building) {
    RuntimeError_Show("vertex_format_add_custom(): haven't started a new format.");
    return;
  }
  if (type < 1 || type > 6) {
    RuntimeError_Show("vertex_format_add_custom(): illegal types");
    return;
  }
  if (usage < 1 || usage > 14) {
    RuntimeError_Show("vertex_format_add_custom(): illegal usage");
    return;
  }
  // Blend weights and blend indices are recorded as texture coordinates, so they share that
  // usage's semantic numbering.
  if (usage == 5 || usage == 6) usage = 4;
  // This add has no limit of 32. From the 33rd element on the bit is 0, so the element gets an
  // offset and widens the stride but leaves elementMask unchanged.
  VertexFormat_AddElement(s_building, type, usage, s_nextBit);
  s_nextBit = static_cast<int32_t>(static_cast<uint32_t>(s_nextBit) << 1);
}

QZ_BUILTIN(F_VertexFormatEnd) {
  if (!s_building) {
    RuntimeError_Show("vertex_format_end(): Can't end format, you haven't started one yet.");
    return;
  }
  VertexFormat* format = s_building;
  // The first format gets 0x1000000 and the fourth 0x1000003. The counter moves on with each
  // format and does not reuse the ids of deleted ones.
  format->id = s_counter | static_cast<int32_t>(VERTEX_FORMAT_ID_BIT);
  ++s_counter;
  Table()->Add(format->id, format);
  VertexFormat_BuildInputElements(format);
  s_building = nullptr;
  s_nextBit = 0;
  RValue_SetReal(&result, format->id);
}

QZ_BUILTIN(F_VertexFormatDelete) {
  int32_t id = Arg_GetInt32(args, 0);
  // Vertices still waiting in the batch may name this format by its id, so they are drawn while it
  // exists.
  GR_Batch_Flush();
  VertexFormat* format = Table()->Find(id);
  if (!format) return;
  // Otherwise the next lookup would read the id out of a freed record.
  if (s_cache == format) s_cache = nullptr;
  Table()->Remove(id);
  FreeFormat(format);
}
}  // namespace

int32_t VertexFormat_TypeSize(int32_t type) { return type >= 1 && type <= 6 ? g_VertexTypeTable[type].size : 0; }

VertexFormat* VertexFormat_Find(int32_t id) {
  if (s_cache && s_cache->id == id) return s_cache;
  s_cache = Table()->Find(id);
  return s_cache;
}

void VertexFormat_AddElement(VertexFormat* format, int32_t type, int32_t usage, int32_t bit) {
  int32_t offset = 0;
  // Elements are packed without padding: a 3D position, a colour and a texture coordinate land at
  // 0, 12 and 16, and the stride becomes 12 + 4 + 8 = 24.
  for (int32_t i = 0; i < format->elementCount; ++i) offset += VertexFormat_TypeSize(format->elements[i].type);
  format->elements = static_cast<VertexElement*>(
      QZ_REALLOC(format->elements, sizeof(VertexElement) * static_cast<size_t>(format->elementCount + 1)));
  format->elements[format->elementCount] = {offset, type, usage, bit};
  ++format->elementCount;
  format->elementMask |= bit;
  format->stride = offset + VertexFormat_TypeSize(type);
  format->usageMask |= 1 << (usage & 31);
}

void VertexFormat_BuildInputElements(VertexFormat* format) {
  // Any earlier layout goes first, so building twice does not leak one.
  VertexFormat_FreeInputElements(format);
  if (format->elementCount == 0) return;
  format->inputElements =
      static_cast<GPUInputElement*>(QZ_ALLOC(sizeof(GPUInputElement) * static_cast<size_t>(format->elementCount)));
  for (int32_t i = 0; i < format->elementCount; ++i) {
    const VertexElement& e = format->elements[i];
    uint32_t index = 0;
    // Elements of the same usage are numbered in the order they were added: two texture
    // coordinates become TEXCOORD with index 0 and TEXCOORD with index 1.
    for (int32_t j = 0; j < i; ++j) {
      if (format->elements[j].usage == e.usage) ++index;
    }
    GPUInputElement& out = format->inputElements[i];
    out.semantic = e.usage >= 0 && e.usage <= 14 ? g_VertexUsageSemantics[e.usage] : g_VertexUsageSemantics[0];
    out.semanticIndex = index;
    // A type outside the table falls back to four floats, as an unknown usage falls back to the
    // INVALID semantic.
    out.format = e.type >= 1 && e.type <= 6 ? g_VertexTypeTable[e.type].deviceFormat : GPU_FORMAT_RGBA32_FLOAT;
    out.offset = static_cast<uint32_t>(e.offset);
  }
}

void VertexFormat_FreeInputElements(VertexFormat* format) {
  QZ_FREE(format->inputElements);
  format->inputElements = nullptr;
}

void VertexFormat_FreeAll() {
  // A format still under construction is not in the table yet and is left alone. The arrays must
  // go before Clear, which frees the records that point to them.
  GR_Batch_Flush();
  HashIterator<VertexFormat> it(Table());
  while (VertexFormat* format = it.Next()) VertexFormat_FreeInputElements(format);
  // Every record is freed with its element array; the table keeps no nodes.
  HashIterator<VertexFormat> all(Table());
  while (VertexFormat* format = all.Next()) QZ_FREE(format->elements);
  Table()->Clear(HASH_FREE);
  s_cache = nullptr;
}

void VertexFormat_ResetIds() { s_counter = 0; }

int32_t VertexFormat_Count() { return Table()->Count(); }

void InitVertexFormatFunctions() {
  Function_Add("vertex_format_begin", F_VertexFormatBegin, 0, 1);
  for (size_t i = 0; i < std::size(kBuiltinElements); ++i) {
    Function_Add(kBuiltinElements[i].name, kAddFunctions[i], 0, 1);
  }
  Function_Add("vertex_format_add_custom", F_VertexFormatAddCustom, 2, 1);
  Function_Add("vertex_format_end", F_VertexFormatEnd, 0, 1);
  Function_Add("vertex_format_delete", F_VertexFormatDelete, 1, 1);
}
