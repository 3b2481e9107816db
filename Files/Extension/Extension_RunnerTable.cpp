// The runner interface table, filled once and kept for the run (a library
// may keep its address). Every entry runs its routine inside the guard
// that stops script exceptions at the library's frames.
#include "Files/Extension/Extension_RunnerTable.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/Buffer_Ranges.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Array.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Compare.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/Text.h"
#include "Files/Code/ValueText.h"
#include "Files/DS/DS_List.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Extension/Extension_Interface.h"
#include "Files/IO/IO_File.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Networking/Async_Event.h"
#include "Files/Networking/Http_Request.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Runner/Core/Runner_Message.h"
#include "Files/Script/Table/Script_Main.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Files/Sprite/Sprite_Download.h"
#include "Files/Support/Base64.h"
#include "Files/Support/Mutex.h"
#include "Files/Support/Timing.h"
#include "Platform/MemoryManager/MemoryManager.h"

static_assert(offsetof(RunnerInterface, spare_word) == 54 * sizeof(void*));

namespace {
// An entry of the table's type calling Routine inside the guard; a result
// stays zero when the routine raised.
template <typename Signature, auto Routine>
struct Entry;
template <typename Result, typename... Args, auto Routine>
struct Entry<Result (*)(Args...), Routine> {
  static Result Call(Args... args) {
    if constexpr (std::is_void_v<Result>) {
      ExtInterface_Contain([&] { Routine(args...); });
    } else {
      Result result{};
      ExtInterface_Contain([&] { result = static_cast<Result>(Routine(args...)); });
      return result;
    }
  }
};
#define QZ_ENTRY(member, routine) table.member = &Entry<decltype(table.member), routine>::Call

int32_t s_spareWord = 0;
RunnerInterface s_table;
bool s_filled = false;

std::string Format(const char* format, va_list list) {
  va_list copy;
  va_copy(copy, list);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, list);
  text.resize(static_cast<size_t>(length));
  return text;
}

void DebugPrintf(const char* format, ...) {
  if (!format) return;
  char text[1024];
  va_list list;
  va_start(list, format);
  std::vsnprintf(text, sizeof text, format, list);
  va_end(list);
  g_DebugConsole->Write(text);
}

void OutputPrintf(const char* format, ...) {
  if (!format) return;
  va_list list;
  va_start(list, format);
  const std::string text = Format(format, list);
  va_end(list);
  g_OutputConsole->Output("%s", text.c_str());
}

void ShowError(const char* format, ...) {
  if (!format) return;
  char text[RUNTIME_ERROR_MAX];
  va_list list;
  va_start(list, format);
  std::vsnprintf(text, sizeof text, format, list);
  va_end(list);
  ExtInterface_Contain([&] { RuntimeError_ShowText(text); });
}

void* Alloc(intptr_t size) { return size < 0 ? nullptr : MemoryManager_Alloc(size, __FILE__, __LINE__, true); }
void* Realloc(void* block, intptr_t size) {
  return size < 0 ? nullptr : MemoryManager_Realloc(block, size, __FILE__, __LINE__);
}
void Free(void* block) { MemoryManager_Free(block); }

double ValueToReal(const RValue* v) { return RValue_Kind(v) == RVK_REAL ? v->real : RValue_ToReal(v); }
int32_t KindOf(const RValue* v) { return static_cast<int32_t>(RValue_Kind(v)); }
void SetSlot(RValue* slot, RValue* value, void* self, int32_t index) {
  Variable_SetSlotValue(slot, value, static_cast<QZObjectBase*>(self), index);
}
bool GetSlot(RValue* out, RValue* slot, void* self, int32_t index, bool makeReference, bool grow) {
  return Variable_GetSlotValue(out, slot, static_cast<QZObjectBase*>(self), index, makeReference, grow);
}

void FreeValue(RValue* v) {
  RValue_Release(v);
  v->i64 = 0;
  v->flags = 0;
  v->kind = RVK_UNDEFINED;
}

void ArrayOfReals(RValue* v, int32_t count, const double* reals) {
  RefDynamicArrayOfRValue* array = Array_Create();
  if (count > 0 && reals) {
    Array_SetLength(array, count);
    for (int32_t i = 0; i < count; ++i) *Array_GetItem(array, i) = RValue_MakeReal(reals[i]);
  }
  RValue_Release(v);
  RValue_SetArray(v, array);
}

