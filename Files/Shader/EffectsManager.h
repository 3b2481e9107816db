// Layer effects. A filter runs one of the game's shaders over what has been
// drawn so far; an effect is a struct the game's own constructor script
// builds. Both are described by a definition (EffectInfo): name, sort, the
// shader or script behind it and typed parameters with defaults. The
// registry keeps the definitions by name: those of the FEDS chunk (JSON
// descriptions), those a game describes in a global "<name>_info" string,
// and default ones made on demand.
//
// An effect value (an EffectInstance, Files/Shader/EffectsManager_Objects.h)
// joins a definition to its host: a FilterHost for a filter, the
// constructed struct for an effect. Its parameters are members of the host,
// its behaviour the host's methods ("step", "layer_begin", "layer_end",
// "room_start", "room_end", "cleanup"), which the runner calls for the
// layers that hold the value: once a step, around each layer's drawing and
// at room changes. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/HashMap/CHashMap.h"

struct RValue;
struct CRoomDef;
struct CRoomLayer;
class CInstance;
class QZObjectBase;
class EffectInstance;

enum EffectKind : int32_t { EFFECT_KIND_NONE = 0, EFFECT_KIND_FILTER = 1, EFFECT_KIND_EFFECT = 2 };

enum EffectParameterType : int32_t {
  EFFECT_PARAMETER_OTHER = 0,
  EFFECT_PARAMETER_FLOAT = 1,
  EFFECT_PARAMETER_INT = 2,
  EFFECT_PARAMETER_BOOL = 3,
  EFFECT_PARAMETER_SAMPLER = 4,
};

// The most values one parameter may hold (elements x array size): the
// numbers come from the file or a script's text and size allocations.
inline constexpr int64_t EFFECT_PARAMETER_MAX_VALUES = 65536;

struct EffectParameter {
  char* name;         // owned; null when the description gives none
  char* displayName;  // owned
  int32_t type;       // EffectParameterType
  int32_t elements;   // components of one value; 0 when not given
  int32_t arraySize;  // values of an array parameter; 0 for one value
  // ValueCount() values each, or null: floats, int32s, bytes 0/1, or owned
  // texts (sprite names) by type.
  void* defaults;
  void* minimum;  // floats and ints only
  void* maximum;
  uint8_t repeat;  // samplers: texture repeat
  uint8_t filter;  // samplers: linear filtering

  int32_t ValueCount() const { return elements * (arraySize != 0 ? arraySize : 1); }
};

struct EffectInfo {
  char* name;
  char* displayName;
  char* implementation;  // the shader (filters) or constructor script (effects)
  int32_t kind;          // EffectKind
  int32_t parameterCount;
  EffectParameter* parameters;  // owned
};

// A new zero-filled definition.
EffectInfo* EffectInfo_New();
// Frees every text and buffer the definition owns, then the record.
void EffectInfo_Free(EffectInfo* info);
// The bytes of one stored value of the type (0 for an unrecognised one).
size_t EffectParameter_ValueSize(int32_t type);

// Whether the name asks for an effect rather than a filter when nothing
// describes it: "effect_..." or "_effect_...".
bool Effect_NameIsEffect(const char* name);

class EffectsManager {
 public:
  EffectsManager();
  ~EffectsManager();
  EffectsManager(const EffectsManager&) = delete;
  EffectsManager& operator=(const EffectsManager&) = delete;

  // Fills a zero-filled definition from a JSON description. A text that
  // does not parse reports "JSON parse error" (on the debug console: the
  // load and the caller go on) and leaves the definition empty.
  static void ParseEffectInfo(EffectInfo* info, const char* text);
  // The definition of a name, made and registered on demand; null only for
  // a null name.
  EffectInfo* GetEffectInfo(const char* name);
  // Registers the definition under a copy of the name; an earlier one of
  // that name is freed.
  void Register(const char* name, EffectInfo* info);
  EffectInfo* Find(const char* name);
  int32_t Count() const { return m_types.Used(); }
  int32_t BucketCount() const { return m_types.Size(); }

  // A new effect value (an object reference), or false when the definition
  // names no shader or script that exists. The flag is not used.
  bool CreateEffect(const char* name, bool flag, RValue* out);
  // The instance effect constructors run as (made when missing): in no
  // room, list or id table, rooted.
  CInstance* HiddenInstance();

  // Before every room's start; does its work once per run: every room's
  // layers get the effect their room data or their name asks for.
  void Init();
  void CreateLayerEffect(CRoomDef* room, CRoomLayer* layer);
  // The first room's reset: every layer effect removed, the step counter
  // 0; Init runs again at the room start that follows.
  void Reset();
  bool IsInitialised() const { return m_initialised; }
  int32_t StepCounter() const { return m_stepCounter; }

  // The room table's layers lose their effects, the hidden instance goes.
  void ClearAllLayerEffects();
  void StepLayerEffects(CRoomDef* room);

 private:
  static void OnReplace(const char** key, CHashMap<HashMapStringKey, EffectInfo*>::Entry* entry);
  void DropHiddenInstance();

  CHashMap<HashMapStringKey, EffectInfo*> m_types;
  CInstance* m_hiddenInstance = nullptr;
  int32_t m_stepCounter = 0;
  bool m_initialised = false;
};

// The one manager, made on first use.
EffectsManager* EffectsManager_Get();
// Frees the manager with every definition and layer effect state (the
// game's teardown); the next use makes a new one.
void EffectsManager_Free();

// The FEDS reader: u32 (not read), u32 count, count file offsets of entries
// {u32 name text offset, u32 description text offset}. False, with the file
// refused, when the list, an entry or a text lies outside the file; an
// entry whose name or description offset is 0 is skipped.
bool FilterEffect_Load(const uint8_t* payload, size_t length, uint8_t* image, size_t imageSize);

// --- effect values ---
// The value is an object reference to an effect instance.
bool FX_IsEffectInstance(const RValue* value);
EffectInstance* FX_GetEffectInstance(const RValue* value);
// The host of an effect value; null for any other value.
QZObjectBase* FX_GetEffectHost(const RValue* value);
// Calls the host's member of that name when it is a method value, with the
// host as self; the result is dropped. Anything else does nothing.
void FX_CallHostMethod(QZObjectBase* host, const char* name, int argc, RValue* args);

// --- layer effects ---
// Stores the value as the layer's effect value (undefined clears it).
void Layer_SetEffect(CRoomLayer* layer, const RValue* value);
// Once a step, after the alarms: each visible layer of the room's list of
// layers with effects steps its effect's host ("step"); a value shared by
// several layers steps once. Null: the current room.
void FX_StepLayerEffects(CRoomDef* room);
// The host method of that name, no arguments, for each layer of the room's
// list (visible ones only when asked). Null: the current room.
void FX_CallLayerEvent(const char* name, CRoomDef* room, bool visibleOnly);
void FX_ClearAllLayerEffects();
// Frees the work surfaces the collector's worker handed back (main thread).
void FX_FreePendingSurfaces();
