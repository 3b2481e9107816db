/*
 * Builds a call tree from nested pushes and pops and turns it into a text dump or a debugger
 * record. A frame start decides whether profiling is on and returns to the root; each push then
 * finds or adds a child of the current node, and the matching pop adds the elapsed time and goes
 * back to the parent. All of it works on one state object, whose overhead counter holds the time
 * spent inside pushes during the frame and is taken out of the measured times. Init has to come
 * first, and frames and steps must be closed in the order they were opened.
 */
#include "Files/Debug/Profiler/Profiler.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Link.h"
#include "Files/Code/RValue.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/IO/IO_File.h"
#include "Files/OS/OS_Variables.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Script/Table/Script_Main.h"
#include "Files/Support/Timing.h"
#include "Linux/Linux_Paths.h"

bool g_ProfilerOn = false;

namespace Profiler {
namespace {

constexpr int32_t kPathCapacity = 1024;
constexpr int32_t kHistoryStart = 32768;
constexpr int32_t kLineCapacity = 1022;
constexpr int32_t kKindFactor = 100000;

// Indexed by EProfileSection, so the order must match that enum; a section added there needs its
// name at the same position here.
const char* const kSections[PROFILE_SECTION_COUNT] = {
    "HandleCollision", "Collision_Instance", "Compute_BoundingBox", "PreciseCollision", "HandleStep",
    "HandleInstanceMovement", "PhysicsWorldUpdate", "UpdateActiveLists", "HandleAlarm", "HandleMouse",
    "HandleOther", "ParticleSystem_UpdateAll", "DrawRoom", "DrawTheRoom", "GraphicsFlush", "SpriteDraw",
    "SpriteDrawSimple", "SoundTick", "ProcessMessages", "Mainloop_Process", "RoomSpeedSync", "DoAStep",
    "RoundTrip", "ProfileCode", "TickDebugger", "Start_Frame", "End_Frame"};

// The os-type names by os_type value.
const char* const kPlatforms[] = {"Win32", "MacOS", "PSP", "iOS", "Android", "Symbian", "Linux", "WinPhone", "Tizen",
                                  "Win8Native", "WiiU", "3DS", "PSVita", "BB10", "PS4", "XBoxOne", "PS3",
                                  "XBox360", "UWP"};

// One open call: node is an index into the node vector, since a pointer would dangle when the
// vector grows, and start is a time with the overhead so far already subtracted.
struct CMarker {
  int32_t kind, id;
  int64_t node;
  int64_t start;
};

struct CState {
  int64_t overhead = 0;
  std::vector<CMarker> stack;
  std::vector<CNode> nodes;
  bool initialised = false, active = false, suspended = false, inFrame = false;
  bool recordHistory = false, dump = false;
  std::string dumpPath;
  int64_t lastDump = 0;
  std::vector<std::string> codeNames;
  bool codeNamesBuilt = false;
  int32_t dumpSeconds = 0;
  int32_t frames = 0;
  int32_t builtinCount = 0, codeCount = 0;
  int64_t frameStart = 0;
  bool hadFrame = false;
  int64_t totalFrame = 0, totalLoop = 0, stepStart = 0, totalStep = 0, lastStep = 0;
  int32_t current = 0;
  std::vector<int32_t> history;
};
CState s;
int64_t (*s_now)() = Timing_GetMicroseconds;

CNode Root() { return {0, 0, 0, -1, -1, 0}; }

// Begins a new profile but leaves the settings, the history, the dump timer and the last frame's
// start as they are. Node 0 must exist afterwards, because current points to it.
void Restart() {
  s.frames = 0;
  s.totalFrame = s.totalLoop = s.totalStep = s.lastStep = 0;
  s.stack.clear();
  s.nodes.clear();
  s.nodes.push_back(Root());
  s.current = 0;
}

// Turns the packed key into a decimal code: section 21 (kind 6) has the key 0x60000015 and gives
// 600021.
int32_t KeyCode(uint32_t key) { return int32_t(key & 0x0FFFFFFF) + int32_t(key >> 28) * kKindFactor; }

// Appends one frame as duration, step time and node count, then three values per node. With the
// root alone the record ends after the count. Each frameTime is zeroed once written, so the next
// record holds only its own frame.
void AppendHistory(int64_t duration) {
  const int32_t count = int32_t(s.nodes.size());
  s.history.push_back(int32_t(duration));
  s.history.push_back(int32_t(s.lastStep));
  s.history.push_back(count);
  if (count <= 1) return;
  for (CNode& n : s.nodes) {
    s.history.push_back(KeyCode(n.key));
    s.history.push_back(n.frameTime);
    n.frameTime = 0;
    // Sibling goes in the upper 16 bits and child in the lower, -1 becoming 0xFFFF: sibling 5
    // without a child gives 0x0005FFFF.
    s.history.push_back(int32_t(uint32_t(n.sibling) << 16 | (uint32_t(n.child) & 0xFFFF)));
  }
}

void BuildCodeNames() {
  s.codeNamesBuilt = true;
  const int32_t count = Code_GetTableCount();
  s.codeNames.assign(size_t(std::max(count, 0)), std::string());
  for (int32_t i = 0; i < count; ++i)
    if (const CCode* code = Code_GetEntry(i); code && code->m_name) s.codeNames[size_t(i)] = code->m_name;
}

std::string EntryName(uint32_t key) {
  const int32_t kind = int32_t(key >> 28), id = int32_t(key & 0x0FFFFFFF);
  if (kind == PROFILE_SECTION) return std::string("[") + SectionName(id) + "]";
  if (kind == PROFILE_CODE) {
    // An empty name stands for a table entry that was missing or unnamed when the names were
    // built; the lookup then falls through to the compiled entry.
    if (id < int32_t(s.codeNames.size()) && !s.codeNames[size_t(id)].empty()) return s.codeNames[size_t(id)];
    // Compiled code without a code-table entry has its function's name.
    const CompiledCodeEntry* compiled = Code_Link_GetEntry(id);
    return compiled && compiled->name ? compiled->name : "<?>";
  }
  // The first bound is the count taken at Init, so a builtin registered later shows as "<?>".
  if (kind == PROFILE_BUILTIN && id < s.builtinCount && id < g_BuiltinFunctions.count)
    return g_BuiltinFunctions.records[id].name;
  return "<?>";
}

void Line(std::FILE* f, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Line(std::FILE* f, const char* format, ...) {
  char text[kLineCapacity + 1];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::fputs(text, f);
  std::fputc('\n', f);
}

const char* PlatformName() {
  const int type = int(OS_GetType());
  return type >= 0 && type < int(std::size(kPlatforms)) ? kPlatforms[type] : "?";
}

// Per frame; a dump of no frame shows zeros rather than dividing by 0.
double PerFrame(double value) { return s.frames > 0 ? value / s.frames : 0.0; }

}  // namespace

void Init(const char* dumpPath, int32_t dumpSeconds) {
  // Everything from an earlier run is dropped here, except the clock, which lives outside the
  // state and survives.
  s = CState{};
  s.initialised = true;
  s.dump = dumpPath && *dumpPath;
  s.recordHistory = !s.dump && !g_DataVersion2;
  s.stack.reserve(10);
  s.nodes.reserve(128);
  Restart();
  if (s.recordHistory) s.history.reserve(kHistoryStart);
  s.dumpSeconds = dumpSeconds;
  s.builtinCount = g_BuiltinFunctions.count;
  s.codeCount = Code_GetTableCount();
  if (!s.dump) return;
  // Only a dump path makes the profiler active at once; without one it waits for SetActive.
  s.active = true;
  // A path with either kind of slash is used as given, up to 1,023 bytes. A bare name is resolved
  // into the save area, or kept unchanged if that fails.
  if (std::strchr(dumpPath, '/') || std::strchr(dumpPath, '\\')) {
    s.dumpPath.assign(dumpPath, std::min<size_t>(std::strlen(dumpPath), kPathCapacity - 1));
  } else {
    char resolved[kPathCapacity];
    s.dumpPath = File_ResolveSavePath(resolved, sizeof resolved, dumpPath) ? resolved : dumpPath;
  }
}

void Free() {
  if (!s.initialised) return;
  s = CState{};
  g_ProfilerOn = false;
}

void BeginFrame() {
  if (!s.active || s.suspended) {
    g_ProfilerOn = false;
    return;
  }
  g_ProfilerOn = true;
  s.inFrame = true;
  s.overhead = 0;
  // Markers left open by the previous frame are discarded, so a missing pop cannot shift the
  // nesting of this one.
  s.stack.clear();
  s.current = 0;
  const int64_t now = s_now();
  // Loop time runs from one frame start to the next, so it includes the wait between frames, and
  // the first frame adds nothing.
  if (s.hadFrame) s.totalLoop += now - s.frameStart;
  s.frameStart = now;
  s.hadFrame = true;
}

void EndFrame() {
  s.inFrame = false;
  // A frame during which profiling was switched off is not counted, though the nodes it already
  // popped keep their times.
  if (!g_ProfilerOn) return;
  ++s.frames;
  const int64_t now = s_now();
  // With a start at 1,000, an end at 17,000 and 400 of overhead, the frame counts 15,600
  // microseconds.
  const int64_t duration = now - s.overhead - s.frameStart;
  s.totalFrame += duration;
  if (s.recordHistory) AppendHistory(duration);
  if (s.dump && s.dumpSeconds > 0) {
    // The first counted frame only starts the interval; with 10 seconds set, the first dump comes
    // at a frame end at least 10,000,000 microseconds later.
    if (s.lastDump == 0) {
      s.lastDump = now;
    } else if (now - s.lastDump >= int64_t(s.dumpSeconds) * 1000000) {
      Dump();
      s.lastDump = now;
    }
  }
}

void BeginStep() {
  // The overhead is subtracted here and again at the end, so only what accrues during the step is
  // removed: 5,000 - 100 at the start and 9,000 - 300 at the end give 3,800.
  s.stepStart = s_now() - s.overhead;
  s.lastStep = 0;
  Push(PROFILE_SECTION, PROFILE_DoAStep);
}

void EndStep() {
  Pop();
  s.lastStep = s_now() - s.overhead - s.stepStart;
  s.totalStep += s.lastStep;
}

void Push(int32_t kind, int32_t id) {
  const int64_t t0 = s_now();
  if (s.nodes.empty()) s.nodes.push_back(Root());
  const uint32_t key = uint32_t(kind) << 28 | (uint32_t(id) & 0x0FFFFFFF);
  int32_t last = -1, found = -1;
  // Only the current node's children are searched, so one function called from two places has two
  // nodes. A new child goes to the end of the sibling list, which keeps the children in order of
  // first call.
  for (int32_t i = s.nodes[size_t(s.current)].child; i >= 0; i = s.nodes[size_t(i)].sibling) {
    if (s.nodes[size_t(i)].key == key) {
      found = i;
      break;
    }
    last = i;
  }
  if (found < 0) {
    found = int32_t(s.nodes.size());
    s.nodes.push_back({key, 0, 0, -1, -1, 0});
    if (last < 0)
      s.nodes[size_t(s.current)].child = found;
    else
      s.nodes[size_t(last)].sibling = found;
  }
  s.current = found;
  s.stack.push_back({kind, id, found, 0});
  const int64_t t1 = s_now();
  s.overhead += t1 - t0;
  // The start is set after the push's own cost is booked. If t0 is 1,000, t1 is 1,004 and the
  // overhead was 10, the overhead becomes 14 and the start 990. A pop at 1,104, after nested
  // pushes raised the overhead to 20, gives 94: the 100 that passed less the 6 of the nested
  // pushes.
  s.stack.back().start = t1 - s.overhead;
}

void Pop() {
  // A scope that pushed still pops after Free or a restart has emptied the stack, and then there
  // is nothing to book.
  if (s.stack.empty()) return;
  const CMarker top = s.stack.back();
  const int32_t elapsed = int32_t(s_now() - (s.overhead + top.start));
  s.stack.pop_back();
  CNode& n = s.nodes[size_t(top.node)];
  // Calls are counted on leaving, so one still open is missing from a dump. The time includes that
  // of nested calls.
  ++n.calls;
  n.time += elapsed;
  n.frameTime += elapsed;
  s.current = s.stack.empty() ? 0 : int32_t(s.stack.back().node);
}

void Suspend(bool on) {
  // Suspending works at once, even in the middle of a frame; resuming takes effect at the next
  // BeginFrame. SetActive follows the same rule.
  s.suspended = on;
  if (on) g_ProfilerOn = false;
}

void SetActive(bool on) {
  s.active = on;
  if (!on) g_ProfilerOn = false;
}

void DumpIfEnabled() {
  if (s.initialised && s.dump && !s.dumpPath.empty()) Dump();
}

void Dump() {
  std::FILE* f = File_OpenUTF8(s.dumpPath.c_str(), "w");
  g_OutputConsole->Output("Dumping profile data to %s\n", s.dumpPath.c_str());
  if (!f) {
    g_OutputConsole->Output("...FAILED to open file\n");
    return;
  }
  if (!s.codeNamesBuilt) BuildCodeNames();
  struct CEntry {
    uint32_t key;
    int64_t calls, time;
  };
  std::vector<CEntry> entries;
  // Skips the root and merges nodes with the same key, so a function called from several places
  // gets one line with its calls and times summed.
  for (size_t i = 1; i < s.nodes.size(); ++i) {
    const CNode& n = s.nodes[i];
    auto same = std::find_if(entries.begin(), entries.end(), [&](const CEntry& e) { return e.key == n.key; });
    if (same == entries.end()) {
      entries.push_back({n.key, n.calls, n.time});
    } else {
      same->calls += n.calls;
      same->time += n.time;
    }
  }
  // Stable, so entries with equal times stay in the order they were first met in the tree.
  std::stable_sort(entries.begin(), entries.end(), [](const CEntry& a, const CEntry& b) { return a.time > b.time; });
  const char* game = GetGameFilePath();
  Line(f, "%s (%s)\n", game ? game : "", PlatformName());
  Line(f, "%-30s %d", "Frame Count:", s.frames);
  Line(f, "%-30s %d", "Frame total ms:", int32_t(s.totalFrame / 1000));
  Line(f, "%-30s %.2f", "Average frame time(ms):", PerFrame(double(s.totalFrame / 1000)));
  Line(f, "%-30s %.2f", "Average step time(ms):", PerFrame(double(s.totalStep / 1000)));
  Line(f, "%s", "");
  Line(f, "%-50s %-12s %-12s %s", "CALL", "MS/FRAME", "MS/CALL", "CALLS/FRAME");
  for (const CEntry& e : entries) {
    const float frames = float(s.frames);
    // Microseconds become milliseconds: 30,000 over 10 frames and 20 calls prints 3.000 per frame,
    // 1.500 per call and 2.000 calls per frame.
    const float perFrame = frames > 0 ? float(e.time) / frames * 0.001f : 0.0f;
    const float perCall = e.calls > 0 ? float(e.time) / float(e.calls) * 0.001f : 0.0f;
    const float callsPerFrame = frames > 0 ? float(e.calls) / frames : 0.0f;
    Line(f, "%-50s %-12.3f %-12.3f %.3f", EntryName(e.key).c_str(), double(perFrame), double(perCall),
         double(callsPerFrame));
  }
  // A full disk shows at the last flush: the dump is then not there.
  const bool written = !std::ferror(f);
  if (std::fclose(f) != 0 || !written) g_OutputConsole->Output("...FAILED to write file\n");
}

void WriteToBuffer(IBuffer* buffer) {
  auto write = [buffer](int type, double v) {
    const RValue value = RValue_MakeReal(v);
    buffer->Write(type, &value);
  };
  auto s32 = [&](int32_t v) { write(BUFFER_S32, v); };
  auto u32 = [&](uint32_t v) { write(BUFFER_U32, v); };
  auto f32 = [&](float v) { write(BUFFER_F32, v); };
  if (!buffer) return;
  // The restart at the end would throw away the markers of an open frame, so inside one only a
  // zero is sent and the profile stays.
  if (s.inFrame || s.frames < 1) {
    s32(0);
    return;
  }
  s32(s.frames);
  f32(float(s.totalFrame) / 1000.0f);
  f32(float(s.totalStep) / 1000.0f);
  f32(float(s.totalLoop) / 1000.0f);
  s32(int32_t(s.nodes.size()));
  // A lone root is still counted as 1 above, but no node record follows it.
  if (s.nodes.size() > 1) {
    for (const CNode& n : s.nodes) {
      u32(uint32_t(KeyCode(n.key)));
      u32(uint32_t(n.calls));
      u32(uint32_t(n.time));
      s32(n.child);
      s32(n.sibling);
    }
  }
  if (s.recordHistory) {
    u32(1);
    // No length goes with the history; a reader finds the end of each frame's record from the node
    // count inside it.
    buffer->WriteRaw(BUFFER_U8, s.history.data(), int32_t(s.history.size() * sizeof(int32_t)));
    s.history.clear();
  } else {
    u32(0);
  }
  Restart();
}

bool IsInitialised() { return s.initialised; }
bool IsActive() { return s.active; }
int32_t NodeCount() { return int32_t(s.nodes.size()); }
const CNode* Node(int32_t i) { return i >= 0 && size_t(i) < s.nodes.size() ? &s.nodes[size_t(i)] : nullptr; }
int32_t FrameCount() { return s.frames; }
const char* DumpPath() { return s.dumpPath.c_str(); }
const char* SectionName(int32_t id) { return id >= 0 && id < PROFILE_SECTION_COUNT ? kSections[id] : "?"; }
const int32_t* History(int32_t* count) {
  *count = int32_t(s.history.size());
  return s.recordHistory ? s.history.data() : nullptr;
}
void SetClock(int64_t (*now)()) { s_now = now ? now : Timing_GetMicroseconds; }

// Bytecode scripts are marked by the bytecode machine's own frames.
int32_t CodeIndexOfScript(int32_t id) {
  // Both forms are accepted: 100,003 and 3 name the same script.
  const CScript* script = Script_Get(id >= FUNCTION_INDEX_SCRIPT_BASE ? id - FUNCTION_INDEX_SCRIPT_BASE : id);
  return script && !script->m_code ? script->CodeIndex() : -1;
}

int32_t CodeIndexOfMethod(const void* value) {
  const auto* callee = static_cast<const RValue*>(value);
  const uint32_t kind = RValue_Kind(callee);
  if (kind == RVK_OBJECT && callee->obj && callee->obj->m_objectKind == OBJECT_KIND_SCRIPTREF) {
    const auto* ref = static_cast<const CScriptRef*>(callee->obj);
    if (ref->m_script || !ref->m_function) return -1;
    // The reference holds only the function, so the scripts are searched for the one compiled from
    // it; if none matches, the answer is -1.
    for (int32_t i = 0; i < Script_Count(); ++i) {
      const CScript* script = Script_Get(i);
      if (script && script->m_compiled && script->m_compiled->function &&
          CompiledFunction_AsScript(script->m_compiled->function) == ref->m_function)
        return script->CodeIndex();
    }
    return -1;
  }
  if (kind != RVK_REAL && kind != RVK_INT32 && kind != RVK_INT64) return -1;
  const int32_t index = RValue_ToInt32(callee);
  // Numbers below the script base are builtin indices and give -1.
  return index >= FUNCTION_INDEX_SCRIPT_BASE ? CodeIndexOfScript(index) : -1;
}

}  // namespace Profiler