void HttpGet(const char* url, int32_t, RunnerHttpProcess process, RunnerHttpFree free, void* user) {
  Http_Get(url, reinterpret_cast<HttpProcessFunction>(process), reinterpret_cast<HttpRecordFunction>(free), user);
}
void HttpPost(const char* url, const char* body, RunnerHttpProcess process, RunnerHttpFree free, void* user) {
  Http_Post(url, body, reinterpret_cast<HttpProcessFunction>(process), reinterpret_cast<HttpRecordFunction>(free),
            user);
}
void HttpRequest(const char* url, const char* method, const char* headers, const char* body, RunnerHttpProcess process,
                 RunnerHttpFree free, void* user, int32_t bodyLength) {
  Http_Request(url, method, headers, reinterpret_cast<const uint8_t*>(body),
               reinterpret_cast<HttpProcessFunction>(process), reinterpret_cast<HttpRecordFunction>(free), user,
               bodyLength);
}

// The completion and free callbacks of a sprite's download, for the
// library's own HTTP request of the image.
int32_t SpriteHttpResult(void* request, void* download, int32_t* map) {
  return SpriteDownload_OnComplete(static_cast<HTTP_REQ_CONTEXT*>(request), download, map);
}
void SpriteHttpFree(void* request) { SpriteDownload_Free(static_cast<HTTP_REQ_CONTEXT*>(request)); }

// The record reads {index, frames, x, y, flags}.
void* SpriteAdd(int32_t* index, int32_t x, int32_t y, int32_t frames, int32_t flags) {
  return Sprite_AddForExtension(index, frames, x, y, flags);
}

void Sleep(int64_t microseconds, bool precise) { Timing_Sleep(microseconds, precise); }

void* MutexCreate(const char* name) { return new (std::nothrow) Mutex(name ? name : ""); }
void MutexDestroy(void* mutex) { delete static_cast<Mutex*>(mutex); }
void MutexLockEntry(void* mutex) {
  if (mutex) static_cast<Mutex*>(mutex)->Lock();
}
void MutexUnlockEntry(void* mutex) {
  if (mutex) static_cast<Mutex*>(mutex)->Unlock();
}

void PostWithBuffer(int32_t map, int32_t buffer, int32_t eventNumber) {
  AsyncEvent_PostWithBuffer(map, buffer, eventNumber);
}
void PostEvent(int32_t map, int32_t eventNumber) { AsyncEvent_Post(map, eventNumber); }

// The buffer table's lock exists once a buffer was made; before, no id
// names a buffer.
bool BufferGetContent(int32_t id, void** block, int32_t* size) {
  if (!g_pBufferMutex) return false;
  MutexLock lock(*g_pBufferMutex);
  IBuffer* buffer = Buffer_Get(id);
  if (!buffer || !block || !size) return false;
  const int32_t used = buffer->UsedSize();
  void* copy = nullptr;
  if (used > 0) {
    copy = MemoryManager_Alloc(used, __FILE__, __LINE__, false);
    std::memcpy(copy, buffer->Data(), static_cast<size_t>(used));
  }
  *block = copy;
  *size = used;
  return true;
}

int32_t BufferWriteContent(int32_t id, int32_t offset, const void* source, int32_t size, bool grow, bool wrap) {
  if (!g_pBufferMutex) return -1;
  MutexLock lock(*g_pBufferMutex);
  IBuffer* buffer = Buffer_Get(id);
  if (!buffer) return -1;
  return static_cast<int32_t>(
      IBuffer_CopyIn(buffer, static_cast<const uint8_t*>(source), size, 0, size, offset, grow, wrap, false));
}

void MapAddList(int32_t map, const char* key, int32_t list) { DSMap_AddList(map, key, list); }
bool ResolveRead(char* out, int32_t size, const char* name) { return File_ResolveReadPath(out, size, name); }
bool ResolveSave(char* out, int32_t size, const char* name) { return File_ResolveSavePath(out, size, name); }

// Needs 4 x ceil(length / 3) + 4 bytes: the text, its NUL and a spare.
bool Base64Encode(const void* source, int32_t length, char* destination, int32_t size) {
  if (length < 0 || !destination || (length > 0 && !source)) return false;
  if (size / 4 - 1 < (static_cast<int64_t>(length) + 2) / 3) return false;
  Base64_Encode(source, length, destination);
  return true;
}

