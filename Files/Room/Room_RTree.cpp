// The room module's spatial index: the filed instances in filing order,
// with the dirty list and the collision-check list. Every record is found
// by its instance, so the in-tree flag always says whether it is filed.
#include "Files/Room/Room_RTree.h"

#include <algorithm>
#include <unordered_map>

#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Class.h"

namespace {

constexpr unsigned kCollides = OBJECTDEF_COLLISION_A;
constexpr unsigned kQueried = OBJECTDEF_COLLISION_B;

struct CIndexEntry;

struct CEntryLinks {
  CIndexEntry* previous = nullptr;
  CIndexEntry* next = nullptr;
  bool linked = false;
};

struct CIndexEntry {
  CInstance* instance = nullptr;
  CInstanceBox box{};
  CEntryLinks filed, dirty, check;
};

// An intrusive list through one of the entries' link sets.
class CEntryList {
 public:
  explicit CEntryList(CEntryLinks CIndexEntry::*links) : m_links(links) {}
  CIndexEntry* Head() const { return m_head; }
  static CIndexEntry* Next(const CIndexEntry* e, CEntryLinks CIndexEntry::*links) { return (e->*links).next; }
  void PushFront(CIndexEntry* e) {
    Remove(e);
    CEntryLinks& l = e->*m_links;
    l.next = m_head;
    if (m_head) (m_head->*m_links).previous = e;
    m_head = e;
    if (!m_tail) m_tail = e;
    l.linked = true;
  }
  void PushBack(CIndexEntry* e) {
    Remove(e);
    CEntryLinks& l = e->*m_links;
    l.previous = m_tail;
    if (m_tail) (m_tail->*m_links).next = e;
    m_tail = e;
    if (!m_head) m_head = e;
    l.linked = true;
  }
  void Remove(CIndexEntry* e) {
    CEntryLinks& l = e->*m_links;
    if (!l.linked) return;
    if (l.previous)
      (l.previous->*m_links).next = l.next;
    else
      m_head = l.next;
    if (l.next)
      (l.next->*m_links).previous = l.previous;
    else
      m_tail = l.previous;
    l = CEntryLinks{};
  }

