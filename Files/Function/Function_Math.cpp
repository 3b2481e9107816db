// The maths family: the groups of rows of its files, in registration order.
#include "Files/Function/Function_Math.h"

#include "Files/Function/Function_Math_Groups.h"

namespace {
constexpr BuiltinGroupSource kMathGroups[] = {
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

// The rows are joined once, on the first call, and not changed afterwards, so the data pointer and
// the count taken below describe the same vector and stay valid until static objects are destroyed
// at exit.
const std::vector<CBuiltinDef>& MathRows() {
  static const std::vector<CBuiltinDef> rows = Function_JoinGroups(kMathGroups);
  return rows;
}
}  // namespace

const CBuiltinDef* const g_MathFunctions = MathRows().data();
const int g_MathFunctionCount = static_cast<int>(MathRows().size());

void InitMathFunctions() { Function_AddGroups(kMathGroups); }
