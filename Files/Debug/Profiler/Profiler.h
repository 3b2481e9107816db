// The runner's hierarchical call profiler: while active, every frame and
// step is bracketed, and instrumented code brackets engine sections (kind
// 6), builtin calls (kind 0, the builtin's index) and code entries (kind 1,
// the code index) with pushes and pops. The call tree's nodes count calls
// and microseconds (the profiler's own bookkeeping subtracted); the result
// goes to a dump file (periodically and at the run's end) or, on request,
// into a debugger buffer. Main thread only.
#pragma once

#include <cstdint>

class IBuffer;

// True only inside a frame that began while the profiler was active and
// not suspended; instrumented code tests it before pushing.
extern bool g_ProfilerOn;

enum EProfileKind : int32_t {
  PROFILE_BUILTIN = 0,
  PROFILE_CODE = 1,
  PROFILE_SECTION = 6,
};

// The named engine sections (kind 6).
enum EProfileSection : int32_t {
  PROFILE_HandleCollision,
  PROFILE_Collision_Instance,
  PROFILE_Compute_BoundingBox,
  PROFILE_PreciseCollision,
  PROFILE_HandleStep,
  PROFILE_HandleInstanceMovement,
  PROFILE_PhysicsWorldUpdate,
  PROFILE_UpdateActiveLists,
  PROFILE_HandleAlarm,
  PROFILE_HandleMouse,
  PROFILE_HandleOther,
  PROFILE_ParticleSystem_UpdateAll,
  PROFILE_DrawRoom,
  PROFILE_DrawTheRoom,
  PROFILE_GraphicsFlush,
  PROFILE_SpriteDraw,
  PROFILE_SpriteDrawSimple,
  PROFILE_SoundTick,
  PROFILE_ProcessMessages,
  PROFILE_Mainloop_Process,
  PROFILE_RoomSpeedSync,
  PROFILE_DoAStep,
  PROFILE_RoundTrip,
  PROFILE_ProfileCode,
  PROFILE_TickDebugger,
  PROFILE_Start_Frame,
  PROFILE_End_Frame,
  PROFILE_SECTION_COUNT
};

namespace Profiler {

// A node of the call tree (node 0 the root).
struct CNode {
  uint32_t key;  // kind << 28 | id
  int64_t calls;
  int64_t time;  // microseconds
  int32_t child, sibling;  // -1 none
  int32_t frameTime;
};

// At the run's start: dumpPath (or null) and its interval in seconds (0
// or less: only at the end). A path without a folder goes into the save
// area. History is kept only without a dump file, for older data.
void Init(const char* dumpPath, int32_t dumpSeconds);
void Free();
void BeginFrame();
void EndFrame();
void BeginStep();
void EndStep();
void Push(int32_t kind, int32_t id);
void Pop();
void Suspend(bool on);
void SetActive(bool on);
void DumpIfEnabled();
void Dump();
// The profile record for the debugger (see the module), then a new
// profile; inside a frame or with nothing profiled only s32 0.
void WriteToBuffer(IBuffer* buffer);

// What tests and the debugger read.
bool IsInitialised();
bool IsActive();
int32_t NodeCount();
const CNode* Node(int32_t i);
int32_t FrameCount();
const char* DumpPath();
const char* SectionName(int32_t id);
// The history's values (null when none is kept) and their count.
const int32_t* History(int32_t* count);
// The clock (null: the runner's microsecond clock).
void SetClock(int64_t (*now)());

// Pushes while the profiler is on and pops at the end of the scope.
class CScope {
 public:
  CScope(int32_t kind, int32_t id) : m_on(g_ProfilerOn && id >= 0) {
    if (m_on) Push(kind, id);
  }
  ~CScope() {
    if (m_on) Pop();
  }
  CScope(const CScope&) = delete;
  CScope& operator=(const CScope&) = delete;

 private:
  bool m_on;
};

// The code index a method value runs (a script's), or -1 (a builtin, which
// is marked by its own call).
int32_t CodeIndexOfMethod(const void* callee);
// The code index of a script id (100,000 + index or an index), or -1.
int32_t CodeIndexOfScript(int32_t id);

// The older name of g_ProfilerOn.
inline bool& g_PerCall = g_ProfilerOn;

}  // namespace Profiler

#define QZ_PROFILE_CONCAT2(a, b) a##b
#define QZ_PROFILE_CONCAT(a, b) QZ_PROFILE_CONCAT2(a, b)
// One line brackets the rest of the scope: QZ_PROFILE(PROFILE_SECTION,
// PROFILE_DrawRoom). The id is only computed while the profiler is on.
#define QZ_PROFILE(kind, id) \
  const Profiler::CScope QZ_PROFILE_CONCAT(qz_profile_, __LINE__)((kind), g_ProfilerOn ? int32_t(id) : -1)
