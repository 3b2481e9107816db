// The evaluator registers every builtin the runner registers, in the same
// order (the start-up's own first, then the families), without announcing
// them.
#include "Eval_Builtins.h"

#include "Files/Function/Function_Camera.h"
#include "Files/Runner/Runner_Functions.h"
#include "Files/Runner/Core/Runner_GeneralInfo.h"
#include "Files/Runner/Core/Runner_State.h"

void Eval_RegisterBuiltins() {
  InitCameraFunctions();
  RegisterBuiltinFamilies();
}

void Eval_SetMajorVersion(int major) {
  g_GeneralInfo.majorVersion = static_cast<uint32_t>(major);
  g_DataVersion2 = major >= 2;
}
