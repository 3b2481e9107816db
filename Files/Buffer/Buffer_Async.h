// Buffers saved and loaded asynchronously: each call or group becomes a
// request of the asynchronous list whose work (on the main thread, in the
// asynchronous-event pass after the call) writes or reads its files, and
// whose result is the save/load event 72 with "id", "status" and "error".
// Entries are kept newest first, so a request handles its files in that
// order.
#pragma once

#include <cstdint>

#include "Files/Function/Table/Function_Table.h"
#include "Files/Networking/Async_Event.h"

inline constexpr int32_t BUFFER_ASYNC_EVENT = 72;

// One file of a request.
struct BufferAsyncEntry {
  BufferAsyncEntry* next = nullptr;
  int32_t buffer = -1;       // load: the target buffer
  char* fileName = nullptr;  // owned copy
  uint8_t* bytes = nullptr;  // save: owned copy of the bytes
  int32_t size = 0;          // save: byte count; load: bytes of the file (below 0: all)
  int32_t offset = 0;        // save: where they came from; load: where they go
};

class ASYNC_SAVE_LOAD_REQ_CONTEXT : public HTTP_REQ_CONTEXT {
 public:
  ASYNC_SAVE_LOAD_REQ_CONTEXT(BufferAsyncEntry* entries, const char* group, bool save, bool isGroup);
  ~ASYNC_SAVE_LOAD_REQ_CONTEXT() override;

  BufferAsyncEntry* m_entries;
  char* m_group;
  bool m_save;
  int32_t m_status = 1;  // 0 once any file failed
  int32_t m_error = 0;
  bool m_isGroup;
};

// Makes the request of the entries (which it takes); -1 when a load group
// mixes files of the read location with the save area.
int32_t BufferAsync_Start(bool save, BufferAsyncEntry* entries, const char* group, bool isGroup);
// The request's work, once (then its state is ready).
void BufferAsync_Perform(HTTP_REQ_CONTEXT* request);
// Lowers the load buffers' counts and builds the map; answers 72.
int32_t BufferAsync_Finish(HTTP_REQ_CONTEXT* request, void* userData, int32_t* map);

// Drops the pending entries, the open group and the options (tests, game end).
void BufferAsync_Reset();

// The builtins.
QZ_BUILTIN(F_buffer_save_async);
QZ_BUILTIN(F_buffer_load_async);
QZ_BUILTIN(F_buffer_async_group_begin);
QZ_BUILTIN(F_buffer_async_group_end);
QZ_BUILTIN(F_buffer_async_group_option);
