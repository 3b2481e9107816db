// Building blocks of the standard objects: prototypes, constructors and
// native members, as every part of the library makes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Files/Code/Code_Function.h"
#include "Files/Code/RValue.h"
#include "Files/Code/Text.h"
#include "Files/Code/CScriptRef.h"

struct RValue;

// A new plain object of the class under prototype (may be null), with the
// default hooks, held by the root container for the run.
QZObjectBase* JS_NewRootedObject(const char* className, QZObjectBase* prototype);
// Adds a native function member with "length" length.
CScriptRef* JS_AddMethod(QZObjectBase* object, const char* name, BuiltinFunction function, int length,
                         uint32_t flags);
// One native member of a table: name, native, "length".
struct JSMember {
  const char* name;
  BuiltinFunction function;
  int length;
};
// Adds every member of the table with the flags.
template <size_t N>
void JS_AddMethods(QZObjectBase* object, const JSMember (&members)[N], uint32_t flags) {
  for (const JSMember& m : members) JS_AddMethod(object, m.name, m.function, m.length, flags);
}
// A constructor: call and construct natives, "length", slot 0 the
// prototype (flags 6), and the prototype's "constructor" (flags as given)
// referring back.
CScriptRef* JS_NewConstructor(BuiltinFunction call, BuiltinFunction construct, int length, QZObjectBase* prototype,
                              uint32_t constructorFlags);
// Values made in place (nothing to release): an object value, a bool.
RValue JS_ObjectValue(QZObjectBase* object);
RValue JS_BoolValue(bool b);
// result := an object value of object (none when null); the old value is released.
void JS_SetObjectResult(RValue& result, QZObjectBase* object);
// Adds a member to the global object.
void JS_SetGlobal(const char* name, const RValue* value, uint32_t flags);
void JS_SetGlobalObject(const char* name, QZObjectBase* object, uint32_t flags);

// A growing text freed on every exit, exceptions included.
class CScopedTextBuffer {
 public:
  CScopedTextBuffer() = default;
  ~CScopedTextBuffer();
  CScopedTextBuffer(const CScopedTextBuffer&) = delete;
  CScopedTextBuffer& operator=(const CScopedTextBuffer&) = delete;
  TextBuffer* get() { return &m_buffer; }
  const char* Text() const { return m_buffer.data ? m_buffer.data : ""; }

 private:
  TextBuffer m_buffer = {};
};

// The arguments of a call as values of their own (copies take references,
// adopted values bring theirs), released on every exit.
class CArgumentValues {
 public:
  CArgumentValues() = default;
  ~CArgumentValues();
  CArgumentValues(const CArgumentValues&) = delete;
  CArgumentValues& operator=(const CArgumentValues&) = delete;
  void Copy(const RValue& value);
  void Adopt(const RValue& owned);
  RValue* Data() { return m_count <= kInline ? m_inline : m_more.data(); }
  int Count() const { return m_count; }

 private:
  // Most calls have few arguments: those stay here, without an allocation.
  static constexpr int kInline = 6;
  RValue m_inline[kInline];
  std::vector<RValue> m_more;  // all of them once there are more
  int m_count = 0;
};

// The "[[PrimitiveValue]]" of this when its class is className, else null.
const RValue* JS_PrimitiveOf(QZObjectBase* self, const char* className);
// A new object of a wrapper class (Boolean, Number, String) under its
// prototype, holding the primitive (flags 0). result holds a value (released).
QZObjectBase* JS_NewWrapper(RValue& result, const char* className, QZObjectBase* prototype, const RValue* primitive);