void Allow(StringList* list, const char* path, bool prefix) { File_AllowPath(list, path, prefix); }
void AllowReadPrefix(const char* path) { Allow(&g_ReadAllowList, path, true); }
void AllowReadFile(const char* path) { Allow(&g_ReadAllowList, path, false); }
void AllowSavePrefix(const char* path) { Allow(&g_SaveAllowList, path, true); }
void AllowSaveFile(const char* path) { Allow(&g_SaveAllowList, path, false); }

bool MapAddInt64(int32_t map, const char* key, int64_t value) { return DSMap_AddInt64Locked(map, key, value); }
bool MapAddBool(int32_t map, const char* key, bool value) {
  DSLockScope lock;
  return DSMap_TryAddBool(map, key, value);
}
bool MapAddValue(int32_t map, const char* key, RValue* value) {
  DSLockScope lock;
  CDS_Map* m = key && value ? DSMap_Get(map) : nullptr;
  if (!m) return false;
  RValue name = RValue_MakeReal(0);
  RValue_CreateString(&name, key);
  name.flags = 0;
  name.kind = RVK_STRING;
  const bool added = m->Add(&name, value);
  RValue_Release(&name);
  return added;
}
void MapDestroy(int32_t map) {
  DSLockScope lock;
  DSMap_Destroy(map);
}

void StructCreate(RValue* v) { Struct_CreatePlain(v); }
QZObjectBase* StructOf(RValue* v) { return v && RValue_Kind(v) == RVK_OBJECT ? v->obj : nullptr; }
void StructAddBool(RValue* s, const char* name, bool value) {
  if (QZObjectBase* o = StructOf(s)) o->AddBool(name, value, 0);
}
void StructAddReal(RValue* s, const char* name, double value) {
  if (QZObjectBase* o = StructOf(s)) o->AddReal(name, value, 0);
}
void StructAddInt(RValue* s, const char* name, int32_t value) {
  if (QZObjectBase* o = StructOf(s)) o->AddInt(name, value, 0);
}
void StructAddValue(RValue* s, const char* name, RValue* value) {
  if (QZObjectBase* o = StructOf(s)) o->AddRValue(name, value, 0);
}
void StructAddString(RValue* s, const char* name, const char* text) {
  if (QZObjectBase* o = StructOf(s)) o->AddString(name, text, 0);
}

