// The frame drawer: each step's frame of the current room. The room is drawn
// into the application surface view by view (each view through its camera
// with version-2 data, else through its own rectangle and angle), with the
// pre-draw events before and the post-draw events after on the window; the
// application surface is then put on the window and the GUI events run in
// GUI units. Within a view the room draws its layers in depth order with
// their begin and end scripts, or, without layers, its backgrounds,
// instances and tiles by depth.
#pragma once

#include <cstdint>

#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"
#include "Files/Room/Room_DrawSwitches.h"

class CInstance;
struct CLayerBackgroundElement;
struct CLayerTilemapElement;
struct CRoomDef;
struct CRoomLayer;
struct RValue;

// Draws the current room's frame.
void DrawRoom();
// The frame drawer's globals back to their start: port scale 1, the GUI's
// size and maximise mode as at start-up, no GUI pass.
void Room_ResetDrawGlobals();
// The viewport over the whole window, the window's orthographic
// projection, the GUI view and cull rectangle (when the surface stack
// returns to the window).
void View_SetWindowProjection();
// Microseconds spent clearing rooms and releasing the application surface.
extern int64_t g_DrawClearTime;

// --- views ---
// Per frame before the views are drawn: cameras updated (or legacy views
// following their objects), the view records published to the window's
// view table, and the port scale.
void Views_Update();
// Resizes the back buffer to what the current room's views (or the room)
// need.
void Room_ApplyDisplaySize();

// --- the room pass ---
// One view of the current room: clears, draw-begin events, the layers (or
// the legacy draw), draw-end events.
void DrawTheRoom(const GRIntRect& rect);
void Layers_Draw(const GRIntRect& rect);
void Legacy_DrawMerged(const GRIntRect& rect);
void Legacy_DrawInstancesAndParticles(const GRIntRect& rect);
// An instance's Draw event, or its sprite when it has none.
void Draw_Instance(CInstance* instance);
// Visible, neither destroyed nor deactivated.
bool Draw_IsDrawable(const CInstance* instance);
// A rectangle from (x, y) over a scaled size of either sign touches the cull
// rectangle (edges count); tiles outside it are not drawn.
bool Draw_TouchesCullRect(float x, float y, float width, float height, const GRIntRect& rect);
// The instance whose Draw event is running from a layer or the legacy
// draw, else null.
extern CInstance* g_InstanceBeingDrawn;

// --- draw-event passes ---
// One draw subtype over the room's instances in layer order, each layer's
// scripts around its instances.
void DrawEvent_Pass(const GRIntRect& rect, int32_t type, int32_t subtype);
// The same without setting the drawing depth; with clear, the target is
// cleared to the window colour right before the first event performed.
// True when it cleared.
bool DrawEvent_PassWithClear(const GRIntRect& rect, int32_t type, int32_t subtype, bool clear);
// A layer's begin or end script: a method value, or a script index (-1 for
// none), run with the current event reading (layer id, type, subtype).
void Layer_RunScript(int32_t layerId, const RValue* script, int32_t type, int32_t subtype);
// "layer_begin" or "layer_end" of the layer's effect, with the layer id as
// its argument and the current event reading (layer id, type, subtype).
void Layer_CallEffectMethod(CRoomLayer* layer, const char* name, int32_t type, int32_t subtype);

// What brackets a layer's drawing in a pass: its effect's "layer_begin",
// its shader and begin script; then its end script, the shader reset and
// "layer_end". Begin answers false when the layer went meanwhile (what it
// set is undone then); End leaves out what the layer, gone, no longer has.
class CLayerBracket {
 public:
  CLayerBracket(CRoomDef* room, CRoomLayer* layer, int32_t type, int32_t subtype);
  bool Begin();
  void End();

 private:
  bool Present() const;

  CRoomDef* m_room;
  CRoomLayer* m_layer;
  int32_t m_id, m_type, m_subtype;
  int32_t m_shader = -1;
};

// The drawing depth of a layer: the forced one while forcing is on, else
// its own.
float Layer_DrawDepth(const CRoomLayer* layer);

// --- elements that take more than one draw ---
// A background element: its sprite tiled (or stretched over the room) from
// the layer's offset, or without a sprite the whole target filled with its
// colour.
void Layer_DrawBackground(const GRIntRect& rect, const CRoomLayer* layer, const CLayerBackgroundElement* element);
// A tilemap element: with a layer at the element's position plus the
// layer's offset and the current drawing depth, else at (x, y) and depth.
void Layer_DrawTilemap(const GRIntRect& rect, const CRoomLayer* layer, const CLayerTilemapElement* element, float x,
                       float y, float depth);
