// The instance builtins that find and count instances. An instance changed
// into an object this step, or activated this step, also stands in a
// pending queue; each is counted and found once.
#include <algorithm>
#include <vector>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/DS/DS_List.h"
#include "Files/Function/Function_Game.h"
#include "Files/Function/Function_Game_Builtins.h"
#include "Files/Function/Function_Game_Common.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/World/Instance_Iterator.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_State.h"

namespace {

constexpr int32_t kNoone = -4;

// Tells which instances the iterator may deliver twice, so that only these need to be remembered.
bool Pending(CInstance* i) {
  return InstanceList_Contains(&g_ObjectChangeList, i) || InstanceList_Contains(&g_ActivationQueue, i);
}

// The target's active instances in iterator order, each once, until visit
// answers false.
template <typename Visit>
void ForEachDistinct(int32_t target, QZObjectBase* self, QZObjectBase* other, Visit&& visit) {
  // Holds pending instances only, which keeps the linear search short; an instance in neither
  // queue is taken to come up once.
  std::vector<CInstance*> pendingSeen;
  InstanceIterator it;
  it.Init(target, self, other, false);
  while (QZObjectBase* candidate = it.Next()) {
    // Advancing comes before the tests so that every continue below still moves the iterator on.
    it.Advance();
    CInstance* i = GameBuiltin_Instance(candidate);
    if (!i || !i->IsActive()) continue;
    if (Pending(i)) {
      if (std::find(pendingSeen.begin(), pendingSeen.end(), i) != pendingSeen.end()) continue;
      pendingSeen.push_back(i);
    }
    // A visitor that needs one answer returns false here to end the walk, as Instance_ExistsTarget
    // does at the first instance.
    if (!visit(i)) return;
  }
}

// Walks the instance's own nodes rather than the object's family list, so the cost depends on how
// many lists the instance stands in and not on how many instances the object has.
bool InFamilyList(const CInstance* i, const CObjectDef* def) {
  for (const CObjectDefNode* n = i->objectNodes; n; n = n->nextOfInstance)
    if (n->list == &def->familyInstances) return true;
  return false;
}

// An instance whose object changed may still stand in its old family list. The flag drops it
// there, and CountOfObject picks it up from the change queue under its new object_index.
bool CountsInFamily(const CInstance* i) { return i->IsActive() && !(i->flags & INSTANCE_OBJECT_CHANGED); }

// An object's family list less the instances changed away this step, and
// the pending instances of exactly that object not counted already.
int32_t CountOfObject(int32_t objectIndex) {
  const CObjectDef* def = Object_Get(objectIndex);
  // An index without an object definition counts as 0.
  if (!def) return 0;
  int32_t count = 0;
  for (const CObjectDefNode* n = def->familyInstances.head; n; n = n->next)
    if (CountsInFamily(n->instance)) ++count;
  // Queue slots may be null and are passed over. For example, with three active instances in the
  // family list, one of them changed away, and one other instance pending for this object, the
  // walk above gives 2 and the queue adds 1.
  auto countQueue = [&](const CInstanceList& queue, const CInstanceList* before) {
    for (int32_t k = 0; k < queue.count; ++k) {
      CInstance* i = queue.items[k];
      if (!i || i->object_index != objectIndex || !i->IsActive()) continue;
      // Already counted by the walk over the family list. A changed instance fails CountsInFamily
      // and therefore goes on to be counted here.
      if (CountsInFamily(i) && InFamilyList(i, def)) continue;
      // An instance standing in both queues was counted from the first one.
      if (before && InstanceList_Contains(before, i)) continue;
      ++count;
    }
  };
  // The change queue must go first, because the activation queue is counted less what the change
  // queue holds.
  countQueue(g_ObjectChangeList, nullptr);
  countQueue(g_ActivationQueue, &g_ObjectChangeList);
  return count;
}

int32_t CountOf(int32_t target, QZObjectBase* self, QZObjectBase* other) {
  if (target == -1 || target == -2) {
    CInstance* i = GameBuiltin_Instance(target == -1 ? self : other);
    return i && i->IsActive() ? 1 : 0;
  }
  // Only object indexes take the list count; -3, instance ids and other targets are counted by
  // walking the iterator.
  if (target >= 0 && target < OBJECT_INDEX_LIMIT) return CountOfObject(target);
  int32_t count = 0;
  ForEachDistinct(target, self, other, [&](CInstance*) {
    ++count;
    return true;
  });
  return count;
}

// The instance of the target whose position is nearest to (or, with
// furthest, farthest from) the point; the first found wins ties.
CInstance* Extreme(float x, float y, int32_t target, bool furthest) {
  CInstance* best = nullptr;
  double bestDistance = 0;
  auto consider = [&](CInstance* i) {
    if (!i->IsActive()) return;
    const double dx = double(i->x) - x, dy = double(i->y) - y;
    const double distance = dx * dx + dy * dy;
    // Equal distances are refused, which lets the first found win: squared distances of 25, 9 and
    // 9 give the second instance for nearest.
    if (best && (furthest ? distance <= bestDistance : distance >= bestDistance)) return;
    best = i;
    bestDistance = distance;
  };
  if (target == -3) {
    if (g_CurrentRoom)
      for (CInstance* at = g_CurrentRoom->active.head; at; at = at->roomNext) consider(at);
  } else if (target >= 0 && target < OBJECT_INDEX_LIMIT) {
    if (const CObjectDef* def = Object_Get(target))
      for (const CObjectDefNode* n = def->familyInstances.head; n; n = n->next) consider(n->instance);
  }
  return best;
}

// Self plays no part in the search and is not left out, so the answer can be self.
void SetExtreme(RValue& result, const RValue* args, bool furthest) {
  const auto [x, y] = Arg_GetRun<2>(args, 0, GameBuiltin_Coordinate);
  GameBuiltin_SetId(result, Extreme(x, y, Arg_GetInt32(args, 2), furthest));
}

}  // namespace

