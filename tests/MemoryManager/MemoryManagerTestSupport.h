// Shared helpers of the memory manager's tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Files/Debug/Console/Debug_Console.h"
#include "Platform/MemoryManager/Bucket.h"
#include "Platform/MemoryManager/MemoryManager.h"

// Runs a test with the allocator's pools on, in every build.
class PoolsOn : public ::testing::Test {
 protected:
  void SetUp() override {
    m_wasOn = MemoryManager_PoolsEnabled();
    MemoryManager_EnablePools(true);
  }
  void TearDown() override { MemoryManager_EnablePools(m_wasOn); }

 private:
  bool m_wasOn = false;
};

// Collects what is written to the debug console while it lives.
struct CapturedConsole : tagIConsole {
  CapturedConsole() { m_old = Console_SetDebug(this); }
  ~CapturedConsole() override { Console_SetDebug(m_old); }
  void Write(const char* text) override { m_text += text; }

  std::string m_text;
  tagIConsole* m_old = nullptr;
};

// Pools never give chunks back; a pool made by a test does, so the leak
// checker stays quiet.
template <class Pool>
void ReleaseChunks(Pool& pool) {
  for (void* chunk = pool.m_chunks; chunk;) {
    void* next = Bucket_NextOf(chunk);
    MemoryManager_Free(chunk);
    chunk = next;
  }
  pool.Reset();
}

inline uint32_t WordBefore(const void* block, int bytes) {
  uint32_t word;
  std::memcpy(&word, static_cast<const char*>(block) - bytes, sizeof word);
  return word;
}
