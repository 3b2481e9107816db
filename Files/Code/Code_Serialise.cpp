#include "Files/Code/Code_Serialise.h"

#include "Files/Buffer/CStream.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Array.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/GC/GC.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
// Every value in the buffer form takes at least its kind word.
constexpr int64_t kMinValueBytes = 4;
// The highest kind word that has a buffer payload rule.
constexpr uint32_t kLastBufferKind = RVK_BOOL;

// The arrays being written, outermost first: one met again is a cycle.
// The stream form stops once the stream passes its last position, so that
// an array shared many times over is not written out once per path to it
// past the size the caller can use.
struct WritePath {
  const RefDynamicArrayOfRValue* arrays[SERIALISE_MAX_DEPTH];
  int depth = 0;
  int64_t lastPosition = INT64_MAX;

  bool CanEnter(const RefDynamicArrayOfRValue* a) const {
    if (!a || !a->m_items || depth >= SERIALISE_MAX_DEPTH) return false;
    for (int i = 0; i < depth; ++i)
      if (arrays[i] == a) return false;
    return true;
  }
};

// The element count to write for an array value (0 when it is not entered).
int32_t WrittenLength(const RValue* v, const WritePath& path) {
  return path.CanEnter(v->arr) ? Array_GetLength(v->arr) : 0;
}

void WriteBuffer(const RValue* v, IBuffer* buffer, WritePath* path) {
  RValue word = RValue_MakeReal(static_cast<double>(v->kind));
  buffer->Write(BUFFER_U32, &word);
  switch (v->kind) {  // the whole kind word: marked entries carry no payload
    case RVK_REAL:
    case RVK_BOOL: {
      RValue real = RValue_MakeReal(v->real);
      buffer->Write(BUFFER_F64, &real);
      break;
    }
    case RVK_STRING:
      buffer->Write(BUFFER_STRING, v);
      break;
    case RVK_ARRAY: {
      RValue count = RValue_MakeInt32(WrittenLength(v, *path));
      buffer->Write(BUFFER_S32, &count);
      if (count.i32 == 0) break;
      path->arrays[path->depth++] = v->arr;
      for (int32_t i = 0; i < count.i32; ++i) WriteBuffer(Array_GetItem(v->arr, i), buffer, path);
      --path->depth;
      break;
    }
    case RVK_PTR: {
      RValue address = RValue_MakeInt64(static_cast<int64_t>(reinterpret_cast<intptr_t>(v->ptr)));
      buffer->Write(BUFFER_U64, &address);
      break;
    }
    case RVK_INT32:
      buffer->Write(BUFFER_S32, v);
      break;
    case RVK_INT64:
      buffer->Write(BUFFER_U64, v);
      break;
    default:
      break;
  }
}

struct ReadState {
  IBuffer* buffer;
  int depth = 0;
  int64_t pending = 0;  // elements of enclosing arrays not yet started
};

// Ends a read of data that no writer produced.
bool Abandon(ReadState* state) {
  state->buffer->Seek(BUFFER_SEEK_END, 0);
  return false;
}

// One typed read, converted as the reader's argument reader does.
int32_t ReadInt32(IBuffer* buffer) {
  ScopedRValue read;
  buffer->Read(BUFFER_S32, read.value());
  return Arg_GetInt32(read.value(), 0);
}

bool ReadBuffer(RValue* value, ReadState* state);

bool ReadArray(RValue* value, ReadState* state) {
  RefDynamicArrayOfRValue* array = Array_Create();
  value->arr = array;
  int32_t count = ReadInt32(state->buffer);
  if (count <= 0) return true;
  // Each element takes at least its kind word, and so does each element
  // still owed to the enclosing arrays.
  if (state->depth >= SERIALISE_MAX_DEPTH ||
      (state->pending + count) * kMinValueBytes > state->buffer->BytesLeft())
    return Abandon(state);
  Array_SetLength(array, count);
  if (Array_GetLength(array) != count) return Abandon(state);
  GCRootScope holder(array);
  state->pending += count;
  ++state->depth;
  for (int32_t i = 0; i < count; ++i) {
    --state->pending;
    RValue* item = Array_GetItem(array, i);
    bool whole = ReadBuffer(item, state);
    if (RValue_Kind(item) == RVK_ARRAY) GC_WriteBarrier(array, item->arr);
    if (!whole) return false;
  }
  --state->depth;
  return true;
}

