// The copy that instance_copy, room copies and room persistence make.
#include <algorithm>

#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_RTree.h"

// Members already on the receiver stay unless the source overwrites them
// (every caller passes a freshly made instance). A skeleton is copied with
// its pose, tracks, skin, attachments and mixes.
void CInstance::CopyFrom(CInstance* other, bool joinLists) {
  // Has to run while objectDef still names the old definition, since the pointer is overwritten
  // below.
  Object_RemoveInstance(objectDef, this);
  // With no cached count, GetImageIndex won't rescale the copied image_index by the receiver's old
  // frame count.
  frameCountCache = -1;
  id = other->id;
  // Written directly, as SetSpriteIndex could reset image_index and build a fresh skeleton.
  sprite_index = other->sprite_index;
  seqHeadPos = other->seqHeadPos;
  seqHeadPrev = other->seqHeadPrev;
  seqHeadDir = other->seqHeadDir;
  image_index = other->image_index;
  image_speed = other->image_speed;
  image_xscale = other->image_xscale;
  image_yscale = other->image_yscale;
  image_angle = other->image_angle;
  image_alpha = other->image_alpha;
  image_blend = other->image_blend;
  mask_index = other->mask_index;
  depth = other->depth;
  x = other->x, y = other->y, xstart = other->xstart, ystart = other->ystart;
  xprevious = other->xprevious, yprevious = other->yprevious;
  direction = other->direction, speed = other->speed, friction = other->friction;
  gravity_direction = other->gravity_direction, gravity = other->gravity;
  // All four motion values are copied, so none is derived again and rounded by Snap.
  hspeed = other->hspeed, vspeed = other->vspeed;
  if (other->flags & INSTANCE_BBOX_DIRTY) {
    flags |= INSTANCE_BBOX_DIRTY;
    RTree_MarkInstanceDirty(this);
  } else {
    flags &= ~INSTANCE_BBOX_DIRTY;
  }
  bbox_left = other->bbox_left, bbox_top = other->bbox_top;
  bbox_right = other->bbox_right, bbox_bottom = other->bbox_bottom;
  object_index = other->object_index;
  objectDef = other->objectDef;
  if (joinLists) Object_AddInstance(objectDef, this);
  std::copy(std::begin(other->alarm), std::end(other->alarm), alarm);
  CopyVariablesFrom(other);
  // Replaces the whole flag word, including the bits changed above and those set while joining the
  // object's lists.
  flags = other->flags;
  // The record may not exist until the setters have run, so pathRec is read after them. A source
  // without a record leaves the receiver's alone.
  if (const InstancePath* p = other->pathRec) {
    SetPathIndex(p->pathIndex);
    SetPathPosition(p->position);
    InstancePath* q = pathRec;
    q->speed = p->speed;
    q->scale = p->scale;
    q->orientation = p->orientation;
    q->endAction = p->endAction;
    q->positionPrevious = p->positionPrevious;
    q->timelineIndex = p->timelineIndex;
    q->timelinePositionPrevious = p->timelinePositionPrevious;
    q->timelinePosition = p->timelinePosition;
    q->timelineSpeed = p->timelineSpeed;
  }
  reserved[0] = other->reserved[0];
  reserved[1] = other->reserved[1];
  // The receiver gets its own skeleton object, because each instance releases its skeleton in its
  // destructor and a shared one would be released twice.
  if (other->skeleton && other->skeleton->HasSkeleton()) {
    SkeletonInstance_Release(skeleton);
    skeleton = new CSkeletonInstance(other->skeleton->Sprite());
    skeleton->spriteIndex = other->skeleton->spriteIndex;
    skeleton->CopyFrom(*other->skeleton);
  }
  layerId = other->layerId;
}
