// The instance spatial index: the bounding boxes of the instances that can
// take part in collisions, in one R-tree (Room_RTreeCore). Instances are
// filed lazily: moving one only puts it on the dirty list; consumers bring
// the index up to date first (RTree_UpdateDirtyInstances). An instance
// belongs in the index when it is neither destroyed nor deactivated (or is
// filed already), its object may enter the index (object flag 0x10) and
// either every instance is wanted (g_AllInstancesInTree), its object takes
// part in collisions (0x08) or is queried (0x20), or the instance is solid.
//
// An instance is filed under the rectangle it carries in treeBox, and taken
// out by that rectangle, whatever its bounding box has become since; so no
// entry outlives its instance. INSTANCE_IN_TREE mirrors treeFiled.
//
// Beside the index: the dirty list and the collision-check list, intrusive
// through each instance's dirtyLink and collisionLink (nothing allocated).
//
// Tests may install their own receiver of the three notifications the
// instance code sends (RTree_Set).
#pragma once

#include "Files/Room/Index/Room_RTreeCore.h"

class IRTree {
 public:
  virtual ~IRTree() = default;
  virtual void MarkInstanceDirty(CInstance* instance) = 0;
  virtual void UpdateInstance(CInstance* instance, const CInstanceBox& oldBox) = 0;
  virtual void RemoveInstance(CInstance* instance) = 0;
};

// Installs a receiver (null: the runner's own); returns the previous one.
IRTree* RTree_Set(IRTree* tree);

// The instance setters' notice after position, scale, angle, sprite, mask,
// speed, activation or object changes: onto the dirty list when its object
// has collision events or is queried or it is solid; onto the collision
// check list as well when its object has collision events.
void RTree_MarkInstanceDirty(CInstance* instance);
// The second half of the above on its own.
void RTree_MarkForCollisionCheck(CInstance* instance);
// After a bounding-box computation: re-files an instance that belongs (not
// when its ordered box is unchanged and it is filed already).
void RTree_UpdateInstance(CInstance* instance, const CInstanceBox& oldBox);
// Takes the instance out of the index and off both lists.
void RTree_RemoveInstance(CInstance* instance);
// A room's new instance: the index is made when needed, the box recomputed
// (which files it), and it is queued for the next collision check when its
// object has collision events.
void RTree_InsertInstance(CInstance* instance);
// Files the instance under its ordered box at once (collision queries),
// making the index when needed; nothing when it is filed already.
void RTree_FileInstance(CInstance* instance);

bool RTree_Exists();
// Deletes the index (every filed instance loses its flag) and empties both
// lists; the next use makes a new one.
void RTree_Destroy();
// The end of a run: an empty index and empty lists.
void RTree_Rebuild();
// A new index filled from the current room's active instances; with
// clearQueryFlags every object loses its queried flag first.
void RTree_RebuildFromRoom(bool clearQueryFlags);
// Recomputes (and so re-files) every dirty instance that is neither
// destroyed nor deactivated; the dirty list ends empty.
void RTree_UpdateDirtyInstances();

// Every filed instance whose box overlaps the rectangle (edges inclusive,
// corners in any order), until visit answers false; the number found.
using RTreeVisitor = CRTree::Visitor;
int RTree_Search(int left, int top, int right, int bottom, RTreeVisitor visit, void* context);
// Every filed instance whose box, maxima counted one further, the segment
// meets; the walk starts from the end with the smaller x.
int RTree_SearchLine(float x1, float y1, float x2, float y2, RTreeVisitor visit, void* context);

// --- the collision pass's lists ---
// Takes the head of the collision-check list off it (null when empty).
CInstance* RTree_TakeCollisionCheck();
// Keeps the instance for the next pass's collision check (the animated
// masks), on a list of its own until RTree_EndCollisionPass.
void RTree_KeepForRecheck(CInstance* instance);
// The collision-check list becomes what was kept for the re-check.
void RTree_EndCollisionPass();

// --- state, for the queries and checks ---
bool RTree_IsMarkedForCollisionCheck(const CInstance* instance);
bool RTree_IsDirty(const CInstance* instance);
// The number of filed instances.
int RTree_Count();
// The root's level (0: a single leaf; also without an index).
int RTree_RootLevel();
// The index itself, or null.
const CRTree* RTree_Get();
