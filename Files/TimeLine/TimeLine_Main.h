// The time-line table, filled from the time-line chunk (TMLN) and by
// scripts, and the per-step run of the instances' time lines. Slots keep
// their numbers for the run; a deleted time line leaves its slot empty.
// Main thread only.
//
// TMLN: u32 count, then that many u32 file offsets of records (0 for an
// empty slot). A record: u32 name offset, u32 moment count M, then M x
// {u32 step, u32 offset of the moment's action list (0: no code)}.
//
// While a moment runs, what its code frees of the time lines (a deleted
// time line, a cleared or replaced moment's event record) is released only
// once the outermost moment has returned.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Files/TimeLine/TimeLine_Class.h"

class CInstance;

// Before loading: frees every time line and empties the table.
void TimeLine_Init();
// The chunk reader. A table, record or moment list that does not lie
// inside the file refuses the file (GameFile_Refuse) and empties the table.
bool TimeLine_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize);
// Visits every moment as a run would publish it; prepares nothing.
bool TimeLine_Prepare();
// Empties the table: before loading and when a load is refused.
void TimeLine_FreeAll();
// At game end: every time line, its name and the table.
void TimeLine_Shutdown();

// A new empty time line at the end, named "__newtimeline<index>"; its index.
int32_t TimeLine_Add();
// Frees the time line and its name, leaving the slot empty; false for an
// index out of range or an empty slot.
bool TimeLine_Delete(int32_t index);
CTimeLine* TimeLine_Get(int32_t index);
bool TimeLine_Exists(int32_t index);
// "<undefined>" for an index out of range or an empty slot.
const char* TimeLine_GetName(int32_t index);
// The first filled slot of exactly that name, or -1.
int32_t TimeLine_FindIndexByName(const char* name);
int32_t TimeLine_Count();
int32_t TimeLine_CountUsed();

// Frees an event record a time line no longer holds, or keeps it until the
// running moments have returned.
void TimeLine_ReleaseEvent(CObjectEvent* event);

// The bracket around a moment's code: what the code frees of the time
// lines waits until the outermost bracket ends.
class CTimeLineMomentScope {
 public:
  CTimeLineMomentScope();
  ~CTimeLineMomentScope();
  CTimeLineMomentScope(const CTimeLineMomentScope&) = delete;
  CTimeLineMomentScope& operator=(const CTimeLineMomentScope&) = delete;
};

// Once per step: every active instance of the current room that runs a
// time line moves its position by its speed and runs the moments it
// passes (backwards for a negative speed; with the speed 0, those a script
// jumped over), with looping.
void HandleTimelines();
