/*
 * Joins the platform groups into one list and registers them. kGroups feeds both the flat list
 * behind g_KivoFunctions and the registration in InitKivoFunctions, so the two keep the same
 * groups in the same order.
 */
#include "Files/Function/Kivo_Functions.h"

#include "Files/Function/Kivo_Functions_Groups.h"
#include "Files/Javascript/JS_Builtins.h"
#include "Files/OS/OS_Services.h"

namespace {
constexpr BuiltinGroupSource kGroups[] = {
    KivoBuiltins_Input,        KivoBuiltins_Display,      KivoBuiltins_Digests, KivoBuiltins_System,
    KivoBuiltins_Services,     KivoBuiltins_Achievements, KivoBuiltins_Phone,   KivoBuiltins_PlatformStubs,
};

const std::vector<CBuiltinDef>& Rows() {
  // Built on first use and const afterwards, so the pointer and the count below describe the same
  // vector and its data never moves.
  static const std::vector<CBuiltinDef> rows = Function_JoinGroups(kGroups);
  return rows;
}
}  // namespace

const CBuiltinDef* const g_KivoFunctions = Rows().data();
const int g_KivoFunctionCount = static_cast<int>(Rows().size());

void InitKivoFunctions() {
  PlatformServices_Init();
  Function_AddGroups(kGroups);
  JS_InitFunctions();
}
