// The start-up's allocation report once memory has run out: every request,
// the report's own included, would fail. The allocator is filled to an
// address-space cap with the report off; then a request fails with it on,
// and its text is still the script exception's. Plain builds only (a
// sanitizer reserves more address space than any cap leaves it).
#ifndef QZ_SANITIZER_BUILD

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "Common/AddressSpaceCap.h"
#include "Files/Code/QZVRSException.h"

namespace {

TEST(AllocationReport, RaisesItsTextWhenMemoryHasRunOut) {
  CAllocationReportScope report;
  std::vector<void*> held;
  held.reserve(size_t(1) << 18);
  std::string raised = "nothing raised";
  bool full = false;
  {
    CAddressSpaceCap cap(0);
    ASSERT_TRUE(cap.Set());
    const MemoryFailureHandler handler = MemoryManager_SetFailureHandler(nullptr);
    for (size_t size = size_t(1) << 20; size >= 16; size /= 2)
      while (held.size() < held.capacity())
        if (void* block = MemoryManager_Alloc(size, __FILE__, __LINE__, false)) held.push_back(block);
        else break;
    full = held.size() < held.capacity() && !MemoryManager_Alloc(16, __FILE__, __LINE__, false);
    MemoryManager_SetFailureHandler(handler);
    try {
      MemoryManager_Alloc(64, __FILE__, __LINE__, false);
    } catch (const QZVRSException& e) {
      raised = e.Message();
    } catch (const std::bad_alloc&) {
      raised = "std::bad_alloc";
    }
  }
  for (void* block : held) MemoryManager_Free(block);
  ASSERT_TRUE(full) << "the allocator was not filled";
  EXPECT_EQ(raised, "Memory allocation failed: Attempting to allocate 64 bytes\n");
}

}  // namespace

#endif  // QZ_SANITIZER_BUILD
