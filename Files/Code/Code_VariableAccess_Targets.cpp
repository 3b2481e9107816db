// Reads and writes of the instances a target number names, and the
// instance and type name of a target.
#include <cstring>

#include "Files/Code/Code_VariableAccess.h"
#include "Files/Object/Object_Instances.h"
#include "Files/Code/Code_VariableAccess_Slots.h"
#include "Files/Code/RuntimeError.h"

namespace {

constexpr const char* kUnknownObject = "<unknown_object>";
constexpr const char* kScriptPrefix = "vrs_Script_";
constexpr const char* kStructPrefix = "___struct___";

IInstanceAccess* Instances() { return InstanceAccess_Get(); }

// Negative numbers are special targets, and numbers from the base up are instance ids.
bool IsObjectIndex(int32_t target) { return target >= 0 && target < TARGET_INSTANCE_ID_BASE; }

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// The first active instance of a list that passes the filter.
template <typename Filter>
QZObjectBase* FirstActive(InstanceListKind list, int32_t objectIndex, Filter pass) {
  QZObjectBase* found = nullptr;
  InstanceAccess_Visit(list, objectIndex, [&](QZObjectBase* instance) {
    // True means carry on, so an inactive or rejected instance is passed over; the false below
    // ends the visit at the first match.
    if (!Instances()->IsActive(instance) || !pass(instance)) return true;
    found = instance;
    return false;
  });
  return found;
}

// Every active instance of a list that passes the filter, in list order.
template <typename Filter, typename Action>
void EachActive(InstanceListKind list, int32_t objectIndex, Filter pass, Action act) {
  InstanceAccess_Visit(list, objectIndex, [&](QZObjectBase* instance) {
    // What act does has no say in the walk, which goes on to the end of the list.
    if (Instances()->IsActive(instance) && pass(instance)) act(instance);
    return true;
  });
}

bool Any(QZObjectBase*) { return true; }

// A pending instance of the object: exactly that object, or also a child.
auto OfObject(int32_t objectIndex, bool exact) {
  // With object 7 a child of object 3, OfObject(3, false) accepts an instance of 7 and OfObject(3,
  // true) rejects it. The captures are copies, so the filter does not depend on this call's
  // parameters.
  return [objectIndex, exact](QZObjectBase* instance) {
    return exact ? Instances()->ObjectIndexOf(instance) == objectIndex : Instances()->IsOfObject(instance, objectIndex);
  };
}

// The object's own list, then the instances whose object changed, then
// those waiting for activation.
QZObjectBase* FirstOfObject(int32_t objectIndex, bool exact) {
  // The index already selects this list, so no filter is needed. The other two lists are not
  // chosen by object and are filtered, which makes them the only ones that exact affects.
  if (QZObjectBase* own = FirstActive(INSTANCE_LIST_OBJECT, objectIndex, Any)) return own;
  if (QZObjectBase* changed = FirstActive(INSTANCE_LIST_CHANGED, objectIndex, OfObject(objectIndex, exact)))
    return changed;
  return FirstActive(INSTANCE_LIST_ACTIVATION, objectIndex, OfObject(objectIndex, exact));
}

// The first instance a target denotes (-3, instance ids, object indices).
QZObjectBase* FirstInstanceOf(int32_t target) {
  if (target == TARGET_ALL) return FirstActive(INSTANCE_LIST_ROOM, 0, Any);
  if (target >= TARGET_INSTANCE_ID_BASE) {
    QZObjectBase* instance = Instances()->Find(target);
    // Only destroyed instances are refused here: a deactivated one can be reached by its id, while
    // the list searches skip it.
    return instance && !Instances()->IsDestroyed(instance) ? instance : nullptr;
  }
  if (IsObjectIndex(target)) return FirstOfObject(target, false);
  return nullptr;
}

// The instance's own or inherited slot (or, with create, a new array
// slot), read. False only when there was no slot to read.
bool ReadInstance(QZObjectBase* instance, int id, int32_t index, RValue* out, bool create, bool grow) {
  RValue* slot = VariableSlot_OwnOrInherited(instance, id);
  // A slot on the prototype counts as found, so create makes an own array only when neither the
  // instance nor its prototype has the id.
  if (!slot) {
    if (!create) return false;
    slot = VariableSlot_NewArray(instance, id);
  }
  VariableSlot_Read(instance, slot, index, out, create, grow);
  return true;
}

// Each instance that has the variable overwrites out, so the last one in room order wins: if A, B
// and C are visited and only A and B have it, out ends with B's value. Nothing is created for
// instances without it.
bool ReadAll(int id, int32_t index, RValue* out, bool grow) {
  bool read = false;
  EachActive(INSTANCE_LIST_ROOM, 0, Any, [&](QZObjectBase* instance) {
    if (RValue* slot = VariableSlot_OwnOrInherited(instance, id)) {
      VariableSlot_Read(instance, slot, index, out, false, grow);
      read = true;
    }
  });
  return read;
}

bool ReadObjectIndex(int32_t objectIndex, int id, int32_t index, RValue* out, bool create, bool grow,
                     bool* noInstance) {
  // Exact: an instance of a child object waiting in the changed or activation list is not used.
  // The noInstance flag lets the caller tell a missing instance from an instance that lacks the
  // variable.
  QZObjectBase* instance = FirstOfObject(objectIndex, true);
  *noInstance = instance == nullptr;
  return instance && ReadInstance(instance, id, index, out, create, grow);
}

// kFailed is reported by Variable_GetFromTarget; kFailedQuietly also makes it return false, but
// without a report.
enum class TargetRead { kDone, kFailed, kFailedQuietly };

// The named targets are compared before the test for negative numbers, which fails whatever is
// left below zero. Self and other are not resolved here, as no such objects are passed in.
TargetRead ReadTarget(int32_t target, int id, int32_t index, RValue* out, bool create, bool grow) {
  bool noInstance = false;
  bool read;
  if (target == TARGET_ALL) {
    if (!Instances()->HasRoom()) return TargetRead::kFailedQuietly;
    read = ReadAll(id, index, out, grow);
  } else if (target == TARGET_GLOBAL) {
    read = Variable_GetFromObject(g_GlobalObject, id, index, out, create, grow);
  } else if (target == TARGET_NOONE) {
    // Reading from noone succeeds and yields undefined.
    RValue_SetUndefined(out);
    read = true;
  } else if (target < 0) {
    read = false;
  } else if (target >= TARGET_INSTANCE_ID_BASE) {
    QZObjectBase* instance = Instances()->Find(target);
    noInstance = !instance || Instances()->IsDestroyed(instance);
    // The flag is tested first, so ReadInstance is not entered with a null or destroyed instance.
    // A deactivated one is still read.
    read = !noInstance && ReadInstance(instance, id, index, out, create, grow);
  } else {
    read = ReadObjectIndex(target, id, index, out, create, grow, &noInstance);
  }
  if (read) return TargetRead::kDone;
  // Set before returning because the failure report that follows tells a missing instance from
  // other causes by it.
  g_NoInstanceFound = noInstance;
  return TargetRead::kFailed;
}

// Writes the instance's own slot (made when missing) directly.
void WriteDirect(QZObjectBase* instance, int id, int32_t index, RValue* value) {
  // Keeps the instance rooted while its slot may be allocated and the value stored.
  GCRootScope holder(instance);
  Variable_SetSlotValue(VariableSlot_Own(instance, id, true), value, instance, index);
}

const char* ObjectNameOrNull(int32_t objectIndex) {
  const char* name = Instances()->ObjectName(objectIndex);
  // The result goes to a %s in the error texts, where a null pointer would be undefined behaviour.
  return name ? name : "(null)";
}

const char* UnknownObject() {
  g_NoInstanceFound = true;
  return kUnknownObject;
}

}  // namespace

