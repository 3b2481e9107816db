#include "extensions/interpreter/vm/Vm_TypeCheck.h"

#include <cmath>
#include <string_view>

#include "Files/Code/RValue.h"
#include "Files/Function/Function_Math.h"

namespace {
bool TypeIsNumber(const RValue& v) {
  uint32_t kind = RValue_Kind(&v);
  return kind == RVK_REAL || kind == RVK_INT32 || kind == RVK_INT64 || kind == RVK_BOOL;
}
bool TypeIsUndefined(const RValue& v) { return RValue_Kind(&v) == RVK_UNDEFINED; }
bool TypeIsString(const RValue& v) { return RValue_Kind(&v) == RVK_STRING; }
bool TypeIsArray(const RValue& v) { return RValue_Kind(&v) == RVK_ARRAY; }

// An integer kind, an integral real or a string; a real with a fractional
// part is then accepted as every number is.
bool TypeIsIntegerLike(const RValue& v) {
  uint32_t kind = RValue_Kind(&v);
  if (kind == RVK_INT32 || kind == RVK_INT64 || kind == RVK_BOOL) return true;
  if (kind == RVK_REAL && std::fabs(std::fmod(v.real, 1.0)) <= g_MathEpsilon) return true;
  return TypeIsString(v) || TypeIsNumber(v);
}

std::string TypeAnswer(bool accepted, const char* message) { return accepted ? std::string() : std::string(message); }

std::string CheckAny(const RValue&) { return std::string(); }
std::string CheckNumber(const RValue& v) { return TypeAnswer(TypeIsNumber(v), "Expected a number"); }
std::string CheckZNumber(const RValue& v) {
  return TypeAnswer(TypeIsUndefined(v) || TypeIsNumber(v) || TypeIsString(v), "Expected a number or null");
}
std::string CheckInt(const RValue& v) { return TypeAnswer(TypeIsIntegerLike(v), "Expected an integer"); }
std::string CheckIndex(const RValue& v) { return TypeAnswer(TypeIsIntegerLike(v), "Expected an index"); }
std::string CheckString(const RValue& v) { return TypeAnswer(TypeIsString(v) || TypeIsNumber(v), "Expected a string"); }
std::string CheckZString(const RValue& v) {
  return TypeAnswer(TypeIsUndefined(v) || TypeIsString(v) || TypeIsNumber(v), "Expected a string or null");
}
std::string CheckArray(const RValue& v) { return TypeAnswer(TypeIsArray(v), "Expected an array"); }
std::string CheckZArray(const RValue& v) { return TypeAnswer(TypeIsUndefined(v) || TypeIsArray(v), "Expected an array or null"); }

}  // namespace

const CTypeChecker vrs_type_check_any = {"any", "vrs_type_check_any", CheckAny};
const CTypeChecker vrs_type_check_number = {"number", "vrs_type_check_number", CheckNumber};
const CTypeChecker vrs_type_check_z_number = {"?number", "vrs_type_check_z_number", CheckZNumber};
const CTypeChecker vrs_type_check_int = {"int", "vrs_type_check_int", CheckInt};
const CTypeChecker vrs_type_check_index = {"index", "vrs_type_check_index", CheckIndex};
const CTypeChecker vrs_type_check_string = {"string", "vrs_type_check_string", CheckString};
const CTypeChecker vrs_type_check_z_string = {"?string", "vrs_type_check_z_string", CheckZString};
const CTypeChecker vrs_type_check_array = {"array", "vrs_type_check_array", CheckArray};
const CTypeChecker vrs_type_check_z_array = {"?array", "vrs_type_check_z_array", CheckZArray};

namespace {
// One checker per type name; the nine globals are the entries of the type
// names that share their check's name.
const CTypeChecker kCheckers[] = {
    {"bool", "vrs_type_check_number", CheckNumber},       {"float", "vrs_type_check_number", CheckNumber},
    {"?float", "vrs_type_check_z_number", CheckZNumber},  {"real", "vrs_type_check_number", CheckNumber},
    {"?real", "vrs_type_check_z_number", CheckZNumber},   {"color", "vrs_type_check_number", CheckNumber},
    {"date", "vrs_type_check_number", CheckNumber},       {"id", "vrs_type_check_index", CheckIndex},
    {"sprite", "vrs_type_check_index", CheckIndex},       {"background", "vrs_type_check_index", CheckIndex},
    {"sound", "vrs_type_check_index", CheckIndex},        {"font", "vrs_type_check_index", CheckIndex},
    {"script", "vrs_type_check_index", CheckIndex},       {"shader", "vrs_type_check_index", CheckIndex},
    {"timeline", "vrs_type_check_index", CheckIndex},     {"object", "vrs_type_check_index", CheckIndex},
    {"room", "vrs_type_check_index", CheckIndex},         {"buffer", "vrs_type_check_index", CheckIndex},
    {"list", "vrs_type_check_index", CheckIndex},         {"grid", "vrs_type_check_index", CheckIndex},
    {"path", "vrs_type_check_index", CheckIndex},
};

const CTypeChecker* const kNamed[] = {&vrs_type_check_any,     &vrs_type_check_number, &vrs_type_check_z_number,
                                      &vrs_type_check_int,     &vrs_type_check_index,  &vrs_type_check_string,
                                      &vrs_type_check_z_string, &vrs_type_check_array, &vrs_type_check_z_array};
}  // namespace

lyre_ds_string_map<const CTypeChecker*> vrs_type_check_init() {
  const char* const order[] = {"any",    "bool",   "number", "?number", "float",      "?float", "real",   "?real",
                               "color",  "date",   "int",    "index",   "id",         "sprite", "background",
                               "sound",  "font",   "script", "shader",  "timeline",   "object", "room",   "buffer",
                               "list",   "grid",   "path",   "string",  "?string",    "array",  "?array"};
  lyre_ds_string_map<const CTypeChecker*> map;
  for (const char* type : order) {
    const CTypeChecker* found = nullptr;
    for (const CTypeChecker* named : kNamed)
      if (std::string_view(named->name) == type) found = named;
    for (const CTypeChecker& checker : kCheckers)
      if (std::string_view(checker.name) == type) found = &checker;
    map.Set(type, found);
  }
  return map;
}

const CTypeChecker* vrs_type_check_find(const RValue& value) {
  if (RValue_Kind(&value) != RVK_PTR) return nullptr;
  for (const CTypeChecker* checker : kNamed)
    if (value.ptr == checker) return checker;
  for (const CTypeChecker& checker : kCheckers)
    if (value.ptr == &checker) return &checker;
  return nullptr;
}

RValue vrs_type_check_value(const CTypeChecker* checker) {
  RValue value = RValue_MakeReal(0);
  RValue_SetPointer(&value, const_cast<CTypeChecker*>(checker), false);
  return value;
}
