/*
 * Runs the set-up and reset of the standard objects and holds the tables they are built from.
 * JS_InitGlobals calls the set-up functions in a fixed order, as later steps use prototypes that
 * earlier ones publish in globals. JS_InitResourceObject comes afterwards and turns the name
 * readers gathered in s_resourceNames into one object of asset indices. The list of excluded names
 * decides, through IsExcludedBuiltinVariable, which variables the engine namespace offers. Two
 * further functions turn a struct's own members into text or JSON.
 */
#include "Files/Javascript/JS_Globals.h"

#include <json-c/json.h>

#include <cstring>

#include "Files/Code/Code_Variable.h"
#include "Files/Code/RValue.h"
#include "Files/GC/GC.h"
#include "Files/IO/JSON/IO_JSON.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_Boolean.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Javascript/JS_Date.h"
#include "Files/Javascript/JS_Error.h"
#include "Files/Javascript/JS_Exception.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_FunctionPrototype.h"
#include "Files/Javascript/JS_GlobalFunctions.h"
#include "Files/Javascript/JS_JSON.h"
#include "Files/Javascript/JS_Library.h"
#include "Files/Javascript/JS_Math.h"
#include "Files/Javascript/JS_Number.h"
#include "Files/Javascript/JS_Object.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Javascript/JS_RegExp.h"
#include "Files/Javascript/JS_String.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Script/Table/Script_Main.h"

// The names are not strictly sorted ("view_camera" follows "view_surface_id"), so a lookup has to
// scan them and cannot use a binary search.
const char* const g_ExcludedBuiltinVariables[] = {
    "application_surface", "argument", "argument0", "argument1", "argument10", "argument11", "argument12",
    "argument13", "argument14", "argument15", "argument2", "argument3", "argument4", "argument5", "argument6",
    "argument7", "argument8", "argument9", "argument_count", "argument_relative", "async_load", "background_alpha",
    "background_blend", "background_color", "background_colour", "background_foreground", "background_height",
    "background_hspeed", "background_htiled", "background_index", "background_showcolor", "background_showcolour",
    "background_visible", "background_vspeed", "background_vtiled", "background_width", "background_x",
    "background_xscale", "background_y", "background_yscale", "browser_height", "browser_width", "caption_health",
    "caption_lives", "caption_score", "corvane_version", "current_day", "current_hour", "current_minute",
    "current_month", "current_second", "current_time", "current_weekday", "current_year", "cursor_sprite",
    "debug_mode", "delta_time", "display_aa", "error_last", "error_occurred", "event_action", "event_number",
    "event_object", "event_type", "fps", "fps_real", "game_display_name", "game_id", "game_project_name",
    "game_save_id", "health", "iap_data", "instance_count", "instance_id", "keyboard_key", "keyboard_lastchar",
    "keyboard_lastkey", "keyboard_string", "lives", "mouse_button", "mouse_lastbutton", "mouse_x", "mouse_y",
    "os_browser", "os_device", "os_type", "os_version", "pointer_invalid", "pointer_null", "program_directory",
    "room", "room_caption", "room_first", "room_height", "room_last", "room_persistent", "room_speed", "room_width",
    "score", "secure_mode", "show_health", "show_lives", "show_score", "temp_directory", "transition_color",
    "transition_kind", "transition_steps", "undefined", "view_angle", "view_current", "view_enabled",
    "view_hborder", "view_hport", "view_hspeed", "view_hview", "view_object", "view_surface_id", "view_camera",
    "view_vborder", "view_visible", "view_vspeed", "view_wport", "view_wview", "view_xport", "view_xview",
    "view_yport", "view_yview",
};
// Computed here because the header declares the array without a size; a name added to the list is
// counted without further change.
const int g_ExcludedBuiltinVariableCount =
    static_cast<int>(sizeof g_ExcludedBuiltinVariables / sizeof g_ExcludedBuiltinVariables[0]);

