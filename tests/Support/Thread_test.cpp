/*
 * Starts real workers to check running, joining, failed creation and the recursive mutex. A record
 * on the test's stack reaches the worker through m_userData; the entry fills it in and the test
 * reads it after Join, which is why a test must join before the record goes away. The fixture
 * marks the test thread as the main one and afterwards clears the marker and the forced creation
 * failure.
 */
#include "Files/Support/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <future>

#include "Files/Support/Mutex.h"
#include "Linux/Linux_Thread.h"

namespace {
// What a worker saw of its own record.
struct Sighting {
  bool running = false;
  bool mainThread = true;
  void* userData = nullptr;
  int calls = 0;
  std::promise<void> started;
  std::shared_future<void> release;
};

int Observe(Thread* thread) {
  auto* seen = static_cast<Sighting*>(thread->m_userData);
  seen->running = thread->m_running;
  seen->mainThread = Thread_IsMainThread();
  seen->userData = thread->m_userData;
  ++seen->calls;
  // A promise can be set once only, so each run of Observe needs a fresh Sighting.
  seen->started.set_value();
  // A default shared_future has no state and must not be waited on; tests without a gate pass
  // straight through.
  if (seen->release.valid()) seen->release.wait();
  return 42;
}

// The tests run on a thread the runner would call its main thread.
class ThreadTest : public testing::Test {
 protected:
  void SetUp() override { Thread_SetMainThreadMarker(reinterpret_cast<void*>(1)); }
  void TearDown() override {
    Thread_SetMainThreadMarker(nullptr);
    LinuxThread_SetCreateFailure(0);
  }
};

TEST_F(ThreadTest, WorkerRunsWithItsRecordAndIsNotTheMainThread) {
  Sighting seen;
  std::promise<void> gate;
  seen.release = gate.get_future().share();
  Thread thread;
  // Fatal on failure, since without a worker nothing would set started and the wait below would
  // never end.
  ASSERT_TRUE(thread.Start(Observe, &seen, "worker", 1));
  EXPECT_NE(thread.m_handle, nullptr);
  seen.started.get_future().wait();
  EXPECT_TRUE(thread.m_running);  // the entry has not returned yet
  gate.set_value();
  thread.Join();

  EXPECT_FALSE(thread.m_running);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_TRUE(seen.running);
  EXPECT_FALSE(seen.mainThread);
  EXPECT_EQ(seen.userData, &seen);
  EXPECT_TRUE(Thread_IsMainThread());  // the worker's marker is its own
}

TEST_F(ThreadTest, EntryPointClearsTheMarkerAndRunningAndPassesTheResult) {
  Sighting seen;
  Thread thread;
  thread.m_entry = Observe;
  thread.m_userData = &seen;
  thread.m_running = true;
  // Called directly, so it runs on the test thread and clears that thread's own marker.
  EXPECT_EQ(Thread_EntryPoint(&thread), 42);
  EXPECT_FALSE(seen.mainThread);
  EXPECT_FALSE(Thread_IsMainThread());
  EXPECT_FALSE(thread.m_running);
}

TEST_F(ThreadTest, EveryPriorityStartsEvenWhenTheSystemRefusesIt) {
  for (int priority : {0, 1, 2, 7, -1}) {
    SCOPED_TRACE(priority);
    Sighting seen;
    Thread thread;
    ASSERT_TRUE(thread.Start(Observe, &seen, nullptr, priority));
    thread.Join();
    EXPECT_EQ(seen.calls, 1);
  }
}

TEST_F(ThreadTest, FailedCreationKeepsTheErrorAndClearsRunning) {
  LinuxThread_SetCreateFailure(EAGAIN);
  Sighting seen;
  Thread thread;
  EXPECT_FALSE(thread.Start(Observe, &seen, "worker", 1));
  EXPECT_EQ(thread.m_lastError, uint32_t(EAGAIN));
  EXPECT_FALSE(thread.m_running);
  EXPECT_EQ(thread.m_handle, nullptr);
  thread.Join();  // nothing to wait for
  EXPECT_EQ(seen.calls, 0);
}

TEST_F(ThreadTest, JoiningTwiceReturnsAtOnce) {
  Sighting seen;
  Thread thread;
  ASSERT_TRUE(thread.Start(Observe, &seen, nullptr, 1));
  thread.Join();
  thread.Join();
  EXPECT_EQ(thread.m_handle, nullptr);
}

// counter is a plain integer guarded by lock; entered is atomic because the test reads it while
// the worker may be writing.
struct Shared {
  Mutex lock{"TestMutex"};
  int64_t counter = 0;
  std::atomic<bool> entered{false};
};

int CountUnderLock(Thread* thread) {
  auto* shared = static_cast<Shared*>(thread->m_userData);
  for (int i = 0; i < 5000; ++i) {
    MutexLock hold(shared->lock);
    MutexLock again(shared->lock);  // recursive: the owner may enter again
    ++shared->counter;
  }
  return 0;
}

int EnterOnce(Thread* thread) {
  auto* shared = static_cast<Shared*>(thread->m_userData);
  MutexLock hold(shared->lock);
  shared->entered = true;
  return 0;
}

TEST_F(ThreadTest, MutexSerialisesWorkersAndIsRecursive) {
  Shared shared;
  Thread workers[4];
  for (Thread& w : workers) ASSERT_TRUE(w.Start(CountUnderLock, &shared, nullptr, 1));
  for (Thread& w : workers) w.Join();
  EXPECT_EQ(shared.counter, 4 * 5000);
}

TEST_F(ThreadTest, RecursiveMutexStaysHeldUntilTheLastUnlock) {
  Shared shared;
  EXPECT_TRUE(shared.lock.Lock());
  EXPECT_TRUE(shared.lock.Lock());
  shared.lock.Unlock();
  Thread other;
  ASSERT_TRUE(other.Start(EnterOnce, &shared, nullptr, 1));
  // Gives the worker time to reach the lock; a slower one leaves entered false as well.
  Thread_SleepMs(5);
  EXPECT_FALSE(shared.entered);  // still ours after one unlock
  // Comes before Join, or the worker would wait for the lock and the test for the worker.
  shared.lock.Unlock();
  other.Join();
  EXPECT_TRUE(shared.entered);
}
}  // namespace
