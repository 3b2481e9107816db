// The window builtins: caption, colour, cursor, full screen, position,
// size and its limits, the mouse in window and room terms, and the parts of
// a rectangle the displays show. Several window styles cannot be changed
// here; their setters do nothing and their getters answer 0.
#include <span>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RValue.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Function/Function_Graphics_Groups.h"
#include "Files/Graphics/Shared/Graphics_State.h"
#include "Files/Graphics/Shared/Graphics_View.h"
#include "Files/Graphics/Shared/Graphics_Window.h"
#include "Files/IO/IO_Events.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

QZ_BUILTIN(F_window_set_caption) { Window_SetCaption(Arg_GetString(args, 0)); }
// A null caption is answered as an empty string, so scripts get a string either way.
QZ_BUILTIN(F_window_get_caption) {
  const char* caption = Window_GetCaption();
  RValue_SetString(&result, caption ? caption : "");
}
// The colour is read as a signed integer and reinterpreted as unsigned, which keeps its bits.
QZ_BUILTIN(F_window_set_colour) { Window_SetColour(static_cast<uint32_t>(Arg_GetInt32(args, 0))); }
QZ_BUILTIN(F_window_get_colour) { RValue_SetReal(&result, Window_GetColour()); }
QZ_BUILTIN(F_window_set_cursor) { Window_SetCursor(Arg_GetInt32(args, 0)); }
QZ_BUILTIN(F_window_get_cursor) { RValue_SetReal(&result, Window_GetCursor()); }
QZ_BUILTIN(F_window_set_fullscreen) { Window_SetFullscreen(Arg_GetBool(args, 0)); }
// Answers the number 1 or 0 rather than a boolean value.
QZ_BUILTIN(F_window_get_fullscreen) { RValue_SetReal(&result, Window_GetFullscreen() ? 1 : 0); }
// The window is shown all the time the game runs.
QZ_BUILTIN(F_window_get_visible) { RValue_SetReal(&result, 1); }
QZ_BUILTIN(F_window_get_x) { RValue_SetReal(&result, Window_GetX()); }
QZ_BUILTIN(F_window_get_y) { RValue_SetReal(&result, Window_GetY()); }
// Width and height are those of the client area, without the frame around it.
QZ_BUILTIN(F_window_get_width) { RValue_SetReal(&result, Window_GetClientWidth()); }
QZ_BUILTIN(F_window_get_height) { RValue_SetReal(&result, Window_GetClientHeight()); }

// Arg_GetRun reads consecutive arguments with the given reader, here two integers starting at
// index 0; the names on the left must follow the script's argument order.
QZ_BUILTIN(F_window_set_position) {
  const auto [x, y] = Arg_GetRun<2>(args, 0, Arg_GetInt32);
  Window_SetPosition(x, y);
}
QZ_BUILTIN(F_window_set_size) {
  const auto [width, height] = Arg_GetRun<2>(args, 0, Arg_GetInt32);
  Window_SetSize(width, height);
}
// Sets position and size in one call, with the arguments in the order x, y, width, height.
QZ_BUILTIN(F_window_set_rectangle) {
  const auto [x, y, width, height] = Arg_GetRun<4>(args, 0, Arg_GetInt32);
  Window_SetRectangle(x, y, width, height);
}
QZ_BUILTIN(F_window_center) { Window_Center(); }
// Each of the four limits has its own setter and is passed on as given; nothing here compares a
// minimum with its maximum.
QZ_BUILTIN(F_window_set_min_width) { Window_SetMinWidth(Arg_GetInt32(args, 0)); }
QZ_BUILTIN(F_window_set_max_width) { Window_SetMaxWidth(Arg_GetInt32(args, 0)); }
QZ_BUILTIN(F_window_set_min_height) { Window_SetMinHeight(Arg_GetInt32(args, 0)); }
QZ_BUILTIN(F_window_set_max_height) { Window_SetMaxHeight(Arg_GetInt32(args, 0)); }

// The plain mouse getters ask the input layer, while the view getters below ask for the position
// in room terms.
QZ_BUILTIN(F_window_mouse_get_x) { RValue_SetReal(&result, IO_GetMouseX()); }
QZ_BUILTIN(F_window_mouse_get_y) { RValue_SetReal(&result, IO_GetMouseY()); }
QZ_BUILTIN(F_window_mouse_set) {
  const auto [x, y] = Arg_GetRun<2>(args, 0, Arg_GetInt32);
  Window_SetMouse(x, y);
}
// The view number comes from the script and is passed on without a range check here.
QZ_BUILTIN(F_window_view_mouse_get_x) { RValue_SetReal(&result, View_MouseX(Arg_GetInt32(args, 0))); }
QZ_BUILTIN(F_window_view_mouse_get_y) { RValue_SetReal(&result, View_MouseY(Arg_GetInt32(args, 0))); }
// The "views" forms take no argument and pass a fixed 0.
QZ_BUILTIN(F_window_views_mouse_get_x) { RValue_SetReal(&result, Window_ViewMouseX(0)); }
QZ_BUILTIN(F_window_views_mouse_get_y) { RValue_SetReal(&result, Window_ViewMouseY(0)); }