bool Variable_GetFromTarget(int32_t target, int id, int32_t index, RValue* out, bool create, bool grow) {
  // Must come before the read: flags left by an earlier failure would otherwise be reported as the
  // cause of this one.
  VariableAccess_ClearFailure();
  TargetRead result = ReadTarget(target, id, index, out, create, grow);
  if (result == TargetRead::kFailed) VariableAccess_ReportReadFailure(target, id, index);
  return result == TargetRead::kDone;
}

// Makes the same lookup as Variable_GetFromTarget does for an object index, but shows no failure
// report and leaves g_NoInstanceFound alone.
bool Variable_GetFromObjectIndex(int32_t objectIndex, int id, int32_t index, RValue* out, bool create, bool grow) {
  bool noInstance;
  return ReadObjectIndex(objectIndex, id, index, out, create, grow, &noInstance);
}

bool Variable_GetFromTargetFirst(int32_t target, int id, int32_t index, RValue* out, bool create, bool grow) {
  g_NoInstanceFound = false;
  // For an object index this also accepts pending instances of child objects, unlike
  // Variable_GetFromObjectIndex. For TARGET_ALL only the first active instance is read, not every
  // one.
  QZObjectBase* instance = FirstInstanceOf(target);
  if (!instance) {
    g_NoInstanceFound = true;
    return false;
  }
  return Variable_GetFromObject(instance, id, index, out, create, grow);
}

