// A path drawn as one line strip, a vertex every four pixels of its length.
#include <cmath>

#include "Files/Graphics/Graphics_ShapeBatch.h"
#include "Files/Path/Path_Class.h"

namespace {
// Paths longer than four times this many pixels are drawn with this many
// vertices.
constexpr float kMostSteps = float(1 << 20);
}  // namespace

void CMotionPath::Draw(float x, float y, bool absolute) const {
  Fresh();
  float ox = x, oy = y;
  if (!absolute && m_computedCount > 0) {
    ox -= m_computed[0].x;
    oy -= m_computed[0].y;
  }
  // Ties go to the even neighbour: a length of 2 draws nothing, 6 draws two steps.
  const float steps = std::nearbyint(m_length * 0.25f);
  if (!(steps >= 1)) return;
  const int32_t n = int32_t(std::fmin(steps, kMostSteps));
  const int32_t count = m_closed ? n + 1 : n;
  GRPlainVertex* v = Shape_AllocPlain(PR_LINESTRIP, count);
  if (!v) return;
  const float step = 1.0f / float(count);
  const uint32_t colour = Draw_GetColour();
  const float z = Draw_GetDepth();
  float t = 0;
  for (int32_t i = 0; i < count; ++i, t += step) {
    float px, py, speed;
    GetPosition(t, &px, &py, &speed);
    v[i] = {px + ox, py + oy, z, colour};
  }
}
