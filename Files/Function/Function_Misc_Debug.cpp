// Debug messages and commands, alarms, the game speed and the collector's
// builtins.
#include <cstring>
#include <string>

#include "Files/Base/Common_TimingBars.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Code/Array.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/Code_VMSwitches.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/Text.h"
#include "Files/Code/ValueText.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Debug/Debug_Output.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Function/Function_Misc_Groups.h"
#include "Files/Font/Font_Main.h"
#include "Files/GC/GC.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Motion/Motion_Grid.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Particle/Particle_Main.h"
#include "Files/Path/Path_Main.h"
#include "Files/Room/Room_Main.h"
#include "Files/Sound/Audio_Emitter.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Files/Run/Run_State.h"
#include "Files/TimeLine/TimeLine_Main.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
// Writes debug output, runs debug commands and gives scripts their hold on alarms, frame rate and
// collector. A message is turned into text, written to the console and, for newer data files with
// debug output on, also passed to Debug_KeepLine. debug_event makes a struct and looks its text up
// in a command table; the command found either sets a switch or adds figures to that struct.
// Alarms act on the calling instance, while the speed and collector builtins hand their arguments
// to FrameTimer and the GC.
constexpr size_t kConsolePiece = 1023;

// Long texts go out in console-sized pieces; the last piece and the line
// break are one write.
void WriteDebugText(const char* text) {
  // Up to 1024 characters go out in one write. A text of 2500 goes out as two pieces of 1023 and a
  // last write of 454 with the line break; one of 2046 leaves an empty rest, so the last write is
  // the line break alone.
  size_t length = std::strlen(text);
  if (length > kConsolePiece + 1) {
    char piece[kConsolePiece + 1];
    for (size_t i = length / kConsolePiece; i > 0; --i) {
      std::memcpy(piece, text, kConsolePiece);
      piece[kConsolePiece] = 0;
      g_DebugConsole->Write(piece);
      text += kConsolePiece;
    }
  }
  g_DebugConsole->Write((std::string(text) + "\n").c_str());
}

// The kind is checked before the cast because self may be another kind of object; that and a null
// self give null, which the alarm builtins take as no instance.
CInstance* SelfInstance(QZObjectBase* self) {
  return self && self->m_objectKind == OBJECT_KIND_INSTANCE ? static_cast<CInstance*>(self) : nullptr;
}

// A plain struct of the object runtime's plain class and prototype.
void NewStruct(RValue& result) {
  // After this the callers reach the struct as result.obj and root it themselves.
  RValue_SetUndefined(&result);
  Struct_CreatePlain(&result);
}

// --- debug_event's commands ---
void ReportMemory(QZObjectBase* out) {
  // The callback captures nothing and gets total through the user pointer. It stores rather than
  // adds, so the last value reported counts, and total stays 0 if nothing is reported.
  int64_t total = 0;
  // The report holds the allocator's lock while it calls back: the member
  // is added after it returns.
  MemoryManager_ReportUsage([](void* user, const char*, int64_t value) { *static_cast<int64_t*>(user) = value; },
                            &total);
  out->AddInt64("totalUsed", total, RVF_PLAIN_MEMBER);
}

// What the resource report counts.
struct CResourceCount {
  // Also the format string for Console_Printf, so it must hold exactly one %d for the int32_t
  // count.
  const char* label;
  int32_t (*count)();
  const char* countMember;  // null: not in the struct
  const char* maxMember;
  int32_t (*maximum)();
};
// Binding the kind as a template argument gives functions without parameters, as the count and
// maximum pointers need.
template <int32_t kind>
int32_t DSInUse() {
  return DS_CountInUse(kind, nullptr);
}
template <int32_t kind>
int32_t DSMaxIndex() {
  int32_t count = 0;
  DS_CountInUse(kind, &count);
  return count;
}
int32_t RoomInstances() { return g_CurrentRoom ? g_CurrentRoom->active.count : 0; }
int32_t SurfacesInUse() {
  int32_t count = 0;
  HashIterator<Surface> it = GR_Surface_Iterate();
  while (GR_Surface_IterNext(&it)) ++count;
  return count;
}
int32_t RoomsInUse() {
  int32_t count = 0;
  for (int32_t i = 0; i < Room_Count(); ++i) count += Room_Exists(i) ? 1 : 0;
  return count;
}
int32_t MPGridsInUse() {
  int32_t size = 0;
  return MPGrid_CountUsed(&size);
}
int32_t MPGridTableSize() {
  int32_t size = 0;
  MPGrid_CountUsed(&size);
  return size;
}

