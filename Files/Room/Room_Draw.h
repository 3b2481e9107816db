// What the frame drawer tells the drawing code: whether the GUI pass is
// running, and the window projection it draws with. First form: the frame
// drawer sets the flag around its GUI pass.
#pragma once

bool Room_IsGUIPass();
void Room_SetGUIPass(bool running);
// The viewport over the whole window and the orthographic projection of
// the window's pixels.
void View_SetWindowProjection();
