// Runner globals that exist before the entry point runs. Each owner
// registers one initialiser (and its matching release) for its global with
// QZ_GLOBAL; they run in the fixed order of GlobalOrder before main, and the
// releases run in reverse order at process exit. The allocator's pools are
// not on yet, so every block made here carries a heap header.
#pragma once

// The order in which the runner's globals are set up.
enum class GlobalOrder : int {
  InstanceIdTable,
  CollectorGenerations,
  CollectorObjectTable,
  FilterDefinitions,
  SurfaceTable,
  VariableNameArrays,
  BytecodeBufferRegistry,
  SpriteNames,
  InstanceLists,
  SequenceTables,
  RenderState,
  InputRecord,
  ExtensionList,
  AudioArrays,
  ViewCameras,
  RandomState,
  FrameTimer,
  VertexFormats,
  PhysicsFixtures,
  TextureBindings,
  DefaultFontName,
  HighscoreDefaultName,
  CollisionPairs,
  CurrentRenderState,
  PhysicsBodies,
  AudioDeviceActivation,
};

using GlobalInitFn = void (*)();
using GlobalReleaseFn = void (*)();

struct CGlobalEntry {
  GlobalOrder order;
  const char* name;
  GlobalInitFn init;
  GlobalReleaseFn release;  // may be null
};

// A table of globals: runs initialisers by order (ties in registration order)
// and releases in exactly the reverse of the order they ran. An entry added
// after the initialisers ran has its own run at once.
class CGlobalTable {
 public:
  static constexpr int kCapacity = 64;
  bool Add(const CGlobalEntry& entry);
  void RunInitialisers();
  void RunReleases();
  int Count() const { return m_count; }

 private:
  CGlobalEntry m_entries[kCapacity];
  int m_count = 0;
  int m_initialised = 0;
  bool m_ran = false;
};

// The process-wide table that QZ_GLOBAL fills.
CGlobalTable& Globals_Table();

struct CGlobalRegistrar {
  CGlobalRegistrar(GlobalOrder order, const char* name, GlobalInitFn init, GlobalReleaseFn release) {
    Globals_Table().Add({order, name, init, release});
  }
};

// Registrations run at the first static-construction priority; the table
// runs them at the next one, before every ordinary static constructor.
#define QZ_GLOBAL_CAT2(a, b) a##b
#define QZ_GLOBAL_CAT(a, b) QZ_GLOBAL_CAT2(a, b)
#define QZ_GLOBAL(order, init, release)                                               \
  static CGlobalRegistrar QZ_GLOBAL_CAT(s_globalRegistrar_, __COUNTER__)              \
      __attribute__((init_priority(1001)))(GlobalOrder::order, #order, init, release)
