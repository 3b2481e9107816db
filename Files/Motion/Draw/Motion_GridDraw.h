// A motion-planning grid drawn (Motion_GridDraw.cpp).
#pragma once

#include <cstdint>

// Every cell of the grid as a rectangle, red where blocked and green where
// free (mp_grid_draw); nothing for a grid that does not exist.
void MPGrid_Draw(int32_t id);
