#include "Files/Buffer/Buffer_Async.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/Buffer_Ranges.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/Text.h"
#include "Files/Code/ValueText.h"
#include "Files/DS/DS_Map.h"
#include "Files/IO/IO_File.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

constexpr const char* kDefaultGroup = "default";

// The pending entries of the calls since the last request, and the group.
struct CPending {
  BufferAsyncEntry* loads = nullptr;
  BufferAsyncEntry* saves = nullptr;
  std::string group;
  bool groupOpen = false;
  // Kept for the platforms that read them; only the account index's reset
  // and "temprloc" act here.
  std::string subtitle, slotTitle;
  bool showDialog = false;
  int64_t savePadIndex = 0, saveSlotSize = 0, outOfSpaceMessage = 0, accountIndex = -1, createBackup = 0;
};
CPending s_pending;

char* CopyText(const char* text) {
  const size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(QZ_ALLOC_NOZERO(n));
  std::memcpy(copy, text, n);
  return copy;
}

void FreeEntries(BufferAsyncEntry* e) {
  while (e) {
    BufferAsyncEntry* next = e->next;
    QZ_FREE(e->fileName);
    QZ_FREE(e->bytes);
    delete e;
    e = next;
  }
}

// A load's hold on its buffer ends; each unusual case has its line.
void ReleaseBuffer(int32_t id) {
  if (id < 0 || id >= Buffer_TableCapacity()) {
    Console_Printf("Attempting to dec buffer ref count on buffer with invalid index %d\n", id);
    return;
  }
  IBuffer* buffer = Buffer_Get(id);
  if (!buffer) {
    Console_Printf("Attempting to dec buffer ref count on buffer that doesn't exist index: %d\n", id);
    return;
  }
  buffer->DecRef();
}

void ReleaseBuffers(const BufferAsyncEntry* e) {
  for (; e; e = e->next) ReleaseBuffer(e->buffer);
}

void Push(BufferAsyncEntry** list, BufferAsyncEntry* entry) {
  entry->next = *list;
  *list = entry;
}

void CloseGroup() {
  s_pending.groupOpen = false;
  s_pending.group.clear();
  s_pending.accountIndex = -1;
}

// The request of a single call, or -1 while a group collects it.
int32_t StartUnlessGrouped(bool save) {
  if (s_pending.groupOpen) return -1;
  BufferAsyncEntry* entries = save ? s_pending.saves : s_pending.loads;
  return BufferAsync_Start(save, entries, kDefaultGroup, false);
}

// folder + "/" + name, or the name alone for a long-path name or no folder.
std::string EntryPath(const char* folder, const char* name) {
  if (std::strncmp(name, "\\\\?\\", 4) == 0 || !*folder) return name;
  return std::string(folder) + "/" + name;
}

uint8_t* LoadEither(const char* name, int64_t* length) {
  if (File_ExistsInSaveArea(name)) return File_LoadFromSaveArea(name, length);
  return File_LoadFromReadPath(name, length);
}

bool PerformSave(const ASYNC_SAVE_LOAD_REQ_CONTEXT* r) {
  char folder[FILE_BUILTIN_PATH_CAPACITY];
  if (!File_ResolveSavePath(folder, sizeof folder, r->m_group)) folder[0] = '\0';
  bool ok = true;
  for (const BufferAsyncEntry* e = r->m_entries; e; e = e->next)
    ok &= File_SaveToSaveArea(EntryPath(folder, e->fileName).c_str(), e->bytes, e->size);
  return ok;
}

bool PerformLoad(const ASYNC_SAVE_LOAD_REQ_CONTEXT* r) {
  bool ok = true;
  for (const BufferAsyncEntry* e = r->m_entries; e; e = e->next) {
    int64_t length = 0;
    uint8_t* file = LoadEither(EntryPath(r->m_group, e->fileName).c_str(), &length);
    if (!file) file = LoadEither(e->fileName, &length);
    if (!file) {
      ok = false;
      continue;
    }
    const std::unique_ptr<uint8_t, CMemoryFree> held(file);
    // A grow buffer takes the file at the script's offset: room that cannot
    // be had (the allocator has reported it) loads nothing.
    if (IBuffer* buffer = Buffer_Get(e->buffer))
      IBuffer_CopyIn(buffer, file, length, 0, e->size, e->offset, true, false, false);
  }
  return ok;
}

