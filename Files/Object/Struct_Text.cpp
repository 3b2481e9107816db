// Struct members by name, and the default text of a struct.
#include "Files/Code/Array.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/Text.h"
#include "Files/Code/ValueText.h"
#include "Files/Object/QZObjectBase.h"

RValue* Struct_FindMember(QZObjectBase* object, const char* name) {
  if (!object || !object->m_variableMap) return nullptr;
  int id = Code_Variable_FindId(name);
  if (id == VARIABLE_ID_NONE) return nullptr;
  auto* e = object->m_variableMap->Find(id);
  return e && RValue_Kind(e->value) != RVK_UNSET ? e->value : nullptr;
}

uint32_t RValue_GetKind(const RValue* value) { return RValue_Kind(value); }

namespace {
// A member's value as a script reads it: a property object through its
// getter, with the object whose text this is as self.
void AppendMember(TextAccumulator* acc, QZObjectBase* object, QZObjectBase* owner, int id, RValue* value) {
  Text_AppendGrow(acc, Code_Variable_GetName(owner, 0, id));
  Text_AppendGrow(acc, " : ");
  uint32_t kind = RValue_Kind(value);
  if (kind == RVK_UNDEFINED) {
    Text_AppendGrow(acc, "undefined");
  } else if (kind == RVK_OBJECT && value->obj && RecursionGuard_Contains(value->obj)) {
    Text_AppendGrow(acc, "\"Warning: recursive struct found\"");
  } else {
    ScopedRValue read;
    Variable_GetSlotValue(read.value(), value, object, ARRAY_INDEX_NONE, false, false);
    if (RValue_Kind(read.value()) == RVK_UNDEFINED) RuntimeError_Show("unable to add undefined to a string");
    RValue_AppendText(acc, read.value());
  }
}

// "{ name : value, ... }" over the object's members, and with prototypes
// those of its prototype chain after them.
void StructText(RValue* result, QZObjectBase* object, bool prototypes) {
  ScopedTextAccumulator text(64);
  Text_AppendGrow(text.get(), "{ ");
  bool written = false;
  for (QZObjectBase* o = object; o; o = prototypes ? o->m_prototype : nullptr) {
    if (o != object) o->m_textMarker = object->m_textMarker;
    if (!o->m_variableMap) continue;
    int32_t it = 0;
    int32_t id = 0;
    while (auto* e = o->m_variableMap->NextEntry(&it, &id)) {
      if (ValueText_Stopped(text.get())) break;
      if (RValue_Kind(e->value) == RVK_UNSET) continue;
      if (written) Text_AppendGrow(text.get(), ", ");
      written = true;
      AppendMember(text.get(), object, o, id, e->value);
    }
  }
  Text_AppendGrow(text.get(), " }");
  RValue_SetString(result, text.text());
}
}  // namespace

void Struct_DefaultToString(RValue* result, QZObjectBase* object) { StructText(result, object, true); }

void Struct_OwnMembersToString(RValue* result, QZObjectBase* object) { StructText(result, object, false); }
