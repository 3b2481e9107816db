/*
 * Owns the table of time lines and decides when removed ones are really freed. Loading empties the
 * table, then builds one CTimeLine per record with its event records, and a refused file empties
 * it again. While a CTimeLineMomentScope is alive, deleted time lines and released events are
 * collected in the two held lists. The end of the outermost scope frees them.
 */
#include "Files/TimeLine/TimeLine_Main.h"

#include <vector>

#include "Files/Base/AssetTable.h"
#include "Files/Runner/Core/Runner_ByteReader.h"
#include "Files/Event/Event_State.h"
#include "Files/Object/Object_Def.h"
#include "Files/Runner/Core/Runner_GameFile.h"

namespace {

CAssetTable<CTimeLine, EAssetNames::FIRST_FILLED> s_timeLines;
constexpr const char* kNewTimeLinePrefix = "__newtimeline";
constexpr uint32_t kRecordHeadSize = 8;
constexpr uint32_t kMomentSize = 8;

// Moments running now, and what their code freed meanwhile.
int32_t s_momentDepth = 0;
// Owned here until the outermost scope ends. A held event has already left its time line, so the
// two lists never free the same record twice.
std::vector<CTimeLine*> s_heldTimeLines;
std::vector<CObjectEvent*> s_heldEvents;

void FreeTimeLine(CTimeLine* timeLine) { delete timeLine; }

// One record into its slot; false when it does not lie inside the file.
bool ReadTimeLine(uint8_t* image, size_t imageSize, uint32_t at, int32_t index) {
  if (!Bytes_Fit(imageSize, at, kRecordHeadSize)) return false;
  const uint32_t nameAt = Bytes_ReadU32(image + at);
  // Offset 0 means a record without a name, which is accepted; any other offset must lead to a
  // text inside the file.
  const char* name = nameAt == 0 ? nullptr : Bytes_TextAt(image, imageSize, nameAt);
  const uint32_t moments = Bytes_ReadU32(image + at + 4);
  if ((nameAt != 0 && !name) || !Bytes_Fit(imageSize, uint64_t{at} + kRecordHeadSize, uint64_t{moments} * kMomentSize))
    return false;
  auto* timeLine = new CTimeLine();
  const uint8_t* m = image + at + kRecordHeadSize;
  for (uint32_t k = 0; k < moments; ++k, m += kMomentSize) {
    const int32_t step = static_cast<int32_t>(Bytes_ReadU32(m));
    const uint32_t actions = Bytes_ReadU32(m + 4);
    CObjectEvent* event = nullptr;
    if (actions != 0) {
      event = new CObjectEvent(nullptr, index);
      if (!event->LoadFromChunk(image, imageSize, actions)) {
        // The event is not in the time line yet and needs its own delete. Deleting the time line
        // releases the events appended before it.
        delete event;
        delete timeLine;
        return false;
      }
    }
    // A moment without actions is appended too, with a null event, so the moments keep the numbers
    // they have in the file.
    timeLine->AppendEvent(step, event);
  }
  s_timeLines.Put(index, timeLine, name);
  return true;
}

}  // namespace

void TimeLine_Init() { TimeLine_FreeAll(); }

bool TimeLine_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize) {
  TimeLine_FreeAll();
  if (GameFile_ReadEntries(
          payload, length, "the time-line table runs past its chunk", "time line",
          [](uint32_t count) { s_timeLines.AddEmpty(count); },
          [&](uint32_t at, int32_t index) { return ReadTimeLine(image, imageSize, at, index); }))
    return true;
  // Records read before the failing one are already in the table and are dropped here.
  TimeLine_FreeAll();
  return false;
}

bool TimeLine_Prepare() {
  s_timeLines.ForEach([](const CTimeLine* timeLine, int32_t index) {
    // Each scope object ends with its own turn of the loop, so the moments are published one after
    // another and no code is run.
    for (int32_t k = 0; k < timeLine->GetMomentCount(); ++k)
      const CCurrentEventScope moment(EV_TIMELINE_MOMENT, timeLine->GetMomentTime(k), index);
  });
  return true;
}

void TimeLine_FreeAll() { s_timeLines.FreeAll(FreeTimeLine); }

void TimeLine_Shutdown() { TimeLine_FreeAll(); }

int32_t TimeLine_Add() { return s_timeLines.AppendIndexed(new CTimeLine(), kNewTimeLinePrefix); }

bool TimeLine_Delete(int32_t index) {
  if (!TimeLine_Exists(index)) return false;
  // The slot is emptied at once even when the object is held back, so a running moment that looks
  // the index up again no longer finds the time line.
  CTimeLine* timeLine = s_timeLines.Take(index);
  if (s_momentDepth > 0)
    s_heldTimeLines.push_back(timeLine);
  else
    delete timeLine;
  return true;
}

CTimeLine* TimeLine_Get(int32_t index) { return s_timeLines.Get(index); }

bool TimeLine_Exists(int32_t index) { return s_timeLines.Exists(index); }

const char* TimeLine_GetName(int32_t index) { return s_timeLines.GetName(index); }

int32_t TimeLine_FindIndexByName(const char* name) { return s_timeLines.Find(name); }

int32_t TimeLine_Count() { return s_timeLines.Count(); }

int32_t TimeLine_CountUsed() { return s_timeLines.CountUsed(); }

void TimeLine_ReleaseEvent(CObjectEvent* event) {
  if (s_momentDepth > 0)
    s_heldEvents.push_back(event);
  else
    delete event;
}

CTimeLineMomentScope::CTimeLineMomentScope() { ++s_momentDepth; }

CTimeLineMomentScope::~CTimeLineMomentScope() {
  // With two nested scopes, the inner end lowers the depth from 2 to 1 and frees nothing; the
  // outer one reaches 0 and frees everything held.
  if (--s_momentDepth > 0) return;
  // No moment runs now: the time lines free their own events at once.
  std::vector<CTimeLine*> timeLines;
  // Swapped into a local first, so that the loop walks a vector that no other code can change.
  timeLines.swap(s_heldTimeLines);
  for (CTimeLine* timeLine : timeLines) delete timeLine;
  std::vector<CObjectEvent*> events;
  events.swap(s_heldEvents);
  for (CObjectEvent* event : events) delete event;
}
