// Builtin calls under an address space held to a little more than the
// process maps already, so that a request of a script's size fails
// whatever the machine's memory: the call once as a script makes it (the
// allocator's report raised as its error), once with errors collected (its
// answer). The start-up's allocation report is installed for the length
// of each call. Plain builds only: a sanitizer's allocator reserves far
// more address space than any cap leaves it.
#pragma once

#ifndef QZ_SANITIZER_BUILD

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Common/EvalCalls.h"
#include "Common/RunnerState.h"
#include "Files/Code/RuntimeError.h"

// Room for the test's own small allocations, well below what the calls ask for.
inline constexpr uint64_t kCapHeadroom = uint64_t(192) << 20;
inline constexpr const char* kAllocationReport = "Memory allocation failed: Attempting to allocate ";

// Bytes of address space the process maps now.
inline uint64_t Test_MappedBytes() {
  unsigned long long pages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%llu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  return pages * uint64_t(sysconf(_SC_PAGESIZE));
}

// The soft limit only, so that it can be put back.
class CAddressSpaceCap {
 public:
  explicit CAddressSpaceCap(uint64_t headroom) {
    getrlimit(RLIMIT_AS, &m_saved);
    rlimit cap = m_saved;
    cap.rlim_cur = rlim_t(Test_MappedBytes() + headroom);
    if (m_saved.rlim_max != RLIM_INFINITY && cap.rlim_cur > m_saved.rlim_max) cap.rlim_cur = m_saved.rlim_max;
    m_set = setrlimit(RLIMIT_AS, &cap) == 0;
  }
  ~CAddressSpaceCap() { setrlimit(RLIMIT_AS, &m_saved); }
  CAddressSpaceCap(const CAddressSpaceCap&) = delete;
  CAddressSpaceCap& operator=(const CAddressSpaceCap&) = delete;
  bool Set() const { return m_set; }

 private:
  rlimit m_saved{};
  bool m_set = false;
};

// One heap for every thread of a binary that caps its address space, set
// before its first thread: a thread's heap is reserved whole when it is
// made (64 MiB), so it grows without the cap seeing it, and a request the
// main heap refuses goes on to such a heap; after a case that ran threads
// a copy of a few MiB would be had under any cap.
inline const bool g_testOneHeap = mallopt(M_ARENA_MAX, 1) == 1;

// The heap's free space taken for the length of a scope. The cap bounds new
// mappings only: memory that earlier cases gave back stays mapped in the
// heap (a large map's entries, freed) and would serve a request of a
// script's size under any cap. Taken in blocks of halving sizes down to
// 1 MiB, each kept only while the heap served it without growing, so that
// no free run of 1 MiB or more is left.
class CHeapFreeHeld {
 public:
  CHeapFreeHeld() {
    for (size_t size = size_t(1) << 30; size >= (size_t(1) << 20); size /= 2) {
      while (TakeFromFree(size)) {
      }
    }
  }
  ~CHeapFreeHeld() {
    for (void* block : m_blocks) std::free(block);
  }
  CHeapFreeHeld(const CHeapFreeHeld&) = delete;
  CHeapFreeHeld& operator=(const CHeapFreeHeld&) = delete;

 private:
  // Whether a block of the size came out of the heap's free space (and is held).
  bool TakeFromFree(size_t size) {
    const struct mallinfo2 before = mallinfo2();
    if (before.fordblks < size) return false;
    void* block = std::malloc(size);
    if (!block) return false;
    const struct mallinfo2 after = mallinfo2();
    if (after.arena != before.arena || after.hblkhd != before.hblkhd) {
      std::free(block);  // new memory: the free space holds no run this long
      return false;
    }
    m_blocks.push_back(block);
    return true;
  }
  std::vector<void*> m_blocks;
};

// The start-up's allocation report for the length of a scope.
class CAllocationReportScope {
 public:
  CAllocationReportScope() : m_saved(RuntimeError_ReportAllocationFailures()) {}
  ~CAllocationReportScope() { MemoryManager_SetFailureHandler(m_saved); }
  CAllocationReportScope(const CAllocationReportScope&) = delete;
  CAllocationReportScope& operator=(const CAllocationReportScope&) = delete;

 private:
  MemoryFailureHandler m_saved;
};

struct CCappedCall {
  bool capped = false;
  std::string error;   // raised as a script makes the call
  std::string answer;  // the value text with errors collected
  bool raised = false;  // an error was collected
};

inline CCappedCall Test_CallUnderCap(const std::string& call, uint64_t headroom = kCapHeadroom) {
  CCappedCall out;
  CAllocationReportScope report;
  CHeapFreeHeld heldFree;
  CAddressSpaceCap cap(headroom);
  out.capped = cap.Set();
  if (!out.capped) return out;
  out.error = Eval_Error(call);
  CollectedErrors collected;
  out.answer = Eval_Text(call);
  out.raised = collected.Raised();
  return out;
}

// The bytes the allocator's report names; 0 for any other text.
inline uint64_t Test_ReportedBytes(const std::string& error) {
  if (error.rfind(kAllocationReport, 0) != 0) return 0;
  return std::strtoull(error.c_str() + std::strlen(kAllocationReport), nullptr, 10);
}

#endif  // QZ_SANITIZER_BUILD
