/*
 * Walks property names for the for-in statement. F_JS_ForInIterator turns its argument into an
 * object and hands out a heap iterator, F_JS_ForInIteratorGetNext draws names from it, and
 * F_JS_ForInIteratorDelete frees it. Inside, GetNext yields raw entries, Listed filters them, and
 * Next joins the two and then continues through a sub-iterator for the prototype. Each
 * sub-iterator makes its own for the next prototype, so the chain is walked recursively.
 */
#include "Files/Javascript/JS_ForIn.h"

#include <cstdio>
#include <cstring>

#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Javascript/JS_Error.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Object/QZObjectBase.h"

namespace {

constexpr int32_t kMembers = 0;
constexpr int32_t kElements = 1;
constexpr int32_t kDone = 2;
constexpr int kForInStoreSlot = 1;

bool IsInternalName(const char* name) { return std::strlen(name) > 2 && name[0] == '[' && name[1] == '['; }

// The store lives in map cell 1 whatever the object's slot count says.
QZObjectBase* ForInElementStore(QZObjectBase* object) {
  const RValue* cell = JS_Slot(object, kForInStoreSlot);
  // The slot array is checked too, so a caller that gets a store can index m_slots directly.
  return cell && RValue_Kind(cell) == RVK_OBJECT && cell->obj && cell->obj->m_slots ? cell->obj : nullptr;
}

// The kind is tested before the cast, as ptr means an iterator only for RVK_ITERATOR.
JS_PropertyIterator* IteratorOf(const RValue* value) {
  return RValue_Kind(value) == RVK_ITERATOR ? static_cast<JS_PropertyIterator*>(value->ptr) : nullptr;
}

void ReportImbalance() {
  RuntimeError_Show("For-in loop stack inbalance - expecting the iterator to be on top of the stack at this point");
}

}  // namespace

// Starting as done ends only the object's own part; Next can still go on to its prototypes.
JS_PropertyIterator::JS_PropertyIterator(QZObjectBase* object, uint32_t requiredFlags)
    : m_object(object), m_requiredFlags(requiredFlags) {
  // Only the map counts: the slot count says nothing about an object without
  // a flat slot array.
  if (!object || !object->m_variableMap) m_state = kDone;
}

// Deleting the sub-iterator runs this destructor again, so the whole chain of them is freed.
JS_PropertyIterator::~JS_PropertyIterator() { delete m_subIterator; }

// Does no filtering. m_position counts filled map entries first and is reset to 0 to count
// elements.
bool JS_PropertyIterator::GetNext(RValue* name, RValue* value) {
  if (m_state == kMembers) {
    CVariableMap* map = m_object->m_variableMap;
    // Continue from the last entry while the map keeps its shape; else
    // count the filled entries afresh.
    if (map != m_cursorMap || map->Size() != m_cursorSize || map->Used() != m_cursorUsed ||
        m_position != m_cursorPosition + 1) {
      // After entry 2 the saved position is 2 and m_position is 3, so the cursor carries on. If
      // the map has changed in size or fill, the cursor restarts at 0 and three filled entries are
      // skipped, which avoids a rescan on every call otherwise.
      m_cursor = 0;
      for (int32_t skipped = 0; skipped < m_position && map->NextEntry(&m_cursor, nullptr); ++skipped) {
      }
    }
    int32_t id = 0;
    auto* e = m_position < map->Used() ? map->NextEntry(&m_cursor, &id) : nullptr;
    m_cursorMap = map;
    m_cursorSize = map->Size();
    m_cursorUsed = map->Used();
    m_cursorPosition = m_position;
    if (e) {
      *value = *e->value;
      const char* text = Code_Variable_GetName(m_object, 0, id);
      if (text)
        RValue_SetString(name, text);
      else
        RValue_SetUndefined(name);
      ++m_position;
    }
    // The last member switches the state and is still returned; only a missing entry falls through
    // to the elements within the same call.
    if (!e || m_position >= map->Used()) {
      m_state = kElements;
      m_position = 0;
    }
    if (e) return true;
  }
  if (m_state == kElements) {
    QZObjectBase* store = ForInElementStore(m_object);
    if (store && m_position < static_cast<int32_t>(store->m_slotCount)) {
      *value = store->m_slots[m_position];
      char text[64];
      std::snprintf(text, sizeof text, "%d", m_position);
      RValue_SetString(name, text);
      // With three elements the names are "0", "1" and "2", and the state is done right after "2".
      // The empty entry below thus appears only when there is no store or no element at this
      // position.
      if (++m_position >= static_cast<int32_t>(store->m_slotCount)) m_state = kDone;
    } else {
      // This still answers true; Listed rejects the entry because its value is unset, and Next
      // then leaves its loop.
      RValue_SetString(name, "");
      *value = RValue_MakeUnset();
      m_state = kDone;
    }
    return true;
  }
  return false;
}