// The corners are read as reals, and the answer is one flat array with eight numbers for each
// display, so two displays give 16 and the second one starts at index 8.
QZ_BUILTIN(F_window_get_visible_rects) {
  const auto [x1, y1, x2, y2] = Arg_GetRun<4>(args, 0, Arg_GetReal);
  // Starts as null so that a call which supplies no buffer can be told apart below.
  double* entries = nullptr;
  const int32_t displays = Window_GetVisibleRects(x1, y1, x2, y2, &entries);
  // The span only views the buffer. When the buffer is null its length is forced to 0, whatever
  // count came back, so the script gets an empty array. The count is widened to size_t before the
  // multiplication, which is then not done in 32 bits.
  Graphics_SetResultArray(result, std::span<const double>(entries, entries ? size_t(displays) * 8 : 0));
  // The buffer belongs to this function once Window_GetVisibleRects has filled it in. It is
  // released last, because the span above still reads from it.
  QZ_FREE(entries);
}

// Styles and placements the window here does not offer.
QZ_BUILTIN(F_window_style_ignored) {}
// Answers 0 for each of the style getters that share it, whatever a script has set before.
QZ_BUILTIN(F_window_style_off) { RValue_SetReal(&result, 0); }

// Several names may share one function, as the two spellings of colour and the ignored setters do.
// Ignored names keep their own argument counts, so window_view_mouse_set is still listed with 3
// though nothing reads them. window_set_visible is among the ignored ones, which agrees with
// window_get_visible answering a constant 1.
const CBuiltinDef kWindow[] = {
    {"window_set_caption", F_window_set_caption, 1},
    {"window_get_caption", F_window_get_caption, 0},
    {"window_set_colour", F_window_set_colour, 1},
    {"window_set_color", F_window_set_colour, 1},
    {"window_get_colour", F_window_get_colour, 0},
    {"window_get_color", F_window_get_colour, 0},
    {"window_set_cursor", F_window_set_cursor, 1},
    {"window_get_cursor", F_window_get_cursor, 0},
    {"window_set_fullscreen", F_window_set_fullscreen, 1},
    {"window_get_fullscreen", F_window_get_fullscreen, 0},
    {"window_get_visible", F_window_get_visible, 0},
    {"window_get_x", F_window_get_x, 0},
    {"window_get_y", F_window_get_y, 0},
    {"window_get_width", F_window_get_width, 0},
    {"window_get_height", F_window_get_height, 0},
    {"window_set_position", F_window_set_position, 2},
    {"window_set_size", F_window_set_size, 2},
    {"window_set_rectangle", F_window_set_rectangle, 4},
    {"window_center", F_window_center, 0},
    {"window_set_min_width", F_window_set_min_width, 1},
    {"window_set_max_width", F_window_set_max_width, 1},
    {"window_set_min_height", F_window_set_min_height, 1},
    {"window_set_max_height", F_window_set_max_height, 1},
    {"window_mouse_get_x", F_window_mouse_get_x, 0},
    {"window_mouse_get_y", F_window_mouse_get_y, 0},
    {"window_mouse_set", F_window_mouse_set, 2},
    {"window_view_mouse_get_x", F_window_view_mouse_get_x, 1},
    {"window_view_mouse_get_y", F_window_view_mouse_get_y, 1},
    {"window_views_mouse_get_x", F_window_views_mouse_get_x, 0},
    {"window_views_mouse_get_y", F_window_views_mouse_get_y, 0},
    {"window_get_visible_rects", F_window_get_visible_rects, 4},
    {"window_set_visible", F_window_style_ignored, 1},
    {"window_set_showborder", F_window_style_ignored, 1},
    {"window_set_showicons", F_window_style_ignored, 1},
    {"window_set_sizeable", F_window_style_ignored, 1},
    {"window_set_stayontop", F_window_style_ignored, 1},
    {"window_get_showborder", F_window_style_off, 0},
    {"window_get_showicons", F_window_style_off, 0},
    {"window_get_sizeable", F_window_style_off, 0},
    {"window_get_stayontop", F_window_style_off, 0},
    {"window_default", F_window_style_ignored, 0},
    {"window_view_mouse_set", F_window_style_ignored, 3},
    {"window_views_mouse_set", F_window_style_ignored, 2},
};
}  // namespace

CBuiltinGroup GraphicsBuiltins_Window() { return Function_MakeGroup(kWindow); }
