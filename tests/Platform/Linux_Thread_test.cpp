/*
 * Checks thread creation, joining, detaching and priorities against the real scheduler. Where the
 * moment matters, the thread waits at a gate that the test opens, so its priority is set before it
 * reads its own policy. It reports through an atomic, which a test can also poll when there is no
 * join to wait on.
 */
#include "Linux/Linux_Thread.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <cerrno>
#include <future>

namespace {
int Answer(void* arg) { return *static_cast<int*>(arg) + 1; }

TEST(LinuxThread, JoinAnswersTheEntryResult) {
  int value = 41;
  // 99 is a marker that shows whether a successful create writes to the error.
  uint32_t error = 99;
  LinuxThread* t = LinuxThread_Create(Answer, &value, &error);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(LinuxThread_Join(t), 42);
  EXPECT_EQ(error, 99u);  // untouched on success
}

TEST(LinuxThread, FailureBackendReportsItsError) {
  LinuxThread_SetCreateFailure(EAGAIN);
  int value = 0;
  uint32_t error = 0;
  EXPECT_EQ(LinuxThread_Create(Answer, &value, &error), nullptr);
  EXPECT_EQ(error, uint32_t(EAGAIN));
  // The failure stays in force until it is reset with 0; without this the next create would fail
  // too.
  LinuxThread_SetCreateFailure(0);
  LinuxThread* t = LinuxThread_Create(Answer, &value, &error);
  ASSERT_NE(t, nullptr);
  LinuxThread_Join(t);
}

struct Gate {
  std::promise<void> open;
  // Initialised from open, so it must stay declared after it: members are initialised in
  // declaration order.
  std::shared_future<void> opened = open.get_future().share();
  // -1 means not reported yet; the detach test spins until it changes.
  std::atomic<int> policy{-1};
};

int ReportPolicyWhenOpened(void* arg) {
  auto* gate = static_cast<Gate*>(arg);
  gate->opened.wait();
  int policy;
  sched_param param;
  pthread_getschedparam(pthread_self(), &policy, &param);
  gate->policy = policy;
  return 0;
}

TEST(LinuxThread, PriorityLevelsMapToSchedulingClasses) {
  const struct {
    int level;
    int policy;
  } cases[] = {
      {LINUX_THREAD_PRIORITY_BELOW_NORMAL, SCHED_BATCH},
      {LINUX_THREAD_PRIORITY_NORMAL, SCHED_OTHER},
      {7, SCHED_OTHER},  // unknown levels leave the default
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    Gate gate;
    LinuxThread* t = LinuxThread_Create(ReportPolicyWhenOpened, &gate, nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(LinuxThread_SetPriority(t, c.level));
    gate.open.set_value();
    LinuxThread_Join(t);
    EXPECT_EQ(gate.policy, c.policy);
  }
}

TEST(LinuxThread, TimeCriticalIsRealTimeWhenAllowed) {
  Gate gate;
  LinuxThread* t = LinuxThread_Create(ReportPolicyWhenOpened, &gate, nullptr);
  ASSERT_NE(t, nullptr);
  bool granted = LinuxThread_SetPriority(t, LINUX_THREAD_PRIORITY_TIME_CRITICAL);
  gate.open.set_value();
  LinuxThread_Join(t);
  // Real-time scheduling usually needs a privilege, so both outcomes pass, but the answer must
  // match the policy the thread really has.
  EXPECT_EQ(gate.policy, granted ? SCHED_FIFO : SCHED_OTHER);
}

TEST(LinuxThread, DetachedThreadsFinishOnTheirOwn) {
  // One detached while still running, one after it has ended.
  Gate running;
  LinuxThread* a = LinuxThread_Create(ReportPolicyWhenOpened, &running, nullptr);
  ASSERT_NE(a, nullptr);
  LinuxThread_Detach(a);
  // Storing the policy is the thread's last use of the gate, so once the loop below sees it, the
  // gate on this stack may go.
  running.open.set_value();
  while (running.policy == -1) sched_yield();

  std::atomic<bool> done{false};
  auto entry = [](void* arg) {
    static_cast<std::atomic<bool>*>(arg)->store(true);
    return 0;
  };
  LinuxThread* b = LinuxThread_Create(entry, &done, nullptr);
  ASSERT_NE(b, nullptr);
  while (!done) sched_yield();
  LinuxThread_Detach(b);
}
}  // namespace
