// The instance spatial index: the bounding boxes of the instances that can
// take part in collisions. Instances are filed lazily: moving one only marks
// it dirty; consumers bring the index up to date first
// (RTree_UpdateDirtyInstances). An instance belongs in the index when it is
// neither destroyed nor deactivated (or is filed already), its object may
// enter the index (object flag 0x10) and either every instance is wanted
// (g_AllInstancesInTree), its object takes part in collisions (0x08) or is
// queried (0x20), or the instance is solid. INSTANCE_IN_TREE is set exactly
// while an instance is filed.
//
// The room module's index is a list; another may be installed (tests).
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

// Files the instance (making the index when there is none): its box is
// recomputed, and it is queued for the next collision check when its
// object has collision events.
void RTree_InsertInstance(CInstance* instance);
// Whether an index is installed.
bool RTree_Exists();
// Deletes the room module's index (every filed instance loses its flag) and
// forgets the dirty and collision-check lists; an installed foreign index stays.
void RTree_Destroy();
// A new index filled from the current room's active instances; with
// clearQueryFlags every object loses its queried flag first.
void RTree_RebuildFromRoom(bool clearQueryFlags);
// Recomputes and re-files every dirty active instance.
void RTree_UpdateDirtyInstances();
// Calls visit for every filed instance whose box overlaps the rectangle
// (edges inclusive), in filing order, until it answers false; the count visited.
using RTreeVisitor = bool (*)(CInstance* instance, void* context);
int RTree_Search(int left, int top, int right, int bottom, RTreeVisitor visit, void* context);
// The instance is queued for the next collision check.
void RTree_MarkForCollisionCheck(CInstance* instance);
// Whether the instance is queued for the next collision check / dirty.
bool RTree_IsMarkedForCollisionCheck(const CInstance* instance);
bool RTree_IsDirty(const CInstance* instance);
// The number of filed instances.
int RTree_Count();
