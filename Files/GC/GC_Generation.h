// One collector generation: its remembered set (objects that are roots for a
// collection reaching it), the roots gathered for a cycle, the table-index
// range of its objects and the statistics the next-generation policy reads.
#pragma once

#include <cstdint>

#include "Files/GC/GC.h"
#include "Platform/HashMap/CHashMap.h"

using CObjectSet = CPtrHashMap<QZObjectBase, QZObjectBase*>;

struct GCGeneration {
  CObjectSet* m_remembered = nullptr;  // 16 buckets at first
  QZObjectBase** m_roots = nullptr;
  int32_t m_rootCount = 0;
  int32_t m_rootCapacity = 0;
  int32_t m_number = 0;
  int32_t m_lowestIndex = INT32_MAX;
  int32_t m_highestIndex = -1;
  int32_t m_lastFrame = -1;
  int32_t m_refMarked = 0;
  int32_t m_refCollected = 0;
  int32_t m_objectsTouched = 0;
  int32_t m_objectsCollected = 0;
  float m_collectRatio = 4096.0f;
  int32_t m_prevMaxAge = 0;
  int32_t m_maxAge = 0;
  int32_t m_refGeneration = 0;
  int64_t m_traversalTime = 0;

  void Remember(QZObjectBase* object);
  void Forget(QZObjectBase* object);
  void ExtendIndexRange(int32_t index);
  void ClearIndexRange();
  // Empties the root list and the remembered set and resets the statistics.
  void Reset();
  // Appends when forced or when the object belongs to this generation.
  void RootListPush(QZObjectBase* object, bool force);
  void RootListClear() { m_rootCount = 0; }
};

// Generation 0 to 4.
GCGeneration* GC_GetGeneration(int number);
