// The routines of "RegisterCallbacks" at definition, and the native call
// scope that keeps errors raised inside a library's frames.
#include "Files/Extension/Extension_Interface.h"

#include <cstdarg>
#include <string>
#include <vector>

#include "Files/Code/RuntimeError.h"
#include "Files/DS/DS_Map.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Networking/Async_Event.h"

namespace {
// Counts the native calls under way on each thread and holds the first error raised during them
// until the outermost one has returned. Scopes raise and lower the count, while the routines given
// to libraries run inside a guard that hands caught script errors to the keeper.
thread_local int t_nativeDepth = 0;
thread_local bool t_errorKept = false;
thread_local std::string t_keptError;
}  // namespace

CNativeCallScope::CNativeCallScope() { ++t_nativeDepth; }

CNativeCallScope::~CNativeCallScope() {
  if (m_finished) return;
  if (--t_nativeDepth == 0) t_errorKept = false;
}

void CNativeCallScope::Finish() {
  // Set before the error is raised: if raising throws, the destructor runs during unwinding and
  // must not lower the count again.
  m_finished = true;
  // An inner call leaves the error for the outer one: going from depth 2 to 1 raises nothing,
  // going from 1 to 0 does.
  if (--t_nativeDepth != 0 || !t_errorKept) return;
  t_errorKept = false;
  RuntimeError_ShowText(t_keptError.c_str());
}

void ExtInterface_KeepError(const char* message) {
  if (t_nativeDepth == 0) {
    g_DebugConsole->Output("%s\n", message ? message : "");
    return;
  }
  if (t_errorKept) return;
  t_errorKept = true;
  t_keptError = message ? message : "";
}

// ---- the routines a library gets at definition ----

void ExtInterface_AsyncEventPost(int32_t map, int32_t eventNumber) {
  ExtInterface_Contain([&] { AsyncEvent_Post(map, eventNumber); });
}

// count, then per entry: key text, real, text.
int32_t ExtInterface_DsMapCreateFromPairs(int32_t count, ...) {
  std::vector<DSMapPair> pairs(count > 0 ? count : 0);
  va_list list;
  va_start(list, count);
  // The library must pass exactly three values per entry in this order and of these types, since
  // va_arg cannot check them. A negative count gives no pairs.
  for (DSMapPair& pair : pairs) {
    pair.key = va_arg(list, const char*);
    pair.real = va_arg(list, double);
    pair.text = va_arg(list, const char*);
  }
  va_end(list);
  // Stays -1 when creating the map raises a script error.
  int32_t map = -1;
  ExtInterface_Contain([&] { map = DSMap_CreateFromPairs(static_cast<int32_t>(pairs.size()), pairs.data()); });
  return map;
}

bool ExtInterface_DsMapAddReal(int32_t map, const char* key, double value) {
  bool added = false;
  ExtInterface_Contain([&] { added = DSMap_AddRealLocked(map, key, value); });
  return added;
}

bool ExtInterface_DsMapAddString(int32_t map, const char* key, const char* text) {
  bool added = false;
  ExtInterface_Contain([&] { added = DSMap_AddStringLocked(map, key, text); });
  return added;
}

void ExtInterface_GetCallbackRoutines(void* out[4]) {
  // The order is the order of the export's four parameters, as DLL_Define passes them on.
  out[0] = reinterpret_cast<void*>(&ExtInterface_AsyncEventPost);
  out[1] = reinterpret_cast<void*>(&ExtInterface_DsMapCreateFromPairs);
  out[2] = reinterpret_cast<void*>(&ExtInterface_DsMapAddReal);
  out[3] = reinterpret_cast<void*>(&ExtInterface_DsMapAddString);
}