bool Instance_ExistsTarget(QZObjectBase* self, QZObjectBase* other, int32_t target) {
  bool found = false;
  ForEachDistinct(target, self, other, [&](CInstance*) {
    found = true;
    return false;
  });
  return found;
}

int32_t Instance_TestTarget(QZObjectBase* self, QZObjectBase* other, int32_t target) {
  return CountOf(target, self, other);
}

// Takes the iterator's path even for object indexes, where F_instance_number counts lists and
// queues.
QZ_BUILTIN(F_instance_exists) { RValue_SetBool(&result, Instance_ExistsTarget(self, other, Arg_GetInt32(args, 0))); }

QZ_BUILTIN(F_instance_find) {
  const int32_t target = Arg_GetInt32(args, 0);
  const int32_t n = Arg_GetInt32(args, 1);
  CInstance* found = nullptr;
  int32_t at = 0;
  if (n >= 0) {
    ForEachDistinct(target, self, other, [&](CInstance* i) {
      // For n = 2 the instances at 0 and 1 are skipped and the third is taken. If the walk ends
      // earlier, found stays null and the result is -4.
      if (at++ < n) return true;
      found = i;
      return false;
    });
  }
  // In script-object mode this hands out the instance itself, while the nearest, position and
  // place builtins give an id.
  GameBuiltin_SetInstance(result, found, kNoone);
}

QZ_BUILTIN(F_instance_number) { RValue_SetReal(&result, CountOf(Arg_GetInt32(args, 0), self, other)); }

QZ_BUILTIN(F_instance_nearest) { SetExtreme(result, args, false); }
QZ_BUILTIN(F_instance_furthest) { SetExtreme(result, args, true); }

QZ_BUILTIN(F_instance_position) {
  const auto [x, y] = Arg_GetRun<2>(args, 0, GameBuiltin_Coordinate);
  const int32_t target = Arg_GetInt32(args, 2);
  GameBuiltin_SetId(result, Command_InstancePosition(GameBuiltin_Caller(self, other), x, y, target, nullptr));
}

// Registered with four arguments; the fifth (ordered) is read when passed.
QZ_BUILTIN(F_instance_position_list) {
  const auto [x, y] = Arg_GetRun<2>(args, 0, GameBuiltin_Coordinate);
  const int32_t target = Arg_GetInt32(args, 2);
  CDS_List* list = GameBuiltin_List(args, 3);
  const bool ordered = Arg_OptBool(argc, args, 4, false);
  // Without a list the query is skipped and the result stays as it came in.
  if (!list) return;
  CCollisionHits hits;
  Command_InstancePosition(GameBuiltin_Caller(self, other), x, y, target, &hits);
  GameBuiltin_ListResult(result, list, &hits, ordered, x, y);
}

QZ_BUILTIN(F_instance_place) {
  const auto [x, y] = Arg_GetRun<2>(args, 0, GameBuiltin_Coordinate);
  const int32_t target = Arg_GetInt32(args, 2);
  if (!GameBuiltin_Self(self)) return;
  GameBuiltin_SetId(result, Command_InstancePlace(GameBuiltin_Caller(self, other), x, y, target, nullptr));
}

QZ_BUILTIN(F_instance_place_list) {
  const auto [x, y] = Arg_GetRun<2>(args, 0, GameBuiltin_Coordinate);
  const int32_t target = Arg_GetInt32(args, 2);
  CDS_List* list = GameBuiltin_List(args, 3);
  const bool ordered = Arg_GetBool(args, 4);
  // Self is tested first, so its error is raised even when the list is missing too.
  if (!GameBuiltin_Self(self) || !list) return;
  CCollisionHits hits;
  Command_InstancePlace(GameBuiltin_Caller(self, other), x, y, target, &hits);
  // Ordered hits are sorted around the position asked about, not around where self stands now.
  GameBuiltin_ListResult(result, list, &hits, ordered, x, y);
}

QZ_BUILTIN(F_instance_id_get) {
  const int32_t n = Arg_GetInt32(args, 0);
  const CInstance* i = g_CurrentRoom ? Room_InstanceAt(&g_CurrentRoom->active, n) : nullptr;
  GameBuiltin_SetId(result, i);
}
