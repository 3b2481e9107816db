// Effect values: making them from a definition (a filter's host, or the
// struct an effect's constructor script builds), their parameters as
// members of the host, and the calls of the host's methods.
#include <cstring>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/Code_ResultArrays.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Builtins.h"
#include "Files/Javascript/JS_Call.h"
#include "Files/Javascript/JS_Globals.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Object/CInstance.h"
#include "Files/Script/Table/Script_Main.h"
#include "Files/Shader/EffectsManager.h"
#include "Files/Shader/EffectsManager_Objects.h"
#include "Files/Shader/Shader_Main.h"
#include "Files/Sprite/Table/Sprite_Main.h"

namespace {

// Turns definitions into effect values and moves parameter values in and out of their hosts.
// CreateEffect makes a host according to the definition's kind, wraps it in an EffectInstance and
// then writes the defaults. From there the host's members are the one place where parameter values
// live: the getters and setters read and write them, and the definition tells which names count as
// parameters. New objects are rooted until something else refers to them, because the steps in
// between allocate.
constexpr uint32_t kMemberFlags = JS_FLAGS_DATA;

int32_t s_nextSerial = 0;

// Restarts at 0 after INT32_MAX to avoid signed overflow, so a serial is unique only until the
// counter wraps.
int32_t NextSerial() {
  const int32_t serial = s_nextSerial;
  s_nextSerial = serial == INT32_MAX ? 0 : serial + 1;
  return serial;
}

// Overwrites without releasing, so the caller must pass an empty or already released value, as
// CreateEffect does with out.
void SetObject(RValue* out, QZObjectBase* object) {
  out->obj = object;
  out->flags = 0;
  out->kind = RVK_OBJECT;
}

// Value i of a stored buffer as the host holds it: bools as int32 0 or 1,
// samplers as the index of the sprite the text names (-1 for none).
RValue ValueAt(int32_t type, const void* values, int32_t i) {
  // A sampler's text is resolved to an index when the value is stored; the host keeps the number
  // and does not look the name up again. An unrecognised type gives undefined.
  switch (type) {
    case EFFECT_PARAMETER_FLOAT: return RValue_MakeReal(static_cast<const float*>(values)[i]);
    case EFFECT_PARAMETER_INT: return RValue_MakeInt32(static_cast<const int32_t*>(values)[i]);
    case EFFECT_PARAMETER_BOOL: return RValue_MakeInt32(static_cast<const uint8_t*>(values)[i] ? 1 : 0);
    case EFFECT_PARAMETER_SAMPLER: {
      const char* name = static_cast<const char* const*>(values)[i];
      return RValue_MakeInt32(name ? Sprite_Find(name) : -1);
    }
    default: {
      RValue undefined = RValue_MakeUnset();
      RValue_SetUndefined(&undefined);
      return undefined;
    }
  }
}

// The host's member: one value, or an array of n.
void StoreMember(QZObjectBase* host, const char* name, int32_t type, int32_t n, const void* values) {
  // n comes from ValueCount for defaults: 4 elements with array size 0 make an array of 4, and 4
  // elements with array size 2 make one flat array of 8. A single float becomes a plain real.
  if (n < 2) {
    RValue* cell = host->FindOrAllocSlotByName(name);
    RValue_Release(cell);
    *cell = ValueAt(type, values, 0);
    return;
  }
  RefDynamicArrayOfRValue* array = Array_Create();
  // The array is reachable from nowhere until the cell below holds it, so it is rooted while it is
  // filled.
  GCRootScope hold(array);
  Array_SetLength(array, n);
  for (int32_t i = 0; i < n; ++i) *Array_GetItem(array, i) = ValueAt(type, values, i);
  // Looked up only once the array is complete, so the cell pointer is not kept across the array's
  // allocations.
  RValue* cell = host->FindOrAllocSlotByName(name);
  RValue_Release(cell);
  RValue_SetArray(cell, array);
  // Tells the collector about the new reference from the host to the array.
  GC_WriteBarrier(host, array);
}

// Exact, case-sensitive match over the definition's names. Callers use it to refuse names that are
// not parameters, even if the host has such a member.
const EffectParameter* FindParameter(const EffectInfo* info, const char* name) {
  if (!info || !name) return nullptr;
  for (int32_t i = 0; i < info->parameterCount; ++i) {
    const EffectParameter& p = info->parameters[i];
    if (p.name && std::strcmp(p.name, name) == 0) return &p;
  }
  return nullptr;
}

// An effect struct's "@@Dispose@@": its own "cleanup".
void FX_DisposeScriptEffect(RValue&, QZObjectBase* self, QZObjectBase*, int, RValue*) {
  // The member is looked up at disposal, so a "cleanup" assigned after construction is the one
  // that runs; without one nothing happens.
  FX_CallHostMethod(self, "cleanup", 0, nullptr);
}

// The struct the effect's constructor script builds, run as the hidden
// instance; null when the definition names no script.
QZObjectBase* ConstructEffect(EffectsManager* manager, const EffectInfo* info, RValue* holder) {
  const int32_t script = info->implementation ? Script_FindId(info->implementation) : -1;
  if (script < 0) return nullptr;
  CInstance* self = manager->HiddenInstance();
  RValue argument = RValue_MakeReal(script);
  // The script index travels as a real argument and the struct comes back in holder, which belongs
  // to the caller and keeps the reference after this returns.
  F_JS_NewVRSObject(*holder, self, self, 1, &argument);
  // A constructor that leaves no object counts as a failure, and CreateEffect then returns false.
  if (RValue_Kind(holder) != RVK_OBJECT || !holder->obj) return nullptr;
  QZObjectBase* host = holder->obj;
  host->AddObject("@@Dispose@@", JS_NewFunction(FX_DisposeScriptEffect, 0, false), JS_FLAGS_MEMBER);
  return host;
}

// The result is no longer rooted once this returns, so the caller must attach it to a reachable
// object before allocating anything else. GetParameters does so in the same statement.
QZObjectBase* NewPrototype() {
  ScopedRValue made;
  Struct_Create(made.value());
  QZObjectBase* prototype = made->obj;
  GCRootScope hold(prototype);
  prototype->m_className = "[[EffectParameterObject]]";
  prototype->m_flags |= OBJECT_FLAG_CLASSNAME_SET;
  // Ends the prototype chain here, so "toString" is all that a parameter object inherits.
  prototype->m_prototype = nullptr;
  prototype->m_getOwnProperty = JS_DefaultGetOwnProperty;
  prototype->AddObject("toString", JS_NewFunction(JS_StructToString, 0, false), JS_FLAGS_MEMBER);
  return prototype;
}

}  // namespace

