/*
 * Defines the stack-block pool and the corruption stop, which sets its flag before aborting.
 */
#include "Platform/MemoryManager/Bucket.h"

#include <cstdlib>

constinit volatile int g_BucketCorrupted = 0;

constinit CBucket<32768, 1048576, 0> g_VMStackPool;

void CBucket_ReportCorruption() {
  if (g_BucketCorrupted == 0) g_BucketCorrupted = 1;
  std::abort();
}
