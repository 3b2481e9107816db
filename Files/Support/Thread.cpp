#include "Files/Support/Thread.h"

#include "Linux/Linux_Sleep.h"
#include "Linux/Linux_Thread.h"

namespace {
thread_local void* t_mainThreadMarker = nullptr;

int StartRoutine(void* arg) { return Thread_EntryPoint(static_cast<Thread*>(arg)); }
}  // namespace

// A record dropped without Join lets its thread finish on its own; the
// record itself must outlive the entry function, which runs on it.
Thread::~Thread() { LinuxThread_Detach(static_cast<LinuxThread*>(m_handle)); }

bool Thread::Start(ThreadEntry entry, void* userData, const char* name, int priority) {
  m_entry = entry;
  m_userData = userData;
  m_running = true;
  uint32_t error = 0;
  LinuxThread* handle = LinuxThread_Create(StartRoutine, this, &error);
  if (!handle) {
    m_lastError = error;
    m_running = false;
    return false;
  }
  m_handle = handle;
  // Refusal (no privileges for a higher class) leaves the default priority.
  LinuxThread_SetPriority(handle, priority);
  return true;
}

int Thread_EntryPoint(Thread* thread) {
  t_mainThreadMarker = nullptr;
  int result = thread->m_entry(thread);
  thread->m_running = false;
  return result;
}

// The handle is released here, so a second Join (or one after a failed
// Start) returns at once.
void Thread::Join() {
  LinuxThread_Join(static_cast<LinuxThread*>(m_handle));
  m_handle = nullptr;
}

void Thread_SleepMs(int milliseconds) {
  if (milliseconds <= 0) {
    LinuxSleep_Yield();
  } else {
    LinuxSleep_Wait(int64_t(milliseconds) * 1000);
  }
}

void Thread_SetMainThreadMarker(void* value) { t_mainThreadMarker = value; }

bool Thread_IsMainThread() { return t_mainThreadMarker != nullptr; }
