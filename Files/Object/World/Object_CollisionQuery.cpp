// The collision queries behind place_meeting, instance_place, the
// collision_* builtins and their relatives. Candidates come from the
// spatial index or from the target's own lists; the exact test is the
// instance's own. Candidates found in the index are gathered before any is
// tested, since a test may recompute a box and so re-file it.
#include "Files/Object/World/Object_CollisionQuery.h"

#include <cmath>

#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_IdTable.h"
#include "Files/Room/Room_Instances.h"
#include "Files/Room/Room_RTree.h"
#include "Files/Sprite/Table/Sprite_Main.h"

namespace {

// A query resolves its target, then Command_PrepareCollisionQuery decides whether candidates come
// from the index, from a walk of the target's own list, or not at all. Either way they pass
// through CQuery::Offer, which filters them, runs the exact test and stops at the first hit unless
// a collector is given. Queries for a moved self put a CProbe around the search and the tests. The
// shared state is the index switch, the flag that everything is filed and the shared candidate
// array.
constexpr uint32_t kTakesPart = OBJECTDEF_COLLISION_A | OBJECTDEF_COLLISION_B;
// The answers of Command_PrepareCollisionQuery: search the index, walk the list, or no candidates.
constexpr int kIndex = 1, kOneByOne = 2, kNothing = -1;
bool s_useIndex = true;

int32_t Resolve(const CQueryCaller& caller, int32_t target) {
  // A missing self or other becomes -4, which has no object, so both the walk and the preparation
  // find nothing.
  if (target == -1) return caller.self ? caller.self->id : -4;
  if (target == -2) return caller.other ? caller.other->id : -4;
  return target;
}

// An index search returns whatever overlaps the box, of any object, so the target has to be
// checked again for each candidate.
bool Matches(const CInstance* i, int32_t target) {
  if (!i->IsActive()) return false;
  if (target == -3) return true;
  if (target >= OBJECT_INDEX_LIMIT) return i->id == target;
  return i->object_index == target || Object_IsDescendant(i->object_index, target);
}

void RefreshCandidate(CInstance* i) {
  if (i->flags & INSTANCE_BBOX_DIRTY) Compute_BoundingBox(i, true);
}

bool HasMask(const CInstance* i) { return Sprite_Get(i->mask_index >= 0 ? i->mask_index : i->sprite_index) != nullptr; }

void FileFresh(CInstance* i) {
  // The index files an instance by its box, so the box is made current first.
  RefreshCandidate(i);
  RTree_FileInstance(i);
}

// -3 for the first time: every instance may be asked for from now on.
void FileEverything() {
  // Set once here, the flag keeps later queries from repeating this walk.
  g_AllInstancesInTree = true;
  ObjectHash_Iterator it;
  while (CObjectDef* def = ObjectHash_Next(&it)) {
    // Objects already taking part are passed over; their instances are not looked at again here.
    if (def->flags & kTakesPart) continue;
    def->flags |= OBJECTDEF_COLLISION_B;
    // Own instances suffice, because the loop over the objects reaches the descendants by
    // themselves.
    for (CObjectDefNode* n = def->ownInstances.head; n; n = n->next) {
      CInstance* i = n->instance;
      if (i->IsActive() && !i->treeFiled && HasMask(i)) FileFresh(i);
    }
  }
}

// Floor, not truncation: a point left of or above the origin lies in the
// boxes that cover it.
int32_t Cell(float v) { return Room_TruncToInt32(std::floor(double(v))); }

// The target's candidates in their own order, until visit answers false.
template <typename Visit>
void WalkTarget(int32_t target, Visit&& visit) {
  if (target == -3) {
    if (!g_CurrentRoom) return;
    // The link is read after visit returns, so a test must not take the instance off the list.
    for (CInstance* at = g_CurrentRoom->active.head; at; at = at->roomNext)
      if (!visit(at)) return;
    return;
  }
  if (target >= OBJECT_INDEX_LIMIT) {
    if (CInstance* i = Instance_Find(target)) visit(i);
    return;
  }
  const CObjectDef* def = target >= 0 ? Object_Get(target) : nullptr;
  if (!def) return;
  // The family list holds descendants too, so no search down the object tree is needed.
  for (CObjectDefNode* n = def->familyInstances.head; n; n = n->next)
    if (!visit(n->instance)) return;
}

// The candidates an index search gathers: a shared array while one query
// runs (the usual case), a private one otherwise.
class CCandidates {
 public:
  // The first query alive claims the shared array. One that starts while it runs, say from within
  // a test, gets its own and cannot clear the candidates being walked.
  CCandidates() : m_shared(!s_busy) {
    if (m_shared) s_busy = true;
    List().clear();
  }
  ~CCandidates() {
    // Only the claimant releases the array; a nested query doing so would open it to a third while
    // the first still reads it.
    if (m_shared) s_busy = false;
  }
  CCandidates(const CCandidates&) = delete;
  CCandidates& operator=(const CCandidates&) = delete;

