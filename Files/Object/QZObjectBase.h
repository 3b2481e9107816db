// The base class of every garbage-collected script object: structs, the
// global object, instances, method values, arrays, weak references, the
// collector's root container and the proxies of other modules.
//
// This is the record's first form: its fields, its kinds and its identity.
// Variable storage, prototypes lookups and the collector's operations grow
// here with the collector.
#pragma once

#include <cstdint>

struct RValue;

enum QZObjectKind : uint32_t {
  OBJECT_KIND_STRUCT = 0,
  OBJECT_KIND_INSTANCE = 1,
  OBJECT_KIND_ACCESSOR = 2,
  OBJECT_KIND_SCRIPTREF = 3,  // method and function values
  OBJECT_KIND_PROPERTY = 4,
  OBJECT_KIND_ARRAY = 5,
  OBJECT_KIND_WEAKREF = 6,
  OBJECT_KIND_CONTAINER = 7,
};

enum QZObjectFlags : uint32_t {
  OBJECT_FLAG_EXTENSIBLE = 1,
  OBJECT_FLAG_DISPOSED = 2,
  OBJECT_FLAG_CLASSNAME_SET = 8,
  OBJECT_FLAG_QUEUED = 0x10,
};

class CInstanceBase {
 public:
  virtual ~CInstanceBase() = default;
};

class QZObjectBase : public CInstanceBase {
 public:
  explicit QZObjectBase(uint32_t objectKind, uint32_t defaultSlotKind);
  ~QZObjectBase() override = default;

  RValue* m_slots = nullptr;
  QZObjectBase* m_next = nullptr;
  QZObjectBase* m_prev = nullptr;
  QZObjectBase* m_prototype = nullptr;
  void* m_regexProgram = nullptr;
  void* m_regexStudy = nullptr;
  const char* m_className = nullptr;
  void* m_getOwnProperty = nullptr;
  void* m_deleteProperty = nullptr;
  void* m_defineOwnProperty = nullptr;
  void* m_variableMap = nullptr;
  QZObjectBase** m_weakRefs = nullptr;
  uint32_t m_weakRefCount = 0;
  uint32_t m_slotCount = 0;
  uint32_t m_flags = OBJECT_FLAG_EXTENSIBLE;
  uint32_t m_slotCapacity = 0;
  uint32_t m_textMarker = 0;
  uint32_t m_markStamp = 0;
  int32_t m_generation = 0;
  uint32_t m_creationStamp = 0;
  int32_t m_tableIndex = -1;
  uint32_t m_objectKind;
  uint32_t m_defaultSlotKind;
  void* m_reserved = nullptr;
};

// The member cell of that name on the object, or null.
RValue* Struct_FindMember(QZObjectBase* object, const char* name);
