// The draw-state, colour and display builtins: the draw colour and alpha,
// the drawing switches, colour arithmetic and the display queries and
// settings. Each hands over to the module that owns the state.
#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Function/Function_Graphics_Groups.h"
#include "Files/Graphics/Graphics_Colour.h"
#include "Files/Graphics/Graphics_DrawState.h"
#include "Files/Graphics/Shared/Graphics_Window.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Frame.h"
#include "Files/OS/OS_Queries.h"
#include "Files/Room/Draw/Room_Draw.h"
#include "Files/Runner/Core/Runner_State.h"

// Converts script arguments, passes them to the draw, room, display and colour modules, and writes
// what those return into the script's result. Setters leave the result alone, while getters store
// a real. The one piece of state touched without a call is the global sleep margin. A packed
// colour has red in its low byte, then green, then blue, so 0x123456 splits into red 0x56, green
// 0x34 and blue 0x12. The three tables at the end bind the script names, with both spellings of
// colour leading to the same function.
int32_t colour_get_red_direct(int32_t colour) { return colour & 255; }
// Masking after the shift drops the blue bits that moved down along with green, and also any
// copies of the sign bit.
int32_t colour_get_green_direct(int32_t colour) { return (colour >> 8) & 255; }
// A negative colour works too: -1 has all its bits set, so the mask leaves 255.
int32_t colour_get_blue_direct(int32_t colour) { return (colour >> 16) & 255; }

