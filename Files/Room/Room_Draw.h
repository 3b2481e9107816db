// The frame drawer and what it tells the drawing code: whether the GUI pass is
// running, and the window projection it draws with. First form: the frame
// drawer sets the flag around its GUI pass.
#pragma once

// Draws the current room (first form: the frame drawer draws nothing yet).
void DrawRoom();
// Whether the step draws (draw_enable_drawevent).
bool Room_IsDrawEnabled();
void Room_SetDrawEnabled(bool enabled);

bool Room_IsGUIPass();
void Room_SetGUIPass(bool running);
// The viewport over the whole window and the orthographic projection of
// the window's pixels.
void View_SetWindowProjection();
