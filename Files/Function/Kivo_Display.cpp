// The application surface and GUI layer builtins, and the display's DPI.
#include "Files/Code/Array.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Function/Kivo_Functions_Groups.h"
#include "Files/Graphics/Shared/Graphics_View.h"
#include "Files/OS/OS_Queries.h"
#include "Files/Room/Draw/Room_AppSurface.h"
#include "Files/Room/Draw/Room_DrawGUI.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"

namespace {

// Reads a script value as a switch: 1 is on, while 0 and exactly 0.5 are off.
bool Above(RValue* args, int i) { return Arg_GetReal(args, i) > 0.5; }

QZ_BUILTIN(F_ApplicationSurfaceEnable) { AppSurface_SetEnabled(Above(args, 0)); }
QZ_BUILTIN(F_ApplicationSurfaceIsEnabled) { RValue_SetReal(&result, AppSurface_IsEnabled() ? 1 : 0); }
QZ_BUILTIN(F_ApplicationSurfaceDrawEnable) { AppSurface_SetAutoDraw(Above(args, 0)); }

QZ_BUILTIN(F_ApplicationGetPosition) {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  Window_GetDrawRect(&left, &top, &right, &bottom);
  // The window reports edges but scripts receive left, top, width and height: edges 100 and 740
  // give a left of 100 and a width of 640.
  const double values[4] = {double(left), double(top), double(right - left), double(bottom - top)};
  RefDynamicArrayOfRValue* array = Array_Create();
  // The length is set before the loop so that items 0 to 3 exist when Array_GetItem hands out
  // their addresses.
  Array_SetLength(array, 4);
  for (int i = 0; i < 4; ++i) *Array_GetItem(array, i) = RValue_MakeReal(values[i]);
  // Lets go of whatever result held before the array replaces it.
  RValue_Release(&result);
  RValue_SetArray(&result, array);
}

QZ_BUILTIN(F_DisplayGetDpiX) { RValue_SetReal(&result, OS_GetDPIX()); }
QZ_BUILTIN(F_DisplayGetDpiY) { RValue_SetReal(&result, OS_GetDPIY()); }

QZ_BUILTIN(F_DisplayGetGuiWidth) {
  // A negative GUI width means that no size is set, so the window width stands in.
  // F_DisplaySetGuiMaximise relies on this by setting -1.
  RValue_SetReal(&result, GUI_GetWidth() >= 0 ? GUI_GetWidth() : g_GeneralInfo.windowWidth);
}
QZ_BUILTIN(F_DisplayGetGuiHeight) {
  RValue_SetReal(&result, GUI_GetHeight() >= 0 ? GUI_GetHeight() : g_GeneralInfo.windowHeight);
}

QZ_BUILTIN(F_DisplaySetGuiSize) {
  // Maximising is switched off with neutral scales and no offsets, so nothing from an earlier
  // display_set_gui_maximise carries over to the explicit size.
  GUI_SetMaximise(false, 1.0f, 1.0f, GUI_NO_OFFSET, GUI_NO_OFFSET);
  GUI_SetSize(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
  RValue_SetReal(&result, 0);
}

QZ_BUILTIN(F_DisplaySetGuiMaximise) {
  // Clears an explicit size, the reverse of what F_DisplaySetGuiSize does. Afterwards the width
  // and height getters answer with the window's size until a size is set again.
  GUI_SetSize(-1, -1);
  // A scale that was not passed counts as 1.0, so a call without arguments maximises unscaled.
  const auto xScale = static_cast<float>(Arg_OptFloat(argc, args, 0, 1.0));
  const auto yScale = static_cast<float>(Arg_OptFloat(argc, args, 1, 1.0));
  GUI_SetMaximise(true, xScale, yScale, GUI_NO_OFFSET, GUI_NO_OFFSET);
}

// The two spellings of the maximise name share one body and must keep the same argument count.
const CBuiltinDef kDisplayRows[] = {
    {"application_surface_enable", F_ApplicationSurfaceEnable, 1},
    {"application_surface_is_enabled", F_ApplicationSurfaceIsEnabled, 0},
    {"application_surface_draw_enable", F_ApplicationSurfaceDrawEnable, 1},
    {"application_get_position", F_ApplicationGetPosition, 0},
    {"display_get_dpi_x", F_DisplayGetDpiX, 0},
    {"display_get_dpi_y", F_DisplayGetDpiY, 0},
    {"display_get_gui_width", F_DisplayGetGuiWidth, 0},
    {"display_get_gui_height", F_DisplayGetGuiHeight, 0},
    {"display_set_gui_size", F_DisplaySetGuiSize, 2},
    {"display_set_gui_maximise", F_DisplaySetGuiMaximise, 2},
    {"display_set_gui_maximize", F_DisplaySetGuiMaximise, 2},
};

}  // namespace

CBuiltinGroup KivoBuiltins_Display() { return Function_MakeGroup(kDisplayRows); }
