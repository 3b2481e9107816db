// CInstance's skeleton: made on first use for a skeleton sprite, remade
// when the sprite changes, and its box for the collision tests.
#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Object/CInstance.h"
#include "Files/Sprite/Table/Sprite_Class.h"
#include "Files/Sprite/Table/Sprite_Main.h"

// An instance that is already held is dropped when it was made for another sprite index, or when
// the same index now yields different skeleton data, so a replaced sprite is never posed from its
// old data.
CSkeletonInstance* CInstance::GetSkeletonInstance() {
  CSprite* sprite = Sprite_Get(sprite_index);
  CSkeletonSprite* data = sprite && sprite->type == SPRITE_TYPE_SKELETON ? sprite->GetSkeleton() : nullptr;
  if (skeleton && (skeleton->spriteIndex != sprite_index || skeleton->Sprite() != data)) {
    SkeletonInstance_Release(skeleton);
    skeleton = nullptr;
  }
  // Data that is not valid creates nothing, but an instance that already matches it is still
  // returned.
  if (!data || !data->IsValid()) return skeleton;
  if (!skeleton) {
    skeleton = new CSkeletonInstance(data);
    skeleton->spriteIndex = sprite_index;
  }
  return skeleton;
}

// The box is copied across only once it has been worked out, so a false result leaves the
// instance's bbox and flags as they were.
bool Instance_SkeletonBox(CInstance* inst) {
  CSkeletonInstance* s = inst->mask_index < 0 ? inst->GetSkeletonInstance() : nullptr;
  if (!s || !s->HasSkeleton()) return false;
  int32_t box[4] = {};
  if (!s->GetBoundingBox(box, inst->image_index, inst->x, inst->y, inst->image_xscale, inst->image_yscale,
                         inst->image_angle))
    return false;
  inst->bbox_left = box[0], inst->bbox_top = box[1], inst->bbox_right = box[2], inst->bbox_bottom = box[3];
  inst->flags &= ~INSTANCE_BBOX_DIRTY;
  inst->flags |= INSTANCE_PRECISE;
  return true;
}
