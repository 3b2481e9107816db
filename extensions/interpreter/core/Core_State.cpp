#include "extensions/interpreter/core/Core_State.h"

#include <stdexcept>

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/DS/DS_List.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Registry.h"
#include "extensions/interpreter/hotreload/HotReload_Owned.h"
#include "extensions/interpreter/support/Support_Root.h"

// Not a static object: a state still up when the process exits is left for
// the process to drop, never destroyed after the tables it refers to.
CTessState* g_TessState = nullptr;

CTessState::CTessState() {
  TessPool_SetDefault(&pool);
  EnumTypes_ForgetStatics();
  root = new CTessRoot();
}

CTessState::~CTessState() {
  for (const CClientStructure& s : tess_client_structures) {
    if (s.list && g_DSLists.Get(s.id) == s.structure) DSList_Destroy(s.id);
    if (!s.list && g_DSMaps.Get(s.id) == s.structure) DSMap_Destroy(s.id);
  }
  if (vrs_std_vrs_internal_ArrayOps_join_buf.Kind() == RVK_REAL)
    Buffer_Free(static_cast<int32_t>(vrs_std_vrs_internal_ArrayOps_join_buf.Get().real));
  // The collector frees the root once nothing roots it.
  root->Detach();
  EnumTypes_ForgetStatics();
  TessPool_SetDefault(nullptr);
}

void Tess_NotStarted() { throw std::logic_error("Tesslet: the interpreter is used before its start-up"); }

bool Tess_IsStarted() { return g_TessState != nullptr; }

void Tess_Shutdown() {
  CTessState* state = g_TessState;
  g_TessState = nullptr;
  delete state;
}

CTessState& Tess_NewState() {
  Tess_Shutdown();
  g_TessState = new CTessState();
  return *g_TessState;
}