// The constructor registers the instance with the collector but does not root it; whoever creates
// one must hold it until it is stored.
EffectInstance::EffectInstance(QZObjectBase* host, EffectInfo* info)
    : QZObjectBase(0, RVK_UNSET), m_host(host), m_info(info), m_serial(NextSerial()) {
  GCObjectTable_Add(this);
  m_objectKind = OBJECT_KIND_EFFECT_INSTANCE;
  if (host) GC_WriteBarrier(this, host);
}

// The host hangs on a native pointer, not on a member, so the base class cannot find it. Without
// this call a live effect value could lose its host to a collection.
bool EffectInstance::Mark(uint32_t* bitmap, int bits) {
  if (!QZObjectBase::Mark(bitmap, bits)) return false;
  if (m_host) m_host->Mark(bitmap, bits);
  return true;
}

void EffectInstance::Free(bool keepMap) {
  PreFree();
  FreeContents(this, keepMap, nullptr);
  delete this;
}

void EffectInstance::FreeDeferred(bool keepMap, GCDeferralRecord* record) {
  FreeContents(this, keepMap, record);
  delete this;
}

void EffectInstance::PreFree() {
  // The pointer is only dropped: the host is a collected object with its own lifetime. The
  // parameter methods test m_host and report nothing or false from here on.
  m_host = nullptr;
  QZObjectBase::PreFree();
}

// Runs after the host is built, so a default replaces whatever the constructor script assigned
// under that name. Parameters without a default keep the script's value.
void EffectInstance::ApplyDefaults() {
  if (!m_host || !m_info) return;
  for (int32_t i = 0; i < m_info->parameterCount; ++i) {
    const EffectParameter& p = m_info->parameters[i];
    if (p.name && p.defaults) StoreMember(m_host, p.name, p.type, p.ValueCount(), p.defaults);
  }
}

// Type and count come from the caller and the name is not checked against the definition, so this
// can also store members the definition does not list. The buffer must hold count values in the
// layout ValueAt reads for that type.
void EffectInstance::SetParameterFromData(const char* name, int32_t type, int32_t count, const void* values) {
  if (!m_host || !name || !values || count < 1) return;
  StoreMember(m_host, name, type, count, values);
}

// Without parameters the result is left untouched. An unnamed parameter contributes an empty text,
// so positions in the array match the definition's indexes.
void EffectInstance::GetParameterNames(RValue* result) {
  if (!m_host || !m_info || m_info->parameterCount < 1) return;
  Graphics_SetResultArray(*result, std::span<const double>());
  for (int32_t i = 0; i < m_info->parameterCount; ++i) {
    ScopedRValue name;
    RValue_SetString(name.value(), m_info->parameters[i].name ? m_info->parameters[i].name : "");
    Graphics_ArrayAppend(result, name.value());
  }
}

