// Array objects: a plain object of class "Array" under the Array prototype
// whose elements live in an element store (internal slot 1), a bare object
// used as a vector: its slot array holds the elements in index order, its
// slot count is the array's length and its capacity the slots allocated.
// Slots at or past the length are unset. An unset element is a hole
// (absent); a deleted one is undefined (present). "length" is an accessor
// property (flags 6) shared by every Array.
//
// Element names: a name of decimal digits only (the empty name too, as 0)
// is an element index; indexes are written back as their "%u" text.
//
// Lengths come from scripts: none may pass ARRAY_MAX_LENGTH, which throws
// the RangeError "NoMessage" before anything is allocated.
#pragma once

#include <cstdint>

struct RValue;
class QZObjectBase;

inline constexpr int JS_ARRAY_STORE_SLOT = 1;

// result := a new empty Array (length 0) whose store reserves count slots
// (at most ARRAY_MAX_LENGTH: the caller checks). result holds a value.
QZObjectBase* JS_ArrayCreate(RValue* result, uint32_t count);
// The element store of an Array (or Arguments) object, or null.
QZObjectBase* JS_ArrayStore(QZObjectBase* array);
// Whether the object is of class "Array".
bool JS_IsArrayObject(const QZObjectBase* object);
// Whether a length (or index + 1) fits the arrays' limit; throws the
// RangeError "NoMessage" and answers false when it does not.
bool JS_ArrayCheckLength(double length);

// Writes one element (flags 6), growing the store by half its capacity (at
// least to the index); the slots of a gap past the old length become
// undefined but the one just below the index, which stays a hole. False
// (after the RangeError) for an index at or past the limit.
bool JS_ArraySetIndex(QZObjectBase* store, uint32_t index, const RValue* value);
// An element read: false when the value is no object value. On an Array an
// undefined key gives undefined; else the key as a 32-bit index (negative
// ones compare unsigned) gives a copy of the element, or undefined at or
// past the length. On other objects the key's text names an own member:
// false when there is none. result holds a value (it is released).
bool JS_ArrayGet(const RValue* object, const RValue* key, RValue* result);
// The element at index as stored (a borrowed copy), unset past the length.
RValue JS_ArrayElement(QZObjectBase* store, uint32_t index);
// Sets the store's length, releasing what it drops, the slot array
// reallocated to exactly that many slots (new ones undefined). False
// (after the RangeError) past the limit.
bool JS_ArrayResize(QZObjectBase* store, uint32_t length);

// The hooks: digit names reach the store (a hole answers unset so that the
// lookup goes on; past the length undefined), other names the default hooks.
void JS_ArrayGetOwnProperty(QZObjectBase* object, RValue* out, const char* name);
int JS_ArrayDefineOwnProperty(QZObjectBase* object, const char* name, RValue* descriptor, bool throwOnReject);
// A definition by name as the library makes results: a digit name of an
// Array writes the store; any other the first define hook on the chain
// (not throwing). The value carries the flags.
int JS_DefineOwnPropertyByName(QZObjectBase* object, const RValue* value, const char* name);

// The halves of "length": the store's length as a real (0 for another
// object); the new length through Arg_GetUInt32.
void JS_ArrayGetLength(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void JS_ArraySetLength(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
// The constructor, called or constructed: one number is a length (an
// integer in 0 .. 2^32 - 1, else the RangeError "NoMessage"), any other
// single value or a list the elements.
void JS_ArrayConstruct(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
// "isArray" (value).
void JS_ArrayIsArray(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);

// Builds the Array prototype with its members, the constructor with
// "isArray", and the global "Array".
void JS_InitArray();
// Forgets the shared "length" accessor (with the other prototypes).
void JS_ResetArray();
