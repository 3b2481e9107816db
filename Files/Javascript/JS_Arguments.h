// Arguments objects: a plain object of class "Arguments" whose "length"
// is the argument count, whose element store (slot 1) holds a copy of each
// argument (flags 7, at least the function's "length" elements, undefined
// past the given ones) and whose "callee" is the function.
#pragma once

struct RValue;
class QZObjectBase;
class CScriptRef;

// out := a new Arguments object (fresh storage). noCallee leaves "callee" out.
void JS_CreateArgumentsObject(RValue* out, CScriptRef* function, int argc, const RValue* args, bool noCallee);
// The get hook: a digit name below the store's size reads that element;
// any other name reads the object's own members.
void JS_ArgumentsGetOwnProperty(QZObjectBase* object, RValue* out, const char* name);
// A write of an existing property: a digit name inside the store writes the
// element (flags as given); any other name is defined without throwing.
void JS_ArgumentsDefineOwnProperty(QZObjectBase* object, const RValue* value, const char* name);