namespace {

using Constructor = void (*)(RValue&, QZObjectBase*, QZObjectBase*, int, RValue*);

// One row of the error table. holder is the address of the global prototype pointer, not its
// value, so the table can be constant and exist before any prototype does.
struct ErrorClass {
  const char* name;
  Constructor construct;
  QZObjectBase** holder;
};

// In the order the set-up builds them; all but the first under Error.
const ErrorClass kErrorClasses[] = {
    {"Error", JS_ErrorConstruct, &g_ErrorPrototype},
    {"EvalError", JS_EvalErrorConstruct, &g_EvalErrorPrototype},
    {"RangeError", JS_RangeErrorConstruct, &g_RangeErrorPrototype},
    {"ReferenceError", JS_ReferenceErrorConstruct, &g_ReferenceErrorPrototype},
    {"SyntaxError", JS_SyntaxErrorConstruct, &g_SyntaxErrorPrototype},
    {"TypeError", JS_TypeErrorConstruct, &g_TypeErrorPrototype},
    {"URIError", JS_URIErrorConstruct, &g_URIErrorPrototype},
};
constexpr int kErrorClassCount = static_cast<int>(sizeof kErrorClasses / sizeof kErrorClasses[0]);

int ScriptCount() { return Script_Count(); }
// Null for an index without a script, which makes JS_InitResourceObject skip it without shifting
// the indices after it.
const char* ScriptName(int index) { return Script_Get(index) ? Script_GetFullName(index) : nullptr; }

// Entries are placed by JSResourceKind, and the scripts' pair sits at index 7,
// JS_RESOURCE_SCRIPTS. A kind inserted before it in the enum means moving the pair too. Empty
// entries hold null pointers and are passed over.
JSResourceNames s_resourceNames[JS_RESOURCE_KIND_COUNT] = {
    {}, {}, {}, {}, {}, {}, {}, {ScriptCount, ScriptName}, {}, {},
};

void InitErrorClasses() {
  CScriptRef* constructors[kErrorClassCount];
  for (int i = 0; i < kErrorClassCount; ++i) {
    const ErrorClass& c = kErrorClasses[i];
    // "Error" must be built first: the other rows take g_ErrorPrototype as their parent, and it is
    // set through the first row's holder. The parent is read anew on each pass, so rows after the
    // first see the new prototype.
    constructors[i] = JS_CreateErrorClass(c.name, c.construct, c.holder, i == 0 ? g_ObjectPrototype : g_ErrorPrototype);
    // Creating the next class may start a collection, and until the second loop no global refers
    // to these constructors.
    GC_PushRoot(constructors[i]);
  }
  for (int i = 0; i < kErrorClassCount; ++i) JS_SetGlobalObject(kErrorClasses[i].name, constructors[i], 0);
  // Popped only once the globals hold the constructors, and by the same number as were pushed;
  // another count would upset the roots of a caller.
  GC_PopRoots(kErrorClassCount);
}

void InitJSON() {
  QZObjectBase* json = JS_NewRootedObject("JSON", g_ObjectPrototype);
  JS_AddMethod(json, "parse", JS_JSONParse, 0, JS_FLAGS_MEMBER);
  JS_AddMethod(json, "stringify", JS_JSONStringify, 0, JS_FLAGS_MEMBER);
  JS_SetGlobalObject("JSON", json, 0);
}

}  // namespace

// The Function prototype comes first because the function objects made by the later steps take it
// as their prototype.
void JS_InitGlobals() {
  JS_InitFunctionPrototype();
  JS_InitGlobalFunctions();
  JS_InitObject();
  JS_InitArray();
  JS_InitString();
  JS_InitMath();
  JS_InitBoolean();
  InitErrorClasses();
  JS_InitNumber();
  JS_InitDate();
  JS_InitRegExp();
  InitJSON();
}

// A kind outside the enum is ignored, and a second call for a kind replaces the first. The table
// is read only when JS_InitResourceObject runs, so names installed later do not show in an object
// already built.
void JS_SetResourceNames(JSResourceKind kind, JSResourceNames names) {
  if (kind >= 0 && kind < JS_RESOURCE_KIND_COUNT) s_resourceNames[kind] = names;
}

void JS_InitResourceObject() {
  RValue made;
  JS_NewObject(&made);
  QZObjectBase* resource = made.obj;
  // Until it becomes a global at the end, the object is known only here, and adding members may
  // allocate.
  GCRootScope holder(resource);
  for (const JSResourceNames& names : s_resourceNames) {
    if (!names.count || !names.name) continue;
    const int count = names.count();
    // The value stored is the asset's own index, not a running count: with no asset at index 1,
    // the neighbours still get 0 and 2.
    for (int i = 0; i < count; ++i)
      if (const char* name = names.name(i)) resource->AddReal(name, i, RVF_ENUMERABLE);
  }
  JS_SetGlobalObject("resource", resource, RVF_ENUMERABLE);
}

bool IsExcludedBuiltinVariable(const char* name) {
  if (!name) return false;
  for (int i = 0; i < g_ExcludedBuiltinVariableCount; ++i)
    if (std::strcmp(g_ExcludedBuiltinVariables[i], name) == 0) return true;
  return false;
}

void JS_StructToString(RValue& result, QZObjectBase* self, QZObjectBase*, int, RValue*) {
  if (self)
    Struct_OwnMembersToString(&result, self);
  else
    RValue_SetUndefined(&result);
}

json_object* Struct_ToJSONObject(QZObjectBase* object) {
  json_object* json = json_object_new_object();
  // A struct that never got a variable map gives an empty JSON object, not null.
  if (!object->m_variableMap) return json;
  int32_t it = 0;
  int32_t id = 0;
  // it is the walk's cursor and id receives the entry's variable id; both belong to the iteration
  // and must not be changed in the loop.
  while (auto* e = object->m_variableMap->NextEntry(&it, &id)) {
    const RValue* value = e->value;
    if (RValue_Kind(value) == RVK_UNSET) continue;
    if (RValue_Kind(value) == RVK_OBJECT && JS_IsMethodObject(value->obj)) continue;
    // The map is keyed by id, so the name has to be looked up; an entry without a name is left
    // out.
    const char* name = Code_Variable_GetName(object, 0, id);
    // json_object_object_add takes over the new value's reference, so it is not released here, and
    // the caller frees the whole tree through the returned object.
    if (name) json_object_object_add(json, name, JSON_FromValue(value));
  }
  return json;
}

// s_resourceNames is not cleared here, so the readers that asset modules installed remain for the
// next set-up. g_JSNaN stays 0 until JS_InitGlobalFunctions sets it again.
void JS_ResetGlobals() {
  JS_ResetPrototypes();
  JS_ResetArray();
  JS_ResetGlobalFunctions();
  g_JSNaN = 0.0;
  JS_ResetExceptionState();
}
