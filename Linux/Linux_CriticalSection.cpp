/*
 * Wraps a heap-allocated recursive pthread mutex, so a thread may enter again while holding it and
 * must leave once for each successful enter.
 */
#include "Linux/Linux_CriticalSection.h"

#include <pthread.h>
#include <cstdlib>

struct LinuxCriticalSection {
  pthread_mutex_t mutex;
};

LinuxCriticalSection* CriticalSection_Create() {
  auto* cs = static_cast<LinuxCriticalSection*>(std::malloc(sizeof(LinuxCriticalSection)));
  // Ends the process on failed allocation, so callers never receive null.
  if (!cs) std::abort();
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&cs->mutex, &attr);
  pthread_mutexattr_destroy(&attr);
  return cs;
}

void CriticalSection_Destroy(LinuxCriticalSection* cs) {
  if (!cs) return;
  pthread_mutex_destroy(&cs->mutex);
  std::free(cs);
}

void CriticalSection_Enter(LinuxCriticalSection* cs) { pthread_mutex_lock(&cs->mutex); }
// Never waits; also succeeds when the calling thread already holds the lock.
bool CriticalSection_TryEnter(LinuxCriticalSection* cs) { return pthread_mutex_trylock(&cs->mutex) == 0; }
void CriticalSection_Leave(LinuxCriticalSection* cs) { pthread_mutex_unlock(&cs->mutex); }
