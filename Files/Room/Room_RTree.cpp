// Forwarding to the installed spatial index; with none, only the in-tree
// flag is kept honest.
#include "Files/Room/Room_RTree.h"

#include "Files/Object/CInstance.h"

namespace {
IRTree* g_RTree = nullptr;
}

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