// Rows print in this order. Rows with null members, such as the sprites, are only printed and stay
// out of the struct.
const CResourceCount kResourceCounts[] = {
    {"DS Lists: %d\n", DSInUse<DS_KIND_LIST>, "listCount", "listMaxIndex", DSMaxIndex<DS_KIND_LIST>},
    {"DS Maps: %d\n", DSInUse<DS_KIND_MAP>, "mapCount", "mapMaxIndex", DSMaxIndex<DS_KIND_MAP>},
    {"DS Queues: %d\n", DSInUse<DS_KIND_QUEUE>, "queueCount", "queueMaxIndex", DSMaxIndex<DS_KIND_QUEUE>},
    {"DS Grids: %d\n", DSInUse<DS_KIND_GRID>, "gridCount", "gridMaxIndex", DSMaxIndex<DS_KIND_GRID>},
    {"DS Priority: %d\n", DSInUse<DS_KIND_PRIORITY>, "priorityCount", "priorityMaxIndex",
     DSMaxIndex<DS_KIND_PRIORITY>},
    {"DS Stacks: %d\n", DSInUse<DS_KIND_STACK>, "stackCount", "stackMaxIndex", DSMaxIndex<DS_KIND_STACK>},
    {"MP Grids: %d\n", MPGridsInUse, "mpGridCount", "mpGridMaxIndex", MPGridTableSize},
    {"Instances: %d\n", RoomInstances, nullptr, nullptr, nullptr},
    {"Sprites: %d\n", Sprite_CountUsed, nullptr, nullptr, nullptr},
    {"Surfaces: %d\n", SurfacesInUse, nullptr, nullptr, nullptr},
    {"Paths: %d\n", Path_CountUsed, nullptr, nullptr, nullptr},
    {"Buffers: %d\n", Buffer_CountUsed, "bufferCount", "bufferMaxIndex", Buffer_TableCapacity},
    {"Fonts: %d\n", Font_CountLoaded, nullptr, nullptr, nullptr},
    {"Rooms: %d\n", RoomsInUse, nullptr, nullptr, nullptr},
    {"Timelines: %d\n", TimeLine_CountUsed, nullptr, nullptr, nullptr},
    {"Audio Emitters: %d\n", Audio_CountEmitters, nullptr, nullptr, nullptr},
    {"Particle Systems: %d\n", ParticleSystem_CountUsed, nullptr, nullptr, nullptr},
    {"Particle Types: %d\n", ParticleType_CountUsed, nullptr, nullptr, nullptr},
    {"Particle Emitters: %d\n", ParticleEmitter_CountUsed, nullptr, nullptr, nullptr},
};

void ReportResources(QZObjectBase* out) {
  Console_Printf("Resource Counts\n");
  for (const CResourceCount& r : kResourceCounts) {
    // Without a current room the line for instances is left out rather than printed as 0. The row
    // is recognised by its function pointer, so the table and this test must name the same
    // function.
    if (r.count == RoomInstances && !g_CurrentRoom) continue;
    Console_Printf(r.label, r.count());
  }
  for (const CResourceCount& r : kResourceCounts) {
    if (!r.countMember) continue;
    out->AddInt(r.countMember, r.count(), RVF_PLAIN_MEMBER);
    out->AddInt(r.maxMember, r.maximum(), RVF_PLAIN_MEMBER);
  }
}

struct CDebugCommand {
  const char* name;
  // With a count such as 6 the text need only share that many leading characters, so DumpMe
  // already runs DumpMemory.
  size_t compared;  // 0: the whole name
  void (*run)(QZObjectBase* out);
};

