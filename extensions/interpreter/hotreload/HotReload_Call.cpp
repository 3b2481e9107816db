#include "extensions/interpreter/hotreload/HotReload_Call.h"

#include <map>
#include <string>

#include "Files/Code/Code_Compiled.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RValue.h"
#include "Files/Debug/Debug_Console.h"

namespace {

std::map<std::string, HotReloadVersion>& Versions() {
  static std::map<std::string, HotReloadVersion> versions;
  return versions;
}

// Whether the client holds the development server's id: the global is
// defined. Run-time names take their ids from the game's name map, where
// the loader's ids are too.
bool HoldsServerId() {
  const int id = Code_Variable_GetId(nullptr, "tess_request_guid");
  RValue value = RValue_MakeUnset();
  const bool found = Variable_GetFromObject(g_GlobalObject, id, ARRAY_INDEX_NONE, &value, false, false);
  const bool held = found && value.kind != RVK_UNDEFINED && value.kind != RVK_UNSET;
  RValue_Release(&value);
  return held;
}

void SetResult(RValue* value) {
  Variable_SetOnObject(g_GlobalObject, Code_Variable_GetId(nullptr, "tess_result"), ARRAY_INDEX_NONE, value);
}

}  // namespace

void HotReload_HoldVersion(const char* script, HotReloadVersion version) {
  if (version)
    Versions()[script] = version;
  else
    Versions().erase(script);
}

bool tess_call(QZObjectBase* self, QZObjectBase* other) {
  if (!HoldsServerId() || !g_CallStackHead || !g_CallStackHead->name) return false;
  const auto held = Versions().find(g_CallStackHead->name);
  if (held == Versions().end()) return false;
  RValue result = RValue_MakeUnset();
  RValue_SetUndefined(&result);
  try {
    held->second(result, self, other);
  } catch (const QZVRSException& e) {
    // The version's error is logged; its result is undefined.
    g_DebugConsole->Output("Runtime error: %s\n", e.Message());
    RValue_Release(&result);
    RValue_SetUndefined(&result);
  }
  SetResult(&result);
  RValue_Release(&result);
  return true;
}