  CCollisionHits& List() { return m_shared ? s_list : m_own; }
  void SearchBox(const CInstanceBox& box) { RTree_Search(box.left, box.top, box.right, box.bottom, Gather, &List()); }
  void SearchLine(float x1, float y1, float x2, float y2) { RTree_SearchLine(x1, y1, x2, y2, Gather, &List()); }

 private:
  static bool Gather(CInstance* i, void* context) {
    // Gathering without testing keeps the index unchanged during the search; true asks for more.
    static_cast<CCollisionHits*>(context)->push_back(i);
    return true;
  }

  static inline bool s_busy = false;
  static inline CCollisionHits s_list;
  bool m_shared;
  CCollisionHits m_own;
};

// One query: the target, the instance left out, the collector and the
// first hit.
struct CQuery {
  // MakeQuery fills target, excluded and hits by position, so their order matters.
  int32_t target;
  const CInstance* excluded;
  CCollisionHits* hits;
  CInstance* first = nullptr;

  // False once the query has its answer.
  template <typename Test>
  bool Offer(CInstance* i, Test& test) {
    // Cheap checks come before the exact test. A candidate that fails any of them answers true,
    // which means go on.
    if (i == excluded || !Matches(i, target) || !test(i)) return true;
    if (!first) first = i;
    // Without a collector the first hit is the answer; with one the query runs on to gather every
    // hit.
    if (!hits) return false;
    hits->push_back(i);
    return true;
  }
  // With a collector the result is null even when there were hits, so callers must look in the
  // collector.
  CInstance* Result() const { return hits ? nullptr : first; }

  template <typename Test>
  CInstance* OneByOne(Test test) {
    WalkTarget(target, [&](CInstance* i) { return Offer(i, test); });
    return Result();
  }
  template <typename Test>
  CInstance* Through(CCandidates& candidates, Test test) {
    for (CInstance* i : candidates.List())
      if (!Offer(i, test)) break;
    return Result();
  }
};

CQuery MakeQuery(const CQueryCaller& caller, int32_t target, bool notMe, CCollisionHits* hits) {
  // A null self excludes nothing.
  return {Resolve(caller, target), notMe ? caller.self : nullptr, hits};
}

// A query of the index-capable kind: through the index when the target is
// prepared for it (search fills the candidates), else one by one.
template <typename Test, typename Search>
CInstance* Prepared(CQuery& query, Test test, Search search) {
  switch (Command_PrepareCollisionQuery(query.target, nullptr)) {
    case kIndex: {
      // Moved instances are re-filed before the search, or they would be looked up where they used
      // to be.
      RTree_UpdateDirtyInstances();
      CCandidates candidates;
      search(candidates);
      return query.Through(candidates, test);
    }
    case kOneByOne: return query.OneByOne(test);
    default: return nullptr;
  }
}

// Self moved to a probe position with its box for there; neither is filed,
// and both are restored when the probe ends.
class CProbe {
 public:
  CProbe(CInstance* self, float x, float y)
      : m_self(self),
        m_x(self->x),
        m_y(self->y),
        m_box{self->bbox_left, self->bbox_top, self->bbox_right, self->bbox_bottom},
        m_flags(self->flags & kBoxFlags) {
    // The old values were saved by the initialisers, so the position can now be overwritten. It is
    // set directly, and the box is computed for the new place.
    self->x = x;
    self->y = y;
    Compute_BoundingBox(self, false);
  }
  ~CProbe() {
    m_self->x = m_x;
    m_self->y = m_y;
    m_self->bbox_left = m_box.left;
    m_self->bbox_top = m_box.top;
    m_self->bbox_right = m_box.right;
    m_self->bbox_bottom = m_box.bottom;
    // Just the two box bits go back; changes to other flags during the probe survive.
    m_self->flags = (m_self->flags & ~kBoxFlags) | m_flags;
  }
  // A copy would restore the instance a second time, possibly after it had moved on.
  CProbe(const CProbe&) = delete;
  CProbe& operator=(const CProbe&) = delete;
  CInstanceBox Box() const {
    return {m_self->bbox_left, m_self->bbox_top, m_self->bbox_right, m_self->bbox_bottom};
  }

