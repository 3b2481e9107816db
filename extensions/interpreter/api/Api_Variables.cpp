#include "extensions/interpreter/api/Api_Variables.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Compare.h"
#include "Files/Code/Compiled/Code_Compiled.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Method.h"
#include "Files/Function/Function_Math.h"
#include "Files/Object/CInstance.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "extensions/interpreter/core/Core_EngineNames.h"
#include "extensions/interpreter/core/Core_Signature.h"
#include "extensions/interpreter/core/Core_Variables.h"
#include "extensions/interpreter/support/Support_Value.h"
#include "extensions/interpreter/vm/Vm_Thread.h"

namespace {
enum class EAccessorForm : unsigned char { Read, ReadWrite, Indexed, Constant };

// What an accessor serves: the runner variable's id, resolved by name when
// the accessors are registered, and the accessor's form.
struct CAccessorSlot {
  int id = -1;
  EAccessorForm form = EAccessorForm::Read;
};

CAccessorSlot s_accessorSlots[TESS_API_VARIABLE_COUNT];

constexpr double kViewIndexLast = 7;
constexpr double kBrowserNone = -1;

EAccessorForm FormOf(std::string_view text, std::string_view name) {
  if (name == "os_browser") return EAccessorForm::Constant;
  if (text.find('[') != std::string_view::npos) return EAccessorForm::Indexed;
  if (text.find('*') != std::string_view::npos) return EAccessorForm::Read;
  return EAccessorForm::ReadWrite;
}

const RValue& AccessorArg(int argc, RValue** args, int i) {
  return i < argc && args[i] ? *args[i] : g_UndefinedValue;
}

// The runner's accessors take instances; the global object the accessors
// are bound to is none, and the global-style variables ignore their self.
CInstance* RunnerSelf(QZObjectBase* self) {
  return self && self->m_objectKind == OBJECT_KIND_INSTANCE ? static_cast<CInstance*>(self) : nullptr;
}

RValue* ReadVariable(CInstance* self, int id, int32_t index, RValue* result) {
  ScopedRValue value;
  Variable_BuiltIn_Get(self, id, index, value.value());
  RValue_Assign(result, value.value());
  return result;
}

RValue* WriteVariable(CInstance* self, int id, int32_t index, const RValue& value, RValue* result) {
  ScopedRValue written;
  RValue_Assign(written.value(), &value);
  Variable_BuiltIn_Set(self, id, index, written.value());
  RValue_SetUndefined(result);
  return result;
}

// Refused before the runner is asked: below 0 or above 7 within the
// comparison epsilon. Values that cannot be ordered against a number pass
// and are left to the index conversion.
void CheckViewIndex(const RValue& index) {
  const RValue first = RValue_MakeReal(0);
  const RValue last = RValue_MakeReal(kViewIndexLast);
  if (RValue_Compare(&index, &first, g_MathEpsilon, false) == -1 ||
      RValue_Compare(&index, &last, g_MathEpsilon, false) == 1)
    vrs_thread_error("Index (" + Tess_ValueText(index) + ") is out of range [0..7]");
}

RValue* Access(const CAccessorSlot& slot, QZObjectBase* self, RValue* result, int argc, RValue** args) {
  CInstance* instance = RunnerSelf(self);
  int32_t index = ARRAY_INDEX_NONE;
  switch (slot.form) {
    case EAccessorForm::Constant:
      RValue_SetReal(result, kBrowserNone);
      return result;
    case EAccessorForm::Read: return ReadVariable(instance, slot.id, index, result);
    case EAccessorForm::Indexed:
      CheckViewIndex(AccessorArg(argc, args, 2));
      index = RValue_ToInt32(&AccessorArg(argc, args, 2));
      break;
    case EAccessorForm::ReadWrite: break;
  }
  if (RValue_ToBool(&AccessorArg(argc, args, 0)))
    return WriteVariable(instance, slot.id, index, AccessorArg(argc, args, 1), result);
  return ReadVariable(instance, slot.id, index, result);
}

// One native function per variable, so that a method value alone says
// which variable it serves.
template <int K>
RValue* ApiAccessor(QZObjectBase* self, QZObjectBase*, RValue* result, int argc, RValue** args) {
  return Access(s_accessorSlots[K], self, result, argc, args);
}

template <int... K>
constexpr std::array<CompiledScriptFunction, sizeof...(K)> AccessorTable(std::integer_sequence<int, K...>) {
  return {ApiAccessor<K>...};
}

constexpr auto kApiAccessors = AccessorTable(std::make_integer_sequence<int, TESS_API_VARIABLE_COUNT>());
}  // namespace

void tess_preinit_init_arrays() {
  for (int k = 0; k < TESS_API_VARIABLE_COUNT; ++k) {
    const std::string_view text = tess_api_variable_signatures[k];
    const std::string name = vrs_parse_name(text, 0);
    s_accessorSlots[k] = {Variable_BuiltIn_Find(name.c_str()), FormOf(text, name)};
    ScopedRValue accessor;
    Method_Create(accessor.value(), kApiAccessors[static_cast<size_t>(k)], g_GlobalObject);
    vrs_var_add(text, *accessor.value());
  }
}
