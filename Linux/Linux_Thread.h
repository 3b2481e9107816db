// Threads of the platform layer: the stand-in for the kernel's thread
// objects, on pthreads. A handle lives from a successful create until it is
// joined or detached.
#pragma once

#include <cstdint>

struct LinuxThread;

using LinuxThreadEntry = int (*)(void* arg);

// Priority levels, in the runner's numbering.
enum : int {
  LINUX_THREAD_PRIORITY_BELOW_NORMAL = 0,
  LINUX_THREAD_PRIORITY_NORMAL = 1,
  LINUX_THREAD_PRIORITY_TIME_CRITICAL = 2,
};

// Starts entry(arg) on a new thread with the default stack size. Null on
// failure, with the error number in *error (when error is not null).
LinuxThread* LinuxThread_Create(LinuxThreadEntry entry, void* arg, uint32_t* error);
// Waits without a time-out for the thread to end, releases the handle and
// answers the entry function's result.
int LinuxThread_Join(LinuxThread* thread);
// Lets the thread run on unwatched and releases the handle.
void LinuxThread_Detach(LinuxThread* thread);
// Asks for a scheduling class to match the level; any other level changes
// nothing. Raising a priority usually needs privileges: false when the system
// refused (the thread keeps what it had), true otherwise.
bool LinuxThread_SetPriority(LinuxThread* thread, int priority);

// Test back end: while error is not 0, every create fails with that error
// number. 0 restores real creation.
void LinuxThread_SetCreateFailure(uint32_t error);
