// Position, transform and the coupled speed / direction / hspeed / vspeed
// quartet, with friction and gravity. Angles are degrees, counter-clockwise
// on screen with y down; trigonometry runs in double and is stored as float.
#include <cmath>

#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_RTree.h"
#include "Files/Sequence/Sequence_Main.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Files/Support/Support_Constants.h"

namespace {
// Below this distance a value counts as whole: the float cosine of 90 degrees, about -0.00000004,
// becomes 0, while 0.001 is kept.
constexpr double kSnap = 0.0001;

float Radians(float degrees) { return degrees * kPiF / 180.0f; }

// Values a hair away from an integer are taken as the integer (cos 90 etc.).
float Snap(float v) {
  float n = std::nearbyint(v);
  return std::fabs(double(v) - double(n)) < kSnap ? n : v;
}
}  // namespace

// Does not compute the box; it flags it, and Compute_BoundingBox runs when a collision test next
// needs it.
void CInstance::MarkDirty() {
  flags |= INSTANCE_BBOX_DIRTY;
  RTree_MarkInstanceDirty(this);
}

void CInstance::SetPosition(float px, float py) {
  // An instance with a skeleton is marked even when it stays put, since its box depends on the
  // pose as well as on x and y.
  if (!skeleton && px == x && py == y) return;
  x = px;
  y = py;
  MarkDirty();
}

// The flag sums up five fields, so code that changes one of them has to call this afterwards or
// the flag goes stale.
void CInstance::UpdateDefaultTransformFlag() {
  if (image_xscale == 1 && image_yscale == 1 && image_angle == 0 && image_blend == 0xFFFFFF && image_alpha == 1)
    flags |= INSTANCE_DEFAULT_TRANSFORM;
  else
    flags &= ~INSTANCE_DEFAULT_TRANSFORM;
}

void CInstance::SetImageXScale(float value) {
  if (value == image_xscale) return;
  image_xscale = value;
  UpdateDefaultTransformFlag();
  MarkDirty();
}

void CInstance::SetImageYScale(float value) {
  if (value == image_yscale) return;
  image_yscale = value;
  UpdateDefaultTransformFlag();
  MarkDirty();
}

void CInstance::SetImageAngle(float value) {
  if (value == image_angle) return;
  image_angle = value;
  UpdateDefaultTransformFlag();
  MarkDirty();
}

void CInstance::SetMaskIndex(int32_t value) {
  if (value == mask_index) return;
  mask_index = value;
  MarkDirty();
}

// A new sprite brings its own skeleton (the old one goes); an image index
// past its frames starts over, and so does the head of the sprite's own
// frame sequence.
void CInstance::SetSpriteIndex(int32_t value) {
  if (value == sprite_index) return;
  // The cached count belongs to the old sprite; kept, it would make GetImageIndex rescale by an
  // unrelated ratio.
  frameCountCache = -1;
  sprite_index = value;
  CSprite* sprite = Sprite_Get(value);
  int32_t frames = 0;
  if (sprite) {
    frames = sprite->frameCount;
    SkeletonInstance_Release(skeleton);
    skeleton = nullptr;
    if (sprite->type == SPRITE_TYPE_SKELETON) GetSkeletonInstance();
  }
  // With 4 frames, 3.7 truncates to 3 and stays, while 4.0 starts over. Without a sprite the count
  // is 0, so index 0 and above also reset.
  if (std::trunc(image_index) >= float(frames)) {
    const CSequenceKey* keys = nullptr;
    int32_t count = 0;
    if (sprite && Sequence_GetFramesTrackKeys(sprite->GetSequence(), &keys, &count)) seqHeadPos = keys[0].start;
    image_index = 0;
  }
  MarkDirty();
}

// A skeleton's frames are its track 0 animation's: when that count
// changes, image_index keeps its place in the animation.
float CInstance::GetImageIndex() {
  CSprite* sprite = Sprite_Get(sprite_index);
  if (!sprite || sprite->type != SPRITE_TYPE_SKELETON) return image_index;
  CSkeletonInstance* s = GetSkeletonInstance();
  if (!s || !s->HasSkeleton()) return image_index;
  const float n = std::trunc(s->GetImageIndex(sprite, 0));
  // If the count goes from 10 to 20, image_index 5 becomes 10, still halfway. The skeleton's last
  // frame is scaled by the same ratio to stay in step. The first call finds no cached count and
  // just records one.
  if (n > 0 && frameCountCache > 0 && n != frameCountCache) {
    image_index *= n / frameCountCache;
    s->ScaleLastFrame(n / frameCountCache);
  }
  frameCountCache = n;
  return image_index;
}