// The first match wins and text after a matched name is ignored, so a name that begins another
// name must come after it. VMTraceOn and VMTraceOff differ in their ninth character, which is
// compared.
const CDebugCommand kDebugCommands[] = {
    {"DumpMemory", 6, ReportMemory},
    {"VMTraceOn", 0, [](QZObjectBase*) { g_VMSwitches.trace = true; }},
    {"VMTraceOff", 0, [](QZObjectBase*) { g_VMSwitches.trace = false; }},
    {"VMBadRefsIgnore", 0, [](QZObjectBase*) { g_VMSwitches.badRefPolicy = VM_BADREFS_IGNORE; }},
    {"VMBadRefsCrash", 0, [](QZObjectBase*) { g_VMSwitches.badRefPolicy = VM_BADREFS_CRASH; }},
    {"MultithreadGCOn", 0, [](QZObjectBase*) { GC_SetMultithreaded(true); }},
    {"MultithreadGCOff", 0, [](QZObjectBase*) { GC_SetMultithreaded(false); }},
    {"OutputDebugOn", 0, [](QZObjectBase*) { g_VMSwitches.debugOutput = true; }},
    {"OutputDebugOff", 0, [](QZObjectBase*) { g_VMSwitches.debugOutput = false; }},
    {"BreakOnError", 0, [](QZObjectBase*) { g_VMSwitches.breakOnError = true; }},
    {"ResourceCounts", 0, ReportResources},
};
}  // namespace

void ShowDebugMessage(const RValue* value) {
  // Declared out here so that the text outlives the accumulator it is copied from.
  std::string text;
  if (RValue_Kind(value) == RVK_STRING) {
    const char* t = RValue_GetCString(value);
    text = t ? t : "";
  } else {
    ScopedTextAccumulator acc(256);
    RValue_AppendText(acc.get(), value);
    text = acc.text();
  }
  WriteDebugText(text.c_str());
  // Kept in one piece and without the line break, unlike the console's copy.
  if (g_DataVersion2 && Debug_OutputOn()) Debug_KeepLine(1, text.c_str());
}

