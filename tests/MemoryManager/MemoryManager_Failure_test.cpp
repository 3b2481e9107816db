#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "MemoryManager/MemoryManagerTestSupport.h"

namespace {
// Too large for a header in 32 bits.
constexpr size_t kImpossible = 0xFFFFFFF0u;

struct HandlerLog {
  int calls = 0;
  std::string text;
  int flag = 0;
  bool otherThreadGotTheLock = false;
};
HandlerLog* g_log = nullptr;

// True when another thread can go through the allocator, i.e. the lock is
// not held here. A thread stuck on the lock is left behind, detached.
bool AllocatorFreeForOtherThreads() {
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  std::thread([done] {
    MemoryManager_Free(MemoryManager_Alloc(24, __FILE__, __LINE__, true));
    done->set_value();
  }).detach();
  return finished.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
}

void RecordingHandler(const char* text, int flag) {
  ++g_log->calls;
  g_log->text = text;
  g_log->flag = flag;
  g_log->otherThreadGotTheLock = AllocatorFreeForOtherThreads();
}

void ThrowingHandler(const char* text, int) { throw std::runtime_error(text); }

class FailureTest : public PoolsOn {
 protected:
  void SetUp() override {
    PoolsOn::SetUp();
    g_log = &m_log;
  }
  void TearDown() override {
    MemoryManager_SetFailureHandler(m_oldHandler);
    g_log = nullptr;
    PoolsOn::TearDown();
  }
  void Install(MemoryFailureHandler handler) {
    MemoryFailureHandler old = MemoryManager_SetFailureHandler(handler);
    if (!m_installed) m_oldHandler = old;
    m_installed = true;
  }

  HandlerLog m_log;
  MemoryFailureHandler m_oldHandler = nullptr;
  bool m_installed = false;
};

TEST_F(FailureTest, HandlerGetsTheTextAfterTheUsageLineWithTheLockFree) {
  Install(RecordingHandler);
  CapturedConsole console;
  EXPECT_EQ(MemoryManager_Alloc(kImpossible, __FILE__, __LINE__, false), nullptr);
  ASSERT_EQ(m_log.calls, 1);
  EXPECT_EQ(m_log.text, "Memory allocation failed: Attempting to allocate 4294967280 bytes\n");
  EXPECT_EQ(m_log.flag, 1);
  EXPECT_TRUE(m_log.otherThreadGotTheLock);
  EXPECT_EQ(console.m_text.rfind("Total memory used = ", 0), 0u) << console.m_text;
}

// When memory has run out, the handler's own requests (the text of its
// report) fail too; they are not reported again, which would never end.
void HandlerThatAllocates(const char* text, int flag) {
  RecordingHandler(text, flag);
  EXPECT_EQ(MemoryManager_Alloc(kImpossible + 8, __FILE__, __LINE__, false), nullptr);
}

TEST_F(FailureTest, TheHandlersOwnFailedRequestsAreNotReportedAgain) {
  Install(HandlerThatAllocates);
  EXPECT_EQ(MemoryManager_Alloc(kImpossible, __FILE__, __LINE__, false), nullptr);
  EXPECT_EQ(m_log.calls, 1);
  EXPECT_EQ(m_log.text, "Memory allocation failed: Attempting to allocate 4294967280 bytes\n");
  EXPECT_EQ(MemoryManager_Alloc(kImpossible, __FILE__, __LINE__, false), nullptr);
  EXPECT_EQ(m_log.calls, 2) << "a later failure is reported again";
}

TEST_F(FailureTest, EveryEntryPointReportsItsFailureOnce) {
  Install(RecordingHandler);
  CapturedConsole console;
  void* block = MemoryManager_Alloc(100, __FILE__, __LINE__, true);
  EXPECT_EQ(MemoryManager_Realloc(block, kImpossible, __FILE__, __LINE__), nullptr);
  EXPECT_EQ(MemoryManager_AllocAligned(size_t(1) << 34, 64, __FILE__, __LINE__, false), nullptr);
  EXPECT_EQ(MemoryManager_Realloc(nullptr, size_t(1) << 40, __FILE__, __LINE__), nullptr);
  EXPECT_EQ(m_log.calls, 3);
  EXPECT_TRUE(m_log.otherThreadGotTheLock);
  MemoryManager_Free(block);
}

TEST_F(FailureTest, NoHandlerMeansNullAndSilence) {
  Install(nullptr);
  CapturedConsole console;
  EXPECT_EQ(MemoryManager_Alloc(kImpossible, __FILE__, __LINE__, false), nullptr);
  EXPECT_EQ(console.m_text, "");
}

TEST_F(FailureTest, AThrowingHandlerLeavesTheAllocatorUsable) {
  Install(ThrowingHandler);
  CapturedConsole console;
  EXPECT_THROW(MemoryManager_Alloc(kImpossible, __FILE__, __LINE__, false), std::runtime_error);
  EXPECT_TRUE(AllocatorFreeForOtherThreads());
}
}  // namespace