// Leaves image_index and the cached count alone, so asking for the number of frames never triggers
// the rescaling in GetImageIndex.
int32_t CInstance::GetImageNumber() {
  CSprite* sprite = Sprite_Get(sprite_index);
  if (!sprite) return 0;
  if (sprite->type != SPRITE_TYPE_SKELETON) return sprite->frameCount;
  CSkeletonInstance* s = GetSkeletonInstance();
  return s && s->HasSkeleton() ? static_cast<int32_t>(s->GetImageIndex(sprite, 0)) : 0;
}

// A negative speed is kept as given and reverses hspeed and vspeed. Setting either component later
// recomputes speed as a length, which is never negative.
void CInstance::SetSpeed(float value) {
  if (value == speed) return;
  speed = value;
  ComputeHVSpeed();
}

void CInstance::SetDirection(float value) {
  // Brings the angle into one turn: 730 becomes 10, and -90 becomes 270 because fmod keeps the
  // sign.
  float d = std::fmod(value, 360.0f);
  if (d < 0) d += 360.0f;
  direction = d;
  ComputeHVSpeed();
}

void CInstance::SetHSpeed(float value) {
  if (value == hspeed) return;
  hspeed = value;
  ComputeSpeedDirection();
}

void CInstance::SetVSpeed(float value) {
  if (value == vspeed) return;
  vspeed = value;
  ComputeSpeedDirection();
}

// The vertical part is subtracted because y points down: direction 90 with amount 2 lowers vspeed
// by 2. Speed and direction are then derived from the new sum.
void CInstance::AddMotion(float dir, float amount) {
  double r = Radians(dir);
  hspeed += float(std::cos(r)) * amount;
  vspeed -= float(std::sin(r)) * amount;
  ComputeSpeedDirection();
}

void CInstance::ComputeSpeedDirection() {
  // Straight up, straight down and standing still get exact angles; an instance at rest ends with
  // direction 0.
  if (hspeed == 0) {
    direction = vspeed > 0 ? 270.0f : vspeed < 0 ? 90.0f : 0.0f;
  } else {
    // atan2 measures clockwise here because y points down, so the sign is flipped: (1, 1) gives 45
    // and becomes 315, and (1, -1) gives -45 and becomes 45.
    float a = float(std::atan2(double(vspeed), double(hspeed)) * 180.0 / double(kPiF));
    direction = a <= 0 ? -a : 360.0f - a;
  }
  // Snapping can lift 359.99995 to 360, which fmod then turns into 0.
  direction = std::fmod(Snap(direction), 360.0f);
  float sum = hspeed * hspeed + vspeed * vspeed;
  speed = Snap(float(std::sqrt(double(sum))));
  MarkDirty();
}

// Direction 90 at speed 4 gives hspeed 0 and vspeed -4; Snap removes the tiny rest the cosine
// leaves.
void CInstance::ComputeHVSpeed() {
  double r = Radians(direction);
  hspeed = Snap(float(std::cos(r)) * speed);
  vspeed = Snap(float(std::sin(r)) * -speed);
  MarkDirty();
}

void CInstance::ApplyFrictionAndGravity() {
  if (friction != 0) {
    float s = speed;
    // Friction works toward zero from either sign: with 0.5, speed 3 becomes 2.5 and -3 becomes
    // -2.5.
    float n = s > 0 ? s - friction : s + friction;
    bool changed = true;
    // A step past zero stops the instance instead of reversing it: 0.3 less 0.5 would be -0.2, so
    // speed becomes 0.
    if ((s > 0 && n < 0) || (s < 0 && n > 0))
      speed = 0;
    else if (s == 0 || n == s)
      changed = false;
    else
      speed = n;
    if (changed) ComputeHVSpeed();
  }
  // Runs after friction, so gravity is added to the components friction has already reduced.
  // Direction 270 with gravity 0.5 raises vspeed by 0.5, which is downward.
  if (gravity != 0) {
    double r = Radians(gravity_direction);
    hspeed += float(std::cos(r)) * gravity;
    vspeed -= float(std::sin(r)) * gravity;
    ComputeSpeedDirection();
  }
}
