// Native property objects: an object of kind 4 whose slots 0, 1 and 2 hold,
// as pointer values, the owner (may be null), the getter and the setter. A
// slot holding such an object is read through the getter and written
// through the setter; the array index travels as an int64 argument.
#pragma once

#include <cstdint>

#include "Files/Code/Compiled/Code_Compiled.h"

struct RValue;
class QZObjectBase;

inline constexpr int PROPERTY_SLOT_OWNER = 0;
inline constexpr int PROPERTY_SLOT_GETTER = 1;
inline constexpr int PROPERTY_SLOT_SETTER = 2;

QZObjectBase* Property_Create(QZObjectBase* owner, CompiledScriptFunction getter, CompiledScriptFunction setter);
// The property object a value holds (kind word exactly object), or null.
QZObjectBase* Property_FromValue(const RValue* value);
// The pointer held in one of the property's three slots, or null.
void* Property_GetSlotPointer(QZObjectBase* property, int slot);
// Calls the getter with (target, target, out, 1, {index}); the target is the
// owner, else self.
void Property_CallGetter(QZObjectBase* property, RValue* out, QZObjectBase* self, int32_t index);
// Calls the setter with (target, target, scratch, 1, {value, index}).
void Property_CallSetter(QZObjectBase* property, RValue* value, QZObjectBase* self, int32_t index);
