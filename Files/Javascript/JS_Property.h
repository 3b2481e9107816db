// The property model of script objects: data properties with the
// attributes enumerable (1), configurable (2) and writable (4) in their
// value's flags word, accessor properties (an accessor object: getter in
// slot 0, setter in slot 1, each an RVK_ACCESSOR value holding a function
// object), the prototype chain and the extensible flag.
//
// Every object carries three hooks (get own property, delete, define). The
// hook used for an object is the first non-null one of its kind found from
// the object up its prototype chain, always called with the object the
// operation started from; with none on the chain the default hook below
// serves. Reads (get hooks, JS_LookupProperty) give borrowed bitwise copies:
// no reference is taken. Stores take references and release the old value.
#pragma once

#include <cstdint>

#include "Files/Object/QZObjectBase.h"

struct RValue;

// Attribute sets: members built from data, and members of prototypes and
// constructors (writable and configurable, not enumerable).
inline constexpr uint32_t JS_FLAGS_DATA = 7;
inline constexpr uint32_t JS_FLAGS_MEMBER = 6;

// Answers of the define operations.
inline constexpr int JS_DEFINE_REJECTED = 0;
inline constexpr int JS_DEFINE_DONE = 1;
inline constexpr int JS_DEFINE_THROW = 2;  // rejected: the caller throws the TypeError "NoMessage"

// --- the default hooks, over the object's variable map ---
// out := the stored value of the name's id (the name is added to the
// variable-name table when new), or unset. The flat slot array is not read.
void JS_DefaultGetOwnProperty(QZObjectBase* object, RValue* out, const char* name);
// The attribute rules of a definition; never throws itself.
int JS_DefaultDefineOwnProperty(QZObjectBase* object, const char* name, RValue* descriptor, bool throwOnReject);
// out becomes a bool. A non-configurable property is kept (false); in
// strict form that throws the TypeError "Trying to delete a
// non-configurable variable in a strict mode script.".
void JS_DefaultDeleteProperty(QZObjectBase* object, RValue* out, const char* name, bool strict);

// Gives an object the three default hooks.
void JS_SetDefaultHooks(QZObjectBase* object);
// Makes an object a plain object: class "Object", prototype
// g_ObjectPrototype (none before the global set-up), extensible, the
// default hooks.
void JS_InitPlainObject(QZObjectBase* object);
// Makes a fresh object a plain struct: extensible, class "Object", the
// default hooks, and the shared plain prototype (below) with the write
// barrier to it. Weak references, parsed JSON, extension structs and the
// builtins that answer structs start this way.
void Struct_InitPlainObject(QZObjectBase* object);
// out := a new plain struct (Struct_Create, made plain as above): the form
// of every struct a builtin answers, so that its value text lists its
// members. out is fresh storage: nothing is released.
void Struct_CreatePlain(RValue* out);
// The shared plain prototype "[[Object]]" (g_ObjectPrototype), made on first
// use when the standard objects are not set up: no prototype of its own, the
// get hook only, a "toString" (flags 6) printing the struct's members, held
// by the root container until the collector's shutdown.
QZObjectBase* Struct_PlainPrototype();
// out := a new plain object (fresh storage: nothing is released).
void JS_NewObject(RValue* out);
// JS_NewObject as the construct hook of native function objects.
void JS_NewObjectConstruct(RValue& result, QZObjectBase* function, QZObjectBase* other, int argc, RValue* args);

// --- the operations, through hook resolution ---
// The own property through the object's get hook; unset when absent.
void JS_GetOwnProperty(QZObjectBase* object, RValue* out, const char* name);
int JS_DefineOwnProperty(QZObjectBase* object, const char* name, RValue* descriptor, bool throwOnReject);
// The same with the name taken from a string value's text (a value that is
// not a string is rejected).
int JS_DefineOwnPropertyByKey(QZObjectBase* object, const RValue* key, RValue* descriptor, bool throwOnReject);
void JS_DeleteProperty(QZObjectBase* object, RValue* out, const char* name, bool strict);

// The property on the object or along its prototype chain; out is unset
// when absent (answer false). The object must not be null.
bool JS_LookupProperty(QZObjectBase* object, RValue* out, const char* name);
// [[Get]]: the property's value, an accessor's getter called with object as
// self (undefined without a getter); unset when there is no such property.
// out holds a value (it is released) and receives its own reference.
void JS_GetProperty(QZObjectBase* object, RValue* out, const char* name);
// [[Put]]: stores the value by name honouring writability, setters,
// extensibility and the Arguments class. A write that may not happen is
// dropped, or with throwOnReject throws the TypeError "NoMessage".
void JS_PutProperty(QZObjectBase* object, const RValue* value, const char* name, bool throwOnReject);

// A descriptor object ("value", "writable", "enumerable", "configurable",
// "get", "set") as the descriptor value the define hook takes: 0 done, 1 the
// caller throws a TypeError. out holds a value (it is released) and keeps
// its own reference.
int JS_ToPropertyDescriptor(RValue* out, const RValue* attributes);
// The equality of definitions: same kind; numbers by value (NaN never, +0
// equals -0); texts byte-wise; undefined and null always; objects by identity.
bool JS_SameValue(const RValue* a, const RValue* b);

// Internal slots by number (a function's prototype object in 0, the
// element store of Array and Arguments objects in 1, an accessor's halves
// in 0 and 1): the flat slot when the object has a slot array, else the
// map cell of that id. JS_Slot answers null when there is none;
// JS_SlotForWrite makes the map cell.
RValue* JS_Slot(QZObjectBase* object, int slot);
RValue* JS_SlotForWrite(QZObjectBase* object, int slot);
inline constexpr int JS_SLOT_ELEMENT_STORE = 1;
// The element store of an Array or Arguments object: an object with a
// slot array, or null.
QZObjectBase* JS_ElementStore(QZObjectBase* object);
// Stores an object value with flags into an internal slot (write barrier).
void JS_SetObjectSlot(QZObjectBase* object, int slot, QZObjectBase* value, uint32_t kind, uint32_t flags);

// Whether the value is an accessor object (kind 2) value.
bool JS_IsAccessorValue(const RValue* value);
// Whether the name is one or more decimal digits; index gets their value
// (saturating at 2^32).
bool JS_IsIndexName(const char* name, uint64_t* index);