namespace {
// Going from unsigned to double keeps values with the top bit set positive: 0xFFFFFFFF becomes
// 4294967295, not -1.
void SetUnsigned(RValue& result, uint32_t value) { RValue_SetReal(&result, static_cast<double>(value)); }

// --- draw state ---
QZ_BUILTIN(F_draw_set_colour) { Draw_SetColour(static_cast<uint32_t>(Arg_GetInt32(args, 0))); }
// Only the 24 colour bits are returned. A stored 0xFF0000FF reads back as 255.
QZ_BUILTIN(F_draw_get_colour) { SetUnsigned(result, Draw_GetColour() & 0xFFFFFFu); }
// The argument is narrowed to float and passed on as given; no range is enforced at this point.
QZ_BUILTIN(F_draw_set_alpha) { Draw_SetAlpha(static_cast<float>(Arg_GetFloat(args, 0))); }
QZ_BUILTIN(F_draw_get_alpha) { RValue_SetReal(&result, Draw_GetAlpha()); }
QZ_BUILTIN(F_draw_enable_drawevent) { Room_SetDrawEnabled(Arg_GetBool(args, 0)); }
QZ_BUILTIN(F_shader_enable_corner_id) { GR_SetCornerIds(Arg_GetBool(args, 0)); }
QZ_BUILTIN(F_draw_enable_swf_aa) { Draw_SetSWFAntialias(Arg_GetBool(args, 0)); }
QZ_BUILTIN(F_draw_set_swf_aa_level) { Draw_SetSWFAntialiasLevel(static_cast<float>(Arg_GetFloat(args, 0))); }
QZ_BUILTIN(F_draw_get_swf_aa_level) { RValue_SetReal(&result, Draw_GetSWFAntialiasLevel()); }

// --- colours ---
// No clamping or masking: the sum wraps as a signed 32-bit integer would.
QZ_BUILTIN(F_make_colour_rgb) {
  // Red 255, green 128 and blue 0 give 255 + 32768 = 33023. A component above 255 carries into the
  // next one, so red 256 alone gives the same number as green 1 alone.
  const auto [red, green, blue] = Arg_GetRun<3>(args, 0, Arg_GetInt32);
  // The sum is done in unsigned arithmetic because overflow of a signed integer is undefined in
  // C++, while unsigned values wrap.
  const uint32_t sum = static_cast<uint32_t>(red) + static_cast<uint32_t>(green) * 256u +
                       static_cast<uint32_t>(blue) * 65536u;
  // The cast back to signed lets negative totals through: red -1 with the others 0 gives -1.
  RValue_SetReal(&result, static_cast<int32_t>(sum));
}

// A float reader in the form Arg_GetRun takes, so a run of float arguments can be read the way
// Arg_GetInt32 reads integers.
float RealArg(const RValue* args, int i) { return static_cast<float>(Arg_GetFloat(args, i)); }

QZ_BUILTIN(F_make_colour_hsv) {
  // The three values go to Colour_MakeHSV as floats, and the packed colour that comes back is
  // stored as an unsigned number.
  const auto [hue, saturation, value] = Arg_GetRun<3>(args, 0, RealArg);
  SetUnsigned(result, Colour_HSVToRGB(Colour_MakeHSV(hue, saturation, value)));
}

QZ_BUILTIN(F_colour_get_red) { RValue_SetReal(&result, colour_get_red_direct(Arg_GetInt32(args, 0))); }
QZ_BUILTIN(F_colour_get_green) { RValue_SetReal(&result, colour_get_green_direct(Arg_GetInt32(args, 0))); }
QZ_BUILTIN(F_colour_get_blue) { RValue_SetReal(&result, colour_get_blue_direct(Arg_GetInt32(args, 0))); }
// This and the next two builtins each convert the whole colour to HSV and keep one part of it.
QZ_BUILTIN(F_colour_get_hue) {
  RValue_SetReal(&result, Colour_ToHSV(static_cast<uint32_t>(Arg_GetInt32(args, 0))).hue);
}
QZ_BUILTIN(F_colour_get_saturation) {
  RValue_SetReal(&result, Colour_ToHSV(static_cast<uint32_t>(Arg_GetInt32(args, 0))).saturation);
}
QZ_BUILTIN(F_colour_get_value) {
  RValue_SetReal(&result, Colour_ToHSV(static_cast<uint32_t>(Arg_GetInt32(args, 0))).value);
}

QZ_BUILTIN(F_merge_colour) {
  // The two colours are read as integers and the amount separately as a float, since a single run
  // uses one reader for all its arguments.
  const auto [first, second] = Arg_GetRun<2>(args, 0, Arg_GetInt32);
  const float amount = RealArg(args, 2);
  SetUnsigned(result, Colour_Merge(static_cast<uint32_t>(first), static_cast<uint32_t>(second), amount));
}

// --- display ---
QZ_BUILTIN(F_display_get_width) { RValue_SetReal(&result, Display_GetWidth()); }
QZ_BUILTIN(F_display_get_height) { RValue_SetReal(&result, Display_GetHeight()); }
QZ_BUILTIN(F_display_get_frequency) { RValue_SetReal(&result, GR_D3D_GetRefreshRate()); }
// Displays here never turn.
QZ_BUILTIN(F_display_get_orientation) { RValue_SetReal(&result, OS_GetOrientation()); }
QZ_BUILTIN(F_display_mouse_get_x) { RValue_SetReal(&result, Display_GetMouseX()); }
QZ_BUILTIN(F_display_mouse_get_y) { RValue_SetReal(&result, Display_GetMouseY()); }
QZ_BUILTIN(F_display_mouse_set) {
  const auto [x, y] = Arg_GetRun<2>(args, 0, Arg_GetInt32);
  Display_SetMouse(x, y);
}

// The level from the argument's low byte; the swap chain is rebuilt with
// the new settings at the next frame.
QZ_BUILTIN(F_display_reset) {
  // The mask keeps the level within 0 to 255: 260 becomes 4, and -1 becomes 255.
  const int32_t level = Arg_GetInt32(args, 0) & 0xFF;
  const bool vsync = Arg_GetBool(args, 1);
  GR_D3D_SetAntialias(level);
  GR_D3D_SetVsync(vsync);
  // The countdown is started last, after both new settings have been stored.
  GR_D3D_SetDisplayCountdown(1);
}

QZ_BUILTIN(F_display_set_timing_method) {
  const int32_t method = Arg_GetInt32(args, 0);
  // Method 0 turns sleep timing on and 1 turns it off. Any other number is ignored and the current
  // method stays.
  if (method == 0 || method == 1) GR_D3D_SetSleepTiming(method == 0);
}
// Mirrors the setter, so a method of 0 or 1 that was set reads back as the same number.
QZ_BUILTIN(F_display_get_timing_method) { RValue_SetReal(&result, GR_D3D_GetSleepTiming() ? 0 : 1); }
QZ_BUILTIN(F_display_set_sleep_margin) { g_SleepMargin = Arg_GetInt32(args, 0); }
// The margin is returned as an unsigned number, so a stored -1 reads back as 4294967295.
QZ_BUILTIN(F_display_get_sleep_margin) { SetUnsigned(result, static_cast<uint32_t>(g_SleepMargin)); }
// Nothing to switch on this platform.
QZ_BUILTIN(F_display_ignored) { RValue_SetReal(&result, 0); }

// Each row holds the script name, the function and the argument count. The two spellings need
// separate rows, so a change to one has to be repeated in the other.
const CBuiltinDef kState[] = {
    {"draw_set_colour", F_draw_set_colour, 1},
    {"draw_set_color", F_draw_set_colour, 1},
    {"draw_get_colour", F_draw_get_colour, 0},
    {"draw_get_color", F_draw_get_colour, 0},
    {"draw_set_alpha", F_draw_set_alpha, 1},
    {"draw_get_alpha", F_draw_get_alpha, 0},
    {"draw_enable_drawevent", F_draw_enable_drawevent, 1},
    {"shader_enable_corner_id", F_shader_enable_corner_id, 1},
    {"draw_enable_swf_aa", F_draw_enable_swf_aa, 1},
    {"draw_set_swf_aa_level", F_draw_set_swf_aa_level, 1},
    {"draw_get_swf_aa_level", F_draw_get_swf_aa_level, 0},
};

const CBuiltinDef kColours[] = {
    {"make_colour_rgb", F_make_colour_rgb, 3},
    {"make_color_rgb", F_make_colour_rgb, 3},
    {"make_colour_hsv", F_make_colour_hsv, 3},
    {"make_color_hsv", F_make_colour_hsv, 3},
    {"colour_get_red", F_colour_get_red, 1},
    {"color_get_red", F_colour_get_red, 1},
    {"colour_get_green", F_colour_get_green, 1},
    {"color_get_green", F_colour_get_green, 1},
    {"colour_get_blue", F_colour_get_blue, 1},
    {"color_get_blue", F_colour_get_blue, 1},
    {"colour_get_hue", F_colour_get_hue, 1},
    {"color_get_hue", F_colour_get_hue, 1},
    {"colour_get_saturation", F_colour_get_saturation, 1},
    {"color_get_saturation", F_colour_get_saturation, 1},
    {"colour_get_value", F_colour_get_value, 1},
    {"color_get_value", F_colour_get_value, 1},
    {"merge_colour", F_merge_colour, 3},
    {"merge_color", F_merge_colour, 3},
};

// The last two names share one function, which ignores its argument and answers 0, so scripts that
// call them keep running.
const CBuiltinDef kDisplay[] = {
    {"display_get_width", F_display_get_width, 0},
    {"display_get_height", F_display_get_height, 0},
    {"display_get_frequency", F_display_get_frequency, 0},
    {"display_get_orientation", F_display_get_orientation, 0},
    {"display_mouse_get_x", F_display_mouse_get_x, 0},
    {"display_mouse_get_y", F_display_mouse_get_y, 0},
    {"display_mouse_set", F_display_mouse_set, 2},
    {"display_reset", F_display_reset, 2},
    {"display_set_timing_method", F_display_set_timing_method, 1},
    {"display_get_timing_method", F_display_get_timing_method, 0},
    {"display_set_sleep_margin", F_display_set_sleep_margin, 1},
    {"display_get_sleep_margin", F_display_get_sleep_margin, 0},
    {"display_set_ui_visibility", F_display_ignored, 1},
    {"display_set_windows_alternate_sync", F_display_ignored, 1},
};
}  // namespace

// Each of the three tables becomes its own group, so a new row has to go into the table whose
// group should offer it.
CBuiltinGroup GraphicsBuiltins_DrawState() { return Function_MakeGroup(kState); }
CBuiltinGroup GraphicsBuiltins_Colours() { return Function_MakeGroup(kColours); }
CBuiltinGroup GraphicsBuiltins_Display() { return Function_MakeGroup(kDisplay); }
