#include "extensions/interpreter/support/Support_EnumTools.h"

#include "Files/Code/Array.h"
#include "Files/Code/Code_Compare.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Function/Function_Math.h"
#include "extensions/interpreter/support/Support_Array.h"
#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/support/Support_Exception.h"
#include "extensions/interpreter/support/Support_Stringify.h"
#include "extensions/interpreter/support/Support_TypeRecords.h"

namespace {

bool IsArray(const RValue& v) { return RValue_Kind(&v) == RVK_ARRAY && v.arr; }

// The array-index error of a position outside the parameters; false then.
bool InRange(int index, int count) {
  if (index >= 0 && index < count) return true;
  RuntimeError_Show("index out of bounds request %d maximum size is %d", index, count);
  return false;
}

const RefDynamicArrayOfRValue* RequireArray(const RValue& value) {
  if (!IsArray(value)) Tess_Throw(TESS_NOT_AN_ENUM_VALUE);
  return value.arr;
}
}  // namespace

std::string vrs_std_enum_toString(const CEnumValue& self) { return vrs_std_Core_stringify(self); }
double vrs_std_enum_getIndex(const CEnumValue& self) { return self.IndexNumber(); }

int vrs_std_lyre_enum_tools_getParameterCount(const CEnumValue& value) { return value.ParamCount(); }

CEnumParam vrs_std_lyre_enum_tools_getParameter(const CEnumValue& value, int index) {
  if (!InRange(index, value.ParamCount())) return CTessValue();
  // A packed position is handed out as its record.
  if (EnumParam_Holds<CPackedPos>(value.Param(index))) return value.PosAt(index);
  return value.Param(index);
}

void vrs_std_lyre_enum_tools_setParameter(CEnumValue& value, int index, CEnumParam parameter) {
  if (InRange(index, value.ParamCount())) value.Param(index) = std::move(parameter);
}

void vrs_std_lyre_enum_tools_setTo(CEnumValue& target, const CEnumValue& source) { target.SetTo(source); }

double vrs_std_lyre_enum_tools_getParameterCount(const RValue& value) { return RequireArray(value)->m_length - 1; }

CTessValue vrs_std_lyre_enum_tools_getParameter(const RValue& value, int index) {
  const RefDynamicArrayOfRValue* array = RequireArray(value);
  if (!InRange(index + 1, array->m_length)) return CTessValue();
  return CTessValue(array->m_items[index + 1]);
}

void vrs_std_lyre_enum_tools_setParameter(const RValue& value, int index, const RValue& parameter) {
  RequireArray(value);
  Tess_CallBuiltin("array_set", {value, RValue_MakeReal(index + 1), parameter});
}

void vrs_std_lyre_enum_tools_setTo(const RValue& target, const RValue& source) {
  const RefDynamicArrayOfRValue* array = RequireArray(target);
  CTessValue length = Tess_CallBuiltin("array_length", {source});
  RValue targetLength = RValue_MakeReal(array->m_length);
  if (RValue_Compare(&targetLength, length.Ptr(), g_MathEpsilon, false) != 0)
    Tess_CallBuiltin("array_resize", {target, length.Get()});
  Tess_CallBuiltin("array_copy", {target, RValue_MakeReal(0), source, RValue_MakeReal(0), length.Get()});
}

double vrs_std_Kind_enumIndex(const CEnumValue& value) { return value.IndexNumber(); }

CTessValue vrs_std_Kind_enumIndex(const RValue& value) {
  if (IsArray(value)) return value.arr->m_length > 0 ? CTessValue(value.arr->m_items[0]) : CTessValue();
  return CTessValue(value);
}

std::string vrs_std_Kind_enumConstructor(const CEnumValue& value) {
  const vrs_std_lyre_enum* record = value.EnumRecord();
  if (record && IsArray(record->h_constructors.Get())) {
    const RefDynamicArrayOfRValue* names = record->h_constructors.Get().arr;
    RValue index = RValue_MakeReal(value.IndexNumber());
    RValue zero = RValue_MakeReal(0);
    RValue length = RValue_MakeReal(names->m_length);
    if (RValue_Compare(&index, &zero, g_MathEpsilon, false) >= 0 &&
        RValue_Compare(&index, &length, g_MathEpsilon, false) == -1) {
      int32_t i = Real_TruncToInt32(value.IndexNumber());
      const RValue& name = names->m_items[i < 0 ? 0 : i];
      const char* text = RValue_GetCString(&name);
      return text ? text : Tess_ValueText(name);
    }
  }
  return Enum_KindNameFromClass(value, true);
}

std::string vrs_std_Kind_enumConstructor(const RValue& value) { return Tess_ValueText(value); }

CTessValue vrs_std_Kind_getEnumConstructs(const vrs_std_lyre_enum* record) {
  return vrs_std_vrs_internal_ArrayOps_copy(record ? record->h_constructors.Get() : g_UndefinedValue);
}

std::vector<std::string> vrs_std_Kind_getEnumConstructNames(const vrs_std_lyre_enum* record) {
  std::vector<std::string> names;
  CTessValue copy = vrs_std_Kind_getEnumConstructs(record);
  const RefDynamicArrayOfRValue* array = copy.Get().arr;
  for (int32_t i = 0; array && i < array->m_length; ++i) {
    const char* text = RValue_GetCString(&array->m_items[i]);
    names.push_back(text ? text : Tess_ValueText(array->m_items[i]));
  }
  return names;
}
