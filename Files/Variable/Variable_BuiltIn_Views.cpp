// The current room's eight legacy backgrounds and eight views. The index
// is clamped to 0-7 (any other becomes 0); without a current room the
// getters give -1 and the setters store nothing.
#include "Files/Background/Background_Class.h"
#include "Files/Background/Background_Main.h"
#include "Files/Graphics/Shared/Graphics_State.h"
#include "Files/Room/Room_State.h"
#include "Files/Run/Run_State.h"
#include "Files/Variable/Variable_BuiltIn_Common.h"
#include "Files/Variable/Variable_BuiltIn_Global.h"

using BuiltinValue::EightIndex;
using BuiltinValue::Flag;
using BuiltinValue::Narrowed;
using BuiltinValue::Real;
using BuiltinValue::Rounded;

namespace {

// Points into the room itself, so use it at once and do not keep it past a room change. Index 8
// and index -1 both give slot 0.
RoomBackground* BackgroundAt(int32_t index) {
  return g_CurrentRoom ? &g_CurrentRoom->backgrounds[EightIndex(index)] : nullptr;
}
RoomView* ViewAt(int32_t index) { return g_CurrentRoom ? &g_CurrentRoom->views[EightIndex(index)] : nullptr; }

template <typename Record, typename Field>
bool FieldReal(RValue* out, Record* record, Field Record::*field) {
  // A null record is how a missing room arrives here, and it becomes -1.
  return Real(out, record ? static_cast<double>(record->*field) : -1.0);
}

template <typename Record>
void StoreFlag(Record* record, uint8_t Record::*field, const RValue* value) {
  // The three Store helpers accept a null record and do nothing, which lets the generated setters
  // pass BackgroundAt or ViewAt straight in without a check.
  if (record) record->*field = Flag(value);
}
template <typename Record>
void StoreInt(Record* record, int32_t Record::*field, const RValue* value) {
  // Integer fields round the number, while the float fields below are narrowed and keep their
  // fraction.
  if (record) record->*field = Rounded(value);
}
template <typename Record>
void StoreFloat(Record* record, float Record::*field, const RValue* value) {
  if (record) record->*field = Narrowed(value);
}

// The size of background n's asset; 0 when it has none or there is no room.
template <typename Size>
bool BackgroundSize(RValue* out, int32_t index, Size size) {
  const RoomBackground* background = BackgroundAt(index);
  // Existence is tested before the lookup, and the asset pointer is tested again after it. Unlike
  // the record's own fields, a missing room gives 0 here and not -1.
  if (!background || !Background_Exists(background->index)) return Real(out, 0.0);
  const CBackground* asset = Background_Get(background->index);
  return Real(out, asset ? size(*asset) : 0);
}

}  // namespace