// Returns the host's own cell, not a copy, so use it before the host's members change. Null means
// either an unknown name or a parameter the host has no member for.
RValue* EffectInstance::GetParameter(const char* name) {
  if (!m_host || !FindParameter(m_info, name)) return nullptr;
  return Struct_FindMember(m_host, name);
}

// Builds a new object from the host's current members; parameters the host lacks are left out. On
// false, out has not been touched.
bool EffectInstance::GetParameters(RValue* out) {
  if (!m_host || !m_info || m_info->parameterCount < 1) return false;
  RValue_Release(out);
  JS_NewObject(out);
  QZObjectBase* object = out->obj;
  GCRootScope hold(object);
  object->m_className = "EffectParameterObject";
  object->m_flags |= OBJECT_FLAG_CLASSNAME_SET;
  object->m_prototype = NewPrototype();
  GC_WriteBarrier(object, object->m_prototype);
  for (int32_t i = 0; i < m_info->parameterCount; ++i) {
    const char* name = m_info->parameters[i].name;
    if (const RValue* value = name ? Struct_FindMember(m_host, name) : nullptr) object->AddRValue(name, value, kMemberFlags);
  }
  return true;
}

// The value is stored as given, with no check against the parameter's type. For a filter,
// conversion happens in the pass when the uniforms are set.
bool EffectInstance::SetParameter(const char* name, const RValue* value) {
  if (!m_host || !FindParameter(m_info, name)) return false;
  m_host->AddRValue(name, value, kMemberFlags);
  return true;
}

// Walks the definition's names, not the struct's: extra members are ignored, and missing ones
// leave the host's value alone. The result is true even when no name matched.
bool EffectInstance::SetParameters(QZObjectBase* parameters) {
  if (!m_host || !m_info || m_info->parameterCount < 1 || !parameters) return false;
  for (int32_t i = 0; i < m_info->parameterCount; ++i) {
    const char* name = m_info->parameters[i].name;
    if (const RValue* value = name ? Struct_FindMember(parameters, name) : nullptr)
      m_host->AddRValue(name, value, kMemberFlags);
  }
  return true;
}

bool EffectsManager::CreateEffect(const char* name, bool, RValue* out) {
  EffectInfo* info = GetEffectInfo(name);
  if (!info) return false;
  ScopedRValue host;
  QZObjectBase* made = nullptr;
  if (info->kind == EFFECT_KIND_EFFECT) {
    made = ConstructEffect(this, info, host.value());
  } else if (info->kind == EFFECT_KIND_FILTER) {
    // A definition may name a shader that does not exist; made then stays null and the call
    // returns false.
    Shader* shader = Shader_Get(Shader_FindByName(info->implementation));
    if (shader) {
      made = new FilterHost(shader, info);
      SetObject(host.value(), made);
    }
  }
  if (!made) return false;
  GCRootScope holdHost(made);
  auto* instance = new EffectInstance(made, info);
  // ApplyDefaults can allocate arrays while only this scope holds the instance.
  GCRootScope holdInstance(instance);
  instance->ApplyDefaults();
  // Released only once everything has succeeded, so a caller that gets false keeps its old value.
  RValue_Release(out);
  SetObject(out, instance);
  return true;
}

bool FX_IsEffectInstance(const RValue* value) { return FX_GetEffectInstance(value) != nullptr; }

// Checks kind, pointer and object kind in that order, since obj means something only for an object
// value and the cast needs the exact object kind.
EffectInstance* FX_GetEffectInstance(const RValue* value) {
  if (!value || RValue_Kind(value) != RVK_OBJECT || !value->obj ||
      value->obj->m_objectKind != OBJECT_KIND_EFFECT_INSTANCE)
    return nullptr;
  return static_cast<EffectInstance*>(value->obj);
}

QZObjectBase* FX_GetEffectHost(const RValue* value) {
  EffectInstance* instance = FX_GetEffectInstance(value);
  return instance ? instance->m_host : nullptr;
}

void FX_CallHostMethod(QZObjectBase* host, const char* name, int argc, RValue* args) {
  if (!host || !name) return;
  // An effect struct may define just the methods it needs; a missing member, or a number stored
  // under the name, is passed over.
  const RValue* member = Struct_FindMember(host, name);
  if (!member || RValue_Kind(member) != RVK_OBJECT || !member->obj ||
      member->obj->m_objectKind != OBJECT_KIND_SCRIPTREF)
    return;
  // The method may replace itself on the host, or drop the host.
  GCRootScope holdHost(host);
  ScopedRValue method, result;
  RValue_CopyConstruct(method.value(), member);
  JS_CallMethodValue(host, result.value(), method.value(), argc, args);
}
