// Effect definitions from their JSON descriptions, and their release. The
// description becomes a script value first, so every member converts as a
// script's would. Its text comes from the game data file or from a
// script's string: what cannot be read leaves the definition short (a
// console line says why) and never stops the caller.
#include <json-c/json.h>

#include <cstring>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/Text.h"
#include "Files/GC/GC.h"
#include "Files/IO/JSON/IO_JSON.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Shader/EffectsManager.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

const RValue* Member(QZObjectBase* object, const char* key) { return Struct_FindMember(object, key); }

bool IsStruct(const RValue* value) {
  return value && RValue_Kind(value) == RVK_OBJECT && value->obj && value->obj->m_objectKind == OBJECT_KIND_STRUCT;
}

bool IsArray(const RValue* value) { return value && RValue_Kind(value) == RVK_ARRAY && value->arr; }

// A copy of the member's text; null when absent.
char* TextOf(QZObjectBase* object, const char* key) {
  const RValue* v = Member(object, key);
  return v ? String_Duplicate(Arg_GetString(v, 0)) : nullptr;
}

int32_t KindOf(QZObjectBase* object) {
  const RValue* v = Member(object, "type");
  if (!v) return EFFECT_KIND_NONE;
  const char* text = Arg_GetString(v, 0);
  if (std::strcmp(text, "filter") == 0) return EFFECT_KIND_FILTER;
  if (std::strcmp(text, "effect") == 0) return EFFECT_KIND_EFFECT;
  return EFFECT_KIND_NONE;
}

int32_t ParameterTypeOf(QZObjectBase* object) {
  const RValue* v = Member(object, "type");
  if (!v) return EFFECT_PARAMETER_OTHER;
  static const char* const kNames[] = {"float", "int", "bool", "sampler"};
  const char* text = Arg_GetString(v, 0);
  for (int32_t i = 0; i < 4; ++i)
    if (std::strcmp(text, kNames[i]) == 0) return i + 1;
  return EFFECT_PARAMETER_OTHER;
}

int32_t IntOf(QZObjectBase* object, const char* key) {
  const RValue* v = Member(object, key);
  return v ? Arg_GetInt32(v, 0) : 0;
}

// One value into slot i of a buffer of the type; with numbersOnly, types
// other than float and int keep their zeroed value.
void Convert(void* buffer, int32_t type, int32_t i, const RValue* v, bool numbersOnly) {
  switch (type) {
    case EFFECT_PARAMETER_FLOAT:
      static_cast<float*>(buffer)[i] = static_cast<float>(Arg_GetFloat(v, 0));
      break;
    case EFFECT_PARAMETER_INT:
      static_cast<int32_t*>(buffer)[i] = Arg_GetInt32(v, 0);
      break;
    case EFFECT_PARAMETER_BOOL:
      if (!numbersOnly) static_cast<uint8_t*>(buffer)[i] = Arg_GetBool(v, 0) ? 1 : 0;
      break;
    case EFFECT_PARAMETER_SAMPLER:
      if (!numbersOnly) static_cast<char**>(buffer)[i] = String_Duplicate(Arg_GetString(v, 0));
      break;
    default:
      break;
  }
}

// Where a parameter's values come from: the members that may hold an
// array, in order, and those that may hold a single value.
struct CValueKeys {
  const char* arrays[2];
  const char* singles[2];
  bool numbersOnly;
};

const RValue* FirstOf(QZObjectBase* object, const char* const (&keys)[2], bool arrayWanted) {
  for (const char* key : keys) {
    if (!key) continue;
    const RValue* v = Member(object, key);
    if (v && (!arrayWanted || IsArray(v))) return v;
  }
  return nullptr;
}

// The buffer that `out` takes: n zeroed values, the first ones converted.
// Values are written straight into the record, so a conversion that raises
// leaves nothing the record does not own.
void ReadValues(QZObjectBase* object, const CValueKeys& keys, EffectParameter* p, void** out) {
  const int32_t n = p->ValueCount();
  const size_t size = EffectParameter_ValueSize(p->type);
  if (n <= 0 || size == 0) return;
  const RValue* array = FirstOf(object, keys.arrays, true);
  const RValue* single = array ? nullptr : FirstOf(object, keys.singles, false);
  if (!array && !(single && p->elements == 1 && p->arraySize == 0)) return;
  *out = QZ_ALLOC(size * static_cast<size_t>(n));
  if (single) {
    Convert(*out, p->type, 0, single, keys.numbersOnly);
    return;
  }
  const int32_t count = array->arr->m_length < n ? array->arr->m_length : n;
  for (int32_t i = 0; i < count; ++i) Convert(*out, p->type, i, &array->arr->m_items[i], keys.numbersOnly);
}

void ReadOptions(QZObjectBase* object, EffectParameter* p) {
  const RValue* v = Member(object, "options");
  if (!v || p->type != EFFECT_PARAMETER_SAMPLER) return;
  char* words = String_Duplicate(Arg_GetString(v, 0));
  char* state = nullptr;
  for (char* word = strtok_r(words, "|", &state); word; word = strtok_r(nullptr, "|", &state)) {
    if (std::strcmp(word, "repeat") == 0) p->repeat = 1;
    if (std::strcmp(word, "filter") == 0) p->filter = 1;
  }
  QZ_FREE(words);
}

