// The per-step run of the instances' time lines. A moment's code may
// change the time line it runs on, or delete it: each moment is looked up
// by its index again before it runs, and the walk over a time line ends
// where its moments end.
#include "Files/Code/Code_Error.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Event/Event_Perform.h"
#include "Files/Event/Event_Walk.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_State.h"
#include "Files/Room/Room_Walk.h"
#include "Files/TimeLine/TimeLine_Main.h"

namespace {

// A script exception leaving a moment is reported, which ends the program.
void RunMoment(CInstance* instance, int32_t timeLine, int32_t moment) {
  const int32_t depth = g_EventDepth;
  try {
    PerformEvent_TimelineMoment(instance, instance, timeLine, moment);
  } catch (const QZVRSException& exception) {
    g_EventDepth = depth;
    ReportScriptException(exception);
  }
}

// Moments first to last - 1, while the time line still has them.
void RunForwards(CInstance* instance, int32_t timeLine, int32_t first, int32_t last) {
  for (int32_t k = first; k < last; ++k) {
    const CTimeLine* line = TimeLine_Get(timeLine);
    if (!line || k >= line->GetMomentCount()) return;
    RunMoment(instance, timeLine, k);
  }
}

// Moments from the last one at or before p down to the first past low.
void RunBackwards(CInstance* instance, int32_t timeLine, float p, float low) {
  const CTimeLine* line = TimeLine_Get(timeLine);
  for (int32_t k = line->FindIndexAtOrBefore(p); k >= 0; --k) {
    line = TimeLine_Get(timeLine);
    if (!line || k >= line->GetMomentCount() || double(line->GetMomentTime(k)) <= double(low)) return;
    RunMoment(instance, timeLine, k);
  }
}

void Advance(CInstance* instance) {
  InstancePath* r = instance->pathRec;
  const int32_t index = r->timelineIndex;
  const CTimeLine* line = TimeLine_Get(index);
  if (!line || line->GetMomentCount() == 0) return;
  const float p = r->timelinePosition, s = r->timelineSpeed;
  if (s > 0) {
    RunForwards(instance, index, line->FindIndexAtOrAfter(p), line->FindIndexAtOrAfter(p + s));
  } else if (s == 0) {
    RunForwards(instance, index, line->FindIndexAtOrAfter(r->timelinePositionPrevious), line->FindIndexAtOrAfter(p));
  } else {
    RunBackwards(instance, index, p, p + s);
  }
  // The moments may have moved the position, or deleted the time line.
  if (r->timelinePosition == p) r->timelinePosition = p + s;
  r->timelinePositionPrevious = p;
  line = TimeLine_Get(index);
  if (!(instance->flags & INSTANCE_TIMELINE_LOOP) || !line || line->GetMomentCount() == 0) return;
  const float lastStep = float(line->GetMomentTime(line->GetMomentCount() - 1));
  if (s >= 0 && r->timelinePosition > lastStep) {
    r->timelinePosition = 0;
  } else if (s < 0 && r->timelinePosition < 0) {
    r->timelinePosition = lastStep;
  }
}

}  // namespace

void HandleTimelines() {
  if (!g_CurrentRoom) return;
  const CDispatchPass pass;
  Room_ForEachFromHead(g_CurrentRoom->active, [&](CInstance* instance) {
    if (!pass.Eligible(instance) || !(instance->flags & INSTANCE_TIMELINE_RUNNING) || !instance->pathRec) return;
    if (instance->pathRec->timelineIndex < 0) return;
    Advance(instance);
  });
}
