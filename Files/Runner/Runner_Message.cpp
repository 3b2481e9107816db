#include "Files/Runner/Core/Runner_Message.h"

#include "Files/Graphics/Shared/Graphics_Window.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Run/Run_State.h"
#include "Linux/Linux_Dialog.h"

// The box is titled with the window's caption as it is now (the game may
// have changed it), else with the game's name.
void ShowMessage(const char* text) {
  GR_D3D_BeforeDialog();
  const char* caption = Window_GetCaption();
  LinuxDialog_Get()->ShowMessage(caption ? caption : g_GameDisplayName, text ? text : "");
}
