#include "Files/Javascript/JS_GlobalFunctions.h"

#include <cmath>
#include <limits>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Javascript/JS_Date.h"
#include "Files/Javascript/JS_Library.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Object/QZObjectBase.h"

namespace {

double NumberOfArgument(int argc, RValue* args) {
  ScopedRValue number;
  RValue_SetReal(number.value(), 0.0);
  JS_ToNumber(number.value(), Arg_OptValue(argc, args, 0), false);
  return RValue_Kind(number.value()) == RVK_INT64 ? static_cast<double>(number->i64) : number->real;
}

void IsNaN(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  RValue_SetBool(&result, std::isnan(NumberOfArgument(argc, args)));
}

void IsFinite(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  RValue_SetBool(&result, std::isfinite(NumberOfArgument(argc, args)));
}

}  // namespace

void JS_InitGlobalFunctions() {
  if (!g_GlobalObject) return;
  g_JSNaN = std::numeric_limits<double>::quiet_NaN();
  JS_SetGlobal("undefined", &g_UndefinedValue, 0);
  RValue nan = RValue_MakeReal(g_JSNaN);
  JS_SetGlobal("NaN", &nan, 0);
  RValue infinity = RValue_MakeReal(std::numeric_limits<double>::infinity());
  JS_SetGlobal("Infinity", &infinity, 0);
  const struct {
    const char* name;
    BuiltinFunction function;
  } kFunctions[] = {
      {"isNaN", IsNaN},
      {"isFinite", IsFinite},
      {"parseInt", JS_Unimplemented},
      {"parseFloat", JS_Unimplemented},
      {"decodeURI", JS_Unimplemented},
      {"decodeURIComponent", JS_Unimplemented},
      {"encodeURI", JS_Unimplemented},
      {"encodeURIComponent", JS_Unimplemented},
  };
  for (const auto& f : kFunctions) JS_AddMethod(g_GlobalObject, f.name, f.function, 0, JS_FLAGS_MEMBER);
  JS_InitPlainObject(g_GlobalObject);
  JS_SetGlobalObject("global", g_GlobalObject, RVF_ENUMERABLE);
}
