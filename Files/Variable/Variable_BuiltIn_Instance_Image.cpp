// Bounding box, sprite, image and mask.
#include "Files/Code/Code_Args.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Files/Variable/Variable_BuiltIn_Instance.h"

using namespace BuiltinValue;
using namespace BuiltinInstance;

namespace {

// Edge is a pointer to member passed as a template argument, so one body yields a separate getter
// for each box side, all with the plain signature that Bind takes.
template <int32_t CInstance::*Edge>
bool GetBBox(CInstance* self, int32_t, RValue* out) {
  // The stored edges are stale while the dirty flag is set. The box must be computed before the
  // field is loaded, or the read would return an old edge.
  if (self->flags & INSTANCE_BBOX_DIRTY) Compute_BoundingBox(self, true);
  return Real(out, self->*Edge);
}

// Goes through the instance's method instead of storing the field, although the getter bound
// beside it reads sprite_index directly.
bool SetSpriteIndex(CInstance* self, int32_t, RValue* value) {
  self->SetSpriteIndex(RValue_ToInt32(value));
  return true;
}

bool GetImageIndex(CInstance* self, int32_t, RValue* out) { return Real(out, self->GetImageIndex()); }
// Not wrapped into the frame count.
bool SetImageIndex(CInstance* self, int32_t, RValue* value) {
  // The getter asks GetImageIndex() instead of reading this field, so do not assume that a read
  // returns the number stored here.
  self->image_index = Narrowed(value);
  return true;
}

// A NaN speed counts as animating.
bool GetImageSingle(CInstance* self, int32_t, RValue* out) {
  // At speed 0.5 this reads -1; at speed 0 it reads the current frame index.
  return Real(out, self->image_speed != 0 ? -1.0 : double(self->GetImageIndex()));
}
bool SetImageSingle(CInstance* self, int32_t, RValue* value) {
  // A negative number resumes animation at speed 1, whatever the speed was before, and leaves
  // image_index alone. Writing 3 stores 3 and stops the animation, so a later read reports a frame
  // and not -1.
  if (Number(value) < 0) {
    self->image_speed = 1;
    return true;
  }
  self->image_index = Narrowed(value);
  self->image_speed = 0;
  return true;
}

bool GetImageNumber(CInstance* self, int32_t, RValue* out) { return Real(out, self->GetImageNumber()); }

// A sprite dimension scaled in single precision; 0 without a sprite.
template <int32_t CSprite::*Dimension, float CInstance::*Scale>
bool GetSpriteScaled(CInstance* self, int32_t, RValue* out) {
  // The scale keeps its sign: a width of 32 with an image_xscale of -1.5 reads -48. The origin
  // offsets are scaled the same way.
  const CSprite* sprite = Sprite_Get(self->sprite_index);
  return Real(out, sprite ? float(sprite->*Dimension) * (self->*Scale) : 0.0f);
}

bool SetImageAlpha(CInstance* self, int32_t, RValue* value) {
  self->image_alpha = Narrowed(value);
  // Must follow the store, because the method takes no argument and can see the new alpha only
  // through the field.
  self->UpdateDefaultTransformFlag();
  return true;
}

bool GetImageBlend(CInstance* self, int32_t, RValue* out) { return Real(out, self->image_blend); }
bool SetImageBlend(CInstance* self, int32_t, RValue* value) {
  // Taken as an unsigned 32-bit value, so a blend with its top bit set is not turned negative.
  self->image_blend = Arg_GetUInt32(value, 0);
  self->UpdateDefaultTransformFlag();
  return true;
}

bool SetMaskIndex(CInstance* self, int32_t, RValue* value) {
  self->SetMaskIndex(NarrowedRounded(value));
  return true;
}

}  // namespace

// A nullptr in the last place means the variable has no setter. Scales and angle are written
// through CInstance methods, while image_speed is a plain store.
void Variable_BuiltIn_RegisterInstanceImage() {
  Bind("bbox_left", GetBBox<&CInstance::bbox_left>, nullptr);
  Bind("bbox_right", GetBBox<&CInstance::bbox_right>, nullptr);
  Bind("bbox_top", GetBBox<&CInstance::bbox_top>, nullptr);
  Bind("bbox_bottom", GetBBox<&CInstance::bbox_bottom>, nullptr);
  Bind("sprite_index", GetInt<&CInstance::sprite_index>, SetSpriteIndex);
  Bind("image_index", GetImageIndex, SetImageIndex);
  Bind("image_single", GetImageSingle, SetImageSingle);
  Bind("image_number", GetImageNumber, nullptr);
  Bind("sprite_width", GetSpriteScaled<&CSprite::width, &CInstance::image_xscale>, nullptr);
  Bind("sprite_height", GetSpriteScaled<&CSprite::height, &CInstance::image_yscale>, nullptr);
  Bind("sprite_xoffset", GetSpriteScaled<&CSprite::xOrigin, &CInstance::image_xscale>, nullptr);
  Bind("sprite_yoffset", GetSpriteScaled<&CSprite::yOrigin, &CInstance::image_yscale>, nullptr);
  Bind("image_xscale", GetFloat<&CInstance::image_xscale>, SetThrough<&CInstance::SetImageXScale>);
  Bind("image_yscale", GetFloat<&CInstance::image_yscale>, SetThrough<&CInstance::SetImageYScale>);
  Bind("image_angle", GetFloat<&CInstance::image_angle>, SetThrough<&CInstance::SetImageAngle>);
  Bind("image_alpha", GetFloat<&CInstance::image_alpha>, SetImageAlpha);
  Bind("image_blend", GetImageBlend, SetImageBlend);
  Bind("image_speed", GetFloat<&CInstance::image_speed>, SetFloat<&CInstance::image_speed>);
  Bind("mask_index", GetInt<&CInstance::mask_index>, SetMaskIndex);
}