// Returns the outcome of the last write only: three instances answering true, true, false give
// false, yet no error is shown, because written tracks separately whether there was an instance at
// all.
bool Variable_SetOnTargetOrError(int32_t target, int id, int32_t index, RValue* value) {
  bool written = false;
  bool result = false;
  auto write = [&](QZObjectBase* instance) {
    result = Variable_SetOnObject(instance, id, index, value);
    written = true;
  };
  if (target == TARGET_ALL) {
    EachActive(INSTANCE_LIST_ROOM, 0, Any, write);
    if (!written) RuntimeError_Show("Unable to find any instance for object index '%d'", target);
    return result;
  }
  if (target < 0) return false;
  if (target >= TARGET_INSTANCE_ID_BASE) {
    QZObjectBase* instance = Instances()->Find(target);
    if (!instance) {
      RuntimeError_Show("Unable to find any instance for object index '%d'", target);
      return false;
    }
    // A destroyed instance gives false without a message; only an id that is not found shows the
    // error.
    return !Instances()->IsDestroyed(instance) && Variable_SetOnObject(instance, id, index, value);
  }
  EachActive(INSTANCE_LIST_OBJECT, target, Any, write);
  EachActive(INSTANCE_LIST_CHANGED, target, OfObject(target, false), write);
  EachActive(INSTANCE_LIST_ACTIVATION, target, OfObject(target, false), write);
  if (!written)
    RuntimeError_Show("Unable to find any instance for object index '%d' name '%s'", target, ObjectNameOrNull(target));
  return result;
}

// The result tells whether the target was of a kind that can be written, not whether anything was:
// an unknown id or an object without instances still gives true, and no error is shown here.
bool Variable_SetOnTarget(int32_t target, int id, int32_t index, RValue* value) {
  auto write = [&](QZObjectBase* instance) { WriteDirect(instance, id, index, value); };
  if (target == TARGET_ALL) {
    EachActive(INSTANCE_LIST_ROOM, 0, Any, write);
    return true;
  }
  if (target < 0) return false;
  if (target >= TARGET_INSTANCE_ID_BASE) {
    QZObjectBase* instance = Instances()->Find(target);
    if (instance && !Instances()->IsDestroyed(instance)) write(instance);
    return true;
  }
  EachActive(INSTANCE_LIST_OBJECT, target, Any, write);
  // Takes exact matches only and does not go on to the activation list, so this reaches fewer
  // instances than Variable_SetOnTargetOrError.
  EachActive(INSTANCE_LIST_CHANGED, target, OfObject(target, true), write);
  return true;
}

QZObjectBase* Instance_FindByTarget(int32_t target) {
  if (IsObjectIndex(target)) {
    // The pending lists are searched only once the object's own list has an active instance. The
    // preference is then waiting, changed, own, the reverse of the order in FirstOfObject.
    if (QZObjectBase* own = FirstActive(INSTANCE_LIST_OBJECT, target, Any)) {
      if (QZObjectBase* waiting = FirstActive(INSTANCE_LIST_ACTIVATION, target, OfObject(target, false)))
        return waiting;
      if (QZObjectBase* changed = FirstActive(INSTANCE_LIST_CHANGED, target, OfObject(target, false))) return changed;
      return own;
    }
  }
  // An object index whose own list had no active instance also gets here and is tried as an id.
  // The instance found is returned in whatever state it is.
  if (target >= 0)
    if (QZObjectBase* instance = Instances()->Find(target)) return instance;
  RuntimeError_Show("Unable to find any instance for object index '%d' name '%s'", target, ObjectNameOrNull(target));
  return nullptr;
}

QZObjectBase* Target_GetFirstInstance(QZObjectBase* self, QZObjectBase* other, int32_t target) {
  // Self and other are handed back as given, so a null one stays null.
  return target == TARGET_SELF ? self : target == TARGET_OTHER ? other : FirstInstanceOf(target);
}

// The text returned is not a copy: it is a literal, the object's name or a pointer into the class
// name, so the caller must not free it.
const char* Variable_TargetTypeName(QZObjectBase* self, QZObjectBase* other, int32_t target) {
  QZObjectBase* object = Target_GetFirstInstance(self, other, target);
  if (!object) return UnknownObject();
  switch (object->m_objectKind) {
    case OBJECT_KIND_INSTANCE: {
      const char* name = Instances()->ObjectName(Instances()->ObjectIndexOf(object));
      return name ? name : UnknownObject();
    }
    case OBJECT_KIND_ACCESSOR:
      return "accessor";
    case OBJECT_KIND_SCRIPTREF:
      return "function";
    default:
      break;
  }
  const char* name = object->m_className;
  if (!name) return UnknownObject();
  // The script prefix goes first so that the struct test sees what follows it: "vrs_Script_Point"
  // moves on 11 characters to "Point", while "vrs_Script____struct___5" becomes "___struct___5"
  // and is answered as "struct".
  if (StartsWith(name, kScriptPrefix)) name += std::strlen(kScriptPrefix);
  return StartsWith(name, kStructPrefix) ? "struct" : name;
}
