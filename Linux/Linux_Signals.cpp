#include "Linux/Linux_Signals.h"

#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "Linux/Linux_Clock.h"

namespace {
constexpr int kSignals[] = {SIGINT, SIGTERM};
constexpr int kSignalCount = 2;

// SDL's actions for the signals while the guard stands in front of them.
struct sigaction s_sdlActions[kSignalCount];
bool s_guarded[kSignalCount] = {};

// Written by the handler: only lock-free atomics and async-signal-safe calls.
std::atomic<int> s_firstSignal{0};
std::atomic<bool> s_answered{false};
std::atomic<int64_t> s_looks{0};
sem_t s_wake;
// The process whose watchdog thread runs (a forked child has none).
pid_t s_watchdogProcess = 0;

int IndexOf(int signal) { return signal == SIGINT ? 0 : 1; }

// The signal's default action, now: with it unblocked, raising it ends the
// process as the signal's sender meant. _exit with the conventional status
// in case it was ignored all the same.
[[noreturn]] void ForceEnd(int signal) {
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  sigemptyset(&defaults.sa_mask);
  sigaction(signal, &defaults, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  _exit(128 + signal);
}

void Install(int signal);

void OnSignal(int signal, siginfo_t* info, void* context) {
  int none = 0;
  if (!s_firstSignal.compare_exchange_strong(none, signal)) ForceEnd(signal);
  const struct sigaction& sdl = s_sdlActions[IndexOf(signal)];
  if (sdl.sa_flags & SA_SIGINFO)
    sdl.sa_sigaction(signal, info, context);
  else if (sdl.sa_handler != SIG_DFL && sdl.sa_handler != SIG_IGN)
    sdl.sa_handler(signal);
  Install(signal);  // SDL's handler may have put itself back in our place
  sem_post(&s_wake);
}

void Install(int signal) {
  struct sigaction guard {};
  guard.sa_sigaction = OnSignal;
  sigemptyset(&guard.sa_mask);
  guard.sa_flags = SA_RESTART | SA_SIGINFO;
  sigaction(signal, &guard, nullptr);
}

void Sleep10Milliseconds() {
  timespec pause{0, 10 * 1000 * 1000};
  nanosleep(&pause, nullptr);
}

// Wakes at the first signal and ends the process when its quit event is
// not read within the grace. Once it is read the process is on its way
// out: the watchdog goes on looking, and a second signal still ends it.
void* Watchdog(void*) {
  while (sem_wait(&s_wake) != 0) {
  }
  const int64_t start = LinuxClock_GetNanoseconds();
  const int64_t grace = LINUX_SIGNAL_GRACE_SECONDS * 1000 * 1000 * 1000;
  for (;;) {
    const int64_t waited = LinuxClock_GetNanoseconds() - start;
    if (waited >= grace && !s_answered.load()) ForceEnd(s_firstSignal.load());
    s_looks.fetch_add(1);
    Sleep10Milliseconds();
  }
}

// One watchdog a process, started before any signal can need it; it sleeps
// on its semaphore until the first signal.
void StartWatchdog() {
  if (s_watchdogProcess == getpid()) return;
  sem_init(&s_wake, 0, 0);
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  // The thread takes no signal: the handler runs on the threads that do.
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &old);
  pthread_t thread;
  if (pthread_create(&thread, &attributes, Watchdog, nullptr) == 0) s_watchdogProcess = getpid();
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  pthread_attr_destroy(&attributes);
}
}  // namespace

void LinuxSignals_Guard() {
  for (int i = 0; i < kSignalCount; ++i) {
    struct sigaction now {};
    sigaction(kSignals[i], nullptr, &now);
    if (s_guarded[i] || now.sa_handler == SIG_DFL || now.sa_handler == SIG_IGN) continue;
    StartWatchdog();
    s_sdlActions[i] = now;
    s_guarded[i] = true;
    Install(kSignals[i]);
  }
}

void LinuxSignals_Unguard() {
  for (int i = 0; i < kSignalCount; ++i) {
    if (!s_guarded[i]) continue;
    sigaction(kSignals[i], &s_sdlActions[i], nullptr);
    s_guarded[i] = false;
  }
}

// A quit read before any signal (the window closed) answers none.
void LinuxSignals_QuitAnswered() {
  if (s_firstSignal.load() != 0) s_answered.store(true);
}

int64_t LinuxSignals_GetWatchdogLooks() { return s_looks.load(); }
