#include "Linux/Linux_Thread.h"

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <cerrno>
#include <new>

struct LinuxThread {
  pthread_t thread{};
  LinuxThreadEntry entry = nullptr;
  void* arg = nullptr;
  int result = 0;
  // Set by whichever of "entry returned" and "detached" comes first; the
  // second one frees the record.
  std::atomic<bool> halfReleased{false};
};

namespace {
std::atomic<uint32_t> s_createFailure{0};

void* StartRoutine(void* p) {
  auto* t = static_cast<LinuxThread*>(p);
  t->result = t->entry(t->arg);
  if (t->halfReleased.exchange(true, std::memory_order_acq_rel)) delete t;
  return nullptr;
}

// Normal threads share SCHED_OTHER; below normal is SCHED_BATCH, which any
// thread may take and leave again; time critical is the lowest real-time
// priority: above every ordinary thread without starving other real-time work.
bool PolicyFor(int priority, int* policy, sched_param* param) {
  param->sched_priority = 0;
  switch (priority) {
    case LINUX_THREAD_PRIORITY_BELOW_NORMAL: *policy = SCHED_BATCH; return true;
    case LINUX_THREAD_PRIORITY_NORMAL: *policy = SCHED_OTHER; return true;
    case LINUX_THREAD_PRIORITY_TIME_CRITICAL:
      *policy = SCHED_FIFO;
      param->sched_priority = sched_get_priority_min(SCHED_FIFO);
      return true;
    default: return false;
  }
}
}  // namespace

LinuxThread* LinuxThread_Create(LinuxThreadEntry entry, void* arg, uint32_t* error) {
  uint32_t failure = s_createFailure.load(std::memory_order_relaxed);
  auto* t = failure ? nullptr : new (std::nothrow) LinuxThread;
  int rc = 0;
  if (t) {
    t->entry = entry;
    t->arg = arg;
    rc = pthread_create(&t->thread, nullptr, StartRoutine, t);
  }
  if (t && rc == 0) return t;
  delete t;
  if (error) *error = failure ? failure : rc ? uint32_t(rc) : uint32_t(ENOMEM);
  return nullptr;
}

int LinuxThread_Join(LinuxThread* thread) {
  if (!thread) return 0;
  pthread_join(thread->thread, nullptr);
  int result = thread->result;
  delete thread;
  return result;
}

void LinuxThread_Detach(LinuxThread* thread) {
  if (!thread) return;
  pthread_detach(thread->thread);
  if (thread->halfReleased.exchange(true, std::memory_order_acq_rel)) delete thread;
}

bool LinuxThread_SetPriority(LinuxThread* thread, int priority) {
  int policy;
  sched_param param;
  if (!thread || !PolicyFor(priority, &policy, &param)) return true;
  return pthread_setschedparam(thread->thread, policy, &param) == 0;
}

void LinuxThread_SetCreateFailure(uint32_t error) {
  s_createFailure.store(error, std::memory_order_relaxed);
}
