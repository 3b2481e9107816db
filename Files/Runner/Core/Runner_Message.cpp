#include "Files/Runner/Core/Runner_Message.h"

#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Linux/Linux_Dialog.h"

namespace {
using CaptionFn = const char* (*)();
constinit CaptionFn s_caption = nullptr;
}  // namespace

void Message_SetCaptionHook(const char* (*caption)()) { s_caption = caption; }

// The box is titled with the window's caption as it is now (the game may
// have changed it), else with the game's name.
void ShowMessage(const char* text) {
  const char* caption = s_caption ? s_caption() : nullptr;
  LinuxDialog_Get()->ShowMessage(caption ? caption : g_GameDisplayName, text ? text : "");
}
