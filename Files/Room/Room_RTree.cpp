// The runner's spatial index over the room's instances: who belongs, lazy
// re-filing through the dirty list, the collision-check list the collision
// pass drains, and the rebuilds at room start and at the end of a run.
#include "Files/Room/Room_RTree.h"

#include <algorithm>
#include <cstddef>

#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Class.h"

namespace {

constexpr uint32_t kCollides = OBJECTDEF_COLLISION_A;
constexpr uint32_t kQueried = OBJECTDEF_COLLISION_B;

// An intrusive doubly linked list of instances through one of their link
// members, circular around a sentinel; a link's list pointer says which
// list holds it.
class CLinkList {
 public:
  // An empty list is the sentinel linked to itself, so linking and unlinking need no null checks.
  explicit CLinkList(CInstanceLink CInstance::*member) : m_member(member) {
    m_head.next = m_head.prev = &m_head;
    m_head.list = this;
  }
  CLinkList(const CLinkList&) = delete;
  CLinkList& operator=(const CLinkList&) = delete;

  CInstance* Front() const { return m_head.next == &m_head ? nullptr : Owner(m_head.next); }
  bool Holds(const CInstance* instance) const { return (instance->*m_member).list == this; }
  void PushFront(CInstance* instance) { Link(instance, true); }
  void PushBack(CInstance* instance) { Link(instance, false); }
  void Unlink(CInstance* instance) {
    if (Holds(instance)) Detach(&(instance->*m_member));
  }
  void Clear() {
    while (m_head.next != &m_head) Detach(m_head.next);
  }
  // Appends every instance of this list to the other, in order.
  void MoveAllTo(CLinkList* other) {
    // Front is read anew each turn because the move relinks the instance. The other list must not
    // be this one, or the loop would never end.
    while (CInstance* instance = Front()) {
      Unlink(instance);
      other->PushBack(instance);
    }
  }

 private:
  // Needs no list: patching the two neighbours is enough, and a neighbour may be the sentinel.
  static void Detach(CInstanceLink* link) {
    link->prev->next = link->next;
    link->next->prev = link->prev;
    link->Reset();
  }
  // Off whichever list of this member holds it, then in at one end.
  void Link(CInstance* instance, bool atFront) {
    CInstanceLink* link = &(instance->*m_member);
    if (link->list) Detach(link);
    // The link's distance from the start of its instance, which Owner subtracts again. Front calls
    // Owner only when the list is not empty, so the distance has been set by then.
    m_offset = reinterpret_cast<char*>(link) - reinterpret_cast<char*>(instance);
    // The new link goes in behind the sentinel for the front and behind the last link for the
    // back; in an empty list both are the sentinel.
    CInstanceLink* after = atFront ? &m_head : m_head.prev;
    CInstanceLink* before = after->next;
    link->prev = after;
    link->next = before;
    after->next = link;
    before->prev = link;
    link->list = this;
  }
  CInstance* Owner(CInstanceLink* link) const {
    return reinterpret_cast<CInstance*>(reinterpret_cast<char*>(link) - m_offset);
  }

