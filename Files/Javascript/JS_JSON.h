// The natives of the JSON object: "parse" over json-c's tokener, and
// "stringify" through the runner's JSON of values.
#pragma once

struct RValue;
class QZObjectBase;
struct json_object;

// JSON.parse (text): objects become plain objects (members in json-c's
// order, flags 7), arrays Array objects (elements flags 6), scalars as the
// JSON builtins read them (null a null pointer). Text after the value is
// the SyntaxError "JSON.parse - unexpected non-whitespace character at pos
// %d of input"; text that does not parse "JSON.parse - error parsing input
// data".
void JS_JSONParse(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
// A new string: the JSON text of argument 0.
void JS_JSONStringify(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
// One parsed value as a script value; result holds a value (released).
void JS_JSONToValue(json_object* json, RValue* result);
