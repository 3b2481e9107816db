// What the collector's worker hands back to the main thread: the variable
// cells, strings and arrays of the objects it freed, which only the main
// thread may release or recycle.
#pragma once

#include <cstdint>

#include "Platform/MemoryManager/MemoryManager.h"

struct RValue;
class RefDynamicArrayOfRValue;

struct GCDeferralRecord {
  RValueCellDeferral cells;       // the private chain of cells to recycle
  RValue** values = nullptr;      // cells whose string or array is to be released
  uint8_t* recycle = nullptr;     // parallel: recycle the cell afterwards
  int32_t valueCount = 0;
  int32_t valueCapacity = 0;
  RefDynamicArrayOfRValue** arrays = nullptr;  // arrays to delete afterwards
  int32_t arrayCount = 0;
  int32_t arrayCapacity = 0;
  // Flat slot arrays handed over whole: array reference counts are plain
  // fields that only the main thread may change.
  RValue** slotArrays = nullptr;
  uint32_t* slotCounts = nullptr;
  int32_t slotArrayCount = 0;
  int32_t slotArrayCapacity = 0;
};

// Appends a cell whose value the main thread releases (and, with recycle,
// then gives to the cell recycle list).
void GC_DeferralRecord_Push(GCDeferralRecord* record, RValue* cell, bool recycle);
// Appends an array for the main thread to delete once its values are released.
void GC_DeferralRecord_AddArray(GCDeferralRecord* record, RefDynamicArrayOfRValue* array);
// Appends a flat slot array of count values for the main thread to release and free.
void GC_DeferralRecord_AddSlots(GCDeferralRecord* record, RValue* slots, uint32_t count);
