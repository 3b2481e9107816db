// The natives of the JSON object.
//
// First form: "parse" answers "unimplemented" until Array objects exist.
#pragma once

struct RValue;
class QZObjectBase;

void JS_JSONParse(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
// A new string: the JSON text of argument 0.
void JS_JSONStringify(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
