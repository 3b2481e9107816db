// The with-visit list: a circular doubly linked list with a sentinel, the
// nodes found by instance so that a repeat is unlinked without a search.
#include "Files/Code/VM/VM_WithList.h"

#include <unordered_map>

namespace {

struct CWithNode {
  CWithNode* next;
  CWithNode* previous;
  QZObjectBase* instance;
};

struct CWithList {
  // An empty list is the sentinel linked to itself, so linking and unlinking need no null checks.
  CWithNode sentinel{&sentinel, &sentinel, nullptr};
  // The map owns the nodes. A rehash leaves its elements at their addresses, so the links between
  // them stay valid as it grows.
  std::unordered_map<QZObjectBase*, CWithNode> nodes;
};

CWithList& List() {
  static auto* list = new CWithList;
  return *list;
}

void Unlink(CWithNode* node) {
  node->previous->next = node->next;
  node->next->previous = node->previous;
  node->next = node->previous = node;
}

void LinkAtTail(CWithList& list, CWithNode* node) {
  CWithNode* tail = list.sentinel.previous;
  node->previous = tail;
  node->next = &list.sentinel;
  tail->next = node;
  list.sentinel.previous = node;
}

}  // namespace

void WithList_Clear() {
  CWithList& list = List();
  // This destroys the nodes, so the sentinel must then be linked to itself again or it would point
  // at freed memory.
  list.nodes.clear();
  list.sentinel.next = list.sentinel.previous = &list.sentinel;
}

bool WithList_AddInstance(QZObjectBase* instance) {
  CWithList& list = List();
  // For a listed instance try_emplace keeps the existing node with its links. With A, B, C listed,
  // adding A again unlinks it and links it last: B, C, A.
  auto [it, added] = list.nodes.try_emplace(instance, CWithNode{nullptr, nullptr, instance});
  CWithNode* node = &it->second;
  if (!added) Unlink(node);
  LinkAtTail(list, node);
  return !added;
}

void WithList_Append(QZObjectBase* instance) { WithList_AddInstance(instance); }

std::vector<QZObjectBase*> WithList_Instances() {
  CWithList& list = List();
  std::vector<QZObjectBase*> out;
  out.reserve(list.nodes.size());
  for (CWithNode* n = list.sentinel.next; n != &list.sentinel; n = n->next) out.push_back(n->instance);
  return out;
}
