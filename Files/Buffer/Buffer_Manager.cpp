/*
 * Keeps buffers in a growable array whose index is the id handed to callers. Creation builds the
 * buffer first and then reserves a slot for it through Buffer_Add, so a failed creation uses up no
 * id. Lookups go through Occupied, which hides free and reserved slots alike, and both ways of
 * freeing end in Release.
 */
#include "Files/Buffer/Buffer_Manager.h"

#include <mutex>

#include "Files/Buffer/IBuffer.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Support/Mutex.h"
#include "Platform/MemoryManager/MemoryManager.h"

Mutex* g_pBufferMutex = nullptr;

namespace {
IBuffer** s_slots = nullptr;
int32_t s_capacity = 0;
Mutex* s_allocMutex = nullptr;
std::once_flag s_mutexesOnce;

// A marker that is no real address: it must be compared against before a slot is dereferenced or
// deleted.
IBuffer* const kReserved = reinterpret_cast<IBuffer*>(uintptr_t(1));

// Can be called repeatedly; call_once makes both mutexes exist before any caller returns.
void CreateMutexes() {
  std::call_once(s_mutexesOnce, [] {
    s_allocMutex = new Mutex("Buffer_Alloc");
    g_pBufferMutex = new Mutex("g_pBufferMutex");
  });
}

bool Occupied(int32_t id) { return id >= 0 && id < s_capacity && s_slots[id] && s_slots[id] != kReserved; }

void Release(int32_t id) {
  if (id < 0 || id >= s_capacity) return;
  IBuffer* buffer = s_slots[id];
  // The slot is emptied before the delete, so the id no longer finds the buffer while its
  // destructor runs. A slot that was only reserved simply becomes free.
  s_slots[id] = nullptr;
  if (buffer && buffer != kReserved) delete buffer;
}
}  // namespace

void Buffer_CreateLocks() { CreateMutexes(); }

int32_t Buffer_AllocIndex() {
  CreateMutexes();
  MutexLock lock(*s_allocMutex);
  for (int32_t i = 0; i < s_capacity; ++i)
    if (!s_slots[i]) {
      s_slots[i] = kReserved;
      return i;
    }
  // With no free slot, the first new one is taken: a full table of 32 grows to 64 and answers 32.
  int32_t first = s_capacity;
  int32_t grown = s_capacity ? s_capacity * 2 : 32;
  s_slots = static_cast<IBuffer**>(QZ_REALLOC(s_slots, sizeof(IBuffer*) * size_t(grown)));
  // The added slots hold indeterminate values after the reallocation and must be nulled, since
  // null is what marks a slot as free.
  for (int32_t i = first; i < grown; ++i) s_slots[i] = nullptr;
  s_capacity = grown;
  s_slots[first] = kReserved;
  return first;
}

// The table takes over the buffer: Release deletes it later.
int32_t Buffer_Add(IBuffer* buffer) {
  int32_t id = Buffer_AllocIndex();
  s_slots[id] = buffer;
  return id;
}

int32_t Buffer_Create(int32_t size, int32_t kind, int32_t alignment) {
  IBuffer* buffer;
  if (kind == BUFFER_KIND_FAST) {
    buffer = new Buffer_Fast(size, alignment);
  } else if (kind >= BUFFER_KIND_FIXED && kind <= BUFFER_KIND_VBUFFER) {
    buffer = new Buffer_Standard(size, kind, alignment);
  } else {
    RuntimeError_Show("%s",
                      "Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, "
                      "buffer_vbuffer");
    return -1;
  }
  if (size > 0 && buffer->Size() == 0) {  // its block could not be had (reported)
    delete buffer;
    return -1;
  }
  return Buffer_Add(buffer);
}

int32_t Buffer_CreateFromData(void* bytes, int32_t size, bool owns, int32_t kind, int32_t alignment) {
  IBuffer* buffer;
  if (kind == BUFFER_KIND_FAST) {
    buffer = new Buffer_Fast(size, alignment);
    buffer->WriteRaw(BUFFER_U8, bytes, size);
    // The fast buffer has its own copy by now, so an owned block is released here; the other
    // branch hands the block and its ownership to the buffer.
    if (owns) QZ_FREE(bytes);
  } else {
    buffer = new Buffer_Standard(bytes, size, kind, alignment, owns);
  }
  buffer->m_usedSize = buffer->Size();
  return Buffer_Add(buffer);
}

IBuffer* Buffer_Get(int32_t id) { return Occupied(id) ? s_slots[id] : nullptr; }

void Buffer_Free(int32_t id) { Release(id); }

// Without release the emptied table keeps its capacity, and ids are given out from 0 again.
void Buffer_FreeAll(bool release) {
  for (int32_t i = 0; i < s_capacity; ++i) Release(i);
  if (release) {
    QZ_FREE(s_slots);
    s_slots = nullptr;
    s_capacity = 0;
  }
}

int Buffer_WriteValue(int32_t id, int type, const RValue* value) {
  IBuffer* buffer = Buffer_Get(id);
  if (!buffer) {
    RuntimeError_Show("Illegal Buffer Index %d", id);
    return -1;
  }
  return buffer->Write(type, value);
}

int Buffer_WriteBytes(int32_t id, const void* bytes, int32_t count) {
  IBuffer* buffer = Buffer_Get(id);
  if (!buffer) {
    RuntimeError_Show("Illegal Buffer Index %d", id);
    return -1;
  }
  return buffer->WriteRaw(BUFFER_U8, bytes, count);
}

int32_t Buffer_CountUsed() {
  int32_t used = 0;
  // Reserved slots don't count as used.
  for (int32_t i = 0; i < s_capacity; ++i) used += Occupied(i);
  return used;
}

int32_t Buffer_TableCapacity() { return s_capacity; }