  CInstanceLink CInstance::*m_member;
  CInstanceLink m_head{};
  std::ptrdiff_t m_offset = 0;
};

CLinkList& DirtyList() {
  static CLinkList list(&CInstance::dirtyLink);
  return list;
}
CLinkList& CheckList() {
  static CLinkList list(&CInstance::collisionLink);
  return list;
}
// Shares collisionLink with CheckList, so an instance is on at most one of the two, and joining
// one takes it off the other.
CLinkList& RecheckList() {
  static CLinkList list(&CInstance::collisionLink);
  return list;
}

CRTree* s_tree = nullptr;
int s_filedCount = 0;
IRTree* s_receiver = nullptr;  // null: the runner's own

bool Collides(const CInstance* i) { return i->objectDef && (i->objectDef->flags & kCollides); }
bool Interesting(const CInstance* i) {
  return (i->objectDef && (i->objectDef->flags & (kCollides | kQueried))) || (i->flags & INSTANCE_SOLID);
}
// Being solid is not enough: without an object that has OBJECTDEF_MAY_INDEX the answer is false.
// Whether the instance is active is left to UpdateOwn.
bool Belongs(const CInstance* i) {
  const CObjectDef* def = i->objectDef;
  if (!def || !(def->flags & OBJECTDEF_MAY_INDEX)) return false;
  return g_AllInstancesInTree || Interesting(i);
}

// Swapped edges are put in order: {10, 0, 4, 8} becomes {4, 0, 10, 8}.
CInstanceBox Ordered(const CInstanceBox& b) {
  return {std::min(b.left, b.right), std::min(b.top, b.bottom), std::max(b.left, b.right), std::max(b.top, b.bottom)};
}
CInstanceBox BoxOf(const CInstance* i) { return Ordered({i->bbox_left, i->bbox_top, i->bbox_right, i->bbox_bottom}); }
CInstanceBox FiledBoxOf(const CInstance* i) { return {i->treeBox[0], i->treeBox[1], i->treeBox[2], i->treeBox[3]}; }
bool Same(const CInstanceBox& a, const CInstanceBox& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

CRTree* Tree() {
  if (!s_tree) s_tree = new CRTree();
  return s_tree;
}

void SetFiled(CInstance* i, bool filed) {
  i->treeFiled = filed;
  if (filed)
    i->flags |= INSTANCE_IN_TREE;
  else
    i->flags &= ~INSTANCE_IN_TREE;
}

void File(CInstance* i, const CInstanceBox& box) {
  Tree()->Insert(box, i);
  i->treeBox[0] = box.left;
  i->treeBox[1] = box.top;
  i->treeBox[2] = box.right;
  i->treeBox[3] = box.bottom;
  SetFiled(i, true);
  ++s_filedCount;
}

// The count falls only for an instance that was filed, so a second call changes nothing.
void Unfile(CInstance* i) {
  if (i->treeFiled) {
    if (s_tree) s_tree->Remove(FiledBoxOf(i), i);
    --s_filedCount;
  }
  SetFiled(i, false);
}

void MarkForCheck(CInstance* i) {
  if (Collides(i)) CheckList().PushFront(i);
}

void MarkDirtyOwn(CInstance* i) {
  if (Interesting(i)) DirtyList().PushFront(i);
  MarkForCheck(i);
}

// The box filed anew unless it is filed under it already.
void UpdateOwn(CInstance* i) {
  if (!i->treeFiled && !i->IsActive()) return;
  if (!Belongs(i)) return;
  const CInstanceBox box = BoxOf(i);
  if (i->treeFiled) {
    if (Same(FiledBoxOf(i), box)) return;
    // Taken out before File overwrites treeBox, which is the only record of where the old entry
    // lies.
    Unfile(i);
  }
  File(i, box);
}

void RemoveOwn(CInstance* i) {
  Unfile(i);
  DirtyList().Unlink(i);
  CheckList().Unlink(i);
  RecheckList().Unlink(i);
}

}  // namespace

IRTree* RTree_Set(IRTree* tree) {
  IRTree* previous = s_receiver;
  s_receiver = tree;
  return previous;
}

void RTree_MarkInstanceDirty(CInstance* instance) {
  if (s_receiver) return s_receiver->MarkInstanceDirty(instance);
  MarkDirtyOwn(instance);
}

// Goes to the runner's own list even while a receiver is installed.
void RTree_MarkForCollisionCheck(CInstance* instance) { MarkForCheck(instance); }

// The previous box only says whether anything moved; the filed rectangle
// answers that exactly, so it is the one compared.
void RTree_UpdateInstance(CInstance* instance, const CInstanceBox& oldBox) {
  if (s_receiver) return s_receiver->UpdateInstance(instance, oldBox);
  UpdateOwn(instance);
}

// Whatever receives the notices, the instance leaves the runner's own
// index and lists: it may be about to go.
void RTree_RemoveInstance(CInstance* instance) {
  if (s_receiver) s_receiver->RemoveInstance(instance);
  RemoveOwn(instance);
}

void RTree_InsertInstance(CInstance* instance) {
  Tree();
  Compute_BoundingBox(instance, true);
  MarkForCheck(instance);
}

// Skips the Belongs and IsActive tests of UpdateOwn, so the caller decides what is filed.
void RTree_FileInstance(CInstance* instance) {
  if (!instance->treeFiled) File(instance, BoxOf(instance));
}

bool RTree_Exists() { return s_tree != nullptr; }

void RTree_Destroy() {
  if (s_tree) {
    // treeFiled has to be cleared while the tree can still be walked. Left set, it would make a
    // later Unfile lower a count that no longer includes the instance. The visitor answers true to
    // keep the walk going.
    s_tree->VisitAll(
        [](CInstance* i, void*) {
          SetFiled(i, false);
          return true;
        },
        nullptr);
    delete s_tree;
    s_tree = nullptr;
  }
  s_filedCount = 0;
  DirtyList().Clear();
  CheckList().Clear();
  RecheckList().Clear();
}

void RTree_Rebuild() {
  RTree_Destroy();
  Tree();
}

void RTree_RebuildFromRoom(bool clearQueryFlags) {
  RTree_Rebuild();
  if (clearQueryFlags) {
    // Done before the instances are looked at, since Interesting reads this flag: an instance of
    // interest only through it then stays off the dirty list.
    for (int32_t i = 0; i < Object_GetCount(); ++i)
      if (CObjectDef* def = Object_Get(i)) def->flags &= ~kQueried;
  }
  CRoomDef* room = g_CurrentRoom;
  if (!room) return;
  for (CInstance* at = room->active.head; at; at = at->roomNext) {
    at->flags |= INSTANCE_BBOX_DIRTY;
    if (Interesting(at)) {
      DirtyList().PushFront(at);
      MarkForCheck(at);
    }
    if (at->IsActive() && at->objectDef && (at->objectDef->flags & OBJECTDEF_MAY_INDEX)) Compute_BoundingBox(at, true);
  }
  for (CInstance* at = room->deactivated.head; at; at = at->roomNext) at->flags &= ~INSTANCE_IN_TREE;
}

void RTree_UpdateDirtyInstances() {
  CLinkList& dirty = DirtyList();
  while (CInstance* instance = dirty.Front()) {
    // Off the list first, so that an inactive instance, which is not recomputed, cannot hold up
    // the loop.
    dirty.Unlink(instance);
    if (instance->IsActive()) Compute_BoundingBox(instance, true);
  }
}

int RTree_Search(int left, int top, int right, int bottom, RTreeVisitor visit, void* context) {
  if (!s_tree) return 0;
  return s_tree->Search(Ordered({left, top, right, bottom}), visit, context);
}

int RTree_SearchLine(float x1, float y1, float x2, float y2, RTreeVisitor visit, void* context) {
  if (!s_tree) return 0;
  // Both ends are swapped together, so the segment stays the same and its x extent is not
  // negative: (8, 2) to (3, 6) starts at (3, 6) with extents 5 and -4.
  if (x2 < x1) std::swap(x1, x2), std::swap(y1, y2);
  return s_tree->SearchLine(x1, y1, double(x2) - x1, double(y2) - y1, visit, context);
}

CInstance* RTree_TakeCollisionCheck() {
  CInstance* instance = CheckList().Front();
  // Unlinked before it is returned, so the instance can be marked again while it is being checked;
  // it then goes to the head and comes up next.
  if (instance) CheckList().Unlink(instance);
  return instance;
}

// On the check list it would come up again in the same pass. A later MarkForCheck moves it back
// there, as the two lists share a link.
void RTree_KeepForRecheck(CInstance* instance) { RecheckList().PushBack(instance); }

void RTree_EndCollisionPass() {
  // Marks not drained by now are dropped; the kept instances then move over in the order they were
  // kept.
  CheckList().Clear();
  RecheckList().MoveAllTo(&CheckList());
}

bool RTree_IsMarkedForCollisionCheck(const CInstance* instance) { return CheckList().Holds(instance); }
bool RTree_IsDirty(const CInstance* instance) { return DirtyList().Holds(instance); }
int RTree_Count() { return s_filedCount; }
int RTree_RootLevel() { return s_tree ? s_tree->RootLevel() : 0; }
const CRTree* RTree_Get() { return s_tree; }
