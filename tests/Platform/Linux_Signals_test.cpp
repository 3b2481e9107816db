// SIGTERM and SIGINT end the game even while a frame never ends. Each case
// runs in a child process of its own (the forced end is the process's end):
// SDL's events started as the game starts them, a frame stuck in a loop,
// and the platform clock driven by hand, so that the grace passes when the
// case says so and not with the machine's speed.
#include "Linux/Linux_Signals.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>

#include "Linux/Linux_Clock.h"
#include "Linux/Linux_SDL.h"
#include "Linux/Linux_Window.h"

namespace {
constexpr int64_t kSecond = 1000 * 1000 * 1000;
std::atomic<int64_t> s_now{0};
int64_t HandClock() { return s_now.load(); }

// Until the watchdog has looked at the clock `more` times from now.
void AwaitLooks(int64_t more) {
  const int64_t target = LinuxSignals_GetWatchdogLooks() + more;
  while (LinuxSignals_GetWatchdogLooks() < target) usleep(1000);
}

// A frame that never ends.
[[noreturn]] void Stuck() {
  for (;;) usleep(1000);
}

// A child with SDL's events up as the game has them and the hand clock in
// place runs `body`, telling the parent each step it reached with a byte
// on `steps` (the parent's end of the pipe).
pid_t StartChild(const std::function<void(int report)>& body, int* steps) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeEnds[0]);
    LinuxClock_SetSource(HandClock);
    LinuxSDL_SetQuitOnSignals(true);
    if (!LinuxSDL_Init(SDL_INIT_EVENTS)) _exit(90);
    body(pipeEnds[1]);
    _exit(91);
  }
  close(pipeEnds[1]);
  *steps = pipeEnds[0];
  return pid;
}

void Report(int fd, char step) {
  if (write(fd, &step, 1) != 1) _exit(92);
}

// The next step the child reported; 0 when it ended first, or reported
// nothing within a bound far past anything the case needs.
char NextStep(int steps) {
  pollfd ready{steps, POLLIN, 0};
  char step = 0;
  if (poll(&ready, 1, 20000) != 1) return 0;
  return read(steps, &step, 1) == 1 ? step : 0;
}

// The child's status once it ended; a child still running after a bound
// far past anything the case needs is killed and reported.
int EndOf(pid_t pid, int steps) {
  int status = 0;
  for (int i = 0; i < 1000 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(20000);
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ADD_FAILURE() << "the child went on";
  }
  close(steps);
  return status;
}

bool KilledBy(int status, int signal) { return WIFSIGNALED(status) && WTERMSIG(status) == signal; }

// The first signal becomes SDL's quit event and the frame goes on; the
// second, while the frame is still stuck, ends the process at once, killed
// by that signal (the status a shell shows as 128 + N).
TEST(LinuxSignals, ASecondSignalEndsAStuckGame) {
  for (int signal : {SIGTERM, SIGINT}) {
    int steps = -1;
    const pid_t pid = StartChild(
        [](int report) {
          Report(report, 'r');
          AwaitLooks(1);  // the first signal came
          SDL_PumpEvents();
          Report(report, SDL_HasEvent(SDL_QUIT) ? 'q' : 'n');
          Stuck();
        },
        &steps);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(NextStep(steps), 'r');
    kill(pid, signal);
    EXPECT_EQ(NextStep(steps), 'q') << "the first signal is the quit event";
    kill(pid, signal);
    EXPECT_TRUE(KilledBy(EndOf(pid, steps), signal)) << "signal " << signal;
  }
}

// A first signal whose quit event is not read ends the process once the
// grace has passed on the platform clock, and not before.
TEST(LinuxSignals, AFirstSignalUnansweredThroughTheGraceEndsTheGame) {
  int steps = -1;
  const pid_t pid = StartChild(
      [](int report) {
        Report(report, 'r');
        AwaitLooks(1);
        s_now = LINUX_SIGNAL_GRACE_SECONDS * kSecond - 1;
        AwaitLooks(2);
        Report(report, 'a');  // still here just before the grace ends
        s_now = LINUX_SIGNAL_GRACE_SECONDS * kSecond;
        Stuck();
      },
      &steps);
  ASSERT_GT(pid, 0);
  ASSERT_EQ(NextStep(steps), 'r');
  kill(pid, SIGTERM);
  EXPECT_EQ(NextStep(steps), 'a');
  EXPECT_TRUE(KilledBy(EndOf(pid, steps), SIGTERM));
}

// A quit event read in time (the game then shuts down) leaves the process
// to end by itself, however long its shut-down takes on the clock.
TEST(LinuxSignals, AnAnsweredSignalLeavesTheGameToEndByItself) {
  int steps = -1;
  const pid_t pid = StartChild(
      [](int report) {
        Report(report, 'r');
        AwaitLooks(1);
        SDL_Event event;
        bool quit = false;
        while (SDL_PollEvent(&event))
          if (!LinuxWindow_HandleEvent(event)) quit = true;
        if (!quit) _exit(93);
        s_now = 100 * LINUX_SIGNAL_GRACE_SECONDS * kSecond;
        AwaitLooks(2);
        LinuxSDL_Quit(SDL_INIT_EVENTS);
        _exit(7);
      },
      &steps);
  ASSERT_GT(pid, 0);
  ASSERT_EQ(NextStep(steps), 'r');
  kill(pid, SIGTERM);
  const int status = EndOf(pid, steps);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << "status " << status;
}
}  // namespace
