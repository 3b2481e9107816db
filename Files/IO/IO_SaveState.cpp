#include "Files/IO/IO_SaveState.h"

#include "Files/Buffer/Buffer_Record.h"

namespace {
constexpr int32_t kSaveStateVersion = 852;
}

void IO_WriteSaveState(IBuffer* buffer) {
  Buffer_PutS32(buffer, kSaveStateVersion);
  Buffer_PutS32(buffer, 0);
}

// Nothing follows the input record, so slots a later runner wrote are
// left unread.
bool IO_ReadSaveState(IBuffer* buffer) {
  CBufferRecordReader reader{buffer};
  const int32_t version = reader.S32();
  reader.S32();
  return reader.ok && version == kSaveStateVersion;
}
