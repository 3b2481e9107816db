#include "Files/Runner/Core/Runner_Message.h"

#include "Files/Run/Run_State.h"
#include "Linux/Linux_Dialog.h"

void ShowMessage(const char* text) { LinuxDialog_Get()->ShowMessage(g_GameDisplayName, text ? text : ""); }