// A load group may not take files from both places: one found at the read
// location is refused.
bool MixesPlaces(const BufferAsyncEntry* entries) {
  int32_t count = 0;
  for (const BufferAsyncEntry* e = entries; e; e = e->next) ++count;
  if (count > 1) {
    for (const BufferAsyncEntry* e = entries; e; e = e->next) {
      Console_Printf("LOAD: checking file %s\n", e->fileName);
      if (File_ExistsAtReadPath(e->fileName)) {
        Console_Printf("LOAD: numFiles %d, numBundleFiles %d\n", count, 1);
        return true;
      }
    }
  }
  Console_Printf("LOAD: numFiles %d, numBundleFiles %d\n", count, 0);
  return false;
}

std::string ValueText(const RValue* value) {
  if (RValue_Kind(value) == RVK_STRING) return Arg_GetString(value, 0);
  ScopedTextAccumulator text(64);
  RValue_AppendText(text.get(), value);
  return text.text();
}

}  // namespace

ASYNC_SAVE_LOAD_REQ_CONTEXT::ASYNC_SAVE_LOAD_REQ_CONTEXT(BufferAsyncEntry* entries, const char* group, bool save,
                                                         bool isGroup)
    : HTTP_REQ_CONTEXT(nullptr, 0, BufferAsync_Finish, nullptr, nullptr, false),
      m_entries(entries),
      m_group(CopyText(group)),
      m_save(save),
      m_isGroup(isGroup) {
  m_step = BufferAsync_Perform;
}

ASYNC_SAVE_LOAD_REQ_CONTEXT::~ASYNC_SAVE_LOAD_REQ_CONTEXT() {
  FreeEntries(m_entries);
  QZ_FREE(m_group);
}

int32_t BufferAsync_Start(bool save, BufferAsyncEntry* entries, const char* group, bool isGroup) {
  s_pending.loads = s_pending.saves = nullptr;
  if (!save && MixesPlaces(entries)) {
    // Dropped, released and the group closed before the error, which does
    // not return: left as they were, the buffers could never be deleted
    // and every later call would be refused.
    ReleaseBuffers(entries);
    FreeEntries(entries);
    CloseGroup();
    RuntimeError_Show("%s", "Do not mix buffer loads from bundle and savedata in one group.");
    return -1;
  }
  auto* request = new ASYNC_SAVE_LOAD_REQ_CONTEXT(entries, group, save, isGroup);
  return request->m_id;
}

void BufferAsync_Perform(HTTP_REQ_CONTEXT* request) {
  auto* r = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(request);
  if (r->m_state == HTTP_REQ_COMPLETE) return;
  if (!(r->m_save ? PerformSave(r) : PerformLoad(r))) r->m_status = 0;
  r->m_state = HTTP_REQ_COMPLETE;
}

int32_t BufferAsync_Finish(HTTP_REQ_CONTEXT* request, void*, int32_t* map) {
  auto* r = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(request);
  if (!r->m_save) ReleaseBuffers(r->m_entries);
  const DSMapPair pairs[] = {
      {"id", double(r->m_id), nullptr},
      {"status", double(r->m_status), nullptr},
      {"error", double(r->m_error), nullptr},
  };
  *map = DSMap_CreateFromPairs(3, pairs);
  return BUFFER_ASYNC_EVENT;
}

void BufferAsync_Reset() {
  FreeEntries(s_pending.loads);
  FreeEntries(s_pending.saves);
  s_pending = CPending{};
}

namespace {
// The buffer a save (or load) request names, or null after the error: a
// group holds requests of one direction only.
IBuffer* RequestBuffer(RValue* args, bool save) {
  if (save ? s_pending.loads : s_pending.saves) {
    RuntimeError_Show("%s", "mixing async save and loads in the same group");
    return nullptr;
  }
  const int32_t id = Arg_GetInt32(args, 0);
  IBuffer* buffer = Buffer_Get(id);
  if (!buffer) RuntimeError_Show("Illegal Buffer Index %d", id);
  return buffer;
}
}  // namespace

