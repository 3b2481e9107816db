/*
 * Keeps two file-local flags behind getters and setters; drawing starts enabled and the GUI pass
 * starts off.
 */
#include "Files/Room/Room_DrawSwitches.h"

namespace {
bool s_guiPass = false;
bool s_drawEnabled = true;
}  // namespace

bool Room_IsDrawEnabled() { return s_drawEnabled; }
void Room_SetDrawEnabled(bool enabled) { s_drawEnabled = enabled; }

bool Room_IsGUIPass() { return s_guiPass; }
void Room_SetGUIPass(bool running) { s_guiPass = running; }
