#include "Files/Room/Room_IdTable.h"

#include <unordered_set>
#include <vector>

#include "Files/GC/GC.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_Main.h"
#include "Platform/Globals/Globals.h"

Hash<CInstance>* g_InstanceIdHash = nullptr;

namespace {
constexpr int32_t kIdTableBuckets = 512;

void InitIdTable() { g_InstanceIdHash = new Hash<CInstance>(kIdTableBuckets); }

void ReleaseIdTable() {
  delete g_InstanceIdHash;
  g_InstanceIdHash = nullptr;
}

// The node of exactly this instance: an id may be entered more than once
// while a room copy is being made.
HashNode* NodeOf(CInstance* instance) {
  HashNode* node = g_InstanceIdHash->FindNode(instance->id);
  while (node && node->value != instance) node = node->next;
  return node;
}

// A deleted instance must not stay reachable from the room it was in.
void LeaveCurrentRoom(CInstance* instance) {
  if (!g_CurrentRoom) return;
  CRoomInstanceList* list = (instance->flags & INSTANCE_IN_DEACTIVATED_LIST) ? &g_CurrentRoom->deactivated
                                                                             : &g_CurrentRoom->active;
  Room_UnlinkInstance(list, instance);
}
}  // namespace

QZ_GLOBAL(InstanceIdTable, InitIdTable, ReleaseIdTable);

void Room_AddToIdTable(CInstance* instance) { g_InstanceIdHash->Add(instance->id, instance); }

bool Room_RemoveFromIdTable(CInstance* instance) {
  HashNode* node = NodeOf(instance);
  if (!node) return false;
  g_InstanceIdHash->RemoveNode(node);
  return true;
}

CInstance* Instance_Find(int32_t id) {
  if (id < 0 || !g_InstanceIdHash) return nullptr;
  return g_InstanceIdHash->Find(id);
}

namespace {
// Every instance of the table once (an instance may be entered under more
// than one node), and the table emptied.
std::vector<CInstance*> TakeAll() {
  std::vector<CInstance*> instances;
  std::unordered_set<CInstance*> seen;
  HashIterator<CInstance> it(g_InstanceIdHash);
  for (CInstance* instance = it.Next(); it.bucket >= 0; instance = it.Next())
    if (instance && seen.insert(instance).second) instances.push_back(instance);
  g_InstanceIdHash->Clear(HASH_KEEP);
  return instances;
}
}  // namespace

void Instance_ReleaseAll() {
  for (CInstance* instance : TakeAll()) {
    LeaveCurrentRoom(instance);
    instance->UnlinkFromLists();
    GC_RemoveRoot(instance);
  }
}

void Instance_DeleteAll() {
  for (CInstance* instance : TakeAll()) {
    LeaveCurrentRoom(instance);
    GC_RemoveRoot(instance);
    delete instance;
  }
}
