/*
 * Holds the bookkeeping of the collector's generations in one static array, reached through
 * GC_GetGeneration, which does not check its number. The remembered sets exist only between
 * InitGenerations and ReleaseGenerations, and the methods that use them do not test for a missing
 * set. The root list keeps its buffer when cleared and doubles it when full, while the index range
 * only widens until it is cleared.
 */
#include "Files/GC/GC_Generation.h"

#include "Files/Object/QZObjectBase.h"
#include "Platform/Globals/Globals.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
constexpr int32_t kRememberedBuckets = 16;

GCGeneration s_generations[GC_GENERATION_COUNT];

void InitGenerations() {
  for (int i = 0; i < GC_GENERATION_COUNT; ++i) {
    s_generations[i].m_remembered = new CObjectSet(kRememberedBuckets);
    s_generations[i].m_number = i;
  }
}

void ReleaseGenerations() {
  for (GCGeneration& g : s_generations) {
    delete g.m_remembered;
    g.m_remembered = nullptr;
    QZ_FREE(g.m_roots);
    g.m_roots = nullptr;
    g.m_rootCount = g.m_rootCapacity = 0;
  }
}
}  // namespace

QZ_GLOBAL(CollectorGenerations, InitGenerations, ReleaseGenerations);

GCGeneration* GC_GetGeneration(int number) { return &s_generations[number]; }

void GCGeneration::Remember(QZObjectBase* object) {
  if (object) m_remembered->InsertPtr(object, object);
}

void GCGeneration::Forget(QZObjectBase* object) {
  // Most sets are empty when a young collection frees its objects: no hash.
  if (object && m_remembered->Used() > 0) m_remembered->RemovePtr(object);
}

void GCGeneration::ExtendIndexRange(int32_t index) {
  if (index < m_lowestIndex) m_lowestIndex = index;
  if (index > m_highestIndex) m_highestIndex = index;
}

// Lowest above highest means an empty range, so the first ExtendIndexRange sets both ends: index 7
// gives 7 to 7, and a later 3 gives 3 to 7.
void GCGeneration::ClearIndexRange() {
  m_lowestIndex = INT32_MAX;
  m_highestIndex = -1;
}

void GCGeneration::Reset() {
  RootListClear();
  m_remembered->Clear();
  ClearIndexRange();
  // With -1 here the next GC_UpdateStatistics takes its figures as a new baseline.
  m_lastFrame = -1;
  m_refMarked = m_refCollected = m_objectsTouched = m_objectsCollected = 0;
  m_collectRatio = 4096.0f;
  m_prevMaxAge = m_maxAge = 0;
  m_refGeneration = 0;
}

void GCGeneration::RootListPush(QZObjectBase* object, bool force) {
  if (!force && object->m_generation != m_number) return;
  if (m_rootCount == m_rootCapacity) {
    m_rootCapacity = m_rootCapacity ? m_rootCapacity * 2 : 1;
    m_roots = static_cast<QZObjectBase**>(QZ_REALLOC(m_roots, sizeof(QZObjectBase*) * size_t(m_rootCapacity)));
  }
  m_roots[m_rootCount++] = object;
}
