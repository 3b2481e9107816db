// The spatial index as instances tell it about their boxes. The room
// module installs the real index; until then nothing is filed, except that
// removal clears the instance's in-tree flag.
#pragma once

class CInstance;

struct CInstanceBox {
  int left, top, right, bottom;
};

class IRTree {
 public:
  virtual ~IRTree() = default;
  virtual void MarkInstanceDirty(CInstance* instance) = 0;
  virtual void UpdateInstance(CInstance* instance, const CInstanceBox& oldBox) = 0;
  virtual void RemoveInstance(CInstance* instance) = 0;
};

// Installs an index (null: none); returns the previous one.
IRTree* RTree_Set(IRTree* tree);
void RTree_MarkInstanceDirty(CInstance* instance);
void RTree_UpdateInstance(CInstance* instance, const CInstanceBox& oldBox);
void RTree_RemoveInstance(CInstance* instance);
