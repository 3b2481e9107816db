#include "extensions/interpreter/vm/Vm_TypeCheck.h"

#include <cmath>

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

struct CTypeName {
  const char* type;
  const CTypeChecker* checker;
};
}  // namespace

const CTypeChecker vrs_type_check_any = {"vrs_type_check_any", CheckAny};
const CTypeChecker vrs_type_check_number = {"vrs_type_check_number", CheckNumber};
const CTypeChecker vrs_type_check_z_number = {"vrs_type_check_z_number", CheckZNumber};
const CTypeChecker vrs_type_check_int = {"vrs_type_check_int", CheckInt};
const CTypeChecker vrs_type_check_index = {"vrs_type_check_index", CheckIndex};
const CTypeChecker vrs_type_check_string = {"vrs_type_check_string", CheckString};
const CTypeChecker vrs_type_check_z_string = {"vrs_type_check_z_string", CheckZString};
const CTypeChecker vrs_type_check_array = {"vrs_type_check_array", CheckArray};
const CTypeChecker vrs_type_check_z_array = {"vrs_type_check_z_array", CheckZArray};

lyre_ds_string_map<const CTypeChecker*> vrs_type_check_init() {
  const CTypeName names[] = {
      {"any", &vrs_type_check_any},         {"bool", &vrs_type_check_number},     {"number", &vrs_type_check_number},
      {"?number", &vrs_type_check_z_number}, {"float", &vrs_type_check_number},   {"?float", &vrs_type_check_z_number},
      {"real", &vrs_type_check_number},     {"?real", &vrs_type_check_z_number},  {"color", &vrs_type_check_number},
      {"date", &vrs_type_check_number},     {"int", &vrs_type_check_int},         {"index", &vrs_type_check_index},
      {"id", &vrs_type_check_index},        {"sprite", &vrs_type_check_index},    {"background", &vrs_type_check_index},
      {"sound", &vrs_type_check_index},     {"font", &vrs_type_check_index},      {"script", &vrs_type_check_index},
      {"shader", &vrs_type_check_index},    {"timeline", &vrs_type_check_index},  {"object", &vrs_type_check_index},
      {"room", &vrs_type_check_index},      {"buffer", &vrs_type_check_index},    {"list", &vrs_type_check_index},
      {"grid", &vrs_type_check_index},      {"path", &vrs_type_check_index},      {"string", &vrs_type_check_string},
      {"?string", &vrs_type_check_z_string}, {"array", &vrs_type_check_array},    {"?array", &vrs_type_check_z_array},
  };
  lyre_ds_string_map<const CTypeChecker*> map;
  for (const CTypeName& name : names) map.Set(name.type, name.checker);
  return map;
}

const CTypeChecker* vrs_type_check_find(const RValue& value) {
  if (RValue_Kind(&value) != RVK_PTR) return nullptr;
  for (const CTypeChecker* checker :
       {&vrs_type_check_any, &vrs_type_check_number, &vrs_type_check_z_number, &vrs_type_check_int,
        &vrs_type_check_index, &vrs_type_check_string, &vrs_type_check_z_string, &vrs_type_check_array,
        &vrs_type_check_z_array})
    if (value.ptr == checker) return checker;
  return nullptr;
}

RValue vrs_type_check_value(const CTypeChecker* checker) {
  RValue value = RValue_MakeReal(0);
  RValue_SetPointer(&value, const_cast<CTypeChecker*>(checker), false);
  return value;
}
