#include "Files/Object/QZObjectBase.h"

QZObjectBase::QZObjectBase(uint32_t objectKind, uint32_t defaultSlotKind)
    : m_objectKind(objectKind), m_defaultSlotKind(defaultSlotKind) {}

// Objects hold no named members until variable maps exist.
RValue* Struct_FindMember(QZObjectBase*, const char*) { return nullptr; }
