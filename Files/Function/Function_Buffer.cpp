// The buffer builtins: they check the id, unpack their arguments and call
// the buffer's operations. A bad id is one outside the table or a free slot.
#include "Files/Function/Function_Buffer.h"

#include <cstring>
#include <iterator>

#include "Files/Buffer/Buffer_Async.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Function/Table/Function_Table.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

void SetReal(RValue& result, double d) { RValue_SetReal(&result, d); }

// The buffer of argument i, or null after "Illegal Buffer Index %d".
IBuffer* CheckedBuffer(const RValue* args, int i) {
  int32_t id = Arg_GetInt32(args, i);
  IBuffer* buffer = Buffer_Get(id);
  if (!buffer) RuntimeError_Show("Illegal Buffer Index %d", id);
  return buffer;
}

// A number-like argument as an id without any message; false otherwise.
bool QuietId(const RValue* v, int32_t* id) {
  switch (RValue_Kind(v)) {
    case RVK_REAL:
    case RVK_BOOL:
      *id = Real_TruncToInt32(v->real);
      return true;
    case RVK_INT32:
      *id = v->i32;
      return true;
    case RVK_INT64:
      *id = int32_t(v->i64);
      return true;
    default:
      return false;
  }
}

// A new buffer holding a block the caller made (the buffer owns it).
int32_t NewBufferOver(uint8_t* block, int32_t size, int32_t kind, int32_t alignment) {
  return Buffer_CreateFromData(block, size, true, kind, alignment);
}

QZ_BUILTIN(F_buffer_create) {
  SetReal(result, -1);
  int32_t size = Arg_GetInt32(args, 0);
  int32_t kind = Arg_GetInt32(args, 1);
  int32_t alignment = Arg_GetInt32(args, 2);
  // A size that cannot be allocated with its alignment is as illegal as a negative one.
  if (size < 0 || int64_t(size) + BUFFER_MAX_ALIGNMENT > INT32_MAX) {
    RuntimeError_Show("buffer_create: Illegal size %d", size);
    return;
  }
  if (alignment < 1 || alignment > BUFFER_MAX_REQUESTED_ALIGNMENT) {
    RuntimeError_Show("buffer_create: Illegal alignment size %d", alignment);
    return;
  }
  SetReal(result, Buffer_Create(size, kind, alignment));
}

QZ_BUILTIN(F_buffer_delete) {
  int32_t id = Arg_GetInt32(args, 0);
  IBuffer* buffer = Buffer_Get(id);
  if (!buffer) return;
  if (buffer->m_refCount > 0) {
    RuntimeError_Show("Cannot delete buffer, it's in use by %d others", buffer->m_refCount);
    return;
  }
  Buffer_Free(id);
}

QZ_BUILTIN(F_buffer_write) {
  SetReal(result, -1);
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (!buffer) return;
  int type = Arg_GetInt32(args, 1);
  SetReal(result, buffer->Write(type, &args[2]));
}

QZ_BUILTIN(F_buffer_read) {
  SetReal(result, 0);
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (!buffer) return;
  int type = Arg_GetInt32(args, 1);
  int status = buffer->Read(type, &result);
  if (status != BUFFER_OK && type >= BUFFER_U8 && type <= BUFFER_TEXT) {
    SetReal(result, 0);
    RuntimeError_Show("%s", "Attempting to read from outside the buffer, returning 0");
  }
}

QZ_BUILTIN(F_buffer_poke) {
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (!buffer) return;
  int32_t offset = Arg_GetInt32(args, 1);
  buffer->Poke(offset, Arg_GetInt32(args, 2), &args[3]);
}

QZ_BUILTIN(F_buffer_peek) {
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (!buffer) return;
  int32_t offset = Arg_GetInt32(args, 1);
  buffer->Peek(offset, Arg_GetInt32(args, 2), &result);
}

QZ_BUILTIN(F_buffer_seek) {
  SetReal(result, -1);
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (!buffer) return;
  int base = Arg_GetInt32(args, 1);
  SetReal(result, buffer->Seek(base, Arg_GetInt32(args, 2)));
}

QZ_BUILTIN(F_buffer_tell) {
  SetReal(result, -1);
  if (IBuffer* buffer = CheckedBuffer(args, 0)) SetReal(result, buffer->Position());
}

QZ_BUILTIN(F_buffer_fill) {
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (!buffer) return;
  int32_t offset = Arg_GetInt32(args, 1);
  int type = Arg_GetInt32(args, 2);
  int32_t size = Arg_GetInt32(args, 4);
  buffer->Fill(offset, size, type, &args[3], -1, true);
}

