// Number: the constructor with its value members, Number objects
// ("[[PrimitiveValue]]" a real) and the prototype's members.
#pragma once

struct RValue;
class QZObjectBase;

void JS_InitNumber();
// Number(value): +0 without an argument, else the value as a number
// (TypeError "Could not convert to a number" when it has none).
void JS_NumberCall(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
// new Number(value): a Number object of that number.
void JS_NumberConstruct(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
