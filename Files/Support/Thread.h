// Worker threads. Each worker record owns a termination lock ("TermMutex")
// made by its owner, and is joined at shutdown.
#pragma once

#include <atomic>
#include <cstdint>

class Mutex;
class Thread;

using ThreadEntry = int (*)(Thread* thread);

class Thread {
 public:
  Thread() = default;
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts the entry function with this record. Priority: 0 below normal,
  // 1 normal, 2 time critical, anything else the default. The name is not used.
  bool Start(ThreadEntry entry, void* userData, const char* name, int priority);
  // Waits, without a time-out, for the thread to end.
  void Join();

  void* m_handle = nullptr;       // platform thread, null when creation failed
  uint32_t m_lastError = 0;       // set when creation failed
  // Read and written across threads.
  std::atomic<bool> m_stopRequest{false};  // the owner asks the loop to end
  std::atomic<bool> m_running{false};      // from Start until the entry returns
  void* m_userData = nullptr;
  ThreadEntry m_entry = nullptr;
  Mutex* m_termMutex = nullptr;   // made by the owner
};

// Runs on the new thread: clears the main-thread marker, calls the entry
// function, clears m_running when it returns, and answers its result.
int Thread_EntryPoint(Thread* thread);

void Thread_SleepMs(int milliseconds);
// The main-thread marker: a thread-local value, 1 on the main thread only.
void Thread_SetMainThreadMarker(void* value);
bool Thread_IsMainThread();
