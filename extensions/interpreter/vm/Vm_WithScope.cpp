#include "extensions/interpreter/vm/Vm_WithScope.h"

#include <cmath>
#include <utility>

#include "Files/Code/Array.h"
#include "extensions/interpreter/core/Core_State.h"

namespace {
constexpr int kPooledClasses = 5;
}  // namespace

vrs_with_scope::vrs_with_scope(vrs_with_data_ref data, vrs_with_scope_ref next)
    : h_data(std::move(data)), h_length(h_data->length), h_array(h_data->items), h_next(std::move(next)) {}

int vm__vrs_with_data_vrs_with_data_impl__class(double size) {
  if (!(size > 0)) return 0;
  double k = std::trunc(std::log10(size));
  return k >= kPooledClasses ? kPooledClasses : static_cast<int>(k);
}

CTessValue vm__vrs_with_data_vrs_with_data_impl__alloc(double size) {
  int k = vm__vrs_with_data_vrs_with_data_impl__class(size);
  if (k >= kPooledClasses) return CTessValue::NewArray(static_cast<int32_t>(size));
  std::vector<CTessValue>& pool = Tess().vm__vrs_with_data_vrs_with_data_impl__pools[static_cast<size_t>(k)];
  if (pool.empty()) return CTessValue::NewArray(static_cast<int32_t>(std::pow(10, k)));
  CTessValue array = std::move(pool.back());
  pool.pop_back();
  return array;
}

void vm__vrs_with_data_vrs_with_data_impl__destroy(vrs_with_data& data) {
  if (--data.refc != 0) return;
  int k = vm__vrs_with_data_vrs_with_data_impl__class(double(data.length));
  if (k >= kPooledClasses || data.items.Kind() != RVK_ARRAY) return;
  // The stored entries go now, not when a later loop overwrites them.
  RefDynamicArrayOfRValue* array = data.items.Get().arr;
  const RValue zero = RValue_MakeReal(0);
  for (int64_t i = 0; array && i < data.length && i < array->m_length; ++i) RValue_Assign(&array->m_items[i], &zero);
  Tess().vm__vrs_with_data_vrs_with_data_impl__pools[static_cast<size_t>(k)].push_back(data.items);
}

vrs_with_scope_ref vrs_with_scope_copy(const vrs_with_scope_ref& scope) {
  if (!scope) return nullptr;
  ++scope->h_data->refc;
  vrs_with_scope_ref rest = vrs_with_scope_copy(scope->h_next);
  auto copy = std::make_shared<vrs_with_scope>(scope->h_data, std::move(rest));
  copy->h_index = scope->h_index;
  return copy;
}

void vrs_with_scope_destroy(const vrs_with_scope_ref& scope) {
  for (vrs_with_scope* at = scope.get(); at; at = at->h_next.get())
    vm__vrs_with_data_vrs_with_data_impl__destroy(*at->h_data);
}