 private:
  static constexpr uint32_t kBoxFlags = INSTANCE_BBOX_DIRTY | INSTANCE_PRECISE;
  CInstance* m_self;
  float m_x, m_y;
  CInstanceBox m_box;
  uint32_t m_flags;
};

}  // namespace

void Command_SetSpatialIndexUse(bool use) { s_useIndex = use; }

int Command_PrepareCollisionQuery(int32_t target, CObjectDef** object) {
  if (object) *object = nullptr;
  // An instance id has at most one candidate, so an index search would gain nothing.
  if (target >= OBJECT_INDEX_LIMIT || (target == -3 && !s_useIndex)) return kOneByOne;
  if (target == -3) {
    if (!g_AllInstancesInTree) FileEverything();
    return kIndex;
  }
  CObjectDef* def = target >= 0 ? Object_Get(target) : nullptr;
  if (object) *object = def;
  // With no instances in the family the query can end before any search or probe.
  if (!def || def->familyInstances.count == 0) return kNothing;
  // A small family is walked instead. With a root level of 3, two instances are walked and three
  // go through the index.
  if (!s_useIndex || def->familyInstances.count < RTree_RootLevel()) return kOneByOne;
  if ((def->flags & kTakesPart) || g_AllInstancesInTree) return kIndex;
  ObjectDef_MarkCollidable(def);
  for (CObjectDefNode* n = def->familyInstances.head; n; n = n->next) {
    CInstance* i = n->instance;
    // Instances already alive are filed now, or the coming search would miss them. treeFiled keeps
    // one from being filed twice.
    if (i->IsActive() && !i->treeFiled) FileFresh(i);
  }
  return kIndex;
}

CInstance* Command_CollisionPoint(const CQueryCaller& caller, float x, float y, int32_t target, bool precise,
                                  bool notMe, CCollisionHits* hits) {
  CQuery query = MakeQuery(caller, target, notMe, hits);
  // This query walks the target's list and never prepares the index.
  return query.OneByOne([&](CInstance* i) { return i->CollisionPoint(x, y, precise); });
}

CInstance* Command_CollisionCircle(const CQueryCaller& caller, float x1, float y1, float x2, float y2,
                                   int32_t target, bool precise, bool notMe, CCollisionHits* hits) {
  CQuery query = MakeQuery(caller, target, notMe, hits);
  return query.OneByOne([&](CInstance* i) { return i->CollisionEllipse(x1, y1, x2, y2, precise); });
}

CInstance* Command_InstancePosition(const CQueryCaller& caller, float x, float y, int32_t target,
                                    CCollisionHits* hits) {
  // Self is not left out, so an instance can find itself at the point.
  CQuery query = MakeQuery(caller, target, false, hits);
  return query.OneByOne([&](CInstance* i) { return i->CollisionPoint(x, y, 1); });
}