QZ_BUILTIN(F_buffer_save_async) {
  RValue_SetReal(&result, -1);
  IBuffer* buffer = RequestBuffer(args, true);
  if (!buffer) return;
  const char* name = Arg_GetString(args, 1);
  const auto [offset, size] = Arg_GetRun<2>(args, 2, Arg_GetInt32);
  const int64_t capacity = buffer->Size();
  const int64_t from = std::clamp<int64_t>(offset, 0, capacity);
  const int64_t count = std::clamp<int64_t>(size, 0, capacity - from);
  // The copy is as large as the script asks: one that cannot be had (the
  // allocator has reported it) saves nothing.
  auto* bytes = static_cast<uint8_t*>(QZ_ALLOC_NOZERO(size_t(count) + 1));
  if (!bytes) return;
  auto* entry = new BufferAsyncEntry;
  entry->fileName = CopyText(name);
  entry->bytes = bytes;
  if (count > 0) std::memcpy(entry->bytes, buffer->Data() + from, size_t(count));
  entry->size = int32_t(count);
  entry->offset = int32_t(from);
  Push(&s_pending.saves, entry);
  RValue_SetReal(&result, StartUnlessGrouped(true));
}

QZ_BUILTIN(F_buffer_load_async) {
  RValue_SetReal(&result, -1);
  IBuffer* buffer = RequestBuffer(args, false);
  if (!buffer) return;
  const char* name = Arg_GetString(args, 1);
  const auto [offset, size] = Arg_GetRun<2>(args, 2, Arg_GetInt32);
  buffer->IncRef();
  auto* entry = new BufferAsyncEntry;
  entry->buffer = Arg_GetInt32(args, 0);
  entry->fileName = CopyText(name);
  entry->size = size;
  entry->offset = offset;
  Push(&s_pending.loads, entry);
  RValue_SetReal(&result, StartUnlessGrouped(false));
}

QZ_BUILTIN(F_buffer_async_group_begin) {
  if (s_pending.groupOpen) {
    RuntimeError_Show("%s", "only one buffer group at a time");
    return;
  }
  const char* name = Arg_GetString(args, 0);
  if (std::strpbrk(name, " \t\r\n\\/")) {
    RuntimeError_Show("%s", "Group name should not contain whitespace or slash characters.");
    return;
  }
  s_pending.group = name;
  s_pending.groupOpen = true;
}

QZ_BUILTIN(F_buffer_async_group_end) {
  RValue_SetReal(&result, -1);
  if (!s_pending.groupOpen) {
    RuntimeError_Show("%s", "no matching buffer_group_begin");
    return;
  }
  const bool save = s_pending.loads == nullptr;
  BufferAsyncEntry* entries = save ? s_pending.saves : s_pending.loads;
  if (!entries) {
    RuntimeError_Show("%s", "no content in group to save");
    return;
  }
  const std::string group = s_pending.group;
  const int32_t id = BufferAsync_Start(save, entries, group.c_str(), true);
  CloseGroup();
  RValue_SetReal(&result, id);
}

QZ_BUILTIN(F_buffer_async_group_option) {
  RValue_SetReal(&result, 0);
  const char* option = Arg_GetString(args, 0);
  const RValue* value = &args[1];
  auto is = [option](const char* name) { return std::strcmp(option, name) == 0; };
  if (is("subtitle") || is("slottitle")) {
    (is("subtitle") ? s_pending.subtitle : s_pending.slotTitle) = ValueText(value);
    RValue_SetReal(&result, 1);
  } else if (is("showdialog")) {
    s_pending.showDialog = Arg_GetBool(args, 1);
    RValue_SetReal(&result, 1);
  } else if (is("temprloc")) {
    File_AllowPath(&g_SaveAllowList, ValueText(value).c_str(), true);
  } else if (is("savepadindex")) {
    s_pending.savePadIndex = Arg_GetInt64(args, 1);
  } else if (is("saveslotsize")) {
    s_pending.saveSlotSize = Arg_GetInt64(args, 1);
  } else if (is("vita_outofspace_msg")) {
    s_pending.outOfSpaceMessage = Arg_GetInt64(args, 1);
  } else if (is("accountindex")) {
    s_pending.accountIndex = Arg_GetInt64(args, 1);
  } else if (is("ps_create_backup")) {
    s_pending.createBackup = Arg_GetInt64(args, 1);
  } else {
    Console_Printf("unknown option %s passed to F_BUFFER_Async_Group_Option\n", option);
  }
}
