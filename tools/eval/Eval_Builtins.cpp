// Every builtin family the tool registers, in the runner's registration
// order. A module that adds builtins lists its registration routine here.
#include "Eval_Builtins.h"

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Function/Function_Data_Structures.h"
#include "Files/Function/Function_Math.h"
#include "Files/Function/Function_Misc.h"

void Eval_RegisterBuiltins() {
  InitMathFunctions();
  InitMiscFunctions();
  InitDSFunctions();
  InitBufferFunctions();
}
