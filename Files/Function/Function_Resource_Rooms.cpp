// The room builtins: a room definition's size, caption, flags, background
// colour, views and their cameras, and rooms added, copied and given
// instances while the game runs. They change the definitions, which a room
// switch copies into play; a missing room changes nothing.
#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/Text.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Function/Function_Resource_Groups.h"
#include "Files/Function/Table/Function_Table.h"
#include "Files/Room/Room_Camera.h"
#include "Files/Room/Room_Instances.h"
#include "Files/Room/Room_Main.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// Edits and reads room definitions that scripts name by index in argument 0. Changes to the room
// as a whole go through EditRoom and those to one view through ViewArg; both end in a room lookup
// whose null result means the call changes nothing. View calls then use argument 1 for the view
// and later arguments for its values. Adding, duplicating and assigning rooms is left to the room
// table, with extra work after a duplicate to keep its cameras.
CRoomDef* RoomArg(const RValue* args) { return Room_Get(Arg_GetInt32(args, 0)); }

// The view of argument 1 (0 to 7, compared unsigned), or null.
RoomView* ViewArg(const RValue* args) {
  // The unsigned comparison refuses negative numbers with the same test as large ones: -1 becomes
  // 4294967295, which is not below ROOM_VIEW_COUNT. A missing room and a refused view both give
  // null, so callers cannot tell them apart.
  CRoomDef* room = RoomArg(args);
  const uint32_t view = static_cast<uint32_t>(Arg_GetInt32(args, 1));
  return room && view < static_cast<uint32_t>(ROOM_VIEW_COUNT) ? &room->views[view] : nullptr;
}

// Runs the edit only on a room that exists, so the lambdas need no null test. The result is not
// touched.
template <typename Edit>
void EditRoom(const RValue* args, Edit edit) {
  if (CRoomDef* room = RoomArg(args)) edit(room);
}

QZ_BUILTIN(F_room_exists) { RValue_SetReal(&result, Room_Exists(Arg_GetInt32(args, 0)) ? 1 : 0); }
QZ_BUILTIN(F_room_get_name) { RValue_SetString(&result, Room_GetName(Arg_GetInt32(args, 0))); }

QZ_BUILTIN(F_room_set_width) {
  const int32_t width = Arg_GetInt32(args, 1);
  EditRoom(args, [width](CRoomDef* room) { room->width = width; });
}

QZ_BUILTIN(F_room_set_height) {
  const int32_t height = Arg_GetInt32(args, 1);
  EditRoom(args, [height](CRoomDef* room) { room->height = height; });
}

QZ_BUILTIN(F_room_set_caption) {
  const char* caption = Arg_GetString(args, 1);
  EditRoom(args, [caption](CRoomDef* room) {
    // The room owns its caption buffer, so the old text is freed and replaced by a duplicate. The
    // argument's own pointer must not be stored, since that text belongs to the script's value.
    QZ_FREE(room->caption);
    room->caption = String_Duplicate(caption);
  });
}

QZ_BUILTIN(F_room_set_persistent) {
  const bool persistent = Arg_GetBool(args, 1);
  EditRoom(args, [persistent](CRoomDef* room) { room->persistent = persistent ? 1 : 0; });
}

QZ_BUILTIN(F_room_set_background_colour) {
  const int32_t colour = Arg_GetInt32(args, 1);
  const bool show = Arg_GetBool(args, 2);
  // The colour is stored even when show is false, so it is already in place if the flag is set
  // later.
  EditRoom(args, [colour, show](CRoomDef* room) {
    room->backgroundColour = colour;
    room->showBackgroundColour = show ? 1 : 0;
  });
}

QZ_BUILTIN(F_room_set_view_enabled) {
  const bool enabled = Arg_GetBool(args, 1);
  EditRoom(args, [enabled](CRoomDef* room) { room->viewsEnabled = enabled ? 1 : 0; });
}

QZ_BUILTIN(F_room_set_viewport) {
  // The -1 is the answer whether or not the view is found; success is not reported.
  RValue_SetReal(&result, -1);
  RoomView* view = ViewArg(args);
  if (!view) return;
  // Arguments 0 and 1 named the room and the view, so the viewport's values start at 2. Positions
  // and sizes are stored without a range check.
  view->visible = Arg_GetBool(args, 2) ? 1 : 0;
  view->portX = Arg_GetInt32(args, 3);
  view->portY = Arg_GetInt32(args, 4);
  view->portWidth = Arg_GetInt32(args, 5);
  view->portHeight = Arg_GetInt32(args, 6);
}

