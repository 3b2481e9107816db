// The virtual keys' block of a saved game.
#include "Files/Buffer/Buffer_Record.h"
#include "Files/IO/IO_VirtualKeys.h"
#include "Files/IO/IO_VirtualKeysTable.h"

namespace {
constexpr int32_t kSaveStateVersion = 852;
// Two 16-bit and ten 32-bit fields, 44 bytes; this must stay in step with the write and read
// loops.
constexpr int64_t kSlotBytes = 2 * 2 + 10 * 4;

void PutS16(IBuffer* buffer, int32_t value) {
  RValue r = RValue_MakeInt32(value);
  buffer->Write(BUFFER_S16, &r);
}
}  // namespace

void IO_WriteSaveState(IBuffer* buffer) {
  Buffer_PutS32(buffer, kSaveStateVersion);
  Buffer_PutS32(buffer, g_VirtualKeys.count);
  // Only count slots are written, so a table loaded short is saved short again.
  for (int32_t i = 0; i < g_VirtualKeys.count; ++i) {
    const VirtualKey& k = g_VirtualKeys.slots[i];
    PutS16(buffer, k.flags);
    PutS16(buffer, k.id);
    for (int32_t v : {k.x, k.y, k.right, k.bottom, k.w, k.h, k.u, k.v, k.key, k.button}) Buffer_PutS32(buffer, v);
  }
}

// The slots are read whole before any replaces the table.
bool IO_ReadSaveState(IBuffer* buffer) {
  CBufferRecordReader reader{buffer};
  if (reader.S32() != kSaveStateVersion || !reader.ok) return false;
  int32_t count = 0;
  // The slot size lets the reader refuse a count that the buffer cannot hold before any slot is
  // read; the second test keeps the loop inside the local array.
  if (!reader.Count(kSlotBytes, &count) || count > IO_VIRTUAL_KEY_SLOTS) return false;
  VirtualKey slots[IO_VIRTUAL_KEY_SLOTS] = {};
  for (int32_t i = 0; i < count; ++i) {
    VirtualKey& k = slots[i];
    k.flags = static_cast<uint16_t>(reader.Next(BUFFER_S16));
    k.id = static_cast<uint16_t>(reader.Next(BUFFER_S16));
    // The order must match the writer's list.
    for (int32_t* field : {&k.x, &k.y, &k.right, &k.bottom, &k.w, &k.h, &k.u, &k.v, &k.key, &k.button})
      *field = reader.S32();
  }
  if (!reader.ok) return false;
  // Slots past the saved count stay zeroed, as in a new table, but the lookups stop at count and
  // do not reach them.
  for (int32_t i = count; i < IO_VIRTUAL_KEY_SLOTS; ++i) slots[i].id = static_cast<uint16_t>(i);
  for (int32_t i = 0; i < IO_VIRTUAL_KEY_SLOTS; ++i) g_VirtualKeys.slots[i] = slots[i];
  g_VirtualKeys.count = count;
  g_VirtualKeys.exists = true;
  return true;
}
