// The buffer table: buffers held by integer id. A slot is free, reserved
// (taken, the buffer not stored yet) or holds its buffer. The table starts
// empty, becomes 32 slots at the first reservation and doubles whenever no
// slot is free; a freed id is the first candidate for the next buffer.
//
// "Buffer_Alloc" guards the reservation of ids; "g_pBufferMutex" is the
// buffer lock the frame loop holds for each step, so that native code on
// other threads reaches buffer bytes only between steps.
#pragma once

#include <cstdint>

class IBuffer;
class Mutex;
struct RValue;

extern Mutex* g_pBufferMutex;

// Creates the two mutexes (once); the buffer builtins' registration
// (InitBufferFunctions) is Files/Function/Function_Buffer.h's.
void Buffer_CreateLocks();

// The lowest free slot, reserved; the table doubles when none is free.
int32_t Buffer_AllocIndex();
// A new buffer of a kind 0..4 in the lowest free slot; else the run-time
// error of an unknown kind and -1.
int32_t Buffer_Create(int32_t size, int32_t kind, int32_t alignment);
// Kind 3 copies the bytes into a fast buffer; other kinds wrap the bytes
// themselves (owns decides who frees them). All bytes are in use.
int32_t Buffer_CreateFromData(void* bytes, int32_t size, bool owns, int32_t kind, int32_t alignment);
// Stores a buffer made by the caller in a new slot; answers its id.
int32_t Buffer_Add(IBuffer* buffer);
// The buffer of an id, or null (outside the table, free or reserved).
IBuffer* Buffer_Get(int32_t id);
// Deletes the buffer of an id inside the table (no reference-count check).
void Buffer_Free(int32_t id);
// Deletes every buffer (game end); with release the table itself goes too.
void Buffer_FreeAll(bool release = false);
// IBuffer::Write for compiled code; a bad id shows "Illegal Buffer Index %d" and gives -1.
int Buffer_WriteValue(int32_t id, int type, const RValue* value);
// IBuffer::WriteRaw of count bytes; a bad id as above.
int Buffer_WriteBytes(int32_t id, const void* bytes, int32_t count);
int32_t Buffer_CountUsed();
// The table's slot count.
int32_t Buffer_TableCapacity();
