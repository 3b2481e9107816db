#include "extensions/interpreter/vm/Vm_ValuePrint.h"

#include <string_view>
#include <unordered_map>

#include "Files/Code/Array.h"
#include "Files/Object/CInstance.h"
#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/support/Support_Stringify.h"
#include "extensions/interpreter/support/Support_Value.h"

namespace {
constexpr int kPrintDepthLimit = 8;

// The arrays met in one print, with their labels, and the values visited.
struct CPrintState {
  std::unordered_map<const void*, std::string> refs;
  int64_t visited = 0;
};

// 15 decimals, then trailing zeros and a bare point dropped.
std::string PrintNumber(const RValue& value) {
  std::string s = Tess_CallBuiltin("string_format", {value, RValue_MakeReal(0), RValue_MakeReal(15)}).Text();
  size_t point = s.find('.');
  if (point == std::string::npos) return s;
  size_t last = s.find_last_not_of('0');
  return s.substr(0, last == point ? point : last + 1);
}

bool IsNumericKind(uint32_t kind) {
  return kind == RVK_REAL || kind == RVK_INT32 || kind == RVK_INT64 || kind == RVK_BOOL;
}

bool IsInstance(const RValue& value) {
  CTessValue what = Tess_CallBuiltin("instanceof", {value});
  return what.IsString() && std::string_view(what.Text()) == "instance";
}

// "instance#" + its id + "(" + its object's name + ")".
std::string InstanceText(const RValue& value) {
  const auto* instance = static_cast<const CInstance*>(value.obj);
  CTessValue name = Tess_CallBuiltin("object_get_name", {RValue_MakeReal(instance->object_index)});
  return "instance#" + Tess_ValueText(RValue_MakeReal(instance->id)) + "(" + Tess_ValueText(name.Get()) + ")";
}

std::string PrintRec(CPrintState& state, const RValue& value, int depth) {
  int64_t id = state.visited++;
  uint32_t kind = RValue_Kind(&value);
  if (kind == RVK_UNDEFINED) return "undefined";
  if (IsNumericKind(kind)) return PrintNumber(value);
  if (kind == RVK_STRING) return "\"" + std::string(CTessValue(value).Text()) + "\"";
  if (kind == RVK_OBJECT && IsInstance(value)) return InstanceText(value);
  if (kind != RVK_ARRAY) return vrs_std_Core_stringify(value);
  const RefDynamicArrayOfRValue* array = value.arr;
  auto [seen, fresh] = state.refs.emplace(array, "@" + std::to_string(id));
  if (!fresh) return seen->second;
  int32_t n = array ? array->m_length : 0;
  if (n <= 0) return "[]";
  if (++depth > kPrintDepthLimit) return "[...]";
  std::string text = "[";
  for (int32_t i = 0; i < n; ++i) {
    if (i > 0) text += ", ";
    // An element's print may run script code (a struct's toString) that
    // resizes the array: read each element afresh.
    if (i >= array->m_length) break;
    text += PrintRec(state, array->m_items[i], depth);
  }
  return text + "]";
}
}  // namespace

std::string vrs_value_get_type(const RValue& value) {
  uint32_t kind = RValue_Kind(&value);
  if (kind == RVK_UNDEFINED) return "undefined";
  if (IsNumericKind(kind)) return "number";
  if (kind == RVK_STRING) return "string";
  if (Tess_Truth(Tess_CallBuiltin("is_struct", {value}).Get())) return "struct";
  if (kind == RVK_ARRAY) return "array";
  return Tess_CallBuiltin("typeof", {value}).Text();
}

std::string vrs_value_print(const RValue& value) {
  CPrintState state;
  return PrintRec(state, value, 0);
}

std::string vrs_value_dump(const RValue& value) {
  std::string type = vrs_value_get_type(value);
  return "`" + vrs_value_print(value) + "` (" + type + ")";
}

CTessValue vrs_value_list_copy(const RValue& array) {
  int32_t n = RValue_Kind(&array) == RVK_ARRAY && array.arr ? array.arr->m_length : 0;
  CTessValue copy = CTessValue::NewArray(n);
  for (int32_t i = 0; i < n; ++i) RValue_Assign(&copy.Get().arr->m_items[i], &array.arr->m_items[i]);
  return copy;
}

void vrs_value_list_pad_to_size_with_null(const RValue& array, int32_t size) {
  if (RValue_Kind(&array) != RVK_ARRAY || !array.arr) return;
  int32_t old = array.arr->m_length;
  if (old >= size) return;
  Tess_CallBuiltin("array_resize", {array, RValue_MakeReal(size)});
  for (int32_t i = old; i < size && i < array.arr->m_length; ++i) RValue_SetUndefined(&array.arr->m_items[i]);
}
