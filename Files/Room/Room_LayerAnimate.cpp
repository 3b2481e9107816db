// The per-step animation of the current room's layers: each layer moves by
// its speeds, and background and sprite elements advance their frames.
// Sprites play their frames by image speed (the sprite records carry no
// frame sequences); tilemaps animate with their tilesets' frame timing,
// which the tileset records do not carry yet.
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Run/Run_FrameTimer.h"
#include "Files/Sprite/Sprite_Main.h"

namespace {

// Skeletal sprites count one frame without their animation's length.
int32_t FrameCount(int32_t spriteIndex) {
  const CSprite* sprite = Sprite_Get(spriteIndex);
  if (!sprite) return 0;
  return sprite->type == SPRITE_TYPE_SKELETON ? 1 : sprite->frameCount;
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
      s->imageIndex = WrapOnce(Advance(s->imageIndex, s->imageSpeed, s->speedType), FrameCount(s->spriteIndex));
      return true;
    }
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
