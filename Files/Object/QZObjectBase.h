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

#include "Files/Code/Compiled/Code_Compiled.h"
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

// Object-model hooks, installed by the object runtime (Files/Javascript):
// the own property of a name (a borrowed copy, unset when absent); delete
// (out becomes a bool); define, answering 0 rejected, 1 done, 2 rejected
// and the caller must throw.
class QZObjectBase;
using GetOwnPropertyHook = void (*)(QZObjectBase* object, RValue* out, const char* name);
using DeletePropertyHook = void (*)(QZObjectBase* object, RValue* out, const char* name, bool strict);
using DefineOwnPropertyHook = int (*)(QZObjectBase* object, const char* name, RValue* descriptor, bool throwOnReject);

// One entry of a native class's member table: on the class's shared
// prototype, a native property object with these accessors.
struct CNativeClassMember {
  const char* name;
  CompiledScriptFunction getter;
  CompiledScriptFunction setter;  // null for a read-only member
};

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
  // Everything null or 0 except the counts, flags 1 and the creation stamp;
  // not registered with the collector (subclass constructors and Alloc do that).
  QZObjectBase(uint32_t slotCount, uint32_t defaultSlotKind);
  // Releases the map's values and cells, the slot array and the weak list.
  ~QZObjectBase() override;
  QZObjectBase(const QZObjectBase&) = delete;
  QZObjectBase& operator=(const QZObjectBase&) = delete;

  // The general allocator of plain objects: reuses one from the kind's
  // recycle list when it can, registers it with the collector.
  static QZObjectBase* Alloc(uint32_t slotCount, uint32_t defaultSlotKind, uint32_t objectKind, bool makeSlots);

  // --- numbered access: the flat slot array when there is one, else the map ---
  RValue* GetSlot(int id);  // no range check on the slot array
  RValue* SlotAt(int id);   // null when the map has no cell
  RValue* FindSlot(int id);
  RValue* FindOrAllocSlot(int id);
  RValue* FindOrAllocSlotByName(const char* name);  // adds the name when new
  RValue* FindSlotByName(const char* name);         // null when the name has no id
  // True when a cell for the name exists and is not unset.
  bool HasMember(const char* name);
  bool IsExtensible() const { return (m_flags & OBJECT_FLAG_EXTENSIBLE) != 0; }

  // --- member setters: nothing unless extensible; the cell takes the flags ---
  void AddString(const char* name, const char* text, uint32_t flags);
  void AddRValue(const char* name, const RValue* value, uint32_t flags);
  void AddInt(const char* name, int value, uint32_t flags);
  void AddReal(const char* name, double value, uint32_t flags);
  void AddObject(const char* name, QZObjectBase* object, uint32_t flags);
  void AddPtr(const char* name, void* pointer, uint32_t flags);
  void AddInt64(const char* name, int64_t value, uint32_t flags);
  void AddBool(const char* name, int value, uint32_t flags);

  // Appends a weak reference that points at this object.
  void AddWeakRef(QZObjectBase* weakRef);
  // Gives an object without a map a copy of the source's members.
  void CopyVariablesFrom(QZObjectBase* source);

  // Gives an object made by native code its script class: extensible, the
  // class name and, with a holder, the class's shared prototype, which the
  // first object of the class makes (rooted) and stores in *holder.
  static void InitNativeClass(QZObjectBase* object, QZObjectBase** holder, const char* className,
                              const char* prototypeClassName, const CNativeClassMember* members, int count);
  // The prototypes go with the collector's roots (its shutdown): every
  // holder is emptied, and the next object of each class makes it anew.
  static void ForgetNativeClasses();

  // Releases slots, map, regex data and prototype. With a record (the
  // worker), strings, arrays and cells are handed over, not released.
  static void FreeContents(QZObjectBase* object, bool keepMap, GCDeferralRecord* record);
  // The handler the collector calls before freeing the object, or unset.
  static void GetDisposeValue(RValue* result, QZObjectBase* object);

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

 private:
  CVariableMap* Map();
  // A new map cell of the default slot kind under id.
  RValue* NewCell(int id);
  // The named cell for a setter, released and ready to be written; null
  // when the object is not extensible.
  RValue* SetterCell(const char* name);
};

// The global object: made when the game data is loaded, kept by the
// collector's oldest generation.
extern QZObjectBase* g_GlobalObject;

// The member cell of that name on the object (own map), or null.
RValue* Struct_FindMember(QZObjectBase* object, const char* name);
// The default "toString" of structs: "{ name : value, ... }" over the
// object and its prototype chain.
void Struct_DefaultToString(RValue* result, QZObjectBase* object);
// The same over the object's own members only.
void Struct_OwnMembersToString(RValue* result, QZObjectBase* object);
// The kind of a value (low 24 bits of its kind word).
uint32_t RValue_GetKind(const RValue* value);
