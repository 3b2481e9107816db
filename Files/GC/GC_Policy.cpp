// The statistics of a completed cycle and the policy that picks how many
// generations the next automatic collection covers.
#include "Files/GC/GC_State.h"

namespace {
constexpr int32_t kSmallCycleObjects = 200;
constexpr int64_t kSmallCycleMicroseconds = 500;
constexpr double kSurvivorGrowthLimit = 2.0;
constexpr double kCollectQuotientLimit = 4.0;
constexpr double kCollectRatioLimit = 0.5;
constexpr float kCollectRatioGrowth = 1.1f;
constexpr double kTraversalGrowthLimit = 2.0;

// Coverage chosen here stops at 3. From generation 3 upwards the baseline of generation 3 moves to
// its latest marked count instead, so growth is measured from there and the same size does not
// escalate again and again.
void Escalate(int generation) {
  int next = generation + 1;
  if (next >= 4) {
    next = 3;
    GCGeneration* third = GC_GetGeneration(3);
    third->m_refMarked = third->m_objectsTouched;
  }
  g_GC.nextGeneration = next;
}

bool CollectRatioEscalates(GCGeneration* g) {
  float ratio = g->m_collectRatio;
  if (ratio == 0.0f) return true;
  if (ratio < 0.0f) return false;
  // Raising the stored ratio at each test makes escalation likelier over time. With a steady
  // quotient of 0.3 and a ratio of 0.5, the tests give 0.6, then 0.545, then 0.496, which is under
  // the limit.
  g->m_collectRatio = ratio * kCollectRatioGrowth;
  double quotient = double(g->m_objectsCollected) / double(g->m_objectsTouched);
  return quotient < kCollectQuotientLimit && quotient / double(ratio) < kCollectRatioLimit;
}

bool TraversalEscalates(int generation) {
  int64_t younger = GC_GetGeneration(generation - 1)->m_traversalTime;
  return younger > 0 && double(GC_GetGeneration(generation)->m_traversalTime) / double(younger) > kTraversalGrowthLimit;
}
}  // namespace

void GC_UpdateStatistics(int generation, int frame) {
  GCGeneration* g = GC_GetGeneration(generation);
  if (g->m_lastFrame == -1) {
    g->m_refMarked = g_GC.markedCount;
    g->m_refCollected = g->m_objectsCollected;
    g->m_refGeneration = generation;
  } else if (frame - g->m_lastFrame > 1) {
    g->m_refGeneration = generation;
    for (int j = generation + 1; j < GC_GENERATION_COUNT; ++j) {
      // Only an older generation collected since this one's last cycle moves the baseline. If
      // several were, the oldest ends up in m_refGeneration.
      if (GC_GetGeneration(j)->m_lastFrame <= g->m_lastFrame) continue;
      g->m_refMarked = g_GC.markedCount;
      g->m_collectRatio =
          g_GC.markedCount ? float(double(g->m_objectsCollected) / double(g_GC.markedCount)) : 4096.0f;
      g->m_prevMaxAge = g->m_maxAge;
      g->m_refGeneration = j;
    }
  }
  g->m_maxAge = g_GC.cycleMaxAge;
  // Set after the loop, which compares against the previous frame.
  g->m_lastFrame = frame;
  g->m_objectsTouched = g_GC.markedCount;
}

void GC_ChooseNextGeneration(int generation) {
  GCGeneration* g = GC_GetGeneration(generation);
  g_GC.nextGeneration = 0;
  if (g->m_refMarked == 0 ||
      (g->m_objectsTouched <= kSmallCycleObjects && g->m_traversalTime <= kSmallCycleMicroseconds))
    return;
  int32_t divisor = g->m_refMarked - g->m_refCollected;
  // Compares survivors now with survivors at the baseline. With 1000 marked and 200 collected
  // then, and 2000 and 300 now, 1700 / 800 is 2.125 and escalates. A divisor of zero or less
  // counts as no growth.
  double growth = divisor > 0 ? double(g->m_objectsTouched - g->m_objectsCollected) / double(divisor) : 0.0;
  if (growth > kSurvivorGrowthLimit) return Escalate(generation);
  if (generation < 3 && g->m_objectsTouched > 0 && CollectRatioEscalates(g)) return Escalate(generation);
  if ((generation == 1 || generation == 2) && TraversalEscalates(generation)) return Escalate(generation);
}
