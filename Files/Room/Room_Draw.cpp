/*
 * Holds two program-wide switches behind plain getters and setters, with drawing on and the GUI
 * pass off at start; DrawRoom does nothing.
 */
#include "Files/Room/Room_Draw.h"

#include "Files/Graphics_API/Device/Graphics_DisplayM.h"
#include "Files/Graphics_API/Device/Graphics_DisplayM_Matrix.h"

namespace {
bool s_guiPass = false;
bool s_drawEnabled = true;
}  // namespace

void DrawRoom() {}
bool Room_IsDrawEnabled() { return s_drawEnabled; }
void Room_SetDrawEnabled(bool enabled) { s_drawEnabled = enabled; }

bool Room_IsGUIPass() { return s_guiPass; }
void Room_SetGUIPass(bool running) { s_guiPass = running; }