QZ_BUILTIN(F_buffer_copy) {
  SetReal(result, 0);
  const auto [sourceId, sourceOffset, size, destinationId, destinationOffset] = Arg_GetRun<5>(args, 0, Arg_GetInt32);
  IBuffer* source = Buffer_Get(sourceId);
  if (!source) {
    RuntimeError_Show("Illegal Source Buffer Index %d", sourceId);
    return;
  }
  IBuffer* destination = Buffer_Get(destinationId);
  if (!destination) {
    RuntimeError_Show("Illegal Destination Buffer Index %d", destinationId);
    return;
  }
  if (source == destination) {
    RuntimeError_Show("%s", "Source and Destination buffers can't be the same");
    return;
  }
  source->Copy(sourceOffset, size, destination, destinationOffset);
}

QZ_BUILTIN(F_buffer_resize) {
  if (IBuffer* buffer = CheckedBuffer(args, 0)) buffer->Resize(Arg_GetInt32(args, 1));
}

QZ_BUILTIN(F_buffer_get_size) {
  SetReal(result, -1);
  if (IBuffer* buffer = CheckedBuffer(args, 0)) SetReal(result, buffer->Size());
}

QZ_BUILTIN(F_buffer_get_type) {
  SetReal(result, -1);
  int32_t id;
  if (!QuietId(&args[0], &id)) return;
  if (IBuffer* buffer = Buffer_Get(id)) SetReal(result, buffer->Kind());
}

QZ_BUILTIN(F_buffer_get_alignment) {
  SetReal(result, -1);
  int32_t id;
  if (!QuietId(&args[0], &id)) return;
  if (IBuffer* buffer = Buffer_Get(id)) SetReal(result, buffer->Alignment());
}

QZ_BUILTIN(F_buffer_exists) {
  int32_t id = -1;
  bool known = QuietId(&args[0], &id);
  if (!known && RValue_Kind(&args[0]) == RVK_STRING) {
    double number = 0;
    const char* text = RValue_GetCString(&args[0]);
    known = text && Text_ToReal(text, &number);
    id = Real_TruncToInt32(number);
  }
  RValue_SetBool(&result, known && Buffer_Get(id) != nullptr);
}

QZ_BUILTIN(F_buffer_sizeof) { SetReal(result, Buffer_TypeSize(Arg_GetInt32(args, 0))); }

QZ_BUILTIN(F_buffer_get_address) {
  if (IBuffer* buffer = CheckedBuffer(args, 0)) RValue_SetPointer(&result, buffer->Data(), false);
}

QZ_BUILTIN(F_buffer_set_used_size) {
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (!buffer) return;
  int32_t size = Arg_GetInt32(args, 1);
  if (size < 0) {
    RuntimeError_Show("Illegal size passed to buffer_set_used_size %d", size);
    return;
  }
  buffer->RaiseUsedSize(size);
}

QZ_BUILTIN(F_buffer_md5) {
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (!buffer) return;
  const auto [offset, size] = Arg_GetRun<2>(args, 1, Arg_GetInt32);
  buffer->MD5(&result, offset, size);
}

QZ_BUILTIN(F_buffer_sha1) {
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (!buffer) return;
  const auto [offset, size] = Arg_GetRun<2>(args, 1, Arg_GetInt32);
  buffer->SHA1(&result, offset, size);
}

QZ_BUILTIN(F_buffer_crc32) {
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (!buffer) return;
  const auto [offset, size] = Arg_GetRun<2>(args, 1, Arg_GetInt32);
  buffer->CRC32(&result, offset, size);
}

QZ_BUILTIN(F_buffer_base64_encode) {
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (!buffer) return;
  const auto [offset, size] = Arg_GetRun<2>(args, 1, Arg_GetInt32);
  buffer->Base64Encode(&result, offset, size);
}

QZ_BUILTIN(F_buffer_base64_decode) {
  SetReal(result, -1);
  const char* text = Arg_GetString(args, 0);
  auto* buffer = new Buffer_Standard();
  if (!buffer->Base64Decode(text, 0, -1)) {
    delete buffer;
    return;
  }
  SetReal(result, Buffer_Add(buffer));
}

QZ_BUILTIN(F_buffer_base64_decode_ext) {
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (!buffer) return;
  const char* text = Arg_GetString(args, 1);
  buffer->Base64Decode(text, Arg_GetInt32(args, 2), -1);
}

QZ_BUILTIN(F_buffer_save) {
  SetReal(result, 0);
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (!buffer) return;
  buffer->Save(Arg_GetString(args, 1), 0, -1);
}

QZ_BUILTIN(F_buffer_save_ext) {
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (!buffer) return;
  const char* name = Arg_GetString(args, 1);
  const auto [offset, size] = Arg_GetRun<2>(args, 2, Arg_GetInt32);
  buffer->Save(name, offset, size);
}

QZ_BUILTIN(F_buffer_load) {
  SetReal(result, -1);
  const char* name = Arg_GetString(args, 0);
  auto* buffer = new Buffer_Standard();
  if (!buffer->Load(name, 0, -1, 0)) {
    delete buffer;
    Console_Printf("ERROR!!! :: Failed to open file: %s for buffer_load()\n", name);
    return;
  }
  SetReal(result, Buffer_Add(buffer));
}

