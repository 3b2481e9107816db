// The per-step animation of the current room's layers: each layer moves by
// its speeds, and background and sprite elements advance their frames.
// Sprites play their frames by image speed, or, when they carry their own
// sequence with a frames track, along that sequence (raising its messages);
// tilemaps advance with their tilesets' frame time.
#include <cmath>
#include <cstdint>

#include "Files/Background/Background_Class.h"
#include "Files/Background/Background_Main.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Run/Run_FrameTimer.h"
#include "Files/Sequence/Sequence_Play.h"
#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Sequence/Sequence_SpriteFrames.h"
#include "Files/Sprite/Table/Sprite_Class.h"
#include "Files/Sprite/Table/Sprite_Main.h"

namespace {

// A skeleton sprite counts the frames of its first animation (at least one).
int32_t FrameCount(int32_t spriteIndex) {
  const CSprite* sprite = Sprite_Get(spriteIndex);
  if (!sprite) return 0;
  if (sprite->type != SPRITE_TYPE_SKELETON) return sprite->frameCount;
  const CSkeletonSprite* skeleton = sprite->GetSkeleton();
  const float frames = skeleton ? SkeletonAnimation_FrameRate(sprite) * skeleton->GetFirstAnimationDuration() : 0;
  // An animation read from the file may last longer than a count can hold.
  if (!(frames >= 1)) return 1;
  return frames < 2147483520.0f ? static_cast<int32_t>(frames + 0.5f) : INT32_MAX;
}

// Speed type 1 counts frames per game frame, any other per second.
float Advance(float index, float speed, int32_t speedType) {
  if (speedType == 1) return index + speed;
  const double fps = FrameTimer::GetFPS();
  return fps != 0 ? static_cast<float>(index + speed / fps) : index;
}

// Wrapped once into 0 .. n.
float WrapOnce(float index, int32_t n) {
  if (n <= 0) return index;
  if (index >= static_cast<float>(n)) return index - static_cast<float>(n);
  if (index < 0) return index + static_cast<float>(n);
  return index;
}

// One step of the tileset's animation, wrapped at its frames per tile. A
// tileset without frame timing (or a game speed of 0) leaves the frame:
// the step would be infinite and the frame NaN, or the frame negative.
void AdvanceTilemap(CLayerTilemapElement* t) {
  const CBackground* tileset = Background_Get(t->tileset);
  if (!tileset) return;
  const CTileLayout& l = tileset->GetTileLayout();
  const double fps = FrameTimer::GetFPS();
  if (l.frameTime <= 0 || l.framesPerTile <= 0 || !(fps > 0)) return;
  const double frame = double(t->frame) + 1000000.0 / double(l.frameTime) / fps;
  // A remainder just below the count may round up to it in single precision.
  const float wrapped = static_cast<float>(std::fmod(frame, double(l.framesPerTile)));
  t->frame = wrapped < static_cast<float>(l.framesPerTile) ? wrapped : 0.0f;
}

// A sprite whose frames come from its own sequence; false without one.
bool AnimateAlongSequence(CLayerSpriteElement* s) {
  const CSprite* sprite = Sprite_Get(s->spriteIndex);
  const CSequence* q = sprite ? sprite->GetSequence() : nullptr;
  if (!q || !Sequence_FramesTrack(q)) return false;
  const double fps = FrameTimer::GetFPS();
  const double perFrame = sprite->speedType == 0 ? fps : 1.0;
  if (perFrame == 0) return true;
  const float from = s->framePosition;
  const float step = static_cast<float>(sprite->playbackSpeed / perFrame) * s->imageSpeed;
  bool wrapped = false;
  Sequence_AdvanceFrames(q, &s->framePosition, &s->frameDirection, step, &wrapped);
  s->imageIndex = Sequence_FrameAt(q, s->framePosition);
  Sprite_CollectMessageEvents(const_cast<CSequence*>(q), s->id, fps, s->imageSpeed, s->frameDirection, from,
                              s->framePosition);
  return true;
}

// False when the layer's walk stops here.
bool Animate(CRoomLayerElement* e) {
  switch (e->kind) {
    case LAYER_ELEMENT_BACKGROUND: {
      LayerBackground* b = static_cast<CLayerBackgroundElement*>(e)->data;
      if (b) b->imageIndex = WrapOnce(Advance(b->imageIndex, b->imageSpeed, b->speedType), FrameCount(b->sprite));
      return true;
    }
    case LAYER_ELEMENT_SPRITE: {
      auto* s = static_cast<CLayerSpriteElement*>(e);
      if (AnimateAlongSequence(s)) return true;
      s->imageIndex = WrapOnce(Advance(s->imageIndex, s->imageSpeed, s->speedType), FrameCount(s->spriteIndex));
      return true;
    }
    case LAYER_ELEMENT_TILEMAP:
      AdvanceTilemap(static_cast<CLayerTilemapElement*>(e));
      return true;
    case LAYER_ELEMENT_INSTANCE: {
      const CInstance* instance = static_cast<CLayerInstanceElement*>(e)->instance;
      return !(instance && (instance->flags & INSTANCE_DEACTIVATED));
    }
    default:
      return true;
  }
}

}  // namespace

void Layer_AnimateElements(CRoomDef* room) {
  if (!Layer_SystemActive() || !room) return;
  for (CRoomLayer* layer = room->layers.first; layer; layer = layer->next) {
    layer->x += layer->hspeed;
    layer->y += layer->vspeed;
    for (CRoomLayerElement* e = layer->elements.first; e && Animate(e); e = e->next) {
    }
  }
}
