// The frame drawer's two switches, which the step, saved games and the
// drawing builtins read and set: whether the step draws and whether the GUI
// pass is running.
#pragma once

// Whether the step draws (draw_enable_drawevent); on at start.
bool Room_IsDrawEnabled();
void Room_SetDrawEnabled(bool enabled);
// Whether the GUI pass is running.
bool Room_IsGUIPass();
void Room_SetGUIPass(bool running);
