// The own and family instance lists of object definitions. Every node is
// also on its instance's chain, so an instance leaves all its lists without
// searching them, whatever happened to the parent links since it joined.
#include <vector>

#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Def.h"

namespace {

// The node joins the list's tail but the front of the instance's chain, so lists keep creation
// order while the chain runs newest first.
void Append(CObjectInstanceList* list, CInstance* instance, CObjectDef* via) {
  auto* node = new CObjectDefNode{nullptr, list->tail, instance, list, via, instance->objectNodes};
  instance->objectNodes = node;
  if (list->tail)
    list->tail->next = node;
  else
    list->head = node;
  list->tail = node;
  ++list->count;
}

// Detaches the node from its object list only. The caller takes it off the instance's chain and
// frees it.
void Unlink(CObjectDefNode* node) {
  CObjectInstanceList* list = node->list;
  if (node->prev)
    node->prev->next = node->next;
  else
    list->head = node->next;
  if (node->next)
    node->next->prev = node->prev;
  else
    list->tail = node->prev;
  --list->count;
}

// Unlinks and frees the instance's nodes that the test picks.
template <typename Pick>
void RemoveNodes(CInstance* instance, Pick&& pick) {
  // `link` is the pointer that leads to the current node, so the chain's first node needs no
  // special case. After a removal it stays put, as it already holds the successor.
  for (CObjectDefNode** link = &instance->objectNodes; *link;) {
    CObjectDefNode* node = *link;
    if (!pick(node)) {
      link = &node->nextOfInstance;
      continue;
    }
    *link = node->nextOfInstance;
    Unlink(node);
    delete node;
  }
}

void ClearList(CObjectInstanceList* list) {
  // Each round frees the head through its instance's chain; deleting it directly would leave that
  // chain pointing at freed memory.
  while (CObjectDefNode* node = list->head) {
    CObjectDefNode* target = node;
    RemoveNodes(node->instance, [target](const CObjectDefNode* n) { return n == target; });
  }
}

bool HasOwnNode(const CObjectDef* def, const CInstance* instance) {
  for (const CObjectDefNode* n = instance->objectNodes; n; n = n->nextOfInstance)
    if (n->list == &def->ownInstances) return true;
  return false;
}

}  // namespace

void Object_AddInstance(CObjectDef* def, CInstance* instance) {
  if (!def || !instance || HasOwnNode(def, instance)) return;
  Append(&def->ownInstances, instance, def);
  int steps = 0;
  for (CObjectDef* at = def; at && steps <= OBJECT_MAX_ANCESTORS; at = at->parent, ++steps) {
    // Ancestors' nodes also carry def as `via`. With parents C, B, A, adding to C makes one own
    // and three family nodes, which Object_RemoveInstance (C) takes out together.
    Append(&at->familyInstances, instance, def);
    if (at->parent == def) break;  // a parent chain set by hand that loops
  }
}

void Object_RemoveInstance(CObjectDef* def, CInstance* instance) {
  if (!def || !instance) return;
  RemoveNodes(instance, [def](const CObjectDefNode* n) { return n->via == def; });
}

void Object_UnlinkInstance(CInstance* instance) {
  if (instance) RemoveNodes(instance, [](const CObjectDefNode*) { return true; });
}

void ObjectDef_ClearInstanceLists(CObjectDef* def) {
  ClearList(&def->ownInstances);
  ClearList(&def->familyInstances);
}

void ObjectDef_DropInstances(CObjectDef* def) {
  // Copied first, because the removals below free the nodes this walk stands on. An instance
  // gathered twice does no harm: its second round finds nothing left.
  std::vector<CInstance*> own;
  for (CObjectDefNode* n = def->ownInstances.head; n; n = n->next) own.push_back(n->instance);
  for (int32_t i = 0; i < g_ObjectChangeList.count; ++i) own.push_back(g_ObjectChangeList.items[i]);
  for (CInstance* instance : own) {
    Object_RemoveInstance(def, instance);
    if (instance->objectDef == def) instance->objectDef = nullptr;
    if (instance->prevObjectDef == def) instance->prevObjectDef = nullptr;
  }
  // What remains are family nodes made through descendants; those instances keep their other
  // lists.
  ObjectDef_ClearInstanceLists(def);
}