CInstance* Command_CollisionRectangle(const CQueryCaller& caller, float x1, float y1, float x2, float y2,
                                      int32_t target, bool precise, bool notMe, CCollisionHits* hits) {
  CQuery query = MakeQuery(caller, target, notMe, hits);
  return Prepared(
      query, [&](CInstance* i) { return i->CollisionRectangle(x1, y1, x2, y2, precise); },
      [&](CCandidates& c) {
        // The corners may come in any order, so they are sorted before rounding down. An x1 of
        // 10.7 and x2 of -0.5 give a left of -1 and a right of 10. The exact test still uses the
        // unrounded values.
        c.SearchBox({Cell(std::fmin(x1, x2)), Cell(std::fmin(y1, y2)), Cell(std::fmax(x1, x2)), Cell(std::fmax(y1, y2))});
      });
}

CInstance* Command_CollisionLine(const CQueryCaller& caller, float x1, float y1, float x2, float y2,
                                 int32_t target, bool precise, bool notMe, CCollisionHits* hits) {
  CQuery query = MakeQuery(caller, target, notMe, hits);
  return Prepared(
      query, [&](CInstance* i) { return i->CollisionLine(x1, y1, x2, y2, precise); },
      [&](CCandidates& c) { c.SearchLine(x1, y1, x2, y2); });
}

CInstance* Command_InstancePlace(const CQueryCaller& caller, float x, float y, int32_t target,
                                 CCollisionHits* hits) {
  CInstance* self = caller.self;
  // Without a self there is no shape to place: PlaceMeeting then answers false and PlaceEmpty
  // true.
  if (!self) return nullptr;
  CQuery query = MakeQuery(caller, target, true, hits);
  const int prepared = Command_PrepareCollisionQuery(query.target, nullptr);
  if (prepared == kNothing) return nullptr;
  // Preparing and updating may file instances, so both must finish before the probe moves self;
  // otherwise self could be filed with its probe box.
  if (prepared == kIndex) RTree_UpdateDirtyInstances();
  CProbe probe(self, x, y);
  auto test = [&](CInstance* i) {
    // The pair test compares boxes, so a stale candidate is refreshed. Self never gets here, as
    // MakeQuery leaves it out, so its probe box stays untouched.
    RefreshCandidate(i);
    return Collision_Instance(i, self, 1, false);
  };
  if (prepared != kIndex) return query.OneByOne(test);
  CCandidates candidates;
  candidates.SearchBox(probe.Box());
  return query.Through(candidates, test);
}

bool Command_PlaceMeeting(const CQueryCaller& caller, int32_t target, float x, float y) {
  return Command_InstancePlace(caller, x, y, target, nullptr) != nullptr;
}

bool Command_PlaceEmpty(const CQueryCaller& caller, float x, float y, int32_t target) {
  return Command_InstancePlace(caller, x, y, target, nullptr) == nullptr;
}

bool Command_PlaceFree(const CQueryCaller& caller, float x, float y) {
  CInstance* self = caller.self;
  if (!self) return true;
  // No target is prepared here, so what can block the place is what the index already holds.
  RTree_UpdateDirtyInstances();
  CProbe probe(self, x, y);
  CCandidates candidates;
  candidates.SearchBox(probe.Box());
  for (CInstance* i : candidates.List()) {
    // The index may return self, filed under its old box, so it is skipped by id along with
    // anything not solid or not active.
    if (i->id == self->id || !(i->flags & INSTANCE_SOLID) || !i->IsActive()) continue;
    RefreshCandidate(i);
    if (Collision_Instance(i, self, 1, false)) return false;
  }
  return true;
}

bool Command_PositionMeeting(const CQueryCaller& caller, float x, float y, int32_t target) {
  CQuery query = MakeQuery(caller, target, false, nullptr);
  // The search box is a single cell: (3.7, -0.2) looks up 3, -1, while the exact test takes the
  // point as given.
  const int32_t cx = Cell(x), cy = Cell(y);
  return Prepared(
             query, [&](CInstance* i) { return i->CollisionPoint(x, y, 1); },
             [&](CCandidates& c) { c.SearchBox({cx, cy, cx, cy}); }) != nullptr;
}