bool ReadBuffer(RValue* value, ReadState* state) {
  IBuffer* buffer = state->buffer;
  value->bits = 0;
  value->kind = static_cast<uint32_t>(ReadInt32(buffer));
  if (value->kind > kLastBufferKind) return true;
  ScopedRValue read;
  switch (value->kind) {
    case RVK_REAL:
    case RVK_BOOL:
      buffer->Read(BUFFER_F64, read.value());
      value->real = RValue_ToReal(read.value());
      break;
    case RVK_STRING:
      buffer->Read(BUFFER_STRING, read.value());
      if (RValue_Kind(read.value()) == RVK_STRING && read->str) {
        value->str = read->str;  // the reference moves over
        read->kind = RVK_UNSET;
      } else {
        RValue_CreateString(value, nullptr);
      }
      break;
    case RVK_ARRAY:
      return ReadArray(value, state);
    case RVK_PTR:
      // An address from outside the process designates nothing here: the
      // value reads back as a null pointer.
      buffer->Read(BUFFER_U64, read.value());
      value->ptr = nullptr;
      break;
    case RVK_INT32:
      value->i32 = ReadInt32(buffer);
      break;
    case RVK_INT64:
      buffer->Read(BUFFER_U64, read.value());
      value->i64 = RValue_ToInt64(read.value());
      break;
    default:  // undefined, object (a null one), vectors, accessor, null
      break;
  }
  return true;
}

void WriteStream(CStream* stream, const RValue* v, WritePath* path) {
  if (stream->m_position > path->lastPosition) return;
  uint32_t kind = RValue_Kind(v);
  stream->WriteInt32(static_cast<int32_t>(kind));
  switch (kind) {
    case RVK_REAL:
    case RVK_BOOL:
      stream->WriteReal(v->real);
      break;
    case RVK_STRING:
      stream->WriteString(RValue_GetCString(v));
      break;
    case RVK_ARRAY: {
      int32_t count = WrittenLength(v, *path);
      stream->WriteInt32(count);
      if (count == 0) break;
      path->arrays[path->depth++] = v->arr;
      for (int32_t i = 0; i < count; ++i) WriteStream(stream, Array_GetItem(v->arr, i), path);
      --path->depth;
      break;
    }
    case RVK_PTR:
      stream->WriteInt64(static_cast<int64_t>(reinterpret_cast<intptr_t>(v->ptr)));
      break;
    case RVK_UNDEFINED:
      break;
    case RVK_INT32:
      stream->WriteInt32(v->i32);
      break;
    case RVK_INT64:
      stream->WriteInt64(v->i64);
      break;
    default:
      g_DebugConsole->Output("Attempting to WriteValue for unsupported type %d\n", static_cast<int>(v->kind));
      break;
  }
}
// --- the stream form, read ---

struct StreamRead {
  CStream* stream;
  int layout;
  ValueReadBudget* budget;
  int depth = 0;
};

void ReadStreamValue(RValue* value, StreamRead* r);

void Abandon(StreamRead* r) {
  r->budget->abandoned = true;
  r->stream->Seek(0, 2);
}

// Takes n elements from the budget; false (and the record abandoned) when
// they are more than it holds or the nesting is too deep.
bool Take(StreamRead* r, int64_t n) {
  if (r->budget->abandoned) return false;
  if (n < 0) n = 0;
  if (n > r->budget->elementsLeft || r->depth >= SERIALISE_MAX_DEPTH) {
    Abandon(r);
    return false;
  }
  r->budget->elementsLeft -= n;
  return true;
}

// A new array value of n elements (the real 0), each then read in turn.
RefDynamicArrayOfRValue* NewArray(RValue* value, int64_t n) {
  RefDynamicArrayOfRValue* array = Array_Create();
  value->arr = array;
  value->kind = RVK_ARRAY;
  if (n > 0) Array_SetLength(array, int32_t(n));
  return array;
}

// n values into the elements of an array being filled.
void ReadElements(RefDynamicArrayOfRValue* array, int64_t n, StreamRead* r) {
  GCRootScope holder(array);
  ++r->depth;
  // Once no kind word is left every element reads as the real 0, which
  // the new elements already are.
  for (int64_t i = 0; i < n && i < Array_GetLength(array) && r->stream->Remaining() >= 4; ++i) {
    RValue* item = Array_GetItem(array, int32_t(i));
    ReadStreamValue(item, r);
    if (RValue_Kind(item) == RVK_ARRAY) GC_WriteBarrier(array, item->arr);
  }
  --r->depth;
}

