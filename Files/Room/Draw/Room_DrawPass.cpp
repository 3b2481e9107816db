// The room pass of one view: the clear the room asks for, the draw-begin
// events, the layers (or, for rooms without layers, the legacy draw of
// backgrounds, instances and tiles merged by depth, and foregrounds), the
// draw-end events.
#include <algorithm>
#include <utility>

#include "Files/Background/Background_Class.h"
#include "Files/Background/Background_Main.h"
#include "Files/Event/Event_Perform.h"
#include "Files/Event/Event_State.h"
#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/Object_Def.h"
#include "Files/Particle/Particle_Draw.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Draw/Room_Draw.h"
#include "Files/Room/Room_Walk.h"
#include "Files/Run/Run_Hooks.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Files/Debug/Profiler/Profiler.h"

CInstance* g_InstanceBeingDrawn = nullptr;

bool Draw_TouchesCullRect(float x, float y, float width, float height, const GRIntRect& rect) {
  float x1 = x, x2 = x + width, y1 = y, y2 = y + height;
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  return x2 >= static_cast<float>(rect.left) && x1 <= static_cast<float>(rect.right) &&
         y2 >= static_cast<float>(rect.top) && y1 <= static_cast<float>(rect.bottom);
}

namespace {

// The depths the legacy draw puts backgrounds, foregrounds and what comes
// after them at, and the nearest an instance or tile is drawn.
constexpr float kBackgroundDepth = 12000.0f, kForegroundDepth = -12000.0f, kAfterDepth = -13000.0f;
constexpr float kNearestDepth = 11000.0f;

// The room's clear: depth and stencil always, the colour when the room
// shows it; nothing unless the room asks for a clear or shows its colour.
void ClearRoom(const CRoomDef* room) {
  int32_t flags = room->clearDisplayBuffer ? 2 : 0;
  uint32_t colour = 0;
  if (room->showBackgroundColour) {
    flags |= 1;
    colour = 0xFF000000u | (static_cast<uint32_t>(room->backgroundColour) & 0xFFFFFFu);
  }
  if (flags == 0) return;
  const int64_t start = Run_Now();
  GR_D3D_Clear(colour, 1.0f, 0, flags | 6);
  g_DrawClearTime += Run_Now() - start;
}

// The visible legacy backgrounds of one kind tiled over the rectangle.
void DrawBackgrounds(const CRoomDef* room, const GRIntRect& rect, bool foregrounds) {
  for (const RoomBackground& b : room->backgrounds) {
    if (!b.visible || (b.foreground != 0) != foregrounds) continue;
    const CBackground* background = Background_Get(b.index);
    if (!background) continue;
    background->DrawTiled(b.x, b.y, b.xscale, b.yscale, b.htiled != 0, b.vtiled != 0, static_cast<float>(rect.left),
                          static_cast<float>(rect.top), static_cast<float>(rect.right - rect.left),
                          static_cast<float>(rect.bottom - rect.top), static_cast<uint32_t>(b.blend), b.alpha);
  }
}

void DrawTile(const RoomTile& t, const GRIntRect& rect) {
  Draw_SetDepth(t.depth < kNearestDepth ? t.depth : kNearestDepth);
  const CBackground* background = Background_Get(t.index);
  if (!background || !Draw_TouchesCullRect(t.x, t.y, static_cast<float>(t.width) * t.xscale,
                                           static_cast<float>(t.height) * t.yscale, rect))
    return;
  background->DrawPart(static_cast<float>(t.left), static_cast<float>(t.top), static_cast<float>(t.width),
                       static_cast<float>(t.height), t.x, t.y, t.xscale, t.yscale, static_cast<uint32_t>(t.blend),
                       t.alpha);
}

void DrawInstanceAtDepth(CInstance* instance) {
  Draw_SetDepth(instance->depth < kNearestDepth ? instance->depth : kNearestDepth);
  Draw_Instance(instance);
}

// Particle depths run from the highest down until -1e8 or below.
bool ParticleDepthLeft(float depth) { return depth > -1e8f; }

// Draws the systems at that depth; the next lower depth.
float DrawParticleDepth(float depth) {
  ParticleSystem_DrawAtDepth(depth);
  return ParticleSystem_GetNextDepth(depth);
}

// The next drawable instance from `at` on (the draw list runs from the
// deepest instance).
CInstance* NextDrawable(CInstance* at) {
  while (at && !Draw_IsDrawable(at)) at = at->roomNext;
  return at;
}

void DrawLegacy(CRoomDef* room, const GRIntRect& rect) {
  Draw_SetDepth(kBackgroundDepth);
  DrawBackgrounds(room, rect, false);
  if (room->tileCount > 0 || !room->active.head) {
    Legacy_DrawMerged(rect);
  } else if (ParticleSystem_GetMaxDepth() > PARTICLE_NO_DEPTH) {
    Legacy_DrawInstancesAndParticles(rect);
  } else {
    Room_ForEachFromHead(room->active, [](CInstance* i) {
      if (Draw_IsDrawable(i)) Draw_Instance(i);
    });
  }
  Draw_SetDepth(kForegroundDepth);
  DrawBackgrounds(room, rect, true);
  Draw_SetDepth(kAfterDepth);
}

}  // namespace