// One background field: its getter and, for the writable ones, its setter.
#define QZ_BACKGROUND_GET(Name, field) \
  QZ_BUILTIN_GETTER(Background##Name) { return FieldReal(out, BackgroundAt(index), &RoomBackground::field); }
// Store names one of the helpers above, and its parameter type must match the field: StoreFlag
// takes uint8_t, StoreInt int32_t and StoreFloat float. A row with the wrong helper therefore does
// not compile. The names out, index and value must come from the getter and setter macros.
#define QZ_BACKGROUND(Name, field, Store)                 \
  QZ_BACKGROUND_GET(Name, field)                          \
  QZ_BUILTIN_SETTER(Background##Name) {                   \
    Store(BackgroundAt(index), &RoomBackground::field, value); \
    return true;                                          \
  }

// Each row defines a getter and a setter. Blend gets only its getter from a macro, because its
// store keeps a 32-bit pattern that the three helpers do not handle.
QZ_BACKGROUND(Visible, visible, StoreFlag)
QZ_BACKGROUND(Foreground, foreground, StoreFlag)
QZ_BACKGROUND(HTiled, htiled, StoreFlag)
QZ_BACKGROUND(VTiled, vtiled, StoreFlag)
QZ_BACKGROUND(Index, index, StoreInt)
QZ_BACKGROUND(X, x, StoreFloat)
QZ_BACKGROUND(Y, y, StoreFloat)
QZ_BACKGROUND(XScale, xscale, StoreFloat)
QZ_BACKGROUND(YScale, yscale, StoreFloat)
QZ_BACKGROUND(HSpeed, hspeed, StoreFloat)
QZ_BACKGROUND(VSpeed, vspeed, StoreFloat)
QZ_BACKGROUND(Alpha, alpha, StoreFloat)
QZ_BACKGROUND_GET(Blend, blend)
QZ_BUILTIN_SETTER(BackgroundBlend) {
  // Without a room the pointer is null and the write is dropped, still reporting success.
  if (RoomBackground* background = BackgroundAt(index)) background->blend = BuiltinValue::RoundedBits32(value);
  return true;
}

QZ_BUILTIN_GETTER(BackgroundWidth) {
  // The size comes from the asset that the slot refers to, not from the slot, so xscale does not
  // enter into it; there is no setter.
  return BackgroundSize(out, index, [](const CBackground& asset) { return asset.GetWidth(); });
}
QZ_BUILTIN_GETTER(BackgroundHeight) {
  return BackgroundSize(out, index, [](const CBackground& asset) { return asset.GetHeight(); });
}

QZ_BUILTIN_GETTER(ViewEnabled) {
  // One switch for the whole room, so the index plays no part.
  return Real(out, g_CurrentRoom ? static_cast<double>(g_CurrentRoom->viewsEnabled) : -1.0);
}
QZ_BUILTIN_SETTER(ViewEnabled) {
  if (g_CurrentRoom) g_CurrentRoom->viewsEnabled = Flag(value);
  return true;
}

// Comes from the graphics state and not from the room, so it is not replaced by -1 when no room is
// current.
QZ_BUILTIN_GETTER(ViewCurrent) { return Real(out, g_ViewCurrent); }

// One view field; the view and port rectangles also mark the culling
// rectangle out of date, with or without a room.
#define QZ_VIEW_GET(Name, field) \
  QZ_BUILTIN_GETTER(View##Name) { return FieldReal(out, ViewAt(index), &RoomView::field); }
#define QZ_VIEW(Name, field, Store)                 \
  QZ_VIEW_GET(Name, field)                          \
  QZ_BUILTIN_SETTER(View##Name) {                   \
    Store(ViewAt(index), &RoomView::field, value);  \
    return true;                                    \
  }
// The rectangle is invalidated after the store, so that a later rebuild works from the new value.
// This happens for whichever view is written, not just the one being drawn.
#define QZ_VIEW_CULLED(Name, field, Store)          \
  QZ_VIEW_GET(Name, field)                          \
  QZ_BUILTIN_SETTER(View##Name) {                   \
    Store(ViewAt(index), &RoomView::field, value);  \
    GR_InvalidateCullRect();                        \
    return true;                                    \
  }

// The rows marked CULLED are the position, size, angle and port of a view, which decide what can
// be seen. A new field that affects the visible area belongs with them; with plain QZ_VIEW,
// drawing could go on using an old culling rectangle. Borders, speeds, object and surface do not
// invalidate it.
QZ_VIEW(Visible, visible, StoreFlag)
QZ_VIEW_CULLED(XView, viewX, StoreFloat)
QZ_VIEW_CULLED(YView, viewY, StoreFloat)
QZ_VIEW_CULLED(WView, viewWidth, StoreFloat)
QZ_VIEW_CULLED(HView, viewHeight, StoreFloat)
QZ_VIEW_CULLED(Angle, angle, StoreFloat)
QZ_VIEW_CULLED(XPort, portX, StoreInt)
QZ_VIEW_CULLED(YPort, portY, StoreInt)
QZ_VIEW_CULLED(WPort, portWidth, StoreInt)
QZ_VIEW_CULLED(HPort, portHeight, StoreInt)
QZ_VIEW(HBorder, hborder, StoreInt)
QZ_VIEW(VBorder, vborder, StoreInt)
QZ_VIEW(HSpeed, hspeed, StoreInt)
QZ_VIEW(VSpeed, vspeed, StoreInt)
QZ_VIEW(Object, object, StoreInt)
QZ_VIEW(SurfaceId, surfaceId, StoreInt)

QZ_BUILTIN_GETTER(ViewCamera) {
  const RoomView* view = ViewAt(index);
  // Written out by hand because a missing room reads 0 here, where QZ_VIEW would give -1.
  return Real(out, view ? view->camera : 0);
}
QZ_BUILTIN_SETTER(ViewCamera) {
  // The store itself is the ordinary integer one and leaves the culling rectangle alone.
  StoreInt(ViewAt(index), &RoomView::camera, value);
  return true;
}
