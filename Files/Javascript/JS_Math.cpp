#include "Files/Javascript/JS_Math.h"

#include "Files/Javascript/JS_Library.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Object/QZObjectBase.h"

void JS_InitMath() {
  static const struct {
    const char* name;
    double value;
  } kConstants[] = {
      {"E", 2.718281828459045},        {"LN10", 2.302585092994046},   {"LN2", 0.6931471805599453},
      {"LOG2E", 1.4426950408889634},   {"LOG10E", 0.4342944819032518}, {"PI", 3.141592653589793},
      {"SQRT1_2", 0.7071067811865476}, {"SQRT2", 1.4142135623730951},
  };
  QZObjectBase* math = JS_NewRootedObject("Math", g_ObjectPrototype);
  for (const auto& c : kConstants) math->AddReal(c.name, c.value, 0);
  JS_SetGlobalObject("Math", math, 0);
}
