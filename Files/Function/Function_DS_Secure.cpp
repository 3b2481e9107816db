// The machine-bound map builtins: a map to and from a file of the save area
// or a buffer. Their JSON step takes "DsMutex" itself.
#include <cstring>

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/RefCountedString.h"
#include "Files/DS/DS_Secure.h"
#include "Files/Function/Function_DS_Common.h"
#include "Files/IO/IO_File.h"
#include "Files/IO/IO_LoadSave.h"
#include "Platform/MemoryManager/MemoryManager.h"

using namespace ds_builtins;

namespace {
// Saves a map as text carrying a signature, to a save-area file or a buffer, and loads it back.
// Saving gets an allocated text from DSMap_SecureText, which the builtin must free. Loading reads
// the whole block into a temporary allocation and passes it to DSMap_FromSecureBytes, whose return
// value becomes the result; -1 stands when there was nothing long enough to read.
constexpr int kPathCapacity = 1024;
}

namespace {
QZ_BUILTIN(F_ds_map_secure_save) {
  SetReal(result, 0);
  int32_t id = Arg_GetInt32(args, 0);
  const char* name = Arg_GetString(args, 1);
  char* text = DSMap_SecureText(id);
  // The length comes from strlen, so the closing zero is not written to the file.
  File_SaveToSaveArea(name, text, int64_t(std::strlen(text)));
  QZ_FREE(text);
}

QZ_BUILTIN(F_ds_map_secure_save_buffer) {
  SetReal(result, 0);
  int32_t id = Arg_GetInt32(args, 0);
  int32_t buffer = Arg_GetInt32(args, 1);
  char* text = DSMap_SecureText(id);
  ScopedRValue value;
  // The text is freed before the buffer write, so that write must use this value, not the raw
  // pointer.
  RValue_SetString(value.value(), text);
  QZ_FREE(text);
  SetReal(result, Buffer_WriteValue(buffer, BUFFER_TEXT, value.value()));
}

QZ_BUILTIN(F_ds_map_secure_load) {
  SetReal(result, -1);
  char path[kPathCapacity];
  if (!File_ResolveSavePath(path, kPathCapacity, Arg_GetString(args, 0))) return;
  LoadSaveFile* file = LoadSave_fopen(path, "rb");
  if (!file) return;
  // Unlike the C fseek, this one returns the position, so seeking to the end (2) gives the size.
  // Without the seek back to 0, the read would start at the end.
  int64_t size = LoadSave_fseek(file, 0, 2);
  LoadSave_fseek(file, 0, 0);
  if (size >= DS_SIGNATURE_LENGTH) {
    auto* bytes = static_cast<uint8_t*>(QZ_ALLOC(size_t(size) + 1));
    int64_t read = LoadSave_fread(bytes, 1, size, file);
    // Passes the count actually read, not the size, so a short read does not hand on unfilled
    // bytes.
    SetReal(result, DSMap_FromSecureBytes(bytes, read));
    QZ_FREE(bytes);
  }
  LoadSave_fclose(file);
}

QZ_BUILTIN(F_ds_map_secure_load_buffer) {
  SetReal(result, -1);
  IBuffer* buffer = Buffer_Get(Arg_GetInt32(args, 0));
  if (!buffer) return;
  // From the position: the signature, then the rest of the block.
  int64_t left = buffer->BytesLeft();
  // Too short to hold even a signature: nothing is read and -1 stands.
  if (left < DS_SIGNATURE_LENGTH) return;
  auto* bytes = static_cast<uint8_t*>(QZ_ALLOC(size_t(left) + 1));
  int64_t read = buffer->ReadBytes(bytes, 1, left);
  SetReal(result, DSMap_FromSecureBytes(bytes, read));
  QZ_FREE(bytes);
}

const CBuiltinDef kMapSecure[] = {
    {"ds_map_secure_save", F_ds_map_secure_save, 2},
    {"ds_map_secure_load", F_ds_map_secure_load, 1},
    {"ds_map_secure_load_buffer", F_ds_map_secure_load_buffer, 1},
    {"ds_map_secure_save_buffer", F_ds_map_secure_save_buffer, 2},
};
}  // namespace

CBuiltinGroup DSBuiltins_MapSecure() { return Function_MakeGroup(kMapSecure); }
