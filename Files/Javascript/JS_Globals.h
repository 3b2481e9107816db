// The global object of script-object mode: the standard objects built
// into it, the "resource" object naming every asset, the built-in
// variables that instances do not expose as properties, and two forms of a
// struct: its own members as text, and as a JSON object.
#pragma once

struct RValue;
class QZObjectBase;
struct json_object;

// Builds the standard objects into the global object, in order: the
// Function prototype, the global functions, Object, Array, String, Math,
// Boolean, the seven error classes (their constructors as globals), Number,
// Date, RegExp, JSON. Called as the game data's header is read, in
// script-object mode.
void JS_InitGlobals();
// The "resource" object (global member, flags 1): one member per existing
// asset, named by the asset, holding its index (flags 1), kind by kind in
// the order objects, sprites, sounds, backgrounds, paths, fonts, time
// lines, scripts (full names), rooms, shaders; a later kind's name
// replaces an earlier one's. Called after the last chunk, in script-object mode.
void JS_InitResourceObject();

// The asset kinds of the resource object, in its order.
enum JSResourceKind {
  JS_RESOURCE_OBJECTS,
  JS_RESOURCE_SPRITES,
  JS_RESOURCE_SOUNDS,
  JS_RESOURCE_BACKGROUNDS,
  JS_RESOURCE_PATHS,
  JS_RESOURCE_FONTS,
  JS_RESOURCE_TIMELINES,
  JS_RESOURCE_SCRIPTS,
  JS_RESOURCE_ROOMS,
  JS_RESOURCE_SHADERS,
  JS_RESOURCE_KIND_COUNT,
};
// How the resource object reads an asset table: its size, and the name of
// an index (null for an index without an asset). Each asset module
// installs its own; the scripts' is there from the start, the others are
// empty until their modules install them.
struct JSResourceNames {
  int (*count)();
  const char* (*name)(int index);
};
void JS_SetResourceNames(JSResourceKind kind, JSResourceNames names);

// True when the name is one of the built-in variables that instances do
// not expose as properties (exact, case-sensitive).
bool IsExcludedBuiltinVariable(const char* name);
// The excluded names, in their order.
extern const char* const g_ExcludedBuiltinVariables[];
extern const int g_ExcludedBuiltinVariableCount;

// "toString" of script function objects and exception structs: self's own
// members as "{ name : value, ... }" (prototypes not shown).
void JS_StructToString(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
// A new JSON object (the caller owns it) of the struct's own members, except
// unset ones and method values.
json_object* Struct_ToJSONObject(QZObjectBase* object);

// Forgets the standard objects (a new game, tests): prototypes, the
// runtime's NaN, the exception state.
void JS_ResetGlobals();
