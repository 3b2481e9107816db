// Listing the property names of an object: first the members of its
// variable map (in the map's storage order), then the elements of its
// element store (Array and Arguments objects, named "0", "1", ...), then,
// when asked, the properties of its prototypes that nothing nearer hides.
// The for-in statement of bytecode walks it through three builtins.
#pragma once

#include <cstdint>

struct RValue;
class QZObjectBase;

class JS_PropertyIterator {
 public:
  // Lists the object's properties whose flags share a bit with
  // requiredFlags when that mask includes enumerable (1); a mask without
  // that bit filters nothing.
  JS_PropertyIterator(QZObjectBase* object, uint32_t requiredFlags);
  // Frees the sub-iterators it still holds.
  ~JS_PropertyIterator();
  JS_PropertyIterator(const JS_PropertyIterator&) = delete;
  JS_PropertyIterator& operator=(const JS_PropertyIterator&) = delete;

  // The next raw entry: a member (its name and a borrowed copy of its
  // value), an element, or an empty name and an unset value at the end of
  // the elements. False once done. name holds a value (it is released).
  bool GetNext(RValue* name, RValue* value);
  // The next listed name; false at the end. name holds a value (released).
  bool Next(RValue* name);

  QZObjectBase* m_object;
  int32_t m_state = 0;  // 0 members, 1 elements, 2 done
  int32_t m_position = 0;
  uint32_t m_requiredFlags;
  bool m_walkPrototypes = false;
  bool m_includeInternal = false;  // list names such as "[[PrimitiveValue]]"
  QZObjectBase* m_startingObject = nullptr;  // for an iterator over a prototype
  JS_PropertyIterator* m_subIterator = nullptr;

 private:
  bool Listed(RValue* name, const RValue* value);
  // Where the map part stopped, while the map keeps its shape.
  const void* m_cursorMap = nullptr;
  int32_t m_cursorSize = -1;
  int32_t m_cursorUsed = -1;
  int32_t m_cursorPosition = -1;
  int32_t m_cursor = 0;
};

// "@@ForInIterator@@" (object): an iterator value over the object's
// enumerable properties and those of its prototypes; undefined for
// undefined and null.
void F_JS_ForInIterator(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
// "@@ForInIteratorGetNext@@" (iterator): the next name, or undefined.
void F_JS_ForInIteratorGetNext(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
// "@@ForInIteratorDelete@@" (iterator): frees the iterator.
void F_JS_ForInIteratorDelete(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