// [visible, x, y, width, height], all 0 for a view refused.
QZ_BUILTIN(F_room_get_viewport) {
  const RoomView* view = ViewArg(args);
  if (!view) {
    // The refused case has the same five elements as the normal one, so scripts can index the
    // array either way. An invisible view at 0, 0 with no size looks the same.
    Graphics_SetResultArray(result, {0, 0, 0, 0, 0});
    return;
  }
  Graphics_SetResultArray(result, {double(view->visible), double(view->portX), double(view->portY),
                                   double(view->portWidth), double(view->portHeight)});
}

QZ_BUILTIN(F_room_get_camera) {
  const RoomView* view = ViewArg(args);
  // A -1 means either a refused view or a view without a camera, as the test in room_duplicate
  // shows.
  RValue_SetReal(&result, view ? view->camera : -1);
}

QZ_BUILTIN(F_room_set_camera) {
  RValue_SetReal(&result, -1);
  // The camera id is stored as given, with no check that such a camera exists.
  if (RoomView* view = ViewArg(args)) view->camera = Arg_GetInt32(args, 2);
}

QZ_BUILTIN(F_room_add) { RValue_SetReal(&result, Room_Add()); }

// The copy's cameras are its own: they stay when the room starts, where a
// room copy's cameras would be freed.
QZ_BUILTIN(F_room_duplicate) {
  const int32_t index = Room_Duplicate(Arg_GetInt32(args, 0));
  RValue_SetReal(&result, index);
  // When no room was made this lookup gives null, and the loop condition's test of room ends the
  // loop before its first step.
  const CRoomDef* room = Room_Get(index);
  for (int i = 0; room && i < ROOM_VIEW_COUNT; ++i) {
    // A view without a camera has nothing to unmark. For the others the lookup can still fail, so
    // the flag is cleared only on a camera that was found.
    if (room->views[i].camera == -1) continue;
    if (CViewCamera* camera = CameraManager_GetCamera(room->views[i].camera)) camera->roomCopy = false;
  }
}

QZ_BUILTIN(F_room_assign) {
  if (!Room_Assign(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1))) RuntimeError_Show("Error assigning a room.");
}

QZ_BUILTIN(F_room_instance_add) {
  CRoomDef* room = RoomArg(args);
  // Coordinates are kept as doubles here, and the object index goes on unchecked. A missing room
  // answers -1.
  const double x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
  const int32_t object = Arg_GetInt32(args, 3);
  RValue_SetReal(&result, room ? Room_AddInstanceEntry(room, x, y, object) : -1);
}

// The room's instance entries stay as they are.
QZ_BUILTIN(F_room_instance_clear) { (void)RoomArg(args); }

// Both spellings of the background colour builtin share one function, so a change reaches both.
// Rows marked BUILTIN_NEWER_DATA carry a condition on the game data; the rows without it have
// none.
const CBuiltinDef kRooms[] = {
    {"room_exists", F_room_exists, 1},
    {"room_get_name", F_room_get_name, 1},
    {"room_set_width", F_room_set_width, 2},
    {"room_set_height", F_room_set_height, 2},
    {"room_set_caption", F_room_set_caption, 2},
    {"room_set_persistent", F_room_set_persistent, 2},
    {"room_set_background_color", F_room_set_background_colour, 3},
    {"room_set_background_colour", F_room_set_background_colour, 3},
    {"room_set_viewport", F_room_set_viewport, 7, BUILTIN_NEWER_DATA},
    {"room_get_viewport", F_room_get_viewport, 2, BUILTIN_NEWER_DATA},
    {"room_set_view_enabled", F_room_set_view_enabled, 2},
    {"room_add", F_room_add, 0},
    {"room_duplicate", F_room_duplicate, 1},
    {"room_assign", F_room_assign, 2},
    {"room_instance_add", F_room_instance_add, 4},
    {"room_instance_clear", F_room_instance_clear, 1},
    {"room_get_camera", F_room_get_camera, 2, BUILTIN_NEWER_DATA},
    {"room_set_camera", F_room_set_camera, 3, BUILTIN_NEWER_DATA},
};

}  // namespace

CBuiltinGroup ResourceBuiltins_Rooms() { return Function_MakeGroup(kRooms); }
