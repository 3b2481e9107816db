// The runner's one lock type: a named, recursive lock. The name is for the
// reader of the code only; it is not stored.
#pragma once

struct LinuxCriticalSection;

class Mutex {
 public:
  Mutex() = default;
  explicit Mutex(const char* name) { Init(name); }
  ~Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  // Makes the lock on storage that holds none yet.
  void Init(const char* name);
  bool Lock();
  // Takes the lock only when no other thread holds it.
  bool TryLock();
  void Unlock();
  bool IsInitialised() const { return m_cs != nullptr; }

 private:
  LinuxCriticalSection* m_cs = nullptr;
};

// Holds a Mutex for one scope.
class MutexLock {
 public:
  explicit MutexLock(Mutex& m) : m_mutex(m) { m_mutex.Lock(); }
  ~MutexLock() { m_mutex.Unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  Mutex& m_mutex;
};