bool JS_PropertyIterator::Listed(RValue* name, const RValue* value) {
  const char* text = RValue_GetCString(name);
  if (!text) return false;
  if (!m_includeInternal && IsInternalName(text)) return false;
  // With mask 1 a value with flags 0 is left out. With mask 3 flags of 2 are enough, since one
  // shared bit suffices.
  if ((m_requiredFlags & RVF_ENUMERABLE) && !(value->flags & m_requiredFlags)) return false;
  if (RValue_Kind(value) == RVK_UNSET) return false;
  if (!m_startingObject) return true;
  // A prototype's property counts only when nothing nearer hides it.
  RValue nearest;
  // The name is looked up from the starting object and from this prototype, and listed if both
  // give the same kind and bits. If the prototype has x = 1 and the starting object x = 2, the
  // lookups differ and x is not listed again.
  RValue own;
  JS_LookupProperty(m_startingObject, &nearest, text);
  JS_LookupProperty(m_object, &own, text);
  return RValue_Kind(&nearest) == RValue_Kind(&own) && nearest.bits == own.bits;
}

bool JS_PropertyIterator::Next(RValue* name) {
  while (m_state != kDone) {
    RValue value = RValue_MakeUnset();
    if (!GetNext(name, &value)) break;
    if (RValue_Kind(name) == RVK_STRING && Listed(name, &value)) return true;
    // Clears a rejected name, so that none is left in the caller's value when the loop ends.
    RValue_SetUndefined(name);
  }
  if (!m_walkPrototypes) return false;
  if (!m_subIterator) {
    QZObjectBase* prototype = m_object ? m_object->m_prototype : nullptr;
    if (!prototype) return false;
    m_subIterator = new JS_PropertyIterator(prototype, m_requiredFlags);
    m_subIterator->m_walkPrototypes = true;
    m_subIterator->m_includeInternal = m_includeInternal;
    // The first object is passed down unchanged: for a chain A, B, C the iterators over B and C
    // both test hiding from A.
    m_subIterator->m_startingObject = m_startingObject ? m_startingObject : m_object;
  }
  if (m_subIterator->Next(name)) return true;
  delete m_subIterator;
  m_subIterator = nullptr;
  // The chain above the prototype has been walked by the sub-iterator.
  m_walkPrototypes = false;
  return false;
}

void F_JS_ForInIterator(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  const RValue* value = Arg_OptValue(argc, args, 0);
  uint32_t kind = RValue_Kind(value);
  if (kind == RVK_UNDEFINED || kind == RVK_NULL || kind == RVK_UNSET) {
    RValue_SetUndefined(&result);
    return;
  }
  ScopedRValue object;
  RValue_SetUndefined(object.value());
  // A primitive is converted to an object first; a failed conversion throws, and result is left
  // untouched.
  if (F_JS_ToObject(object.value(), value) != JS_STATUS_DONE || !object->obj) {
    JS_ThrowTypeError("Cannot convert argument of for-in loop to an object");
    return;
  }
  auto* iterator = new JS_PropertyIterator(object->obj, RVF_ENUMERABLE);
  iterator->m_walkPrototypes = true;
  // The old value is released before the fields are written directly. From here the iterator
  // belongs to the value and lives until F_JS_ForInIteratorDelete.
  RValue_Release(&result);
  result.ptr = iterator;
  result.flags = 0;
  result.kind = RVK_ITERATOR;
}

void F_JS_ForInIteratorGetNext(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  JS_PropertyIterator* iterator = argc > 0 ? IteratorOf(&args[0]) : nullptr;
  RValue_SetUndefined(&result);
  if (!iterator) {
    ReportImbalance();
    return;
  }
  if (!iterator->Next(&result)) RValue_SetUndefined(&result);
}

void F_JS_ForInIteratorDelete(RValue&, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  const RValue* value = Arg_OptValue(argc, args, 0);
  // F_JS_ForInIterator gives undefined for undefined, null and unset, so there is no iterator to
  // free in that case.
  if (RValue_Kind(value) == RVK_UNDEFINED) return;
  JS_PropertyIterator* iterator = IteratorOf(value);
  if (!iterator) {
    ReportImbalance();
    return;
  }
  delete iterator;
}
