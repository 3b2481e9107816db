#include "extensions/interpreter/api/Api_BooleanArguments.h"

#include <array>
#include <cstddef>
#include <utility>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RValue.h"
#include "Files/Script/Table/Script_Main.h"

namespace {
// A builtin and the position of its boolean-or-function argument.
struct CBooleanArgument {
  std::string_view name;
  int position;
};
constexpr std::array<CBooleanArgument, 1> kBooleanArguments = {{{"array_sort", 1}}};

// The builtins themselves, as the last binding found them.
std::array<BuiltinFunction, kBooleanArguments.size()> s_builtins{};

bool NamesGameScript(double id) {
  return id >= FUNCTION_INDEX_SCRIPT_BASE && id < FUNCTION_INDEX_EXTENSION_BASE && Script_Exists(static_cast<int>(id));
}

// Only reals: the interpreter's booleans are reals, and its function values
// are objects, which pass as they are.
bool StandsForBoolean(const RValue& value) {
  return RValue_Kind(&value) == RVK_REAL && !NamesGameScript(value.real);
}

// The argument is the caller's: it gets its number back however the call ends.
struct CBooleanForNumber {
  RValue* slot;
  RValue saved;
  explicit CBooleanForNumber(RValue* at) : slot(at), saved(*at) { RValue_SetBool(slot, RValue_ToBool(&saved)); }
  ~CBooleanForNumber() { *slot = saved; }
};

template <size_t N>
void CallWithBoolean(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args) {
  const int at = kBooleanArguments[N].position;
  if (argc <= at || !args || !StandsForBoolean(args[at])) return s_builtins[N](result, self, other, argc, args);
  CBooleanForNumber flag(&args[at]);
  s_builtins[N](result, self, other, argc, args);
}

template <size_t... N>
constexpr std::array<BuiltinFunction, sizeof...(N)> Callers(std::index_sequence<N...>) {
  return {CallWithBoolean<N>...};
}
constexpr auto kCallers = Callers(std::make_index_sequence<kBooleanArguments.size()>());
}  // namespace

BuiltinFunction tess_api_boolean_argument_binding(std::string_view name, BuiltinFunction builtin) {
  for (size_t i = 0; i < kBooleanArguments.size(); ++i) {
    if (kBooleanArguments[i].name != name) continue;
    s_builtins[i] = builtin;
    return kCallers[i];
  }
  return builtin;
}
