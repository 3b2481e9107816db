// The Object prototype (the root of every prototype chain, class
// "[[Object]]") with its members, and the "Object" constructor.
//
// The constructor's reflection members work on own properties: names in
// the variable map's storage order, internal names ("[[...]]") and
// internal slots left out; elements of Arrays are not among them.
#pragma once

struct RValue;
class QZObjectBase;

void JS_InitObject();
// The own property through the get hook of the first object on the chain
// (the object itself first) that has one, called for the object; unset
// when none has one. A borrowed copy.
void JS_GetOwnPropertyViaHook(QZObjectBase* object, RValue* result, const char* name);
// False for unset and for accessor objects: a data property's value.
bool JS_IsDataValue(const RValue* value);

// The reflection members (JS_ObjectReflection).
void JS_ObjectGetOwnPropertyDescriptor(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void JS_ObjectGetOwnPropertyNames(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void JS_ObjectKeys(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void JS_ObjectCreate(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void JS_ObjectDefineProperties(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void JS_ObjectSeal(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void JS_ObjectFreeze(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void JS_ObjectIsSealed(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void JS_ObjectIsFrozen(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);

// The Object prototype's "toString": "[object " + this's class name + "]".
void JS_ObjectPrototypeToString(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
// Object(value): a new plain object for no argument, undefined or null;
// Number, String and Boolean objects for those primitives; an object as it is.
void JS_ObjectCall(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
// new Object(value): the object of a primitive, an object as it is, else a
// new plain object.
void JS_ObjectConstruct(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