// Negative counts, or more values than a parameter may hold, make the
// parameter malformed.
bool CountsFit(const EffectParameter& p) {
  if (p.elements < 0 || p.arraySize < 0) return false;
  return int64_t(p.elements) * (p.arraySize != 0 ? p.arraySize : 1) <= EFFECT_PARAMETER_MAX_VALUES;
}

void FreeValues(void* values, int32_t type, int32_t count) {
  if (values && type == EFFECT_PARAMETER_SAMPLER)
    for (int32_t i = 0; i < count; ++i) QZ_FREE(static_cast<char**>(values)[i]);
  QZ_FREE(values);
}

void FreeParameter(EffectParameter* p) {
  QZ_FREE(p->name);
  QZ_FREE(p->displayName);
  const int32_t n = p->ValueCount();
  FreeValues(p->defaults, p->type, n);
  FreeValues(p->minimum, p->type, n);
  FreeValues(p->maximum, p->type, n);
  *p = EffectParameter{};
}

constexpr CValueKeys kDefaults{{"defaults", "default"}, {"default", "defaults"}, false};
constexpr CValueKeys kMinimum{{"min", nullptr}, {"min", nullptr}, true};
constexpr CValueKeys kMaximum{{"max", nullptr}, {"max", nullptr}, true};

// Fills the record (counted only once it is whole); false for a malformed
// parameter.
bool ReadParameter(QZObjectBase* object, EffectParameter* p) {
  p->elements = IntOf(object, "elements");
  p->arraySize = IntOf(object, "arraysize");
  if (!CountsFit(*p)) {
    p->elements = p->arraySize = 0;
    return false;
  }
  p->type = ParameterTypeOf(object);
  p->name = TextOf(object, "name");
  p->displayName = TextOf(object, "displayname");
  ReadValues(object, kDefaults, p, &p->defaults);
  ReadValues(object, kMinimum, p, &p->minimum);
  ReadValues(object, kMaximum, p, &p->maximum);
  ReadOptions(object, p);
  return true;
}

// A parameter that raises while it is read is malformed too: the message
// goes to the console and the next parameter is read.
bool ReadGuarded(const RValue* element, EffectParameter* p) {
  try {
    return IsStruct(element) && ReadParameter(element->obj, p);
  } catch (const QZVRSException& exception) {
    Console_Printf("%s\n", exception.Message());
    return false;
  }
}

void ReadParameters(EffectInfo* info, const RValue* list) {
  if (!IsArray(list)) return;
  const int32_t length = list->arr->m_length;
  if (length <= 0) return;
  info->parameters = static_cast<EffectParameter*>(QZ_ALLOC(sizeof(EffectParameter) * size_t(length)));
  for (int32_t i = 0; i < length; ++i) {
    EffectParameter* p = &info->parameters[info->parameterCount];
    if (ReadGuarded(&list->arr->m_items[i], p)) {
      ++info->parameterCount;
      continue;
    }
    FreeParameter(p);
    Console_Printf("Malformed parameter in filter/effect %s\n", info->name ? info->name : "(null)");
  }
}

void Fill(EffectInfo* info, const char* text) {
  json_object* json = JSON_Parse(text);
  if (!json) RuntimeError_Show("JSON parse error");
  ScopedRValue value;
  JSON_ToValue(value.value(), json);
  json_object_put(json);
  if (!IsStruct(value.value())) return;
  QZObjectBase* object = value->obj;
  GCRootScope hold(object);
  info->name = TextOf(object, "name");
  info->displayName = TextOf(object, "displayname");
  info->kind = KindOf(object);
  if (info->kind == EFFECT_KIND_EFFECT)
    info->implementation = String_Duplicate(info->name);
  else if (info->name)
    info->implementation = String_Concat(info->name, "_shader");
  ReadParameters(info, Member(object, "parameters"));
}

}  // namespace

size_t EffectParameter_ValueSize(int32_t type) {
  switch (type) {
    case EFFECT_PARAMETER_FLOAT:
    case EFFECT_PARAMETER_INT: return 4;
    case EFFECT_PARAMETER_BOOL: return 1;
    case EFFECT_PARAMETER_SAMPLER: return sizeof(char*);
    default: return 0;
  }
}

EffectInfo* EffectInfo_New() { return static_cast<EffectInfo*>(QZ_ALLOC(sizeof(EffectInfo))); }

void EffectInfo_Free(EffectInfo* info) {
  if (!info) return;
  QZ_FREE(info->name);
  QZ_FREE(info->displayName);
  QZ_FREE(info->implementation);
  for (int32_t i = 0; i < info->parameterCount; ++i) FreeParameter(&info->parameters[i]);
  QZ_FREE(info->parameters);
  QZ_FREE(info);
}

// A raised error (the parse error, or a member that converts to nothing a
// script could use) goes to the debug console: a definition is read while
// the game loads or inside a script's call, and neither may end over it.
void EffectsManager::ParseEffectInfo(EffectInfo* info, const char* text) {
  if (!info) return;
  try {
    Fill(info, text);
  } catch (const QZVRSException& exception) {
    Console_Printf("%s\n", exception.Message());
  }
}