QZ_BUILTIN(F_buffer_load_ext) {
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (!buffer) return;
  const char* name = Arg_GetString(args, 1);
  buffer->Load(name, 0, -1, Arg_GetInt32(args, 2));
}

QZ_BUILTIN(F_buffer_load_partial) {
  IBuffer* buffer = CheckedBuffer(args, 0);
  if (!buffer) return;
  const char* name = Arg_GetString(args, 1);
  const auto [sourceOffset, sourceSize, destinationOffset] = Arg_GetRun<3>(args, 2, Arg_GetInt32);
  buffer->Load(name, sourceOffset, sourceSize, destinationOffset);
}

QZ_BUILTIN(F_buffer_compress) {
  SetReal(result, -1);
  IBuffer* buffer = Buffer_Get(Arg_GetInt32(args, 0));
  if (!buffer) {
    RuntimeError_Show("%s", "Error in buffer_compress(): Illegal Buffer Index");
    return;
  }
  const auto [offset, length] = Arg_GetRun<2>(args, 1, Arg_GetInt32);
  int32_t size = 0;
  uint8_t* block = buffer->Compress(offset, length, &size);
  if (block) SetReal(result, NewBufferOver(block, size, buffer->Kind(), buffer->Alignment()));
}

QZ_BUILTIN(F_buffer_decompress) {
  SetReal(result, -1);
  IBuffer* buffer = Buffer_Get(Arg_GetInt32(args, 0));
  if (!buffer) {
    RuntimeError_Show("%s", "Error in buffer_decompress(): Illegal Buffer Index");
    return;
  }
  int32_t size = 0;
  uint8_t* block = buffer->Decompress(&size);
  if (block) SetReal(result, NewBufferOver(block, size, buffer->Kind(), buffer->Alignment()));
}
}  // namespace

// In registration order.
const CBuiltinDef g_BufferBuiltins[] = {
    {"buffer_create", F_buffer_create, 3},
    {"buffer_delete", F_buffer_delete, 1},
    {"buffer_write", F_buffer_write, 3},
    {"buffer_read", F_buffer_read, 2},
    {"buffer_poke", F_buffer_poke, 4},
    {"buffer_peek", F_buffer_peek, 3},
    {"buffer_seek", F_buffer_seek, 3},
    {"buffer_tell", F_buffer_tell, 1},
    {"buffer_fill", F_buffer_fill, 5},
    {"buffer_copy", F_buffer_copy, 5},
    {"buffer_resize", F_buffer_resize, 2},
    {"buffer_get_size", F_buffer_get_size, 1},
    {"buffer_get_type", F_buffer_get_type, 1},
    {"buffer_get_alignment", F_buffer_get_alignment, 1},
    {"buffer_exists", F_buffer_exists, 1},
    {"buffer_sizeof", F_buffer_sizeof, 1},
    {"buffer_get_address", F_buffer_get_address, 1},
    {"buffer_set_used_size", F_buffer_set_used_size, 2},
    {"buffer_md5", F_buffer_md5, 3},
    {"buffer_sha1", F_buffer_sha1, 3},
    {"buffer_crc32", F_buffer_crc32, 3},
    {"buffer_base64_encode", F_buffer_base64_encode, 3},
    {"buffer_base64_decode", F_buffer_base64_decode, 1},
    {"buffer_base64_decode_ext", F_buffer_base64_decode_ext, 3},
    {"buffer_save", F_buffer_save, 2},
    {"buffer_save_ext", F_buffer_save_ext, 4},
    {"buffer_load", F_buffer_load, 1},
    {"buffer_load_ext", F_buffer_load_ext, 3},
    {"buffer_load_partial", F_buffer_load_partial, 5},
    {"buffer_save_async", F_buffer_save_async, 4},
    {"buffer_load_async", F_buffer_load_async, 4},
    {"buffer_async_group_begin", F_buffer_async_group_begin, 1},
    {"buffer_async_group_end", F_buffer_async_group_end, 0},
    {"buffer_async_group_option", F_buffer_async_group_option, 2},
    {"buffer_compress", F_buffer_compress, 3},
    {"buffer_decompress", F_buffer_decompress, 1},
    {"buffer_get_surface", F_buffer_get_surface, 3},
    {"buffer_set_surface", F_buffer_set_surface, 3},
    {"buffer_create_from_vertex_buffer", F_buffer_create_from_vertex_buffer, 3},
    {"buffer_create_from_vertex_buffer_ext", F_buffer_create_from_vertex_buffer_ext, 5},
    {"buffer_copy_from_vertex_buffer", F_buffer_copy_from_vertex_buffer, 5},
};
const int g_BufferBuiltinCount = static_cast<int>(std::size(g_BufferBuiltins));

void Buffer_RegisterFunctions() { Function_AddTable(g_BufferBuiltins); }

void InitBufferFunctions() {
  Buffer_CreateLocks();
  Buffer_RegisterFunctions();
}
