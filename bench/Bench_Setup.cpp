// The allocator as the runner starts it: pools on before any benchmark runs
// (the runner's start-up calls MemoryManager_Init before loading a game).
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
const bool s_poolsOn = (MemoryManager_Init(), true);
}  // namespace