// An array of n rows, each its own length and values.
void ReadRows(RValue* value, int64_t rows, StreamRead* r) {
  RefDynamicArrayOfRValue* outer = NewArray(value, Take(r, rows) ? rows : 0);
  GCRootScope holder(outer);
  ++r->depth;
  // A row that the record no longer holds is a missing value: the real 0.
  for (int32_t i = 0; i < Array_GetLength(outer) && r->stream->Remaining() >= 4; ++i) {
    RValue* row = Array_GetItem(outer, i);
    int64_t length = r->stream->ReadInt32();
    RefDynamicArrayOfRValue* inner = NewArray(row, Take(r, length) ? length : 0);
    GC_WriteBarrier(outer, inner);
    ReadElements(inner, Array_GetLength(inner), r);
  }
  --r->depth;
}

void ReadArray(RValue* value, StreamRead* r) {
  int64_t n = r->stream->ReadInt32();
  if (r->layout == VALUE_LAYOUT_V2 && n == 1) {
    int64_t m = r->stream->ReadInt32();
    RefDynamicArrayOfRValue* array = NewArray(value, Take(r, m) ? m : 0);
    ReadElements(array, Array_GetLength(array), r);
  } else if (r->layout == VALUE_LAYOUT_V3) {
    RefDynamicArrayOfRValue* array = NewArray(value, Take(r, n) ? n : 0);
    ReadElements(array, Array_GetLength(array), r);
  } else {
    ReadRows(value, n, r);
  }
}

void ReadText(RValue* value, CStream* stream) {
  char* text = stream->ReadString();
  RValue_CreateString(value, text ? text : "");
  value->kind = RVK_STRING;
  MemoryManager_Free(text);
}

void ReadStreamValue(RValue* value, StreamRead* r) {
  CStream* stream = r->stream;
  value->bits = 0;
  value->flags = 0;
  uint32_t kind = static_cast<uint32_t>(stream->ReadInt32());
  value->kind = RVK_REAL;
  if (r->layout == VALUE_LAYOUT_LEGACY) {
    stream->ReadReal();
    ReadText(value, stream);
    return;
  }
  switch (kind) {
    case RVK_REAL:
      value->real = stream->ReadReal();
      return;
    case RVK_STRING:
      ReadText(value, stream);
      return;
    case RVK_ARRAY:
      ReadArray(value, r);
      return;
    case RVK_UNDEFINED:
      value->kind = RVK_UNDEFINED;
      return;
    default:
      break;
  }
  if (r->layout == VALUE_LAYOUT_V1) {
    // No payload; the kinds a plain value can have keep a zero one.
    bool plain = kind == RVK_PTR || kind == RVK_INT32 || kind == RVK_INT64 || kind == RVK_NULL || kind == RVK_BOOL;
    value->kind = plain ? kind : RVK_UNDEFINED;
    return;
  }
  switch (kind) {
    case RVK_BOOL:
      value->real = stream->ReadReal();
      value->kind = RVK_BOOL;
      return;
    case RVK_PTR:
      stream->ReadInt64();  // an address from outside the process
      value->ptr = nullptr;
      value->kind = RVK_PTR;
      return;
    case RVK_INT32:
      value->i32 = stream->ReadInt32();
      value->kind = RVK_INT32;
      return;
    case RVK_INT64:
      value->i64 = stream->ReadInt64();
      value->kind = RVK_INT64;
      return;
    default:
      g_DebugConsole->Output("Attempting to ReadValue for unsupported type %d\n", static_cast<int>(kind));
      value->kind = RVK_UNDEFINED;
      return;
  }
}
}  // namespace

void ReadValue(RValue* value, CStream* stream, int layout, ValueReadBudget* budget) {
  StreamRead r{stream, layout, budget};
  ReadStreamValue(value, &r);
}

void RValue_WriteToBuffer(const RValue* value, IBuffer* buffer) {
  WritePath path;
  WriteBuffer(value, buffer, &path);
}

bool RValue_ReadFromBuffer(RValue* value, IBuffer* buffer) {
  ReadState state{buffer};
  return ReadBuffer(value, &state);
}

bool WriteValue(CStream* stream, const RValue* value, int64_t lastPosition) {
  WritePath path;
  path.lastPosition = lastPosition;
  WriteStream(stream, value, &path);
  return stream->m_position <= lastPosition;
}
