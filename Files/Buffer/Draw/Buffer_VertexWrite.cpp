// The vertex element writers. The checked set finds each element in the
// building format (the first of the right usage and type not yet written
// in this vertex), so values land at their element's offset whatever the
// call order; the unchecked set of release mode stores values one after
// another in call order and only counts elements.
#include <cstring>
#include <iterator>

#include "Files/Buffer/Draw/Buffer_Vertex.h"
#include "Files/Buffer/Draw/Buffer_VertexBuffer.h"
#include "Files/Buffer/Draw/Buffer_VertexBuilder.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Graphics/Graphics_DrawState.h"

namespace {
constexpr int32_t kUsagePosition = 1, kUsageColour = 2, kUsageNormal = 3, kUsageTexcoord = 4;
constexpr int32_t kTypeColour = 5, kTypeUByte4 = 6;

// What one writer stores: its values (floats, a colour word or four bytes)
// and the element they fill.
struct WriterDef {
  const char* name;
  int32_t argc;     // the buffer and the values
  int32_t usage;    // 0: matched by type alone
  int32_t type;
};

enum WriterIndex {
  W_POSITION,
  W_POSITION_3D,
  W_COLOUR,
  W_COLOR,
  W_ARGB,
  W_TEXCOORD,
  W_NORMAL,
  W_FLOAT1,
  W_FLOAT2,
  W_FLOAT3,
  W_FLOAT4,
  W_UBYTE4,
  W_COUNT
};
constexpr WriterDef kWriters[W_COUNT] = {
    {"vertex_position", 3, kUsagePosition, 2}, {"vertex_position_3d", 4, kUsagePosition, 3},
    {"vertex_colour", 3, kUsageColour, kTypeColour}, {"vertex_color", 3, kUsageColour, kTypeColour},
    {"vertex_argb", 2, kUsageColour, kTypeColour}, {"vertex_texcoord", 3, kUsageTexcoord, 2},
    {"vertex_normal", 4, kUsageNormal, 3},     {"vertex_float1", 2, 0, 1},
    {"vertex_float2", 3, 0, 2},                {"vertex_float3", 4, 0, 3},
    {"vertex_float4", 5, 0, 4},                {"vertex_ubyte4", 5, 0, kTypeUByte4},
};

// The bytes a writer stores, read from its arguments in order.
struct ElementBytes {
  uint8_t bytes[16];
  uint32_t size;
};

ElementBytes ReadValues(int index, const RValue* args) {
  ElementBytes out{};
  const WriterDef& w = kWriters[index];
  if (w.type == kTypeColour) {
    uint32_t word;
    if (index == W_ARGB) {
      word = Arg_GetUInt32(args, 1);
    } else {
      const uint32_t colour = static_cast<uint32_t>(Arg_GetInt32(args, 1));
      word = GR_ColourWithAlpha(colour, static_cast<float>(Arg_GetFloat(args, 2)));
    }
    std::memcpy(out.bytes, &word, 4);
    out.size = 4;
    return out;
  }
  if (w.type == kTypeUByte4) {
    for (int i = 0; i < 4; ++i) out.bytes[i] = static_cast<uint8_t>(Arg_GetUInt32(args, 1 + i));
    out.size = 4;
    return out;
  }
  for (int i = 0; i < w.type; ++i) {
    const float f = static_cast<float>(Arg_GetFloat(args, 1 + i));
    std::memcpy(out.bytes + 4 * i, &f, 4);
  }
  out.size = static_cast<uint32_t>(4 * w.type);
  return out;
}

// --- checked ---
// The buffer ready for an element of the current vertex, or null after the
// message; at a vertex's first element the block makes room for it.
VertexBuffer* Prepare(int argc, const RValue* args, const WriterDef& w) {
  if (argc != w.argc) {
    RuntimeError_Show("VERTEX BUILDER: Illegal argument count");
    return nullptr;
  }
  VertexBuffer* b = VertexBuffer_Get(Arg_GetInt32(args, 0));
  if (!b || b->frozen) {
    RuntimeError_Show("VERTEX BUILDER: Illegal vertex buffer specified.");
    return nullptr;
  }
  if (b->buildingFormatId == -1) {
    RuntimeError_Show("VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
    return nullptr;
  }
  if (b->writtenMask == 0 && !VertexBuffer_Reserve(b, b->stride)) {
    RuntimeError_Show("VERTEX BUILDER: Illegal vertex buffer specified.");
    return nullptr;
  }
  return b;
}

bool Matches(const VertexElement& e, const WriterDef& w) {
  return e.type == w.type && (w.usage == 0 || e.usage == w.usage);
}

// The element the value fills, found in the building format; null after
// the message. Writers by usage warn for each earlier element still
// unwritten.
const VertexElement* FindElement(VertexBuffer* b, const WriterDef& w) {
  const VertexFormat* format = VertexFormat_Find(b->buildingFormatId);
  if (!format || static_cast<uint32_t>(format->stride) != b->stride) {
    RuntimeError_Show("VERTEX BUILDER: vertex format invalid\n\n");
    return nullptr;
  }
  bool written = false;
  for (int32_t i = 0; i < format->elementCount; ++i) {
    const VertexElement& e = format->elements[i];
    if (!Matches(e, w)) continue;
    if (b->writtenMask & e.bit) {
      written = true;
      continue;
    }
    b->writtenMask |= e.bit;
    if (w.usage != 0) {
      for (int32_t j = 0; j < i; ++j) {
        if (!(b->writtenMask & format->elements[j].bit)) {
          g_DebugConsole->Output(
              "warning - %s - vertex buffer is being filled out of order, should be filled in same order as "
              "format declaration\n",
              w.name);
        }
      }
    }
    return &e;
  }
  RuntimeError_Show(written ? "VERTEX BUILDER: element already written, must write the whole vertex first\n\n"
                            : "VERTEX BUILDER: Vertex format does not contain selected type.\n\n");
  return nullptr;
}

template <int N>
QZ_BUILTIN(F_Writer) {
  const WriterDef& w = kWriters[N];
  RValue_SetReal(&result, 0);
  VertexBuffer* b = Prepare(argc, args, w);
  if (!b) return;
  const ElementBytes values = ReadValues(N, args);
  const VertexElement* e = FindElement(b, w);
  if (!e) return;
  std::memcpy(b->data + b->used + e->offset, values.bytes, values.size);
  const VertexFormat* format = VertexFormat_Find(b->buildingFormatId);
  if (b->writtenMask == format->elementMask) {
    b->writtenMask = 0;
    ++b->vertexCount;
    b->used += b->stride;
  }
}

// --- unchecked ---
// Release mode leaves out the messages, not the refusals: a call on a bad,
// unbegun or frozen buffer does nothing, and the block always has room
// for the value.
template <int N>
QZ_BUILTIN(F_WriterUnchecked) {
  VertexBuffer* b = VertexBuffer_Get(Arg_GetInt32(args, 0));
  if (!b || b->frozen || b->buildingFormatId == -1) return;
  const ElementBytes values = ReadValues(N, args);
  if (!VertexBuffer_Reserve(b, b->stride > values.size ? b->stride : values.size)) return;
  std::memcpy(b->data + b->used, values.bytes, values.size);
  b->used += values.size;
  if (++b->elementCounter >= b->elementsPerVertex) {
    b->elementCounter = 0;
    ++b->vertexCount;
  }
}

template <int... N>
struct WriterRows {
  static constexpr CBuiltinDef kChecked[] = {{kWriters[N].name, F_Writer<N>, kWriters[N].argc}...};
  static constexpr VertexBuiltinPair kPairs[] = {{kWriters[N].name, F_Writer<N>, F_WriterUnchecked<N>}...};
};
using AllWriters = WriterRows<0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11>;
static_assert(std::size(AllWriters::kChecked) == W_COUNT);
}  // namespace

CBuiltinGroup VertexBuiltins_Writers() { return Function_MakeGroup(AllWriters::kChecked); }
std::span<const VertexBuiltinPair> VertexWriters_Pairs() { return AllWriters::kPairs; }
