// The profiler's switches.
#include "Files/Debug/Profiler/Profiler.h"

namespace Profiler {
bool g_PerCall = false;
}  // namespace Profiler