 private:
  CEntryLinks CIndexEntry::*m_links;
  CIndexEntry* m_head = nullptr;
  CIndexEntry* m_tail = nullptr;
};

bool Collides(const CObjectDef* def) { return def && (def->flags & kCollides); }
bool Interesting(const CInstance* i) {
  return (i->objectDef && (i->objectDef->flags & (kCollides | kQueried))) || (i->flags & INSTANCE_SOLID);
}

bool Belongs(const CInstance* i) {
  const CObjectDef* def = i->objectDef;
  if (!def || !(def->flags & OBJECTDEF_MAY_INDEX)) return false;
  return g_AllInstancesInTree || Interesting(i);
}

CInstanceBox Ordered(const CInstanceBox& b) {
  return {std::min(b.left, b.right), std::min(b.top, b.bottom), std::max(b.left, b.right), std::max(b.top, b.bottom)};
}

CInstanceBox BoxOf(const CInstance* i) { return Ordered({i->bbox_left, i->bbox_top, i->bbox_right, i->bbox_bottom}); }

bool Same(const CInstanceBox& a, const CInstanceBox& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class CListRTree final : public IRTree {
 public:
  ~CListRTree() override {
    for (auto& [instance, entry] : m_entries)
      if (entry.filed.linked) instance->flags &= ~INSTANCE_IN_TREE;
  }

  void MarkInstanceDirty(CInstance* instance) override {
    if (Interesting(instance)) m_dirty.PushFront(Ensure(instance));
    if (Collides(instance->objectDef)) m_check.PushFront(Ensure(instance));
  }

  void MarkForCollisionCheck(CInstance* instance) {
    if (Collides(instance->objectDef)) m_check.PushFront(Ensure(instance));
  }

  void UpdateInstance(CInstance* instance, const CInstanceBox& oldBox) override {
    CIndexEntry* entry = Find(instance);
    const bool filed = entry && entry->filed.linked;
    if (!filed && (instance->flags & (INSTANCE_DESTROYED | INSTANCE_DEACTIVATED))) return;
    if (!Belongs(instance)) return;
    const CInstanceBox box = BoxOf(instance);
    if (filed && Same(Ordered(oldBox), box)) return;
    entry = Ensure(instance);
    entry->box = box;
    m_filed.PushBack(entry);
    ++m_filedCount;
    if (filed) --m_filedCount;
    instance->flags |= INSTANCE_IN_TREE;
  }

  void RemoveInstance(CInstance* instance) override {
    instance->flags &= ~INSTANCE_IN_TREE;
    auto it = m_entries.find(instance);
    if (it == m_entries.end()) return;
    if (it->second.filed.linked) --m_filedCount;
    m_filed.Remove(&it->second);
    m_dirty.Remove(&it->second);
    m_check.Remove(&it->second);
    m_entries.erase(it);
  }

  void UpdateDirty() {
    while (CIndexEntry* entry = m_dirty.Head()) {
      m_dirty.Remove(entry);
      CInstance* instance = entry->instance;
      if (!(instance->flags & (INSTANCE_DESTROYED | INSTANCE_DEACTIVATED))) RTree_InsertBox(instance);
    }
  }

  int Search(const CInstanceBox& q, RTreeVisitor visit, void* context) const {
    int found = 0;
    for (CIndexEntry* e = m_filed.Head(); e; e = CEntryList::Next(e, &CIndexEntry::filed)) {
      const CInstanceBox& b = e->box;
      if (b.right < q.left || q.right < b.left || b.bottom < q.top || q.bottom < b.top) continue;
      ++found;
      if (!visit(e->instance, context)) break;
    }
    return found;
  }

  bool IsDirty(const CInstance* instance) const {
    const CIndexEntry* e = Find(instance);
    return e && e->dirty.linked;
  }
  bool IsChecked(const CInstance* instance) const {
    const CIndexEntry* e = Find(instance);
    return e && e->check.linked;
  }
  int FiledCount() const { return m_filedCount; }

  // Recomputes the box, which files the instance when it belongs.
  static void RTree_InsertBox(CInstance* instance) {
    Compute_BoundingBox(instance, true);
    // An instance without a mask gets its point box without being filed.
    RTree_UpdateInstance(instance, {instance->bbox_left, instance->bbox_top, instance->bbox_right, instance->bbox_bottom});
  }

 private:
  CIndexEntry* Find(const CInstance* instance) const {
    auto it = m_entries.find(const_cast<CInstance*>(instance));
    return it == m_entries.end() ? nullptr : const_cast<CIndexEntry*>(&it->second);
  }
  CIndexEntry* Ensure(CInstance* instance) {
    CIndexEntry& entry = m_entries[instance];
    entry.instance = instance;
    return &entry;
  }

  std::unordered_map<CInstance*, CIndexEntry> m_entries;
  CEntryList m_filed{&CIndexEntry::filed};
  CEntryList m_dirty{&CIndexEntry::dirty};
  CEntryList m_check{&CIndexEntry::check};
  int m_filedCount = 0;
};

IRTree* g_RTree = nullptr;
CListRTree* s_own = nullptr;

// The room module's index, made and installed when none is installed; null
// while another is.
CListRTree* Own() {
  if (!g_RTree) {
    s_own = new CListRTree();
    g_RTree = s_own;
  }
  return g_RTree == s_own ? s_own : nullptr;
}

CListRTree* Installed() { return g_RTree && g_RTree == s_own ? s_own : nullptr; }

}  // namespace

IRTree* RTree_Set(IRTree* tree) {
  IRTree* previous = g_RTree;
  g_RTree = tree;
  return previous;
}

void RTree_MarkInstanceDirty(CInstance* instance) {
  if (g_RTree) g_RTree->MarkInstanceDirty(instance);
}

void RTree_UpdateInstance(CInstance* instance, const CInstanceBox& oldBox) {
  if (g_RTree) g_RTree->UpdateInstance(instance, oldBox);
}

void RTree_RemoveInstance(CInstance* instance) {
  if (g_RTree)
    g_RTree->RemoveInstance(instance);
  else
    instance->flags &= ~INSTANCE_IN_TREE;
}

void RTree_InsertInstance(CInstance* instance) {
  Own();
  CListRTree::RTree_InsertBox(instance);
  if (CListRTree* tree = Installed()) tree->MarkForCollisionCheck(instance);
}

bool RTree_Exists() { return g_RTree != nullptr; }

void RTree_Destroy() {
  if (!s_own) return;
  if (g_RTree == s_own) g_RTree = nullptr;
  delete s_own;
  s_own = nullptr;
}

void RTree_RebuildFromRoom(bool clearQueryFlags) {
  RTree_Destroy();
  CListRTree* tree = Own();
  if (!tree) return;
  if (clearQueryFlags) {
    for (int32_t i = 0; i < Object_GetCount(); ++i)
      if (CObjectDef* def = Object_Get(i)) def->flags &= ~static_cast<decltype(def->flags)>(kQueried);
  }
  CRoomDef* room = g_CurrentRoom;
  if (!room) return;
  for (CInstance* at = room->active.head; at; at = at->roomNext) {
    at->flags = (at->flags & ~INSTANCE_IN_TREE) | INSTANCE_BBOX_DIRTY;
    if (Interesting(at)) tree->MarkInstanceDirty(at);
    const bool active = !(at->flags & (INSTANCE_DESTROYED | INSTANCE_DEACTIVATED));
    if (active && at->objectDef && (at->objectDef->flags & OBJECTDEF_MAY_INDEX)) CListRTree::RTree_InsertBox(at);
  }
  for (CInstance* at = room->deactivated.head; at; at = at->roomNext) at->flags &= ~INSTANCE_IN_TREE;
}

void RTree_UpdateDirtyInstances() {
  if (CListRTree* tree = Installed()) tree->UpdateDirty();
}

int RTree_Search(int left, int top, int right, int bottom, RTreeVisitor visit, void* context) {
  CListRTree* tree = Installed();
  return tree ? tree->Search(Ordered({left, top, right, bottom}), visit, context) : 0;
}

void RTree_MarkForCollisionCheck(CInstance* instance) {
  if (CListRTree* tree = Installed()) tree->MarkForCollisionCheck(instance);
}

bool RTree_IsMarkedForCollisionCheck(const CInstance* instance) {
  CListRTree* tree = Installed();
  return tree && tree->IsChecked(instance);
}

bool RTree_IsDirty(const CInstance* instance) {
  CListRTree* tree = Installed();
  return tree && tree->IsDirty(instance);
}

int RTree_Count() {
  CListRTree* tree = Installed();
  return tree ? tree->FiledCount() : 0;
}
