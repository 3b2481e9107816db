// The maths family: the groups of rows of its files, in registration order.
#include "Files/Function/Function_Math.h"

#include "Files/Function/Function_Math_Groups.h"

namespace {
constexpr BuiltinGroupSource kGroups[] = {
    MathBuiltins_Types,
    MathBuiltins_Arrays,
    MathBuiltins_Random,
    MathBuiltins_Numbers,
    MathBuiltins_Choose,
    MathBuiltins_Conversions,
    MathBuiltins_Strings,
    MathBuiltins_Geometry,
    MathBuiltins_WeakRefs,
};

const std::vector<CBuiltinDef>& Rows() {
  static const std::vector<CBuiltinDef> rows = Function_JoinGroups(kGroups);
  return rows;
}
}  // namespace

const CBuiltinDef* const g_MathFunctions = Rows().data();
const int g_MathFunctionCount = static_cast<int>(Rows().size());

void InitMathFunctions() { Function_AddGroups(kGroups); }
