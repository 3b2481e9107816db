/*
 * Sends a path's points to the shape batch as line strips, shifted so that the first lands at (x,
 * y) unless absolute.
 */
#include "Files/Path/Path_Draw.h"

#include <algorithm>

#include "Files/Graphics/Graphics_ShapeBatch.h"
#include "Files/Path/Path_Main.h"

void Path_Draw(const CPath* path, float x, float y, bool absolute) {
  if (!path || path->points.size() < 2) return;
  const float dx = absolute ? 0.0f : x - path->points[0].x;
  const float dy = absolute ? 0.0f : y - path->points[0].y;
  const uint32_t word = Draw_GetColour();
  const size_t count = path->points.size();
  // A strip longer than one batch request goes in pieces that share their
  // end points.
  const size_t most = static_cast<size_t>(GR_Batch_MaxVerts());
  // Stepping by most - 1 repeats a piece's last point as the next one's first: with most 4 and 6
  // points, the pieces are 0..3 and 3..5.
  for (size_t first = 0; first + 1 < count; first += most - 1) {
    const size_t n = std::min(most, count - first);
    GRPlainVertex* v = Shape_AllocPlain(PR_LINESTRIP, static_cast<int32_t>(n));
    for (size_t i = 0; i < n; ++i) {
      const CPathPoint& p = path->points[first + i];
      v[i] = Shape_Plain(p.x + dx + GR_PRIMITIVE_OFFSET, p.y + dy + GR_PRIMITIVE_OFFSET, word);
    }
  }
}
