// Script values as JSON and back, over the JSON library's object model
// (json-c), for json_stringify and json_parse, the JSON object of
// script-object mode and the data-structure family (IO_JSON_Map).
//
// Text is written in one layout whatever the library's own writer does:
// "{ \"k\": v, \"k2\": v2 }" and "[ 1, 2 ]" ("{ }" and "[ ]" when empty);
// doubles with "%.32g" and ".0" when that holds no ".", NaN and the
// infinities as the strings "nan", "infinity" and "-infinity"; integers
// with "%d"; in strings backspace, tab, LF, CR, '"', '/' and '\' escaped
// with a backslash, every other byte below 0x20 as \u00xx, the rest as is.
//
// A 64-bit integer that a double cannot hold is the string "@i64@<hex>$i64$"
// (lower-case hexadecimal of its 64 bits), read back as the integer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct RValue;
struct json_object;

// Containers nested deeper than this become null, both ways.
inline constexpr int JSON_MAX_DEPTH = 256;

// A new JSON value the caller owns (json_object_put), under "DsMutex":
// reals as doubles; int32 as integers; int64 as an integer within
// -2147483647 .. 2147483646, else a double when it holds the value exactly,
// else the 64-bit integer text; bools as booleans; strings; null pointers,
// undefined and other kinds as null, other pointers as their "%p" text;
// arrays element by element; structs and instances member by member
// (methods and unset members left out); values marked as a ds_map or
// ds_list index as that structure. A container met again inside itself, or
// past JSON_MAX_DEPTH, becomes null.
json_object* JSON_FromValue(const RValue* value);
// result := the script value of a parsed JSON value: null as a null
// pointer, booleans as 1 or 0, numbers as reals, strings (the 64-bit integer
// text as an int64), arrays as new arrays and objects as new plain structs
// ("___struct___") with their members in order.
void JSON_ToValue(RValue* result, json_object* json);
// The same value, the tree released part by part as it is converted and
// then freed: json is gone afterwards.
void JSON_TakeToValue(RValue* result, json_object* json);
// The whole text's value, as JSON_Parse and then JSON_TakeToValue give it
// (result taking it, fresh storage or released first), read straight into
// values; false (result untouched) when JSON_Parse gives null.
bool JSON_ParseToValue(RValue* result, const char* text);
// The 64-bit integer text form of a decoded string of length bytes (NUL
// terminated): out := its integer, or false.
bool JSON_ReadInt64Text(const char* text, size_t length, int64_t* out);
// The value of a JSON scalar in a data structure: booleans as 1 or 0,
// numbers as reals, strings (the 64-bit integer text as an int64); anything
// else a null pointer.
void JSON_ScalarToValue(RValue* out, json_object* json);

// The JSON text of a value in the layout above; null gives "null".
std::string JSON_ToText(json_object* json);
// JSON_ToText(JSON_FromValue(value)), the same text, written straight
// from the value without the intermediate JSON value where it can be.
std::string JSON_TextOfValue(const RValue* value);
// A double's JSON text: "%.32g" with ".0" when it holds no ".", NaN and the
// infinities as quoted strings.
void JSON_AppendDouble(std::string* out, double d);
// A string's JSON text: the quoted, escaped text.
void JSON_AppendQuoted(std::string* out, const char* text, size_t length);
// Parses a whole text with the library's tokener (and its leniencies);
// null when it does not parse, or when it is the JSON null.
json_object* JSON_Parse(const char* text);
// The tokener keeps integer texts in 64 bits, cutting longer ones to the
// nearest bound: out := the text with ".0" after every integer text beyond
// 32 bits (outside strings and comments), so that each is read as the
// double of its value. False (out untouched) when no integer needs it.
bool JSON_WidenLongIntegers(const char* text, std::string* out);
