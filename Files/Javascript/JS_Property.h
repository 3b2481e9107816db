// Property lookups of the object runtime.
#pragma once

struct RValue;
class QZObjectBase;

// Finds a named property on the object or along its prototype chain: out
// is a borrowed bitwise copy (no reference taken), or unset when absent.
// The object must not be null.
bool JS_LookupProperty(QZObjectBase* object, const char* name, RValue* out);
