// The base class of every garbage-collected script object: structs, the
// global object, instances, method values, arrays, weak references, the
// collector's root container and the proxies of other modules.
//
// An object keeps its variables by variable id, either in a flat slot array
// (when it has one, the only storage numbered access consults) or in a
// variable map of 16-byte cells. The collector tracks it through its table
// index, generation, mark stamp and creation stamp.
#pragma once

#include <cstdint>

#include "Platform/HashMap/CHashMap.h"

struct RValue;
struct GCDeferralRecord;

enum QZObjectKind : uint32_t {
  OBJECT_KIND_STRUCT = 0,  // structs, the global object, plain script objects
  OBJECT_KIND_INSTANCE = 1,
  OBJECT_KIND_ACCESSOR = 2,   // a getter in slot 0 and a setter in slot 1
  OBJECT_KIND_SCRIPTREF = 3,  // method and function values
  OBJECT_KIND_PROPERTY = 4,   // native property: owner, getter, setter
  OBJECT_KIND_ARRAY = 5,
  OBJECT_KIND_WEAKREF = 6,
  OBJECT_KIND_CONTAINER = 7,
  OBJECT_KIND_COUNT = 23,  // kinds with a recycle list of their own
};

enum QZObjectFlags : uint32_t {
  OBJECT_FLAG_EXTENSIBLE = 1,
  OBJECT_FLAG_DISPOSED = 2,
  OBJECT_FLAG_CLASSNAME_SET = 8,
  OBJECT_FLAG_QUEUED = 0x10,
};

// Variable id -> variable cell.
using CVariableMap = CIntHashMap<RValue*>;

// Object-model hooks, installed by the object runtime.
class QZObjectBase;
using GetOwnPropertyHook = void (*)(QZObjectBase* object, RValue* out, const char* name);
using DeletePropertyHook = bool (*)(QZObjectBase* object, const char* name, bool strict);
using DefineOwnPropertyHook = int (*)(QZObjectBase* object, const char* name, RValue* descriptor, bool strict);

// The abstract root: a destructor and the two slot lookups.
class CInstanceBase {
 public:
  virtual ~CInstanceBase() = default;
  // The cell to read for a variable id.
  virtual RValue* GetSlotRef(int id) = 0;
  // The object's own cell to write for a variable id.
  virtual RValue* GetOwnSlotRef(int id) = 0;
};

class QZObjectBase : public CInstanceBase {
 public:
  QZObjectBase(uint32_t slotCount, uint32_t defaultSlotKind);
  ~QZObjectBase() override;
  QZObjectBase(const QZObjectBase&) = delete;
  QZObjectBase& operator=(const QZObjectBase&) = delete;

  // --- collector operations (virtual, in this order) ---
  RValue* GetSlotRef(int id) override;
  RValue* GetOwnSlotRef(int id) override;
  // Marks this object and queues what it references; false when it was not marked.
  virtual bool Mark(uint32_t* bitmap, int bits);
  virtual bool MarkThisOnly(uint32_t* bitmap, int bits);
  virtual void MarkChildren(uint32_t* bitmap, int bits);
  // Releases the contents now (on the main thread).
  virtual void Free(bool keepMap);
  // Releases the contents on the collector's worker: strings, arrays and
  // cells go to the record for the main thread to finish.
  virtual void FreeDeferred(bool keepMap, GCDeferralRecord* record);
  // The last step before the object goes: clears its weak references.
  virtual void PreFree();
  // The "@@Dispose@@" member while the game runs, else unset.
  virtual void GetDisposeMethod(RValue* result);

  // --- fields, in the record's order ---
  RValue* m_slots = nullptr;  // flat slot array, or null
  QZObjectBase* m_next = nullptr;  // recycle or pending list
  QZObjectBase* m_prev = nullptr;
  QZObjectBase* m_prototype = nullptr;
  void* m_regexProgram = nullptr;
  void* m_regexStudy = nullptr;
  const char* m_className = nullptr;  // not owned
  GetOwnPropertyHook m_getOwnProperty = nullptr;
  DeletePropertyHook m_deleteProperty = nullptr;
  DefineOwnPropertyHook m_defineOwnProperty = nullptr;
  CVariableMap* m_variableMap = nullptr;  // made on first use
  QZObjectBase** m_weakRefs = nullptr;    // the CWeakRefs that point here
  uint32_t m_weakRefCount = 0;
  uint32_t m_slotCount = 0;
  uint32_t m_flags = OBJECT_FLAG_EXTENSIBLE;
  uint32_t m_slotCapacity = 0;
  uint32_t m_textMarker = 0;
  uint32_t m_markStamp = 0;
  int32_t m_generation = 0;
  uint32_t m_creationStamp = 0;
  int32_t m_tableIndex = -1;
  uint32_t m_objectKind = OBJECT_KIND_STRUCT;
  uint32_t m_defaultSlotKind;
  void* m_reserved = nullptr;
};

// The member cell of that name on the object, or null.
RValue* Struct_FindMember(QZObjectBase* object, const char* name);
