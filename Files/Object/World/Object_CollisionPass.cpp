// The collision pass of a step. Only instances on the collision-check list
// (those that moved or changed, and animated masks) search the spatial
// index; a partner that has searched in this pass already found the pair
// from its side, so each pair is collected once.
#include <vector>

#include "Files/Debug/Profiler/Profiler.h"
#include "Files/Event/Event_Perform.h"
#include "Files/Event/Event_State.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Collision.h"
#include "Files/Object/Object_Def.h"
#include "Files/Object/World/Object_CollisionPass.h"
#include "Files/Room/Room_RTree.h"
#include "Files/Sprite/Table/Sprite_Main.h"

namespace {

struct CPair {
  CInstance* first;
  CInstance* second;
};

constexpr size_t kFirstPairCapacity = 32;

std::vector<CPair> s_pairs;
int32_t s_pass = 0;
CCollisionPassStats s_stats;

void AddPair(CInstance* first, CInstance* second) {
  if (s_pairs.size() == s_pairs.capacity()) s_pairs.reserve(s_pairs.empty() ? kFirstPairCapacity : 2 * s_pairs.size());
  s_pairs.push_back({first, second});
}

bool HasCollisionWith(const CObjectDef* def, int32_t otherObject) {
  return def && def->events.Find(Event_Key(EV_COLLISION, otherObject)) != nullptr;
}

// A precise mask with several frames may collide anew without moving.
bool Animated(const CInstance* i) {
  if (!(i->flags & INSTANCE_PRECISE)) return false;
  const CSprite* mask = Sprite_Get(i->mask_index >= 0 ? i->mask_index : i->sprite_index);
  return mask && mask->frameCount > 1;
}

bool CollectPartner(CInstance* partner, void* context) {
  ++s_stats.callbacks;
  auto* searcher = static_cast<CInstance*>(context);
  if (partner == searcher || partner->collisionStamp == s_pass) return true;
  if (!HasCollisionWith(searcher->objectDef, partner->object_index) &&
      !HasCollisionWith(partner->objectDef, searcher->object_index))
    return true;
  AddPair(searcher, partner);
  return true;
}

void FindPairs() {
  RTree_UpdateDirtyInstances();
  while (CInstance* searcher = RTree_TakeCollisionCheck()) {
    if (!searcher->IsActive()) continue;
    RTree_Search(searcher->bbox_left, searcher->bbox_top, searcher->bbox_right, searcher->bbox_bottom, CollectPartner,
                 searcher);
    if (Animated(searcher)) RTree_KeepForRecheck(searcher);
    searcher->collisionStamp = s_pass;
  }
}

void MoveBack(CInstance* i) {
  i->SetPosition(i->xprevious, i->yprevious);
  if (i->pathRec && i->pathRec->pathIndex >= 0) i->pathRec->position = i->pathRec->positionPrevious;
}

bool EitherSolid(const CInstance* a, const CInstance* b) { return ((a->flags | b->flags) & INSTANCE_SOLID) != 0; }

// The classic solid response around both sides' events: back to where
// they were, the events, then one step on unless that still collides.
void HandlePair(CInstance* first, CInstance* second) {
  if ((first->flags | second->flags) & INSTANCE_DEACTIVATED) return;
  if (!Collision_Instance(first, second, 1, false)) return;
  ++s_stats.pairsHandled;
  RTree_MarkForCollisionCheck(second);
  if (EitherSolid(first, second)) {
    MoveBack(first);
    MoveBack(second);
  }
  PerformEvent_Catch(first, second, EV_COLLISION, second->object_index);
  PerformEvent_Catch(second, first, EV_COLLISION, first->object_index);
  if (!EitherSolid(first, second)) return;
  for (CInstance* i : {first, second}) {
    i->AdvancePath();
    i->SetPosition(i->x + i->hspeed, i->y + i->vspeed);
  }
  if (Collision_Instance(first, second, 1, true)) {
    MoveBack(first);
    MoveBack(second);
  }
}

}  // namespace

void HandleCollision() {
  QZ_PROFILE(PROFILE_SECTION, PROFILE_HandleCollision);
  s_stats = CCollisionPassStats{};
  s_pairs.clear();
  if (RTree_Exists()) FindPairs();
  ++s_pass;
  RTree_EndCollisionPass();
  s_stats.pairsFound = static_cast<int32_t>(s_pairs.size());
  // The events add no pairs: the pass works through what it found.
  for (size_t k = 0; k < s_pairs.size(); ++k) HandlePair(s_pairs[k].first, s_pairs[k].second);
}

const CCollisionPassStats& HandleCollision_GetStats() { return s_stats; }
int32_t HandleCollision_GetPassNumber() { return s_pass; }