void Fill(RunnerInterface& table) {
  table.Console_Printf = &DebugPrintf;
  table.ExtInterface_ConsolePrintf = &OutputPrintf;
  QZ_ENTRY(ShowMessage, ShowMessage);
  table.RuntimeError_Show = &ShowError;
  QZ_ENTRY(Code_Alloc, Alloc);
  QZ_ENTRY(Code_Realloc, Realloc);
  QZ_ENTRY(Code_Free, Free);
  QZ_ENTRY(String_Duplicate, String_Duplicate);
  QZ_ENTRY(Arg_GetBool, Arg_GetBool);
  QZ_ENTRY(Arg_GetFloat, Arg_GetFloat);
  QZ_ENTRY(Arg_GetReal, Arg_GetReal);
  QZ_ENTRY(Arg_GetInt32, Arg_GetInt32);
  QZ_ENTRY(Arg_GetUInt32, Arg_GetUInt32);
  QZ_ENTRY(Arg_GetInt64, Arg_GetInt64);
  QZ_ENTRY(Arg_GetPointer, Arg_GetPointer);
  QZ_ENTRY(Arg_GetNumberOrPointer, Arg_GetNumberOrPointer);
  QZ_ENTRY(Arg_GetString, Arg_GetString);
  QZ_ENTRY(RValue_ToBool, RValue_ToBool);
  QZ_ENTRY(ExtInterface_ValueToReal, ValueToReal);
  QZ_ENTRY(RValue_ToPointer, RValue_ToPointer);
  QZ_ENTRY(RValue_ToInt64, RValue_ToInt64);
  QZ_ENTRY(RValue_ToInt32, RValue_ToInt32);
  QZ_ENTRY(RValue_Hash, RValue_Hash);
  QZ_ENTRY(Variable_SetSlotValue, SetSlot);
  QZ_ENTRY(Variable_GetSlotValue, GetSlot);
  QZ_ENTRY(RValue_CopyOver, RValue_CopyOver);
  QZ_ENTRY(RValue_GetKind, KindOf);
  QZ_ENTRY(ExtInterface_FreeValue, FreeValue);
  QZ_ENTRY(RValue_SetString, RValue_SetString);
  QZ_ENTRY(ExtInterface_ResultArrayOfReals, ArrayOfReals);
  QZ_ENTRY(Script_FindId, Script_FindId);
  table.unused31 = nullptr;
  QZ_ENTRY(Function_Find, Function_Find);
  QZ_ENTRY(Http_Get, HttpGet);
  QZ_ENTRY(Http_Post, HttpPost);
  QZ_ENTRY(Http_Request, HttpRequest);
  QZ_ENTRY(Sprite_AddHttpResult, SpriteHttpResult);
  QZ_ENTRY(Sprite_AddHttpFree, SpriteHttpFree);
  QZ_ENTRY(ExtInterface_SpriteAdd, SpriteAdd);
  QZ_ENTRY(Timing_GetMicroseconds, Timing_GetMicroseconds);
  QZ_ENTRY(Timing_SleepImpl, Sleep);
  QZ_ENTRY(ExtInterface_MutexCreate, MutexCreate);
  QZ_ENTRY(ExtInterface_MutexDestroy, MutexDestroy);
  QZ_ENTRY(ExtInterface_MutexLock, MutexLockEntry);
  QZ_ENTRY(ExtInterface_MutexUnlock, MutexUnlockEntry);
  QZ_ENTRY(AsyncEvent_Post, PostEvent);
  QZ_ENTRY(AsyncEvent_PostWithBuffer, PostWithBuffer);
  table.DSMap_CreateFromPairs = &ExtInterface_DsMapCreateFromPairs;
  QZ_ENTRY(DSMap_AddRealLocked, DSMap_AddRealLocked);
  QZ_ENTRY(DSMap_AddStringLocked, DSMap_AddStringLocked);
  QZ_ENTRY(ExtInterface_DsMapAddInt64, MapAddInt64);
  QZ_ENTRY(ExtInterface_BufferGetContent, BufferGetContent);
  QZ_ENTRY(ExtInterface_BufferWriteContent, BufferWriteContent);
  QZ_ENTRY(Buffer_Create, Buffer_Create);
  table.spare_word = &s_spareWord;
  table.async_request_id = &g_AsyncRequestId;
  QZ_ENTRY(DSList_Create, DSList_Create);
  QZ_ENTRY(DSMap_AddList, MapAddList);
  QZ_ENTRY(DSList_AddMap, DSList_AddMap);
  QZ_ENTRY(DSMap_Clear, DSMap_Clear);
  QZ_ENTRY(DSList_Clear, DSList_Clear);
  QZ_ENTRY(File_ExistsAtReadPath, File_ExistsAtReadPath);
  QZ_ENTRY(ExtInterface_ResolveReadPath, ResolveRead);
  QZ_ENTRY(File_ExistsInSaveArea, File_ExistsInSaveArea);
  QZ_ENTRY(ExtInterface_ResolveSavePath, ResolveSave);
  QZ_ENTRY(ExtInterface_Base64Encode, Base64Encode);
  QZ_ENTRY(DSList_AddInt64, DSList_AddInt64);
  QZ_ENTRY(ExtInterface_AllowReadPrefix, AllowReadPrefix);
  QZ_ENTRY(ExtInterface_AllowReadFile, AllowReadFile);
  QZ_ENTRY(ExtInterface_AllowSavePrefix, AllowSavePrefix);
  QZ_ENTRY(ExtInterface_AllowSaveFile, AllowSaveFile);
  QZ_ENTRY(RValue_KindName, RValue_KindName);
  QZ_ENTRY(ExtInterface_DsMapAddBool, MapAddBool);
  QZ_ENTRY(ExtInterface_DsMapAddValue, MapAddValue);
  QZ_ENTRY(ExtInterface_DsMapDestroy, MapDestroy);
  QZ_ENTRY(ExtInterface_StructCreate, StructCreate);
  QZ_ENTRY(ExtInterface_StructAddBool, StructAddBool);
  QZ_ENTRY(ExtInterface_StructAddReal, StructAddReal);
  QZ_ENTRY(ExtInterface_StructAddInt, StructAddInt);
  QZ_ENTRY(ExtInterface_StructAddValue, StructAddValue);
  QZ_ENTRY(ExtInterface_StructAddString, StructAddString);
}
}  // namespace

RunnerInterface* ExtInterface_GetTable() {
  if (!s_filled) {
    Fill(s_table);
    s_filled = true;
  }
  return &s_table;
}
