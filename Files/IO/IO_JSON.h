// Script values as JSON values of the JSON library (json-c), for the JSON
// builtins and the JSON object of script-object mode.
//
// First form: values marked as data-structure references are written as
// the numbers they hold until the data structures convert themselves.
#pragma once

struct RValue;
struct json_object;

// A new JSON value that the caller owns (json_object_put): reals as
// doubles, int32 values as integers, bools as booleans, strings as strings,
// int64 values as the text "@i64@<hex>$i64$", pointers as their "%p" text,
// arrays element by element, structs member by member (an array or struct
// met again inside itself becomes null), anything else null.
json_object* JSON_FromValue(const RValue* value);
