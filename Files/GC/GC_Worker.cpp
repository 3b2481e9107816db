// The "GC Thread": frees the objects a sweep handed over, in batches. The two
// batch counters carry the hand-over: each side's writes are visible before
// its counter moves (release increment, acquire read).
#include "Files/GC/GC_State.h"
#include "Files/Support/Mutex.h"
#include "Files/Support/Thread.h"
#include "Files/Support/Timing.h"

// The main thread fills the free list, notes its length and raises the posted counter. The worker
// loop sees the counters differ, frees that many objects through the deferral record and raises
// the completed counter. From posting to completion the list and the record are the worker's, so
// the main thread has to see GC_WorkerIdle return true, or wait, before it touches them.
GCWorkerState g_GCWorker;

namespace {
constexpr int64_t kMaxWaitUs = 40000;

Thread* s_thread = nullptr;
double DefaultFrameRate() { return 30.0; }
double (*s_frameRate)() = DefaultFrameRate;

// Rates below 2 count as 1, which keeps zero and negative rates out of the division. 60 gives
// 16666 microseconds; 1 gives a full second, which the loop then caps at kMaxWaitUs.
int64_t FramePeriod() {
  double fps = s_frameRate();
  if (fps < 2.0) fps = 1.0;
  return static_cast<int64_t>(1000000.0 / fps);
}

void RunBatch() {
  GCObjectList& list = g_GCWorker.freeList;
  for (int32_t i = 0; i < g_GCWorker.postedLength; ++i)
    GC_FreeObjectDeferred(list.items[i], false, &g_GCWorker.record);
}

// Sleeps that ease towards the time left before the deadline.
struct WorkerSleep {
  bool first = true;
  int64_t previous = 0;

  // The first call sleeps 0. Later ones move 2% of the way from the previous sleep to the time
  // remaining, or drop to 70% of it when the previous sleep was longer than that. With 30000
  // remaining, a previous 10000 gives 10400 and a previous 25000 gives 21000.
  void Until(int64_t deadline) {
    int64_t remaining = deadline - Timing_GetMicroseconds();
    int64_t sleep = 0;
    if (!first) {
      if (double(previous) > 0.7 * double(remaining))
        sleep = static_cast<int64_t>(0.7 * double(remaining));
      else
        sleep = previous + static_cast<int64_t>(double(remaining - previous) * 0.02);
    }
    // A deadline already passed makes the result negative.
    if (sleep < 0) sleep = 0;
    first = false;
    previous = sleep;
    Timing_Sleep(sleep, false);
  }
};

int GC_ThreadMain(Thread* thread) {
  WorkerSleep sleeper;
  bool firstRound = true;
  int64_t previousStart = 0;
  uint32_t completed = g_GCWorker.batchesCompleted.load(std::memory_order_relaxed);
  while (!thread->m_stopRequest.load(std::memory_order_acquire)) {
    int64_t now = Timing_GetMicroseconds();
    bool pending = g_GCWorker.batchesPosted.load(std::memory_order_acquire) != completed;
    int64_t deadline = 0;
    if (!firstRound) {
      int64_t period = FramePeriod();
      int64_t since = now - previousStart;
      // A batch that arrives within a period of the last round's start shortens the wait to that
      // elapsed time: 12000 at the default rate, not 33333.
      int64_t wait = (!pending || since >= period) ? period : since;
      deadline = now + (wait < kMaxWaitUs ? wait : kMaxWaitUs);
    }
    if (pending) {
      RunBatch();
      g_GCWorker.batchesCompleted.store(++completed, std::memory_order_release);
    }
    if (!firstRound) {
      g_GCWorker.lastWorkingTime.store(Timing_GetMicroseconds() - now, std::memory_order_relaxed);
      sleeper.Until(deadline);
    }
    previousStart = now;
    firstRound = false;
  }
  return 0;
}
}  // namespace

void GC_SetFrameRateSource(double (*framesPerSecond)()) { s_frameRate = framesPerSecond ? framesPerSecond : DefaultFrameRate; }

bool GC_WorkerIdle() {
  return g_GCWorker.batchesCompleted.load(std::memory_order_acquire) ==
         g_GCWorker.batchesPosted.load(std::memory_order_relaxed);
}

void GC_WaitForWorker() {
  while (!GC_WorkerIdle()) Thread_SleepMs(0);
}

void GC_PostFreeList() {
  if (g_GCWorker.freeList.count == 0) {
    g_GCWorker.lastWorkingTime.store(0, std::memory_order_relaxed);
    return;
  }
  // The length is a plain field, so it must be written before the release increment that publishes
  // it.
  g_GCWorker.postedLength = g_GCWorker.freeList.count;
  g_GCWorker.batchesPosted.fetch_add(1, std::memory_order_release);
}

void GC_StartThread() {
  if (s_thread) return;
  s_thread = new Thread();
  s_thread->m_termMutex = new Mutex("TermMutex");
  if (!s_thread->Start(GC_ThreadMain, nullptr, "GC Thread", 1)) {
    delete s_thread->m_termMutex;
    delete s_thread;
    s_thread = nullptr;
    return;
  }
  g_GCWorker.running.store(true, std::memory_order_relaxed);
}

// The wait comes before the stop request because the loop tests for a stop before it takes a
// batch, and a posted one could be left unfreed.
void GC_Finish() {
  if (!s_thread) return;
  GC_WaitForWorker();
  g_GCWorker.running.store(false, std::memory_order_relaxed);
  s_thread->m_stopRequest.store(true, std::memory_order_release);
  s_thread->Join();
  delete s_thread->m_termMutex;
  delete s_thread;
  s_thread = nullptr;
}
