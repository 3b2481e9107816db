// The Object prototype (the root of every prototype chain, class
// "[[Object]]") with its members, and the "Object" constructor.
//
// First form of the constructor's reflection members: getPrototypeOf,
// defineProperty, create (without a second argument), preventExtensions
// and isExtensible; the others answer "unimplemented" until they come.
#pragma once

struct RValue;
class QZObjectBase;

void JS_InitObject();
// Object(value): a new plain object for no argument, undefined or null;
// Number, String and Boolean objects for those primitives; an object as it is.
void JS_ObjectCall(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
// new Object(value): the object of a primitive, an object as it is, else a
// new plain object.
void JS_ObjectConstruct(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
