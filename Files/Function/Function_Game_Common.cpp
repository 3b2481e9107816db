/*
 * Turns script arguments into what the game commands take, and their answers back into script
 * results. Self and other are checked by object kind before the cast, and anything else becomes
 * null. A single answer goes out as an id, or as the instance itself in script-object mode, while
 * a set of hits is sorted if asked and added to a ds_list as ids.
 */
#include "Files/Function/Function_Game_Common.h"

#include <algorithm>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/DS/DS_List.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Object/CInstance.h"
#include "Files/Runner/Core/Runner_State.h"

float GameBuiltin_Coordinate(const RValue* args, int i) { return float(Arg_GetReal(args, i)); }

CInstance* GameBuiltin_Instance(QZObjectBase* object) {
  return object && object->m_objectKind == OBJECT_KIND_INSTANCE ? static_cast<CInstance*>(object) : nullptr;
}

CInstance* GameBuiltin_Self(QZObjectBase* self) {
  CInstance* instance = GameBuiltin_Instance(self);
  if (!instance) RuntimeError_Show("current self is not an instance");
  return instance;
}

CQueryCaller GameBuiltin_Caller(QZObjectBase* self, QZObjectBase* other) {
  return {GameBuiltin_Instance(self), GameBuiltin_Instance(other)};
}

void GameBuiltin_SetId(RValue& result, const CInstance* instance) { RValue_SetReal(&result, instance ? instance->id : -4); }

void GameBuiltin_SetInstance(RValue& result, CInstance* instance, double missing) {
  if (!instance) return RValue_SetReal(&result, missing);
  if (!g_ScriptObjectMode) return RValue_SetReal(&result, instance->id);
  // Whatever the result held is released before its fields are overwritten by hand.
  RValue_Release(&result);
  result.obj = instance;
  result.flags = 0;
  result.kind = RVK_OBJECT;
}

CDS_List* GameBuiltin_List(const RValue* args, int i) { return DSList_Get(Arg_GetInt32(args, i)); }

void GameBuiltin_ListResult(RValue& result, CDS_List* list, CCollisionHits* hits, bool ordered, double x, double y) {
  if (ordered) {
    auto distance = [x, y](const CInstance* i) {
      const double dx = double(i->x) - x, dy = double(i->y) - y;
      return dx * dx + dy * dy;
    };
    // Squared distances sort the same as true ones without a root, and the stable sort keeps
    // equally distant hits in the order they were found.
    std::stable_sort(hits->begin(), hits->end(),
                     [&](const CInstance* a, const CInstance* b) { return distance(a) < distance(b); });
  }
  int32_t added = 0;
  for (const CInstance* i : *hits) {
    RValue id = RValue_MakeReal(i->id);
    // Counts only the ids the list accepted, so the result can be lower than the number of hits.
    if (list->Add(&id)) ++added;
  }
  RValue_SetReal(&result, added);
}
