// Function objects and accessor objects: making them, and the tests of
// callability and instanceof.
//
// An accessor object (object kind 2) has two slots: 0 the getter, 1 the
// setter, each an RVK_ACCESSOR value holding a function object, or unset.
// Two forms exist: over a built-in variable's getter and setter (the halves
// carry the native accessor in their "[[Call_Cpp_Builtin]]" member), and
// over two native builtins.
#pragma once

#include <cstdint>

#include "Files/Code/Code_Function.h"
#include "Files/Code/CScriptRef.h"

struct RValue;
class CInstance;

// A built-in variable's getter (instance, array index, out) or setter
// (instance, array index, value).
using JSNativeAccessor = bool (*)(CInstance* self, int32_t index, RValue* value);

// The largest "length" a call or an Arguments object honours: the largest
// argument count a code entry can declare. Any other "length" (negative,
// fractional, not a number, or larger) asks for no extra arguments.
inline constexpr int JS_MAX_DECLARED_LENGTH = 8191;

// In a function object's m_callFlags: it carries "[[BoundArgs]]" (an Array
// of arguments every call puts before its own), set by "bind".
inline constexpr uint32_t JS_CALL_FLAG_BOUND_ARGUMENTS = 1;
inline constexpr const char* JS_BOUND_ARGUMENTS_MEMBER = "[[BoundArgs]]";

// A new native function object: class "Function", prototype
// g_FunctionPrototype, the default hooks, hasInstance
// JS_FunctionHasInstance, construct JS_NewObject when constructible, and
// "length" argc (flags 0).
CScriptRef* JS_NewFunction(BuiltinFunction builtin, int argc, bool constructible);
// One half of a built-in variable's accessor: no prototype, no class name,
// "[[Call_Cpp_Builtin]]" the accessor (a pointer value, flags 0), "length" argc.
CScriptRef* JS_NewCppBuiltinFunction(JSNativeAccessor accessor, int argc);
// A new accessor object with both halves unset.
QZObjectBase* JS_NewAccessorObject();
// The built-in variable form; a null half stays unset.
QZObjectBase* JS_CreateAccessorProperty(JSNativeAccessor getter, JSNativeAccessor setter);
// The native-function form: both halves are made.
QZObjectBase* JS_CreateNativeAccessorProperty(BuiltinFunction getter, BuiltinFunction setter);

// Numbers, strings, undefined, null, bools and unset values are not
// callable; object values are when they hold a function object; any other
// kind raises "unhandled type for JS_IsCallable %d" (false while run-time
// errors are suppressed).
bool JS_IsCallable(const RValue* value);
bool JS_IsMethodObject(const QZObjectBase* object);
// instanceof: 1 when the function's prototype object (its slot 0) is on
// the value's prototype chain, 0 when not or for a value that is not an
// object, 2 when the function's slot 0 holds no object.
int JS_FunctionHasInstance(CScriptRef* function, const RValue* value);

// The function's "length" as a call honours it (0 to JS_MAX_DECLARED_LENGTH).
int JS_FunctionDeclaredLength(CScriptRef* function);
// The native accessor of a built-in variable half that may run with this
// self: an instance variable's accessor only runs for an instance. Null
// when the function carries none or self may not use it.
JSNativeAccessor JS_FunctionNativeAccessor(CScriptRef* function, QZObjectBase* self);
