// The layer walk of the room pass: every visible layer from the highest
// depth to the lowest at its drawing depth, its effect's methods, shader
// and scripts around its elements in list order; and the elements that
// take more than one draw: backgrounds (a sprite tiled or stretched, or a
// colour fill) and tilemaps. Sequence elements draw in Room_DrawSequence.cpp.
#include "Files/Background/Background_Class.h"
#include "Files/Background/Background_Main.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Event/Event_State.h"
#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Graphics/Graphics_TextureDraw.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_State.h"
#include "Files/Graphics_API/Device/TexturesM.h"
#include "Files/Graphics_API/Device/VertexBuilderM.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Draw/Room_Draw.h"
#include "Files/Room/Draw/Room_DrawSequence.h"
#include "Files/Room/Draw/Room_DrawTiles.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Room/Room_LayerWalk.h"
#include "Files/Particle/Particle_Draw.h"
#include "Files/Shader/Shader_Main.h"
#include "Files/Sprite/Table/Sprite_Main.h"

namespace {

constexpr int32_t kLayerDrawSubtype = 0;

// Replaces the top byte of the colour with the alpha, cut down to a whole number: 0.5 gives 127.5,
// so 127. The negated test also turns NaN into 0, and the upper limit keeps the shift from pushing
// bits out of the top byte.
uint32_t ColourWithAlpha(uint32_t colour, float alpha) {
  const float a = alpha * 255.0f;
  const uint32_t byte = !(a > 0.0f) ? 0u : (a >= 256.0f ? 255u : static_cast<uint32_t>(a));
  return (colour & 0xFFFFFFu) | byte << 24;
}

// The whole render target in the colour, whatever view and layer offset.
void FillTarget(uint32_t colour) {
  // With all three matrices at identity the corners at -1 and 1 are the edges of clip space, so no
  // camera or layer offset moves the quad.
  float saved[3][16], identity[16];
  for (int i = 0; i < 3; ++i) GR_Matrix_Get(i, saved[i]);
  Matrix_Identity(identity);
  for (int i = 0; i < 3; ++i) GR_Matrix_Set(i, identity);
  GR_State_PushState();
  GR_State_SetRenderState(GR_RS_CULLMODE, 0);
  const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
  // A current shader gets texture coordinates and a white texture, so one that multiplies its
  // sample by the vertex colour yields the plain colour. Without a shader or a white texture,
  // position and colour are enough.
  TextureD3D* white = Shader_GetCurrent() ? TextureD3D_GetWhite() : nullptr;
  if (white) {
    auto* v = static_cast<GRTexturedVertex*>(GR_Batch_Alloc(PR_TRIANGLESTRIP, white, 24, 4));
    for (int i = 0; i < 4; ++i) {
      v[i] = {(corners[i][0] + 1) * 0.5f, (1 - corners[i][1]) * 0.5f, colour, corners[i][0], corners[i][1], 1.0f};
    }
  } else {
    struct CColourVertex {
      float x, y, z;
      uint32_t colour;
    };
    auto* v = static_cast<CColourVertex*>(GR_Batch_Alloc(PR_TRIANGLESTRIP, nullptr, 16, 4));
    for (int i = 0; i < 4; ++i) v[i] = {corners[i][0], corners[i][1], 1.0f, colour};
  }
  // The quad has to be drawn before the matrices and state go back, else it would be transformed
  // by the view.
  GR_Batch_Flush();
  for (int i = 0; i < 3; ++i) GR_Matrix_Set(i, saved[i]);
  GR_State_PopState();
}

void DrawLegacyTiles(const CLayerOldTilemapElement* element, const CRoomLayer* layer, const GRIntRect& rect) {
  for (const LegacyTileBlock* block = element->blocks.first; block; block = block->next) {
    // The second limit keeps a count above the block's capacity from reading past its array.
    for (int32_t i = 0; i < block->used && i < LAYER_TILE_BLOCK_SIZE; ++i) {
      const LegacyTile& t = block->tiles[i];
      // The background field is looked up in the sprite table; a hidden tile takes the same way
      // out as one whose sprite is gone.
      const CSprite* sprite = t.visible ? Sprite_Get(t.background) : nullptr;
      if (!sprite || !Draw_TouchesCullRect(t.x, t.y, static_cast<float>(t.width) * t.xscale,
                                           static_cast<float>(t.height) * t.yscale, rect))
        continue;
      sprite->DrawPart(0, static_cast<float>(t.left), static_cast<float>(t.top), static_cast<float>(t.width),
                       static_cast<float>(t.height), t.x + layer->x, t.y + layer->y, t.xscale, t.yscale, t.blend,
                       t.alpha);
    }
  }
}

void DrawTile(const CLayerTileElement* t, const CRoomLayer* layer, const GRIntRect& rect) {
  const CSprite* sprite = t->visible ? Sprite_Get(t->spriteIndex) : nullptr;
  // Width times scale is negative for a mirrored tile: 32 at a scale of -2 spans 64 to the left,
  // which the test accepts.
  if (!sprite || !Draw_TouchesCullRect(t->x, t->y, static_cast<float>(t->width) * t->xscale,
                                       static_cast<float>(t->height) * t->yscale, rect))
    return;
  sprite->DrawPart(0, static_cast<float>(t->regionLeft), static_cast<float>(t->regionTop),
                   static_cast<float>(t->width), static_cast<float>(t->height), t->x + layer->x, t->y + layer->y,
                   t->xscale, t->yscale, t->blend, t->alpha);
}

void DrawSprite(const CLayerSpriteElement* s, const CRoomLayer* layer) {
  if (const CSprite* sprite = Sprite_Get(s->spriteIndex)) {
    sprite->Draw(s->imageIndex, s->x + layer->x, s->y + layer->y, s->xscale, s->yscale, s->angle, s->blend, s->alpha);
  }
}

// One element; false ends the layer's walk (an instance that is
// deactivated).
bool DrawElement(CRoomLayerElement* e, CRoomLayer* layer, const GRIntRect& rect) {
  switch (e->kind) {
    case LAYER_ELEMENT_BACKGROUND:
      Layer_DrawBackground(rect, layer, static_cast<CLayerBackgroundElement*>(e));
      break;
    case LAYER_ELEMENT_INSTANCE: {
      CInstance* instance = static_cast<CLayerInstanceElement*>(e)->instance;
      if (!instance) break;
      // This ends the layer instead of skipping one element, so whatever follows a deactivated
      // instance in the list is not drawn either.
      if (instance->flags & INSTANCE_DEACTIVATED) return false;
      // Instances a sequence made are drawn by their sequence.
      if (Draw_IsDrawable(instance) && !(instance->flags & INSTANCE_CREATED_BY_SEQUENCE)) Draw_Instance(instance);
      break;
    }
    case LAYER_ELEMENT_OLD_TILEMAP:
      DrawLegacyTiles(static_cast<CLayerOldTilemapElement*>(e), layer, rect);
      break;
    case LAYER_ELEMENT_SPRITE:
      DrawSprite(static_cast<CLayerSpriteElement*>(e), layer);
      break;
    case LAYER_ELEMENT_TILEMAP:
      // The zeros are placeholders: with a layer given, position and depth are worked out from the
      // element and the current state.
      Layer_DrawTilemap(rect, layer, static_cast<CLayerTilemapElement*>(e), 0, 0, 0);
      break;
    case LAYER_ELEMENT_TILE:
      DrawTile(static_cast<CLayerTileElement*>(e), layer, rect);
      break;
    case LAYER_ELEMENT_PARTICLE_SYSTEM:
      ParticleSystem_DrawElement(static_cast<CLayerParticleSystemElement*>(e)->systemIndex);
      break;
    case LAYER_ELEMENT_SEQUENCE:
      Layer_DrawSequence(rect, layer, static_cast<CLayerSequenceElement*>(e));
      break;
    default:
      break;
  }
  return true;
}

}  // namespace

