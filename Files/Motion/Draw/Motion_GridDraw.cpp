// mp_grid_draw: every cell of a grid as a rectangle, red where blocked and
// green where free.
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Motion/Draw/Motion_GridDraw.h"
#include "Files/Motion/Motion_Grid.h"

namespace {
constexpr uint32_t kBlockedColour = 255;  // red
constexpr uint32_t kFreeColour = 0x8000;  // green
}  // namespace

void CGrid::Draw() const {
  for (int64_t cx = 0; cx < m_columns; ++cx) {
    for (int64_t cy = 0; cy < m_rows; ++cy) {
      const uint32_t colour = Cell(cx, cy) == MPGRID_BLOCKED ? kBlockedColour : kFreeColour;
      GR_Draw_RectangleColour(float(cx * m_cellWidth + m_left), float(cy * m_cellHeight + m_top),
                              float((cx + 1) * m_cellWidth + m_left), float((cy + 1) * m_cellHeight + m_top),
                              colour, colour, colour, colour, false);
    }
  }
}

void MPGrid_Draw(int32_t id) {
  if (const CGrid* grid = MPGrid_Get(id)) grid->Draw();
}