bool Draw_IsDrawable(const CInstance* instance) {
  return (instance->flags & INSTANCE_VISIBLE) && !(instance->flags & (INSTANCE_DESTROYED | INSTANCE_DEACTIVATED));
}

void Draw_Instance(CInstance* instance) {
  if (ObjectDef_HasEvent(instance->objectDef, EV_DRAW, EV_DRAW_NORMAL)) {
    g_InstanceBeingDrawn = instance;
    PerformEvent_Catch(instance, instance, EV_DRAW, EV_DRAW_NORMAL);
    g_InstanceBeingDrawn = nullptr;
    return;
  }
  const CSprite* sprite = Sprite_Get(instance->sprite_index);
  if (!sprite) return;
  if (instance->flags & INSTANCE_DEFAULT_TRANSFORM) {
    sprite->DrawInstanceSimple(instance);
  } else {
    sprite->DrawInstance(instance);
  }
}

void DrawTheRoom(const GRIntRect& rect) {
  QZ_PROFILE(PROFILE_SECTION, PROFILE_DrawTheRoom);
  CRoomDef* room = g_CurrentRoom;
  GR_SetCullViewportRect(rect.left, rect.top, rect.right, rect.bottom);
  if (!room) return;
  ClearRoom(room);
  DrawEvent_Pass(rect, EV_DRAW, EV_DRAW_BEGIN);
  if (room->layers.first) {
    Layers_Draw(rect);
  } else {
    DrawLegacy(room, rect);
  }
  DrawEvent_Pass(rect, EV_DRAW, EV_DRAW_END);
}

void Legacy_DrawMerged(const GRIntRect& rect) {
  CRoomDef* room = g_CurrentRoom;
  if (!room) return;
  int32_t tile = 0;
  CInstance* instance = NextDrawable(room->active.head);
  float particles = ParticleSystem_GetMaxDepth();
  for (;;) {
    while (tile < room->tileCount && !room->tiles[tile].visible) ++tile;
    const bool tilesLeft = tile < room->tileCount;
    const bool particlesLeft = ParticleDepthLeft(particles);
    if (!tilesLeft && !instance && !particlesLeft) break;
    // A particle depth goes before an instance only when deeper, before a tile also at its depth.
    if (particlesLeft && (!instance || particles > instance->depth) &&
        (!tilesLeft || particles >= room->tiles[tile].depth)) {
      Draw_SetDepth(std::min(particles, kNearestDepth));
      particles = DrawParticleDepth(particles);
      continue;
    }
    // A tile goes first only when it lies deeper than the next instance.
    if (tilesLeft && (!instance || room->tiles[tile].depth > instance->depth)) {
      DrawTile(room->tiles[tile++], rect);
      continue;
    }
    CInstance* next = instance->roomNext;
    DrawInstanceAtDepth(instance);
    instance = NextDrawable(next);
  }
  GR_Batch_Flush();
}

void Legacy_DrawInstancesAndParticles(const GRIntRect&) {
  CRoomDef* room = g_CurrentRoom;
  if (!room) return;
  // The drawing depth stays as the caller set it.
  CInstance* instance = NextDrawable(room->active.head);
  float particles = ParticleSystem_GetMaxDepth();
  while (instance || ParticleDepthLeft(particles)) {
    if (ParticleDepthLeft(particles) && (!instance || particles > instance->depth)) {
      particles = DrawParticleDepth(particles);
      continue;
    }
    CInstance* next = instance->roomNext;
    Draw_Instance(instance);
    instance = NextDrawable(next);
  }
}