namespace {
QZ_BUILTIN(F_show_debug_message) { ShowDebugMessage(Arg_OptValue(argc, args, 0)); }

QZ_BUILTIN(F_show_debug_overlay) {
  // Only the FPS bit changes, so other overlay flags survive. A call without an argument turns it
  // off.
  if (Arg_OptBool(argc, args, 0, false))
    g_DebugOverlayFlags |= DEBUG_OVERLAY_FPS;
  else
    g_DebugOverlayFlags &= ~DEBUG_OVERLAY_FPS;
}

QZ_BUILTIN(F_debug_event) {
  const char* text = Arg_OptString(argc, args, 0);
  // The script's text is passed as an argument, not as the format, so percent signs in it are
  // written as they are.
  MemoryTrace_WriteEvent("%s", text);
  NewStruct(result);
  // Keeps the struct rooted for the collector while the command adds members to it.
  GCRootScope held(result.obj);
  for (const CDebugCommand& c : kDebugCommands) {
    size_t n = c.compared ? c.compared : std::strlen(c.name);
    if (std::strncmp(text, c.name, n) == 0) {
      c.run(result.obj);
      break;
    }
  }
  if (g_DataVersion2 && Debug_OutputOn()) Debug_KeepLine(1, text);
}

QZ_BUILTIN(F_alarm_get) {
  int n = Arg_OptInt32(argc, args, 0, -1);
  CInstance* instance = SelfInstance(self);
  // A self that is not an instance answers -1; a missing index is passed on as -1.
  RValue_SetReal(&result, instance ? instance->GetAlarm(n) : -1);
}

QZ_BUILTIN(F_alarm_set) {
  if (argc < 2) return;
  int n = Arg_GetInt32(args, 0);
  int32_t steps = Arg_GetInt32(args, 1);
  if (CInstance* instance = SelfInstance(self)) instance->SetAlarm(n, steps);
}

QZ_BUILTIN(F_game_set_speed) {
  if (argc < 2) return;
  double value = Arg_GetReal(args, 0);
  int type = Arg_GetInt32(args, 1);
  if (type != 0 && type != 1) return;
  if (value < 0) {
    RuntimeError_Show("game_set_speed() - game time can't run backwards");
    return;
  }
  // Type 0 is frames per second, type 1 microseconds per frame: 20000 of type 1 gives 1000000 /
  // 20000 = 50 frames per second. Zero is singled out because the division would give infinity; it
  // means rate 0 for both types.
  double rate = value == 0 ? 0.0 : (type == 0 ? value : 1000000.0 / value);
  FrameTimer::SetFPS(rate);
}

QZ_BUILTIN(F_game_get_speed) {
  int type = Arg_OptInt32(argc, args, 0);
  double value = 0;
  // Without a rate the answer stays 0 and nothing is divided. At 50 frames per second a type other
  // than 0 gives 20000 microseconds.
  if (FrameTimer::HasRate()) value = type == 0 ? FrameTimer::GetFPS() : 1000000.0 / FrameTimer::GetFPS();
  RValue_SetReal(&result, value);
}

QZ_BUILTIN(F_gc_collect) { GC_RequestCollect(); }

QZ_BUILTIN(F_gc_enable) {
  if (argc > 0) GC_SetEnabled(Arg_GetBool(args, 0));
}

QZ_BUILTIN(F_gc_is_enabled) { RValue_SetReal(&result, GC_IsEnabled() ? 1 : 0); }

QZ_BUILTIN(F_gc_target_frame_time) {
  if (argc < 1) return;
  int64_t microseconds = Arg_GetInt64(args, 0);
  GC_SetTargetFrameTime(microseconds < 0 ? 0 : microseconds);
}

QZ_BUILTIN(F_gc_get_target_frame_time) { RValue_SetInt64(&result, GC_GetTargetFrameTime()); }

QZ_BUILTIN(F_gc_get_stats) {
  GCStats stats{};
  // The figures are copied out before the struct and the array are made, so building the answer
  // does not change them.
  GC_GetStats(&stats);
  NewStruct(result);
  QZObjectBase* out = result.obj;
  GCRootScope held(out);
  out->AddInt64("objects_touched", stats.objectsTouched, RVF_PLAIN_MEMBER);
  out->AddInt64("objects_collected", stats.objectsCollected, RVF_PLAIN_MEMBER);
  out->AddInt64("traversal_time", stats.traversalTime, RVF_PLAIN_MEMBER);
  out->AddInt64("collection_time", stats.collectionTime, RVF_PLAIN_MEMBER);
  out->AddInt("gc_frame", stats.gcFrame, RVF_PLAIN_MEMBER);
  out->AddInt("generation_collected", stats.generationCollected, RVF_PLAIN_MEMBER);
  out->AddInt("num_generations", GC_GENERATION_COUNT, RVF_PLAIN_MEMBER);
  RefDynamicArrayOfRValue* counts = Array_Create();
  // The length is set first because the loop writes through the item pointers; item i is the
  // object count of generation i.
  Array_SetLength(counts, GC_GENERATION_COUNT);
  for (int i = 0; i < GC_GENERATION_COUNT; ++i) *Array_GetItem(counts, i) = RValue_MakeReal(stats.numObjectsInGeneration[i]);
  ScopedRValue array;
  RValue_SetArray(array.value(), counts);
  out->AddRValue("num_objects_in_generation", array.value(), RVF_PLAIN_MEMBER);
}

const CBuiltinDef kDebug[] = {
    {"show_debug_message", F_show_debug_message, 1},
    {"show_debug_overlay", F_show_debug_overlay, 1},
    {"debug_event", F_debug_event, 1},
    {"debug_get_callstack", F_DebugGetCallstack, 0},
};
const CBuiltinDef kAlarms[] = {
    {"alarm_set", F_alarm_set, 2},
    {"alarm_get", F_alarm_get, 1},
};
// Only for data files of the newer generation.
const CBuiltinDef kCollector[] = {
    {"gc_collect", F_gc_collect, 0, BUILTIN_NEWER_DATA},
    {"gc_enable", F_gc_enable, 1, BUILTIN_NEWER_DATA},
    {"gc_is_enabled", F_gc_is_enabled, 0, BUILTIN_NEWER_DATA},
    {"gc_get_stats", F_gc_get_stats, 0, BUILTIN_NEWER_DATA},
    {"gc_target_frame_time", F_gc_target_frame_time, 1, BUILTIN_NEWER_DATA},
    {"gc_get_target_frame_time", F_gc_get_target_frame_time, 1, BUILTIN_NEWER_DATA},
};
const CBuiltinDef kGameSpeed[] = {
    {"game_set_speed", F_game_set_speed, 2},
    {"game_get_speed", F_game_get_speed, 2},
};
}  // namespace

// Four groups instead of one because kMiscGroups puts others between them, such as the GIF rows
// between debug and alarms; joining them would change the registration order.
CBuiltinGroup MiscBuiltins_Debug() { return Function_MakeGroup(kDebug); }
CBuiltinGroup MiscBuiltins_Alarms() { return Function_MakeGroup(kAlarms); }
CBuiltinGroup MiscBuiltins_Collector() { return Function_MakeGroup(kCollector); }
CBuiltinGroup MiscBuiltins_GameSpeed() { return Function_MakeGroup(kGameSpeed); }
