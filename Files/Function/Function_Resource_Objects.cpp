// The object builtins: an object definition's defaults and flags, its
// parent, objects added and deleted, and events cleared while the game
// runs. A missing object answers -1 (0 for the flags), and is otherwise
// silent.
#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Event/Event_Dispatch.h"
#include "Files/Function/Function_Resource_Groups.h"
#include "Files/Function/Table/Function_Table.h"
#include "Files/Object/Object_Main.h"

namespace {

CObjectDef* ObjectArg(const RValue* args) { return Object_Get(Arg_GetInt32(args, 0)); }

template <int32_t CObjectDef::*Field>
QZ_BUILTIN(F_ObjectIndex) {
  const CObjectDef* def = ObjectArg(args);
  RValue_SetReal(&result, def ? def->*Field : -1);
}

template <uint32_t Flag>
QZ_BUILTIN(F_ObjectFlag) {
  const CObjectDef* def = ObjectArg(args);
  RValue_SetReal(&result, def && (def->flags & Flag) ? 1 : 0);
}

template <uint32_t Flag>
QZ_BUILTIN(F_SetObjectFlag) {
  CObjectDef* def = ObjectArg(args);
  if (!def) return;
  if (Arg_GetBool(args, 1))
    def->flags |= Flag;
  else
    def->flags &= ~Flag;
}

// The index is stored unchecked.
template <int32_t CObjectDef::*Field>
QZ_BUILTIN(F_SetObjectIndex) {
  if (CObjectDef* def = ObjectArg(args)) def->*Field = Arg_GetInt32(args, 1);
}

QZ_BUILTIN(F_object_exists) { RValue_SetReal(&result, Object_Exists(Arg_GetInt32(args, 0)) ? 1 : 0); }
QZ_BUILTIN(F_object_get_name) { RValue_SetString(&result, Object_GetName(Arg_GetInt32(args, 0))); }
QZ_BUILTIN(F_object_get_physics) {
  const CObjectDef* def = ObjectArg(args);
  RValue_SetReal(&result, def && def->usesPhysics ? 1 : 0);
}

// Up the parent indices from the object: the candidate met gives 1, an
// index without a record (-1 among them) 0. The object is not its own
// ancestor; -1 is the ancestor of an object without a parent.
QZ_BUILTIN(F_object_is_ancestor) {
  const int32_t candidate = Arg_GetInt32(args, 1);
  const CObjectDef* at = ObjectArg(args);
  bool found = false;
  for (int steps = 0; at && steps < OBJECT_MAX_ANCESTORS; ++steps) {
    if (at->parentIndex == candidate) {
      found = true;
      break;
    }
    at = Object_Get(at->parentIndex);
  }
  RValue_SetReal(&result, found ? 1 : 0);
}

// The object's inherited events go first and come back from whichever
// ancestors it has afterwards, also when the parent is refused.
QZ_BUILTIN(F_object_set_parent) {
  const int32_t object = Arg_GetInt32(args, 0), parent = Arg_GetInt32(args, 1);
  CObjectDef* def = Object_Get(object);
  if (object == parent || !def) return;
  ObjectDef_RemoveInheritedEvents(def);
  const char* refusal = nullptr;
  if (parent < 0)
    ObjectDef_SetParent(def, -1);
  else if (!Object_Exists(parent))
    refusal = "Setting a non-existing parent.";
  else if (Object_IsDescendant(parent, object))
    refusal = "Creating a cycle in the parent relation.";
  else
    ObjectDef_SetParent(def, parent);
  ObjectDef_InheritEvents(def);
  // A refused parent gives back the same events, so the lists still hold;
  // a parent taken away changes them as much as a new one.
  if (!refusal) ObjectLists_Build();
  if (refusal) RuntimeError_Show("%s", refusal);
}

QZ_BUILTIN(F_object_add) { RValue_SetReal(&result, Object_Add()); }

QZ_BUILTIN(F_object_delete) {
  const int32_t object = Arg_GetInt32(args, 0);
  if (Resource_Require(result, Object_Exists(object), "Trying to delete non-existing object."))
    RValue_SetReal(&result, Object_Delete(object) ? 1 : 0);
}

QZ_BUILTIN(F_object_event_clear) {
  CObjectDef* def = ObjectArg(args);
  if (def && ObjectDef_RemoveEvent(def, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2))) ObjectLists_Build();
}

QZ_BUILTIN(F_object_event_add) { g_DebugConsole->Output("object_event_add :: deprecated function\n"); }

const CBuiltinDef kObjects[] = {
    {"object_exists", F_object_exists, 1},
    {"object_get_name", F_object_get_name, 1},
    {"object_get_sprite", F_ObjectIndex<&CObjectDef::spriteIndex>, 1},
    {"object_get_solid", F_ObjectFlag<OBJECTDEF_SOLID>, 1},
    {"object_get_visible", F_ObjectFlag<OBJECTDEF_VISIBLE>, 1},
    {"object_get_persistent", F_ObjectFlag<OBJECTDEF_PERSISTENT>, 1},
    {"object_get_mask", F_ObjectIndex<&CObjectDef::maskIndex>, 1},
    {"object_get_parent", F_ObjectIndex<&CObjectDef::parentIndex>, 1},
    {"object_get_physics", F_object_get_physics, 1},
    {"object_is_ancestor", F_object_is_ancestor, 2},
    {"object_set_sprite", F_SetObjectIndex<&CObjectDef::spriteIndex>, 2},
    {"object_set_solid", F_SetObjectFlag<OBJECTDEF_SOLID>, 2},
    {"object_set_visible", F_SetObjectFlag<OBJECTDEF_VISIBLE>, 2},
    {"object_set_persistent", F_SetObjectFlag<OBJECTDEF_PERSISTENT>, 2},
    {"object_set_mask", F_SetObjectIndex<&CObjectDef::maskIndex>, 2},
    {"object_set_parent", F_object_set_parent, 2},
    {"object_add", F_object_add, 0},
    {"object_delete", F_object_delete, 1},
    {"object_event_clear", F_object_event_clear, 3},
    {"object_event_add", F_object_event_add, 4},
};

}  // namespace

CBuiltinGroup ResourceBuiltins_Objects() { return Function_MakeGroup(kObjects); }