void Layers_Draw(const GRIntRect& rect) {
  CRoomDef* room = g_CurrentRoom;
  if (!room) return;
  // The list runs from the nearest layer: the farthest is drawn first.
  CLayerWalk walk;
  for (CRoomLayer* layer = room->layers.last; layer; layer = walk.nextLayer) {
    // Taken before any script or event runs, since Begin allows for the layer going away meanwhile
    // and its links cannot be read then.
    walk.nextLayer = layer->previous;
    if (!layer->visible) continue;
    // Set before the bracket begins, so the effect's layer_begin and the begin script already draw
    // at this depth.
    Draw_SetDepth(Layer_DrawDepth(layer));
    CLayerBracket bracket(room, layer, EV_DRAW, kLayerDrawSubtype);
    // The layer may no longer exist here, so it is not touched again.
    if (!bracket.Begin()) continue;
    for (CRoomLayerElement* e = layer->elements.first; e; e = walk.nextElement) {
      // A Draw event may remove its own element, so the next one is taken first.
      walk.nextElement = e->next;
      // Leaving early still reaches End, which runs the end script and resets the shader.
      if (!DrawElement(e, layer, rect)) break;
    }
    bracket.End();
  }
  GR_Batch_Flush();
}

void Layer_DrawBackground(const GRIntRect& rect, const CRoomLayer* layer, const CLayerBackgroundElement* element) {
  const LayerBackground* b = element ? element->data : nullptr;
  if (!b || !b->visible) return;
  // An index that finds no sprite counts as a plain colour fill, in which the rectangle plays no
  // part.
  CSprite* sprite = Sprite_Get(b->sprite);
  if (!sprite) {
    FillTarget(ColourWithAlpha(b->blend, b->alpha));
    return;
  }
  float xscale = b->xscale, yscale = b->yscale;
  // Stretching replaces the element's own scales: a 320 by 240 sprite in a 1280 by 720 room gets 4
  // and 3. A side of 0 keeps its own scale, which avoids the division.
  if (b->stretch && g_CurrentRoom) {
    if (sprite->width > 0) xscale = static_cast<float>(g_CurrentRoom->width) / static_cast<float>(sprite->width);
    if (sprite->height > 0) yscale = static_cast<float>(g_CurrentRoom->height) / static_cast<float>(sprite->height);
  }
  // The image is tiled from the layer's corner, whatever its origin.
  const int32_t xOrigin = sprite->xOrigin, yOrigin = sprite->yOrigin;
  // The origin belongs to the shared sprite, so it is zeroed just for this draw and must be
  // restored before anything else uses the sprite; an early return in between would shift its
  // later draws.
  sprite->xOrigin = sprite->yOrigin = 0;
  sprite->DrawTiled(Real_TruncToInt32(b->imageIndex), layer->x, layer->y, xscale, yscale, b->htiled, b->vtiled,
                    static_cast<float>(rect.left), static_cast<float>(rect.top),
                    static_cast<float>(rect.right - rect.left), static_cast<float>(rect.bottom - rect.top), b->blend,
                    b->alpha);
  sprite->xOrigin = xOrigin;
  sprite->yOrigin = yOrigin;
}

void Layer_DrawTilemap(const GRIntRect& rect, const CRoomLayer* layer, const CLayerTilemapElement* element, float x,
                       float y, float depth) {
  if (!element) return;
  const CBackground* tileset = Background_Get(element->tileset);
  if (!tileset) return;
  // In the layer walk the current depth is the one Layers_Draw set, unless a script or event
  // changed it since, so depth forcing reaches tilemaps as well.
  if (layer) {
    x = element->x + layer->x;
    y = element->y + layer->y;
    depth = Draw_GetDepth();
  }
  const CTilemapCells cells{element->cells, element->width, element->height, element->frame, element->mask};
  Tilemap_DrawCells(rect, tileset, cells, x, y, depth);
}
