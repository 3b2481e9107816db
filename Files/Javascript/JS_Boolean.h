// Boolean: the constructor, Boolean objects ("[[PrimitiveValue]]" a bool)
// and the prototype's "toString" and "valueOf".
#pragma once

struct RValue;
class QZObjectBase;

void JS_InitBoolean();
// Boolean(value): false without an argument, else the value's truth.
void JS_BooleanCall(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
// new Boolean(value): a Boolean object of that truth.
void JS_BooleanConstruct(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
