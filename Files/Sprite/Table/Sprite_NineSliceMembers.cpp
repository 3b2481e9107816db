// The script members of nine-slice settings, accessors on the class's shared
// prototype "NineSlicePrototype": the four insets, the switch, and the five
// tile modes read and written whole or one by index. An inset or mode that
// changes makes the cached tiled geometry stale; the switch does not.
#include "Files/Code/Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Sprite/Table/Sprite_NineSlice.h"

namespace {

constexpr int32_t kModeCount = 5;

CNineSliceData* Settings(QZObjectBase* self) {
  return self && self->m_objectKind == OBJECT_KIND_NINESLICE ? static_cast<CNineSliceData*>(self) : nullptr;
}

// An index travels as an int64 value; 0x80000000 in its low word means none.
bool IndexOf(const RValue* index, int32_t* out) {
  if (!index || RValue_Kind(index) != RVK_INT64) return false;
  *out = static_cast<int32_t>(index->i64);
  return static_cast<uint32_t>(*out) != 0x80000000u;
}

// The getter's index is its only argument; the setter's follows the value.
const RValue* GetterIndex(int argc, RValue** args) { return argc >= 1 && args ? args[0] : nullptr; }
const RValue* SetterIndex(RValue** args) { return args ? args[1] : nullptr; }

bool RefuseIndex(const RValue* index) {
  int32_t at = 0;
  if (!IndexOf(index, &at)) return false;
  RuntimeError_Show("trying to index a property which is not an array");
  return true;
}

bool ModeIndexInRange(int32_t at) {
  if (static_cast<uint32_t>(at) < static_cast<uint32_t>(kModeCount)) return true;
  RuntimeError_Show("trying to access index %d from an array with %d elements", at, kModeCount);
  return false;
}

template <int32_t CNineSliceData::*Inset>
RValue* GetInset(QZObjectBase* self, QZObjectBase*, RValue* result, int argc, RValue** args) {
  CNineSliceData* settings = Settings(self);
  if (!settings || RefuseIndex(GetterIndex(argc, args))) return result;
  RValue_SetReal(result, settings->*Inset);
  return result;
}

template <int32_t CNineSliceData::*Inset>
RValue* SetInset(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue** args) {
  CNineSliceData* settings = Settings(self);
  if (!settings || RefuseIndex(SetterIndex(args))) return result;
  settings->*Inset = RValue_ToInt32(args[0]);
  settings->dirty = true;
  return result;
}

RValue* GetEnabled(QZObjectBase* self, QZObjectBase*, RValue* result, int argc, RValue** args) {
  CNineSliceData* settings = Settings(self);
  if (!settings || RefuseIndex(GetterIndex(argc, args))) return result;
  RValue_SetReal(result, settings->enabled ? 1 : 0);
  return result;
}

RValue* SetEnabled(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue** args) {
  CNineSliceData* settings = Settings(self);
  if (!settings || RefuseIndex(SetterIndex(args))) return result;
  settings->enabled = RValue_ToBool(args[0]);
  return result;
}

RValue* GetTileModes(QZObjectBase* self, QZObjectBase*, RValue* result, int argc, RValue** args) {
  CNineSliceData* settings = Settings(self);
  if (!settings) return result;
  int32_t at = 0;
  if (IndexOf(GetterIndex(argc, args), &at)) {
    if (ModeIndexInRange(at)) RValue_SetReal(result, settings->tileModes[at]);
    return result;
  }
  RefDynamicArrayOfRValue* modes = Array_Create();
  RValue_SetUndefined(result);
  RValue_SetArray(result, modes);
  Array_SetLength(modes, kModeCount);
  for (int32_t i = 0; i < kModeCount; ++i) RValue_SetReal(Array_GetItem(modes, i), settings->tileModes[i]);
  return result;
}

// Every mode outside the five kinds becomes stretch, with a line each.
void SetAllModes(CNineSliceData* settings, const RValue* value) {
  if (RValue_Kind(value) != RVK_ARRAY || !value->arr) return;
  const RefDynamicArrayOfRValue* modes = value->arr;
  if (modes->m_length >= 1 && !modes->m_items) {
    RuntimeError_Show("Invalid array passed to tilemode property");
    return;
  }
  if (modes->m_length < kModeCount) {
    RuntimeError_Show("Array passed to tilemode property is too small - should have %d elements", kModeCount);
    return;
  }
  for (int32_t i = 0; i < kModeCount; ++i) {
    int32_t mode = RValue_ToInt32(&modes->m_items[i]);
    if (mode < NINESLICE_STRETCH || mode > NINESLICE_HIDE) {
      Console_Printf("Invalid mode (%d) passed to tilemode property in nineslice, defaulting to stretch mode\n", mode);
      mode = NINESLICE_STRETCH;
    }
    settings->tileModes[i] = mode;
  }
  settings->dirty = true;
}

// One mode by index is stored as given: drawing treats any other value as once.
RValue* SetTileModes(QZObjectBase* self, QZObjectBase*, RValue* result, int, RValue** args) {
  CNineSliceData* settings = Settings(self);
  if (!settings) return result;
  int32_t at = 0;
  if (!IndexOf(SetterIndex(args), &at)) {
    SetAllModes(settings, args[0]);
    return result;
  }
  if (!ModeIndexInRange(at)) return result;
  settings->tileModes[at] = RValue_ToInt32(args[0]);
  settings->dirty = true;
  return result;
}

}  // namespace

const CNativeClassMember g_NineSliceMembers[NINESLICE_MEMBER_COUNT] = {
    {"left", GetInset<&CNineSliceData::left>, SetInset<&CNineSliceData::left>},
    {"top", GetInset<&CNineSliceData::top>, SetInset<&CNineSliceData::top>},
    {"right", GetInset<&CNineSliceData::right>, SetInset<&CNineSliceData::right>},
    {"bottom", GetInset<&CNineSliceData::bottom>, SetInset<&CNineSliceData::bottom>},
    {"enabled", GetEnabled, SetEnabled},
    {"tilemode", GetTileModes, SetTileModes},
};
