/*
 * Passes locking on to a critical section that Init creates once; a second Init keeps the existing
 * one.
 */
#include "Files/Support/Mutex.h"

#include "Linux/Linux_CriticalSection.h"

Mutex::~Mutex() {
  CriticalSection_Destroy(m_cs);
  m_cs = nullptr;
}

void Mutex::Init(const char* /*name*/) {
  if (!m_cs) m_cs = CriticalSection_Create();
}

bool Mutex::Lock() {
  CriticalSection_Enter(m_cs);
  return true;
}

bool Mutex::TryLock() { return CriticalSection_TryEnter(m_cs); }

void Mutex::Unlock() { CriticalSection_Leave(m_cs); }
